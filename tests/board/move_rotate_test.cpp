#include <gtest/gtest.h>

#include <vector>

#include "move_fixture.h"

namespace {

using gfx::Point;

// Pieces 0 and 1, 40 x 24 each, joined side by side at (100, 100).
class Rotate : public ::testing::Test {
protected:
  void SetUp() override {
    board.LayOutGrid(3, 3, 40, 24, 400, 300,
                     {{100, 100},
                      {140, 100},
                      {300, 20},
                      {20, 200},
                      {200, 200},
                      {300, 200},
                      {20, 20},
                      {300, 250},
                      {300, 120}});
    board.Join({0, 1});
  }
  Point At(int k) { return {board.Piece(k).Left, board.Piece(k).Top}; }

  HeadlessHost host;
  MoveBoard board{host};
};

TEST_F(Rotate, TheGroupTurnsAboutTheTopLeftCornerOfTheTurnedPiece) {
  struct Case {
    int Piece, Turns;
    Point Piece0, Piece1;
  };
  // Clockwise about piece 1: piece 0 comes above it. Counter-clockwise
  // about piece 0: piece 1 comes above it.
  const Case cases[] = {{1, 1, {140, 60}, {140, 100}}, {0, 3, {100, 100}, {100, 60}}};
  for (const Case& c : cases) {
    SetUp();
    board.RotateGroup(board.Piece(c.Piece), c.Turns, false);
    EXPECT_EQ(At(0), c.Piece0) << c.Piece;
    EXPECT_EQ(At(1), c.Piece1) << c.Piece;
    for (int k : {0, 1}) {
      EXPECT_EQ(board.Piece(k).Rotation, c.Turns);
      EXPECT_EQ(board.Piece(k).Width, 24);
      EXPECT_EQ(board.Piece(k).Height, 40);
      EXPECT_FALSE(board.Piece(k).Hidden);
    }
    EXPECT_TRUE(board.Moving().empty());
    EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "")
        << "shown turned, nothing left behind";
    EXPECT_EQ(CheckPlayInvariants(board), "");
  }
}

TEST_F(Rotate, TheShapeTurnsWithThePiece) {
  const TFormPiece& p = board.Piece(1);
  // The notch, 10 x 6 at the top-left, lies at the top-right after a clockwise turn.
  ASSERT_FALSE(board.IsInside(p, 141, 101));
  board.RotateGroup(board.Piece(1), 1, false);
  EXPECT_TRUE(board.IsInside(p, 141, 101));
  EXPECT_FALSE(board.IsInside(p, 140 + 22, 101));
}

TEST_F(Rotate, FourQuarterTurnsGiveTheGroupBack) {
  for (int k = 0; k < 4; ++k)
    board.RotateGroup(board.Piece(1), 1, false);
  EXPECT_EQ(At(0), (Point{100, 100}));
  EXPECT_EQ(At(1), (Point{140, 100}));
  EXPECT_EQ(board.Piece(0).Rotation, 0);
  EXPECT_EQ(board.Piece(0).Width, 40);
}

TEST_F(Rotate, APieceLiftedForThePopupIsPutBackShadowAndAll) {
  board.LiftPiece(board.Piece(4));
  board.RotateGroup(board.Piece(4), 2, true);
  EXPECT_EQ(board.Piece(4).Rotation, 2);
  EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "");
  EXPECT_EQ(FirstDifference(board.BoardBuffer(), board.FullRedraw()), "");
}

TEST_F(Rotate, ATurnedPieceJoinsATurnedNeighbourWhereItFits) {
  // Piece 3 (below piece 0 in the picture) turned once lies beside the
  // turned group where it fits: left of piece 0.
  board.RotateGroup(board.Piece(1), 1, false);
  board.RotateGroup(board.Piece(3), 1, false);
  const auto fit = FitPosition(board.Piece(3), board.Piece(0));
  board.Piece(3).Left = fit->X + 3;
  board.Piece(3).Top = fit->Y - 2;
  host.Sounds.clear();
  board.RotateGroup(board.Piece(3), 0, true);
  EXPECT_TRUE(board.Piece(3).Joined);
  EXPECT_EQ(At(3), *fit) << "the piece goes to the group";
  EXPECT_EQ(host.Sounds, std::vector<int>{1});
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST(RotateNearTheEdge, AGroupTurnedWhollyOffTheBoardComesBackHalfACell) {
  HeadlessHost host;
  MoveBoard board{host};
  // Pieces 24 x 40; piece 0 pokes 10 pixels into the board at its top, and
  // its right neighbour is joined to it.
  board.LayOutGrid(3, 3, 24, 40, 400, 300, {{100, -30}, {124, -30}});
  board.Join({0, 1});
  // A counter-clockwise turn about piece 0 leaves it 24 high there, with
  // piece 1 above it: both would lie above the board.
  board.RotateGroup(board.Piece(0), 3, false);
  EXPECT_EQ(board.Piece(0).Left, 100);
  EXPECT_EQ(board.Piece(0).Top + board.Piece(0).Height, board.Info().PieceExtent / 2);
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

} // namespace
