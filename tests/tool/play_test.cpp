// Scripted sessions through the real zodu-tool play: the coffee picture made
// into a gift with the default settings and a fixed seed, on an 800 x 600 board. The scripts
// in tests/data/play name board points of that gift's layout, which the
// first checks of each test confirm.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tool_shell.h"

#include "json_reader.h"

namespace {

namespace fs = std::filesystem;

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const fs::path& path) {
  const std::string b = ReadAll(path);
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](size_t at) {
    return (static_cast<unsigned char>(b[at]) << 24) |
           (static_cast<unsigned char>(b[at + 1]) << 16) |
           (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
  };
  return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

class Play : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    const char* tmp = std::getenv("ZODU_TEST_TMP");
    Work = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / "play";
    fs::remove_all(Work);
    fs::create_directories(Work);
    Gift = Work / "coffee.exe";
    // The seed the scripts' layout was cut with.
    ASSERT_EQ(Run({"make", "--player", ZODU_TOOL_PATH, "--picture",
                   std::string(ZODU_SOURCE_DIR) + "/assets/coffee.jpg", "--seed", "20040404", "-o",
                   Gift.string()}),
              0)
        << ReadAll(Work / "stderr.txt");
  }
  static void TearDownTestSuite() { fs::remove_all(Work); }

  static int Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunTool(Work, args, input);
  }

  // Runs a script of tests/data/play and reads every state line.
  std::vector<Json> Script(const std::string& name) {
    const std::string script = std::string(ZODU_SOURCE_DIR) + "/tests/data/play/" + name;
    EXPECT_EQ(Run({"play", Gift.string(), "--board", "800x600", "--script", script, "--out",
                   (Work / "shots").string()}),
              0)
        << ReadAll(Work / "stderr.txt");
    return States();
  }

  // Run with a time limit: a session that never ends is stopped (timeout's
  // status 124) and fails the test instead of holding up the suite.
  static int RunWithin(int seconds, const std::vector<std::string>& args,
                       const std::string& input) {
    std::string command = "cd " + Quote(Work.string()) + " && printf '%s' " + Quote(input) +
                          " | timeout -k 10 " + std::to_string(seconds) + " " +
                          Quote(ZODU_TOOL_PATH);
    for (const std::string& arg : args)
      command += " " + Quote(arg);
    command += " > " + Quote((Work / "stdout.txt").string()) + " 2> " +
               Quote((Work / "stderr.txt").string());
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::vector<Json> States() {
    std::vector<Json> states;
    std::istringstream lines(ReadAll(Work / "stdout.txt"));
    for (std::string line; std::getline(lines, line);)
      states.push_back(JsonReader::Parse(line));
    for (const Json& s : states)
      CheckState(s);
    return states;
  }

  // What every state must show: the solved count of the joined pieces, and
  // nothing hidden while nothing is held.
  static void CheckState(const Json& s) {
    int joined = 0;
    for (const Json& p : s["pieces"].Items) {
      joined += p["Joined"].Boolean ? 1 : 0;
      if (s["DragState"].AsInt() == 0) {
        EXPECT_FALSE(p["Hidden"].Boolean) << "piece " << p["Index"].AsInt();
      }
    }
    EXPECT_EQ(s["SolvedCount"].AsInt(), joined);
    EXPECT_EQ(static_cast<int64_t>(s["pieces"].Items.size()), s["PieceCount"].AsInt());
  }

  static std::pair<int64_t, int64_t> At(const Json& state, size_t k) {
    const Json& p = state["pieces"][k];
    return {p["Left"].AsInt(), p["Top"].AsInt()};
  }

  static std::vector<int64_t> Sounds(const Json& state) {
    std::vector<int64_t> out;
    for (const Json& v : state["sounds"].Items)
      out.push_back(v.AsInt());
    return out;
  }

  static inline fs::path Work;
  static inline fs::path Gift;
};

using Place = std::pair<int64_t, int64_t>;

