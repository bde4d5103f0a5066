#include "util/dither.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r | (g << 8) | (b << 16);
}

class DitherColorTest : public ::testing::Test {
protected:
  uint32_t DitherColor(uint32_t color) { return Dither.Quantise(color); }
  TDither Dither;
};

TEST_F(DitherColorTest, HalfStepRoundsUpAndTheErrorCarries) {
  EXPECT_EQ(DitherColor(Rgb(4, 4, 4)), Rgb(8, 8, 8));
  // The carried -4 takes the next 4 down to 0, leaving no error.
  EXPECT_EQ(DitherColor(Rgb(4, 4, 4)), Rgb(0, 0, 0));
  EXPECT_EQ(DitherColor(Rgb(4, 4, 4)), Rgb(8, 8, 8));
}

TEST_F(DitherColorTest, TopOfTheRangeIsClampedTo255) {
  // Red 252 becomes 255 (not 256) with an error of -3: a following 7 still
  // rounds up to 8 (an error of -4 would take it to 0). Green 4 leaves -4,
  // which takes the following 6 down to 0.
  EXPECT_EQ(DitherColor(Rgb(252, 4, 0)), Rgb(255, 8, 0));
  EXPECT_EQ(DitherColor(Rgb(7, 6, 0)), Rgb(8, 0, 0));
}

TEST_F(DitherColorTest, ChannelsCarryTheirOwnErrors) {
  EXPECT_EQ(DitherColor(Rgb(4, 0, 0)), Rgb(8, 0, 0));
  EXPECT_EQ(DitherColor(Rgb(0, 4, 4)), Rgb(0, 8, 8));
  EXPECT_EQ(DitherColor(Rgb(4, 0, 0)), Rgb(0, 0, 0));
  Dither = TDither(); // a new one carries nothing
  EXPECT_EQ(DitherColor(Rgb(4, 4, 4)), Rgb(8, 8, 8));
}

// Error diffusion keeps the average: a long run of one colour averages to it.
TEST_F(DitherColorTest, LongRunAveragesToTheColour) {
  const uint32_t color = Rgb(100, 203, 13);
  long sums[3] = {0, 0, 0};
  const int count = 800;
  for (int k = 0; k < count; ++k) {
    const uint32_t out = DitherColor(color);
    for (int c = 0; c < 3; ++c) {
      const uint32_t channel = (out >> (8 * c)) & 0xFF;
      EXPECT_TRUE(channel % 8 == 0 || channel == 255);
      sums[c] += channel;
    }
  }
  EXPECT_NEAR(sums[0] / double(count), 100, 0.05);
  EXPECT_NEAR(sums[1] / double(count), 203, 0.05);
  EXPECT_NEAR(sums[2] / double(count), 13, 0.05);
}

} // namespace
