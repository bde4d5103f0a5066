// The saved game through the game object: save, resume as the next start
// does, save again; trays restored with their pieces; damaged saves giving
// their message and a new game; a save killed half-way.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "game/saved_game.h"
#include "generate_fixture.h"
#include "util/clock.h"
#include "util/error.h"

namespace {

namespace fs = std::filesystem;

// What a resume must give back: every piece's place, group, turn and tray,
// the trays, the records and the options.
struct GameRecord {
  TJigInfo Info;
  TJigState State;
  std::vector<std::vector<int64_t>> Pieces;
  std::vector<std::vector<int64_t>> Trays;
  std::vector<bool> Options;
  int BoardWidth = 0, BoardHeight = 0;

  static GameRecord Of(TJigsaw& j, const Controls& c) {
    GameRecord r{
        j.Info(), j.State(), {}, {}, {}, c.Get("PaintBox1").Width, c.Get("PaintBox1").Height};
    for (int k = 0; k < j.PieceTotal(); ++k) {
      const TFormPiece& p = j.Piece(k);
      r.Pieces.push_back({p.Tray, p.Left, p.Top, p.Width, p.Height, p.Group, p.Rotation, p.Joined,
                          p.Placed, p.Surrounded, p.RandomKey, p.ColorKey});
    }
    for (int k = 0; k < j.TrayCount(); ++k) {
      const TBox& t = j.Tray(k);
      r.Trays.push_back({t.FNumber, t.FLeft, t.FTop, t.FWidth, t.FHeight, t.FStamp, t.FColor,
                         t.FOpen, t.PieceCount()});
    }
    for (const char* item : {"Shadows", "Rotation", "AllowCheating", "Sound", "Music"})
      r.Options.push_back(c.Checked(item));
    return r;
  }
  // Part by part, so that a failure names what differs.
  void ExpectEqual(const GameRecord& expected) const {
    EXPECT_EQ(Pieces, expected.Pieces);
    EXPECT_EQ(Trays, expected.Trays);
    EXPECT_EQ(EncodeJigInfo(Info), EncodeJigInfo(expected.Info));
    EXPECT_EQ(EncodeJigState(State), EncodeJigState(expected.State));
    EXPECT_EQ(Options, expected.Options);
    EXPECT_EQ(BoardWidth, expected.BoardWidth);
    EXPECT_EQ(BoardHeight, expected.BoardHeight);
  }
};

class ResumeTest : public GameTest {
protected:
  fs::path SaveFile() const { return Dir / "gift.sav"; }

  // The next start of the player: a new game object on the same gift, as a
  // new process makes it, resumed if it can be.
  bool StartAgain(const GiftSpec& settings = {}) {
    Jigsaw.reset();
    ResetRandom();
    Jigsaw = std::make_unique<TestJigsaw>(Host, (Dir / "gift.exe").string());
    MakeGift(settings);
    Jigsaw->LoadZodu();
    Host.Messages.clear();
    return Jigsaw->StartJigsaw(true);
  }

  // A game with groups, turns, time and cheats on it.
  TestJigsaw& PlayedGame() {
    TestJigsaw& j = StartNewGame({.Pieces = 20, .Rotation = true});
    gfx::Rect area;
    // Scattered at random turns: piece 1 is turned like piece 0 before they join.
    j.RotateGroup(j.Piece(1), (4 + j.Piece(0).Rotation - j.Piece(1).Rotation) % 4, false);
    j.JoinPieces(j.Piece(0), j.Piece(1), area);
    j.RotateGroup(j.Piece(0), 2, false); // the group turns as a whole
    j.UpdateRelativePositions(j.Board());
    Jigsaw->Info().Seconds = 77;
    Jigsaw->Info().CheatCount = 3;
    Host.Ctl().SetChecked("Shadows", false);
    j.SetShadows(false);
    EXPECT_EQ(j.Piece(1).Rotation, j.Piece(0).Rotation);
    int turned = 0;
    for (int k = 0; k < j.PieceTotal(); ++k)
      turned += j.Piece(k).Rotation != 0;
    EXPECT_GE(turned, 3);
    return j;
  }

