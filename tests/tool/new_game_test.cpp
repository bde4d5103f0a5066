// Runs the real zodu-tool: new-game lays out a game and shows the board,
// cut writes the ranked colour keys.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_shell.h"

#include "gfx/image_io.h"

namespace {

namespace fs = std::filesystem;

using Fields = std::map<std::string, std::string>;

// The tool's JSON read flat: the fields before "pieces", then one map of
// fields per piece (each piece object starts with "Index").
struct Layout {
  Fields Top;
  std::vector<Fields> Pieces;
};

// Scans from quote to quote, with no notion of escapes or nesting. In `"PieceCount": 40,` the key
// is PieceCount, the value is the text 40, and the scan resumes at the comma. String values keep
// their quotes. Without a "pieces" key, Pieces stays empty.
Layout ReadLayout(const std::string& json) {
  Layout layout;
  const size_t pieces = json.find("\"pieces\"");
  size_t at = 0;
  while ((at = json.find('"', at)) != std::string::npos) {
    const size_t close = json.find('"', at + 1);
    if (close == std::string::npos) break;
    const std::string key = json.substr(at + 1, close - at - 1);
    at = close + 1;
    if (json.compare(at, 2, ": ") != 0) continue; // a string value, not a key
    at += 2;
    // A quoted value ends after its closing quote, so a comma inside it does not cut it short. A
    // bare value ends before the next comma, newline or closing bracket. For "pieces" itself that
    // swallows the rest of its line, so the first "Index" has to stand on a later line.
    const size_t stop =
        json[at] == '"' ? json.find('"', at + 1) + 1 : json.find_first_of(",\n}]", at);
    const std::string value = json.substr(at, stop - at);
    at = stop;
    if (close < pieces) {
      layout.Top.emplace(key, value); // the first of a name wins: jiginfo's come first
    } else {
      // The "pieces" key also arrives here, before there is a map to hold it, and is dropped.
      if (key == "Index") layout.Pieces.emplace_back();
      if (!layout.Pieces.empty()) layout.Pieces.back()[key] = value;
    }
  }
  return layout;
}

class NewGameTool : public ::testing::Test {
protected:
  void SetUp() override {
    const char* tmp = std::getenv("ZODU_TEST_TMP");
    // Named after the running test, so tests run side by side do not overwrite each other's gift
    // and output.
    Work = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
           ("new_game_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Work);
    fs::create_directories(Work);
    Gift = Work / "gift.exe";
    // The settings of the stored board image.
    ASSERT_EQ(Run({"make", "--player", ZODU_TOOL_PATH, "--picture",
                   std::string(ZODU_SOURCE_DIR) + "/assets/coffee.jpg", "--pieces", "40",
                   "--outline", "card", "--rotation", "on", "--seed", "4242", "--back-color",
                   "$00C08040", "-o", Gift.string()}),
              0)
        << ReadAll(Work / "stderr.txt");
  }
  // Runs even when an assertion in SetUp fails, so the failure messages carry stderr.txt's text
  // before it is deleted.
  void TearDown() override { fs::remove_all(Work); }

  // Returns the exit code. Each call overwrites stdout.txt and stderr.txt, so read them before the
  // next one.
  int Run(const std::vector<std::string>& args) {
    std::string command = "cd '" + Work.string() + "' && '" + ZODU_TOOL_PATH + "'";
    // Single quotes keep the shell from expanding the $ in a colour such as $00C08040; an argument
    // must not contain a single quote itself.
    for (const std::string& arg : args)
      command += " '" + arg + "'";
    command +=
        " > '" + (Work / "stdout.txt").string() + "' 2> '" + (Work / "stderr.txt").string() + "'";
    const int status = std::system(command.c_str());
    // -1 matches neither the 0 nor the 1 the tests expect, so an abnormal end cannot pass as a
    // refusal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path Work;
  fs::path Gift;
};

TEST_F(NewGameTool, WritesTheStoredBoardAndTheLayout) {
  const fs::path png = Work / "board.png";
  ASSERT_EQ(Run({"new-game", Gift.string(), "--board", "400x300", "--png", png.string()}), 0)
      << ReadAll(Work / "stderr.txt");
  const std::string json = ReadAll(Work / "stdout.txt");
  EXPECT_TRUE(gfx::LoadPng(png.string()) ==
              gfx::LoadPng(std::string(ZODU_SOURCE_DIR) + "/tests/data/new_game_board.png"))
      << "the board differs from tests/data/new_game_board.png";

  const Layout layout = ReadLayout(json);
  EXPECT_EQ(layout.Top.at("PieceCount"), "40");
  // Every piece starts as its own group, 0 to 39, so the next free id is 40.
  EXPECT_EQ(layout.Top.at("NextGroupId"), "40");
  EXPECT_NE(layout.Top.count("RandomState"), 0u);
  ASSERT_EQ(layout.Pieces.size(), 40u);
  const std::vector<std::string> keys = {"Index",      "Left",      "Top",      "RelX",   "RelY",
                                         "Group",      "RandomKey", "Rotation", "Width",  "Height",
                                         "ShapeClass", "ColorKey",  "Tray",     "Joined", "Placed"};
  int turned = 0;
  for (size_t k = 0; k < layout.Pieces.size(); ++k) {
    const Fields& p = layout.Pieces[k];
    for (const std::string& key : keys)
      ASSERT_EQ(p.count(key), 1u) << "piece " << k << " lacks " << key;
    EXPECT_EQ(std::stoi(p.at("Index")), static_cast<int>(k));
    EXPECT_EQ(std::stoi(p.at("Group")), static_cast<int>(k));
    EXPECT_EQ(p.at("Tray"), "0");
    EXPECT_EQ(p.at("Placed"), "false");
    turned += p.at("Rotation") != "0";
    // The relative place reads back exactly: 600 picture units over the 400
    // pixels of the board, from the board's left.
    EXPECT_EQ(std::strtod(p.at("RelX").c_str(), nullptr), 600.0 * std::stoi(p.at("Left")) / 400)
        << "piece " << k;
    // Top 75 gives exactly 100, but Top 1 gives 1.333..., which compares equal only if the tool
    // prints enough digits to restore the same double.
    EXPECT_EQ(std::strtod(p.at("RelY").c_str(), nullptr), 400.0 * std::stoi(p.at("Top")) / 300)
        << "piece " << k;
  }
  EXPECT_GT(turned, 0);

  ASSERT_EQ(Run({"new-game", Gift.string(), "--board", "400x300"}), 0);
  EXPECT_EQ(ReadAll(Work / "stdout.txt"), json) << "the same gift lays out the same game";
}

TEST_F(NewGameTool, RefusesBadArguments) {
  // Each row spoils one thing: a missing gift, option or value, a malformed or out-of-range size,
  // an unknown option, or a file that does not exist.
  const std::vector<std::vector<std::string>> cases = {
      {"new-game", Gift.string()},
      {"new-game", "--board", "400x300"},
      {"new-game", Gift.string(), "--board"},
      {"new-game", Gift.string(), "--board", "400"},
      {"new-game", Gift.string(), "--board", "0x300"},
      {"new-game", Gift.string(), "--board", "400x"},
      {"new-game", Gift.string(), "--board", "-4x300"},
      {"new-game", Gift.string(), "--board", "40000x300"},
      {"new-game", Gift.string(), "--board", "400x300", "--colour", "red"},
      {"new-game", (Work / "missing.exe").string(), "--board", "400x300"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Run(args), 1) << args.back();
    EXPECT_FALSE(ReadAll(Work / "stderr.txt").empty()) << args.back();
    EXPECT_TRUE(ReadAll(Work / "stdout.txt").empty()) << args.back();
  }
}

TEST_F(NewGameTool, CutWritesTheRankedColourKeys) {
  ASSERT_EQ(Run({"cut", Gift.string(), "--out", (Work / "cut").string()}), 0)
      << ReadAll(Work / "stderr.txt");
  const Layout layout = ReadLayout(ReadAll(Work / "stdout.txt"));
  ASSERT_EQ(layout.Pieces.size(), 40u);
  std::vector<long> ranks;
  for (const Fields& p : layout.Pieces) {
    const long key = std::stol(p.at("ColorKey"));
    ASSERT_EQ(key & 0x40000000, 0x40000000) << "rank bit";
    // A key of 0x40000005 gives rank 5. Any other high bit would leave a number too large for the
    // check below.
    ranks.push_back(key - 0x40000000);
  }
  // Checked before the sort, which loses track of which piece had which rank.
  EXPECT_EQ(ranks[0], 0);
  // Once sorted, the ranks must read 0 to 39, so a duplicate or a gap shows up as a mismatch.
  std::sort(ranks.begin(), ranks.end());
  for (size_t k = 0; k < ranks.size(); ++k)
    ASSERT_EQ(ranks[k], static_cast<long>(k));
}

} // namespace
