// Runs the real zodu-tool: make writes gifts, info reads them back as JSON.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "tool_shell.h"

#include "gfx/bitmap.h"
#include "gfx/jpeg.h"
#include "tests/gfx/exif_fixtures.h"

#include "json_reader.h"

namespace {

namespace fs = std::filesystem;

// Gives an empty vector when the file cannot be opened, so callers notice a missing file through a
// size or content check and not through an error here.
std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Goes through bytes, so line ends, NULs and UTF-8 sequences arrive as they are on disk.
std::string ReadText(const fs::path& path) {
  std::vector<uint8_t> b = ReadFile(path);
  return {b.begin(), b.end()};
}

// Writes the string by its length in binary mode: NUL bytes and CR LF pairs are kept, and an older
// file of that name is replaced. The stream is flushed and closed on return, before the tool is
// started.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

// Resolved against the source tree given at build time, so it works from any current directory.
fs::path Asset(const char* name) {
  return fs::path(ZODU_SOURCE_DIR) / "assets" / name;
}

// Called by libjpeg for fatal errors. It must not return, since the library would carry on with a
// broken state, so it records the reason as a test failure and ends the process.
[[noreturn]] void CompressorFailed(j_common_ptr info) {
  // format_message expects room for JMSG_LENGTH_MAX characters.
  char text[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, text);
  ADD_FAILURE() << "JPEG fixture: " << text;
  std::abort();
}

// The picture compressed by libjpeg at quality 90 as configure sets it up
// after the defaults: progressive, arithmetic-coded or with a scan script.
std::vector<uint8_t> Compressed(const gfx::Bitmap24& picture,
                                const std::function<void(jpeg_compress_struct&)>& configure) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  // The error manager has to be in place before jpeg_create_compress, which may already report an
  // error through it.
  info.err = jpeg_std_error(&error);
  error.error_exit = CompressorFailed;
  jpeg_create_compress(&info);
  // Null and 0 make jpeg_mem_dest allocate the output itself and enlarge it as needed.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.Width());
  info.image_height = static_cast<JDIMENSION>(picture.Height());
  info.input_components = 3;
  info.in_color_space = JCS_EXT_BGR; // a Bitmap24's rows as they lie
  // The defaults depend on the component count and colour space set above and overwrite the coding
  // settings. Quality and configure must therefore come after them, and before compression starts.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  configure(info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // The library's row type is not const, though compression only reads the row; next_scanline is
    // advanced by the write call.
    JSAMPROW row = const_cast<JSAMPROW>(picture.Row(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer's address and size are final only after jpeg_finish_compress, so the copy is made
  // here.
  std::vector<uint8_t> out(buffer, buffer + size);
  // Destroying the compressor does not release the output buffer; it came from malloc and belongs
  // to the caller.
  std::free(buffer);
  return out;
}

// The start-of-frame markers of a stream's header (0xC0 baseline, 0xC2
// progressive, 0xC9 and 0xCA arithmetic-coded), walked segment by segment.
std::vector<uint8_t> FrameCodes(const std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t> codes;
  // Starts past the two bytes that open a JPEG. The bound of four bytes covers the marker and the
  // length read in the same round.
  for (size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF;) {
    const uint8_t code = jpeg[at + 1];
    // The first scan ends the header. Compressed data follows it, which cannot be walked by
    // segment lengths.
    if (code == 0xDA) return codes;
    // 0xC4, 0xC8 and 0xCC lie in the same range but do not start a frame, so they are left out.
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC)
      codes.push_back(code);
    // The length is stored high byte first and counts its own two bytes but not the marker: 0x00
    // 0x11 is 17, so the next segment is 19 bytes on.
    at += 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
  }
  // Reached when the walk runs off the end or meets a byte that is no marker; the codes found so
  // far are still returned.
  ADD_FAILURE() << "no scan in the header";
  return codes;
}

struct ToolRun {
  // Stays at -1 unless the shell command ended by a normal exit, so a crash cannot pass for one of
  // the tool's own codes.
  int Exit = -1;
  std::string Out;
  std::string Err;
};

// Gives each test a folder of its own and the means to run the tool there. The tool works in Work,
// while the player, the captured output and most inputs lie one level up in Dir. A test can
// therefore demand that Work be empty, or hold just the gift, to prove that no temporary file was
// left behind.
class ToolTest : public ::testing::Test {
protected:
  void SetUp() override {
    // ZODU_TEST_TMP moves the folders away from the system's temporary directory.
    const char* root = std::getenv("ZODU_TEST_TMP");
    fs::path base = root ? fs::path(root) : fs::temp_directory_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name form the path, so tests running side by side do not disturb each other.
    Dir = base / "tool" / (std::string(info->test_suite_name()) + "." + info->name());
    Work = Dir / "work";
    // Leftovers of an earlier run are removed at the start. Nothing is removed at the end, so the
    // files of a failed test can be looked at.
    fs::remove_all(Dir);
    fs::create_directories(Work);
    Player = Dir / "player";
    // 3000 letters and 15 more characters make 3015 bytes, a size that a later test expects as the
    // picture offset of a bare gift. The contents are no program, which the test for portable
    // gifts relies on.
    WriteFile(Player, std::string(3000, 'P') + "player stand-in");
  }

  // Runs zodu-tool in the work directory; stdout and stderr land beside it.
  // With a time bound, a run still going then is stopped (exit 124).
  ToolRun Tool(const std::vector<std::string>& args, int seconds = 0) {
    // The command goes through a shell, so each path and argument is quoted; this lets arguments
    // hold spaces, quotes, line breaks or nothing at all. With && the tool does not run when the
    // folder cannot be entered.
    std::string command = "cd " + Quote(Work.string()) + " && " +
                          (seconds > 0 ? "timeout " + std::to_string(seconds) + " " : "") +
                          Quote(ZODU_TOOL_PATH);
    for (const std::string& arg : args)
      command += " " + Quote(arg);
    // Each run overwrites the output of the one before, so a test must keep the returned ToolRun
    // if it needs the texts later.
    command += " >" + Quote((Dir / "out").string()) + " 2>" + Quote((Dir / "err").string());
    int status = std::system(command.c_str());
    ToolRun run;
    // 124 is the exit code of timeout itself, which tells a run that was stopped from one that
    // refused its input with 1.
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Out = ReadText(Dir / "out");
    run.Err = ReadText(Dir / "err");
    return run;
  }

  // A bare gift: the player stand-in itself at the start, as the oldest gifts are.
  std::vector<std::string> MakeArgs(const fs::path& out) {
    // Tests append further options to this list. Where an option is given twice the later one
    // counts, which is how a test swaps in another picture or player.
    return {
        "make", "--bare",    "--player", Player.string(), "--picture", Asset("coffee.jpg").string(),
        "-o",   out.string()};
  }

  // Every field, the reserved ones too.
  Json Info(const fs::path& gift) {
    // Runs the tool again and so replaces the captured output files. The exit code is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    ToolRun run = Tool({"info", "--raw", gift.string()});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    return JsonReader(run.Out).Document();
  }

  std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The picture a gift carries, where its trailer says.
  std::vector<uint8_t> CarriedPicture(const fs::path& gift) {
    // Needs a gift that info accepts; offset and length count bytes from the start of the whole
    // file, not from the end of the player.
    const Json t = Info(gift)["trailer"];
    const std::vector<uint8_t> bytes = ReadFile(gift);
    const auto at = bytes.begin() + t["PictureOffset"].Int();
    return {at, at + t["PictureLength"].Int()};
  }

  fs::path MakeBare() {
    // Lies in Dir and not in Work, so it does not count as a leftover there.
    fs::path gift = Dir / "bare";
    EXPECT_EQ(Tool(MakeArgs(gift)).Exit, 0);
    return gift;
  }

