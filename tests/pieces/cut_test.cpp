#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cut_fixture.h"
#include "pieces/extract.h"

namespace {

struct CutCase {
  std::string Name;
  CutSpec Settings;
};

std::vector<CutCase> CutCases() {
  return {
      {"classic 11x9", {640, 480, 11, 9, csClassic, 1}},
      {"mixture odd", {400, 300, 6, 5, csMixture, 10}},
      {"bubbles", {300, 200, 5, 4, csBubbles, 7}},
      {"stars", {300, 200, 5, 4, csStars, 10}},
      {"squares", {300, 200, 5, 4, csSquares, 10}},
      {"blip", {300, 200, 5, 4, csBlip, 4}},
      {"one row", {160, 120, 2, 1, csClassic, 5}},
      {"one column", {120, 160, 1, 3, csClassic, 9}},
      {"one piece", {100, 80, 1, 1, csClassic, 10}},
      {"older generator", {300, 200, 5, 4, csClassic, 8, 12345, osCard, true}},
  };
}

class CutInvariants : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutInvariants, SizesBoxesMasksAndImagesAgree) {
  HeadlessHost host;
  CutPieces pieces(host);
  const CutSpec& settings = GetParam().Settings;
  pieces.Cut(settings);
  const TJigInfo& info = pieces.Info();
  const int W = settings.Width, H = settings.Height, C = settings.Columns;

  EXPECT_EQ(info.CellSize % 8, 0);
  EXPECT_EQ(info.SheetWidth % 16, 0);
  EXPECT_GE(info.CellSize, info.PieceExtent);
  EXPECT_GE(info.SheetWidth, info.CellSize * C);
  EXPECT_EQ(info.SheetHeight, info.PieceExtent * settings.Rows);
  EXPECT_EQ(info.MaskBytes, 2 * (info.SheetWidth / 8) * info.SheetHeight);
  EXPECT_TRUE(pieces.PieceMap().empty()) << "the piece map is released after the masks";

