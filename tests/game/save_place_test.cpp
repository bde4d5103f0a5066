// Where a gift's game is kept and when it is kept at all: every gift its own
// save, whatever its name shares with another's; a start that failed saves
// nothing; the user's own folder takes a save the gift's folder refuses and
// gives it back; what a killed save left is swept; one player per gift.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "game/gift_lock.h"
#include "game/save_place.h"
#include "generate_fixture.h"
#include "util/error.h"

namespace {

namespace fs = std::filesystem;

// A host that runs something while a message box is up, as a signal may,
// on a screen with room for a board of Room at most.
class InterruptedHost : public HeadlessHost {
public:
  std::function<void()> DuringMessage;
  gfx::Point Room{INT32_MAX, INT32_MAX};
  Answer Message(MessageKind kind, const std::string& text, MessageButtons buttons) override {
    if (DuringMessage) DuringMessage();
    return HeadlessHost::Message(kind, text, buttons);
  }
  gfx::Point LargestBoard() override { return Room; }
};

class SavePlaceTest : public GameTest {
protected:
  // A gift named name in the test's folder, told apart from others by its seed.
  fs::path GiftNamed(const std::string& name, int32_t seed) {
    const fs::path made = MakeGift({.Seed = seed});
    const fs::path gift = Dir / name;
    if (gift != made) fs::rename(made, gift);
    return gift;
  }

  // A start of the player on gift as a new process makes it; true when resumed.
  bool Start(const fs::path& gift) {
    Jigsaw.reset();
    ResetRandom();
    Host.Messages.clear();
    LoadGift(gift);
    return Jigsaw->StartJigsaw(true);
  }

