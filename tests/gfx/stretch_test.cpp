#include "gfx/stretch.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "util/error.h"

using namespace gfx;

namespace {

Bitmap Row(const std::vector<uint32_t>& pixels) {
  Bitmap bitmap(static_cast<int>(pixels.size()), 1);
  for (int x = 0; x < bitmap.Width(); ++x)
    bitmap.SetPixel(x, 0, pixels[x]);
  return bitmap;
}

std::vector<uint32_t> RowOf(const Bitmap& bitmap, int y) {
  return std::vector<uint32_t>(bitmap.Row(y), bitmap.Row(y) + bitmap.Width());
}

uint32_t Gray(uint32_t v) {
  return RGBPixel(v, v, v);
}

} // namespace

TEST(Stretch, AFlatColourStaysExactlyThatColour) {
  const struct {
    int SourceWidth, SourceHeight, Width, Height;
  } cases[] = {{7, 5, 3, 2}, {3, 2, 10, 7},  {9, 3, 4, 8},
               {5, 5, 5, 5}, {640, 3, 7, 1}, {5000, 1, 1, 1}};
  for (const auto& c : cases) {
    Bitmap source(c.SourceWidth, c.SourceHeight);
    FillRect(source, source.Bounds(), 0x00FD7F01);
    const Bitmap result = Stretched(source, c.Width, c.Height);
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x)
        ASSERT_EQ(result.Pixel(x, y), 0x00FD7F01u)
            << c.SourceWidth << "x" << c.SourceHeight << " -> " << c.Width << "x" << c.Height;
  }
}

TEST(Stretch, EqualSizesCopyExactly) {
  std::mt19937 random(9);
  const Bitmap picture = fixtures::RandomBitmap(random, 13, 6);
  EXPECT_EQ(Stretched(picture, 13, 6), picture);
}

TEST(Stretch, EnlargingInterpolatesSmoothlyBetweenPixelCentres) {
  Bitmap source(2, 2);
  source.SetPixel(0, 0, Gray(0));
  source.SetPixel(1, 0, Gray(240));
  source.SetPixel(0, 1, Gray(0));
  source.SetPixel(1, 1, Gray(240));
  const Bitmap result = Stretched(source, 4, 4);
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(RowOf(result, y), (std::vector<uint32_t>{Gray(0), Gray(60), Gray(180), Gray(240)}));

  // Each channel on its own.
  const Bitmap colours = Stretched(Row({RGBPixel(200, 0, 100), RGBPixel(0, 200, 0)}), 4, 1);
  EXPECT_EQ(colours.Pixel(1, 0), RGBPixel(150, 50, 75));
}

TEST(Stretch, ShrinkingAveragesTheAreaUnderEachPixel) {
  EXPECT_EQ(RowOf(Stretched(Row({Gray(0), Gray(100), Gray(200), Gray(40)}), 2, 1), 0),
            (std::vector<uint32_t>{Gray(50), Gray(120)}));
  // Three onto two: each target pixel takes one whole source pixel and half of the middle one.
  EXPECT_EQ(RowOf(Stretched(Row({Gray(30), Gray(60), Gray(90)}), 2, 1), 0),
            (std::vector<uint32_t>{Gray(40), Gray(80)}));
  // Shrinking one way and enlarging the other.
  Bitmap tall(2, 1);
  tall.SetPixel(0, 0, Gray(10));
  tall.SetPixel(1, 0, Gray(30));
  const Bitmap result = Stretched(tall, 1, 3);
  EXPECT_EQ(result.Pixel(0, 0), Gray(20));
  EXPECT_EQ(result.Pixel(0, 2), Gray(20));
}

TEST(Stretch, ClippingWritesOnlyTheClipAndTheSamePixelsThere) {
  std::mt19937 random(21);
  const Bitmap picture = fixtures::RandomBitmap(random, 11, 9);
  for (const auto& [width, height] : {std::pair{25, 20}, std::pair{5, 4}}) {
    Bitmap whole(30, 30), clipped(30, 30);
    const Rect to = RectOfSize(-3, 2, width, height);
    const Rect from{1, 1, 10, 8};
    StretchCopy(whole, to, picture, from);
    const Rect clip{2, 3, 7, 9};
    StretchCopy(clipped, to, picture, from, clip);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_EQ(clipped.Pixel(x, y), clip.Contains({x, y}) ? whole.Pixel(x, y) : 0u)
            << x << "," << y;
  }
  Bitmap untouched(4, 4);
  StretchCopy(untouched, {0, 0, 4, 4}, picture, {0, 0, 0, 5});
  StretchCopy(untouched, {5, 5, 9, 9}, picture, picture.Bounds());
  EXPECT_EQ(untouched, Bitmap(4, 4));
  EXPECT_THROW(StretchCopy(untouched, {0, 0, 4, 4}, picture, {0, 0, 12, 9}), InternalError);
}
