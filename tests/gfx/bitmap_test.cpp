#include "gfx/bitmap.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// A bitmap handed on by a move keeps no size without pixels behind it, so a
// test of its emptiness (the game's shared picture relies on one) is truthful.
TEST(Bitmap, MovedFromIsEmptyAndTheTargetOwnsThePixels) {
  gfx::Bitmap a(3, 2);
  a.SetPixel(2, 1, 0x123456);
  const uint32_t* pixels = a.Bits();

  gfx::Bitmap b(std::move(a));
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Width(), 0);
  EXPECT_EQ(a.Height(), 0);
  EXPECT_EQ(b.Bits(), pixels);
  EXPECT_EQ(b.Pixel(2, 1), 0x123456u);

  gfx::Bitmap c(5, 5);
  c = std::move(b);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(c.Width(), 3);
  EXPECT_EQ(c.Bits(), pixels);

  gfx::Bitmap copy = c;
  EXPECT_TRUE(copy == c);
  EXPECT_NE(copy.Bits(), c.Bits());
}

} // namespace
