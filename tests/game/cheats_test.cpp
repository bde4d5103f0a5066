// The cheats on a 3 x 3 grid of hand-made pieces far apart, and auto-solve on
// a real cut of 100 pieces, all in virtual time: the neighbour toward a
// press, showing, fetching and turning, the hint's and auto-solve's draws,
// stopping, pausing and cutting glides short, and the commands refused while
// auto-solve runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mouse_fixture.h"
#include "util/clock.h"

namespace {

using gfx::Point;

// A headless host whose board repaints and message processing a test can watch.
class CheatHost : public HeadlessHost {
public:
  void UpdateNow(const std::string& control) override {
    HeadlessHost::UpdateNow(control);
    if (control == "PaintBox1" && OnBoardShown) OnBoardShown();
  }
  void ProcessMessages() override {
    ++Processed;
    if (OnProcess) OnProcess(Processed);
  }
  std::function<void()> OnBoardShown;
  std::function<void(int call)> OnProcess;
  int Processed = 0;
};

// The random state after one draw from state.
uint32_t NextState(uint32_t state) {
  return state * 134775813u + 1u;
}

class Cheats : public ::testing::Test {
protected:
  void SetUp() override {
    InstallClock(&clock);
    // A test that lays the grid out again starts from a quiet host.
    host.Processed = 0;
    host.OnProcess = nullptr;
    host.OnBoardShown = nullptr;
    host.LeftDown = host.MouseWaiting = false;
    host.Sounds.clear();
    game.StopSolving(); // a finished AutoSolve leaves it to its window's close
    std::vector<Point> places;
    for (int k = 0; k < 9; ++k)
      places.push_back({20 + (k % 3) * 120, 20 + (k / 3) * 90});
    game.LayOutGrid(3, 3, 40, 40, 500, 400, places);
    game.SetState(gsPlaying);
    game.Config().ShowShadows = false;
  }
  void TearDown() override { InstallClock(nullptr); }

  void AllowRotation() {
    host.Answers.push_back(Answer::No); // no random turns now
    ASSERT_TRUE(RunBoardCommand(game, "Rotation"));
  }
  Point Fit(int a, int b) { return *FitPosition(game.Piece(a), game.Piece(b)); }
  Point TopLeft(int k) { return {game.Piece(k).Left, game.Piece(k).Top}; }
  // Each board repaint done at once: the index of the piece shown lifted
  // then (-1 for none) and whether it showed with a shadow.
  void RecordFlashes() {
    Flashes.clear();
    Shadowed.clear();
    host.OnBoardShown = [this] {
      Flashes.push_back(game.Moving().empty() ? -1 : game.Moving().front()->Index);
      if (!game.Moving().empty()) Shadowed.push_back(game.Config().ShowShadows);
    };
  }
  // A stop asked for at the call'th message processing of auto-solve.
  void StopAt(int call) {
    host.OnProcess = [this, call](int n) {
      if (n == call) game.StopSolving();
    };
  }
  std::vector<int> Flashing(std::vector<int> pair, int times) {
    std::vector<int> expected;
    for (int k = 0; k < times; ++k)
      for (int piece : pair)
        expected.insert(expected.end(), {piece, -1});
    return expected;
  }

  VirtualClock clock;
  CheatHost host;
  MouseGame game{host, ""};
  GameMouse mouse{host, game};
  std::vector<int> Flashes;
  std::vector<bool> Shadowed;
};

// ---- The neighbour toward a point ----

TEST_F(Cheats, TheNeighbourTowardThePressUndoesThePiecesTurn) {
  // The centre piece 4 (at 140, 110, 40 x 40) has its four neighbours:
  // up 1, right 5, down 7, left 3 in the picture.
  struct Case {
    int Rotation;
    Point Press;
    int Expected;
  };
  const Point up{160, 114}, right{176, 130}, down{160, 146}, left{144, 130};
  const Case cases[] = {
      {0, up, 1},         {0, right, 5},      {0, down, 7}, {0, left, 3},  {1, up, 3},
      {1, right, 1},      {1, down, 5},       {1, left, 7}, {2, up, 7},    {2, right, 3},
      {2, down, 1},       {2, left, 5},       {3, up, 5},   {3, right, 7}, {3, down, 3},
      {3, left, 1},       {0, {160, 130}, 5}, // on the centre: right
      {0, {170, 120}, 5},                     // as far right as up: right
      {0, {150, 120}, 3},                     // as far left as up: left
  };
  for (const Case& c : cases) {
    game.Piece(4).Rotation = static_cast<uint8_t>(c.Rotation);
    const TFormPiece* n = game.NeighbourToward(game.Piece(4), c.Press.X, c.Press.Y);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Index, c.Expected)
        << "rotation " << c.Rotation << " at " << c.Press.X << ", " << c.Press.Y;
  }
}

