// zodu-tool play with the main window's dialogs: the piece size dialog's bars
// and styles cutting the jigsaw again, the mouse dialog swapping what the
// right button does on a piece, and the background colour, all answered by
// `dialog` and `answer` lines. A 12-piece gift of the coffee picture with
// rotation on, its pieces laid in a grid first so that a piece's middle is on it.
// As for every box, a dialog's answer is queued before the command that opens it.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_shell.h"

#include "json_reader.h"

namespace {

namespace fs = std::filesystem;

class PlayDialogs : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    const char* tmp = std::getenv("ZODU_TEST_TMP");
    Work = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / "play_dialogs";
    fs::remove_all(Work);
    fs::create_directories(Work);
    Gift = Work / "coffee.exe";
    ASSERT_EQ(Run({"make", "--player", ZODU_TOOL_PATH, "--picture",
                   std::string(ZODU_SOURCE_DIR) + "/assets/coffee.jpg", "--pieces", "12",
                   "--rotation", "on", "-o", Gift.string()}),
              0)
        << ReadAll(Work / "stderr.txt");
  }
  static void TearDownTestSuite() { fs::remove_all(Work); }

  static int Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunTool(Work, args, input);
  }

  // The script after "cmd ArrangeInGrid" and a first state; every state
  // line, the one the tool prints after the script last.
  static std::vector<Json> Session(const std::string& script) {
    EXPECT_EQ(Run({"play", Gift.string(), "--board", "800x600", "--script", "-"},
                  "cmd ArrangeInGrid\nstate\n" + script),
              0)
        << ReadAll(Work / "stderr.txt");
    std::vector<Json> states;
    std::istringstream lines(ReadAll(Work / "stdout.txt"));
    for (std::string line; std::getline(lines, line);)
      states.push_back(JsonReader::Parse(line));
    return states;
  }

  // "X Y" of piece 0's middle in a state.
  static std::string MiddleOfFirst(const Json& state) {
    const Json& p = state["pieces"][0];
    return std::to_string(p["Left"].AsInt() + p["Width"].AsInt() / 2) + " " +
           std::to_string(p["Top"].AsInt() + p["Height"].AsInt() / 2);
  }

  static std::vector<std::string> Texts(const Json& list) {
    std::vector<std::string> out;
    for (const Json& item : list.Items)
      out.push_back(item.Text);
    return out;
  }

  static inline fs::path Work;
  static inline fs::path Gift;
};

TEST_F(PlayDialogs, ThePieceSizeDialogCutsAgainAtItsSettingsOnOkOrApply) {
  const std::string bars = "dialog PieceSizeDlg Scale 60\ndialog PieceSizeDlg Oddness 4\n"
                           "dialog PieceSizeDlg Style Stars\n";
  const struct {
    std::string Inside, Reply;
    bool Cut;
  } cases[] = {
      {bars, "ok", true},
      {bars, "cancel", false},
      {bars + "dialog PieceSizeDlg Apply\n", "cancel", true}, // what Apply did stays
  };
  for (const auto& c : cases) {
    const std::vector<Json> s =
        Session(c.Inside + "answer " + c.Reply + "\ncmd PieceSize\nstate\n");
    ASSERT_EQ(s.size(), 3u);
    const Json &before = s[0], &after = s[1];
    EXPECT_EQ(Texts(after["forms"]), std::vector<std::string>{"PieceSizeDlg"});
    EXPECT_EQ(after["Scale"].AsInt(), c.Cut ? 60 : 100) << c.Reply;
    EXPECT_EQ(after["Oddness"].AsInt(), c.Cut ? 4 : before["Oddness"].AsInt());
    EXPECT_EQ(after["CutStyle"].AsInt(), c.Cut ? 4 : before["CutStyle"].AsInt());
    EXPECT_EQ(after["Columns"].AsInt(), before["Columns"].AsInt());
    EXPECT_EQ(after["Rows"].AsInt(), before["Rows"].AsInt());
    for (size_t k = 0; k < before["pieces"].Items.size(); ++k) {
      const Json &was = before["pieces"][k], &is = after["pieces"][k];
      EXPECT_EQ(is["Group"].AsInt(), was["Group"].AsInt());
      EXPECT_EQ(is["Rotation"].AsInt(), was["Rotation"].AsInt());
      EXPECT_EQ(is["Width"].AsInt() < was["Width"].AsInt(), c.Cut) << "piece " << k;
    }
  }
}

