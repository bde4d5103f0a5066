// Runs the real zodu-tool info on saved games written by the engine's own codec.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_shell.h"

#include "game/saved_game.h"
#include "json_reader.h"
#include "util/jiginfo.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same to the caller.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Four pieces, one of them in tray 3, the only tray after the board.
TSavedGame FourPieceGame() {
  // The values differ from field to field where they can, so that a reader that swaps two fields
  // or misses an offset shows up in the checks. PrintsEverySectionByItsFields repeats these
  // numbers and has to change with them.
  TSavedGame g;
  g.Info.FormatVersion = 5;
  g.Info.Title = "Coffee";
  g.Info.CutStyle = 2;
  g.Info.PieceCount = 4;
  g.Info.Columns = g.Info.Rows = 2;
  g.Info.Oddness = 3;
  g.Info.PictureWidth = 600;
  g.Info.PictureHeight = 400;
  g.Info.Scale = 100;
  g.Info.Seconds = 3725;
  g.Info.NextGroupId = 9;
  g.HasState = true;
  // This fills the state by position, so the order of its fields matters. The tray count of 2
  // includes the board, which is why there is a single tray record below.
  g.State = {0, 0, 2, 1, true, false, false, 600, 0x00C0C0C0, 5};
  for (int k = 0; k < 4; ++k) {
    TSavedPiece p;
    // k % 2 is the column and k / 2 the row: pieces 0 to 3 get HomeX -4, 296, -4, 296 and HomeY 0,
    // 0, 200, 200. The -4 gives the signed 16-bit field a negative value to carry.
    p.HomeX = static_cast<int16_t>(k % 2 * 300 - 4);
    p.HomeY = static_cast<int16_t>(k / 2 * 200);
    p.Width = 310;
    p.Height = 205;
    p.ColorKey = 0x00AABBCCu;
    // Halves and quarters are exact in binary, so the test can compare RelX and RelY with
    // EXPECT_EQ and needs no tolerance.
    p.RelX = 0.5 * k;
    p.RelY = -12.25;
    p.Group = 2 * k;
    p.RandomKey = static_cast<uint16_t>(1000 + k);
    p.Rotation = static_cast<uint8_t>(k);
    p.Joined = k == 1;
    p.Placed = k == 2;
    p.Tray = k == 3 ? 3 : 0;
    g.Pieces.push_back(p);
  }
  // One zeroed record, then each field is put at its byte offset. The number 3 at offset 0 is the
  // one piece 3 names in its Tray field.
  g.TrayRecords.assign(SavedTrayRecordSize, 0);
  record::PutU16(g.TrayRecords, 0, 3);
  record::PutI16(g.TrayRecords, 2, -40);
  record::PutI16(g.TrayRecords, 4, 60);
  record::PutU16(g.TrayRecords, 6, 200);
  record::PutU16(g.TrayRecords, 8, 150);
  record::PutI32(g.TrayRecords, 10, 4);
  record::PutU32(g.TrayRecords, 14, 0x00C080FF);
  record::PutBool(g.TrayRecords, 18, true);
  // The save holds one byte per character, here 0xE9 for the accented e; info prints it as the two
  // UTF-8 bytes C3 A9.
  record::PutShortString(g.TrayRecords, 19, 128, "Caf\xE9 edges");
  // These raw bytes are the whole options section. The checks on save["options"] name what info
  // makes of them, so both change together.
  g.Options = {1, 0, 1, 0, 1, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0x58, 2, 0, 0, 0xB0, 1, 0, 0, 4, 0, 0, 0};
  return g;
}

