#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generate_fixture.h"
#include "pieces/color_sort.h"
#include "pieces/grid.h"
#include "util/error.h"

namespace {

TEST(ChooseGrid, CountsOfZeroOrLessStillGiveOnePiece) {
  const struct {
    int W, H, P;
    TGrid Want;
  } cases[] = {
      {640, 480, 1, {1, 1, 1}}, // ends at cell 513
      {640, 480, 0, {1, 1, 1}},       {10, 10, 0, {1, 1, 1}},
      {3, 3, 0, {1, 1, 1}},           {3, 3, -1, {1, 1, 1}}, // 65535 as the unsigned count
      {2, 600, 5, {1, 1, 1}},                                // no column at any cell size
      {640, 480, -1, {80, 60, 4800}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseGrid(static_cast<uint16_t>(c.W), static_cast<uint16_t>(c.H),
                         static_cast<uint16_t>(c.P)),
              c.Want)
        << c.W << "x" << c.H << " for " << c.P;
}

class BuildPuzzleTest : public GameTest {};

TEST_F(BuildPuzzleTest, StoresTheGridAndPutsEveryPieceOnTheBoard) {
  TestJigsaw& j = Load({99});
  j.BuildPuzzle();
  EXPECT_EQ(ChooseGrid(600, 400, 99),
            (TGrid{Jigsaw->Info().Columns, Jigsaw->Info().Rows, Jigsaw->Info().PieceCount}));
  EXPECT_EQ(Jigsaw->Info().PictureWidth, 600);
  EXPECT_EQ(Jigsaw->Info().ScaledHeight, 400);
  ASSERT_EQ(j.PieceTotal(), Jigsaw->Info().PieceCount);
  ASSERT_EQ(j.TrayCount(), 1);
  EXPECT_EQ(j.CurrentTray(), &j.Board());
  EXPECT_EQ(j.Board().Pieces(), j.AllPieces()) << "the board holds every piece in index order";
  EXPECT_TRUE(j.PieceMap().empty());
}

TEST_F(BuildPuzzleTest, RanksTheColourKeys) {
  TestJigsaw& j = Load({30});
  j.BuildPuzzle();
  std::vector<int> ranks;
  for (TFormPiece* p : j.AllPieces()) {
    ASSERT_NE(p->ColorKey & ColorRankBit, 0) << "piece " << p->Index;
    ranks.push_back(p->ColorKey - ColorRankBit);
  }
  EXPECT_EQ(ranks[0], 0);
  std::sort(ranks.begin(), ranks.end());
  for (int k = 0; k < static_cast<int>(ranks.size()); ++k)
    ASSERT_EQ(ranks[static_cast<size_t>(k)], k);
}

TEST_F(BuildPuzzleTest, ReseedsBeforeEveryCut) {
  TestJigsaw& j = Load({12, 2, false, 99, 6, 7});
  j.BuildPuzzle();
  const CutRecord first = CutRecord::Of(j);
  const uint32_t after = RandomState;
  for (int k = 0; k < 5; ++k)
    Random(1000); // the play goes on drawing
  j.BuildPuzzle();
  EXPECT_TRUE(CutRecord::Of(j) == first) << "two cuts of one gift give the same pieces";
  EXPECT_EQ(RandomState, after);
}

// The decode the player starts before its window is taken over by the first
// load of the same gift; a gift whose picture changed in between is decoded
// again, never shown with the picture it had.
TEST_F(BuildPuzzleTest, TakesOverTheDecodeStartedBeforeTheWindowOfItsOwnGiftOnly) {
  // The same file, not written again: a decode reading it while it is
  // rewritten would see it cut short.
  const std::filesystem::path gift = MakeGift({12});
  TJigsaw::DecodePictureEarly(gift.string());
  TestJigsaw& same = LoadGift(gift);
  gfx::Bitmap24 direct;
  same.LoadPicture(direct);
  same.StartJigsaw(false);
  EXPECT_TRUE(same.Picture() == direct);

  TJigsaw::DecodePictureEarly(MakeGift({12}).string()); // coffee.jpg, 600 x 400
  TestJigsaw& changed = Load({.Picture = "rocket.jpg"});
  changed.StartJigsaw(false);
  EXPECT_EQ(changed.Picture().Width(), 640);
  EXPECT_EQ(Jigsaw->Info().PictureWidth, 640);
}

// LoadZodu starts the picture's decode; the cut takes its picture, or its
// failure with the words a decode at that point would have given.
TEST_F(BuildPuzzleTest, TakesThePictureDecodedAheadOrItsFailure) {
  TestJigsaw& j = Load({12});
  gfx::Bitmap24 direct;
  j.LoadPicture(direct);
  j.StartJigsaw(false);
  EXPECT_TRUE(j.Picture() == direct);

  TestJigsaw& bad = Load({.Picture = "greensleeves.mid"});
  std::string expected;
  try {
    gfx::Bitmap24 picture;
    bad.LoadPicture(picture);
  } catch (const ZoduError& e) {
    expected = e.what();
  }
  ASSERT_FALSE(expected.empty());
  for (int load = 0; load < 2; ++load) {
    if (load == 1) bad.LoadZodu(); // loading again decodes again
    try {
      bad.StartJigsaw(false);
      ADD_FAILURE() << "a picture that cannot be decoded was cut";
    } catch (const ZoduError& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
}

TEST_F(BuildPuzzleTest, ShowsEachStepsProgressAndClearsItAfterwards) {
  std::vector<std::string> captions;
  Host.Ctl().OnChange = [&](const std::string& name, const ControlState& s) {
    if (name == "StatusLine") captions.push_back(s.Caption);
  };
  TestJigsaw& j = Load({24, 2, true});
  j.BuildPuzzle();
  j.StartNewLayout();
  // The steps in order, each counting up in multiples of 5 to 100 % and
  // each followed by an empty status line before the next begins.
  const std::vector<std::string> steps = {
      "Generating: ", "Extracting: ", "Drawing: ", "Sorting colors: ", "Rotating: "};
  size_t step = 0;
  int last = -1;
  bool cleared = true;
  for (const std::string& text : captions) {
    if (text.empty()) {
      cleared = true;
      continue;
    }
    if (step < steps.size() && !text.starts_with(steps[step])) {
      ASSERT_EQ(last, 100) << "before " << text;
      ASSERT_TRUE(cleared) << "the status line is cleared after " << steps[step] << "100%";
      ++step;
      last = -1;
    }
    ASSERT_LT(step, steps.size()) << text;
    ASSERT_TRUE(text.starts_with(steps[step])) << text;
    const int percent = std::stoi(text.substr(steps[step].size()));
    EXPECT_EQ(text, steps[step] + std::to_string(percent) + "%");
    EXPECT_EQ(percent % 5, 0) << text;
    EXPECT_GT(percent, last) << text;
    last = percent;
    cleared = false;
  }
  EXPECT_EQ(step, steps.size() - 1) << "every step showed its progress";
  EXPECT_EQ(last, 100);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(Host.ScreenCursor, CursorKind::Default);
}

class NewLayoutTest : public GameTest {};

TEST_F(NewLayoutTest, ScattersEveryPieceOverTheBoardInItsOwnGroup) {
  for (bool rotation : {false, true}) {
    TestJigsaw& j = Load({20, 2, rotation});
    j.BuildPuzzle();
    const uint32_t cutState = RandomState;
    j.FJoinPending = true;
    j.StartNewLayout();
    EXPECT_FALSE(j.FJoinPending);
    EXPECT_EQ(j.Config().BoardWidth, BoardWidth);
    EXPECT_EQ(j.Config().BoardHeight, BoardHeight);
    EXPECT_EQ(Jigsaw->Info().NextGroupId, j.PieceTotal());
    // Left, top and random key per piece, and the turn before them with rotation.
    const uint32_t layoutState = RandomState;
    RandomState = cutState;
    for (int k = 0; k < j.PieceTotal() * (rotation ? 4 : 3); ++k)
      Random(1);
    EXPECT_EQ(RandomState, layoutState) << "rotation " << rotation;

    const int c = Jigsaw->Info().CellSize / 2, b = Jigsaw->Info().PieceExtent / 2;
    int turned = 0;
    for (TFormPiece* p : j.AllPieces()) {
      EXPECT_EQ(p->Group, p->Index);
      EXPECT_EQ(p->PendingTurns, 0);
      const gfx::Rect r = p->PieceRect();
      EXPECT_TRUE(r.Right >= c && r.Bottom >= b && r.Left <= BoardWidth - c &&
                  r.Top <= BoardHeight - b)
          << "piece " << p->Index << " lies too far off the board";
      turned += p->Rotation != 0;
    }
    EXPECT_EQ(turned > 0, rotation);
  }
}

TEST_F(NewLayoutTest, RelativePlacesSurviveABoardResize) {
  TestJigsaw& j = StartNewGame({30});
  std::vector<gfx::Point> places;
  for (TFormPiece* p : j.AllPieces())
    places.push_back({p->Left, p->Top});
  for (const auto& [w, h] :
       {std::pair{900, 700}, std::pair{260, 200}, std::pair{BoardWidth, BoardHeight}})
    j.ResizeBoard(w, h, true);
  for (TFormPiece* p : j.AllPieces())
    EXPECT_EQ((gfx::Point{p->Left, p->Top}), places[static_cast<size_t>(p->Index)])
        << "piece " << p->Index;
}

class RecutTest : public GameTest {
protected:
  // Pieces 0 and 1 joined into one group, turned alike, lying together.
  void JoinFirstTwo(TestJigsaw& j) {
    TFormPiece &a = j.Piece(0), &b = j.Piece(1);
    j.RotatePieces({&b}, (a.Rotation - b.Rotation + 4) % 4, false);
    b.Group = a.Group;
    a.Joined = b.Joined = true;
    SnapTo(b, a);
    TBoxes::SortByGroup(j.Board().Pieces());
    j.UpdateRelativePositions(j.Board());
  }
};

TEST_F(RecutTest, ZeroChangesNothing) {
  TestJigsaw& j = StartNewGame({12, 2, true});
  const CutRecord before = CutRecord::Of(j);
  const gfx::Bitmap board = j.BoardBuffer();
  const uint32_t state = RandomState;
  j.Recut(0);
  EXPECT_TRUE(CutRecord::Of(j) == before);
  EXPECT_TRUE(j.BoardBuffer() == board);
  EXPECT_EQ(RandomState, state);
}

TEST_F(RecutTest, KeepsGridTurnsGroupsAndPlacesAndComesBackExactly) {
  // Smaller pieces never need pulling back into the board, so every group's
  // first piece keeps its place exactly.
  TestJigsaw& j = StartNewGame({20, 3, true});
  JoinFirstTwo(j);
  const CutRecord before = CutRecord::Of(j);
  std::vector<int> turns, groups;
  std::vector<std::pair<double, double>> relative;
  for (TFormPiece* p : j.AllPieces()) {
    turns.push_back(p->Rotation);
    groups.push_back(p->Group);
    relative.emplace_back(p->RelX, p->RelY);
  }
  ASSERT_GT(std::count_if(turns.begin(), turns.end(), [](int r) { return r != 0; }), 0);

  j.Recut(50);
  EXPECT_EQ(Jigsaw->Info().Scale, 50);
  EXPECT_EQ(Jigsaw->Info().ScaledWidth, 300);
  EXPECT_EQ(Jigsaw->Info().ScaledHeight, 200);
  EXPECT_EQ(Jigsaw->Info().Columns, before.Info.Columns);
  EXPECT_EQ(Jigsaw->Info().Rows, before.Info.Rows);
  EXPECT_LT(Jigsaw->Info().CellSize, before.Info.CellSize);
  for (TFormPiece* p : j.AllPieces()) {
    const size_t k = static_cast<size_t>(p->Index);
    EXPECT_EQ(p->Rotation, turns[k]);
    EXPECT_EQ(p->Group, groups[k]);
    EXPECT_EQ(p->PendingTurns, 0);
    EXPECT_EQ(std::make_pair(p->RelX, p->RelY), relative[k]);
    if (k != 1) {
      // Every group's first piece stays where its relative place puts it.
      EXPECT_EQ(p->Left, before.Pieces[k][4]) << "piece " << k;
      EXPECT_EQ(p->Top, before.Pieces[k][5]) << "piece " << k;
    }
  }
  EXPECT_EQ(FitPosition(j.Piece(1), j.Piece(0)), (gfx::Point{j.Piece(1).Left, j.Piece(1).Top}))
      << "the joined piece lies against its group at the new size";

  j.Recut(100);
  EXPECT_TRUE(CutRecord::Of(j) == before) << "the cut at 100 % again, turned as before";
}

TEST_F(RecutTest, ThreeHundredPercentCutsTheLargePicture) {
  TestJigsaw& j = StartNewGame({12});
  const int columns = Jigsaw->Info().Columns, rows = Jigsaw->Info().Rows;
  j.Recut(300);
  EXPECT_EQ(j.Picture().Width(), 1800);
  EXPECT_EQ(j.Picture().Height(), 1200);
  EXPECT_EQ(Jigsaw->Info().Columns, columns);
  EXPECT_EQ(Jigsaw->Info().Rows, rows);
  for (TFormPiece* p : j.AllPieces()) {
    ASSERT_LE(p->HomeX + p->Width, 1800);
    ASSERT_LE(p->HomeY + p->Height, 1200);
  }
}

TEST_F(RecutTest, HoldsTheDecodedPictureOnceAtFullScale) {
  TestJigsaw& j = StartNewGame({12, 3, true});
  const gfx::Bitmap24 decoded = j.FullPicture();
  ASSERT_EQ(decoded.Width(), 600);
  EXPECT_EQ(j.FullPicture().Bits(), j.Picture().Bits()) << "one bitmap serves both at 100 %";

  j.Recut(50);
  EXPECT_TRUE(j.FullPicture() == decoded) << "the decoded picture kept for the zoom and re-cuts";
  EXPECT_EQ(j.Picture().Width(), 300);
  j.Recut(100);
  EXPECT_TRUE(j.Picture() == decoded);
  EXPECT_EQ(j.FullPicture().Bits(), j.Picture().Bits()) << "the copy goes again at 100 %";

  // A scale the sheets cannot hold is refused; the one picture stays shared.
  EXPECT_THROW(j.Recut(20000), ZoduError);
  EXPECT_TRUE(j.Picture() == decoded);
  EXPECT_EQ(j.FullPicture().Bits(), j.Picture().Bits());
  j.Recut(50);
  EXPECT_THROW(j.Recut(20000), ZoduError);
  EXPECT_EQ(j.Picture().Width(), 300) << "the failed cut gives the scaled picture back";
  EXPECT_TRUE(j.FullPicture() == decoded);
}

TEST_F(RecutTest, ResumeCutRestoresScaleColourAndAsksAboutTurnedPieces) {
  const struct {
    Answer Reply;
    bool RotationAfter;
  } cases[] = {{Answer::No, true}, {Answer::Yes, false}};
  for (const auto& c : cases) {
    TestJigsaw& j = StartNewGame({12, 2, true});
    // What a saved game restores: scale, board colour, pieces turned while
    // the menu has rotation off.
    Jigsaw->Info().Scale = 120;
    Jigsaw->State().BackColor = 0x00123456;
    Host.Ctl().SetChecked("Rotation", false);
    Host.Messages.clear();
    Host.Answers = {c.Reply};
    j.ResumeCut();
    EXPECT_EQ(Jigsaw->Info().ScaledWidth, 720);
    EXPECT_EQ(Host.Ctl().Get("MainForm").Color, 0x00123456u);
    EXPECT_EQ(j.CurrentTray(), &j.Board());
    EXPECT_EQ(Host.Messages, std::vector<std::string>{ResumedRotationQuestion});
    EXPECT_EQ(Host.Ctl().Checked("Rotation"), c.RotationAfter);
    EXPECT_EQ(j.Config().AllowRotation, c.RotationAfter);
    int turned = 0;
    for (TFormPiece* p : j.AllPieces())
      turned += p->Rotation != 0;
    EXPECT_EQ(turned > 0, c.RotationAfter) << "Yes turns every piece upright";
    EXPECT_EQ(Jigsaw->Info().CheatCount, c.RotationAfter ? 0 : 1);
  }
}

class SetStateTest : public GameTest {};

TEST_F(SetStateTest, PlayEnablesTheCommandsAndPanels) {
  const char* const commands[] = {"PieceSize", "ArrangeAtEdge", "ArrangeInGrid", "Disarrange",
                                  "Picture",   "Zoompicture",   "SpeedSize",     "SpeedEdge",
                                  "SpeedGrid", "SpeedPicture"};
  const char* const cheats[] = {"Hint1", "Hint2", "RightWayUp1", "RightWayUp2", "Solve1", "Solve2"};
  const struct {
    bool Timer, Number, Cheating;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, true}};
  for (const auto& c : cases) {
    Controls& ctl = Host.Ctl();
    for (const char* name : commands)
      ctl.SetEnabled(name, false);
    ctl.SetChecked("ShowTimer", c.Timer);
    ctl.SetChecked("ShowNum", c.Number);
    ctl.SetChecked("AllowCheating", c.Cheating);
    TestJigsaw& j = Load();
    j.BuildPuzzle();
    j.StartNewLayout();
    for (const char* name : cheats)
      ctl.SetEnabled(name, !c.Cheating);
    j.SetState(gsPlaying);
    EXPECT_TRUE(j.IsPlaying());
    EXPECT_EQ(j.Config().SnapDivisor, 4);
    for (const char* name : commands)
      EXPECT_TRUE(ctl.Get(name).Enabled) << name;
    for (const char* name : cheats)
      EXPECT_EQ(ctl.Get(name).Enabled, c.Cheating) << name;
    EXPECT_TRUE(ctl.Get("HelpAboutJigItem").Visible);
    EXPECT_EQ(ctl.Get("TimerStatus").Visible, c.Timer);
    EXPECT_EQ(ctl.Get("SolvedStatus").Visible, c.Number);
    ctl.SetVisible("TimerStatus", false);
    ctl.SetVisible("SolvedStatus", false);
  }
}

TEST_F(SetStateTest, NotStartedEnablesNothing) {
  TestJigsaw& j = Load();
  j.SetState(gsNotStarted);
  EXPECT_FALSE(j.IsPlaying());
  EXPECT_FALSE(Host.Ctl().Get("PieceSize").Enabled);
  EXPECT_FALSE(Host.Ctl().Get("HelpAboutJigItem").Visible);
}

} // namespace