  std::vector<int> owners(static_cast<size_t>(W) * H, 0);
  const gfx::Bitmap24 sheet = pieces.ImageSheet();
  for (int k = 0; k < pieces.PieceTotal(); ++k) {
    const TFormPiece& p = pieces.Piece(k);
    const uint8_t code = PieceCode(k / C + 1, k % C + 1);
    ASSERT_GE(p.HomeX, 0);
    ASSERT_GE(p.HomeY, 0);
    ASSERT_LE(p.HomeX + p.Width, W) << "piece " << k;
    ASSERT_LE(p.HomeY + p.Height, H) << "piece " << k;
    ASSERT_LE(std::max(p.Width, p.Height), info.PieceExtent);
    EXPECT_EQ(p.SheetX, (k % C) * info.CellSize);
    EXPECT_EQ(p.SheetY, (k / C) * info.PieceExtent);
    int outlinePixels = 0;
    for (int y = 0; y < p.Height; ++y)
      for (int x = 0; x < p.Width; ++x) {
        const int px = p.HomeX + x, py = p.HomeY + y, sx = p.SheetX + x, sy = p.SheetY + y;
        const bool outline = IsMarked(pieces.OutlineMask(), sx, sy);
        const bool shape = IsMarked(pieces.ShapeMask(), sx, sy);
        // The outline holds exactly the piece's own line pixels in its box.
        ASSERT_EQ(outline, pieces.LineAt(px, py) == code)
            << "piece " << k << " at " << px << "," << py;
        ASSERT_EQ(shape, pieces.WorkAt(px, py) == code);
        ASSERT_TRUE(shape || !outline);
        outlinePixels += outline;
        if (shape) ++owners[static_cast<size_t>(py) * W + px];
        // The image is the picture inside the shape and black elsewhere in the box.
        ASSERT_EQ(sheet.Pixel(sx, sy), shape ? pieces.Picture().Pixel(px, py) : 0u)
            << "piece " << k << " at " << px << "," << py;
      }
    EXPECT_GT(outlinePixels, 0) << "piece " << k << " drew its own edges";
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      ASSERT_LE(owners[static_cast<size_t>(y) * W + x], 1) << "pixel " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutInvariants, ::testing::ValuesIn(CutCases()),
                         [](const auto& info) {
                           std::string name = info.param.Name;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(Cut, SameSeedGivesIdenticalMapsMasksAndBoxes) {
  HeadlessHost host;
  CutPieces first(host), second(host);
  const CutSpec settings{330, 250, 7, 5, csMixture, 6, 987654};
  first.Cut(settings);
  const uint32_t after = RandomState;
  second.Cut(settings);
  EXPECT_EQ(RandomState, after);
  EXPECT_EQ(second.Info(), first.Info());
  EXPECT_EQ(first.Maps.PieceMap, second.Maps.PieceMap);
  EXPECT_EQ(first.Maps.WorkMap, second.Maps.WorkMap);
  EXPECT_EQ(first.MaskBuffer(), second.MaskBuffer());
  EXPECT_EQ(first.ImageSheet(), second.ImageSheet());
  for (int k = 0; k < first.PieceTotal(); ++k) {
    EXPECT_EQ(first.Piece(k).PieceRect(), second.Piece(k).PieceRect());
    EXPECT_EQ(first.Piece(k).HomePoint(), second.Piece(k).HomePoint());
    EXPECT_EQ(first.Piece(k).BevelSprite, second.Piece(k).BevelSprite);
  }
}

// Without irregularity every interior piece of a regular grid has one shape:
// knobs on its left and bottom sides, holes on its right and top sides.
TEST(Cut, OddnessZeroGivesEqualInteriorShapes) {
  HeadlessHost host;
  CutPieces pieces(host);
  const int cell = 40;
  pieces.Cut({7 * cell, 5 * cell, 7, 5, csClassic, 0});
  const TFormPiece& model = pieces.Piece(1 * 7 + 1);
  const int left = cell, right = 2 * cell, top = cell, bottom = 2 * cell;
  // A knob reaches further out of the cell than the shoulders beside a hole.
  const int outLeft = left - model.HomeX, outRight = model.HomeX + model.Width - 1 - right;
  const int outTop = top - model.HomeY, outBottom = model.HomeY + model.Height - 1 - bottom;
  EXPECT_GT(outLeft, outRight) << "knob on the left, hole on the right";
  EXPECT_GT(outBottom, outTop) << "knob below, hole on top";
  for (int r = 1; r < 4; ++r)
    for (int c = 1; c < 6; ++c) {
      const TFormPiece& p = pieces.Piece(r * 7 + c);
      ASSERT_EQ(p.Width, model.Width);
      ASSERT_EQ(p.Height, model.Height);
      EXPECT_EQ(p.HomeX - model.HomeX, (c - 1) * cell);
      EXPECT_EQ(p.HomeY - model.HomeY, (r - 1) * cell);
      for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
          ASSERT_EQ(IsMarked(pieces.ShapeMask(), p.SheetX + x, p.SheetY + y),
                    IsMarked(pieces.ShapeMask(), model.SheetX + x, model.SheetY + y))
              << "piece " << p.Index << " at " << x << "," << y;
    }
}

TEST(Cut, SquaresWithoutOddnessCutTheCellsExactly) {
  HeadlessHost host;
  CutPieces pieces(host);
  pieces.Cut({90, 60, 3, 2, csSquares, 0});
  // Piece 4 (row 2, column 2): its area lies right of x = 30 and below y = 30;
  // its own lines are x = 60 from y = 30 down and the bottom border, which it
  // draws from x = 30.
  const TFormPiece& p = pieces.Piece(4);
  EXPECT_EQ(p.HomeX, 30);
  EXPECT_EQ(p.HomeY, 30);
  EXPECT_EQ(p.Width, 31);
  EXPECT_EQ(p.Height, 30);
}

TEST(Cut, IsInsideFollowsTheShapeNotTheBox) {
  HeadlessHost host;
  CutPieces pieces(host);
  const int cell = 40;
  pieces.Cut({5 * cell, 4 * cell, 5, 4, csClassic, 0});
  TFormPiece& p = pieces.Piece(1 * 5 + 1);
  p.Left = 500;
  p.Top = 300;
  // The middle of the right side is the hole that the right neighbour's knob fills.
  const int holeX = p.Left + (2 * cell - p.HomeX) - cell / 8,
            holeY = p.Top + (cell + cell / 2 - p.HomeY);
  ASSERT_TRUE(p.PieceRect().Contains({holeX, holeY}));
  EXPECT_FALSE(pieces.IsInside(p, holeX, holeY));
  EXPECT_TRUE(pieces.IsInside(p, p.Left + (cell + cell / 2 - p.HomeX), holeY))
      << "the piece's middle";
  EXPECT_FALSE(pieces.IsInside(p, p.Left - 1, holeY)) << "outside the box";
}

TEST(Cut, TinyCellsStayInsideThePicture) {
  const CutSpec cases[] = {{20, 12, 10, 6, csClassic, 10},
                           {5, 3, 4, 3, csBubbles, 10},
                           {9, 9, 9, 9, csMixture, 10},
                           {16, 4, 8, 1, csStars, 10},
                           {3, 40, 1, 20, csClassic, 10, 7, osWood},
                           {12, 12, 3, 3, csClassic, 10, 1, osCard, true}};
  for (const CutSpec& settings : cases) {
    HeadlessHost host;
    CutPieces pieces(host);
    pieces.Cut(settings);
    for (int k = 0; k < pieces.PieceTotal(); ++k) {
      const TFormPiece& p = pieces.Piece(k);
      EXPECT_GE(p.HomeX, 0);
      EXPECT_GE(p.HomeY, 0);
      EXPECT_GE(p.Width, 1);
      EXPECT_GE(p.Height, 1);
      EXPECT_LE(p.HomeX + p.Width, settings.Width)
          << settings.Width << "x" << settings.Height << " piece " << k;
      EXPECT_LE(p.HomeY + p.Height, settings.Height)
          << settings.Width << "x" << settings.Height << " piece " << k;
    }
  }
}

// A map drawn by hand: two pieces split by a double line (x = 10 drawn by the
// left piece, x = 11 by the right one) and the left piece's seed on it.
constexpr int DoubleWidth = 24, DoubleHeight = 7;
std::vector<uint8_t> DoubleLineMap() {
  const uint8_t a = PieceCode(1, 1), b = PieceCode(1, 2);
  std::vector<uint8_t> map(DoubleWidth * DoubleHeight, 0);
  for (int y = 0; y < DoubleHeight; ++y)
    for (int x = 0; x < DoubleWidth; ++x) {
      uint8_t& v = map[y * DoubleWidth + x];
      const bool border = y == 0 || y == DoubleHeight - 1;
      if (x == 0 || x == 10 || (border && x <= 10)) v = a;
      if (x == 11 || x == DoubleWidth - 1 || (border && x >= 11)) v = b;
    }
  return map;
}

TEST(Extraction, SeedOnADoubleLineStartsInItsOwnArea) {
  HeadlessHost host;
  CutPieces pieces(host);
  TJigInfo& info = pieces.Info();
  info.ScaledWidth = DoubleWidth;
  info.ScaledHeight = DoubleHeight;
  info.Columns = 2;
  info.Rows = 1;
  info.PieceCount = 2;
  pieces.CreatePieceList();
  pieces.Seeds().Reset(2, 1);
  pieces.Seeds().At(1, 1) = {10, 3};
  pieces.Seeds().At(2, 1) = {16, 3};
  std::vector<uint8_t> work = DoubleLineMap();
  pieces.ExtractPieces(work);
  for (int y = 0; y < DoubleHeight; ++y)
    for (int x = 0; x < DoubleWidth; ++x)
      EXPECT_NE(work[y * DoubleWidth + x], 0) << x << "," << y;
  for (int x = 1; x <= 9; ++x)
    EXPECT_EQ(work[3 * DoubleWidth + x], PieceCode(1, 1));
  auto home = [&](int k) {
    const TFormPiece& p = pieces.Piece(k);
    return gfx::RectOfSize(p.HomeX, p.HomeY, p.Width, p.Height);
  };
  EXPECT_EQ(home(0), (gfx::Rect{0, 0, 11, DoubleHeight}));
  EXPECT_EQ(home(1), (gfx::Rect{11, 0, DoubleWidth, DoubleHeight}));
}

TEST(Extraction, SeedOnALineFillsTheRunToItsRight) {
  // The right walk starts at x + 1 even when the seed itself is a line pixel.
  std::vector<uint8_t> map = {
      9, 9, 9, 9, 9, //
      9, 9, 0, 0, 9, //
      9, 9, 0, 9, 9, //
      9, 9, 9, 9, 9, //
  };
  const TMapView view{map.data(), 5, 4};
  TFillBox box{5, 4, 0, 0};
  ASSERT_TRUE(Fill(view, 1, 1, 3, box));
  EXPECT_EQ(map[1 * 5 + 2], 3);
  EXPECT_EQ(map[1 * 5 + 3], 3);
  EXPECT_EQ(map[2 * 5 + 2], 3);
  EXPECT_EQ(map[1 * 5 + 1], 9);
  EXPECT_EQ(box.Left, 2);
  EXPECT_EQ(box.Right, 3);
  EXPECT_EQ(box.Top, 1);
  EXPECT_EQ(box.Bottom, 2);
  TFillBox none{5, 4, 0, 0};
  EXPECT_FALSE(Fill(view, 0, 0, 3, none)) << "seed and right neighbour both lines";
}

// A 20-megapixel piece whose area is one long serpentine corridor: a
// recursive fill would go millions of calls deep.
TEST(Extraction, FillsATwentyMegapixelSerpentineWithoutRecursion) {
  const int W = 5000, H = 4000;
  std::vector<uint8_t> map(static_cast<size_t>(W) * H, 0);
  for (int x = 0; x < W; ++x)
    map[x] = map[static_cast<size_t>(H - 1) * W + x] = 16;
  for (int y = 0; y < H; ++y)
    map[static_cast<size_t>(y) * W] = map[static_cast<size_t>(y) * W + W - 1] = 16;
  // Walls every other row, open alternately at the right and at the left.
  for (int y = 2; y < H - 2; y += 2) {
    const bool openRight = (y / 2) % 2 == 1;
    for (int x = 1; x < W - 1; ++x)
      if (openRight ? x < W - 2 : x > 1) map[static_cast<size_t>(y) * W + x] = 16;
  }
  const TMapView view{map.data(), W, H};
  TFillBox box{W, H, 0, 0};
  ASSERT_TRUE(Fill(view, W / 2, 1, 20, box));
  for (size_t i = 0; i < map.size(); ++i)
    ASSERT_NE(map[i], 0) << "pixel " << i % W << "," << i / W;
  EXPECT_EQ(box.Left, 1);
  EXPECT_EQ(box.Top, 1);
  EXPECT_EQ(box.Right, W - 2);
  EXPECT_EQ(box.Bottom, H - 2);
}

TEST(Extraction, ExpandBoxTakesOwnLinesNearTheAreaAndStaysInTheMap) {
  std::vector<uint8_t> map(20 * 20, 0);
  map[10 * 20 + 15] = 7; // own code, within 20 % of the box
  map[10 * 20 + 19] = 7; // too far
  map[2 * 20 + 9] = 8;   // another code
  const TMapView view{map.data(), 20, 20};
  EXPECT_EQ(ExpandBox(view, 7, {5, 5, 14, 14}), (gfx::Rect{5, 5, 16, 15}));
  // A box without width gets 8 pixels of room, but never past the map.
  EXPECT_EQ(ExpandBox(view, 9, {16, 3, 16, 12}), (gfx::Rect{16, 3, 20, 13}));
}

} // namespace