TEST_F(PlayDialogs, TheMouseDialogSwapsTheRightButtonOnAPiece) {
  const std::vector<Json> first = Session("");
  const std::string at = MiddleOfFirst(first[0]);
  auto turnOf = [](const Json& state) { return state["pieces"][0]["Rotation"].AsInt(); };
  const std::vector<std::string> popup = {"PopupPiece"}, none = {};
  const struct {
    const char* Choice;
    const char* Reply;
    const char* Keys; // held with the right press
    int Action;
    int Turned; // quarter turns clockwise
    std::vector<std::string> Popups;
  } cases[] = {
      // Default: a right press opens the piece popup, Ctrl+right turns clockwise.
      {"Default", "ok", "", 0, 0, popup},
      {"Default", "ok", " ctrl", 0, 1, none},
      // Alternative: the other way round.
      {"Alternative", "ok", "", 1, 1, none},
      {"Alternative", "ok", " ctrl", 1, 0, popup},
      // Cancel keeps the default.
      {"Alternative", "cancel", "", 0, 0, popup},
  };
  for (const auto& c : cases) {
    const std::vector<Json> s =
        Session(std::string("dialog MouseDlg MouseAction ") + c.Choice + "\nanswer " + c.Reply +
                "\ncmd RightMouseButton\nstate\ndown right " + at + c.Keys + "\nstate\n");
    ASSERT_EQ(s.size(), 4u);
    const std::string which = std::string(c.Choice) + " " + c.Reply + c.Keys;
    EXPECT_EQ(s[1]["RightMouseAction"].AsInt(), c.Action) << which;
    EXPECT_EQ(Texts(s[1]["forms"]), std::vector<std::string>{"MouseDlg"});
    EXPECT_TRUE(s[1]["messages"].Items.empty()) << "rotation is on: no reminder";
    EXPECT_EQ(Texts(s[2]["popups"]), c.Popups) << which;
    EXPECT_EQ((turnOf(s[2]) - turnOf(s[1]) + 4) % 4, c.Turned) << which;
  }
}

TEST_F(PlayDialogs, TheBackgroundColourIsTakenOnlyOnOk) {
  for (const char* reply : {"ok", "cancel"}) {
    const std::vector<Json> s = Session(std::string("dialog ColorDialog1 Color $00336699\n") +
                                        "answer " + reply + "\ncmd BackgroundColor\nstate\n");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(Texts(s[1]["forms"]), std::vector<std::string>{"ColorDialog1"});
    EXPECT_EQ(s[1]["BackColor"].AsInt(),
              std::string(reply) == "ok" ? 0x00336699 : s[0]["BackColor"].AsInt());
  }
}

TEST_F(PlayDialogs, TheTrayDescriptionBoxShowsTheTextAndTakesItsCapacity) {
  // A tray at (300, 300) made current by a press inside it, then described twice.
  const std::string tray = "choose NewTray\ndown right 300 300\nchoose none\ndown right 350 350\n";
  const std::string full(128, 'x');
  const std::vector<Json> s =
      Session(tray + "dialog TrayDescriptionDlg Text Edge pieces\ncmd TrayRename\nstate\n" +
              "dialog TrayDescriptionDlg Text " + full + "\ncmd TrayRename1\nstate\n" +
              "dialog TrayDescriptionDlg Text\ncmd TrayRename\nstate\n");
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[1]["trays"][1]["Description"].Text, "Edge pieces");
  EXPECT_EQ(s[2]["trays"][1]["Description"].Text, full);
  EXPECT_EQ(s[3]["trays"][1]["Description"].Text, "") << "an empty text clears it";
}

TEST_F(PlayDialogs, ADialogLineThatCannotBeDoneStopsTheRunWithItsNumber) {
  const std::vector<std::string> lines = {
      "dialog PieceSizeDlg Style Hexagons", "dialog PieceSizeDlg Scale big",
      "dialog MouseDlg MouseAction 2", "dialog ColorDialog1 Color clBtnFace",
      "dialog OrderDlg Name Ada", "dialog PieceSizeDlg",
      // Longer than a tray's description holds.
      "dialog TrayDescriptionDlg Text " + std::string(129, 'x')};
  for (const std::string& line : lines) {
    EXPECT_NE(Run({"play", Gift.string(), "--board", "800x600", "--script", "-"},
                  "state\n" + line + "\n"),
              0)
        << line;
    EXPECT_NE(ReadAll(Work / "stderr.txt").find("line 2: cannot run"), std::string::npos) << line;
  }
}

} // namespace
