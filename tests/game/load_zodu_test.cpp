#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/jigsaw.h"
#include "game/zodu_file.h"
#include "gfx/jpeg.h"
#include "host/headless_host.h"
#include "util/error.h"
#include "util/jiginfo.h"

namespace {

namespace fs = std::filesystem;

const char* const Damaged = "This jigsaw gift file is damaged and cannot be opened";

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Asset(const char* name) {
  return ReadFile(fs::path(ZODU_SOURCE_DIR) / "assets" / name);
}

// The sample gift's trailer; the regions are filled in by MakeGift.
TZoduTrailer SampleTrailer() {
  TZoduTrailer t;
  t.Size = 3421;
  t.Version = "v4.04";
  t.Created = 38081.5;
  t.Title = "Coffee";
  t.Creator = "A. Maker";
  t.InfoText = "A cup of coffee.";
  t.BackColor = static_cast<int32_t>(0x8000000F);
  t.PieceCount = 99;
  t.Oddness = 1;
  t.Seed = 4242;
  t.StartText = "Welcome to the jigsaw.";
  t.CloseText = "Goodbye.";
  t.StartFont = {0x80000008, -11, 0, 0, 0, "MS Sans Serif"};
  t.CloseFont = {0x80000008, -11, 0, 0, 0, "MS Sans Serif"};
  t.StartColorName = "clWindow";
  t.CloseColorName = "clWindow";
  t.StartAlignment = 2;
  t.CloseAlignment = 2;
  t.CutStyle = 1;
  t.OutlineStyle = 2;
  t.RotationOn = 0;
  return t;
}

// Each test runs in a fresh directory of its own, which is also the current
// directory, with a run folder of its own for the extracted tunes, so they
// can be counted and cannot pile up.
class LoadZoduTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char* root = std::getenv("ZODU_TEST_TMP");
    fs::path base = root ? fs::path(root) : fs::temp_directory_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = base / "load_zodu" / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    SavedCwd = fs::current_path();
    fs::current_path(Dir);
    Run = Dir / "run";
    fs::create_directory(Run);
    fs::permissions(Run, fs::perms::owner_all);
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    SavedRun = run ? std::optional<std::string>(run) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", Run.c_str(), 1);
  }
  void TearDown() override {
    fs::current_path(SavedCwd);
    if (SavedRun)
      ::setenv("XDG_RUNTIME_DIR", SavedRun->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
  }

  // A player stand-in, the picture, the music when asked for, the trailer.
  fs::path MakeGift(TZoduTrailer t, bool withMusic, const std::string& name = "gift") {
    std::vector<uint8_t> gift(4000, 0x90);
    std::vector<uint8_t> jpeg = Asset("coffee.jpg");
    std::vector<uint8_t> midi = withMusic ? Asset("greensleeves.mid") : std::vector<uint8_t>{};
    t.PictureOffset = static_cast<uint32_t>(gift.size());
    t.PictureLength = static_cast<uint32_t>(jpeg.size());
    gift.insert(gift.end(), jpeg.begin(), jpeg.end());
    t.MusicOffset = static_cast<uint32_t>(gift.size());
    t.MusicLength = static_cast<int32_t>(midi.size());
    gift.insert(gift.end(), midi.begin(), midi.end());
    std::vector<uint8_t> trailer = EncodeZoduTrailer(t);
    gift.insert(gift.end(), trailer.begin(), trailer.end());
    fs::path path = Dir / name;
    WriteFile(path, gift);
    return path;
  }

  std::vector<fs::path> MusicFilesIn(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
      std::string name = entry.path().filename().string();
      if (name.starts_with("jig") && name.ends_with(".mid")) found.push_back(entry.path());
    }
    return found;
  }

  const ControlState& Ctl(const std::string& name) { return Host.Ctl().Get(name); }

  fs::path Dir;
  fs::path Run;
  fs::path SavedCwd;
  std::optional<std::string> SavedRun;
  HeadlessHost Host;
};