  // Dir is the test's folder, Work the tool's current directory inside it, and Player the file
  // passed as --player. SetUp sets them before the test body runs.
  fs::path Dir, Work, Player;
};

TEST_F(ToolTest, MakeLaysOutTheGiftAndInfoReadsEveryFieldBack) {
  // Quotes, a backslash, CR LF and a tab must survive the escaping in info's JSON as well as the
  // storage in the gift.
  WriteFile(Dir / "info.txt", "About \"this\" \\ jigsaw\r\nline two\ttab");
  WriteFile(Dir / "start.txt", "Caf\xC3\xA9 time");
  WriteFile(Dir / "close.txt", "Bye");
  fs::path gift = Dir / "gift";
  std::vector<std::string> args = MakeArgs(gift);
  // Gives a value to each setting that differs from the defaults of the next test, so a setting
  // that is dropped shows up. One option uses the --name=value form, and some values begin with a
  // minus sign and must not be taken for options.
  std::vector<std::string> more = {"--music",
                                   Asset("greensleeves.mid").string(),
                                   "--title",
                                   "Coffee \xE2\x82\xAC",
                                   "--creator",
                                   "Ann",
                                   "--info-file",
                                   (Dir / "info.txt").string(),
                                   "--start-text-file",
                                   (Dir / "start.txt").string(),
                                   "--close-text-file",
                                   (Dir / "close.txt").string(),
                                   "--pieces",
                                   "200",
                                   "--style",
                                   "stars",
                                   "--oddness",
                                   "10",
                                   "--seed",
                                   "-5",
                                   "--back-color",
                                   "clTeal",
                                   "--outline",
                                   "wood",
                                   "--rotation",
                                   "on",
                                   "--start-font-name",
                                   "Arial",
                                   "--start-font-height",
                                   "-15",
                                   "--start-font-style",
                                   "bold,strikeout",
                                   "--start-font-color",
                                   "$000000FF",
                                   "--start-font-pitch",
                                   "fixed",
                                   "--close-font-name",
                                   "Courier New",
                                   "--close-font-height=12",
                                   "--close-font-style",
                                   "italic,underline",
                                   "--close-font-color",
                                   "clNavy",
                                   "--close-font-pitch",
                                   "variable",
                                   "--start-color",
                                   "clInfoBk",
                                   "--close-color",
                                   "$00FFEE",
                                   "--start-align",
                                   "left",
                                   "--close-align",
                                   "right",
                                   "--version",
                                   "v9.1.2",
                                   "--created",
                                   "2020-02-29T06:30:15"};
  args.insert(args.end(), more.begin(), more.end());
  ToolRun made = Tool(args);
  // Stops here on failure, since the checks below would read a file that does not exist.
  ASSERT_EQ(made.Exit, 0) << made.Err;
  EXPECT_EQ(made.Err, "");

  // The file: player, picture, music, trailer, offsets absolute; executable.
  const std::vector<uint8_t> bytes = ReadFile(gift);
  const std::vector<uint8_t> player = ReadFile(Player), jpeg = ReadFile(Asset("coffee.jpg")),
                             midi = ReadFile(Asset("greensleeves.mid"));
  // The sum includes the 3421 bytes of the trailer. It is asserted first because the comparisons
  // below would run past the end of a shorter file.
  ASSERT_EQ(bytes.size(), player.size() + jpeg.size() + midi.size() + 3421);
  EXPECT_TRUE(std::equal(player.begin(), player.end(), bytes.begin()));
  EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), bytes.begin() + player.size()));
  EXPECT_TRUE(std::equal(midi.begin(), midi.end(), bytes.begin() + player.size() + jpeg.size()));
  // The gift is itself started as a program, so its owner must be allowed to execute it.
  EXPECT_NE(fs::status(gift).permissions() & fs::perms::owner_exec, fs::perms::none);

  Json info = Info(gift);
  const Json& t = info["trailer"];
  EXPECT_EQ(t["Size"].Int(), 3421);
  EXPECT_EQ(t["PictureOffset"].Int(), static_cast<long long>(player.size()));
  EXPECT_EQ(t["PictureLength"].Int(), static_cast<long long>(jpeg.size()));
  EXPECT_EQ(t["MusicOffset"].Int(), static_cast<long long>(player.size() + jpeg.size()));
  EXPECT_EQ(t["MusicLength"].Int(), static_cast<long long>(midi.size()));
  EXPECT_EQ(t["Version"].Text, "v9.1.2");
  // Created counts days, with the time as a fraction: 2020-02-29 is day 43890, and 06:30:15 is
  // 23415 of the day's 86400 seconds. The expected value must be worked out in double in the same
  // way, as the comparison is exact.
  EXPECT_EQ(t["Created"].Value, 43890.0 + (6 * 3600 + 30 * 60 + 15) / 86400.0);
  EXPECT_EQ(t["Title"].Text, "Coffee \xE2\x82\xAC");
  EXPECT_EQ(t["Creator"].Text, "Ann");
  EXPECT_EQ(t["InfoText"].Text, "About \"this\" \\ jigsaw\r\nline two\ttab");
  // Colour numbers hold blue in the highest of three bytes and red in the lowest: clTeal is
  // 0x808000, clNavy 0x800000, and $000000FF is pure red.
  EXPECT_EQ(t["BackColor"].Int(), 0x808000);
  EXPECT_EQ(t["PieceCount"].Int(), 200);
  EXPECT_EQ(t["Oddness"].Int(), 10);
  EXPECT_EQ(t["Seed"].Int(), -5);
  EXPECT_EQ(t["StartText"].Text, "Caf\xC3\xA9 time");
  EXPECT_EQ(t["CloseText"].Text, "Bye");
  const Json& sf = t["StartFont"];
  EXPECT_EQ(sf["Name"].Text, "Arial");
  EXPECT_EQ(sf["Height"].Int(), -15);
  // The style is a set of bits: bold 1, italic 2, underline 4, strikeout 8. "bold,strikeout" gives
  // 9 and "italic,underline" gives 6.
  EXPECT_EQ(sf["Style"].Int(), 1 | 8);
  EXPECT_EQ(sf["Color"].Int(), 0xFF);
  // Pitch is stored as 0 for default, 1 for variable and 2 for fixed.
  EXPECT_EQ(sf["Pitch"].Int(), 2);
  EXPECT_EQ(sf["Reserved"].Int(), 0);
  const Json& cf = t["CloseFont"];
  EXPECT_EQ(cf["Name"].Text, "Courier New");
  EXPECT_EQ(cf["Height"].Int(), 12);
  EXPECT_EQ(cf["Style"].Int(), 2 | 4);
  EXPECT_EQ(cf["Color"].Int(), 0x800000);
  EXPECT_EQ(cf["Pitch"].Int(), 1);
  // These two colours are kept as the text that was given, unlike BackColor and the font colours,
  // which become numbers.
  EXPECT_EQ(t["StartColorName"].Text, "clInfoBk");
  EXPECT_EQ(t["CloseColorName"].Text, "$00FFEE");
  // Alignment is stored as 0 for left, 1 for right and 2 for center, the default seen in the next
  // test.
  EXPECT_EQ(t["StartAlignment"].Int(), 0);
  EXPECT_EQ(t["CloseAlignment"].Int(), 1);
  EXPECT_EQ(t["CutStyle"].Int(), 4);
  EXPECT_EQ(t["OutlineStyle"].Int(), 3);
  EXPECT_EQ(t["RotationOn"].Int(), 1);

  const Json& j = info["jiginfo"];
  EXPECT_EQ(j["FormatVersion"].Int(), 5);
  EXPECT_EQ(j["Version"].Text, "v9.1.2");
  EXPECT_EQ(j["Created"].Value, t["Created"].Value);
  EXPECT_EQ(j["Title"].Text, "Coffee \xE2\x82\xAC");
  EXPECT_EQ(j["InfoText"].Text, t["InfoText"].Text);
  EXPECT_EQ(j["RequestedPieces"].Int(), 200);
  EXPECT_EQ(j["Oddness"].Int(), 10);
  EXPECT_EQ(j["Seed"].Int(), -5);
  EXPECT_EQ(j["CutStyle"].Int(), 4);
  EXPECT_EQ(j["Scale"].Int(), 100);
  EXPECT_EQ(j["Reserved4"].Int(), 24);
  EXPECT_TRUE(j["ShowInfoText"].Boolean);
  EXPECT_FALSE(j["Solved"].Boolean);
  // Raw bytes are shown as hex, two digits each, so 3063 zero bytes give 6126 zeros.
  EXPECT_EQ(j["Reserved2"].Text, std::string(2 * 3063, '0'));
  // info does not cut the picture, so what a cut or a game would fill in is still 0: PieceCount is
  // 0 here although RequestedPieces is 200.
  for (const char* key :
       {"MaskBytes", "PieceCount", "Columns", "Rows", "NextGroupId", "PictureWidth",
        "PictureHeight", "ScaledWidth", "ScaledHeight", "CellSize", "PieceExtent", "SheetWidth",
        "SheetHeight", "SolvedCount", "Seconds", "CheatCount", "Reserved7"})
    EXPECT_EQ(j[key].Int(), 0) << key;
  // The field counts make the test fail when info gains or loses a field, so that a new one gets a
  // check here too.
  EXPECT_EQ(j.Fields.size(), 37u);
  EXPECT_EQ(t.Fields.size(), 25u);

  // info removes the music it extracted on the way.
  EXPECT_EQ(FilesIn(Work), std::vector<std::string>{});
}

TEST_F(ToolTest, MakeUsesTheSampleDefaults) {
  fs::path gift = Dir / "gift";
  // Taken before the run; the tolerance below covers both the running time and the time zone.
  double before = std::time(nullptr);
  ToolRun made = Tool(MakeArgs(gift));
  ASSERT_EQ(made.Exit, 0) << made.Err;
  Json t = Info(gift)["trailer"];
  EXPECT_EQ(t["Version"].Text, "v4.04");
  EXPECT_EQ(t["PieceCount"].Int(), 99);
  EXPECT_EQ(t["CutStyle"].Int(), 1);
  EXPECT_EQ(t["Oddness"].Int(), 1);
  // BackColor is printed as a signed 32-bit number, here -2147483633. The font colours below are
  // printed unsigned, so 0x80000008 is compared as 2147483656.
  EXPECT_EQ(t["BackColor"].Int(), static_cast<int32_t>(0x8000000F));
  EXPECT_EQ(t["OutlineStyle"].Int(), 2);
  EXPECT_EQ(t["RotationOn"].Int(), 0);
  EXPECT_EQ(t["MusicLength"].Int(), 0);
  // Without music the music offset is where the trailer begins.
  EXPECT_EQ(t["MusicOffset"].Int(), static_cast<long long>(fs::file_size(gift) - 3421));
  for (const char* font : {"StartFont", "CloseFont"}) {
    EXPECT_EQ(t[font]["Color"].Int(), 0x80000008) << font;
    EXPECT_EQ(t[font]["Height"].Int(), -11) << font;
    EXPECT_EQ(t[font]["Pitch"].Int(), 0) << font;
    EXPECT_EQ(t[font]["Style"].Int(), 0) << font;
    EXPECT_EQ(t[font]["Name"].Text, "MS Sans Serif") << font;
  }
  EXPECT_EQ(t["StartColorName"].Text, "clWindow");
  EXPECT_EQ(t["CloseColorName"].Text, "clWindow");
  EXPECT_EQ(t["StartAlignment"].Int(), 2);
  EXPECT_EQ(t["CloseAlignment"].Int(), 2);
  // Created is now, in days since 1899-12-30 (local time, so within a day of UTC).
  double daysNow = before / 86400.0 + 25569.0;
  // 25569 is the day number of 1970-01-01, where time() starts counting, so dividing the seconds
  // by 86400 and adding it gives the same scale as Created.
  EXPECT_NEAR(t["Created"].Value, daysNow, 1.0);
}

