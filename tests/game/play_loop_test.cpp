// The once-a-second tick (counter, clock, playing time, completion) and the
// result texts, on a small game of the sample picture.
#include <clocale>

#include "generate_fixture.h"

namespace {

// The tests call TimerTick by hand, so no real second passes, and read the results back from the
// captions, sounds and modal forms that Host records. Within one tick the clock text is written
// before the playing time is counted, and the completion text after it.
class PlayLoopTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // The creation date in the about box is expected in the C locale's form. The setting is
    // process-wide, so each test sets it again.
    std::setlocale(LC_TIME, "C");
    // With no active play window a tick adds no playing time, and the tests that expect Seconds to
    // move would see it stand still.
    Host.PlayWindowActive = true;
  }
  std::string Caption(const std::string& name) { return Host.Ctl().Get(name).Caption; }

  // Every piece joined into one group, as the last join leaves them.
  void SolveAll(TestJigsaw& j) {
    // Completion looks at the groups as well as the solved count, so both have to be set here.
    for (int k = 0; k < j.PieceTotal(); ++k)
      j.Piece(k).Group = j.Piece(0).Group;
    Jigsaw->Info().SolvedCount = Jigsaw->Info().PieceCount;
    // The tick looks for completion when this flag is set, and clears it whether or not the game
    // turns out to be complete.
    j.FJoinPending = true;
  }
};

TEST_F(PlayLoopTest, ClockShowsTheTimeTheModeAsks) {
  // Elapsed time shows centred; the timer mode shows right-aligned text. Counting down gives
  // TimeLimit - Seconds: 600 - 5 = 595, or 00:09:55, and 600 - 605 = -5, which keeps its sign. A
  // fixed time puts TimeLimit in place of Seconds, so both flags together give 600 - 600 = 0.
  // Hours are not cut at two digits: 360000 / 3600 = 100.
  struct Case {
    int32_t Seconds;
    bool TimerMode, CountDown, FixedTime;
    int32_t TimeLimit;
    const char* Text;
    int Alignment;
  } cases[] = {
      {3725, false, false, false, 600, "01:02:05", taCenter},
      {0, false, false, false, 600, "00:00:00", taCenter},
      // Without the timer mode the count-down and fixed flags mean nothing.
      {59, false, true, true, 600, "00:00:59", taCenter},
      {5, true, true, false, 600, "00:09:55", taRightJustify},
      {125, true, false, true, 600, "00:10:00", taRightJustify},
      {125, true, true, true, 600, "00:00:00", taRightJustify},
      // A count-down past its limit reads as the time over.
      {605, true, true, false, 600, "-00:00:05", taRightJustify},
      {360000, false, false, false, 600, "100:00:00", taCenter},
  };
  TestJigsaw& j = StartNewGame();
  Host.PlayWindowActive = false; // the clock shows but does not move
  for (const Case& c : cases) {
    Jigsaw->Info().Seconds = c.Seconds;
    Jigsaw->State().TimerMode = c.TimerMode;
    Jigsaw->State().CountDown = c.CountDown;
    Jigsaw->State().FixedTime = c.FixedTime;
    Jigsaw->State().TimeLimit = c.TimeLimit;
    j.TimerTick();
    EXPECT_EQ(Caption("TimerStatus"), c.Text) << c.Seconds;
    EXPECT_EQ(Host.Ctl().Get("TimerStatus").Alignment, c.Alignment) << c.Seconds;
  }
}