TEST_F(Play, APieceDraggedNextToItsNeighbourJoinsItWithAClick) {
  const std::vector<Json> s = Script("drag_join.txt");
  ASSERT_EQ(s.size(), 3u);
  ASSERT_EQ(At(s[0], 1), (Place{136, 68})) << "the script's points follow this grid of the sample";
  EXPECT_EQ(s[0]["DragState"].AsInt(), 3);
  EXPECT_TRUE(s[0]["pieces"][1]["Hidden"].Boolean) << "lifted";

  EXPECT_EQ(s[1]["DragState"].AsInt(), 0);
  EXPECT_EQ(At(s[1], 1), (Place{45, 2})) << "where it was dropped";
  EXPECT_EQ(At(s[1], 0), (Place{3, 2})) << "the lone neighbour came to it";
  EXPECT_EQ(s[1]["pieces"][0]["Group"].AsInt(), s[1]["pieces"][1]["Group"].AsInt());
  EXPECT_EQ(s[1]["SolvedCount"].AsInt(), 2);
  EXPECT_EQ(Sounds(s[1]), std::vector<int64_t>{1});
  EXPECT_TRUE(Sounds(s[2]).empty()) << "sounds since the last state";
  EXPECT_EQ(PngSize(Work / "shots" / "joined.png"), (std::pair<int, int>{800, 600}));
}

TEST_F(Play, ABandSelectionIsDroppedWithoutJoiningAndPickedAloneItJoins) {
  const std::vector<Json> s = Script("band.txt");
  ASSERT_EQ(s.size(), 5u);
  ASSERT_EQ(At(s[0], 81), (Place{476, 544}))
      << "the script's points follow this grid of the sample";
  EXPECT_EQ(s[0]["DragState"].AsInt(), 1) << "selected";
  EXPECT_TRUE(s[0]["pieces"][81]["Hidden"].Boolean);
  EXPECT_FALSE(s[0]["pieces"][31]["Hidden"].Boolean) << "only what lay within the band";
  EXPECT_EQ(s[1]["DragState"].AsInt(), 4);
  EXPECT_EQ(At(s[2], 81), (Place{188, 273}));
  EXPECT_FALSE(s[2]["pieces"][81]["Joined"].Boolean) << "dropped where it fits, not joined";
  EXPECT_TRUE(Sounds(s[2]).empty());
  EXPECT_TRUE(s[3]["pieces"][81]["Joined"].Boolean);
  EXPECT_EQ(At(s[3], 80), (Place{138, 273}));
  EXPECT_EQ(Sounds(s[3]), std::vector<int64_t>{1});
}

TEST_F(Play, ThePiecePopupTurnsAndSendsBackAndTheBoardPopupArranges) {
  const std::vector<Json> s = Script("popup.txt");
  ASSERT_EQ(s.size(), 5u);
  ASSERT_EQ(s[0]["messages"].Items.size(), 1u);
  EXPECT_EQ(s[0]["messages"][0].Text, "Would you like some pieces randomly rotated now?");
  EXPECT_EQ(s[0]["pieces"][1]["Rotation"].AsInt(), 1) << "Rotate Right";
  EXPECT_EQ(At(s[0], 1), (Place{136, 68})) << "about its own corner";
  EXPECT_EQ(s[1]["pieces"][1]["Rotation"].AsInt(), 0) << "Ctrl and the left button turn it back";
  EXPECT_EQ(s[2]["pieces"][1]["Group"].AsInt(), 0);
  for (const Json& p : s[2]["pieces"].Items)
    if (p["Index"].AsInt() != 1) {
      EXPECT_GT(p["Group"].AsInt(), 0) << "behind every other piece";
    }
  int moved = 0;
  for (size_t k = 0; k < 96; ++k)
    moved += At(s[3], k) != At(s[2], k) ? 1 : 0;
  EXPECT_GT(moved, 80) << "arranged at the edge";
}

TEST_F(Play, TheStatusLineHelpsWithShiftAndCtrl) {
  const std::vector<Json> s = Script("keys.txt");
  const std::vector<std::string> expected = {"Mouse: Left=Fetch neighbor, Right=Show neighbor",
                                             "",
                                             "Rotation is currently disabled",
                                             "",
                                             "Mouse: Left=Fetch neighbor, Right=Show neighbor",
                                             "",
                                             ""};
  ASSERT_EQ(s.size(), expected.size());
  for (size_t k = 0; k < s.size(); ++k)
    EXPECT_EQ(s[k]["status"].Text, expected[k]) << "state " << k;
}