// Without --seed every gift draws a seed of its own, positive like the
// sample's, and make names it: gifts of the same picture and settings are
// cut apart. A seed given is written as it is and cuts the same way again.
TEST_F(ToolTest, MakeDrawsAFreshSeedForEveryGiftUnlessOneIsGiven) {
  struct Made {
    long long Seed;
    std::string PieceMap;
  };
  // Makes a gift, reads its seed back and cuts it, so two gifts can be compared by their piece
  // maps. Any extra argument is taken to be a given seed, so callers must pass nothing but --seed
  // in it.
  auto make = [&](const std::string& name, const std::vector<std::string>& extra) {
    const fs::path gift = Dir / name, cut = Dir / (name + "-cut");
    std::vector<std::string> args = MakeArgs(gift);
    args.insert(args.end(), extra.begin(), extra.end());
    const ToolRun made = Tool(args);
    EXPECT_EQ(made.Exit, 0) << made.Err;
    const long long seed = Info(gift)["trailer"]["Seed"].Int();
    // The expected text is ", seed 20040404, " for a given seed and has " (drawn)" after the
    // number for one the tool chose. The closing comma keeps a longer number from matching.
    const std::string said =
        ", seed " + std::to_string(seed) + (extra.empty() ? " (drawn), " : ", ");
    EXPECT_NE(made.Out.find(said), std::string::npos) << made.Out;
    EXPECT_EQ(Tool({"cut", gift.string(), "--out", cut.string()}).Exit, 0);
    return Made{seed, ReadText(cut / "piecemap.raw")};
  };
  const Made first = make("first", {}), second = make("second", {});
  for (const Made& drawn : {first, second}) {
    EXPECT_GE(drawn.Seed, 1);
    EXPECT_LE(drawn.Seed, 2147483647LL);
  }
  // Two equal draws of 31 bits would come once in two thousand million.
  EXPECT_NE(first.Seed, second.Seed);
  // A piece map that could not be read would be empty; this stops the test before such maps are
  // compared.
  ASSERT_FALSE(first.PieceMap.empty());
  EXPECT_TRUE(first.PieceMap != second.PieceMap) << "two gifts without --seed are cut alike";

  // Both spellings of the option must lead to the same cut.
  const Made given = make("given", {"--seed", "20040404"}),
             again = make("again", {"--seed=20040404"});
  EXPECT_EQ(given.Seed, 20040404);
  EXPECT_TRUE(again.PieceMap == given.PieceMap) << "one seed cut two ways";
  // 0 is kept as a seed like any other number and does not ask for a drawn one.
  EXPECT_EQ(make("zero", {"--seed", "0"}).Seed, 0) << "a seed given may be any 32-bit number";
}

TEST_F(ToolTest, MakeRefusesBadInputAndLeavesNoFile) {
  // One character more than the 1024 that fit, beside a file of just 1024 that is used further
  // down.
  WriteFile(Dir / "long.txt", std::string(1025, 'x'));
  WriteFile(Dir / "fits.txt", std::string(1024, 'x'));
  // The length is given because the constructor without it would stop at the NUL and store only
  // "a".
  WriteFile(Dir / "nul.txt", std::string("a\0b", 3));
  std::vector<uint8_t> midi = ReadFile(Asset("greensleeves.mid"));
  // Without its last byte the final chunk is shorter than its header says, while the start of the
  // file is still in order.
  WriteFile(Dir / "cut.mid", std::string(midi.begin(), midi.end() - 1));
  std::string badHeader(midi.begin(), midi.end());
  // In the MIDI header bytes 8 and 9 hold the format and bytes 10 and 11 the number of tracks,
  // high byte first. Setting byte 9 to 3 changes the format alone, and clearing 10 and 11 declares
  // no tracks.
  badHeader[9] = 3; // format 3
  WriteFile(Dir / "format3.mid", badHeader);
  std::string noTracks(midi.begin(), midi.end());
  noTracks[10] = 0;
  noTracks[11] = 0;
  WriteFile(Dir / "notracks.mid", noTracks);
  std::vector<uint8_t> jpeg = ReadFile(Asset("coffee.jpg"));
  // The first 2000 bytes still contain the frame header, so the size can be read but the picture
  // data breaks off.
  WriteFile(Dir / "cut.jpg", std::string(jpeg.begin(), jpeg.begin() + 2000));
  // The frame header of coffee.jpg (at 158) made to declare 16385 x 100 pixels.
  std::string huge(jpeg.begin(), jpeg.end());
  // The offset holds for this very asset; if coffee.jpg is replaced, the test stops here and does
  // not patch some other bytes.
  ASSERT_EQ(huge.substr(158, 2), "\xFF\xC0");
  // Height lies 5 and 6 bytes after the marker, width 7 and 8, high byte first: 16385 becomes 64
  // and 1, since 64 * 256 + 1 = 16385. The picture data is left unchanged, so the refusal rests on
  // the declared size.
  huge[158 + 5] = 0;
  huge[158 + 6] = 100;
  huge[158 + 7] = 16385 >> 8;
  huge[158 + 8] = 16385 & 0xFF;
  WriteFile(Dir / "huge.jpg", huge);

  struct Case {
    // Appended to otherwise valid arguments, so the refusal can only come from this option.
    std::vector<std::string> Extra;
    std::string Message;
  };
  // Limits are tried just beyond their edge, such as 65 characters where 64 fit or 32768 where
  // 32767 is the last, so an error of one in a comparison is caught. The lone --seed works as a
  // missing value because the extras come last on the command line.
  const Case cases[] = {
      {{"--picture", Asset("greensleeves.mid").string()}, "does not decode"},
      {{"--picture", (Dir / "cut.jpg").string()}, "does not decode"},
      {{"--picture", (Dir / "huge.jpg").string()}, "too large to play (16385 x 100 pixels)"},
      {{"--picture", (Dir / "missing.jpg").string()}, "cannot be read"},
      {{"--music", Asset("coffee.jpg").string()}, "not a standard MIDI file: no MThd header chunk"},
      {{"--music", (Dir / "cut.mid").string()}, "not a standard MIDI file"},
      {{"--music", (Dir / "format3.mid").string()}, "format 3 is not 0, 1 or 2"},
      {{"--music", (Dir / "notracks.mid").string()}, "declares no tracks"},
      {{"--player", (Dir / "missing").string()}, "player"},
      {{"--title", std::string(65, 't')}, "--title: 65 characters, at most 64 fit"},
      {{"--creator", std::string(65, 'c')}, "--creator: 65 characters, at most 64 fit"},
      {{"--version", std::string(16, 'v')}, "--version: 16 characters, at most 15 fit"},
      {{"--start-font-name", std::string(32, 'f')},
       "--start-font-name: 32 characters, at most 31 fit"},
      {{"--close-color", "$" + std::string(32, '0')},
       "--close-color: 33 characters, at most 32 fit"},
      {{"--info-file", (Dir / "long.txt").string()},
       "--info-file: 1025 characters, at most 1024 fit"},
      {{"--start-text-file", (Dir / "nul.txt").string()}, "NUL"},
      {{"--title", "\xE6\x97\xA5"}, "--title: not UTF-8 text in the Windows ANSI code page"},
      {{"--pieces", "0"}, "--pieces: 0 is outside 1..32767"},
      {{"--pieces", "32768"}, "--pieces: 32768 is outside 1..32767"},
      {{"--pieces", "ten"}, "not a whole number"},
      {{"--oddness", "11"}, "--oddness: 11 is outside 0..10"},
      {{"--oddness", "-1"}, "--oddness: -1 is outside 0..10"},
      {{"--seed", "2147483648"}, "--seed: 2147483648 is outside"},
      {{"--start-font-height", "40000"},
       "--start-font-height: 40000 is outside -72..-6, 0 and 6..72"},
      {{"--start-font-height", "73"}, "--start-font-height: 73 is outside -72..-6, 0 and 6..72"},
      {{"--close-font-height", "-73"}, "--close-font-height: -73 is outside -72..-6, 0 and 6..72"},
      {{"--close-font-height", "5"}, "--close-font-height: 5 is outside -72..-6, 0 and 6..72"},
      {{"--start-font-height", "-1"}, "--start-font-height: -1 is outside -72..-6, 0 and 6..72"},
      {{"--style", "wavy"},
       "--style: \"wavy\" is not one of classic|blip|squares|stars|bubbles|mixture"},
      {{"--outline", "glass"}, "is not one of none|paper|card|wood"},
      {{"--rotation", "yes"}, "is not one of off|on"},
      {{"--start-align", "middle"}, "is not one of left|right|center"},
      {{"--start-font-style", "bold,heavy"},
       "\"heavy\" is not one of bold|italic|underline|strikeout"},
      {{"--start-font-pitch", "3"}, "is not one of default|variable|fixed"},
      {{"--start-color", "clMauve"}, "--start-color: \"clMauve\" is not a colour name or number"},
      {{"--back-color", "#FF0000"}, "is not a colour name or number"},
      {{"--close-font-color", ""}, "is not a colour name or number"},
      {{"--created", "2004-02-30"}, "is not a date and time"},
      {{"--created", "2004-04-04 12:00:00"}, "is not YYYY-MM-DD[THH:MM:SS]"},
      {{"--created", "2004-04-04T24:00:00"}, "is not a date and time"},
      {{"--colour", "red"}, "unknown option \"--colour\""},
      {{"--seed"}, "--seed: needs a value"},
  };
  fs::path out = Work / "gift";
  for (const Case& c : cases) {
    std::vector<std::string> args = MakeArgs(out);
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    ToolRun run = Tool(args);
    EXPECT_EQ(run.Exit, 1) << c.Message;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    // The error is a single line that begins with the command's name; the newline count also rules
    // out a usage text after it.
    EXPECT_TRUE(run.Err.starts_with("zodu-tool make: ")) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    // Looks for the gift and for any temporary file, because Work is both the output folder and
    // the tool's current directory.
    EXPECT_EQ(FilesIn(Work), std::vector<std::string>{}) << c.Message;
  }

  // The edges of the ranges are taken, and info (the player's reader) opens them.
  std::vector<std::string> edges = MakeArgs(out);
  // The lowest or highest values that are accepted, in step with the refusals above. A date
  // without a time means midnight, so 2000-02-29 is stored as the whole number 36585.
  std::vector<std::string> edgeArgs = {"--info-file",
                                       (Dir / "fits.txt").string(),
                                       "--pieces",
                                       "32767",
                                       "--oddness",
                                       "0",
                                       "--seed",
                                       "-2147483648",
                                       "--title",
                                       std::string(64, 't'),
                                       "--created",
                                       "2000-02-29",
                                       "--start-font-height",
                                       "-72",
                                       "--close-font-height",
                                       "6"};
  edges.insert(edges.end(), edgeArgs.begin(), edgeArgs.end());
  ToolRun run = Tool(edges);
  EXPECT_EQ(run.Exit, 0) << run.Err;
  Json t = Info(out)["trailer"];
  EXPECT_EQ(t["InfoText"].Text.size(), 1024u);
  EXPECT_EQ(t["Seed"].Int(), -2147483648LL);
  EXPECT_EQ(t["Created"].Value, 36585.0);
  EXPECT_EQ(t["StartFont"]["Height"].Int(), -72);
  EXPECT_EQ(t["CloseFont"]["Height"].Int(), 6);

  // The opposite ends of the ranges, and the font height of 0 that is allowed between -6 and 6.
  const std::vector<std::string> otherEdges[] = {
      {"--pieces", "1", "--oddness", "10", "--style", "mixture", "--start-font-height", "72",
       "--close-font-height", "-6"},
      {"--style", "classic", "--start-font-height", "0"}};
  for (const auto& extra : otherEdges) {
    std::vector<std::string> args = MakeArgs(out);
    args.insert(args.end(), extra.begin(), extra.end());
    ToolRun made = Tool(args);
    EXPECT_EQ(made.Exit, 0) << made.Err;
    // Reading the gift back shows that make and info agree on the limits; otherwise make could
    // write a gift that does not open.
    EXPECT_EQ(Tool({"info", out.string()}).Exit, 0) << extra[1];
  }
}