TEST_F(LoadZoduTest, FillsTheJigsawDescription) {
  // Fields the loader does not own keep their values; the counters restart.
  TJigsaw jigsaw(Host, MakeGift(SampleTrailer(), false).string());
  jigsaw.Info().PieceCount = 77;
  jigsaw.Info().Columns = 7;
  jigsaw.Info().MaskBytes = 1234;
  jigsaw.Info().SolvedCount = 5;
  jigsaw.Info().Seconds = 99;
  jigsaw.Info().CheatCount = 3;
  jigsaw.Info().Solved = true;
  jigsaw.Info().AutoSolveUsed = true;
  jigsaw.Info().Reserved5 = "old";
  jigsaw.Info().Reserved7 = 9;
  jigsaw.LoadZodu();

  EXPECT_EQ(jigsaw.Info().FormatVersion, 5);
  EXPECT_EQ(jigsaw.Info().Version, "v4.04");
  EXPECT_EQ(jigsaw.Info().Created, 38081.5);
  EXPECT_EQ(jigsaw.Info().Title, "Coffee");
  EXPECT_EQ(jigsaw.Info().Creator, "A. Maker");
  EXPECT_EQ(jigsaw.Info().InfoText, "A cup of coffee.");
  EXPECT_EQ(jigsaw.Info().RequestedPieces, 99);
  EXPECT_EQ(jigsaw.Info().Oddness, 1);
  EXPECT_EQ(jigsaw.Info().Seed, 4242);
  EXPECT_EQ(jigsaw.Info().Scale, 100);
  EXPECT_EQ(jigsaw.Info().CutStyle, 1);
  EXPECT_EQ(jigsaw.Info().Reserved4, 24);
  EXPECT_TRUE(jigsaw.Info().ShowInfoText);
  EXPECT_FALSE(jigsaw.Info().Solved);
  EXPECT_FALSE(jigsaw.Info().AutoSolveUsed);
  EXPECT_EQ(jigsaw.Info().SolvedCount, 0);
  EXPECT_EQ(jigsaw.Info().Seconds, 0);
  EXPECT_EQ(jigsaw.Info().CheatCount, 0);
  EXPECT_EQ(jigsaw.Info().Reserved5, "");
  EXPECT_EQ(jigsaw.Info().Reserved7, 0);
  EXPECT_EQ(jigsaw.Info().PieceCount, 77);
  EXPECT_EQ(jigsaw.Info().Columns, 7);
  EXPECT_EQ(jigsaw.Info().MaskBytes, 1234);
  EXPECT_EQ(jigsaw.ZoduFileName(), (Dir / "gift").string());
  EXPECT_EQ(jigsaw.Trailer().Title, "Coffee");
}

TEST_F(LoadZoduTest, ZoduFileNameIsAbsolute) {
  MakeGift(SampleTrailer(), false);
  TJigsaw jigsaw(Host, "./gift");
  jigsaw.LoadZodu();
  EXPECT_EQ(jigsaw.ZoduFileName(), (Dir / "gift").string());
}

TEST_F(LoadZoduTest, CutsALongVersionTo15Characters) {
  fs::path path = MakeGift(SampleTrailer(), false);
  std::vector<uint8_t> gift = ReadFile(path);
  size_t version = gift.size() - 3421 + 18;
  gift[version] = 20; // the length byte claims more than the field holds
  for (int k = 0; k < 15; ++k)
    gift[version + 1 + k] = 'A' + k;
  WriteFile(path, gift);
  TJigsaw jigsaw(Host, path.string());
  jigsaw.LoadZodu();
  EXPECT_EQ(jigsaw.Info().Version, "ABCDEFGHIJKLMNO");
}