  // Three trays holding pieces 2 to 5, as a saved game brings them.
  void AddTrays(TestJigsaw& j) {
    std::vector<uint8_t> records(3 * SavedTrayRecordSize, 0);
    const int numbers[] = {5, 7, 9};
    for (int k = 0; k < 3; ++k) {
      std::span<uint8_t> r(records.data() + k * SavedTrayRecordSize, SavedTrayRecordSize);
      record::PutU16(r, 0, static_cast<uint16_t>(numbers[k]));
      record::PutI16(r, 2, static_cast<int16_t>(40 + 60 * k));
      record::PutI16(r, 4, static_cast<int16_t>(30 + 20 * k));
      record::PutU16(r, 6, 220);
      record::PutU16(r, 8, 170);
      record::PutI32(r, 10, 10 + k);
      record::PutU32(r, 14, 0x00C080FF);
      record::PutBool(r, 18, k != 1);
      record::PutShortString(r, 19, 128, "tray " + std::to_string(numbers[k]));
    }
    j.Piece(2).Tray = j.Piece(3).Tray = 5;
    j.Piece(4).Tray = 7;
    j.Piece(5).Tray = 9;
    j.LoadTrays(records);
    Jigsaw->State().TrayStackCounter = 12;
    // As a drop leaves them: inside their trays, their relative places stored.
    for (int k = 1; k < j.TrayCount(); ++k) {
      j.FitPiecesInTray(j.Tray(k));
      j.UpdateRelativePositions(j.Tray(k));
    }
    // Their buttons on the tray bar, as every resize lays them out.
    j.LayoutTrayBar(true);
  }
};

TEST_F(ResumeTest, ASavedGameResumesWholeAndSavesTheSameBytes) {
  TestJigsaw& j = PlayedGame();
  j.SaveGame();
  const GameRecord before = GameRecord::Of(j, Host.Ctl());
  const std::vector<uint8_t> first = ReadBytes(SaveFile());
  EXPECT_EQ(first.size(), 4510u + 36u * Jigsaw->Info().PieceCount);

  Host.Ctl().SetChecked("Shadows", true); // the save's options win over the menus
  ASSERT_TRUE(StartAgain({.Pieces = 20, .Rotation = true}));
  EXPECT_TRUE(Host.Messages.empty()) << Host.Messages.front();
  GameRecord::Of(*Jigsaw, Host.Ctl()).ExpectEqual(before);
  EXPECT_EQ(Jigsaw->Info().Seconds, 77);
  EXPECT_EQ(Jigsaw->Info().CheatCount, 3);
  EXPECT_FALSE(Jigsaw->Config().ShowShadows);

  Jigsaw->SaveGame();
  EXPECT_EQ(ReadBytes(SaveFile()), first);
}

TEST_F(ResumeTest, TraysComeBackWithTheirPieces) {
  TestJigsaw& j = StartNewGame({.Pieces = 20});
  AddTrays(j);
  ASSERT_EQ(j.TrayCount(), 4);
  j.SaveGame();
  const GameRecord before = GameRecord::Of(j, Host.Ctl());
  EXPECT_EQ(ReadBytes(SaveFile()).size(), 4510u + 36u * Jigsaw->Info().PieceCount + 3u * 148u);

  ASSERT_TRUE(StartAgain({.Pieces = 20}));
  GameRecord::Of(*Jigsaw, Host.Ctl()).ExpectEqual(before);
  EXPECT_EQ(Jigsaw->TrayByNumber(5).PieceCount(), 2);
  EXPECT_EQ(Jigsaw->TrayByNumber(7).Pieces().front(), &Jigsaw->Piece(4));
  EXPECT_EQ(Jigsaw->Board().PieceCount(), Jigsaw->Info().PieceCount - 4);
  EXPECT_EQ(Jigsaw->State().TrayStackCounter, 12);
}

TEST_F(ResumeTest, WithoutASaveOrWhenNotAskedANewGameIsLaidOut) {
  StartNewGame();
  EXPECT_FALSE(StartAgain());
  EXPECT_TRUE(Host.Messages.empty());
  Jigsaw->SaveGame();
  // A start that does not resume lays out anew and leaves the save alone.
  const std::vector<uint8_t> saved = ReadBytes(SaveFile());
  Load();
  EXPECT_FALSE(Jigsaw->StartJigsaw(false));
  EXPECT_EQ(ReadBytes(SaveFile()), saved);
  Jigsaw->DeleteSavedGame();
  EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(ResumeTest, AnUnusableSaveGivesItsMessageAndANewGameAndStaysUntouched) {
  // Offsets inside the file of a 12-piece game.
  constexpr size_t PieceA = 4457 + 27, PieceB = PieceA + 12 * 12;
  struct Case {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
    const char* Reason; // a part of the reason the message gives
  } cases[] = {
      {"truncated", [](auto& b) { b.resize(b.size() - 30); }, "short"},
      {"empty", [](auto& b) { b.clear(); }, "short"},
      {"rotation above 3", [](auto& b) { b[PieceB + 18] = 4; }, "rotation"},
      {"group below 0", [](auto& b) { record::PutI32(b, PieceB + 12, -1); }, "group"},
      {"oddness 300", [](auto& b) { record::PutU16(b, 4286, 300); }, "oddness"},
      {"style 7", [](auto& b) { record::PutI32(b, 4264, 7); }, "style"},
      {"scale 9", [](auto& b) { record::PutI16(b, 4453, 9); }, "scale"},
  };
  StartNewGame();
  Jigsaw->SaveGame();
  const std::vector<uint8_t> good = ReadBytes(SaveFile());
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    c.Damage(bad);
    WriteBytes(SaveFile(), bad);
    EXPECT_FALSE(StartAgain()) << c.Name;
    ASSERT_EQ(Host.Messages.size(), 1u) << c.Name;
    const std::string prefix =
        "The saved game gift.sav could not be read and a new game was started: ";
    EXPECT_EQ(Host.Messages[0].substr(0, prefix.size()), prefix) << c.Name;
    EXPECT_NE(Host.Messages[0].find(c.Reason, prefix.size()), std::string::npos)
        << c.Name << ": " << Host.Messages[0];
    EXPECT_EQ(ReadBytes(SaveFile()), bad) << c.Name;
    // A new game: the gift's description, every piece loose on the board.
    EXPECT_TRUE(Jigsaw->IsPlaying()) << c.Name;
    EXPECT_EQ(Jigsaw->Info().Seconds, 0) << c.Name;
    EXPECT_EQ(Jigsaw->Info().Oddness, 1) << c.Name;
    EXPECT_EQ(Jigsaw->Info().PieceCount, Jigsaw->PieceTotal()) << c.Name;
    EXPECT_EQ(Jigsaw->TrayCount(), 1) << c.Name;
    for (int k = 0; k < Jigsaw->PieceTotal(); ++k)
      EXPECT_EQ(Jigsaw->Piece(k).Group, k) << c.Name;
  }
}

// Where the fields of a saved game of P pieces lie, to damage them one at a time.
struct SaveLayout {
  explicit SaveLayout(const std::vector<uint8_t>& bytes)
      : P(record::GetU16(bytes, 4278)), Options(bytes.size() - 26) {}
  static constexpr size_t State = 4457, Next = 4292, Solved = 4312, SolvedCount = 4313,
                          Seconds = 4315;
  size_t B(size_t k) const { return 4484 + 12 * P + 22 * k; }
  size_t C(size_t k) const { return 4484 + 34 * P + 2 * k; }
  size_t Tray(size_t t) const { return 4484 + 36 * P + 148 * t; }
  size_t P, Options;
};

TEST_F(ResumeTest, ASaveNoGameWritesIsRefusedWholeAndANewGameLaidOut) {
  const GiftSpec gift{.Pieces = 20, .Rotation = true};
  TestJigsaw& j = PlayedGame();
  AddTrays(j);
  j.SaveGame();
  const std::vector<uint8_t> good = ReadBytes(SaveFile());
  ASSERT_TRUE(StartAgain(gift)) << Host.Messages.front();
  // Pieces 0 and 1 are joined, 2 to 5 lie in trays 5, 5, 7 and 9, the rest
  // alone on the board; the first tray record is tray 5's.
  const SaveLayout at(good);
  using Damage = std::function<void(std::vector<uint8_t>&)>;
  auto i32 = [](size_t offset, int32_t value) {
    return Damage([=](std::vector<uint8_t>& b) { record::PutI32(b, offset, value); });
  };
  auto u16 = [](size_t offset, uint16_t value) {
    return Damage([=](std::vector<uint8_t>& b) { record::PutU16(b, offset, value); });
  };
  auto byte = [](size_t offset, uint8_t value) {
    return Damage([=](std::vector<uint8_t>& b) { b[offset] = value; });
  };
  auto all = [](std::vector<Damage> damages) {
    return Damage([=](std::vector<uint8_t>& b) {
      for (const Damage& d : damages)
        d(b);
    });
  };
  const int32_t next = record::GetI32(good, SaveLayout::Next);
  const int32_t groupOf6 = record::GetI32(good, at.B(6) + 12);
  const uint8_t turnOf1 = good[at.B(1) + 18];
  struct Case {
    const char* Name;
    Damage Change;
    const char* Reason; // a part of the reason the message gives
  } cases[] = {
      {"a board of 8192 x 8192", all({i32(at.Options + 14, 8192), i32(at.Options + 18, 8192)}),
       "the board of 8192 x 8192 pixels"},
      {"a board of 32767 x 32767", all({i32(at.Options + 14, 32767), i32(at.Options + 18, 32767)}),
       "the board of 32767 x 32767 pixels"},
      {"a tray at -32768 of 65535 x 65535",
       all({u16(at.Tray(0) + 2, 0x8000), u16(at.Tray(0) + 6, 65535), u16(at.Tray(0) + 8, 65535)}),
       "tray 5 has its left side at -32768"},
      {"a tray stamp at the 32-bit limit", i32(at.Tray(1) + 10, INT32_MAX),
       "tray 7 has the stamp 2147483647"},
      {"the tray stack counter at the 32-bit limit", i32(SaveLayout::State + 23, INT32_MAX),
       "the tray stack counter 2147483647"},
      {"65534 trays", u16(SaveLayout::State + 8, 65534), "65534 trays, more than 255"},
      {"65535 pieces solved", u16(SaveLayout::SolvedCount, 65535), "the solved count 65535"},
      {"a negative playing time", i32(SaveLayout::Seconds, INT32_MIN),
       "the playing time of -2147483648 seconds"},
      {"a negative time limit", i32(SaveLayout::State + 15, -1), "the time limit of -1 seconds"},
      {"solved with nothing solved",
       all({byte(at.B(0) + 19, 0), byte(at.B(1) + 19, 0), i32(at.B(1) + 12, next),
            i32(SaveLayout::Next, next + 1), u16(SaveLayout::SolvedCount, 0),
            byte(SaveLayout::Solved, 1)}),
       "marked solved with no piece joined"},
      {"a newer format", u16(0, 6), "the format version 6"},
      {"a group at the next group number", i32(at.B(6) + 12, next), "piece 6 has group"},
      {"two loose pieces in one group", i32(at.B(7) + 12, groupOf6),
       "piece 6 is not joined, yet its group"},
      {"a loose piece joined", byte(at.B(8) + 19, 1), "piece 8 is joined but alone"},
      {"a group split between trays", u16(at.C(1), 5), "piece 1 lies in another tray"},
      {"a group turned two ways", byte(at.B(1) + 18, static_cast<uint8_t>((turnOf1 + 1) % 4)),
       "piece 1 is turned otherwise"},
      {"surrounded beside another group", byte(at.B(9) + 20, 1), "piece 9 is marked surrounded"},
      {"a piece far outside the widest tray",
       all({u16(at.Tray(0) + 6, 7680),
            [&](std::vector<uint8_t>& b) { record::PutReal48(b, at.B(2), 1'000'000); }}),
       "piece 2 lies too far outside tray 5"},
  };
  // What a start without a save lays out: each refused save must leave that.
  fs::remove(SaveFile());
  ASSERT_FALSE(StartAgain(gift));
  const GameRecord fresh = GameRecord::Of(*Jigsaw, Host.Ctl());
  const std::string prefix =
      "The saved game gift.sav could not be read and a new game was started: ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bad = good;
    c.Change(bad);
    WriteBytes(SaveFile(), bad);
    EXPECT_FALSE(StartAgain(gift));
    ASSERT_EQ(Host.Messages.size(), 1u);
    EXPECT_EQ(Host.Messages[0].substr(0, prefix.size()), prefix);
    EXPECT_NE(Host.Messages[0].find(c.Reason, prefix.size()), std::string::npos)
        << Host.Messages[0];
    EXPECT_EQ(ReadBytes(SaveFile()), bad);
    EXPECT_TRUE(Jigsaw->IsPlaying());
    GameRecord::Of(*Jigsaw, Host.Ctl()).ExpectEqual(fresh);
  }
}

