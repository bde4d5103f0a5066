// Every item of the menus, the toolbar and the popups through zodu-tool play's
// `cmd NAME`, as the window runs it: each in a session of its own on a
// 12-piece gift with rotation on and a tune, its effect read from the state
// before and after it. Restart after play lays out the gift's first game again.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_shell.h"

#include "json_reader.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const Json& list) {
  std::set<std::string> names;
  for (const Json& item : list.Items)
    names.insert(item.Text);
  return names;
}

// Each piece's place, turn and group.
std::vector<std::vector<int64_t>> Layout(const Json& state) {
  std::vector<std::vector<int64_t>> pieces;
  for (const Json& p : state["pieces"].Items)
    pieces.push_back({p["Left"].AsInt(), p["Top"].AsInt(), p["Rotation"].AsInt(),
                      p["Group"].AsInt(), p["Joined"].Boolean ? 1 : 0});
  return pieces;
}

class PlayItems : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    const char* tmp = std::getenv("ZODU_TEST_TMP");
    Work = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / "play_items";
    fs::remove_all(Work);
    fs::create_directories(Work);
    Gift = Work / "coffee.exe";
    ASSERT_EQ(RunTool(Work, {"make", "--player", ZODU_TOOL_PATH, "--picture",
                             std::string(ZODU_SOURCE_DIR) + "/assets/coffee.jpg", "--music",
                             std::string(ZODU_SOURCE_DIR) + "/assets/greensleeves.mid", "--pieces",
                             "12", "--rotation", "on", "--seed", "1956", "-o", Gift.string()}),
              0)
        << ReadAll(Work / "stderr.txt");
    // The first layout, and a point in the middle of piece 0 once the pieces
    // lie in a grid, where no other piece covers it.
    First = Session("")[0];
    const Json arranged = Session("cmd ArrangeInGrid\n")[0];
    const Json& p = arranged["pieces"][0];
    PieceMiddle = std::to_string(p["Left"].AsInt() + p["Width"].AsInt() / 2) + " " +
                  std::to_string(p["Top"].AsInt() + p["Height"].AsInt() / 2);
  }
  static void TearDownTestSuite() { fs::remove_all(Work); }

  // A new session of the script; every state line (the tool's last one after the script).
  static std::vector<Json> Session(const std::string& script) {
    fs::remove(Work / "coffee.sav");
    EXPECT_EQ(RunTool(Work, {"play", Gift.string(), "--board", "800x600", "--script", "-"}, script),
              0)
        << script << ReadAll(Work / "stderr.txt");
    std::vector<Json> states;
    std::istringstream lines(ReadAll(Work / "stdout.txt"));
    for (std::string line; std::getline(lines, line);)
      states.push_back(JsonReader::Parse(line));
    return states;
  }

  // The pieces in a grid and a right press on piece 0 that chooses nothing
  // from its popup: the piece popup's entries then act on it.
  static std::string PressPiece() {
    return "cmd ArrangeInGrid\nchoose none\ndown right " + PieceMiddle + "\n";
  }

  static inline fs::path Work, Gift;
  static inline Json First;
  static inline std::string PieceMiddle;
};

struct ItemCase {
  std::vector<std::string> Items; // the item and its aliases, each run alike
  std::string Setup;              // script lines before the command
  std::function<void(const Json& before, const Json& after)> Check;
};

// The check mark of item flips, and so do the names of also in their lists.
auto Flips(const std::string& item, const std::string& list = "", const std::string& also = "") {
  return [=](const Json& before, const Json& after) {
    EXPECT_NE(Names(before["checked"]).count(item), Names(after["checked"]).count(item)) << item;
    if (!list.empty()) {
      EXPECT_NE(Names(before[list]).count(also), Names(after[list]).count(also)) << also;
    }
  };
}

auto Opens(const std::string& form) {
  return [=](const Json&, const Json& after) {
    EXPECT_EQ(Names(after["forms"]).count(form), 1u) << form;
  };
}

auto Moves() {
  return [](const Json& before, const Json& after) {
    EXPECT_NE(Layout(before), Layout(after)) << "no piece moved";
  };
}

auto Cheats(const std::function<void(const Json&)>& more = {}) {
  return [=](const Json& before, const Json& after) {
    EXPECT_EQ(after["CheatCount"].AsInt(), before["CheatCount"].AsInt() + 1);
    if (more) more(after);
  };
}

