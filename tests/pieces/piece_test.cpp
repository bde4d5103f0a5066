#include "pieces/piece.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/host_view.h"
#include "host/headless_host.h"
#include "pieces/grid.h"
#include "util/jiginfo.h"
#include "util/random.h"

namespace {

TEST(ShapeClasses, FollowTheGridWithRightEdgesBeforeLeftEdges) {
  const struct {
    int Count, Columns;
    std::vector<int> Classes;
  } cases[] = {
      {5, 5, {0, 1, 1, 1, 0}},
      {4, 1, {0, 2, 2, 0}},
      {9, 3, {0, 1, 0, 4, 5, 2, 0, 3, 0}},
      {1, 1, {0}},
  };
  for (const auto& c : cases)
    for (int k = 0; k < c.Count; ++k)
      EXPECT_EQ(ShapeClassOf(k, c.Count, c.Columns), c.Classes[k])
          << c.Count << "/" << c.Columns << " piece " << k;
}

// A tray's loose pieces are classified on their own: each by its Index within
// the whole grid, whatever the list's length and order; no other piece changes.
TEST(ShapeClasses, ClassifyASubListByTheWholeGrid) {
  HeadlessHost host;
  TOverHost<TPieces> pieces(host);
  pieces.Info().PieceCount = 12;
  pieces.Info().Columns = 4;
  pieces.Info().Rows = 3;
  pieces.CreatePieceList();
  const uint8_t unset = 99;
  for (int k = 0; k < 12; ++k)
    pieces.Piece(k).ShapeClass = unset;
  // Index and the class it must get in the 4 x 3 grid.
  const std::vector<std::pair<int, int>> cases = {{11, scCorner},   {5, scInterior},
                                                  {7, scRightEdge}, {9, scBottomEdge},
                                                  {4, scLeftEdge},  {1, scTopEdge}};
  TPieceList list;
  for (const auto& [index, shape] : cases)
    list.push_back(&pieces.Piece(index));
  pieces.ClassifyShapes(list);
  for (const auto& [index, shape] : cases)
    EXPECT_EQ(pieces.Piece(index).ShapeClass, shape) << "piece " << index;
  for (int k : {0, 2, 3, 6, 8, 10})
    EXPECT_EQ(pieces.Piece(k).ShapeClass, unset) << "piece " << k;
}

TFormPiece Box(int homeX, int homeY, int left, int top, int width, int height, int rotation) {
  TFormPiece p;
  p.HomeX = homeX;
  p.HomeY = homeY;
  p.Left = left;
  p.Top = top;
  p.Width = static_cast<uint16_t>(width);
  p.Height = static_cast<uint16_t>(height);
  p.Rotation = static_cast<uint8_t>(rotation);
  return p;
}

TEST(FitPosition, PlacesAByItsHomeOffsetTurnedWithB) {
  // B is 40 x 30 unturned at home (0, 0); A, 20 x 30 unturned, lies right of it
  // (home (40, 0)). Turned sizes swap on odd turns.
  const struct {
    int Rotation;
    gfx::Point Want;
  } cases[] = {
      {0, {100 + 40, 50}},
      {1, {100, 50 + 40}}, // directly below B
      {2, {100 + 40 - 40 - 20, 50 + 30 - 0 - 30}},
      {3, {100, 50 + 40 - 40 - 20}}, // directly above B
  };
  for (const auto& c : cases) {
    const bool odd = c.Rotation % 2 == 1;
    const TFormPiece b = Box(0, 0, 100, 50, odd ? 30 : 40, odd ? 40 : 30, c.Rotation);
    const TFormPiece a = Box(40, 0, 0, 0, odd ? 30 : 20, odd ? 20 : 30, c.Rotation);
    const auto at = FitPosition(a, b);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(*at, c.Want) << "rotation " << c.Rotation;
  }
  // Rotation 1 below B: A's top is B's bottom, their left sides align.
  const TFormPiece b = Box(0, 0, 100, 50, 30, 40, 1);
  TFormPiece a = Box(40, 0, 7, 7, 30, 20, 1);
  SnapTo(a, b);
  EXPECT_EQ(a.Top, b.Top + b.Height);
  EXPECT_EQ(a.Left, b.Left);
  a.Left = 7;
  EXPECT_FALSE(FitPosition(a, Box(0, 0, 0, 0, 1, 1, 4)).has_value());
  SnapTo(a, Box(0, 0, 0, 0, 1, 1, 4));
  EXPECT_EQ(a.Left, 7) << "an impossible rotation leaves the piece alone";
}

TEST(RelativePositions, RelativeToBoardUndoesBoardToRelative) {
  const uint32_t seed = 20260101;
  RandomState = seed;
  for (int i = 0; i < 2000; ++i) {
    const TPictureSize picture{static_cast<int32_t>(1 + Random(4000)),
                               static_cast<int32_t>(1 + Random(3000))};
    const int l = static_cast<int>(Random(500)) - 250, t = static_cast<int>(Random(500)) - 250;
    const gfx::Rect c{l, t, l + 1 + static_cast<int>(Random(3000)),
                      t + 1 + static_cast<int>(Random(2000))};
    TFormPiece p;
    const int x = c.Left + static_cast<int>(Random(static_cast<uint32_t>(c.Width() + 200))) - 100;
    const int y = c.Top + static_cast<int>(Random(static_cast<uint32_t>(c.Height() + 200))) - 100;
    p.SetPosition(x, y, c, picture);
    p.Left = p.Top = -999;
    p.RelativeToBoard(c, picture);
    ASSERT_EQ(p.Left, x) << "seed " << seed << " case " << i;
    ASSERT_EQ(p.Top, y) << "seed " << seed << " case " << i;
  }
}

TEST(RelativePositions, ScaleIntoAnotherContainerAndRoundHalvesToEven) {
  const TPictureSize picture{100, 100};
  TFormPiece p;
  p.SetPosition(50, 30, {0, 0, 200, 100}, picture);
  EXPECT_DOUBLE_EQ(p.RelX, 25.0);
  EXPECT_DOUBLE_EQ(p.RelY, 30.0);
  p.RelX = 2.5;
  p.RelY = 3.5;
  p.RelativeToBoard({0, 0, 100, 100}, picture);
  EXPECT_EQ(p.Left, 2);
  EXPECT_EQ(p.Top, 4);
  p.SetPosition(5, 5, {5, 5, 5, 5}, picture); // no span: no division by zero
  p.RelativeToBoard({5, 5, 5, 5}, picture);
  EXPECT_EQ(p.Left, 5);
}

TEST(KeepInArea, MovesRectanglesBackToOverlapHalfACell) {
  HeadlessHost host;
  TOverHost<TPieces> pieces(host);
  pieces.Info().CellSize = 40;
  pieces.Info().PieceExtent = 40;
  const gfx::Rect area{0, 0, 200, 100};
  const struct {
    gfx::Rect R;
    bool Moved;
    gfx::Rect Want;
  } cases[] = {
      {{10, 10, 50, 50}, false, {10, 10, 50, 50}},
      {{300, 10, 340, 50}, true, {180, 10, 220, 50}},
      {{-50, -50, -10, -10}, true, {-20, -20, 20, 20}},
      {{-40, -22, 30, 28}, true, {-40, -20, 30, 30}}, // out beyond both: the smaller step
      {{-40, 30, 30, 80}, false, {-40, 30, 30, 80}},  // out beyond one side only
  };
  for (const auto& c : cases) {
    gfx::Rect r = c.R;
    EXPECT_EQ(pieces.KeepInArea(r, area), c.Moved);
    EXPECT_EQ(r, c.Want);
  }
}

// The turns drawn with rotation allowed are checked with a real cut beside the rotation tests.
TEST(Scatter, DrawsLeftTopAndKeyPerLoosePiece) {
  HeadlessHost host;
  TOverHost<TPieces> pieces(host);
  TJigInfo& info = pieces.Info();
  info.PieceCount = 3;
  info.Columns = 3;
  info.Rows = 1;
  info.CellSize = 40;
  info.PieceExtent = 40;
  info.PictureWidth = 300;
  info.PictureHeight = 100;
  pieces.Config().AllowRotation = false;
  pieces.CreatePieceList();
  for (int k = 0; k < 3; ++k)
    pieces.Piece(k).Width = pieces.Piece(k).Height = 30;
  pieces.Piece(1).Joined = true;
  const gfx::Rect board{0, 0, 400, 300};
  RandomState = 55;
  pieces.Scatter(pieces.AllPieces(), board);
  RandomState = 55;
  for (int k : {0, 2}) {
    const TFormPiece& p = pieces.Piece(k);
    EXPECT_EQ(p.PendingTurns, 0);
    const int left = static_cast<int>(Random(400 - 20 + 1)),
              top = static_cast<int>(Random(300 - 20 + 1));
    EXPECT_EQ(p.Left, left);
    EXPECT_EQ(p.Top, top);
    EXPECT_EQ(p.RandomKey, Random(65535));
  }
  EXPECT_EQ(pieces.Piece(0).Group, 0);
  EXPECT_EQ(pieces.Piece(2).Group, 1);
  EXPECT_EQ(info.NextGroupId, 2);
  EXPECT_EQ(pieces.Piece(1).Left, 0) << "joined pieces stay";
  EXPECT_EQ(pieces.Piece(1).ShapeClass, scTopEdge);
  EXPECT_EQ(pieces.Piece(2).ShapeClass, scCorner);
}

TEST(ChooseGrid, TakesTheLargestCellOfTheBestGrid) {
  const struct {
    int W, H, P;
    TGrid Want;
  } cases[] = {
      {640, 480, 99, {11, 9, 99}},       {640, 480, 200, {16, 12, 192}}, {640, 480, 1, {1, 1, 1}},
      {640, 480, 4, {2, 2, 4}},          {640, 480, 2, {2, 1, 2}},       {3, 3, 50, {1, 1, 1}},
      {4000, 3000, 1000, {36, 27, 972}}, // a first miss by more than 65535 pieces
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseGrid(static_cast<uint16_t>(c.W), static_cast<uint16_t>(c.H),
                         static_cast<uint16_t>(c.P)),
              c.Want)
        << c.W << "x" << c.H << " for " << c.P;
}

} // namespace