TEST_F(PlayLoopTest, CounterAndClockFollowTheirMenuItems) {
  TestJigsaw& j = StartNewGame();
  j.TimerTick();
  EXPECT_EQ(Caption("SolvedStatus"), "Solved 0 of " + std::to_string(Jigsaw->Info().PieceCount));
  // The tick has already counted one second, but the clock was written before that and still reads
  // zero.
  EXPECT_EQ(Caption("TimerStatus"), "00:00:00");

  Host.Ctl().SetChecked("ShowNum", false);
  Host.Ctl().SetChecked("ShowTimer", false);
  // A count that differs from the one on show proves that the hidden counter is left alone; with 0
  // here a refresh would go unnoticed.
  Jigsaw->Info().SolvedCount = 3;
  j.TimerTick();
  EXPECT_EQ(Caption("SolvedStatus"), "Solved 0 of " + std::to_string(Jigsaw->Info().PieceCount));
  // A refreshed clock would read 00:00:01 by now.
  EXPECT_EQ(Caption("TimerStatus"), "00:00:00");
  EXPECT_EQ(Jigsaw->Info().Seconds, 2) << "the playing time counts whatever shows";
}

TEST_F(PlayLoopTest, PlayingTimeRunsOnlyWhileAPlayWindowIsActiveAndUnsolved) {
  TestJigsaw& j = StartNewGame();
  j.TimerTick();
  j.TimerTick();
  EXPECT_EQ(Jigsaw->Info().Seconds, 2);
  Host.PlayWindowActive = false;
  j.TimerTick();
  EXPECT_EQ(Jigsaw->Info().Seconds, 2);
  Host.PlayWindowActive = true;
  // The window is active again, so only the solved mark can hold the time back here.
  Jigsaw->Info().Solved = true;
  j.TimerTick();
  EXPECT_EQ(Jigsaw->Info().Seconds, 2);
  // The count stops at its largest value rather than wrapping.
  Jigsaw->Info().Solved = false;
  // One more second would overflow a signed 32-bit integer, which is undefined behaviour in C++.
  Jigsaw->Info().Seconds = INT32_MAX;
  j.TimerTick();
  EXPECT_EQ(Jigsaw->Info().Seconds, INT32_MAX);
}

TEST_F(PlayLoopTest, NothingHappensBeforePlay) {
  // The gift is loaded but no game is started, so the tick must neither count nor write a caption.
  TestJigsaw& j = Load();
  j.TimerTick();
  EXPECT_EQ(Jigsaw->Info().Seconds, 0);
  EXPECT_EQ(Caption("SolvedStatus"), "");
}

TEST_F(PlayLoopTest, CompletionPlaysTheSoundAndShowsBothWindowsOnce) {
  TestJigsaw& j = StartNewGame();
  // The completing tick still counts its own second before the text is made: 125 + 1 = 126, or 2
  // minutes and 6 seconds.
  Jigsaw->Info().Seconds = 125;
  Jigsaw->Info().CheatCount = 2;
  SolveAll(j);
  // Sounds made while the game was set up must not be mistaken for those of the tick.
  Host.Sounds.clear();
  j.TimerTick();
  EXPECT_TRUE(Jigsaw->Info().Solved);
  EXPECT_FALSE(j.FJoinPending);
  EXPECT_EQ(Host.Sounds, std::vector<int>{2});
  // The order matters too: the congratulations come before the zoomed picture.
  EXPECT_EQ(Host.ModalForms, (std::vector<std::string>{"CongratsDlg", "ZoomForm"}));
  EXPECT_EQ(Caption("CongratsDlg.JigStatus"),
            "You solved all " + std::to_string(Jigsaw->Info().PieceCount) +
                " pieces in 2 minutes and 6 seconds by cheating 2 times!");
  // Later ticks refresh the panels only; the clock stands still.
  j.TimerTick();
  EXPECT_EQ(Host.ModalForms.size(), 2u);
  EXPECT_EQ(Jigsaw->Info().Seconds, 126);
}

TEST_F(PlayLoopTest, ACountReachedWithTwoGroupsLeftIsNoCompletion) {
  TestJigsaw& j = StartNewGame();
  SolveAll(j);
  // SolvedCount still equals PieceCount, so the groups alone must stop the completion.
  j.Piece(j.PieceTotal() - 1).Group = j.Piece(0).Group + 1;
  j.TimerTick();
  EXPECT_FALSE(Jigsaw->Info().Solved);
  EXPECT_FALSE(j.FJoinPending);
  EXPECT_TRUE(Host.ModalForms.empty());
}

