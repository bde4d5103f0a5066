#include "gfx/bitmap.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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

// The shell lends a bitmap its backing store's pixels: drawing writes them in
// place, and nothing the bitmap does afterwards frees them or writes them
// behind the lender's back.
TEST(Bitmap, BorrowedPixelsAreDrawnInPlaceAndNeverOwned) {
  std::vector<uint32_t> lent(3 * 2, 0x111111);
  gfx::Bitmap b(5, 5);
  b.Borrow(lent.data(), 3, 2);
  EXPECT_TRUE(b.IsBorrowed());
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Bits(), lent.data());
  b.SetPixel(2, 1, 0xABCDEF);
  EXPECT_EQ(lent[5], 0xABCDEFu);

  // A copy owns its pixels and equals the original by content.
  gfx::Bitmap copy = b;
  EXPECT_FALSE(copy.IsBorrowed());
  EXPECT_TRUE(copy == b);
  copy.SetPixel(0, 0, 0x222222);
  EXPECT_EQ(lent[0], 0x111111u);
  EXPECT_FALSE(copy == b);
  gfx::Bitmap assigned(1, 1);
  assigned = b;
  EXPECT_FALSE(assigned.IsBorrowed());
  EXPECT_TRUE(assigned == b);

  // A move hands the borrowing on.
  gfx::Bitmap moved(std::move(b));
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_FALSE(b.IsBorrowed());
  EXPECT_EQ(moved.Bits(), lent.data());

  // Resizing ends the borrowing and leaves the lent pixels as they were.
  moved.SetSize(3, 2);
  EXPECT_FALSE(moved.IsBorrowed());
  EXPECT_NE(moved.Bits(), lent.data());
  EXPECT_EQ(moved.Pixel(2, 1), 0u);
  EXPECT_EQ(lent[5], 0xABCDEFu);
  moved.Borrow(lent.data(), 3, 2);
  moved.SetSizeForOverwrite(4, 4);
  EXPECT_FALSE(moved.IsBorrowed());
  EXPECT_EQ(lent[5], 0xABCDEFu);
}

} // namespace
