#include <gtest/gtest.h>

#include <vector>

#include "move_fixture.h"
#include "util/clock.h"

namespace {

using gfx::Point;
using gfx::Rect;

std::vector<Point> Spread() {
  std::vector<Point> places;
  for (int k = 0; k < 9; ++k)
    places.push_back({20 + (k % 3) * 120, 20 + (k / 3) * 90});
  return places;
}

// Nine 40 x 40 pieces on a 500 x 400 board; half a cell is 20 pixels.
class Drag : public ::testing::Test {
protected:
  void SetUp() override { board.LayOutGrid(3, 3, 40, 40, 500, 400, Spread()); }

  // Lifts piece k with its group and grabs it in its middle.
  Point Grab(int k) {
    const Point grab = board.Middle(k);
    board.LiftGroup(board.Piece(k));
    board.TrackMouse(grab.X, grab.Y);
    return grab;
  }

  HeadlessHost host;
  MoveBoard board{host};
};

TEST_F(Drag, TheImageFollowsTheMouseAndTheDropLeavesTheBoardAsAFullRedraw) {
  board.FConfig->ShowShadows = false;
  const Point grab = Grab(4);
  board.DragTo(grab.X + 40, grab.Y + 30, dsDragPieces);
  TFormPiece& piece = board.Piece(4);
  EXPECT_EQ(piece.Left, 140) << "the piece itself waits for the drop";

  // What the screen must show: the piece drawn, on top, at its new place.
  piece.Hidden = false;
  piece.MoveBy(40, 30);
  const gfx::Bitmap expected = board.FullRedraw();
  piece.MoveBy(-40, -30);
  piece.Hidden = true;
  EXPECT_EQ(FirstDifference(host.Screen(), expected), "");

  board.DropPieces(nullptr, true);
  EXPECT_EQ(piece.Left, 180);
  EXPECT_EQ(piece.Top, 140);
  EXPECT_TRUE(piece.Placed) << "examined for joining";
  EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "");
  EXPECT_EQ(FirstDifference(board.BoardBuffer(), board.FullRedraw()), "");
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Drag, ASinglePieceKeepsHalfACellOnTheBoard) {
  board.FConfig->ShowShadows = false;
  struct Case {
    Point Move;
    Point Expected;
  };
  const Case cases[] = {{{-2000, 0}, {-20, 110}},
                        {{0, -2000}, {140, -20}},
                        {{2000, 0}, {480, 110}},
                        {{0, 2000}, {140, 380}}};
  for (const Case& c : cases) {
    SetUp();
    const Point grab = Grab(4);
    board.DragTo(grab.X + c.Move.X, grab.Y + c.Move.Y, dsDragPieces);
    board.DropPieces(nullptr, false);
    EXPECT_EQ((Point{board.Piece(4).Left, board.Piece(4).Top}), c.Expected)
        << c.Move.X << ", " << c.Move.Y;
  }
}

TEST_F(Drag, AGroupGoesFurtherOutWhileAnotherOfItsPiecesStaysInside) {
  board.Join({0, 1}); // piece 1 lies right of piece 0 at (60, 20)
  const Point grab = Grab(0);
  for (int x = grab.X; x >= -500; x -= 5)
    board.DragTo(x, grab.Y, dsDragPieces);
  EXPECT_EQ(board.GetDragAnchor(), &board.Piece(1)) << "the last piece found inside";
  board.DropPieces(nullptr, false);
  EXPECT_EQ(board.Piece(1).Left, -20) << "half a cell of it on the board";
  EXPECT_EQ(board.Piece(0).Left, -60) << "its neighbour wholly outside";
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Drag, ANewLiftIsNeverSteeredByTheLastDragsAnchor) {
  board.FConfig->ShowShadows = false;
  board.Join({0, 1});
  Point grab = Grab(0);
  for (int x = grab.X; x >= -500; x -= 5)
    board.DragTo(x, grab.Y, dsDragPieces);
  board.DropPieces(nullptr, false);

  grab = Grab(8);
  EXPECT_EQ(board.GetDragAnchor(), nullptr);
  board.DragTo(grab.X + 2000, grab.Y, dsDragPieces);
  board.DropPieces(nullptr, false);
  EXPECT_EQ(board.Piece(8).Left, 480);
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Drag, ASelectionSticksOutOfTheBoardByAtMostHalfACell) {
  struct Case {
    Point Move;
    int Rect::*Edge;
    int Limit;
  };
  const Case cases[] = {{{-2000, 0}, &Rect::Left, -20},
                        {{0, -2000}, &Rect::Top, -20},
                        {{2000, 0}, &Rect::Right, 520},
                        {{0, 2000}, &Rect::Bottom, 420}};
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(board.SelectInRect(0, {0, 0, 200, 80})) << "pieces 0 and 1";
    board.TrackMouse(40, 40);
    board.DragTo(40 + c.Move.X, 40 + c.Move.Y, dsDragSelection);
    EXPECT_EQ(board.MoveRect().*c.Edge, c.Limit) << c.Move.X << ", " << c.Move.Y;
    board.DropPieces(nullptr, false);
    EXPECT_EQ(CheckPlayInvariants(board), "");
  }
}

