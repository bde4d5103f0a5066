// What every host shares (host/host.cpp): the status line's progress, shown at
// each new multiple of 5 percent only, and the extracted tune's file, which
// the host deletes when another takes its place and when the host goes.
#include "host/host.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/headless_host.h"

namespace fs = std::filesystem;

namespace {

TEST(ShowProgress, PaintsEachNewMultipleOfFivePercentOnce) {
  const struct {
    const char* What;
    int Total;
    std::vector<int> Done;
    std::vector<std::string> Shown;
  } cases[] = {
      {"a fresh host shows 0 %", 10, {0, 0, 0}, {"0%"}},
      {"each step of a tenth", 10, {0, 1, 2, 3}, {"0%", "10%", "20%", "30%"}},
      {"percentages between fives show nothing", 100, {1, 2, 3, 4, 6, 9}, {}},
      {"a five is shown once however often it comes", 100, {5, 5, 5}, {"5%"}},
      {"a five jumped over is not shown", 100, {3, 7, 11}, {}},
      {"the percentage is rounded down", 40, {1, 2, 3, 4}, {"5%", "10%"}},
      {"two thirds round down to 66", 3, {1, 2, 3}, {"100%"}},
      {"a five left and met again shows again", 100, {5, 6, 5}, {"5%", "5%"}},
      {"work done twice starts again at 0 %",
       2,
       {0, 1, 2, 0, 1, 2},
       {"0%", "50%", "100%", "0%", "50%", "100%"}},
      {"no total shows nothing", 0, {0, 1}, {}},
  };
  for (const auto& c : cases) {
    HeadlessHost host;
    for (int done : c.Done)
      ShowProgress(host, done, c.Total, "");
    EXPECT_EQ(host.StatusTexts, c.Shown) << c.What;
  }
}

TEST(ShowProgress, CarriesItsPrefixAndRemembersTheLastPercentageUntilReset) {
  HeadlessHost host;
  ShowProgress(host, 0, 4, "Cutting ");
  ShowProgress(host, 1, 4, "Cutting ");
  EXPECT_EQ(host.StatusTexts, (std::vector<std::string>{"Cutting 0%", "Cutting 25%"}));
  EXPECT_EQ(host.Ctl().Get("StatusLine").Caption, "Cutting 25%");

  // A second task that starts at the percentage the first ended on shows it
  // only after the progress is reset.
  ShowProgress(host, 1, 4, "Sorting ");
  EXPECT_EQ(host.StatusTexts.size(), 2u);
  host.ResetProgress();
  ShowProgress(host, 0, 4, "Sorting ");
  EXPECT_EQ(host.StatusTexts.back(), "Sorting 0%");

  ClearStatus(host);
  EXPECT_EQ(host.Ctl().Get("StatusLine").Caption, "");
  EXPECT_EQ(host.StatusTexts.size(), 3u) << "clearing waits for the next paint";
}

fs::path TestFolder(const std::string& name) {
  const char* root = std::getenv("ZODU_TEST_TMP");
  fs::path folder = fs::path(root ? root : fs::temp_directory_path().string()) / "host" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void Touch(const fs::path& path) {
  std::ofstream(path) << "MThd";
}

TEST(MusicFile, TheHostDeletesTheTuneItWasGivenWhenReplacedAndWhenItGoes) {
  const fs::path folder = TestFolder("music");
  const fs::path first = folder / "jig1.mid", second = folder / "jig2.mid";
  Touch(first);
  Touch(second);
  {
    HeadlessHost host;
    EXPECT_EQ(host.MusicFile(), "");
    host.SetMusicFile(first.string());
    host.SetMusicFile(first.string()); // the same file again is kept
    EXPECT_TRUE(fs::exists(first));
    host.SetMusicFile(second.string());
    EXPECT_FALSE(fs::exists(first)) << "replaced";
    EXPECT_EQ(host.MusicFile(), second.string());
    EXPECT_TRUE(fs::exists(second));
  }
  EXPECT_FALSE(fs::exists(second)) << "the host went";

  const fs::path kept = folder / "jig3.mid";
  Touch(kept);
  HeadlessHost host;
  host.SetMusicFile(kept.string());
  host.SetMusicFile("");
  EXPECT_FALSE(fs::exists(kept)) << "no tune any more";
  host.SetMusicFile((folder / "gone.mid").string()); // a file that is not there: nothing fails
  host.SetMusicFile("");
  EXPECT_EQ(host.MusicFile(), "");
}

} // namespace