auto Solves() {
  return [](const Json&, const Json& after) {
    EXPECT_EQ(after["SolvedCount"].AsInt(), after["PieceCount"].AsInt());
    EXPECT_TRUE(after["AutoSolveUsed"].Boolean);
  };
}

auto PieceZero(const std::function<void(const Json& before, const Json& after)>& check) {
  return [=](const Json& before, const Json& after) {
    check(before["pieces"][0], after["pieces"][0]);
  };
}

// The design leaves the item without an action: nothing changes.
auto Nothing() {
  return [](const Json& before, const Json& after) {
    EXPECT_EQ(Layout(before), Layout(after));
    EXPECT_EQ(Names(before["checked"]), Names(after["checked"]));
    EXPECT_TRUE(after["forms"].Items.empty());
    EXPECT_TRUE(after["messages"].Items.empty());
  };
}

TEST_F(PlayItems, EveryItemRunsAsTheWindowRunsIt) {
  const std::string pressAgain = "choose none\ndown right " + PieceMiddle + "\n";
  // The turn items follow the rotation option as the game object found it
  // when made, before the gift turned rotation on: keeping rotation on when
  // asked to turn it off enables them.
  const std::string turnable = "answer no\ncmd Rotation\n" + PressPiece();
  // Piece 0 lies a quarter turn anticlockwise (3) in the scatter of this
  // gift; one more leaves it turned, as Right Way Up asks.
  const std::string rotated = turnable + "cmd RotateLeft\n" + pressAgain;
  const std::string fetched = PressPiece() + "cmd FetchNeighbor\n" + pressAgain;
  const ItemCase cases[] = {
      // File and View
      {{"FileExitItem"},
       "",
       [](const Json&, const Json& after) {
         EXPECT_EQ(Names(after["forms"]), std::set<std::string>{"FarewellForm"});
         EXPECT_EQ(Names(after["music"]), std::set<std::string>{"StopAtClose"});
         EXPECT_TRUE(fs::exists(Work / "coffee.sav")) << "the farewell's default keeps the game";
       }},
      {{"Toolbar"}, "", Flips("Toolbar", "visible", "SpeedBar")},
      {{"Statusbar"}, "", Flips("Statusbar", "visible", "StatusLine")},
      {{"Zoompicture"}, "", Opens("ZoomForm")},
      // Tools
      {{"ArrangeAtEdge", "SpeedEdge", "ArrangeAtEdge2", "ArrangeAtEdgeT"}, "", Moves()},
      {{"ArrangeInGrid", "SpeedGrid", "ArrangeInGrid2", "ArrangeInGridT"}, "", Moves()},
      {{"Disarrange", "DisarrangeTray"}, "cmd ArrangeInGrid\n", Moves()},
      {{"PieceSize", "SpeedSize", "PieceSize1", "PieceSize2"}, "", Opens("PieceSizeDlg")},
      {{"Restart1"},
       "cmd ArrangeInGrid\ncmd Hint1\nanswer yes\n",
       [](const Json&, const Json& after) {
         EXPECT_EQ(Layout(after), Layout(First));
         EXPECT_EQ(after["CheatCount"].AsInt(), 0);
         ASSERT_EQ(after["messages"].Items.size(), 1u);
         EXPECT_EQ(after["messages"][0].Text,
                   "This will restart the jigsaw from scratch. Are you sure?");
       }},
      // Options
      {{"Picture", "SpeedPicture"}, "", Flips("Picture", "visible", "OverlayForm")},
      {{"Ghostpicture"}, "", Nothing()},
      {{"Sound", "SpeedSound"}, "", Flips("Sound", "down", "SpeedSound")},
      {{"Music", "SpeedMusic"},
       "",
       [](const Json& before, const Json& after) {
         Flips("Music", "down", "SpeedMusic")(before, after);
         EXPECT_EQ(Names(after["music"]), std::set<std::string>{"Stop"});
       }},
      {{"OutlinesWood"},
       "",
       [](const Json&, const Json& after) {
         const std::set<std::string> checked = Names(after["checked"]);
         EXPECT_EQ(checked.count("OutlinesWood"), 1u);
         EXPECT_EQ(checked.count("OutlinesCard"), 0u);
       }},
      {{"Shadows"}, "", Flips("Shadows")},
      {{"SortByShape"}, "", Flips("SortByShape")},
      {{"SortByColor"}, "", Flips("SortByColor")},
      {{"ShowTimer"}, "", Flips("ShowTimer", "visible", "TimerStatus")},
      {{"ShowNum"}, "", Flips("ShowNum", "visible", "SolvedStatus")},
      {{"Rotation"},
       "answer yes\n",
       [](const Json& before, const Json& after) {
         Flips("Rotation")(before, after);
         for (const Json& p : after["pieces"].Items)
           EXPECT_EQ(p["Rotation"].AsInt(), 0) << "turned upright when rotation goes off";
       }},
      {{"BackgroundColor"}, "", Opens("ColorDialog1")},
      {{"RightMouseButton"}, "", Opens("MouseDlg")},
      // Cheat
      {{"AllowCheating"}, "", Flips("AllowCheating")},
      {{"Hint1", "Hint2"}, "", Cheats()},
      {{"RightWayUp1"}, "", Cheats([](const Json& after) {
         for (const Json& p : after["pieces"].Items)
           EXPECT_EQ(p["Rotation"].AsInt(), 0);
       })},
      {{"Solve2", "Solve1"}, "", Solves()},
      // Help
      {{"HelpQuickItem", "SpeedHelp"}, "", Opens("QuickHelpDlg")},
      {{"HelpOrderItem"}, "", Opens("OrderDlg")},
      {{"HelpAboutJigItem"}, "", Opens("AboutJigDlg")},
      {{"HelpAboutItem"}, "", Opens("AboutBox")},
      // The piece popup, on piece 0
      {{"RotateRight"}, turnable, PieceZero([](const Json& b, const Json& a) {
         EXPECT_EQ(a["Rotation"].AsInt(), (b["Rotation"].AsInt() + 1) % 4);
       })},
      {{"RotateLeft"}, turnable, PieceZero([](const Json& b, const Json& a) {
         EXPECT_EQ(a["Rotation"].AsInt(), (b["Rotation"].AsInt() + 3) % 4);
       })},
      {{"SendToBack"}, PressPiece(), PieceZero([](const Json&, const Json& a) {
         EXPECT_EQ(a["Group"].AsInt(), 0);
       })},
      {{"ShowNeighbor"}, PressPiece(), Cheats()},
      {{"FetchNeighbor"}, PressPiece(), Cheats([](const Json& after) {
         EXPECT_TRUE(after["pieces"][0]["Joined"].Boolean);
       })},
      {{"Unlock"}, fetched, PieceZero([](const Json& b, const Json& a) {
         EXPECT_TRUE(b["Joined"].Boolean);
         EXPECT_FALSE(a["Joined"].Boolean);
       })},
      {{"RightWayUp2"}, rotated, Cheats([](const Json& after) {
         EXPECT_EQ(after["pieces"][0]["Rotation"].AsInt(), 0);
       })},
      // The tray popups' entries, which the design leaves without an action
      {{"TraySelectAll", "TrayToBack", "TrayDrop", "TrayGrab", "TrayRename", "Custom2", "Matching2",
        "Contrasting2", "Default2", "TrayDelete", "TrayRename1", "Custom3", "Matching3",
        "Contrasting3", "Default3", "TrayDelete1"},
       "",
       Nothing()},
  };
  for (const ItemCase& c : cases) {
    for (const std::string& item : c.Items) {
      SCOPED_TRACE(item);
      const std::vector<Json> states = Session(c.Setup + "state\ncmd " + item + "\n");
      ASSERT_GE(states.size(), 2u);
      c.Check(states[states.size() - 2], states.back());
    }
  }
}

TEST_F(PlayItems, AnUnlockedPieceResumesWhereItWasLeft) {
  const std::string script = PressPiece() + "cmd FetchNeighbor\nchoose none\ndown right " +
                             PieceMiddle + "\ncmd Unlock\nsave\n";
  const Json left = Session(script).back();
  ASSERT_FALSE(left["pieces"][0]["Joined"].Boolean);
  ASSERT_EQ(RunTool(Work, {"play", Gift.string(), "--board", "800x600", "--resume"}), 0)
      << ReadAll(Work / "stderr.txt");
  const Json resumed = JsonReader::Parse(ReadAll(Work / "stdout.txt"));
  EXPECT_EQ(Layout(resumed), Layout(left));
}

TEST_F(PlayItems, AnUnknownItemIsRefusedWithItsLine) {
  EXPECT_EQ(RunTool(Work, {"play", Gift.string(), "--board", "800x600", "--script", "-"},
                    "cmd NoSuchItem\n"),
            1);
  EXPECT_NE(ReadAll(Work / "stderr.txt").find("line 1: cannot run \"cmd NoSuchItem\""),
            std::string::npos)
      << ReadAll(Work / "stderr.txt");
}

} // namespace