TEST_F(ToolTest, MakeReplacesAnOldGiftOnlyOnSuccess) {
  fs::path out = Work / "gift";
  WriteFile(out, "old gift");
  std::vector<std::string> args = MakeArgs(out);
  // The second --pieces value is out of range, so make has to refuse before it touches the file
  // already there.
  args.insert(args.end(), {"--pieces", "0"});
  EXPECT_EQ(Tool(args).Exit, 1);
  EXPECT_EQ(ReadText(out), "old gift");
  EXPECT_EQ(Tool(MakeArgs(out)).Exit, 0);
  EXPECT_EQ(Info(out)["trailer"]["Size"].Int(), 3421);
  // Nothing but the gift may remain, so a temporary file used on the way must have been renamed or
  // removed.
  EXPECT_EQ(FilesIn(Work), std::vector<std::string>{"gift"});
}

TEST_F(ToolTest, InfoRefusesSettingsTheCutCannotTakeAndFilesThatAreNoGift) {
  fs::path gift = Dir / "gift";
  ASSERT_EQ(Tool(MakeArgs(gift)).Exit, 0);
  const std::vector<uint8_t> bytes = ReadFile(gift);
  const size_t trailerAt = bytes.size() - 3421;
  // Returns a copy of the gift with bytes replaced at an offset inside the trailer, which is the
  // last 3421 bytes. The length does not change, so only the patched setting differs from a valid
  // gift.
  auto patched = [&](size_t at, std::initializer_list<uint8_t> values) {
    std::string b(bytes.begin(), bytes.end());
    size_t i = trailerAt + at;
    for (uint8_t v : values)
      b[i++] = static_cast<char>(v);
    return b;
  };
  // Values are stored low byte first: 0x2C 0x01 is 300, and 0xFF 0xFF is -1 because the piece
  // count is a signed 16-bit number. make refuses such values itself, so they have to be patched
  // in.
  const struct {
    std::string Bytes;
    std::string Reason;
  } cases[] = {
      {patched(1203, {0x2C, 0x01}), "oddness 300 is outside 0 to 10"},
      {patched(1201, {0xFF, 0xFF}), "piece count -1 is outside 1 to 32767"},
      {patched(3409, {0x07, 0, 0, 0}), "cut style 7 is outside 1 to 6"},
  };
  for (const auto& c : cases) {
    WriteFile(Dir / "hostile", c.Bytes);
    ToolRun run = Tool({"info", (Dir / "hostile").string()});
    EXPECT_EQ(run.Exit, 1) << c.Reason;
    // For a setting out of range the message adds the reason in brackets; the test on damaged
    // gifts below expects the same sentence without one.
    EXPECT_EQ(run.Err, "zodu-tool info: This jigsaw gift file is damaged and cannot be opened (" +
                           c.Reason + ")\n");
  }

  // A named pipe with no writer: refused at once, where opening it would wait.
  const fs::path pipe = Dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", pipe.string()},
        {"cut", pipe.string(), "--out", (Dir / "cut").string()},
        {"new-game", pipe.string(), "--board", "640x480"},
        {"play", pipe.string(), "--board", "640x480"}}) {
    const std::string& command = args[0];
    // The bound of 20 seconds turns a run that hangs on the pipe into exit code 124, so the test
    // fails and does not wait for ever.
    ToolRun run = Tool(args, 20);
    EXPECT_EQ(run.Exit, 1) << command;
    EXPECT_NE(run.Err.find("\"" + pipe.string() + "\". It is not a regular file"),
              std::string::npos)
        << run.Err;
  }
}

TEST_F(ToolTest, InfoOnADamagedGiftExitsWithTheMessage) {
  fs::path gift = Dir / "gift";
  ASSERT_EQ(Tool(MakeArgs(gift)).Exit, 0);
  std::vector<uint8_t> bytes = ReadFile(gift);
  struct Case {
    const char* What;
    std::string Bytes;
  };
  std::string sound(bytes.begin(), bytes.end());
  std::string wrongSize = sound;
  // 3421 is 0x0D5D, so its low byte 0x5D becomes 0x5C and the trailer claims 3420 bytes.
  wrongSize[sound.size() - 3421] = 0x5C;
  std::string pictureOutside = sound;
  pictureOutside[sound.size() - 3421 + 5] = 0x7F; // PictureOffset far beyond the end
  // 3000 bytes are fewer than a trailer needs. Cutting off 7 bytes makes the last 3421 start seven
  // bytes too early, so every field is read from the wrong place.
  const Case cases[] = {
      {"short file", sound.substr(0, 3000)},
      {"wrong size field", wrongSize},
      {"picture outside the file", pictureOutside},
      {"cut off", sound.substr(0, sound.size() - 7)},
  };
  for (const Case& c : cases) {
    WriteFile(Dir / "damaged", c.Bytes);
    ToolRun run = Tool({"info", (Dir / "damaged").string()});
    EXPECT_EQ(run.Exit, 1) << c.What;
    // No part of the JSON may be printed before the gift has been found damaged.
    EXPECT_EQ(run.Out, "") << c.What;
    EXPECT_EQ(run.Err, "zodu-tool info: This jigsaw gift file is damaged and cannot be opened\n")
        << c.What;
  }
}

