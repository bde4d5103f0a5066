/*
 * Checks the run encoding of sprites and how it is painted back onto a bitmap. Bytes go through
 * EncodeSprite, and the result is either compared directly or handed to DrawSprite and read back
 * as pixels. The painter's first argument picks the mode: true adds each byte to the target as a
 * signed offset, false looks it up in a palette, which the tests set before drawing. The second
 * argument is the byte value that counts as transparent.
 */
#include "pieces/sprites.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SpriteEncoder, EncodesRowsAsRuns) {
  const struct {
    std::vector<uint8_t> Row;
    // A row starts with a 32-bit length that counts itself, followed by runs with a 16-bit count
    // and a 16-bit kind, low byte first. Kind 1 is transparent and has no data; kind 2 is followed
    // by its pixels. For 0 0 5 5 0 the length is 4 + 4 + (4 + 2) + 4 = 18.
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {{0, 0, 0}, {8, 0, 0, 0, 3, 0, 1, 0}},
      {{0, 0, 5, 5, 0}, {18, 0, 0, 0, 2, 0, 1, 0, 2, 0, 2, 0, 5, 5, 1, 0, 1, 0}},
      {{7}, {9, 0, 0, 0, 1, 0, 2, 0, 7}},
      {{3, 0, 4}, {18, 0, 0, 0, 1, 0, 2, 0, 3, 1, 0, 1, 0, 1, 0, 2, 0, 4}},
  };
  const TSprite painter(true, 0);
  for (const auto& c : cases) {
    TSpriteData data;
    EXPECT_EQ(painter.EncodeSprite(static_cast<int>(c.Row.size()), 1, data, c.Row.data(), 0),
              c.Bytes.size());
    EXPECT_EQ(data, c.Bytes);
  }
}

TEST(SpriteEncoder, RowsFollowTheSourceRowLengthAndTheTransparentValue) {
  // Two rows of 2 pixels out of rows 4 bytes long; 9 is transparent here.
  const uint8_t source[] = {9, 1, 77, 77, 2, 9, 77, 77};
  TSpriteData data;
  const TSprite painter(false, 9);
  // The 77s lie past the width of 2 and would appear in the output if rows were read back to back.
  // Each encoded row takes 4 + 4 + 5 = 13 bytes.
  painter.EncodeSprite(2, 2, data, source, 4);
  EXPECT_EQ(data, (TSpriteData{13, 0, 0, 0, 1, 0, 1, 0, 1, 0, 2, 0, 1, //
                               13, 0, 0, 0, 1, 0, 2, 0, 2, 1, 0, 1, 0}));
}

uint32_t Channels(int r, int g, int b) {
  return gfx::RGBPixel(r, g, b);
}

TEST(SpriteDrawing, AddsSignedOffsetsClampedPerChannel) {
  // As signed bytes these are 186 - 256 = -70 and +50. Red 30 - 70 stops at 0 and green 200 - 70
  // gives 130, while red 230 + 50 stops at 255.
  const uint8_t row[] = {186, 50};
  TSpriteData data;
  const TSprite painter(true, 0);
  painter.EncodeSprite(2, 1, data, row, 2);
  gfx::Bitmap bitmap(2, 1);
  bitmap.SetPixel(0, 0, Channels(30, 200, 60));
  bitmap.SetPixel(1, 0, Channels(230, 100, 250));
  painter.DrawSprite(data, bitmap, 0, 0, 2, 1, nullptr);
  EXPECT_EQ(bitmap.Pixel(0, 0), Channels(0, 130, 0));
  EXPECT_EQ(bitmap.Pixel(1, 0), Channels(255, 150, 255));
}

TEST(SpriteDrawing, PaletteModeLeavesEntry255Black) {
  // Entry 255 gets the same colour as the others, so the black pixel comes from the painter and
  // not from the palette.
  std::vector<uint32_t> palette(256, 0xABCDEF);
  palette[3] = 0x123456;
  TSprite painter(false, 0);
  painter.SetPalette(palette);
  const uint8_t row[] = {3, 255, 0};
  TSpriteData data;
  painter.EncodeSprite(3, 1, data, row, 3);
  gfx::Bitmap bitmap(3, 1);
  for (int x = 0; x < 3; ++x)
    bitmap.SetPixel(x, 0, 0x777777);
  painter.DrawSprite(data, bitmap, 0, 0, 3, 1, nullptr);
  EXPECT_EQ(bitmap.Pixel(0, 0), 0x123456u);
  EXPECT_EQ(bitmap.Pixel(1, 0), 0u);
  EXPECT_EQ(bitmap.Pixel(2, 0), 0x777777u) << "transparent pixels leave the target alone";
}