TEST_F(PlayLoopTest, CompletionIsSilentWithSoundOff) {
  TestJigsaw& j = StartNewGame();
  j.SetSound(false);
  SolveAll(j);
  Host.Sounds.clear();
  j.TimerTick();
  EXPECT_TRUE(Jigsaw->Info().Solved);
  EXPECT_TRUE(Host.Sounds.empty());
}

TEST_F(PlayLoopTest, ResultTextsCarryTheCheatSuffix) {
  // Auto-solve takes precedence over the cheat count, as the row with 7 cheats shows, and one
  // cheat has a wording of its own.
  struct Case {
    uint16_t Cheats;
    bool AutoSolve;
    const char* Suffix;
  } cases[] = {
      {0, false, " without cheating!"},     {1, false, " by cheating once!"},
      {2, false, " by cheating 2 times!"},  {40, false, " by cheating 40 times!"},
      {0, true, ".  You used Auto-solve!"}, {7, true, ".  You used Auto-solve!"},
  };
  TestJigsaw& j = StartNewGame();
  // Minutes are not carried into hours: 3725 = 62 * 60 + 5.
  Jigsaw->Info().Seconds = 3725;
  // The congratulations text names PieceCount whatever this holds; only the about box reports the
  // 5.
  Jigsaw->Info().SolvedCount = 5;
  const std::string pieces = std::to_string(Jigsaw->Info().PieceCount);
  for (const Case& c : cases) {
    Jigsaw->Info().CheatCount = c.Cheats;
    Jigsaw->Info().AutoSolveUsed = c.AutoSolve;
    EXPECT_EQ(j.GetSolvedText(),
              "You solved all " + pieces + " pieces in 62 minutes and 5 seconds" + c.Suffix);
    j.FillAboutJigsaw();
    EXPECT_EQ(Caption("AboutJigDlg.JigStatus"),
              "You have solved 5 out of " + pieces + " pieces" + c.Suffix);
  }
}

TEST_F(PlayLoopTest, AboutThisJigsawDescribesTheGift) {
  TestJigsaw& j = StartNewGame();
  j.FillAboutJigsaw();
  EXPECT_EQ(Caption("AboutJigDlg.TitleName"), "Coffee");
  EXPECT_EQ(Caption("AboutJigDlg.PuzzleStats"),
            std::to_string(Jigsaw->Info().PieceCount) + " pieces " +
                std::to_string(Jigsaw->Info().Columns) + "x" + std::to_string(Jigsaw->Info().Rows) +
                ", (600x400)");
  // 38081.5 is 2004-04-04 at noon; the C locale's short date.
  EXPECT_EQ(Caption("AboutJigDlg.CreationStats"), "Created 04/04/04 by version v4.04 ");
  Jigsaw->Info().InfoText = "About the coffee";
  // The text is present but switched off, so the memo must stay empty until the flag is set and
  // the box filled again.
  Jigsaw->Info().ShowInfoText = false;
  j.FillAboutJigsaw();
  EXPECT_EQ(Caption("AboutJigDlg.Memo1"), "");
  Jigsaw->Info().ShowInfoText = true;
  j.FillAboutJigsaw();
  EXPECT_EQ(Caption("AboutJigDlg.Memo1"), "About the coffee");
}

