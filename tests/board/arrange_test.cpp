#include <gtest/gtest.h>

#include <vector>

#include "board/arrange.h"
#include "move_fixture.h"

namespace {

using gfx::Point;

TEST(GridLayout, TakesTheFirstSpacingFromOneAndAHalfCellsThatHoldsEveryPiece) {
  // A 600 x 400 board (601 x 401 counting both edges), cells of 48: the
  // spacing 72 gives 8 columns and (401 x 8) div 72 = 44 places.
  EXPECT_EQ(GridLayout(601, 401, 44, 48), (TGridLayout{72, 8}));
  // 150 pieces: 41 gives 14 columns and 136 places, 40 gives 15 and 150.
  EXPECT_EQ(GridLayout(601, 401, 150, 48), (TGridLayout{40, 15}));
  // More pieces than pixels: spacing 0, everything in the corner.
  EXPECT_EQ(GridLayout(3, 2, 10, 48).Spacing, 0);
}

TEST(EdgeLayout, BandsOfTheFirstSpacingThatHoldsThePieces) {
  // 601 x 401 around a 300 x 200 picture, cells of 48: spacing 60 gives
  // 10 x 6 cells with bands of 4 columns and 2 rows, 36 places.
  EXPECT_EQ(EdgeLayout(601, 401, 36, 48, 300, 200), (TEdgeLayout{60, 10, 6, 4, 2}));
  // 40 pieces need spacing 57: 10 x 7 cells, 2 x 10 + 5 x 4 places.
  EXPECT_EQ(EdgeLayout(601, 401, 40, 48, 300, 200), (TEdgeLayout{57, 10, 7, 4, 2}));
  // Bands are raised to 2 when the picture leaves no room.
  EXPECT_EQ(EdgeLayout(601, 401, 1, 48, 900, 900), (TEdgeLayout{60, 10, 6, 2, 2}));
}

TEST(EdgeWalk, TheEightBySixExampleFillsTheFirstRingExactly) {
  const std::vector<Point> cells = EdgeWalk(8, 6, 2, 2, 24);
  std::vector<Point> expected;
  for (int i = 0; i < 8; ++i)
    expected.push_back({i, 0}); // 8 along the top
  for (int j = 1; j < 6; ++j)
    expected.push_back({7, j}); // 5 down the right
  for (int i = 6; i >= 0; --i)
    expected.push_back({i, 5}); // 7 along the bottom
  for (int j = 4; j >= 1; --j)
    expected.push_back({0, j}); // 4 up the left
  EXPECT_EQ(cells, expected);
}

TEST(EdgeWalk, WhenTheTopAndBottomBandsAreUsedUpFurtherRingsAreColumnsOnly) {
  const std::vector<Point> cells = EdgeWalk(8, 6, 4, 2, 32);
  const std::vector<Point> inner(cells.begin() + 24, cells.end());
  const std::vector<Point> expected = {{6, 1}, {6, 2}, {6, 3}, {6, 4},
                                       {1, 4}, {1, 3}, {1, 2}, {1, 1}};
  EXPECT_EQ(inner, expected);
}

// Nine 40 x 40 pieces on a 600 x 400 board (cells of 40): the grid's
// spacing is 60, ten columns.
class Arrange : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<Point> places;
    for (int k = 0; k < 9; ++k)
      places.push_back({200 + (k % 3) * 50, 150 + (k / 3) * 50});
    board.LayOutGrid(3, 3, 40, 40, 600, 400, places);
    for (int k = 0; k < 9; ++k)
      board.Piece(k).RandomKey = static_cast<uint16_t>(100 - k);
  }
  Point At(int k) { return {board.Piece(k).Left, board.Piece(k).Top}; }

  HeadlessHost host;
  MoveBoard board{host};
};