  // A start whose game then has a time of its own, saved.
  void PlayAndSave(const fs::path& gift, int seconds) {
    Start(gift);
    Jigsaw->Info().Seconds = seconds;
    Jigsaw->SaveGame();
  }
};

TEST_F(SavePlaceTest, NamesBesideTheGift) {
  const struct {
    const char* Gift;
    const char* Designed;
    const char* Whole;
  } cases[] = {
      {"/g/holiday.exe", "/g/holiday.sav", "/g/holiday.exe.sav"},
      {"/g/HOLIDAY.EXE", "/g/HOLIDAY.sav", "/g/HOLIDAY.EXE.sav"},
      {"/g/anna.zodu", "/g/anna.sav", "/g/anna.zodu.sav"},
      {"/g/xmas.2025", "/g/xmas.2025.sav", "/g/xmas.2025.sav"},
      {"/g/anna", "/g/anna.sav", "/g/anna.sav"},
      {"/g.v2/anna", "/g.v2/anna.sav", "/g.v2/anna.sav"},
      {"/g/.zodu", "/g/.zodu.sav", "/g/.zodu.sav"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesignedSaveName(c.Gift), c.Designed) << c.Gift;
    EXPECT_EQ(WholeSaveName(c.Gift), c.Whole) << c.Gift;
  }
  // Gifts of one name in two folders keep apart in the user's folder too.
  EXPECT_NE(UserFolderSaveName("/a/gift.exe"), UserFolderSaveName("/b/gift.exe"));
  EXPECT_EQ(UserFolderSaveName("/a/gift.exe").filename().string().rfind("gift-", 0), 0u);
}

TEST_F(SavePlaceTest, GiftsThatDifferOnlyInTheirEndingKeepTheirOwnGames) {
  const fs::path twentyFive = GiftNamed("xmas.2025", 1), twentySix = GiftNamed("xmas.2026", 2);
  PlayAndSave(twentyFive, 25);
  PlayAndSave(twentySix, 26);
  EXPECT_TRUE(Host.Messages.empty()) << Host.Messages.front();
  EXPECT_TRUE(fs::exists(Dir / "xmas.2025.sav"));
  EXPECT_TRUE(fs::exists(Dir / "xmas.2026.sav"));
  for (const auto& [gift, seconds] : {std::pair{twentyFive, 25}, std::pair{twentySix, 26}}) {
    EXPECT_TRUE(Start(gift)) << gift;
    EXPECT_TRUE(Host.Messages.empty()) << gift << ": " << Host.Messages.front();
    EXPECT_EQ(Jigsaw->Info().Seconds, seconds) << gift;
  }
}

TEST_F(SavePlaceTest, ASaveOfAnotherGiftIsNeverResumedCalledDamagedOrWrittenOver) {
  // "anna" and "anna.zodu" both have anna.sav as their designed save; they
  // have the same picture and grid, so only their descriptions tell them apart.
  const fs::path anna = GiftNamed("anna", 1), zodu = GiftNamed("anna.zodu", 2);
  PlayAndSave(anna, 11);
  const std::vector<uint8_t> annas = ReadBytes(Dir / "anna.sav");

  EXPECT_FALSE(Start(zodu));
  EXPECT_TRUE(Host.Messages.empty()) << Host.Messages.front();
  EXPECT_EQ(Jigsaw->Info().Seconds, 0);
  Jigsaw->Info().Seconds = 22;
  Jigsaw->SaveGame();
  EXPECT_EQ(ReadBytes(Dir / "anna.sav"), annas);
  EXPECT_TRUE(fs::exists(Dir / "anna.zodu.sav"));
  // A restart throws away this gift's game alone.
  Jigsaw->StartNewGame();
  EXPECT_FALSE(fs::exists(Dir / "anna.zodu.sav"));
  EXPECT_EQ(ReadBytes(Dir / "anna.sav"), annas);
  Jigsaw->Info().Seconds = 22;
  Jigsaw->SaveGame();

  for (const auto& [gift, seconds] : {std::pair{anna, 11}, std::pair{zodu, 22}}) {
    EXPECT_TRUE(Start(gift)) << gift;
    EXPECT_TRUE(Host.Messages.empty()) << gift << ": " << Host.Messages.front();
    EXPECT_EQ(Jigsaw->Info().Seconds, seconds) << gift;
  }
}

TEST_F(SavePlaceTest, AGiftWhoseNamesBesideItAreTakenSavesInTheUsersFolder) {
  // anna.zodu saved first: "anna" has no name of its own left beside it.
  const fs::path anna = GiftNamed("anna", 1), zodu = GiftNamed("anna.zodu", 2);
  PlayAndSave(zodu, 22);
  const std::vector<uint8_t> zodus = ReadBytes(Dir / "anna.sav");
  PlayAndSave(anna, 11);
  EXPECT_EQ(ReadBytes(Dir / "anna.sav"), zodus);
  EXPECT_EQ(fs::path(Jigsaw->SavedGameName()).parent_path(), UserSaves());
  EXPECT_TRUE(Start(anna));
  EXPECT_EQ(Jigsaw->Info().Seconds, 11);
  EXPECT_TRUE(Start(zodu));
  EXPECT_EQ(Jigsaw->Info().Seconds, 22);
}

TEST_F(SavePlaceTest, AGiftInAProgramFolderSavesInTheUsersFolder) {
  // An installed player carrying its sample, in a folder of the PATH.
  const fs::path bin = Dir / "bin";
  fs::create_directories(bin);
  const fs::path gift = bin / "zodu";
  fs::rename(GiftNamed("zodu", 1), gift);
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", ("/usr/bin:" + (Dir / "." / "bin").string()).c_str(), 1);
  PlayAndSave(gift, 21);
  const std::string target = Jigsaw->SavedGameName();
  EXPECT_TRUE(Start(gift));
  const int32_t resumed = Jigsaw->Info().Seconds;
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(fs::path(target).parent_path(), UserSaves());
  EXPECT_FALSE(fs::exists(bin / "zodu.sav"));
  EXPECT_EQ(resumed, 21);
}

TEST_F(SavePlaceTest, AStartThatFailedSavesNothing) {
  const fs::path gift = GiftNamed("gift.exe", 1);
  PlayAndSave(gift, 33);
  const std::vector<uint8_t> saved = ReadBytes(Dir / "gift.sav");

  // The picture damaged after its header: the size is read, the decode fails.
  std::vector<uint8_t> bytes = ReadBytes(gift);
  for (size_t k = 1000 + 2000; k < 1000 + 6000; ++k)
    bytes[k] = 0xFF;
  WriteBytes(gift, bytes);
  Jigsaw.reset();
  LoadGift(gift);
  EXPECT_THROW(Jigsaw->StartJigsaw(true), ZoduError);
  EXPECT_FALSE(Jigsaw->HasStartedGame());
  Jigsaw->SaveGame();
  EXPECT_EQ(ReadBytes(Dir / "gift.sav"), saved);
}

TEST_F(SavePlaceTest, ASaveAskedForWhileTheDamagedSaveMessageIsUpWritesNothing) {
  const fs::path gift = GiftNamed("gift.exe", 1);
  PlayAndSave(gift, 33);
  std::vector<uint8_t> damaged = ReadBytes(Dir / "gift.sav");
  damaged.resize(damaged.size() - 30);
  WriteBytes(Dir / "gift.sav", damaged);

  Jigsaw.reset();
  ResetRandom();
  InterruptedHost host;
  host.Ctl().Change("PaintBox1", [](ControlState& s) {
    s.Width = BoardWidth;
    s.Height = BoardHeight;
  });
  TestJigsaw j(host, gift.string());
  j.LoadZodu();
  int saves = 0;
  host.DuringMessage = [&] {
    ++saves;
    j.SaveGame();
  };
  EXPECT_FALSE(j.StartJigsaw(true));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(ReadBytes(Dir / "gift.sav"), damaged);
  // Once started, the new game is the player's and is kept.
  EXPECT_TRUE(j.HasStartedGame());
  j.SaveGame();
  EXPECT_NE(ReadBytes(Dir / "gift.sav"), damaged);
}

TEST_F(SavePlaceTest, ASavedBoardSizeIsFollowedOnlyAsFarAsTheScreenHasRoom) {
  const fs::path gift = GiftNamed("gift.exe", 1);
  Load({.Seed = 1});
  SetBoardSize(3000, 2000);
  Jigsaw->StartJigsaw(false);
  Jigsaw->SaveGame();

  Jigsaw.reset();
  ResetRandom();
  InterruptedHost host;
  host.Room = {640, 480};
  TestJigsaw j(host, gift.string());
  j.LoadZodu();
  ASSERT_TRUE(j.StartJigsaw(true));
  EXPECT_TRUE(host.Messages.empty()) << host.Messages.front();
  EXPECT_EQ(host.Ctl().Get("PaintBox1").Width, 640);
  EXPECT_EQ(host.Ctl().Get("PaintBox1").Height, 480);
}

TEST_F(SavePlaceTest, TheNewestSaveOfTheGiftIsResumedWhereverItLies) {
  const fs::path gift = GiftNamed("gift.exe", 1);
  PlayAndSave(gift, 40);
  const std::vector<uint8_t> older = ReadBytes(Dir / "gift.sav");
  // A later save that the gift's folder refused went to the user's folder.
  Start(gift);
  Jigsaw->Info().Seconds = 41;
  Jigsaw->SaveGame();
  fs::create_directories(UserSaves());
  fs::rename(Dir / "gift.sav", UserFolderSaveName(gift));
  WriteBytes(Dir / "gift.sav", older);
  fs::last_write_time(Dir / "gift.sav", fs::file_time_type::clock::now() - std::chrono::minutes(5));
  EXPECT_TRUE(Start(gift));
  EXPECT_EQ(Jigsaw->Info().Seconds, 41);
  // A restart throws away both.
  Jigsaw->StartNewGame();
  EXPECT_FALSE(fs::exists(Dir / "gift.sav"));
  EXPECT_FALSE(fs::exists(UserFolderSaveName(gift)));
}

TEST_F(SavePlaceTest, WhatAKilledSaveLeftIsSweptAndNothingElse) {
  const fs::path gift = GiftNamed("gift.exe", 1);
  PlayAndSave(gift, 5);
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  for (const char* name : {"gift.sav.Ab12Cd", "gift.sav.Zz99zz", "gift.sav.fresh1",
                           "other.sav.Ab12Cd", "gift.sav.toolong7"})
    WriteBytes(Dir / name, {1});
  for (const char* name : {"gift.sav.Ab12Cd", "other.sav.Ab12Cd", "gift.sav.toolong7"})
    fs::last_write_time(Dir / name, old);
  fs::last_write_time(Dir / "gift.sav.Zz99zz", old);
  Start(gift);
  EXPECT_FALSE(fs::exists(Dir / "gift.sav.Ab12Cd"));
  EXPECT_FALSE(fs::exists(Dir / "gift.sav.Zz99zz"));
  for (const char* kept : {"gift.sav.fresh1", "other.sav.Ab12Cd", "gift.sav.toolong7"})
    EXPECT_TRUE(fs::exists(Dir / kept)) << kept;
}

TEST_F(SavePlaceTest, OnePlayerPerGiftAndAKilledOneBlocksNothing) {
  const fs::path gift = GiftNamed("gift.exe", 1);
  {
    TGiftLock first(gift.string());
    EXPECT_TRUE(first.Held());
    EXPECT_FALSE(TGiftLock(gift.string()).Held());
    // Another gift is played beside it.
    EXPECT_TRUE(TGiftLock((Dir / "other.exe").string()).Held());
    // The same gift by another path is the same gift.
    EXPECT_FALSE(TGiftLock((Dir / "." / "gift.exe").string()).Held());
  }
  EXPECT_TRUE(TGiftLock(gift.string()).Held());

  // A player killed while holding the lock leaves it free.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TGiftLock held(gift.string());
    ::pause();
    ::_exit(0);
  }
  for (int k = 0; k < 200 && TGiftLock(gift.string()).Held(); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(TGiftLock(gift.string()).Held());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(TGiftLock(gift.string()).Held());
}

} // namespace
