#include "util/sizes.h"

#include <gtest/gtest.h>

namespace {

TEST(FitSizeTest, KeepsProportionsInsideTheBox) {
  struct Case {
    int W, H, BoxW, BoxH;
    FittedSize Expected;
  };
  const Case cases[] = {
      {640, 480, 160, 200, {160, 120}}, // limited by the width
      {640, 480, 400, 200, {266, 200}}, // limited by the height, rounded down
      {640, 480, 640, 480, {640, 480}}, // exact fit
      {100, 100, 50, 50, {50, 50}},
      {3, 1, 10, 10, {10, 3}},
      // The height at the box's width is 70000: it must not wrap to 4464 and seem to fit.
      {100, 7000, 1000, 5000, {71, 5000}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitSize(c.W, c.H, c.BoxW, c.BoxH), c.Expected)
        << c.W << "x" << c.H << " in " << c.BoxW << "x" << c.BoxH;
}

TEST(FitSizeTest, ShapeWithoutAreaFitsAsNothing) {
  EXPECT_EQ(FitSize(0, 480, 100, 100), (FittedSize{0, 0}));
  EXPECT_EQ(FitSize(640, 0, 100, 100), (FittedSize{0, 0}));
  EXPECT_EQ(CenterRect(0, 0, 100, 80, 0), (Bounds{50, 40, 50, 40}));
}

TEST(CenterRectTest, CentresOrStretchesWithinTheTolerance) {
  struct Case {
    int W, H, BoxW, BoxH, Tolerance;
    Bounds Expected;
  };
  const Case cases[] = {
      {640, 480, 1024, 768, 10, {0, 0, 1024, 768}},    // same proportions
      {400, 400, 1024, 768, 10, {128, 0, 896, 768}},   // side margins of 128 >= 102
      {400, 300, 1000, 1000, 10, {0, 125, 1000, 875}}, // 125 >= 100: stays centred
      {400, 300, 1000, 800, 10, {0, 0, 1000, 800}},    // 25 < 80: stretched to full height
      {100, 100, 301, 100, 0, {100, 0, 200, 100}},     // odd margin rounds toward zero
      {400, 400, 1024, 768, 30, {0, 0, 1024, 768}},    // 128 < 307: stretched to full width
  };
  for (const Case& c : cases)
    EXPECT_EQ(CenterRect(c.W, c.H, c.BoxW, c.BoxH, c.Tolerance), c.Expected)
        << c.W << "x" << c.H << " in " << c.BoxW << "x" << c.BoxH << " tolerance " << c.Tolerance;
}

TEST(RoundUpTest, ClearsTheLowBitsAfterAdding) {
  EXPECT_EQ(RoundUp8(1), 8);
  EXPECT_EQ(RoundUp8(8), 8);
  EXPECT_EQ(RoundUp16(17), 32);
  EXPECT_EQ(RoundUp4(0), 0);
  EXPECT_EQ(RoundUp4(5), 8);
  EXPECT_EQ(RoundUp16(16), 16);
  // The largest 16-bit value rounds past 16 bits instead of wrapping to 0.
  EXPECT_EQ(RoundUp4(65535), 65536);
  EXPECT_EQ(RoundUp8(65535), 65536);
  EXPECT_EQ(RoundUp16(65535), 65536);
}

} // namespace