TEST_F(LoadZoduTest, FillsTheSplashWindowAndTheOrderForm) {
  TZoduTrailer t = SampleTrailer();
  t.StartFont = {0x00FF0000, -11, 2, 0, fsBold | fsUnderline | 0xF0, "Arial"};
  TJigsaw jigsaw(Host, MakeGift(t, false).string());
  jigsaw.LoadZodu();

  EXPECT_EQ(Ctl("SplashForm.ZoduLab").Caption,
            "This free jigsaw gift was created by Pemberloft v4.  Click on our web site below and "
            "download the free demo to see what else the latest version can do!  Or order the "
            "full-version now!");
  const ControlState& memo = Ctl("SplashForm.Memo1");
  EXPECT_EQ(memo.Caption, "Welcome to the jigsaw.");
  EXPECT_EQ(memo.Color, 0x80000005u); // clWindow, resolved by the shell
  EXPECT_EQ(memo.Alignment, taCenter);
  EXPECT_TRUE(memo.Visible);
  // The style keeps only the four style bits.
  EXPECT_EQ(memo.Font, (FontSpec{"Arial", -11, 2, fsBold | fsUnderline, 0x00FF0000}));
  EXPECT_EQ(Ctl("SplashForm.SplashForm").Height, 414);
  EXPECT_EQ(Ctl("SplashForm.Panel1").Height, 408);
  EXPECT_EQ(Ctl("OrderDlg.Distrib").Caption, "A. Maker");
}

TEST_F(LoadZoduTest, ShowsAVersionWithoutAFullStopWhole) {
  TZoduTrailer t = SampleTrailer();
  t.Version = "Gold";
  TJigsaw jigsaw(Host, MakeGift(t, false).string());
  jigsaw.LoadZodu();
  EXPECT_TRUE(
      Ctl("SplashForm.ZoduLab")
          .Caption.starts_with("This free jigsaw gift was created by Pemberloft Gold.  Click"));
}

TEST_F(LoadZoduTest, ShowsTheGiftsAnsiTextsAsUtf8) {
  TZoduTrailer t = SampleTrailer();
  t.StartText = "Caf\xE9 \x80";
  t.Creator = "Ren\xE9";
  TJigsaw jigsaw(Host, MakeGift(t, false).string());
  jigsaw.LoadZodu();
  EXPECT_EQ(Ctl("SplashForm.Memo1").Caption, "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(Ctl("OrderDlg.Distrib").Caption, "Ren\xC3\xA9");
  EXPECT_EQ(jigsaw.Info().Creator, "Ren\xE9"); // the description keeps the gift's bytes
}

TEST_F(LoadZoduTest, MemoColourNames) {
  struct Case {
    const char* Name;
    uint8_t Alignment;
    uint32_t Color;
    int ExpectedAlignment;
  };
  const Case cases[] = {
      {"clWindow", taRightJustify, 0x80000005, taRightJustify},
      {"clYellow", taCenter, 0x00FFFF, taCenter},
      {"$00FF00", taRightJustify, 0x00FF00, taRightJustify},
      {"255", taCenter, 0x0000FF, taCenter},
      // Unconvertible: white, and the designed alignment stays.
      {"clNoSuchColour", taCenter, 0xFFFFFF, taLeftJustify},
      {"", taRightJustify, 0xFFFFFF, taLeftJustify},
      // An alignment the memo does not have leaves the designed one.
      {"clWindow", 7, 0x80000005, taLeftJustify},
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    TZoduTrailer t = SampleTrailer();
    t.StartColorName = c.Name;
    t.StartAlignment = c.Alignment;
    TJigsaw jigsaw(host, MakeGift(t, false).string());
    jigsaw.LoadZodu();
    const ControlState& memo = host.Ctl().Get("SplashForm.Memo1");
    EXPECT_EQ(memo.Color, c.Color) << c.Name;
    EXPECT_EQ(memo.Alignment, c.ExpectedAlignment) << c.Name;
  }
}

TEST_F(LoadZoduTest, AnEmptyStartTextHidesTheMemoAndShortensTheWindowOnce) {
  TZoduTrailer t = SampleTrailer();
  t.StartText = "";
  TJigsaw jigsaw(Host, MakeGift(t, false).string());
  jigsaw.LoadZodu();
  // Memo height 193 plus Product's top 6.
  EXPECT_FALSE(Ctl("SplashForm.Memo1").Visible);
  EXPECT_EQ(Ctl("SplashForm.Panel1").Height, 408 - 199);
  EXPECT_EQ(Ctl("SplashForm.SplashForm").Height, 414 - 199);

  // Loading again (the resume declined) leaves the window as it is.
  jigsaw.LoadZodu();
  EXPECT_EQ(Ctl("SplashForm.Panel1").Height, 408 - 199);
  EXPECT_EQ(Ctl("SplashForm.SplashForm").Height, 414 - 199);
}

TEST_F(LoadZoduTest, SetsTheMainWindowAndTheOptions) {
  struct Case {
    int32_t Outline;
    int ExpectedIndex;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {-1, 2}};
  for (const Case& c : cases) {
    for (int32_t rotation : {0, 5}) {
      HeadlessHost host;
      TZoduTrailer t = SampleTrailer();
      t.OutlineStyle = c.Outline;
      t.RotationOn = rotation;
      t.BackColor = 0x00336699;
      TJigsaw jigsaw(host, MakeGift(t, false).string());
      jigsaw.LoadZodu();
      const Controls& ctl = host.Ctl();
      EXPECT_EQ(ctl.Get("MainForm").Color, 0x00336699u);
      EXPECT_EQ(ctl.Get("Outlines").Tag, c.ExpectedIndex) << c.Outline;
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ctl.Checked(OutlineItems[i]), i == c.ExpectedIndex) << c.Outline << " " << i;
      EXPECT_EQ(ctl.Checked("Rotation"), rotation != 0);
      // The options object has copied the menus.
      EXPECT_EQ(jigsaw.Config().OutlineStyle, c.ExpectedIndex);
      EXPECT_EQ(jigsaw.Config().AllowRotation, rotation != 0);
    }
  }
}