TEST_F(Cheats, WithoutAFreeNeighbourThatWayTheFirstOfUpRightDownLeftIsTaken) {
  // Piece 0 has no neighbour up or left: right comes first.
  EXPECT_EQ(game.NeighbourToward(game.Piece(0), 40, 0)->Index, 1);
  EXPECT_EQ(game.NeighbourToward(game.Piece(0), 0, 40)->Index, 1);
  // Piece 4's neighbour up is joined to it: right, then down, then left.
  game.Join({4, 1});
  EXPECT_EQ(game.NeighbourToward(game.Piece(4), 160, 0)->Index, 5);
  game.Join({4, 1, 5});
  EXPECT_EQ(game.NeighbourToward(game.Piece(4), 160, 0)->Index, 7);
  game.Join({4, 1, 5, 7, 3});
  EXPECT_EQ(game.NeighbourToward(game.Piece(4), 160, 0), nullptr);
}

// ---- The piece popup ----

TEST_F(Cheats, ThePiecePopupEnablesItsCheatsByNeighbourTurnAndOption) {
  AllowRotation();
  auto popupOn = [&](int k) {
    mouse.RightClick(game.Middle(k), "none");
    const Controls& c = host.Ctl();
    return std::vector<bool>{c.Get("ShowNeighbor").Enabled, c.Get("FetchNeighbor").Enabled,
                             c.Get("RightWayUp2").Enabled};
  };
  EXPECT_EQ(popupOn(0), (std::vector<bool>{true, true, false}));
  game.RotateGroup(game.Piece(0), 1, false);
  EXPECT_EQ(popupOn(0), (std::vector<bool>{true, true, true}));
  game.SetCheating(false, true);
  EXPECT_EQ(popupOn(0), (std::vector<bool>{false, false, false}));
  game.SetCheating(true, true);
  game.RotateGroup(game.Piece(0), 3, false);
  game.Join({0, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(popupOn(4), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(game.Info().CheatCount, 0) << "opening the popup is no cheat";
}

// ---- Fetching and showing ----

TEST_F(Cheats, ShiftLeftFetchesTheNeighbourTowardThePressAndJoinsItOnce) {
  const uint32_t before = clock.Now;
  mouse.Down(mbLeft, {175, 130}, true); // on piece 4, toward its right neighbour
  mouse.Up({175, 130});
  EXPECT_EQ(TopLeft(5), Fit(5, 4));
  EXPECT_EQ(TopLeft(4), (Point{140, 110})) << "the pressed piece stays";
  EXPECT_TRUE(game.Piece(5).Joined);
  EXPECT_EQ(game.Info().SolvedCount, 2);
  EXPECT_EQ(game.Info().CheatCount, 1);
  EXPECT_EQ(host.Sounds, std::vector<int>{1});
  EXPECT_EQ(game.DragState(), dsIdle);
  // 80 pixels at speed 6: a frame every 6 pixels on a 4 ms grid.
  EXPECT_GE(clock.Now - before, 80u / 6 * 4) << "the glide took its frames' time";
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Cheats, FetchingFromThePopupTurnsTheNeighbourLikeThePieceFirst) {
  AllowRotation();
  game.RotateGroup(game.Piece(4), 1, false);
  game.RotateGroup(game.Piece(1), 2, false);
  // Turned a quarter clockwise, piece 4's neighbour above in the picture
  // lies to its right on the screen.
  mouse.RightClick({176, 130}, "FetchNeighbor");
  EXPECT_EQ(game.Piece(1).Rotation, 1);
  EXPECT_TRUE(game.Piece(1).Joined);
  EXPECT_EQ(TopLeft(1), Fit(1, 4));
  EXPECT_FALSE(game.Piece(5).Joined);
  EXPECT_EQ(game.Info().CheatCount, 1);
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Cheats, ShiftRightFlashesTheNeighbourEightTimesWithItsShadow) {
  RecordFlashes();
  const uint32_t before = clock.Now;
  mouse.Down(mbRight, {160, 114}, true); // toward piece 1
  EXPECT_EQ(Flashes, Flashing({1}, 8));
  EXPECT_EQ(Shadowed, std::vector<bool>(8, true));
  EXPECT_FALSE(game.Config().ShowShadows) << "the option comes back";
  EXPECT_GE(clock.Now - before, 16u * 100u);
  EXPECT_EQ(game.Info().CheatCount, 1);
  EXPECT_EQ(TopLeft(1), (Point{140, 20})) << "nothing moves";
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Cheats, ShowingANeighbourInAMinimisedTrayRestoresTheTrayFirst) {
  TBox& tray = game.AddTray(5, {310, 20, 490, 180}, {1});
  game.FitPiecesInTray(tray);
  game.ToggleMinimised(tray);
  ASSERT_FALSE(tray.FOpen);
  host.Sounds.clear();
  RecordFlashes();
  mouse.Down(mbRight, {160, 114}, true);
  EXPECT_TRUE(tray.FOpen);
  EXPECT_EQ(host.Sounds, std::vector<int>{4});
  EXPECT_EQ(std::count(Flashes.begin(), Flashes.end(), 1), 8);
}

TEST_F(Cheats, WithCheatsOffShiftPressesAreOrdinaryOnes) {
  game.SetCheating(false, true);
  mouse.Down(mbLeft, {175, 130}, true);
  EXPECT_EQ(game.DragState(), dsDragPieces);
  mouse.Up({175, 130});
  EXPECT_EQ(game.Info().CheatCount, 0);
  EXPECT_FALSE(game.Piece(5).Joined);
}

// ---- Right way up ----

TEST_F(Cheats, RightWayUpTurnsAJoinedPiecesGroupAboutIt) {
  AllowRotation();
  game.Join({4, 5});
  game.RotateGroup(game.Piece(4), 2, false);
  const Point pressed = TopLeft(5);
  mouse.RightClick(game.Middle(5), "RightWayUp2");
  EXPECT_EQ(game.Piece(4).Rotation, 0);
  EXPECT_EQ(game.Piece(5).Rotation, 0);
  EXPECT_EQ(TopLeft(5), pressed);
  EXPECT_EQ(TopLeft(4), Fit(4, 5));
  EXPECT_EQ(game.Info().CheatCount, 1);
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Cheats, RightWayUpJoinsALoosePieceWhereItThenFits) {
  AllowRotation();
  const Point fit = Fit(4, 3);
  game.Piece(4).Left = fit.X;
  game.Piece(4).Top = fit.Y;
  game.Recount();
  game.RotateGroup(game.Piece(4), 3, false);
  ASSERT_FALSE(game.Piece(4).Joined) << "turned, it does not fit";
  mouse.RightClick(game.Middle(4), "RightWayUp2");
  EXPECT_EQ(game.Piece(4).Rotation, 0);
  EXPECT_TRUE(game.Piece(4).Joined);
  EXPECT_EQ(game.Info().SolvedCount, 2);
  EXPECT_EQ(game.Info().CheatCount, 1);
}

// ---- The hint ----

TEST_F(Cheats, TheHintDrawsTheOpenPieceOfTheLargestGroupAndFlashesItWithItsNeighbour) {
  // The largest group 0, 1, 2, 3: piece 0 is surrounded by its group, the
  // others are open; the k-th open one and its first neighbour elsewhere flash.
  struct Case {
    uint32_t Seed;
    std::vector<int> Pair;
  };
  const Case cases[] = {{1, {1, 4}}, {8, {2, 5}}, {16, {3, 4}}, {24, {3, 4}}};
  for (const Case& c : cases) {
    SetUp();
    game.Join({0, 1, 2, 3});
    RecordFlashes();
    RandomState = c.Seed;
    game.CheatHint();
    EXPECT_EQ(RandomState, NextState(c.Seed)) << "one draw";
    EXPECT_EQ(Flashes, Flashing(c.Pair, 8)) << "seed " << c.Seed;
    EXPECT_EQ(game.Info().CheatCount, 1);
    EXPECT_EQ(CheckPlayInvariants(game), "");
  }
}

TEST_F(Cheats, AHintWithStaleSurroundedFlagsRefreshesThemOnTheWay) {
  game.Join({0, 1, 2, 3});
  for (int k : {0, 1, 2, 3})
    game.Piece(k).Surrounded = true; // as joins by other pieces may leave them
  RecordFlashes();
  RandomState = 77;
  game.CheatHint();
  EXPECT_EQ(RandomState, NextState(77)) << "a draw of none still advances the state";
  EXPECT_EQ(Flashes, Flashing({1, 4}, 8));
}

TEST_F(Cheats, AHintWithoutGroupsTakesTheBoardsFirstPiece) {
  RecordFlashes();
  RandomState = 5;
  game.CheatHint();
  EXPECT_EQ(Flashes, Flashing({0, 1}, 8));
}

TEST_F(Cheats, AHintOnACompletePuzzleDoesNothingAndOnAnEmptyBoardCountsOnly) {
  RecordFlashes();
  game.Join({0, 1, 2, 3, 4, 5, 6, 7, 8});
  RandomState = 9;
  game.CheatHint();
  EXPECT_EQ(game.Info().CheatCount, 0);
  EXPECT_EQ(RandomState, 9u);
  EXPECT_TRUE(Flashes.empty());

  SetUp();
  RecordFlashes();
  game.AddTray(1, {0, 0, 500, 400}, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  RandomState = 9;
  RunBoardCommand(game, "Hint1");
  EXPECT_EQ(game.Info().CheatCount, 1);
  EXPECT_EQ(RandomState, 9u);
  EXPECT_TRUE(Flashes.empty());
}

// ---- Auto-solve ----

TEST_F(Cheats, AutoSolveDrawsOneOpenPieceOfTheLargestGroupEachPass) {
  // The largest group 0, 1, 2: the drawn piece's neighbour below joins.
  struct Case {
    uint32_t Seed;
    int Joined;
  };
  for (const Case& c : {Case{1, 3}, Case{11, 4}, Case{22, 5}}) {
    SetUp();
    game.Join({0, 1, 2});
    StopAt(3); // after the first pass's join
    RandomState = c.Seed;
    game.AutoSolve();
    EXPECT_EQ(RandomState, NextState(c.Seed)) << "one draw for one pass";
    EXPECT_EQ(game.Info().SolvedCount, 4) << "seed " << c.Seed;
    EXPECT_TRUE(game.Piece(c.Joined).Joined) << "seed " << c.Seed;
    EXPECT_EQ(CheckPlayInvariants(game), "");
  }
}

TEST_F(Cheats, AutoSolveFromScratchCentresTheSeedUprightAndAddsANeighbourEachPass) {
  AllowRotation();
  game.RotateGroup(game.Piece(0), 3, false);
  StopAt(2); // after the seed's glide
  RandomState = 3;
  game.AutoSolve();
  // Every group is one piece: the board list's first, piece 0, is the seed;
  // the 120 x 120 picture is centred on the 500 x 400 board.
  EXPECT_EQ(game.Piece(0).Rotation, 0);
  EXPECT_EQ(TopLeft(0), (Point{250 - 60, 200 - 60}));
  EXPECT_EQ(game.Info().SolvedCount, 0);

  SetUp();
  // Four passes: the first joins a pair, every later one at most one more
  // piece (a piece drawn by a stale Surrounded flag finds no neighbour).
  std::vector<int> solved;
  host.OnProcess = [&](int call) {
    if (call >= 3) solved.push_back(game.Info().SolvedCount);
    if (call == 6) game.StopSolving();
  };
  game.AutoSolve();
  ASSERT_EQ(solved.size(), 4u);
  EXPECT_EQ(solved.front(), 2);
  for (size_t k = 1; k < solved.size(); ++k)
    EXPECT_LE(solved[k] - solved[k - 1], 1);
  EXPECT_GE(solved.back(), 4);
  EXPECT_FALSE(game.IsSolving());
  EXPECT_TRUE(game.Moving().empty());
  EXPECT_EQ(game.Info().CheatCount, 1);
  EXPECT_TRUE(game.Info().AutoSolveUsed);
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Cheats, AHeldLeftButtonPausesTheJoiningAndAPressCutsTheGlideShort) {
  host.LeftDown = true;
  StopAt(5);
  game.AutoSolve();
  EXPECT_EQ(game.Info().SolvedCount, 0);
  EXPECT_EQ(TopLeft(0), (Point{190, 140})) << "the seed is placed all the same";

  SetUp();
  // A press waits while the seed glides; it is gone by the next glide.
  host.MouseWaiting = true;
  host.OnProcess = [this](int call) {
    if (call == 2) host.MouseWaiting = false;
    if (call == 3) game.StopSolving();
  };
  game.AutoSolve();
  EXPECT_EQ(TopLeft(0), (Point{24, 23})) << "the seed's glide stopped at its first frame";
  EXPECT_EQ(game.Info().SolvedCount, 2) << "the next glide went to its end";
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Cheats, WhileAutoSolveRunsTheCommandsThatWouldReplaceItsPiecesAreRefused) {
  const char* const refused[] = {"Restart1",  "PieceSize", "PieceSize1", "PieceSize2",
                                 "SpeedSize", "Solve1",    "Solve2"};
  std::vector<std::string> enabledInside;
  host.OnProcess = [&](int call) {
    if (call != 1) return;
    for (const char* item : refused)
      if (host.Ctl().Get(item).Enabled) enabledInside.push_back(item);
    EXPECT_FALSE(RunBoardCommand(game, "Solve2")) << "a second auto-solve";
    game.AutoSolveInWindow(); // even when asked for directly
    EXPECT_EQ(game.Info().CheatCount, 1);
    game.StopSolving();
  };
  RunBoardCommand(game, "Solve1");
  EXPECT_TRUE(enabledInside.empty()) << enabledInside.front();
  for (const char* item : refused)
    EXPECT_TRUE(host.Ctl().Get(item).Enabled) << item << " is back";
  EXPECT_FALSE(host.Ctl().Get("SolveDlg.SolveDlg").Visible);

  // With cheats switched off meanwhile, the Auto-Solve! items stay off.
  host.OnProcess = [&](int) {
    game.SetCheating(false, true);
    game.StopSolving();
  };
  RunBoardCommand(game, "Solve2");
  EXPECT_FALSE(host.Ctl().Get("Solve1").Enabled);
  EXPECT_TRUE(host.Ctl().Get("Restart1").Enabled);
}

TEST_F(Cheats, TheSolveWindowShowsWhileSolvingWithTheProgressAndStopsWhenItCloses) {
  std::vector<int> progress;
  std::vector<bool> visible;
  host.Ctl().OnChange = [&](const std::string& name, const ControlState& s) {
    if (name == "SolveDlg.SolveGauge") progress.push_back(s.Tag);
    if (name == "SolveDlg.SolveDlg") visible.push_back(s.Visible);
  };
  game.Join({0, 1});
  host.Ctl().Change("SolveDlg.SolveGauge", [](ControlState& s) { s.Tag = 50; });
  progress.clear();
  RunBoardCommand(game, "Solve2");
  EXPECT_EQ(game.Info().SolvedCount, 9);
  EXPECT_EQ(visible, (std::vector<bool>{true, false}));
  // 2 of 9 at the start, then every new percentage.
  EXPECT_EQ(progress, (std::vector<int>{22, 33, 44, 55, 66, 77, 88}));
  EXPECT_FALSE(game.IsSolving());
}

TEST_F(Cheats, AResizeOrADeletedSaveWhileAutoSolveServesMessagesIsSafe) {
  host.OnProcess = [this](int call) {
    if (call == 4) {
      game.SetBoardSize(420, 330);
      game.ResizeBoard(420, 330, true);
    }
  };
  game.AutoSolve();
  EXPECT_EQ(game.Info().SolvedCount, 9);
  EXPECT_EQ(CheckPlayInvariants(game), "");

  SetUp();
  host.OnProcess = [this](int call) {
    if (call == 3) game.DeleteSavedGame();
  };
  game.AutoSolve();
  EXPECT_EQ(host.Processed, 3) << "deleting the saved game stops auto-solve there";
  EXPECT_TRUE(game.Moving().empty());
}

TEST_F(Cheats, AutoSolveMinimisesATrayAsSoonAsItIsEmpty) {
  TBox& tray = game.AddTray(3, {300, 250, 490, 395}, {8});
  game.FitPiecesInTray(tray);
  std::vector<bool> openAtCall;
  host.OnProcess = [&](int) { openAtCall.push_back(tray.FOpen); };
  game.AutoSolve();
  EXPECT_EQ(game.Info().SolvedCount, 9);
  EXPECT_FALSE(tray.FOpen);
  EXPECT_EQ(std::count(host.Sounds.begin(), host.Sounds.end(), 4), 1);
  // Once piece 8 has left it, the tray is minimised by the end of that pass.
  ASSERT_FALSE(openAtCall.empty());
  EXPECT_TRUE(openAtCall.front());
}

TEST_F(Cheats, TheClockRunsWhileAutoSolveWorksInAnApplicationInTheBackground) {
  struct Case {
    bool Solving, PlayWindowActive, ApplicationActive;
    int Seconds;
  };
  const Case cases[] = {{false, false, false, 0},
                        {true, false, false, 1},
                        {true, false, true, 0},
                        {false, true, true, 1}};
  for (const Case& c : cases) {
    game.Info().Seconds = 0;
    game.FSolving = c.Solving;
    host.PlayWindowActive = c.PlayWindowActive;
    host.ApplicationActive = c.ApplicationActive;
    game.TimerTick();
    EXPECT_EQ(game.Info().Seconds, c.Seconds)
        << c.Solving << c.PlayWindowActive << c.ApplicationActive;
  }
  game.FSolving = false;
}

// ---- Auto-solve always ends ----

// Rounds of message processing after which a test takes auto-solve for hung
// and stops it; a solve of the 3 x 3 grid needs about a dozen.
constexpr int HungAfterRounds = 300;

TEST_F(Cheats, AutoSolveMendsPiecesThatShareAGroupUnjoinedAndSolvesThePuzzle) {
  struct Case {
    const char* Name;
    std::function<void()> Break;
  };
  const Case cases[] = {
      {"a start that failed: every piece in group 0 at its home place, NextGroupId 0",
       [this] {
         game.Join({0, 1, 2, 3, 4, 5, 6, 7, 8});
         for (int k = 0; k < 9; ++k) {
           game.Piece(k).Group = 0;
           game.Piece(k).Joined = false;
         }
         game.Info().NextGroupId = 0;
       }},
      // Piece 8, the last of the run, is the one really surrounded.
      {"the two right columns joined, every piece marked surrounded",
       [this] {
         game.Join({1, 2, 4, 5, 7, 8});
         for (int k = 0; k < 9; ++k)
           game.Piece(k).Surrounded = true;
       }},
      {"every piece marked joined, each in a group of its own",
       [this] {
         for (int k = 0; k < 9; ++k)
           game.Piece(k).Joined = true;
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.Break();
    game.Recount();
    host.OnProcess = [this](int call) {
      if (call >= HungAfterRounds) game.StopSolving();
    };
    RandomState = 1;
    game.AutoSolve();
    EXPECT_LT(host.Processed, HungAfterRounds) << c.Name << ": it ended by itself";
    EXPECT_EQ(game.Info().SolvedCount, 9) << c.Name;
    for (int k = 1; k < 9; ++k)
      EXPECT_EQ(game.Piece(k).Group, game.Piece(0).Group) << c.Name << ", piece " << k;
    EXPECT_GT(game.Info().NextGroupId, game.Piece(0).Group) << c.Name;
    EXPECT_TRUE(game.Moving().empty()) << c.Name;
    EXPECT_EQ(CheckPlayInvariants(game), "") << c.Name;
  }
}

TEST_F(Cheats, AutoSolveEndsAfterAPassThatCouldJoinNothing) {
  // Drops that never snap end it after the pass whose glide brought a
  // neighbour in vain; the piece of a one-piece puzzle, with no neighbour,
  // after the pass that finds it surrounded already.
  struct Case {
    const char* Name;
    std::function<void()> Make;
    int Passes;
  };
  const Case cases[] = {
      {"no snapping", [this] { game.Config().SnapDivisor = 0; }, 1},
      {"one piece",
       [this] {
         game.LayOutGrid(1, 1, 40, 40, 500, 400);
         game.SetState(gsPlaying);
       },
       2},
  };
  for (const Case& c : cases) {
    SetUp();
    c.Make();
    host.OnProcess = [this](int call) {
      if (call >= HungAfterRounds) game.StopSolving();
    };
    RandomState = 7;
    RunBoardCommand(game, "Solve2");
    // The first pass serves messages three times, every later one once.
    EXPECT_EQ(host.Processed, 2 + c.Passes) << c.Name;
    uint32_t state = 7;
    for (int pass = 0; pass < c.Passes; ++pass)
      state = NextState(state);
    EXPECT_EQ(RandomState, state) << c.Name << ": one draw a pass";
    EXPECT_EQ(game.Info().SolvedCount, 0) << c.Name;
    EXPECT_FALSE(game.IsSolving()) << c.Name;
    EXPECT_FALSE(host.Ctl().Get("SolveDlg.SolveDlg").Visible) << c.Name;
    EXPECT_TRUE(host.Ctl().Get("Solve1").Enabled) << c.Name << ": it can be started again";
    EXPECT_TRUE(game.Moving().empty()) << c.Name;
    EXPECT_EQ(CheckPlayInvariants(game), "") << c.Name;
  }
}

// A real cut of 10 x 10 pieces solved to the end.
TEST(AutoSolve, AHundredPiecesAreSolvedInVirtualTimeAndCongratulatedByTheNextTick) {
  VirtualClock clock;
  InstallClock(&clock);
  HeadlessHost host;
  MouseGame game(host, "");
  game.Cut(200, 160, 10, 10, osCard, 640, 480);
  game.SetState(gsPlaying);
  ASSERT_EQ(game.PieceTotal(), 100);
  game.AutoSolve();
  InstallClock(nullptr);
  EXPECT_EQ(game.Info().SolvedCount, 100);
  for (int k = 0; k < 100; ++k)
    ASSERT_EQ(game.Piece(k).Group, game.Piece(0).Group) << "piece " << k;
  EXPECT_TRUE(game.Info().AutoSolveUsed);
  EXPECT_EQ(game.Info().CheatCount, 1);
  EXPECT_EQ(CheckPlayInvariants(game), "");
  EXPECT_GT(clock.Now, 1000u) << "the glides waited on the virtual clock";
  game.TimerTick();
  EXPECT_TRUE(game.Info().Solved);
  EXPECT_EQ(host.Sounds.back(), 2);
  EXPECT_EQ(host.ModalForms, (std::vector<std::string>{"CongratsDlg", "ZoomForm"}));
  EXPECT_EQ(host.Ctl().Get("CongratsDlg.JigStatus").Caption.substr(0, 31),
            "You solved all 100 pieces in 0 ");
  EXPECT_NE(host.Ctl().Get("CongratsDlg.JigStatus").Caption.find("You used Auto-solve!"),
            std::string::npos);
}

} // namespace
