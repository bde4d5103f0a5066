/*
 * Pins the memory layout and ownership of a one-bit-per-pixel bitmap: rows padded to 16-bit words,
 * set bits for white, the leftmost pixel in the high bit. Expectations compare raw bytes, so a
 * layout change fails here even if SetBit and Bit still agree with each other. Wrapped bitmaps
 * write through to the caller's buffer, while copies own their bytes.
 */
#include "gfx/mono_bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "fixtures.h"
#include "util/error.h"

using gfx::MonoBitmap;

TEST(MonoBitmap, RowsArePaddedToWholeWords) {
  const struct {
    int Width, Stride;
  } cases[] = {{0, 0}, {1, 2}, {15, 2}, {16, 2}, {17, 4}, {32, 4}, {33, 6}, {96, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(MonoBitmap::StrideFor(c.Width), c.Stride) << c.Width;
    MonoBitmap mono(c.Width, 3);
    EXPECT_EQ(mono.Stride(), c.Stride);
    // Zero width gives stride 0, so three rows still take no bytes.
    EXPECT_EQ(mono.ByteSize(), c.Width == 0 ? 0u : static_cast<size_t>(c.Stride) * 3);
  }
}

TEST(MonoBitmap, StartsWhiteAndKeepsTheLeftmostPixelInTheHighBit) {
  MonoBitmap mono(20, 2);
  for (size_t i = 0; i < mono.ByteSize(); ++i)
    EXPECT_EQ(mono.Bits()[i], 0xFF);
  mono.SetBit(0, 0, false);
  mono.SetBit(9, 0, false);
  // Pixel 19 is bit 3 from the top of byte 2, so clearing 0x10 leaves 0xEF.
  mono.SetBit(19, 1, false);
  EXPECT_EQ(mono.Row(0)[0], 0x7F);
  EXPECT_EQ(mono.Row(0)[1], 0xBF);
  EXPECT_EQ(mono.Row(1)[2], 0xEF);
  EXPECT_FALSE(mono.Bit(9, 0));
  EXPECT_TRUE(mono.Bit(8, 0));
  mono.SetBit(9, 0, true);
  EXPECT_EQ(mono.Row(0)[1], 0xFF);
}

TEST(MonoBitmap, WrapsTwoHalvesOfOneBufferWithoutCopying) {
  // The game's mask buffer holds the outline mask and then the shape mask.
  std::vector<uint8_t> buffer(2 * 4 * 3, 0xFF);
  // 32 pixels make a 4-byte stride, so three rows fill exactly 12 bytes and the second mask starts
  // at offset 12.
  MonoBitmap outline = MonoBitmap::Wrap(buffer.data(), 12, 32, 3);
  MonoBitmap shape = MonoBitmap::Wrap(buffer.data() + 12, 12, 32, 3);
  EXPECT_TRUE(outline.IsWrapping());
  EXPECT_EQ(outline.Bits(), buffer.data());
  EXPECT_EQ(shape.Bits(), buffer.data() + 12);

  shape.SetBit(0, 0, false);
  EXPECT_EQ(buffer[12], 0x7F);
  EXPECT_TRUE(outline.Bit(0, 0));
  buffer[4] = 0x00; // second row of the outline mask, written behind its back
  EXPECT_FALSE(outline.Bit(7, 1));

  // Moving keeps the view; a copy owns its bytes.
  MonoBitmap moved = std::move(shape);
  EXPECT_EQ(moved.Bits(), buffer.data() + 12);
  MonoBitmap copy = moved;
  EXPECT_FALSE(copy.IsWrapping());
  copy.SetBit(1, 0, false);
  EXPECT_EQ(buffer[12], 0x7F);
  EXPECT_EQ(copy.Row(0)[0], 0x3F);
}

TEST(MonoBitmap, RefusesABufferTooSmallForItsSize) {
  // One byte short of the 12 that 32 x 3 needs.
  std::vector<uint8_t> buffer(11);
  EXPECT_THROW(MonoBitmap::Wrap(buffer.data(), buffer.size(), 32, 3), InternalError);
  EXPECT_THROW(MonoBitmap::Wrap(nullptr, 0, 8, 1), InternalError);
  EXPECT_TRUE(MonoBitmap::Wrap(nullptr, 0, 0, 5).IsEmpty());
}

TEST(MonoBitmap, EqualityIgnoresRowPadding) {
  MonoBitmap a = fixtures::MonoFromText({"#.#", "..#"});
  MonoBitmap b = a;
  b.Row(0)[1] = 0x00;  // padding byte
  // Three pixels use only the top three bits, so clearing the low four touches padding alone.
  b.Row(1)[0] &= 0xF0; // padding bits of a used byte
  EXPECT_EQ(a, b);
  b.SetBit(1, 1, false);
  EXPECT_NE(a, b);
  EXPECT_NE(a, MonoBitmap(3, 3));
}