TEST_F(PlayLoopTest, VersionNoteNamesTheMajorVersionTheFormatExpects) {
  // Formats 1 to 5 expect the major versions 1, -1, 2, 3 and 4, and a note appears when the
  // version text has another number or none that can be read. Formats outside that range get no
  // note. The leading letter may be a capital, as in V3.
  struct Case {
    int16_t Format;
    const char* Version;
    const char* Note;
  } cases[] = {
      {5, "v4.04", ""},      {3, "v4.04", " (as v2)"}, {3, "v2.10", ""},    {1, "v1.0", ""},
      {4, "V3", ""},         {2, "v4", " (as v-1)"},   {6, "v4.04", ""},    {0, "v9", ""},
      {-1, "v9", ""},        {5, "v", " (as v4)"},     {5, "", " (as v4)"}, {1, "vX", " (as v1)"},
      {3, "x0", " (as v2)"},
  };
  TestJigsaw& j = StartNewGame();
  for (const Case& c : cases) {
    Jigsaw->Info().FormatVersion = c.Format;
    Jigsaw->Info().Version = c.Version;
    j.FillAboutJigsaw();
    const std::string text = Caption("AboutJigDlg.CreationStats");
    // The 12 skips the length of " by version " itself. A space follows the version even when the
    // note is empty, and a note brings its own leading space, so two stand between them.
    EXPECT_EQ(text.substr(text.find(" by version ") + 12), std::string(c.Version) + " " + c.Note)
        << c.Format << " " << c.Version;
  }
}

TEST_F(PlayLoopTest, PictureWindowTakesThePictureShape) {
  TestJigsaw& j = StartNewGame(); // 600 x 400
  // A new layout keeps the client width and takes the picture's height for it.
  EXPECT_EQ(Host.Ctl().Get("OverlayForm").Width, 160);
  // 160 * 400 / 600 = 106.67, cut down to 106.
  EXPECT_EQ(Host.Ctl().Get("OverlayForm").Height, 106);
  // The smaller of the two possible fits wins. At 900 x 100 the height gives 100 * 600 / 400 = 150
  // columns, while the width would need 600 rows. At 100 x 900 the width gives 66.67 rows, cut to
  // 66.
  struct Case {
    int Width, Height, FitWidth, FitHeight;
  } cases[] = {
      {900, 100, 150, 100}, // very wide: the dragged height holds
      {100, 900, 100, 66},  // very tall: the dragged width holds
      {300, 200, 300, 200}, // the picture's shape already
  };
  for (const Case& c : cases) {
    Host.Ctl().Change("OverlayForm", [&](ControlState& s) {
      s.Width = c.Width;
      s.Height = c.Height;
    });
    j.FitPictureWindow();
    EXPECT_EQ(Host.Ctl().Get("OverlayForm").Width, c.FitWidth);
    EXPECT_EQ(Host.Ctl().Get("OverlayForm").Height, c.FitHeight);
  }
}

TEST_F(PlayLoopTest, ZoomPictureIsCentredOnBlack) {
  TestJigsaw& j = StartNewGame(); // 600 x 400, proportions 3 : 2
  gfx::Bitmap screen(1000, 400);
  // A colour other than black shows that the margins are really painted, not just left as they
  // were.
  std::fill(screen.Bits(), screen.Bits() + 1000 * 400, 0x123456u);
  j.DrawZoomPicture(screen);
  // Fitted to 600 x 400 in the middle: 200 black columns on either side.
  EXPECT_EQ(screen.Pixel(0, 200), 0u);
  EXPECT_EQ(screen.Pixel(199, 200), 0u);
  // The picture covers columns 200 to 799, so this is the first column of the right margin.
  EXPECT_EQ(screen.Pixel(800, 200), 0u);
  // At 600 x 400 the picture is not scaled, so screen column 400 is picture column 400 - 200 =
  // 200, in the same row.
  EXPECT_EQ(screen.Pixel(400, 200), j.FullPicture().Pixel(200, 200));
  // Margins under a tenth of the screen: stretched to the full width instead.
  gfx::Bitmap nearly(640, 400);
  // Keeping the shape would leave 640 - 600 = 40 columns, 20 on either side, against a tenth of
  // 64.
  j.DrawZoomPicture(nearly);
  // This relies on the sample picture not being pure black at its left and right edges in this
  // row.
  EXPECT_NE(nearly.Pixel(0, 200), 0u);
  EXPECT_NE(nearly.Pixel(639, 200), 0u);
}

} // namespace
