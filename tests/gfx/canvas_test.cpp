#include "gfx/canvas.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fixtures.h"
#include "util/error.h"

using namespace gfx;
using fixtures::InkToText;
using Rows = std::vector<std::string>;

namespace {

constexpr uint32_t Black = 0x000000;

Bitmap WhiteBitmap(int width, int height) {
  Bitmap bitmap(width, height);
  FillRect(bitmap, bitmap.Bounds(), 0xFFFFFF);
  return bitmap;
}

Rows ThinLine(int width, int height, Point from, Point to) {
  Bitmap bitmap = WhiteBitmap(width, height);
  Canvas canvas(bitmap);
  canvas.MoveTo(from.X, from.Y);
  canvas.LineTo(to.X, to.Y);
  return InkToText(bitmap, Black);
}

// 'P' pen, 'B' brush, '.' untouched white.
Rows PenAndBrush(const Bitmap& bitmap, uint32_t penPixel, uint32_t brushPixel) {
  Rows rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::string row;
    for (int x = 0; x < bitmap.Width(); ++x) {
      const uint32_t p = bitmap.Pixel(x, y);
      row += p == penPixel ? 'P' : p == brushPixel ? 'B' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

} // namespace

TEST(Canvas, LinesLeaveOutTheirEndPointAndRoundHalvesUpOrLeft) {
  const struct {
    const char* Name;
    Point From, To;
    Rows Expected;
  } cases[] = {
      {"horizontal", {1, 1}, {4, 1}, {".....", ".###.", "....."}},
      {"horizontal leftwards", {4, 1}, {1, 1}, {".....", "..###", "....."}},
      {"vertical", {2, 0}, {2, 2}, {"..#..", "..#..", "....."}},
      {"shallow", {0, 0}, {4, 2}, {"##...", "..##.", "....."}},
      {"shallow backwards", {4, 2}, {0, 0}, {".#...", "..##.", "....#"}},
      {"diagonal", {0, 2}, {3, -1}, {"..#..", ".#...", "#...."}},
      {"steep", {0, 0}, {1, 2}, {"#....", "#....", "....."}},
      {"a point", {2, 1}, {2, 1}, {".....", ".....", "....."}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ThinLine(5, 3, c.From, c.To), c.Expected) << c.Name;
}

TEST(Canvas, PolylineJoinsSegmentsWithoutItsLastPointAndKeepsThePenPosition) {
  Bitmap bitmap = WhiteBitmap(5, 5);
  Canvas canvas(bitmap);
  canvas.MoveTo(4, 4);
  const Point path[] = {{0, 3}, {3, 3}, {3, 0}};
  canvas.Polyline(path);
  EXPECT_EQ(InkToText(bitmap, Black), (Rows{".....", "...#.", "...#.", "####.", "....."}));
  EXPECT_EQ(canvas.PenPos(), (Point{4, 4}));
  canvas.LineTo(4, 2);
  EXPECT_EQ(canvas.PenPos(), (Point{4, 2}));
}

TEST(Canvas, WidePensCoverHalfTheirWidthAroundThePathWithRoundEnds) {
  const struct {
    const char* Name;
    int Width;
    std::vector<Point> Path;
    Rows Expected;
  } cases[] = {
      // An even width reaches one pixel further up and left than down and right.
      {"width 2", 2, {{2, 2}, {6, 2}}, {"........", "..#####.", ".######.", "........"}},
      {"width 3", 3, {{2, 2}, {6, 2}}, {"........", ".#######", ".#######", ".#######"}},
      // The outer corner of a round join stays open.
      {"width 2 corner",
       2,
       {{1, 5}, {1, 1}, {6, 1}},
       {".######.", "#######.", "##......", "##......", "##......", "##......", "........"}},
  };
  for (const auto& c : cases) {
    Bitmap bitmap = WhiteBitmap(8, static_cast<int>(c.Expected.size()));
    Canvas canvas(bitmap);
    canvas.SetPenWidth(c.Width);
    if (c.Path.size() == 2) {
      canvas.MoveTo(c.Path[0].X, c.Path[0].Y);
      canvas.LineTo(c.Path[1].X, c.Path[1].Y);
    } else {
      canvas.Polyline(c.Path);
    }
    EXPECT_EQ(InkToText(bitmap, Black), c.Expected) << c.Name;
  }
}

TEST(Canvas, NotXorInvertsEveryCoveredPixelOnceAndTwiceRestores) {
  std::mt19937 random(11);
  const Bitmap picture = fixtures::RandomBitmap(random, 16, 12);
  // A path that doubles back over itself, so that segments overlap.
  const Point path[] = {{2, 2}, {13, 2}, {3, 4}, {13, 10}};
  for (int width : {1, 4, 5}) {
    SCOPED_TRACE(width);
    Bitmap coverage = WhiteBitmap(16, 12);
    Canvas plain(coverage);
    plain.SetPenWidth(width);
    plain.Polyline(path);

    Bitmap bitmap = picture;
    Canvas canvas(bitmap);
    canvas.SetPenWidth(width);
    canvas.SetPenMode(PenMode::NotXor);
    canvas.Polyline(path);
    if (width > 1) {
      for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
          const uint32_t expected =
              coverage.Pixel(x, y) == Black ? picture.Pixel(x, y) ^ 0xFFFFFF : picture.Pixel(x, y);
          ASSERT_EQ(bitmap.Pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_NE(bitmap, picture);
    canvas.Polyline(path);
    EXPECT_EQ(bitmap, picture);
  }
}

TEST(Canvas, RectangleFillsWithTheBrushInsideAFrameWithinItsBounds) {
  const uint32_t penColor = 0x0000FF, brushColor = 0x00FF00; // red and green
  const uint32_t pen = PixelFromColor(penColor), brush = PixelFromColor(brushColor);
  const struct {
    const char* Name;
    int Width;
    PenStyle Style;
    BrushStyle Brush;
    Rect Bounds;
    Rows Expected;
  } cases[] = {
      {"thin pen",
       1,
       PenStyle::Solid,
       BrushStyle::Solid,
       {1, 1, 7, 5},
       {"........", ".PPPPPP.", ".PBBBBP.", ".PBBBBP.", ".PPPPPP.", "........"}},
      {"corners given backwards",
       1,
       PenStyle::Solid,
       BrushStyle::Solid,
       {7, 5, 1, 1},
       {"........", ".PPPPPP.", ".PBBBBP.", ".PBBBBP.", ".PPPPPP.", "........"}},
      {"inside frame",
       2,
       PenStyle::InsideFrame,
       BrushStyle::Solid,
       {0, 0, 8, 6},
       {"PPPPPPPP", "PPPPPPPP", "PPBBBBPP", "PPBBBBPP", "PPPPPPPP", "PPPPPPPP"}},
      {"frame wider than half",
       3,
       PenStyle::InsideFrame,
       BrushStyle::Solid,
       {1, 0, 6, 6},
       {".PPPPP..", ".PPPPP..", ".PPPPP..", ".PPPPP..", ".PPPPP..", ".PPPPP.."}},
      {"clear brush",
       1,
       PenStyle::Solid,
       BrushStyle::Clear,
       {0, 1, 4, 5},
       {"........", "PPPP....", "P..P....", "P..P....", "PPPP....", "........"}},
      {"no area",
       1,
       PenStyle::Solid,
       BrushStyle::Solid,
       {3, 1, 3, 5},
       {"........", "........", "........", "........", "........", "........"}},
  };
  for (const auto& c : cases) {
    Bitmap bitmap = WhiteBitmap(8, 6);
    Canvas canvas(bitmap);
    canvas.SetPenColor(penColor);
    canvas.SetPenWidth(c.Width);
    canvas.SetPenStyle(c.Style);
    canvas.SetBrushColor(brushColor);
    canvas.SetBrushStyle(c.Brush);
    canvas.Rectangle(c.Bounds);
    EXPECT_EQ(PenAndBrush(bitmap, pen, brush), c.Expected) << c.Name;
  }
}

TEST(Canvas, ABandOutlineDrawnTwiceLeavesThePictureAsItWas) {
  std::mt19937 random(5);
  const Bitmap picture = fixtures::RandomBitmap(random, 10, 8);
  Bitmap bitmap = picture;
  Canvas canvas(bitmap);
  canvas.SetPenMode(PenMode::NotXor);
  canvas.SetBrushStyle(BrushStyle::Clear);
  for (const Rect& band : {Rect{8, 6, 2, 1}, Rect{4, 1, 5, 7}, Rect{-3, -3, 20, 20}}) {
    canvas.Rectangle(band);
    const Rect r{std::min(band.Left, band.Right), std::min(band.Top, band.Bottom),
                 std::max(band.Left, band.Right), std::max(band.Top, band.Bottom)};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool outline = r.Contains({x, y}) &&
                             (x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1);
        const uint32_t expected = outline ? picture.Pixel(x, y) ^ 0xFFFFFF : picture.Pixel(x, y);
        ASSERT_EQ(bitmap.Pixel(x, y), expected) << x << "," << y;
      }
    canvas.Rectangle(band);
    EXPECT_EQ(bitmap, picture);
  }
}

TEST(Canvas, DrawsOnlyInsideTheClipAndTheBitmap) {
  Bitmap bitmap = WhiteBitmap(6, 5);
  Canvas canvas(bitmap);
  canvas.SetClipRect(Rect{1, 1, 4, 4});
  canvas.SetBrushColor(Black);
  canvas.FillRect({-5, -5, 3, 2});
  canvas.MoveTo(-10, 3);
  canvas.LineTo(20, 3);
  canvas.SetPenWidth(3);
  canvas.MoveTo(5, 0);
  canvas.LineTo(5, 5);
  canvas.SetPixel(0, 0, Black);
  canvas.SetPixel(3, 2, Black);
  EXPECT_EQ(InkToText(bitmap, Black), (Rows{"......", ".##...", "...#..", ".###..", "......"}));

  canvas.SetClipRect(std::nullopt);
  canvas.SetPixel(5, 4, 0x0000FF);
  EXPECT_EQ(bitmap.Pixel(5, 4), 0x00FF0000u);
  EXPECT_EQ(canvas.Pixel(5, 4), 0x0000FFu);
  EXPECT_EQ(canvas.Pixel(6, 0), InvalidColor);
  EXPECT_EQ(canvas.Pixel(0, -1), InvalidColor);
}

TEST(Canvas, RefusesUnresolvedSystemColoursAndWideSolidRectangles) {
  Bitmap bitmap(4, 4);
  Canvas canvas(bitmap);
  EXPECT_THROW(canvas.SetPenColor(0x8000000F), InternalError);
  EXPECT_THROW(canvas.SetBrushColor(0x80000005), InternalError);
  canvas.SetPenWidth(2);
  EXPECT_THROW(canvas.Rectangle(0, 0, 4, 4), InternalError);
}
