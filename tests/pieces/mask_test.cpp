#include "pieces/mask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CodeBits, SetsTheBitOfEveryEqualByteLeftmostFirst) {
  const struct {
    uint8_t Bytes[8];
    uint8_t Code, Bits;
  } cases[] = {
      {{7, 0, 0, 0, 0, 0, 0, 0}, 7, 0x80},
      {{0, 0, 0, 0, 0, 0, 0, 7}, 7, 0x01},
      {{7, 7, 7, 7, 7, 7, 7, 7}, 7, 0xFF},
      {{7, 8, 7, 6, 7, 0, 0, 7}, 7, 0xA9},
      // A byte one off the code, either way, is not the code.
      {{6, 8, 0x87, 0x07, 0, 0, 0, 0}, 7, 0x10},
      {{0, 1, 0, 0, 0, 0, 0, 0}, 0, 0xBF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodeBits(c.Bytes, c.Code), c.Bits) << int(c.Bits);
}

// A mask of width x height with the given pixels marked (black).
gfx::MonoBitmap MaskWith(int width, int height, const std::vector<gfx::Point>& marked) {
  gfx::MonoBitmap mask(width, height);
  for (const gfx::Point& p : marked)
    mask.SetBit(p.X, p.Y, false);
  return mask;
}

TEST(ShapeRows, ReadsMarkedPixelsAsInsideAtAnyPlacement) {
  const gfx::MonoBitmap mask =
      MaskWith(80, 4, {{8, 0}, {15, 0}, {16, 1}, {71, 1}, {72, 1}, {79, 3}, {9, 2}, {0, 3}});
  const struct {
    int X0, Y0, Width, Height;
  } placements[] = {
      {8, 0, 64, 4},   // byte-aligned, exactly one word
      {8, 0, 65, 4},   // a second word of one pixel
      {0, 0, 80, 4},   // the whole mask
      {3, 0, 70, 4},   // not on a byte
      {-5, -1, 90, 6}, // reaching past every side of the mask
      {16, 2, 17, 1},
  };
  for (const auto& p : placements) {
    TShapeRows shape;
    shape.Read(mask, p.X0, p.Y0, p.Width, p.Height);
    ASSERT_EQ(shape.Words(), (p.Width + 63) / 64);
    for (int y = 0; y < p.Height; ++y)
      for (int x = 0; x < p.Width; ++x) {
        const int mx = p.X0 + x, my = p.Y0 + y;
        const bool marked =
            mx >= 0 && my >= 0 && mx < mask.Width() && my < mask.Height() && !mask.Bit(mx, my);
        ASSERT_EQ(shape.Inside(x, y), marked) << p.X0 << "," << p.Y0 << " pixel " << x << "," << y;
      }
  }
}

TEST(ShapeRows, LeavesTheBitsPastTheWidthClear) {
  // Everything marked: the row's last word must still end at the width.
  gfx::MonoBitmap mask(96, 2);
  mask.Fill(false);
  TShapeRows shape;
  shape.Read(mask, 8, 0, 70, 2);
  ASSERT_EQ(shape.Words(), 2);
  EXPECT_EQ(shape.Row(1)[0], ~0ULL);
  EXPECT_EQ(shape.Row(1)[1], ~0ULL << 58) << "6 pixels in the second word";
}

TEST(ForEachBit, VisitsSetBitsInIncreasingPixelOrder) {
  const uint64_t words[] = {1ULL << 63 | 1ULL << 60 | 1, 0, 1ULL << 62};
  std::vector<int> seen;
  ForEachBit(words, 3, [&](int x) { seen.push_back(x); });
  EXPECT_EQ(seen, (std::vector<int>{0, 3, 63, 129}));
}

} // namespace