// Glides and flashes in virtual time while a test lives.
struct VirtualTime {
  VirtualTime() { InstallClock(&Clock); }
  ~VirtualTime() { InstallClock(nullptr); }
  VirtualClock Clock;
};

TEST_F(ResumeTest, SolvedGamesAndOldLayoutsResume) {
  const GiftSpec gift{.Pieces = 12, .Rotation = true};
  VirtualTime time;
  TestJigsaw& j = StartNewGame(gift);
  j.AutoSolve();
  j.TimerTick();
  ASSERT_TRUE(Jigsaw->Info().Solved);
  auto resumesAsSaved = [&](const char* what) {
    SCOPED_TRACE(what);
    Jigsaw->SaveGame();
    const GameRecord before = GameRecord::Of(*Jigsaw, Host.Ctl());
    EXPECT_TRUE(StartAgain(gift)) << (Host.Messages.empty() ? "" : Host.Messages.front());
    GameRecord::Of(*Jigsaw, Host.Ctl()).ExpectEqual(before);
  };
  resumesAsSaved("solved");
  EXPECT_TRUE(Jigsaw->Info().Solved);
  EXPECT_EQ(Jigsaw->Info().SolvedCount, Jigsaw->Info().PieceCount);
  // After the congratulations a piece can still be unlocked from the picture.
  // An unlock keeps the relative place the piece had inside its group: the
  // drop that follows it stores where it lies.
  Jigsaw->UnlockFromGroup(Jigsaw->Piece(5));
  Jigsaw->UpdateRelativePositions(Jigsaw->Board());
  resumesAsSaved("solved, then a piece unlocked");
  EXPECT_TRUE(Jigsaw->Info().Solved);
  EXPECT_EQ(Jigsaw->Info().SolvedCount, Jigsaw->Info().PieceCount - 1);

  // The oldest layouts have no board state: version 2, and a negative
  // version, whose pieces were written without heights.
  Jigsaw->SaveGame();
  const std::vector<uint8_t> saved = ReadBytes(SaveFile());
  for (const int16_t version : {int16_t{2}, int16_t{-1}}) {
    SCOPED_TRACE(version);
    std::vector<uint8_t> old = saved;
    old.erase(old.begin() + JigInfoSize, old.begin() + JigInfoSize + JigStateSize);
    record::PutI16(old, 0, version);
    if (version < 0)
      for (size_t k = 0; k < Jigsaw->Info().PieceCount; ++k)
        record::PutU16(old, JigInfoSize + 12 * k + 6, 0);
    WriteBytes(SaveFile(), old);
    EXPECT_TRUE(StartAgain(gift)) << (Host.Messages.empty() ? "" : Host.Messages.front());
    EXPECT_EQ(Jigsaw->Info().FormatVersion, version);
    EXPECT_EQ(Jigsaw->Info().SolvedCount, Jigsaw->Info().PieceCount - 1);
    EXPECT_EQ(Jigsaw->Piece(5).Joined, false);
    EXPECT_EQ(Jigsaw->Piece(4).Group, Jigsaw->Piece(0).Group);
  }
}