struct ToolRun {
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// Each test gets its own directory for the save, for the tool's two output files and as the tool's
// working directory. Tool runs the command; Info adds writing the save and parsing what is
// printed.
class InfoSave : public ::testing::Test {
protected:
  void SetUp() override {
    const char* root = std::getenv("ZODU_TEST_TMP");
    const fs::path base = root ? fs::path(root) : fs::temp_directory_path();
    Dir = base / "tool" /
          ("InfoSave." +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }

  ToolRun Tool(const std::vector<std::string>& args) {
    // The command goes through a shell, so the paths and arguments are quoted; a space in the
    // directory name would otherwise split them.
    std::string command = "cd " + Quote(Dir.string()) + " && " + Quote(ZODU_TOOL_PATH);
    for (const std::string& arg : args)
      command += " " + Quote(arg);
    command += " >" + Quote((Dir / "out").string()) + " 2>" + Quote((Dir / "err").string());
    const int status = std::system(command.c_str());
    ToolRun run;
    // std::system returns a wait status, not an exit code. WEXITSTATUS has a meaning only after a
    // normal exit; -1 stands for the rest and cannot be mistaken for a real code, which lies in 0
    // to 255.
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadText(Dir / "out");
    run.Err = ReadText(Dir / "err");
    return run;
  }

  // The default name matters: info takes a file for a saved game by its .sav name. The checks here
  // do not stop the test, so when the tool fails, the parse of its empty output throws and ends
  // it.
  Json Info(const std::vector<uint8_t>& file, const std::string& name = "game.sav") {
    WriteBytes(Dir / name, file);
    const ToolRun run = Tool({"info", (Dir / name).string()});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    return JsonReader::Parse(run.Out);
  }

  fs::path Dir;
};

TEST_F(InfoSave, PrintsEverySectionByItsFields) {
  const Json save = Info(EncodeSavedGame(FourPieceGame()));
  EXPECT_EQ(save["jiginfo"]["FormatVersion"].Int(), 5);
  EXPECT_EQ(save["jiginfo"]["Title"].Text, "Coffee");
  EXPECT_EQ(save["jiginfo"]["PieceCount"].Int(), 4);
  EXPECT_EQ(save["jiginfo"]["Seconds"].Int(), 3725);
  EXPECT_EQ(save["jiginfo"]["NextGroupId"].Int(), 9);

  const Json& state = save["jigstate"];
  EXPECT_EQ(state["TrayCount"].Int(), 2);
  EXPECT_EQ(state["FirstTrayButton"].Int(), 1);
  EXPECT_TRUE(state["TimerMode"].Boolean);
  EXPECT_EQ(state["TimeLimit"].Int(), 600);
  EXPECT_EQ(state["BackColor"].Int(), 0x00C0C0C0);
  EXPECT_EQ(state["TrayStackCounter"].Int(), 5);

  ASSERT_EQ(save["pieces"].Items.size(), 4u);
  const Json& p = save["pieces"][3];
  EXPECT_EQ(p["Index"].Int(), 3);
  // Piece 3 is in column 1 and row 1: 1 * 300 - 4 = 296 and 1 * 200 = 200.
  EXPECT_EQ(p["HomeX"].Int(), 296);
  EXPECT_EQ(p["HomeY"].Int(), 200);
  EXPECT_EQ(p["Width"].Int(), 310);
  EXPECT_EQ(p["Height"].Int(), 205);
  EXPECT_EQ(p["ColorKey"].Int(), 0x00AABBCC);
  EXPECT_EQ(p["RelX"].Value, 1.5);
  EXPECT_EQ(p["RelY"].Value, -12.25);
  EXPECT_EQ(p["Group"].Int(), 6);
  EXPECT_EQ(p["RandomKey"].Int(), 1003);
  EXPECT_EQ(p["Rotation"].Int(), 3);
  EXPECT_FALSE(p["Joined"].Boolean);
  EXPECT_FALSE(p["Surrounded"].Boolean);
  EXPECT_FALSE(p["Placed"].Boolean);
  EXPECT_EQ(p["Tray"].Int(), 3);
  EXPECT_EQ(save["pieces"][0]["HomeX"].Int(), -4);
  EXPECT_TRUE(save["pieces"][1]["Joined"].Boolean);
  EXPECT_TRUE(save["pieces"][2]["Placed"].Boolean);

  ASSERT_EQ(save["trays"].Items.size(), 1u);
  const Json& t = save["trays"][0];
  EXPECT_EQ(t["Number"].Int(), 3);
  EXPECT_EQ(t["Left"].Int(), -40);
  EXPECT_EQ(t["Top"].Int(), 60);
  EXPECT_EQ(t["Width"].Int(), 200);
  EXPECT_EQ(t["Height"].Int(), 150);
  EXPECT_EQ(t["Stamp"].Int(), 4);
  EXPECT_EQ(t["Color"].Int(), 0x00C080FF);
  EXPECT_TRUE(t["Open"].Boolean);
  EXPECT_EQ(t["Description"].Text, "Caf\xC3\xA9 edges");

  const Json& o = save["options"];
  EXPECT_TRUE(o["ShowShadows"].Boolean);
  EXPECT_FALSE(o["AllowRotation"].Boolean);
  EXPECT_TRUE(o["AllowCheats"].Boolean);
  EXPECT_FALSE(o["SoundOn"].Boolean);
  EXPECT_TRUE(o["Music"].Boolean);
  EXPECT_EQ(o["OutlineStyle"].Int(), 3);
  EXPECT_FALSE(o["GhostPicture"].Boolean);
  EXPECT_EQ(o["SnapDivisor"].Int(), 4);
  EXPECT_EQ(o["BoardWidth"].Int(), 600);
  EXPECT_EQ(o["BoardHeight"].Int(), 432);
  EXPECT_EQ(o["EndMark"].Int(), 4);
}

TEST_F(InfoSave, AnOldBlockHasNoStateAndAShortOptionsSectionIsNull) {
  TSavedGame g = FourPieceGame();
  g.State.TrayCount = 1;
  g.TrayRecords.clear();
  // Its tray record is gone, so the piece has to go back to tray 0, or it would name a tray the
  // save does not describe.
  g.Pieces[3].Tray = 0;
  std::vector<uint8_t> file = EncodeSavedGame(g);
  // The game is encoded in the current layout and then cut down: the state block sits right after
  // the description, and version 2 in the first two bytes tells the reader not to expect it.
  file.erase(file.begin() + JigInfoSize, file.begin() + JigInfoSize + JigStateSize);
  record::PutI16(file, 0, 2);
  // One byte less leaves the options section incomplete. That costs only this section, which
  // prints as null; the pieces are still read.
  file.resize(file.size() - 1);
  const Json save = Info(file);
  EXPECT_EQ(save["jiginfo"]["FormatVersion"].Int(), 2);
  EXPECT_EQ(save["jigstate"].Type, Json::Null);
  EXPECT_EQ(save["pieces"].Items.size(), 4u);
  EXPECT_TRUE(save["trays"].Items.empty());
  EXPECT_EQ(save["options"].Type, Json::Null);
}

TEST_F(InfoSave, ADamagedSaveIsOneLineOfReasonAndAFailure) {
  const std::vector<uint8_t> sound = EncodeSavedGame(FourPieceGame());
  struct Case {
    size_t Size;
    size_t At;
    uint8_t Byte;
    std::string Reason;
  };
  // The records of kind A for all four pieces come first, then those of kind B. Skipping one B
  // record reaches piece 1, and byte 18 of its record is the rotation, whose last valid value is
  // 3.
  const size_t rotationOfPiece1 =
      JigInfoSize + JigStateSize + 4 * PieceRecordASize + PieceRecordBSize + 18;
  const Case cases[] = {
      {100, 0, 0, "the file is too short for its description"},
      {JigInfoSize + JigStateSize + 100, 0, 0, "the file is too short for its 4 pieces"},
      {sound.size(), rotationOfPiece1, 4, "piece 1 has rotation 4"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = sound;
    // At 0 means that no byte is changed, so this table cannot patch the first byte of the file.
    if (c.At != 0) file[c.At] = c.Byte;
    file.resize(c.Size);
    WriteBytes(Dir / "game.sav", file);
    const ToolRun run = Tool({"info", (Dir / "game.sav").string()});
    EXPECT_NE(run.Exit, 0) << c.Reason;
    EXPECT_EQ(run.Out, "") << c.Reason;
    // The whole text is compared, so an extra line or a missing newline fails as well as a wrong
    // reason.
    EXPECT_EQ(run.Err, "zodu-tool info: The saved game " + (Dir / "game.sav").string() +
                           " cannot be read: " + c.Reason + "\n");
  }
}

TEST_F(InfoSave, OnlyAFileNamedAsASaveThatIsNoGiftIsReadAsOne) {
  // The bytes are a sound save, but without the .sav name info reads them as a gift and refuses
  // them.
  WriteBytes(Dir / "game.dat", EncodeSavedGame(FourPieceGame()));
  const ToolRun run = Tool({"info", (Dir / "game.dat").string()});
  EXPECT_NE(run.Exit, 0);
  EXPECT_EQ(run.Out, "");
  EXPECT_NE(run.Err.find("This jigsaw gift file is damaged"), std::string::npos) << run.Err;

  const ToolRun missing = Tool({"info", (Dir / "none.sav").string()});
  EXPECT_NE(missing.Exit, 0);
  EXPECT_NE(missing.Err.find("none.sav"), std::string::npos) << missing.Err;

  // A gift stays a gift whatever its name.
  std::ofstream(Dir / "player", std::ios::binary) << std::string(3000, 'P');
  const fs::path picture = fs::path(ZODU_SOURCE_DIR) / "assets" / "coffee.jpg";
  // The reverse case: a real gift under a .sav name still has its trailer, and that decides before
  // the name does.
  const ToolRun made = Tool({"make", "--player", (Dir / "player").string(), "--picture",
                             picture.string(), "-o", (Dir / "gift.sav").string()});
  ASSERT_EQ(made.Exit, 0) << made.Err;
  const ToolRun gift = Tool({"info", (Dir / "gift.sav").string()});
  ASSERT_EQ(gift.Exit, 0) << gift.Err;
  const Json info = JsonReader::Parse(gift.Out);
  EXPECT_EQ(info["trailer"]["Size"].Int(), 3421);
  EXPECT_EQ(info["jiginfo"]["PictureWidth"].Int(), 0) << "the gift is only loaded, not cut";
}

} // namespace