// The default gift: the launcher, marked with its own size, the bundle, then
// the picture where the trailer says; make says what it wrote.
TEST_F(ToolTest, MakePutsTheLauncherAndThePlayersBundleBeforeThePicture) {
  fs::path gift = Dir / "gift";
  // Leaves out --bare, unlike MakeArgs, so the launcher and the bundle are written in front of the
  // picture.
  ToolRun made = Tool({"make", "--player", Player.string(), "--picture",
                       Asset("coffee.jpg").string(), "-o", gift.string()});
  ASSERT_EQ(made.Exit, 0) << made.Err;
  const std::vector<uint8_t> bytes = ReadFile(gift);
  // No seed was given, so the drawn one is read back from the gift to build the full expected
  // output.
  const std::string seed = std::to_string(Info(gift)["trailer"]["Seed"].Int());
  // The whole text is compared, so an extra or missing line fails too. 600 / 12 and 400 / 8 are
  // both 50, which makes 96 square pieces out of the 99 asked for.
  EXPECT_EQ(made.Out,
            "99 pieces asked for: a 600 x 400 picture is cut into 96 (12 x 8), the nearest count "
            "that rows and columns of square pieces of one size make\nwrote " +
                gift.string() + ": picture 600 x 400, 96 pieces (12 x 8), seed " + seed +
                " (drawn), " + std::to_string(bytes.size()) +
                " bytes, lean (plays where Qt 6, SDL2_mixer and FluidSynth are installed)\n");

  // Read from beside the tool, where make finds it when no --launcher is given.
  const std::vector<uint8_t> launcher =
      ReadFile(fs::path(ZODU_TOOL_PATH).parent_path() / "zodu-launcher");
  const std::string mark = "ZODU-LAUNCHER-01";
  auto at = std::search(launcher.begin(), launcher.end(), mark.begin(), mark.end());
  ASSERT_NE(at, launcher.end());
  // The eight bytes right after the mark are where make writes the launcher's own size.
  const size_t offsetAt = static_cast<size_t>(at - launcher.begin()) + mark.size();
  uint64_t written = 0;
  // The number is stored low byte first, so the loop starts at the highest byte and shifts each
  // one up.
  for (int i = 7; i >= 0; --i)
    written = (written << 8) | bytes[offsetAt + i];
  EXPECT_EQ(written, launcher.size());
  // Apart from those eight bytes the launcher must be copied unchanged, so the parts before and
  // after them are compared separately.
  EXPECT_TRUE(std::equal(launcher.begin(), launcher.begin() + offsetAt, bytes.begin()));
  EXPECT_TRUE(
      std::equal(launcher.begin() + offsetAt + 8, launcher.end(), bytes.begin() + offsetAt + 8));
  EXPECT_EQ(std::string(bytes.begin() + launcher.size(), bytes.begin() + launcher.size() + 8),
            "ZODUBNDL");

  Json info = Info(gift);
  const Json& player = info["player"];
  EXPECT_FALSE(player["Portable"].Boolean);
  EXPECT_EQ(player["LauncherBytes"].Int(), static_cast<long long>(launcher.size()));
  EXPECT_EQ(player["UnpackedBytes"].Int(), static_cast<long long>(fs::file_size(Player)));
  const long long pictureAt = info["trailer"]["PictureOffset"].Int();
  // The picture follows the launcher, 48 bytes of bundle header and the packed player, in that
  // order.
  EXPECT_EQ(pictureAt, player["LauncherBytes"].Int() + 48 + player["BundleBytes"].Int());
  const std::vector<uint8_t> jpeg = ReadFile(Asset("coffee.jpg"));
  ASSERT_EQ(bytes.size(), pictureAt + jpeg.size() + 3421);
  EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), bytes.begin() + pictureAt));

  // The same player packs to the same bundle, so gifts share one unpacked folder.
  fs::path other = Dir / "other";
  // Picture and piece count differ from the first gift and the player does not, so the key may
  // depend only on what is packed.
  ASSERT_EQ(Tool({"make", "--player", Player.string(), "--picture", Asset("rocket.jpg").string(),
                  "--pieces", "20", "-o", other.string()})
                .Exit,
            0);
  EXPECT_EQ(Info(other)["player"]["Key"].Text, player["Key"].Text);
  EXPECT_EQ(Info(MakeBare())["trailer"]["PictureOffset"].Int(), 3015)
      << "a bare gift has no launcher";
}

// A picture larger than a screen is scaled to fit 1920 x 1200, keeping its
// shape, by area averaging: a checkerboard of single pixels halved is an even
// grey, not one of its colours. --full-size keeps the picture's own bytes.
TEST_F(ToolTest, MakeScalesAPictureLargerThanAScreenToFitIt) {
  // Width and Height are the picture as given, the other two what the gift must carry. One scale
  // serves both sides: for 2400 x 3000 it is 1200 / 3000 = 0.4, which gives 960 x 1200. Fractions
  // are dropped in 1921 x 1200, whose height comes to 1199.4.
  struct Case {
    int Width, Height;
    int FitWidth, FitHeight;
  };
  const Case cases[] = {
      {3840, 2400, 1920, 1200}, {2400, 3000, 960, 1200},  {4000, 1000, 1920, 480},
      {1921, 1200, 1920, 1199}, {1920, 1200, 1920, 1200}, {1000, 1300, 923, 1200},
  };
  for (const Case& c : cases) {
    gfx::Bitmap board(c.Width, c.Height);
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
        board.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFF : 0);
    // The same two files are written again for each case. The last picture, 1000 x 1300, is still
    // there after the loop and is used for the --full-size run.
    const fs::path picture = Dir / "board.jpg", gift = Dir / "gift";
    const std::vector<uint8_t> jpeg = gfx::EncodeJpeg(board, 95);
    WriteFile(picture, std::string(jpeg.begin(), jpeg.end()));
    ToolRun made = Tool({"make", "--bare", "--player", Player.string(), "--picture",
                         picture.string(), "-o", gift.string()});
    ASSERT_EQ(made.Exit, 0) << made.Err;
    const bool scaled = c.FitWidth != c.Width || c.FitHeight != c.Height;
    const std::string size = std::to_string(c.FitWidth) + " x " + std::to_string(c.FitHeight);
    // Position 0 means that the line opens the output. For a picture that already fits, the
    // comparison demands that it does not.
    EXPECT_EQ(made.Out.find(picture.string() + " is " + std::to_string(c.Width) + " x " +
                            std::to_string(c.Height) + " pixels, larger than a screen: scaled to " +
                            size + " to fit 1920 x 1200 (--full-size keeps it as it is)\n") == 0,
              scaled)
        << made.Out;
    EXPECT_NE(made.Out.find("wrote " + gift.string() + ": picture " + size + ", "),
              std::string::npos)
        << made.Out;

    const Json t = Info(gift)["trailer"];
    const std::vector<uint8_t> bytes = ReadFile(gift);
    const std::span<const uint8_t> carried(bytes.data() + t["PictureOffset"].Int(),
                                           static_cast<size_t>(t["PictureLength"].Int()));
    const gfx::Bitmap24 shown = gfx::DecodeJpeg(carried);
    EXPECT_EQ(shown.Width(), c.FitWidth);
    EXPECT_EQ(shown.Height(), c.FitHeight);
    if (!scaled) {
      // A picture that fits is not encoded again, so it loses no quality and its bytes can be
      // compared.
      EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), carried.begin()));
    }
    // Holds for the 3840 x 2400 case alone. There each new pixel covers two black and two white
    // ones and averages about 128, while picking single pixels would give 0 or 255. The margin of
    // 12 allows for JPEG loss, and one colour channel is enough for a grey.
    if (c.Width == 2 * c.FitWidth) {
      int far = 0;
      for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
          far = std::max(far, std::abs(static_cast<int>(shown.Pixel(x, y) & 0xFF) - 128));
      EXPECT_LE(far, 12) << "the halved checkerboard is no even grey";
    }
  }
  // board.jpg is 1300 high by now, more than the 1200 of a screen, so without --full-size it would
  // be scaled.
  const fs::path big = Dir / "board.jpg", gift = Dir / "full";
  ToolRun full = Tool({"make", "--bare", "--full-size", "--player", Player.string(), "--picture",
                       big.string(), "-o", gift.string()});
  ASSERT_EQ(full.Exit, 0) << full.Err;
  EXPECT_EQ(full.Out.find("larger than a screen"), std::string::npos);
  EXPECT_EQ(Info(gift)["trailer"]["PictureLength"].Int(),
            static_cast<long long>(fs::file_size(big)));
}

