#include <gtest/gtest.h>

#include <vector>

#include "move_fixture.h"

namespace {

using gfx::Point;
using gfx::Rect;

constexpr uint32_t Black = 0;

// Pieces 0 and 1 side by side at (100, 100), piece 4 overlapping both from
// above; the rest far apart. Every piece 40 x 40 with a 10 x 10 notch.
class Lift : public ::testing::Test {
protected:
  void SetUp() override {
    board.LayOutGrid(3, 3, 40, 40, 400, 300,
                     {{100, 100},
                      {140, 100},
                      {300, 20},
                      {20, 200},
                      {120, 110},
                      {300, 200},
                      {20, 20},
                      {200, 220},
                      {300, 120}});
  }
  uint32_t Screen(int x, int y) { return host.Screen().Pixel(x, y); }
  uint32_t Mural(int x, int y) { return board.Mural().Bitmap().Pixel(x, y); }

  HeadlessHost host;
  MoveBoard board{host};
};

TEST_F(Lift, AGroupGoesOnTopOfTheStackAndShowsWithItsShadow) {
  board.Join({0, 1});
  const int32_t next = board.Info().NextGroupId;
  ASSERT_EQ(Screen(135, 125), PiecePixel(4)) << "piece 4 lies on top before";
  board.LiftGroup(board.Piece(1));

  ASSERT_EQ(board.Moving(), (TPieceList{&board.Piece(1), &board.Piece(0)}));
  EXPECT_EQ(board.Piece(0).Group, next);
  EXPECT_EQ(board.Piece(1).Group, next);
  EXPECT_EQ(board.Info().NextGroupId, next + 1);
  EXPECT_EQ(board.Board().Pieces().back(), &board.Piece(1)) << "the tray list stays sorted";
  EXPECT_TRUE(board.Piece(0).Hidden && board.Piece(1).Hidden);

  EXPECT_EQ(board.Shadow(), 4) << "PieceExtent 40 div 10";
  EXPECT_EQ(board.MoveRect(), (Rect{100, 100, 184, 144}));
  EXPECT_EQ(Screen(135, 125), PiecePixel(0)) << "the lifted group covers piece 4";
  EXPECT_EQ(Screen(182, 142), Black) << "the shadow, right and down";
  EXPECT_EQ(Screen(101, 101), Mural(101, 101)) << "the notch shows the board";
  EXPECT_EQ(Screen(106, 106), Mural(106, 106)) << "and so does the shadow's notch";
  EXPECT_EQ(board.Dirty().Clean().Pixel(170, 130), Mural(170, 130))
      << "the clean copy holds no lifted piece";
}

TEST_F(Lift, WithoutShadowsTheImageIsThePiecesAlone) {
  board.FConfig->ShowShadows = false;
  board.LiftGroup(board.Piece(1));
  EXPECT_EQ(board.MoveRect(), (Rect{140, 100, 180, 140}));
  EXPECT_EQ(Screen(182, 142), Mural(182, 142));
  EXPECT_EQ(Screen(150, 120), PiecePixel(1));
}

TEST_F(Lift, LiftPieceTakesOnlyThatPieceAndKeepsTheStack) {
  board.Join({0, 1});
  const int32_t next = board.Info().NextGroupId, group = board.Piece(1).Group;
  board.LiftPiece(board.Piece(1));
  EXPECT_EQ(board.Moving(), TPieceList{&board.Piece(1)});
  EXPECT_EQ(board.Piece(1).Group, group);
  EXPECT_EQ(board.Info().NextGroupId, next);
  EXPECT_FALSE(board.Piece(0).Hidden);
  board.Release();
  EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "") << "shown again as before";
  EXPECT_TRUE(board.Moving().empty());
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Lift, APressOnATransparentCornerReachesThePieceBelow) {
  // Piece 4's notch (120 .. 130, 110 .. 120) lies over piece 0's body.
  EXPECT_EQ(board.PieceAt(board.Board(), 121, 111, true), &board.Piece(0));
  EXPECT_EQ(board.PieceAt(board.Board(), 121, 111, false), &board.Piece(4)) << "the cheats' search";
  ASSERT_TRUE(board.PickAt(board.Board(), 121, 111));
  EXPECT_EQ(board.Moving(), TPieceList{&board.Piece(0)});
  board.Release();
  EXPECT_FALSE(board.PickAt(board.Board(), 301, 201)) << "piece 5's notch over the empty board";
  EXPECT_TRUE(board.Moving().empty());
}

TEST_F(Lift, SelectInRectTakesOnlyUnjoinedPiecesWhollyInside) {
  board.Join({3, 6}); // piece 6 now lies at (20, 240), below piece 3
  board.Piece(8).Placed = true;
  board.AddTray(1, {250, 100, 400, 300}, {5}); // piece 5 is inside the band but in a tray
  // The band covers pieces 2, 5 (tray) and 8 (placed) whole, and 7 in part.
  const Rect band{210, 0, 400, 240};
  ASSERT_TRUE(board.SelectInRect(0, band));
  EXPECT_EQ(board.Moving(), (TPieceList{&board.Piece(2), &board.Piece(8)}));
  EXPECT_LT(board.Piece(2).Group, board.Piece(8).Group) << "each keeps a group of its own";
  board.Release();
  EXPECT_FALSE(board.SelectInRect(0, {0, 150, 100, 300})) << "a joined group is never selected";
  EXPECT_TRUE(board.SelectInRect(1, band)) << "the tray's own piece";
  EXPECT_EQ(board.Moving(), TPieceList{&board.Piece(5)});
}

TEST_F(Lift, HitSelectionFindsTheTopmostShapeUnderThePoint) {
  ASSERT_TRUE(board.SelectInRect(0, {90, 90, 190, 160}));
  ASSERT_EQ(board.Moving().size(), 3u);
  EXPECT_EQ(board.HitSelection(135, 125), &board.Piece(4));
  EXPECT_EQ(board.HitSelection(121, 111), &board.Piece(0)) << "through piece 4's notch";
  EXPECT_EQ(board.HitSelection(101, 101), nullptr) << "piece 0's notch";
  EXPECT_EQ(board.HitSelection(250, 250), nullptr);
}

} // namespace