TEST_F(Play, TheGridFollowsTheRandomKeysDisarrangeScattersAndTheBoardShrinks) {
  const std::vector<Json> s = Script("arrange.txt");
  ASSERT_EQ(s.size(), 3u);
  std::set<Place> cells, expected;
  for (size_t k = 0; k < 96; ++k) {
    cells.insert(At(s[0], k));
    expected.insert({68 * (static_cast<int64_t>(k) % 11), 68 * (static_cast<int64_t>(k) / 11)});
  }
  EXPECT_EQ(cells, expected) << "every piece on its own cell of the grid";
  EXPECT_NE(At(s[0], 1), (Place{136, 68})) << "not the order of shape and colour";
  for (const Json& p : s[1]["pieces"].Items) {
    EXPECT_FALSE(p["Placed"].Boolean);
    EXPECT_TRUE(p["Left"].AsInt() < 800 && p["Top"].AsInt() < 600);
  }
  for (const Json& p : s[2]["pieces"].Items)
    EXPECT_TRUE(p["Left"].AsInt() < 640 && p["Top"].AsInt() < 480) << "kept on the smaller board";
  EXPECT_EQ(PngSize(Work / "shots" / "wood.png"), (std::pair<int, int>{640, 480}));
}

TEST_F(Play, AnUnknownLineStopsTheRunWithItsNumber) {
  const std::string script = std::string(ZODU_SOURCE_DIR) + "/tests/data/play/unknown.txt";
  EXPECT_EQ(Run({"play", Gift.string(), "--board", "800x600", "--script", script}), 1);
  EXPECT_NE(ReadAll(Work / "stderr.txt").find("line 3"), std::string::npos)
      << ReadAll(Work / "stderr.txt");
  EXPECT_EQ(States().size(), 1u) << "the state before it was printed";
}

TEST_F(Play, TheScriptMayComeFromStandardInputAndWithoutOneOnlyTheStateIsPrinted) {
  ASSERT_EQ(Run({"play", Gift.string(), "--board", "800x600", "--script", "-"},
                "cmd ArrangeInGrid\nstate\n"),
            0);
  std::vector<Json> s = States();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(At(s[1], 1), (Place{136, 68}));
  ASSERT_EQ(Run({"play", Gift.string(), "--board", "800x600"}), 0);
  EXPECT_EQ(States().size(), 1u);
}

TEST_F(Play, TicksRunTheClockAndASaveResumesAsTheCloseLeftIt) {
  const fs::path save = Work / "coffee.sav";
  fs::remove_all(save);
  ASSERT_EQ(Run({"play", Gift.string(), "--board", "800x600", "--script", "-"},
                "cmd ArrangeInGrid\ndown left 170 98\nmove 79 32\nup 79 32\ntick 3\nsave\nstate\n"),
            0)
      << ReadAll(Work / "stderr.txt");
  std::vector<Json> s = States();
  ASSERT_EQ(s.size(), 2u);
  const Json& saved = s[0];
  EXPECT_EQ(saved["Seconds"].AsInt(), 3);
  EXPECT_EQ(saved["SolvedCount"].AsInt(), 2) << "the drag of drag_join.txt";
  // The panels show what the last tick found: the time before it counted.
  EXPECT_EQ(saved["TimerText"].Text, "00:00:02");
  EXPECT_EQ(saved["CounterText"].Text, "Solved " + std::to_string(saved["SolvedCount"].AsInt()) +
                                           " of " + std::to_string(saved["PieceCount"].AsInt()));
  EXPECT_EQ(saved["SolvedText"].Text, "You solved all " +
                                          std::to_string(saved["PieceCount"].AsInt()) +
                                          " pieces in 0 minutes and 3 seconds without cheating!");
  EXPECT_EQ(saved["trays"].Items.size(), 1u);
  EXPECT_EQ(saved["trays"][0]["Pieces"].AsInt(), saved["PieceCount"].AsInt());
  ASSERT_TRUE(fs::exists(save));
  const std::string bytes = ReadAll(save);

  // Without --resume a new game is laid out, and the save stays as it was.
  ASSERT_EQ(Run({"play", Gift.string(), "--board", "800x600"}), 0);
  EXPECT_EQ(States()[0]["Seconds"].AsInt(), 0);
  ASSERT_EQ(
      Run({"play", Gift.string(), "--board", "800x600", "--resume", "--script", "-"}, "save\n"), 0)
      << ReadAll(Work / "stderr.txt");
  const Json resumed = States()[0];
  for (const char* field : {"Seconds", "SolvedCount", "CheatCount", "NextGroupId"})
    EXPECT_EQ(resumed[field].AsInt(), saved[field].AsInt()) << field;
  for (size_t k = 0; k < saved["pieces"].Items.size(); ++k) {
    EXPECT_EQ(At(resumed, k), At(saved, k)) << "piece " << k;
    EXPECT_EQ(resumed["pieces"][k]["Group"].AsInt(), saved["pieces"][k]["Group"].AsInt()) << k;
  }
  EXPECT_EQ(ReadAll(save), bytes) << "saved again unchanged, byte for byte";

  // A save that cannot be written beside the gift, nor in the user's folder
  // (a file in its way), is reported as the close reports it.
  fs::remove(save);
  fs::create_directories(save / "in-the-way");
  std::ofstream(Work / "user-data") << "in the way";
  ASSERT_EQ(Run({"play", Gift.string(), "--board", "800x600", "--script", "-"}, "save\n"), 0);
  const Json failed = States()[0];
  ASSERT_EQ(failed["messages"].Items.size(), 1u);
  EXPECT_EQ(failed["messages"][0].Text.rfind("Your game could not be saved", 0), 0u)
      << failed["messages"][0].Text;
  fs::remove_all(save);
  fs::remove(Work / "user-data");
}

