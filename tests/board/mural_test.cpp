#include <gtest/gtest.h>

#include <cstdint>

#include "board/mural.h"
#include "game/host_view.h"
#include "gfx/raster.h"
#include "host/headless_host.h"
#include "util/colors.h"

namespace {

uint32_t Channel(uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFF;
}

TEST(Mural, BoardOfHeightOneShowsTheFullColour) {
  HeadlessHost host;
  THostView view{host};
  TMural mural(view);
  mural.SetSize(5, 1);
  for (uint32_t colour : {0x00C080FFu, 0x00FFFFFFu, 0x00010203u}) {
    mural.Render(false, gfx::Bitmap24(), colour, 0);
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(mural.Bitmap().Pixel(x, 0), gfx::PixelFromColor(colour));
  }
  // A system colour is the host's current value of it.
  mural.Render(false, gfx::Bitmap24(), clBtnFace, 0);
  EXPECT_EQ(mural.Bitmap().Pixel(0, 0), gfx::PixelFromColor(host.SystemColor(COLOR_BTNFACE)));
}

TEST(Mural, GradientDarkensToAboutHalfAtTheBottom) {
  HeadlessHost host;
  THostView view{host};
  TMural mural(view);
  mural.SetSize(3, 100);
  mural.Render(false, gfx::Bitmap24(), 0x00C864FF, 0); // red 255, green 100, blue 200
  const gfx::Bitmap& b = mural.Bitmap();
  EXPECT_EQ(b.Pixel(2, 0), gfx::RGBPixel(255, 100, 200));
  // Row 99: (100 - 49) * C div 100.
  EXPECT_EQ(b.Pixel(2, 99), gfx::RGBPixel(130, 51, 102));
  // Row 3: (100 - 1) * C div 100, the division truncating.
  EXPECT_EQ(b.Pixel(0, 3), gfx::RGBPixel(252, 99, 198));
}

TEST(Mural, BelowTwentyFourBitsTheGradientIsDitheredWithCarriedErrors) {
  HeadlessHost host;
  THostView view{host};
  host.ColorDepth = 16;
  TMural mural(view);
  const int H = 64;
  mural.SetSize(2, H);
  const uint32_t colour = 0x00336699;
  mural.Render(false, gfx::Bitmap24(), colour, 0);
  long sum[3] = {0, 0, 0}, exact[3] = {0, 0, 0};
  bool differs = false;
  for (int y = 0; y < H; ++y) {
    const uint32_t got = mural.Bitmap().Pixel(1, y);
    const uint32_t want = gfx::PixelFromColor(TMural::RowColor(colour, y, H));
    differs |= got != want;
    for (int c = 0; c < 3; ++c) {
      const uint32_t v = Channel(got, 8 * c);
      EXPECT_TRUE(v % 8 == 0 || v == 255) << "row " << y << " channel " << c << " = " << v;
      sum[c] += v;
      exact[c] += Channel(want, 8 * c);
    }
  }
  EXPECT_TRUE(differs);
  // The carried error keeps the whole column within a step of the true shades.
  for (int c = 0; c < 3; ++c)
    EXPECT_LE(std::labs(sum[c] - exact[c]), 8) << "channel " << c;

  host.ColorDepth = 24;
  mural.Render(false, gfx::Bitmap24(), colour, 0);
  for (int y = 0; y < H; ++y)
    ASSERT_EQ(mural.Bitmap().Pixel(0, y), gfx::PixelFromColor(TMural::RowColor(colour, y, H)));
}

gfx::Bitmap24 Picture(int w, int h) {
  gfx::Bitmap24 p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.SetPixel(x, y, gfx::RGBPixel(255 - x % 200, y % 256, (x * y) % 256));
  return p;
}

TEST(Mural, GhostAtIntensityZeroIsExactlyTheGradient) {
  HeadlessHost host;
  THostView view{host};
  TMural plain(view), ghost(view);
  const uint32_t colour = 0x00408020;
  for (auto [w, h] :
       {std::pair{40, 30}, std::pair{300, 200}}) { // smaller and larger than the mural
    plain.SetSize(120, 90);
    ghost.SetSize(120, 90);
    plain.Render(false, gfx::Bitmap24(), colour, 0);
    ghost.Render(true, Picture(w, h), colour, 0);
    EXPECT_EQ(ghost.Bitmap(), plain.Bitmap()) << w << " x " << h;
  }
}

TEST(Mural, GhostBlendsTheCentredPictureTowardsTheRowColour) {
  HeadlessHost host;
  THostView view{host};
  TMural mural(view);
  mural.SetSize(20, 10);
  gfx::Bitmap24 picture(4, 2);
  gfx::FillRect(picture, picture.Bounds(), gfx::RGBPixel(255, 0, 127));
  const uint32_t colour = 0x00646464; // grey 100
  mural.Render(true, picture, colour, 5);
  // The picture sits at ((20 - 4) div 2, (10 - 2) div 2) = (8, 4); row 4's
  // background is (10 - 2) * 100 div 10 = 80. F = 60; w(255) = 211, w(0) =
  // 83, w(127) = 147; 80 + ((w - 80) * 60 >> 7), the shift arithmetic.
  EXPECT_EQ(mural.Bitmap().Pixel(8, 4),
            gfx::RGBPixel(80 + (131 * 60 >> 7), 80 + (3 * 60 >> 7), 80 + (67 * 60 >> 7)));
  EXPECT_EQ(mural.Bitmap().Pixel(11, 5), gfx::RGBPixel(141, 81, 111));
  // Outside the picture the gradient is untouched.
  EXPECT_EQ(mural.Bitmap().Pixel(7, 4), gfx::PixelFromColor(TMural::RowColor(colour, 4, 10)));
  EXPECT_EQ(mural.Bitmap().Pixel(12, 4), gfx::PixelFromColor(TMural::RowColor(colour, 4, 10)));
}

TEST(Mural, LargerGhostIsClippedAndCentred) {
  HeadlessHost host;
  THostView view{host};
  TMural mural(view);
  mural.SetSize(10, 6);
  gfx::Bitmap24 picture(30, 16); // placed at (-10, -5)
  gfx::FillRect(picture, picture.Bounds(), gfx::RGBPixel(0, 0, 0));
  picture.SetPixel(10, 5, gfx::RGBPixel(255, 255, 255)); // lands on the mural's (0, 0)
  mural.Render(true, picture, 0x00000000, 10);
  // Background 0: w(255) = 211 -> 211 * 120 >> 7 = 197; w(0) = 83 -> 77.
  EXPECT_EQ(mural.Bitmap().Pixel(0, 0), gfx::RGBPixel(197, 197, 197));
  EXPECT_EQ(mural.Bitmap().Pixel(1, 0), gfx::RGBPixel(77, 77, 77));
  EXPECT_EQ(mural.Bitmap().Pixel(9, 5), gfx::RGBPixel(77, 77, 77));
}

TEST(Mural, PaintToCopiesOnlyTheRectangle) {
  HeadlessHost host;
  THostView view{host};
  TMural mural(view);
  mural.SetSize(8, 8);
  mural.Render(false, gfx::Bitmap24(), 0x00FF0000, 0);
  gfx::Bitmap target(8, 8);
  mural.PaintTo({2, 2, 4, 5}, target);
  EXPECT_EQ(target.Pixel(3, 4), mural.Bitmap().Pixel(3, 4));
  EXPECT_EQ(target.Pixel(4, 4), 0u);
  EXPECT_EQ(target.Pixel(3, 5), 0u);
}

} // namespace