TEST_F(LoadZoduTest, RefusesDamagedGiftsAndChangesNothing) {
  fs::path good = MakeGift(SampleTrailer(), true);
  const std::vector<uint8_t> sound = ReadFile(good);
  const size_t trailerAt = sound.size() - 3421;
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = sound;
    for (int i = 0; i < 4; ++i)
      b[trailerAt + at + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  auto patched16 = [&](size_t at, uint16_t value) {
    std::vector<uint8_t> b = sound;
    b[trailerAt + at] = value & 0xFF;
    b[trailerAt + at + 1] = value >> 8;
    return b;
  };
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
  };
  const Case cases[] = {
      {"empty file", {}},
      {"shorter than a trailer", std::vector<uint8_t>(sound.end() - 3420, sound.end())},
      {"cut off at the end", std::vector<uint8_t>(sound.begin(), sound.end() - 1)},
      {"size field 3420", patched16(0, 3420)},
      {"size field 0", patched16(0, 0)},
      {"picture past the end", patched(6, static_cast<uint32_t>(sound.size()))},
      {"music past the end", patched(10, static_cast<uint32_t>(sound.size() - 10))},
      {"music longer than the file", patched(14, 0x7FFFFFFF)},
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    WriteFile(Dir / "damaged", c.Bytes);
    TJigsaw jigsaw(host, (Dir / "damaged").string());
    try {
      jigsaw.LoadZodu();
      ADD_FAILURE() << c.What << ": accepted";
    } catch (const ZoduError& e) {
      EXPECT_STREQ(e.what(), Damaged) << c.What;
    }
    EXPECT_EQ(jigsaw.Info(), TJigInfo{}) << c.What;
    EXPECT_EQ(host.Ctl().Get("SplashForm.Memo1").Caption, "") << c.What;
    EXPECT_TRUE(host.MusicFile().empty()) << c.What;
  }
  EXPECT_TRUE(MusicFilesIn(Run).empty());
}

TEST_F(LoadZoduTest, AMissingGiftIsAnError) {
  TJigsaw jigsaw(Host, (Dir / "nothing").string());
  EXPECT_THROW(jigsaw.LoadZodu(), ZoduError);
}