TEST_F(Play, BadArgumentsAreRefused) {
  EXPECT_EQ(Run({"play", Gift.string()}), 1);
  EXPECT_EQ(Run({"play", Gift.string(), "--board", "0x600"}), 1);
  EXPECT_EQ(Run({"play", Gift.string(), "--board", "8193x600"}), 1);
  EXPECT_NE(ReadAll(Work / "stderr.txt").find("--board"), std::string::npos);
  EXPECT_EQ(Run({"play", Gift.string(), "--board", "800x600", "--script",
                 (Work / "missing.txt").string()}),
            1);
}

TEST_F(Play, TheCheatLinesCountEveryCheatAndAutoSolveRunsToTheCongratulations) {
  // The layout first: the middle of piece 1, which the piece popup opens on.
  ASSERT_EQ(Run({"play", Gift.string(), "--board", "800x600"}), 0);
  const Json start = States().front();
  const Json& piece = start["pieces"][1];
  const std::string middle = std::to_string(piece["Left"].AsInt() + piece["Width"].AsInt() / 2) +
                             " " +
                             std::to_string(piece["Top"].AsInt() + piece["Height"].AsInt() / 2);
  ASSERT_EQ(Run({"play", Gift.string(), "--board", "800x600", "--script", "-"},
                "cmd Hint\nstate\nchoose FetchNeighbor\ndown right " + middle +
                    "\nstate\ncmd RightWayUp\nstate\nspeed 10\ncmd AutoSolve\nstate\ntick\n"),
            0)
      << ReadAll(Work / "stderr.txt");
  const std::vector<Json> s = States();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0]["CheatCount"].AsInt(), 1);
  EXPECT_EQ(s[0]["SolvedCount"].AsInt(), 0) << "a hint only flashes";
  for (size_t k = 0; k < start["pieces"].Items.size(); ++k)
    EXPECT_EQ(At(s[0], k), At(start, k)) << "piece " << k << " stays";
  EXPECT_EQ(s[1]["CheatCount"].AsInt(), 2);
  EXPECT_EQ(s[1]["SolvedCount"].AsInt(), 2) << "the fetched neighbour joined";
  EXPECT_TRUE(s[1]["pieces"][1]["Joined"].Boolean);
  EXPECT_EQ(Sounds(s[1]), std::vector<int64_t>{1});
  EXPECT_EQ(s[2]["CheatCount"].AsInt(), 3);
  EXPECT_EQ(s[3]["SolvedCount"].AsInt(), s[3]["PieceCount"].AsInt());
  EXPECT_EQ(s[3]["CheatCount"].AsInt(), 4);
  EXPECT_TRUE(s[3]["AutoSolveUsed"].Boolean);
  EXPECT_FALSE(s[3]["Solved"].Boolean) << "the next tick congratulates";
  EXPECT_TRUE(s[4]["Solved"].Boolean);
  EXPECT_EQ(Sounds(s[4]), std::vector<int64_t>{2});
  EXPECT_NE(s[4]["SolvedText"].Text.find(".  You used Auto-solve!"), std::string::npos)
      << s[4]["SolvedText"].Text;
}

