// Runs the real zodu-tool cut twice on the same gift and compares every file.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_shell.h"

namespace {

namespace fs = std::filesystem;

// The number after "key": in the tool's JSON.
long long JsonNumber(const std::string& json, const std::string& key) {
  // The 3 skips the two quotes and the colon, and std::stoll skips a space after them, so
  // "ScaledWidth": 780 gives 780. The first match in the text wins, whatever object it sits in.
  const size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) throw std::runtime_error("no key " + key);
  return std::stoll(json.substr(at + key.size() + 3));
}

class CutTool : public ::testing::Test {
protected:
  void SetUp() override {
    const char* tmp = std::getenv("ZODU_TEST_TMP");
    Work = fs::path(tmp ? tmp : fs::temp_directory_path().string()) /
           ("cut_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed leaves its directory behind; clearing it first keeps old output from
    // being compared as new.
    fs::remove_all(Work);
    fs::create_directories(Work);
    Gift = Work / "gift.exe";
    // A fatal failure here makes googletest skip the test body, so no test runs without a gift.
    ASSERT_EQ(Run({"make", "--player", ZODU_TOOL_PATH, "--picture",
                   std::string(ZODU_SOURCE_DIR) + "/assets/coffee.jpg", "-o", Gift.string()}),
              0);
  }
  void TearDown() override { fs::remove_all(Work); }

  int Run(const std::vector<std::string>& args) { return RunTool(Work, args); }

  fs::path Work;
  fs::path Gift;
};

const char* const Products[] = {"picture.ppm", "piecemap.raw", "workmap.raw",
                                "masks.raw",   "sheet.png",    "cut.json"};

TEST_F(CutTool, TwoRunsWriteIdenticalFiles) {
  const std::vector<std::vector<std::string>> options = {
      {},
      {"--scale", "130", "--style", "6", "--oddness", "9"},
      {"--generator", "old", "--scale", "75", "--oddness", "4"},
  };
  for (size_t i = 0; i < options.size(); ++i) {
    const fs::path first = Work / ("first" + std::to_string(i)),
                   second = Work / ("second" + std::to_string(i));
    for (const fs::path& dir : {first, second}) {
      std::vector<std::string> args = {"cut", Gift.string(), "--out", dir.string()};
      args.insert(args.end(), options[i].begin(), options[i].end());
      ASSERT_EQ(Run(args), 0) << ReadAll(Work / "stderr.txt");
    }
    for (const char* name : Products) {
      const std::string a = ReadAll(first / name);
      // Two empty files would compare equal, so emptiness has to be ruled out before the
      // comparison means anything.
      ASSERT_FALSE(a.empty()) << name;
      // EXPECT_EQ would print both binary files in full on a mismatch; the boolean form reports
      // just the name and the option set.
      EXPECT_TRUE(a == ReadAll(second / name)) << name << " differs, options " << i;
    }
    const std::string json = ReadAll(first / "cut.json");
    // The piece map holds one byte for each scaled pixel.
    EXPECT_EQ(static_cast<long long>(ReadAll(first / "piecemap.raw").size()),
              JsonNumber(json, "ScaledWidth") * JsonNumber(json, "ScaledHeight"));
    EXPECT_EQ(static_cast<long long>(ReadAll(first / "masks.raw").size()),
              JsonNumber(json, "MaskBytes"));
    // PictureWidth is the width before scaling, so it stays 600 at scales 75 and 130 too.
    EXPECT_EQ(JsonNumber(json, "PictureWidth"), 600);
  }
  // The options change the cut: style, oddness and scale give other maps.
  EXPECT_NE(ReadAll(Work / "first0" / "masks.raw"), ReadAll(Work / "first1" / "masks.raw"));
  // 600 pixels at 130 percent: 600 * 130 / 100 = 780.
  EXPECT_EQ(JsonNumber(ReadAll(Work / "first1" / "cut.json"), "ScaledWidth"), 780);
}

TEST_F(CutTool, RefusesBadOptions) {
  // Each command has one thing wrong: no --out, style 7, a negative oddness, a zero scale, an
  // unknown generator, or a gift that does not exist.
  const std::vector<std::vector<std::string>> cases = {
      {"cut", Gift.string()},
      {"cut", Gift.string(), "--out", "x", "--style", "7"},
      {"cut", Gift.string(), "--out", "x", "--oddness", "-1"},
      {"cut", Gift.string(), "--out", "x", "--scale", "0"},
      {"cut", Gift.string(), "--out", "x", "--generator", "older"},
      {"cut", (Work / "missing.exe").string(), "--out", "x"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Run(args), 1) << args.back();
    EXPECT_FALSE(ReadAll(Work / "stderr.txt").empty());
  }
}

} // namespace