// A phone photo stored on its side says so in its Exif block; the player
// shows the pixels as stored, so make writes them upright, with no Exif block
// left to turn them again. Four corners of distinct colours show where each
// orientation puts the stored ones; a damaged block is no orientation.
TEST_F(ToolTest, MakeWritesAPhotoUprightByItsExifOrientation) {
  // The order must match colors, because nearest turns an index of that table into a Corner.
  enum Corner { Red, Green, Blue, White };
  const uint32_t colors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // Stored: red top left, green top right, blue bottom left, white bottom right;
  // quadrants of whole blocks, so no colour bleeds into a corner.
  gfx::Bitmap stored(64, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      stored.SetPixel(x, y, colors[(y >= 16) * 2 + (x >= 32)]);
  const std::vector<uint8_t> plain = gfx::EncodeJpeg(stored, 95);

  // The upright picture's corners: top left, top right, bottom left, bottom right.
  struct Upright {
    Corner TopLeft, TopRight, BottomLeft, BottomRight;
  };
  // Indexed by orientation minus one. Orientation 6 as an example: a quarter turn clockwise brings
  // the stored bottom left, blue, to the top left and the stored top left, red, to the top right.
  const Upright upright[] = {
      {Red, Green, Blue, White}, // 1
      {Green, Red, White, Blue}, // 2 mirrored
      {White, Blue, Green, Red}, // 3 upside down
      {Blue, White, Red, Green}, // 4 upside down and mirrored
      {Red, Blue, Green, White}, // 5 on its side, mirrored
      {Blue, Red, White, Green}, // 6 on its side: a quarter turn clockwise shows it
      {White, Green, Blue, Red}, // 7 on its side, mirrored
      {Green, White, Red, Blue}, // 8 on its side: a quarter turn anticlockwise shows it
  };
  // Indexed by the orientation itself, so the first two entries are fillers; no line is printed
  // for orientation 1.
  const char* stories[] = {"",
                           "",
                           "mirrored",
                           "upside down",
                           "upside down and mirrored",
                           "on its side and mirrored",
                           "on its side",
                           "on its side and mirrored",
                           "on its side"};
  // JPEG shifts colours slightly, so a pixel is matched to the table colour with the smallest sum
  // of channel differences. 0xFA0804 is 5 + 8 + 4 = 17 away from red and far from the others.
  auto nearest = [&](uint32_t pixel) {
    int best = 0, bestDistance = 1 << 30;
    for (int k = 0; k < 4; ++k) {
      int distance = 0;
      for (int shift : {0, 8, 16})
        distance += std::abs(static_cast<int>((pixel >> shift) & 0xFF) -
                             static_cast<int>((colors[k] >> shift) & 0xFF));
      if (distance < bestDistance) best = k, bestDistance = distance;
    }
    return static_cast<Corner>(best);
  };

  struct Case {
    std::string What;
    std::vector<uint8_t> Tiff;
    int Orientation; // as make reads it
  };
  std::vector<Case> cases;
  // Each orientation is tried in both byte orders that a TIFF header can announce, II for low byte
  // first and MM for high byte first.
  for (bool little : {true, false})
    for (uint16_t value = 1; value <= 8; ++value)
      cases.push_back({std::string(little ? "II " : "MM ") + std::to_string(value),
                       fixtures::OrientationTiff(little, value), value});
  std::vector<uint8_t> cutDirectory = fixtures::OrientationTiff(true, 6);
  // Byte 8 is the low byte of the entry count in a little-endian block whose directory follows the
  // 8-byte header.
  cutDirectory[8] = 200; // 200 entries, the block holds 4
  std::vector<uint8_t> farDirectory = fixtures::OrientationTiff(false, 6);
  // In a big-endian header bytes 4 to 7 hold the directory's offset, with byte 4 the highest.
  farDirectory[4] = 0xF0; // the directory 4 GB past the header
  cases.push_back({"directory cut short", cutDirectory, 1});
  cases.push_back({"directory past the end", farDirectory, 1});
  // Five bytes end inside the offset field, so there is no directory to follow.
  cases.push_back({"header cut short", {'M', 'M', 0, 42, 0}, 1});

  for (const Case& c : cases) {
    const fs::path picture = Dir / "photo.jpg", gift = Dir / "gift";
    const std::vector<uint8_t> jpeg = fixtures::WithExif(plain, c.Tiff);
    WriteFile(picture, std::string(jpeg.begin(), jpeg.end()));
    ToolRun made = Tool({"make", "--bare", "--player", Player.string(), "--picture",
                         picture.string(), "-o", gift.string()});
    ASSERT_EQ(made.Exit, 0) << c.What << ": " << made.Err;
    // Orientations 5 to 8 lie on their side, so width and height change places.
    const bool sideways = c.Orientation >= 5;
    const std::string size = sideways ? "32 x 64" : "64 x 32";
    const std::string turned = picture.string() + " is stored " + stories[c.Orientation] +
                               " (Exif orientation " + std::to_string(c.Orientation) +
                               "): turned upright to " + size + "\n";
    // A picture that counts as upright, damaged blocks included, must not be announced as turned.
    EXPECT_EQ(made.Out.starts_with(turned), c.Orientation != 1) << c.What << ": " << made.Out;
    EXPECT_NE(made.Out.find("wrote " + gift.string() + ": picture " + size + ", "),
              std::string::npos)
        << c.What << ": " << made.Out;

    const std::vector<uint8_t> carried = CarriedPicture(gift);
    if (c.Orientation == 1) {
      // This covers the damaged blocks as well: the picture goes in byte for byte, its Exif block
      // included.
      EXPECT_EQ(carried, jpeg) << c.What << ": an upright picture is carried as it is";
      continue;
    }
    const std::string exif = "Exif";
    EXPECT_EQ(std::search(carried.begin(), carried.end(), exif.begin(), exif.end()), carried.end())
        << c.What << ": the written picture still carries an Exif block";
    const gfx::Bitmap24 shown = gfx::DecodeJpeg(carried);
    ASSERT_EQ(shown.Width(), sideways ? 32 : 64) << c.What;
    ASSERT_EQ(shown.Height(), sideways ? 64 : 32) << c.What;
    // Samples lie two pixels in from each edge, well inside a quadrant, where the neighbouring
    // colours have no influence.
    const int right = shown.Width() - 3, bottom = shown.Height() - 3;
    const Upright& want = upright[c.Orientation - 1];
    EXPECT_EQ(nearest(shown.Pixel(2, 2)), want.TopLeft) << c.What;
    EXPECT_EQ(nearest(shown.Pixel(right, 2)), want.TopRight) << c.What;
    EXPECT_EQ(nearest(shown.Pixel(2, bottom)), want.BottomLeft) << c.What;
    EXPECT_EQ(nearest(shown.Pixel(right, bottom)), want.BottomRight) << c.What;
  }
}

// A picture fits the screen as it is shown: one stored 1920 x 1200 on its side
// is a portrait of 1200 x 1920, too tall for the screen and scaled to fit it.
TEST_F(ToolTest, MakeFitsAPhotoToTheScreenByItsUprightSize) {
  // Upright is the size after turning, Shown the size in the gift after scaling as well. In the
  // first case 1200 x 1920 is scaled by 1200 / 1920 = 0.625 to 750 x 1200, although the stored
  // 1920 x 1200 would have fitted as it is.
  struct Case {
    int Width, Height; // as stored
    uint16_t Orientation;
    bool FullSize;
    int ShownWidth, ShownHeight, UprightWidth, UprightHeight;
  };
  const Case cases[] = {
      {1920, 1200, 6, false, 750, 1200, 1200, 1920},
      {1920, 1200, 6, true, 1200, 1920, 1200, 1920},
      {1200, 2400, 8, false, 1920, 960, 2400, 1200},
      {2400, 1200, 3, false, 1920, 960, 2400, 1200},
  };
  for (const Case& c : cases) {
    // Only sizes are checked here, so the pixels are left as the bitmap creates them.
    const gfx::Bitmap flat(c.Width, c.Height);
    const std::vector<uint8_t> jpeg = fixtures::WithExif(
        gfx::EncodeJpeg(flat, 90), fixtures::OrientationTiff(false, c.Orientation));
    const fs::path picture = Dir / "photo.jpg", gift = Dir / "gift";
    WriteFile(picture, std::string(jpeg.begin(), jpeg.end()));
    std::vector<std::string> args = {"make",      "--bare",         "--player", Player.string(),
                                     "--picture", picture.string(), "-o",       gift.string()};
    if (c.FullSize) args.push_back("--full-size");
    ToolRun made = Tool(args);
    ASSERT_EQ(made.Exit, 0) << made.Err;
    const std::string upright =
        std::to_string(c.UprightWidth) + " x " + std::to_string(c.UprightHeight);
    const std::string shown = std::to_string(c.ShownWidth) + " x " + std::to_string(c.ShownHeight);
    EXPECT_NE(made.Out.find("turned upright to " + upright + "\n"), std::string::npos) << made.Out;
    // The scaling line has to name the upright size, which shows that turning comes first. With
    // --full-size the picture is still turned, but this line must be missing.
    EXPECT_EQ(made.Out.find(picture.string() + " is " + upright +
                            " pixels, larger than a screen: scaled to " + shown + " to fit") !=
                  std::string::npos,
              !c.FullSize)
        << made.Out;
    const gfx::Bitmap24 carried = gfx::DecodeJpeg(CarriedPicture(gift));
    EXPECT_EQ(carried.Width(), c.ShownWidth);
    EXPECT_EQ(carried.Height(), c.ShownHeight);
  }
}

// When the grid holds another count of pieces than asked for, make says what
// it chose and why, for the picture as the gift carries it: beyond what the
// smallest pieces give, below what the largest give, or the nearest count of
// whole rows and columns of equal squares.
TEST_F(ToolTest, MakeSaysWhyThePiecesDifferFromTheCountAskedFor) {
  // Line is the explanation without its line end, and Wrote the beginning of the report that
  // follows it.
  struct Case {
    int Width, Height, Pieces;
    std::string Line; // none when the count is the one asked for
    std::string Wrote;
  };
  // The limits come from the piece size: 600 / 8 by 400 / 8 gives 75 x 50 = 3750. At the other end
  // 1920 / 513 = 3.7 and 1200 / 513 = 2.3 give 4 x 2. A 5 x 5 picture is smaller than one piece
  // and still makes one, reported as "1 piece".
  const Case cases[] = {
      {600, 400, 5000,
       "5000 pieces asked for: a 600 x 400 picture takes at most 3750 (75 x 50), at the smallest "
       "piece size of 8 x 8 pixels",
       "picture 600 x 400, 3750 pieces (75 x 50)"},
      {600, 400, 99,
       "99 pieces asked for: a 600 x 400 picture is cut into 96 (12 x 8), the nearest count that "
       "rows and columns of square pieces of one size make",
       "picture 600 x 400, 96 pieces (12 x 8)"},
      {600, 400, 96, "", "picture 600 x 400, 96 pieces (12 x 8)"},
      {1920, 1200, 1,
       "1 piece asked for: a 1920 x 1200 picture takes at least 8 (4 x 2), at the largest piece "
       "size of 513 x 513 pixels",
       "picture 1920 x 1200, 8 pieces (4 x 2)"},
      {5, 5, 4,
       "4 pieces asked for: a 5 x 5 picture takes at most 1 (1 x 1), at the smallest piece size "
       "of 8 x 8 pixels",
       "picture 5 x 5, 1 piece (1 x 1)"},
      // Scaled to fit the screen first: the count is the scaled picture's.
      {4000, 1000, 20000,
       "20000 pieces asked for: a 1920 x 480 picture takes at most 14400 (240 x 60), at the "
       "smallest piece size of 8 x 8 pixels",
       "picture 1920 x 480, 14400 pieces (240 x 60)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height) + ", " +
                 std::to_string(c.Pieces) + " pieces");
    const fs::path picture = Dir / "flat.jpg", gift = Dir / "gift";
    const std::vector<uint8_t> jpeg = gfx::EncodeJpeg(gfx::Bitmap(c.Width, c.Height), 90);
    WriteFile(picture, std::string(jpeg.begin(), jpeg.end()));
    const ToolRun made =
        Tool({"make", "--bare", "--player", Player.string(), "--picture", picture.string(),
              "--pieces", std::to_string(c.Pieces), "-o", gift.string()});
    ASSERT_EQ(made.Exit, 0) << made.Err;
    // Stops before the seed's value, which is drawn anew in each run.
    const std::string wrote = "wrote " + gift.string() + ": " + c.Wrote + ", seed ";
    if (c.Line.empty()) {
      EXPECT_EQ(made.Out.find("asked for"), std::string::npos) << made.Out;
      // When the count is met, the report must be the first thing printed, with no explanation
      // before it.
      EXPECT_TRUE(made.Out.starts_with(wrote)) << made.Out;
    } else {
      // Searched for and not expected at the start, since the 4000 x 1000 picture prints its
      // scaling line first. The joined text still proves that the explanation stands right before
      // the report.
      EXPECT_NE(made.Out.find(c.Line + "\n" + wrote), std::string::npos) << made.Out;
    }
  }
}

// A progressive or arithmetic-coded picture that make would carry as it is
// goes in as a baseline stream of the same coefficients: the player decodes
// the very same pixels, faster. An upright picture's Exif block stays, as it
// does on one carried as it is. A baseline picture, and a progression so
// coarse that the decoder smooths its blocks, go in byte for byte; a picture
// make encodes anyway, scaled to the screen, is baseline without being called
// rewritten.
TEST_F(ToolTest, MakeCarriesAProgressiveOrArithmeticPictureAsBaselineOfTheSamePixels) {
  const gfx::Bitmap24 coffee = gfx::DecodeJpeg(ReadFile(Asset("coffee.jpg")));
  // One scan of all three components that covers coefficient 0 alone, so each block carries just
  // its average. It is static so that the lambda can use it without a capture and the pointer
  // given to libjpeg stays valid.
  static const jpeg_scan_info dcOnly[] = {{3, {0, 1, 2}, 0, 0, 0, 0}};
  const auto progressive = [](jpeg_compress_struct& info) { jpeg_simple_progression(&info); };
  struct Case {
    const char* What;
    std::vector<uint8_t> Jpeg;
    std::string Coding; // empty: carried byte for byte
  };
  // Most of the fixtures are made from the same decoded picture at the same quality and differ
  // only in how they are coded, so the expected treatment depends on the coding alone.
  const Case cases[] = {
      {"progressive", Compressed(coffee, progressive), "progressive"},
      {"arithmetic-coded",
       Compressed(coffee, [](jpeg_compress_struct& info) { info.arith_code = TRUE; }),
       "arithmetic-coded"},
      {"progressive and arithmetic-coded",
       Compressed(coffee,
                  [](jpeg_compress_struct& info) {
                    info.arith_code = TRUE;
                    jpeg_simple_progression(&info);
                  }),
       "progressive and arithmetic-coded"},
      {"progressive with an upright Exif block",
       fixtures::WithExif(Compressed(coffee, progressive), fixtures::OrientationTiff(true, 1)),
       "progressive"},
      {"baseline", Compressed(coffee, [](jpeg_compress_struct&) {}), ""},
      {"DC scans alone",
       Compressed(coffee,
                  [](jpeg_compress_struct& info) {
                    info.scan_info = dcOnly;
                    info.num_scans = 1;
                  }),
       ""},
  };
  const std::string exif = "Exif";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const fs::path picture = Dir / "photo.jpg", gift = Dir / "gift";
    WriteFile(picture, std::string(c.Jpeg.begin(), c.Jpeg.end()));
    const ToolRun made = Tool({"make", "--bare", "--player", Player.string(), "--picture",
                               picture.string(), "-o", gift.string()});
    ASSERT_EQ(made.Exit, 0) << made.Err;
    const std::vector<uint8_t> carried = CarriedPicture(gift);
    if (c.Coding.empty()) {
      // The bytes must match exactly; a rewritten stream would differ even where its pixels look
      // the same.
      EXPECT_EQ(carried, c.Jpeg) << "not carried as it is";
      EXPECT_EQ(made.Out.find("rewritten"), std::string::npos) << made.Out;
      continue;
    }
    EXPECT_TRUE(made.Out.starts_with(picture.string() + " is a " + c.Coding +
                                     " JPEG: rewritten as baseline without loss (the same "
                                     "pixels, quicker to decode)\n"))
        << made.Out;
    // Checks the fixture itself: it must have one frame that is not baseline, or the rewriting
    // below would prove nothing.
    EXPECT_EQ(FrameCodes(c.Jpeg).size(), 1u);
    EXPECT_NE(FrameCodes(c.Jpeg), std::vector<uint8_t>{0xC0});
    EXPECT_EQ(FrameCodes(carried), std::vector<uint8_t>{0xC0});
    // An exact comparison is possible because the coefficients are kept. Decoding and encoding
    // again would change some pixels.
    EXPECT_TRUE(gfx::DecodeJpeg(carried) == gfx::DecodeJpeg(c.Jpeg)) << "the pixels changed";
    // Whether an Exif block is expected depends on the input, so the same check serves fixtures
    // with and without one.
    const bool hadExif =
        std::search(c.Jpeg.begin(), c.Jpeg.end(), exif.begin(), exif.end()) != c.Jpeg.end();
    EXPECT_EQ(std::search(carried.begin(), carried.end(), exif.begin(), exif.end()) !=
                  carried.end(),
              hadExif);
  }

  // 2400 x 1500 is scaled by 0.8 to 1920 x 1200, so make has to encode it anew. The report then
  // speaks of scaling, not of rewriting.
  gfx::Bitmap24 wide(2400, 1500);
  const std::vector<uint8_t> large = Compressed(wide, progressive);
  const fs::path picture = Dir / "large.jpg", gift = Dir / "gift";
  WriteFile(picture, std::string(large.begin(), large.end()));
  const ToolRun made = Tool({"make", "--bare", "--player", Player.string(), "--picture",
                             picture.string(), "-o", gift.string()});
  ASSERT_EQ(made.Exit, 0) << made.Err;
  EXPECT_NE(made.Out.find("scaled to 1920 x 1200"), std::string::npos) << made.Out;
  EXPECT_EQ(made.Out.find("rewritten"), std::string::npos) << made.Out;
  EXPECT_EQ(FrameCodes(CarriedPicture(gift)), std::vector<uint8_t>{0xC0});
}