TEST_F(LoadZoduTest, ExtractsTheMusicToANewFile) {
  TJigsaw jigsaw(Host, MakeGift(SampleTrailer(), true).string());
  jigsaw.LoadZodu();
  ASSERT_FALSE(Host.MusicFile().empty());
  fs::path music = Host.MusicFile();
  EXPECT_TRUE(music.is_absolute());
  EXPECT_EQ(music.parent_path(), Run);
  EXPECT_TRUE(music.filename().string().starts_with("jig"));
  EXPECT_EQ(music.extension(), ".mid");
  EXPECT_EQ(ReadFile(music), Asset("greensleeves.mid"));
  EXPECT_TRUE(Ctl("Music").Checked);
  EXPECT_TRUE(Ctl("SpeedMusic").Down);
}

TEST_F(LoadZoduTest, TwoGiftsExtractToTwoFilesAndOverwriteNothing) {
  // A file that looks like an extracted tune is left alone.
  WriteFile(Run / "jig0.mid", {1, 2, 3});
  TJigsaw first(Host, MakeGift(SampleTrailer(), true, "first").string());
  first.LoadZodu();
  std::string firstMusic = Host.MusicFile();
  WriteFile(firstMusic, {9, 9}); // the first player's file, changed under it
  HeadlessHost otherHost;
  TJigsaw second(otherHost, MakeGift(SampleTrailer(), true, "second").string());
  second.LoadZodu();
  EXPECT_NE(otherHost.MusicFile(), firstMusic);
  EXPECT_EQ(ReadFile(otherHost.MusicFile()), Asset("greensleeves.mid"));
  EXPECT_EQ(ReadFile(firstMusic), (std::vector<uint8_t>{9, 9}));
  EXPECT_EQ(ReadFile(Run / "jig0.mid"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(MusicFilesIn(Run).size(), 3u);
}

TEST_F(LoadZoduTest, LoadingAgainKeepsTheExtractedTune) {
  TJigsaw jigsaw(Host, MakeGift(SampleTrailer(), true).string());
  jigsaw.LoadZodu();
  const std::string music = Host.MusicFile();
  jigsaw.LoadZodu();
  TJigsaw restarted(Host, jigsaw.ZoduFileName());
  restarted.LoadZodu();
  EXPECT_EQ(Host.MusicFile(), music);
  EXPECT_EQ(MusicFilesIn(Run).size(), 1u);

  // A file that no longer holds the tune is not trusted: a new one is written.
  WriteFile(music, {1});
  restarted.LoadZodu();
  EXPECT_NE(Host.MusicFile(), music);
  EXPECT_EQ(ReadFile(Host.MusicFile()), Asset("greensleeves.mid"));
}

TEST_F(LoadZoduTest, NoMusicWritesNoFileAndSwitchesMusicOff) {
  for (int32_t length : {0, -1, -100000}) {
    HeadlessHost host;
    TZoduTrailer t = SampleTrailer();
    fs::path path = MakeGift(t, false);
    std::vector<uint8_t> gift = ReadFile(path);
    size_t field = gift.size() - 3421 + 14;
    for (int i = 0; i < 4; ++i)
      gift[field + i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
    // A music offset far outside the file does not matter without music.
    for (int i = 0; i < 4; ++i)
      gift[field - 4 + i] = 0xFF;
    WriteFile(path, gift);
    TJigsaw jigsaw(host, path.string());
    jigsaw.LoadZodu();
    EXPECT_EQ(host.MusicFile(), "") << length;
    EXPECT_FALSE(host.Ctl().Checked("Music")) << length;
    EXPECT_FALSE(host.Ctl().Get("SpeedMusic").Down) << length;
  }
  EXPECT_TRUE(MusicFilesIn(Run).empty());
}

TEST_F(LoadZoduTest, WithoutARunFolderMusicGoesToAFolderOfTheUsersOwnNeverTheCurrentOne) {
  fs::path gift = MakeGift(SampleTrailer(), true);
  fs::path temporary = Dir / "tmp";
  fs::create_directories(temporary);
  const char* saved = std::getenv("TMPDIR");
  std::string savedTmp = saved ? saved : "";
  ::setenv("TMPDIR", temporary.c_str(), 1);
  ::unsetenv("XDG_RUNTIME_DIR");
  // /proc takes no new file, not even from root.
  fs::current_path("/proc");
  TJigsaw jigsaw(Host, gift.string());
  jigsaw.LoadZodu();
  fs::current_path(Dir);
  if (saved)
    ::setenv("TMPDIR", savedTmp.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  ASSERT_FALSE(Host.MusicFile().empty());
  const fs::path folder = temporary / ("pemberloft-zodu-" + std::to_string(::geteuid()));
  EXPECT_EQ(fs::path(Host.MusicFile()).parent_path(), folder);
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(ReadFile(Host.MusicFile()), Asset("greensleeves.mid"));
}

TEST_F(LoadZoduTest, TunesOfKilledPlayersAreSweptAndNothingElse) {
  const auto minutesAgo = [](const fs::path& path, int minutes) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
  };
  for (const char* name :
       {"jig1234ABCD.mid", "jigABCDE.mid", "jig2222AAAA.mid", "jigsaw.mid", "jig1234abcd.mid"})
    WriteFile(Run / name, {1});
  minutesAgo(Run / "jig1234ABCD.mid", 2); // a killed player's: swept
  minutesAgo(Run / "jig2222AAAA.mid", 2); // a running player's, which holds it
  minutesAgo(Run / "jigsaw.mid", 2);      // not a name the player gives
  minutesAgo(Run / "jig1234abcd.mid", 2);
  fs::create_symlink(Dir / "elsewhere", Run / "jig3333BBBB.mid");
  WriteFile(Dir / "elsewhere", {7});
  const int held = ::open((Run / "jig2222AAAA.mid").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_SH), 0);

  TJigsaw jigsaw(Host, MakeGift(SampleTrailer(), true).string());
  jigsaw.LoadZodu();
  ::close(held);
  EXPECT_FALSE(fs::exists(Run / "jig1234ABCD.mid"));
  for (const char* kept : {"jigABCDE.mid", "jig2222AAAA.mid", "jigsaw.mid", "jig1234abcd.mid"})
    EXPECT_TRUE(fs::exists(Run / kept)) << kept;
  EXPECT_TRUE(fs::is_symlink(Run / "jig3333BBBB.mid"));
  EXPECT_EQ(ReadFile(Dir / "elsewhere"), std::vector<uint8_t>{7});
  EXPECT_EQ(ReadFile(Host.MusicFile()), Asset("greensleeves.mid"));
}

TEST_F(LoadZoduTest, AFolderThatTakesNoTuneCostsTheMusicNotTheJigsaw) {
  const fs::path gift = MakeGift(SampleTrailer(), true);
  // Files may grow to 100 bytes only: the tune's write fails as on a full disk.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  TJigsaw jigsaw(Host, gift.string());
  EXPECT_NO_THROW(jigsaw.LoadZodu());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(Host.MusicFile(), "");
  EXPECT_FALSE(Ctl("Music").Checked);
  EXPECT_FALSE(Ctl("SpeedMusic").Down);
  ASSERT_EQ(Host.Messages.size(), 1u);
  EXPECT_EQ(Host.Messages[0].rfind("The music of this jigsaw cannot be played: ", 0), 0u)
      << Host.Messages[0];
  EXPECT_TRUE(MusicFilesIn(Run).empty());
  EXPECT_EQ(jigsaw.Info().Seed, 4242); // the jigsaw itself was read
}

TEST_F(LoadZoduTest, SetClosingTextsFillsTheFarewell) {
  TZoduTrailer t = SampleTrailer();
  t.CloseText = "See you.";
  t.CloseColorName = "clAqua";
  t.CloseAlignment = taRightJustify;
  t.CloseFont = {0x0000FF, 16, 1, 0, fsItalic, "Courier New"};
  TJigsaw jigsaw(Host, MakeGift(t, false).string());
  jigsaw.LoadZodu();
  jigsaw.SetClosingTexts();
  const ControlState& memo = Ctl("SplashForm.Memo1");
  EXPECT_EQ(memo.Caption, "See you.");
  EXPECT_EQ(memo.Color, 0xFFFF00u);
  EXPECT_EQ(memo.Alignment, taRightJustify);
  EXPECT_EQ(memo.Font, (FontSpec{"Courier New", 16, 1, fsItalic, 0x0000FF}));
  EXPECT_TRUE(Ctl("SplashForm.ZoduLab").Caption.find("Pemberloft v4.") != std::string::npos);
}

TEST_F(LoadZoduTest, AnEmptyCloseTextShortensTheWindowThenThePanel) {
  TZoduTrailer t = SampleTrailer();
  t.CloseText = "";
  TJigsaw jigsaw(Host, MakeGift(t, false).string());
  jigsaw.LoadZodu();
  std::vector<std::string> changed;
  Host.Ctl().OnChange = [&](const std::string& name, const ControlState&) {
    changed.push_back(name);
  };
  jigsaw.SetClosingTexts();
  EXPECT_FALSE(Ctl("SplashForm.Memo1").Visible);
  EXPECT_EQ(Ctl("SplashForm.SplashForm").Height, 414 - 199);
  EXPECT_EQ(Ctl("SplashForm.Panel1").Height, 408 - 199);
  auto at = [&](const std::string& name) {
    return std::find(changed.begin(), changed.end(), name) - changed.begin();
  };
  EXPECT_LT(at("SplashForm.SplashForm"), at("SplashForm.Panel1"));
}

TEST_F(LoadZoduTest, LoadPictureDecodesTheGiftsPicture) {
  TJigsaw jigsaw(Host, MakeGift(SampleTrailer(), true).string());
  jigsaw.LoadZodu();
  gfx::Bitmap24 picture;
  jigsaw.LoadPicture(picture);
  EXPECT_EQ(picture, gfx::DecodeJpeg(Asset("coffee.jpg")));
}

TEST_F(LoadZoduTest, LoadPictureRefusesAPictureTheFileNoLongerHolds) {
  fs::path path = MakeGift(SampleTrailer(), false);
  TJigsaw jigsaw(Host, path.string());
  jigsaw.LoadZodu();
  fs::resize_file(path, 5000); // the picture now runs past the end
  gfx::Bitmap24 picture(3, 2);
  try {
    jigsaw.LoadPicture(picture);
    ADD_FAILURE() << "accepted";
  } catch (const ZoduError& e) {
    EXPECT_STREQ(e.what(), Damaged);
  }
  EXPECT_EQ(picture.Width(), 3);
}

TEST_F(LoadZoduTest, LoadPictureRefusesAPictureTooLargeToPlay) {
  fs::path path = MakeGift(SampleTrailer(), false);
  std::vector<uint8_t> gift = ReadFile(path);
  // The frame header of coffee.jpg (at 158) declares 20000 x 20000 pixels.
  ASSERT_EQ(gift[4000 + 158], 0xFF);
  ASSERT_EQ(gift[4000 + 159], 0xC0);
  for (size_t at : {4000 + 158 + 5, 4000 + 158 + 7}) {
    gift[at] = 20000 >> 8;
    gift[at + 1] = 20000 & 0xFF;
  }
  WriteFile(path, gift);
  TJigsaw jigsaw(Host, path.string());
  jigsaw.LoadZodu();
  gfx::Bitmap24 picture;
  try {
    jigsaw.LoadPicture(picture);
    ADD_FAILURE() << "accepted";
  } catch (const ZoduError& e) {
    EXPECT_NE(std::string(e.what()).find("20000 x 20000"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(picture.IsEmpty());
}

TEST_F(LoadZoduTest, LoadPicturePassesTheDecodersErrorOn) {
  fs::path path = MakeGift(SampleTrailer(), false);
  std::vector<uint8_t> gift = ReadFile(path);
  // Damage the picture's start of image marker.
  gift[4000] = 0;
  gift[4001] = 0;
  WriteFile(path, gift);
  TJigsaw jigsaw(Host, path.string());
  jigsaw.LoadZodu();
  gfx::Bitmap24 picture(3, 2);
  EXPECT_THROW(jigsaw.LoadPicture(picture), ZoduError);
  EXPECT_EQ(picture.Width(), 3);
}

} // namespace
