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

// The pieces lying in the tray numbered number.
std::set<int64_t> InTray(const Json& state, int64_t number) {
  std::set<int64_t> pieces;
  for (const Json& p : state["pieces"].Items)
    if (p["Tray"].AsInt() == number) pieces.insert(p["Index"].AsInt());
  return pieces;
}

std::vector<int64_t> Sounds(const Json& state) {
  std::vector<int64_t> sounds;
  for (const Json& s : state["sounds"].Items)
    sounds.push_back(s.AsInt());
  return sounds;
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
  // A place the grid leaves empty; tray 1 opens at (300, 300), 400 x 300,
  // and a press at (350, 350) makes it current, with all the pieces in it or none.
  const std::string emptyPlace = "185 170";
  const std::string withTray =
      "cmd ArrangeInGrid\nchoose NewTray\ndown right 300 300\nchoose none\ndown right 350 350\n";
  const std::string withPieces = "cmd ArrangeInGrid\nchoose NewTray\ndown right 300 "
                                 "300\nchoose TrayGrab\ndown right 350 350\nchoose none\ndown "
                                 "right 350 350\n";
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
      // The trays: a new one at an empty place of the board, or around a band
      // selection; the tray popups' entries on it (the press that opens them
      // makes it the current tray, and so does the bar button's).
      {{"NewTray"},
       "cmd ArrangeInGrid\nchoose none\ndown right " + emptyPlace + "\n",
       [](const Json& before, const Json& after) {
         ASSERT_EQ(after["trays"].Items.size(), 2u);
         const Json& tray = after["trays"][1];
         EXPECT_EQ(tray["Number"].AsInt(), 1);
         EXPECT_EQ(tray["Left"].AsInt(), 185);
         EXPECT_EQ(tray["Top"].AsInt(), 170);
         EXPECT_EQ(tray["Pieces"].AsInt(), 0);
         EXPECT_EQ(tray["Description"].Text, "");
         EXPECT_EQ(Layout(before), Layout(after));
         EXPECT_EQ(Sounds(after), std::vector<int64_t>{4});
       }},
      {{"NewTray"},
       "cmd ArrangeInGrid\ndown left " + emptyPlace + "\nmove 790 395\nup 790 395\n",
       [](const Json& before, const Json& after) {
         EXPECT_EQ(before["DragState"].AsInt(), 1) << "a band selection";
         EXPECT_EQ(after["DragState"].AsInt(), 0);
         EXPECT_EQ(InTray(after, 1), (std::set<int64_t>{2, 7, 10}));
         EXPECT_EQ(after["trays"][1]["Left"].AsInt(), 200) << "where the selection lay";
       }},
      {{"TraySelectAll"},
       withPieces,
       [](const Json&, const Json& after) {
         EXPECT_EQ(after["DragState"].AsInt(), 1) << "selected, to be dragged together";
         for (const Json& p : after["pieces"].Items)
           EXPECT_TRUE(p["Hidden"].Boolean) << "lifted";
       }},
      {{"TrayToBack"},
       "cmd ArrangeInGrid\nchoose NewTray\ndown right 300 300\nchoose NewTray\ndown right 100 "
       "100\nchoose none\ndown right 150 150\n",
       [](const Json& before, const Json& after) {
         EXPECT_EQ(before["trays"][2]["Number"].AsInt(), 2) << "on top before";
         EXPECT_EQ(after["trays"][1]["Number"].AsInt(), 2) << "drawn first after the board";
       }},
      {{"TrayDrop"},
       withPieces,
       [](const Json& before, const Json& after) {
         EXPECT_EQ(InTray(before, 1).size(), 12u);
         EXPECT_TRUE(InTray(after, 1).empty());
         // Each where it lay, but for those the tray's grid left hanging below
         // the board, which are pulled back up onto it.
         for (int k = 0; k < 12; ++k) {
           const Json &b = before["pieces"][k], &a = after["pieces"][k];
           EXPECT_EQ(a["Left"].AsInt(), b["Left"].AsInt());
           if (a["Top"].AsInt() == b["Top"].AsInt()) continue;
           EXPECT_GT(b["Top"].AsInt() + b["Height"].AsInt(), 600) << k;
           EXPECT_LT(a["Top"].AsInt(), b["Top"].AsInt()) << k;
         }
         EXPECT_FALSE(after["trays"][1]["Open"].Boolean) << "minimised, as its hint says";
       }},
      {{"TrayGrab"},
       withTray,
       [](const Json&, const Json& after) {
         EXPECT_EQ(InTray(after, 1).size(), 12u);
         EXPECT_EQ(after["trays"][1]["Pieces"].AsInt(), 12);
       }},
      {{"TrayRename", "TrayRename1"},
       withTray + "dialog TrayDescriptionDlg Text Blue  sky\n",
       [](const Json&, const Json& after) {
         EXPECT_EQ(after["trays"][1]["Description"].Text, "Blue sky");
         EXPECT_EQ(Names(after["forms"]), std::set<std::string>{"TrayDescriptionDlg"});
       }},
      {{"TrayRename"},
       withTray + "dialog TrayDescriptionDlg Text Blue\nanswer cancel\n",
       [](const Json&, const Json& after) {
         EXPECT_EQ(after["trays"][1]["Description"].Text, "") << "a cancelled box changes nothing";
       }},
      {{"Custom2", "Custom3"},
       withTray + "dialog ColorDialog1 Color $00112233\n",
       [](const Json&, const Json& after) {
         EXPECT_EQ(after["trays"][1]["Color"].AsInt(), 0x112233);
         EXPECT_EQ(Names(after["forms"]), std::set<std::string>{"ColorDialog1"});
       }},
      {{"Matching2", "Matching3", "Contrasting2", "Contrasting3"},
       withPieces,
       [](const Json& before, const Json& after) {
         EXPECT_NE(after["trays"][1]["Color"].AsInt(), before["trays"][1]["Color"].AsInt());
       }},
      {{"Default2", "Default3"},
       withPieces + "choose Contrasting2\ndown right 350 350\n",
       [](const Json& before, const Json& after) {
         EXPECT_NE(before["trays"][1]["Color"].AsInt(), 0x00C080FF);
         EXPECT_EQ(after["trays"][1]["Color"].AsInt(), 0x00C080FF);
       }},
      {{"TrayDelete", "TrayDelete1"},
       withPieces + "answer yes\n",
       [](const Json&, const Json& after) {
         EXPECT_EQ(after["trays"].Items.size(), 1u);
         EXPECT_EQ(InTray(after, 0).size(), 12u) << "its pieces dropped onto the board";
         ASSERT_EQ(after["messages"].Items.size(), 1u);
         EXPECT_EQ(after["messages"][0].Text, "Delete Tray 1 and drop its pieces onto the board?");
       }},
      {{"TrayDelete"},
       withPieces + "answer no\n",
       [](const Json&, const Json& after) {
         EXPECT_EQ(after["trays"].Items.size(), 2u) << "kept when not confirmed";
       }},
      {{"TrayDelete"},
       withTray,
       [](const Json&, const Json& after) {
         EXPECT_EQ(after["trays"].Items.size(), 1u);
         EXPECT_TRUE(after["messages"].Items.empty()) << "an empty tray goes without asking";
       }},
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

TEST_F(PlayItems, ATrayMadeFromTheBoardPopupResumesWithItsPiecesWhereTheyLie) {
  const std::string script = "cmd ArrangeInGrid\ndown left 185 170\nmove 790 395\nup 790 395\n"
                             "choose NewTray\ndown right 185 170\n"
                             "dialog TrayDescriptionDlg Text Middle\n"
                             "choose TrayRename\ndown right 250 480\nsave\n";
  const Json left = Session(script).back();
  ASSERT_EQ(left["trays"].Items.size(), 2u);
  ASSERT_EQ(left["trays"][1]["Description"].Text, "Middle");
  // The board popup's press put the band selection back; its New Tray took it.
  ASSERT_EQ(InTray(left, 1), (std::set<int64_t>{2, 7, 10}));
  ASSERT_EQ(RunTool(Work, {"play", Gift.string(), "--board", "800x600", "--resume"}), 0)
      << ReadAll(Work / "stderr.txt");
  const Json resumed = JsonReader::Parse(ReadAll(Work / "stdout.txt"));
  EXPECT_EQ(Layout(resumed), Layout(left));
  EXPECT_EQ(InTray(resumed, 1), InTray(left, 1));
  ASSERT_EQ(resumed["trays"].Items.size(), 2u);
  for (const char* field : {"Number", "Left", "Top", "Width", "Height", "Color", "Pieces"})
    EXPECT_EQ(resumed["trays"][1][field].AsInt(), left["trays"][1][field].AsInt()) << field;
  EXPECT_EQ(resumed["trays"][1]["Description"].Text, "Middle");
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