// A 6 x 3 sprite of palette indexes: row y, column x holds 10 y + x + 1,
// except a transparent pixel at (1, 1); the palette maps an index to itself.
struct ClipFixture {
  ClipFixture() : Painter(false, 0) {
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i)
      palette[i] = i;
    Painter.SetPalette(palette);
    std::vector<uint8_t> source;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x)
        source.push_back(x == 1 && y == 1 ? 0 : static_cast<uint8_t>(10 * y + x + 1));
    Painter.EncodeSprite(6, 3, Data, source.data(), 6);
  }
  gfx::Bitmap Draw(int x, int y, const gfx::Rect* clip) {
    gfx::Bitmap bitmap(8, 5);
    // The background lies outside the palette's values 0 to 255, so an untouched pixel cannot be
    // mistaken for a drawn one.
    for (int py = 0; py < 5; ++py)
      for (int px = 0; px < 8; ++px)
        bitmap.SetPixel(px, py, 0xEEEEEE);
    Painter.DrawSprite(Data, bitmap, x, y, 6, 3, clip);
    return bitmap;
  }
  TSprite Painter;
  TSpriteData Data;
};

TEST(SpriteDrawing, ClipShowsOnlyThePartInsideAndEntersRunsPartWay) {
  ClipFixture f;
  const gfx::Rect clip{3, 1, 8, 3};
  const gfx::Bitmap b = f.Draw(1, 0, &clip);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t want = 0xEEEEEE;
      // The transparent pixel (1, 1) lands at (2, 1), left of the clip, and needs no case here.
      // Sprite row 2 is a single run of 6 that is entered at its third pixel.
      const int sx = x - 1, sy = y;
      if (clip.Contains({x, y}) && sx >= 0 && sx < 6 && sy < 3)
        want = static_cast<uint32_t>(10 * sy + sx + 1);
      EXPECT_EQ(b.Pixel(x, y), want) << x << "," << y;
    }
}

TEST(SpriteDrawing, ReachesTheBitmapsLastColumnAndRowAndNeverBeyond) {
  ClipFixture f;
  // At (4, 3) the sprite would reach column 9 and row 5, but the bitmap ends at column 7 and row
  // 4.
  const gfx::Bitmap b = f.Draw(4, 3, nullptr);
  EXPECT_EQ(b.Pixel(7, 4), 14u) << "sprite pixel (3, 1) on the last column and row";
  EXPECT_EQ(b.Pixel(4, 3), 1u);
  const gfx::Bitmap above = f.Draw(-2, -2, nullptr);
  EXPECT_EQ(above.Pixel(0, 0), 23u) << "sprite pixel (2, 2)";
  EXPECT_EQ(above.Pixel(4, 0), 0xEEEEEEu);
}

TEST(SpriteDrawing, RowsLongerThan64KiBKeepTheirLength) {
  // Alternating pixels: about 45 KiB of headers and data per 10000 pixels.
  const int width = 20000;
  std::vector<uint8_t> source(static_cast<size_t>(width) * 2);
  // A pixel run takes 5 bytes and a transparent one 4, so a row is 4 + 10000 * 9 = 90004 bytes
  // long. Cut to 16 bits, that length would be 24468.
  for (int x = 0; x < width; ++x)
    source[x] = source[width + x] = x % 2 ? 0 : 3;
  // Marks the second row, so drawing the first row's data twice would be noticed.
  source[width + 4] = 5;
  TSprite painter(false, 0);
  std::vector<uint32_t> palette(256);
  for (uint32_t i = 0; i < 256; ++i)
    palette[i] = i;
  painter.SetPalette(palette);
  TSpriteData data;
  painter.EncodeSprite(width, 2, data, source.data(), width);
  gfx::Bitmap bitmap(width, 2);
  painter.DrawSprite(data, bitmap, 0, 0, width, 2, nullptr);
  EXPECT_EQ(bitmap.Pixel(4, 1), 5u);
  EXPECT_EQ(bitmap.Pixel(width - 2, 1), 3u);
  EXPECT_EQ(bitmap.Pixel(width - 1, 1), 0u);
}

} // namespace