TEST_F(Play, AutoSolveStartedWhileTheLeftButtonIsHeldLetsItGoAndRunsToTheEnd) {
  // The layout first: the middle of piece 1, and a point of the board that
  // no piece's rectangle covers, where a Ctrl press opens the board popup.
  ASSERT_EQ(Run({"play", Gift.string(), "--board", "800x600"}), 0);
  const Json start = States().front();
  auto covered = [&](int64_t x, int64_t y) {
    for (const Json& p : start["pieces"].Items)
      if (x >= p["Left"].AsInt() && x < p["Left"].AsInt() + p["Width"].AsInt() &&
          y >= p["Top"].AsInt() && y < p["Top"].AsInt() + p["Height"].AsInt())
        return true;
    return false;
  };
  std::string empty;
  for (int64_t y = 20; y < 580 && empty.empty(); y += 4)
    for (int64_t x = 20; x < 780 && empty.empty(); x += 4)
      if (!covered(x, y)) empty = std::to_string(x) + " " + std::to_string(y);
  ASSERT_FALSE(empty.empty()) << "the layout leaves no point of the board free";
  const Json& piece = start["pieces"][1];
  const int64_t mx = piece["Left"].AsInt() + piece["Width"].AsInt() / 2;
  const int64_t my = piece["Top"].AsInt() + piece["Height"].AsInt() / 2;
  const std::string middle = std::to_string(mx) + " " + std::to_string(my);
  const std::string aside = std::to_string(mx + 30) + " " + std::to_string(my + 20);

  struct Case {
    const char* Name;
    std::string Script;
    size_t Popups;
  };
  const Case cases[] = {
      {"from the board popup of a Ctrl press",
       "answer no\ncmd Rotation\nchoose Solve1\ndown left " + empty + " ctrl\nstate\nup " + empty +
           "\nstate\n",
       1},
      {"from the menu in the middle of a drag",
       "down left " + middle + "\nmove " + aside + "\ncmd AutoSolve\nstate\nmove " + middle +
           "\nup " + middle + "\nstate\n",
       0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(
        RunWithin(120, {"play", Gift.string(), "--board", "800x600", "--script", "-"}, c.Script), 0)
        << c.Name << ": " << ReadAll(Work / "stderr.txt");
    const std::vector<Json> s = States();
    ASSERT_EQ(s.size(), 3u) << c.Name;
    EXPECT_EQ(s[0]["popups"].Items.size(), c.Popups) << c.Name;
    EXPECT_EQ(s[0]["SolvedCount"].AsInt(), s[0]["PieceCount"].AsInt()) << c.Name;
    EXPECT_EQ(s[0]["CheatCount"].AsInt(), 1) << c.Name;
    EXPECT_TRUE(s[0]["AutoSolveUsed"].Boolean) << c.Name;
    EXPECT_EQ(s[0]["DragState"].AsInt(), 0) << c.Name << ": the press is over";
    // The script's own release comes after the button was let go: nothing moves.
    EXPECT_EQ(s[1]["DragState"].AsInt(), 0) << c.Name;
    for (size_t k = 0; k < s[0]["pieces"].Items.size(); ++k)
      EXPECT_EQ(At(s[1], k), At(s[0], k)) << c.Name << ", piece " << k;
    EXPECT_TRUE(Sounds(s[1]).empty()) << c.Name;
  }
}

TEST_F(Play, ASpeedOutsideTheSpeedBarIsRefused) {
  for (const char* line : {"speed 0\n", "speed 11\n", "speed\n", "speed fast\n"}) {
    EXPECT_EQ(Run({"play", Gift.string(), "--board", "800x600", "--script", "-"}, line), 1) << line;
    EXPECT_NE(ReadAll(Work / "stderr.txt").find("line 1"), std::string::npos) << line;
  }
}

} // namespace