TEST_F(Drag, PiecesDroppedOverATrayGoIntoItAndAreNoLongerPlaced) {
  TBox& tray = board.AddTray(3, {250, 150, 450, 350});
  board.Piece(4).Placed = true;
  const Point grab = Grab(4);
  board.DragTo(300, 250, dsDragPieces);
  board.DropPieces(nullptr, true);
  EXPECT_EQ(board.Piece(4).Tray, 3u);
  EXPECT_EQ(tray.Pieces(), TPieceList{&board.Piece(4)});
  EXPECT_FALSE(board.Piece(4).Placed);
  EXPECT_EQ(board.Piece(4).Left, 300 - (grab.X - 140));
  EXPECT_EQ(board.Board().PieceCount(), 8);
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

// Glides in virtual time (each reading of the clock advances it) of piece 4,
// lifted without a shadow, a 40 x 40 image.
class Glide : public ::testing::Test {
protected:
  void SetUp() override {
    InstallClock(&clock);
    board.LayOutGrid(3, 3, 40, 40, 500, 400, Spread());
    board.FConfig->ShowShadows = false;
    board.LiftPiece(board.Piece(4));
    host.Shown.clear();
  }
  void TearDown() override { InstallClock(nullptr); }

  // Whether every rectangle shown lies at one of the two places.
  bool ShownOnlyAt(Point a, Point b) {
    for (const Rect& r : host.Shown)
      if (r != gfx::RectOfSize(a.X, a.Y, 40, 40) && r != gfx::RectOfSize(b.X, b.Y, 40, 40))
        return false;
    return true;
  }

  VirtualClock clock{1};
  RecordingHost host;
  MoveBoard board{host};
};

TEST_F(Glide, FramesFallEverySpeedPixelsAndEndAtTheTarget) {
  EXPECT_TRUE(board.GlideTo(140, 110, 240, 110, 5, false));
  // The start, a frame every 5 of the 100 pixels, the end; each one shows
  // the image's old and new places together.
  ASSERT_EQ(host.Shown.size(), 22u);
  EXPECT_EQ(host.Shown[1], (Rect{140, 110, 184, 150})) << "the first frame, 4 pixels on";
  EXPECT_EQ(host.Shown[2], (Rect{144, 110, 189, 150}));
  EXPECT_GE(clock.Now, 100u) << "20 frames of 5 ms";
  board.DropPieces(&board.Board(), false);
  EXPECT_EQ(board.Piece(4).Left, 240);
}

TEST_F(Glide, SpeedTenAndLateFramesDrawOnlyTheEnds) {
  EXPECT_TRUE(board.GlideTo(140, 110, 240, 150, 10, true));
  EXPECT_TRUE(ShownOnlyAt({140, 110}, {240, 150}));
  EXPECT_EQ(board.GetSpritePos(), (Point{240, 150}));
  host.Shown.clear();
  clock.StepMs = 50; // every frame is late
  EXPECT_TRUE(board.GlideTo(240, 150, 100, 50, 3, true));
  EXPECT_TRUE(ShownOnlyAt({240, 150}, {100, 50}));
  EXPECT_EQ(board.GetSpritePos(), (Point{100, 50}));
}

TEST_F(Glide, AnAbortableGlideStopsOnAPressWithTheImageWhereItWasDrawn) {
  host.MouseWaiting = true;
  EXPECT_FALSE(board.GlideTo(140, 110, 240, 110, 5, true));
  EXPECT_EQ(board.GetSpritePos(), (Point{144, 110})) << "the first frame";
  EXPECT_TRUE(board.GlideTo(144, 110, 240, 110, 5, false)) << "a press does not stop the rest";
  EXPECT_EQ(board.GetSpritePos(), (Point{240, 110}));
}

TEST_F(Glide, ReleasingAfterAnAbortedGlideShowsThePieceAtItsPlace) {
  host.MouseWaiting = true;
  board.GlideTo(140, 110, 400, 300, 5, true);
  ASSERT_NE(board.GetSpritePos(), (Point{140, 110}));
  board.Release();
  EXPECT_EQ(board.Piece(4).Left, 140);
  EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "");
}

} // namespace