TEST_F(Arrange, TheGridTakesOnlyLoosePiecesInRandomKeyOrderWithoutSortMarks) {
  board.Join({0, 1});
  board.Piece(2).Placed = true;
  const Point joined = At(0), placed = At(2);
  host.InvalidRect = {};
  board.ArrangeInGrid(board.Board(), false, false);
  // Loose pieces 3 .. 8 by ascending RandomKey: 8, 7, ..., 3.
  for (int k = 3; k < 9; ++k)
    EXPECT_EQ(At(k), (Point{60 * (8 - k), 0})) << k;
  EXPECT_EQ(At(0), joined);
  EXPECT_EQ(At(2), placed) << "a piece the user put down stays";
  EXPECT_DOUBLE_EQ(board.Piece(7).RelX, 60.0 * 120 / 600) << "relative places follow";
  EXPECT_EQ(host.InvalidRect, (gfx::Rect{0, 0, 600, 400})) << "the tray's bounds repainted";
  EXPECT_EQ(CheckPlayInvariants(board), "") << "the list is back in (Group, Index) order";
}

TEST_F(Arrange, ShapeAndColourMarksChooseTheOrder) {
  const int shape[9] = {5, 0, 3, 0, 5, 1, 5, 5, 0};
  const int colour[9] = {9, 3, 1, 2, 8, 7, 4, 6, 5};
  for (int k = 0; k < 9; ++k) {
    board.Piece(k).ShapeClass = static_cast<uint8_t>(shape[k]);
    board.Piece(k).ColorKey = colour[k];
  }
  struct Case {
    bool ByShape, ByColor;
    std::vector<int> Order;
  };
  const Case cases[] = {{true, true, {3, 1, 8, 5, 2, 6, 7, 4, 0}},
                        {false, true, {2, 3, 1, 6, 8, 7, 5, 4, 0}}};
  for (const Case& c : cases) {
    board.ArrangeInGrid(board.Board(), c.ByShape, c.ByColor);
    for (size_t i = 0; i < c.Order.size(); ++i)
      EXPECT_EQ(At(c.Order[i]), (Point{60 * static_cast<int>(i), 0}))
          << c.ByShape << c.ByColor << " " << i;
  }
}

TEST_F(Arrange, AtTheEdgeThePiecesRunClockwiseAlongTheBorder) {
  // A 200 x 200 board: spacing 50, 4 x 4 cells, bands of 2; nine pieces
  // take the top row, the right column and two cells of the bottom row.
  std::vector<Point> places;
  for (int k = 0; k < 9; ++k)
    places.push_back({10 + (k % 3) * 50, 10 + (k / 3) * 50});
  board.LayOutGrid(3, 3, 40, 40, 200, 200, places);
  for (int k = 0; k < 9; ++k)
    board.Piece(k).RandomKey = static_cast<uint16_t>(100 - k);
  board.ArrangeAtEdge(board.Board(), false, false);
  const Point expected[9] = {{50, 150}, {100, 150}, {150, 150}, {150, 100}, {150, 50},
                             {150, 0},  {100, 0},   {50, 0},    {0, 0}};
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(At(k), expected[k]) << k;
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Arrange, DisarrangeScattersPlacedPiecesButNotJoinedOnes) {
  board.Join({0, 1});
  board.Piece(2).Placed = true;
  const Point joined = At(0);
  RandomState = 99;
  board.DisarrangeTray(board.Board(), false);
  EXPECT_FALSE(board.Piece(2).Placed);
  EXPECT_EQ(At(0), joined);
  EXPECT_TRUE(board.Piece(0).Joined);
  std::vector<Point> first;
  for (int k = 0; k < 9; ++k)
    first.push_back(At(k));
  RandomState = 99;
  board.DisarrangeTray(board.Board(), false);
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(At(k), first[static_cast<size_t>(k)]) << "the same draws, the same places";
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(Arrange, ATrayIsArrangedInsideItselfAndAnEmptyOneIsLeftAlone) {
  TBox& tray = board.AddTray(2, {300, 100, 560, 380}, {4, 5});
  const gfx::Rect inner = tray.InnerRect();
  board.ArrangeInGrid(tray, false, false);
  EXPECT_EQ(At(5), (Point{inner.Left, inner.Top}));
  EXPECT_EQ(At(4), (Point{inner.Left + 60, inner.Top}));
  EXPECT_EQ(At(3), (Point{200, 200})) << "the board's pieces stay";

  TBox& empty = board.AddTray(3, {10, 10, 200, 200});
  host.InvalidRect = {};
  board.ArrangeAtEdge(empty, true, true);
  board.DisarrangeTray(empty, false);
  EXPECT_TRUE(host.InvalidRect.IsEmpty()) << "nothing to do, nothing repainted";
}

} // namespace