// Every file make reads may be named as a named pipe, a folder or a device:
// each is refused at once, where opening the pipe would wait for a writer.
TEST_F(ToolTest, MakeRefusesANamedPipeForEveryFileItReadsWithoutWaiting) {
  const fs::path pipe = Dir / "pipe", out = Work / "gift";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string coffee = Asset("coffee.jpg").string();
  const std::string p = pipe.string();
  struct Case {
    std::vector<std::string> Args;
    std::string Named;
  };
  // Each case gives one path that is no regular file and keeps the others valid, so the message
  // must name that path and its role. The launcher case leaves out --bare, because a bare gift has
  // no launcher. /dev/zero never ends, so reading it to the end would not finish either.
  const Case cases[] = {
      {{"--bare", "--player", Player.string(), "--picture", p}, "picture \"" + p + "\""},
      {{"--bare", "--player", Player.string(), "--picture", coffee, "--music", p},
       "music \"" + p + "\""},
      {{"--bare", "--player", Player.string(), "--picture", coffee, "--info-file", p},
       "info-file \"" + p + "\""},
      {{"--bare", "--player", Player.string(), "--picture", coffee, "--start-text-file", p},
       "start-text-file \"" + p + "\""},
      {{"--bare", "--player", Player.string(), "--picture", coffee, "--close-text-file", p},
       "close-text-file \"" + p + "\""},
      {{"--bare", "--player", p, "--picture", coffee}, "player \"" + p + "\""},
      {{"--player", Player.string(), "--launcher", p, "--picture", coffee},
       "launcher \"" + p + "\""},
      {{"--bare", "--player", Player.string(), "--picture", Dir.string()},
       "picture \"" + Dir.string() + "\""},
      {{"--bare", "--player", Player.string(), "--picture", coffee, "--music", "/dev/zero"},
       "music \"/dev/zero\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"make", "-o", out.string()};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    ToolRun run = Tool(args, 20);
    EXPECT_EQ(run.Exit, 1) << c.Named << (run.Exit == 124 ? ": still waiting after 20 s" : "");
    // The whole error text is compared, so the refusal must come before any complaint about the
    // file's contents.
    EXPECT_EQ(run.Err, "zodu-tool make: " + c.Named + " is not a regular file\n") << c.Named;
    EXPECT_EQ(FilesIn(Work), std::vector<std::string>{}) << c.Named;
  }
}

TEST_F(ToolTest, MakeRefusesWhatAGiftOfItsKindCannotCarry) {
  const fs::path out = Work / "gift";
  // Without --bare, since the options below concern the launcher, the bundle or portable gifts;
  // the one case that needs it adds it.
  const std::vector<std::string> base = {
      "make", "--player",  Player.string(), "--picture", Asset("coffee.jpg").string(),
      "-o",   out.string()};
  struct Case {
    std::vector<std::string> Extra;
    std::string Message;
  };
  // The player file is plain text and so fails as a program for --portable, and it lacks the
  // launcher's mark, so it is refused as --launcher too. 20 is one above the highest compression
  // level.
  const Case cases[] = {
      {{"--portable"}, "is not a dynamically linked 64-bit program"},
      {{"--portable", "--bare"}, "--bare: a bare gift cannot be portable"},
      {{"--soundfont", "x.sf2"},
       "--soundfont: only a portable gift with music carries a soundfont"},
      {{"--compression", "20"}, "--compression: expected a whole number from 1 to 19"},
      {{"--launcher", Player.string()}, "is not zodu-launcher"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = base;
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    ToolRun run = Tool(args);
    EXPECT_EQ(run.Exit, 1) << c.Message;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(FilesIn(Work), std::vector<std::string>{}) << c.Message;
  }
}

// info leaves out reserved fields whose bytes are all zero; --raw shows them.
TEST_F(ToolTest, InfoShowsReservedFieldsOnlyWhenTheyHoldSomethingOrWithRaw) {
  const fs::path gift = MakeBare();
  ToolRun plain = Tool({"info", gift.string()});
  ASSERT_EQ(plain.Exit, 0) << plain.Err;
  const Json j = JsonReader(plain.Out).Document();
  // Reserved4 is not in this list because it holds 24 and is therefore shown even without --raw.
  for (const char* key :
       {"Reserved1", "Reserved2", "Reserved3", "Reserved5", "Reserved6", "Reserved7"})
    EXPECT_EQ(j["jiginfo"].Fields.count(key), 0u) << key;
  EXPECT_EQ(j["jiginfo"]["Reserved4"].Int(), 24) << "a reserved field that holds something stays";
  EXPECT_EQ(j["trailer"]["StartFont"].Fields.count("Reserved"), 0u);
  const Json raw = Info(gift);
  // The difference of six is just the fields listed above, so --raw adds nothing else and drops
  // nothing.
  EXPECT_EQ(raw["jiginfo"].Fields.size(), j["jiginfo"].Fields.size() + 6);
  EXPECT_EQ(raw["trailer"]["StartFont"]["Reserved"].Int(), 0);
  // info takes exactly one gift, so --raw alone and a second file name are both refused.
  EXPECT_EQ(Tool({"info", "--raw"}).Exit, 1);
  EXPECT_EQ(Tool({"info", "--raw", gift.string(), "more"}).Exit, 1);
}

// Every command's help: a usage line, the options and an example, the same
// through help COMMAND, --help and -h; and every option the help names is
// one the command takes.
TEST_F(ToolTest, EveryCommandHelpsAndTakesTheOptionsItsHelpNames) {
  for (const char* command : {"make", "info", "cut", "new-game", "play", "help"}) {
    ToolRun help = Tool({"help", command});
    EXPECT_EQ(help.Exit, 0) << command;
    EXPECT_TRUE(help.Out.starts_with(std::string("usage: zodu-tool ") + command)) << help.Out;
    EXPECT_NE(help.Out.find("\nexample:\n  zodu-tool "), std::string::npos) << command;
    // help has no options of its own, so the checks below are skipped for it.
    if (std::string(command) == "help") continue;
    for (const char* ask : {"--help", "-h"}) {
      // The request comes after another argument and still wins; the file "somewhere" does not
      // exist and must not be looked for.
      ToolRun asked = Tool({command, "somewhere", ask});
      EXPECT_EQ(asked.Exit, 0) << command << " " << ask;
      EXPECT_EQ(asked.Out, help.Out) << command << " " << ask;
    }
    std::set<std::string> options;
    // Collects the options from the help text. Each find starts two characters on, past the dashes
    // just found.
    for (size_t at = help.Out.find("--"); at != std::string::npos;
         at = help.Out.find("--", at + 2)) {
      // An option ends at the first character that is neither a lower-case letter nor a hyphen. At
      // the end of the text this is npos, and substr then simply takes the rest.
      size_t end = help.Out.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
      std::string option = help.Out.substr(at, end - at);
      // Leaves out bare dashes, pieces ending in a hyphen, and --help, which was tried above. The
      // set keeps an option named twice from being run twice.
      if (option.size() > 2 && !option.ends_with("-") && option != "--help") options.insert(option);
    }
    EXPECT_FALSE(options.empty()) << command;
    for (const std::string& option : options) {
      // The value 1 suits few of the options, so the command may well fail. Only the complaint
      // that the option is unknown counts, and the exit code is not looked at.
      ToolRun run = Tool({command, option, "1"});
      EXPECT_EQ(run.Err.find("unknown option \"" + option + "\""), std::string::npos)
          << command << " " << option << ": " << run.Err;
    }
  }
  // Every line a play script may hold is in play's help.
  std::ifstream play(fs::path(ZODU_SOURCE_DIR) / "tool" / "play.cpp");
  // The script words are taken from the source of play itself, so a word added there without a
  // help entry makes this test fail.
  const std::string source{std::istreambuf_iterator<char>(play), std::istreambuf_iterator<char>()};
  const std::string playHelp = Tool({"help", "play"}).Out;
  // Only the part from this heading on is searched, so a word used elsewhere in the help does not
  // count. If the heading is gone, substr throws and the test fails.
  const std::string lines = playHelp.substr(playHelp.find("script lines:"));
  const std::string verb = "verb == \"";
  size_t verbs = 0;
  for (size_t at = source.find(verb); at != std::string::npos; at = source.find(verb, at + 1)) {
    const size_t from = at + verb.size();
    const std::string word = source.substr(from, source.find('"', from) - from);
    // The characters required on both sides keep a word from matching inside a longer one.
    EXPECT_TRUE(std::regex_search(lines, std::regex("[ ,:\n]" + word + "[ ,;]")))
        << "play's help lacks " << word;
    ++verbs;
  }
  // If the comparisons in play.cpp were written in another form, the loop would find nothing and
  // pass; this lower bound prevents that.
  EXPECT_GT(verbs, 10u);

  ToolRun overview = Tool({"--help"});
  EXPECT_EQ(overview.Exit, 0);
  for (const char* command : {"make", "info", "cut", "new-game", "play"})
    EXPECT_NE(overview.Out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
  EXPECT_EQ(Tool({"-h"}).Out, overview.Out);
  EXPECT_EQ(Tool({"help"}).Out, overview.Out);
  ToolRun version = Tool({"--version"});
  EXPECT_EQ(version.Exit, 0);
  EXPECT_TRUE(version.Out.starts_with("zodu-tool ") && version.Out.ends_with("\n")) << version.Out;
  struct Case {
    std::vector<std::string> Args;
    int Exit;
  };
  // A wrong call of the tool as a whole exits with 2 and prints the usage to stderr, while a
  // command that refuses its input exits with 1.
  for (const Case& c : std::initializer_list<Case>{
           {{}, 2}, {{"bogus"}, 2}, {{"help", "bogus"}, 2}, {{"help", "make", "cut"}, 2}}) {
    ToolRun run = Tool(c.Args);
    // The empty argument list has no first element to name in the message.
    EXPECT_EQ(run.Exit, c.Exit) << (c.Args.empty() ? "" : c.Args[0]);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("usage: zodu-tool"), std::string::npos) << run.Err;
  }
}

} // namespace