TEST_F(ResumeTest, ASaveOfAnotherPuzzleIsNotApplied) {
  StartNewGame({.Pieces = 12});
  Jigsaw->SaveGame();
  const uint16_t saved = Jigsaw->Info().PieceCount;
  EXPECT_FALSE(StartAgain({.Pieces = 40}));
  ASSERT_EQ(Host.Messages.size(), 1u);
  EXPECT_NE(Host.Messages[0].find(std::to_string(saved)), std::string::npos) << Host.Messages[0];
  EXPECT_NE(Jigsaw->Info().PieceCount, saved);
  EXPECT_EQ(Jigsaw->PieceTotal(), Jigsaw->Info().PieceCount);
}

TEST_F(ResumeTest, AFifoInTheSavesPlaceIsRefusedWithoutWaiting) {
  StartNewGame();
  ASSERT_EQ(::mkfifo(SaveFile().c_str(), 0600), 0);
  EXPECT_FALSE(StartAgain());
  ASSERT_EQ(Host.Messages.size(), 1u);
  EXPECT_NE(Host.Messages[0].find("not a regular file"), std::string::npos) << Host.Messages[0];
}

TEST_F(ResumeTest, AFailedSaveSaysWhyAndLeavesWhatWasThere) {
  StartNewGame();
  // The message of a refused save, having checked that it names the gift's folder.
  auto expectRefused = [&](const char* what) {
    std::string text;
    try {
      Jigsaw->SaveGame();
      ADD_FAILURE() << what << ": the save succeeded";
    } catch (const ZoduError& e) {
      text = e.what();
      EXPECT_NE(text.find("Your game could not be saved"), std::string::npos)
          << what << ": " << text;
      EXPECT_NE(text.find(Dir.string()), std::string::npos) << what << ": " << text;
    }
    for (const auto& entry : fs::directory_iterator(Dir))
      EXPECT_EQ(entry.path().string().find(".sav."), std::string::npos)
          << what << ": " << entry.path();
    return text;
  };
  // A folder in the save's place cannot be replaced by a file: the game goes
  // to the user's own folder, unless that cannot be made either.
  fs::create_directories(SaveFile() / "kept");
  Jigsaw->SaveGame();
  EXPECT_EQ(fs::directory_iterator(UserSaves())->path().extension(), ".sav");
  fs::remove_all(Dir / "user-data");
  WriteBytes(Dir / "user-data", {1});
  // Both places and both reasons are named, not a failure of the second alone.
  const std::string both = expectRefused("a folder in the save's place and no user folder");
  EXPECT_NE(both.find("Is a directory"), std::string::npos) << both;
  EXPECT_NE(both.find(", nor in the folder \"" + UserSaves().string() + "\": Not a directory"),
            std::string::npos)
      << both;
  EXPECT_TRUE(fs::exists(SaveFile() / "kept"));
  fs::remove_all(SaveFile());
  fs::remove(Dir / "user-data");

  // A folder the user may not write into keeps the older save (root writes anyway).
  Jigsaw->SaveGame();
  const std::vector<uint8_t> older = ReadBytes(SaveFile());
  Jigsaw->Info().Seconds = 500;
  ::chmod(Dir.c_str(), 0500);
  if (::access(Dir.c_str(), W_OK) != 0) {
    expectRefused("a read-only folder");
    EXPECT_EQ(ReadBytes(SaveFile()), older);
  }
  ::chmod(Dir.c_str(), 0700);
}

TEST_F(ResumeTest, AKilledSaveLeavesAWholeFile) {
  TestJigsaw& j = StartNewGame({.Pieces = 5000, .Picture = "seeding.jpg"});
  ASSERT_GE(Jigsaw->Info().PieceCount, 4900);
  j.SaveGame();
  const uint64_t whole = 4510u + 36u * Jigsaw->Info().PieceCount;
  const TPuzzleFacts facts{Jigsaw->Info().PieceCount, Jigsaw->Info().Columns, Jigsaw->Info().Rows,
                           Jigsaw->Info().PictureWidth, Jigsaw->Info().PictureHeight};
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves again and again with a changing time, until killed.
      for (int k = 0;; ++k) {
        Jigsaw->Info().Seconds = k;
        j.SaveGame();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::vector<uint8_t> bytes = ReadBytes(SaveFile());
    ASSERT_EQ(bytes.size(), whole) << "round " << round;
    const TSavedGame game = ParseSavedGame(bytes);
    EXPECT_NO_THROW(CheckSavedGameFits(game, facts)) << "round " << round;
  }
}

} // namespace
