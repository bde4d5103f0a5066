#include "util/random.h"

#include <gtest/gtest.h>

namespace {

class RandomTest : public ::testing::Test {
protected:
  void SetUp() override { ResetRandom(); }
  void TearDown() override { ResetRandom(); }
};

TEST_F(RandomTest, StartsFromZeroAndStepsTheDocumentedStates) {
  EXPECT_EQ(RandomState, 0u);
  const uint32_t states[] = {0x1, 0x8088406, 0xDC6DAC1F, 0x33DC589C, 0x45DE2B0D};
  for (uint32_t expected : states) {
    Random(10);
    EXPECT_EQ(RandomState, expected);
  }
}

TEST_F(RandomTest, DrawsAreTheHighBitsOfTheProduct) {
  const uint32_t draws[] = {0, 3, 86, 20, 27, 67};
  for (uint32_t expected : draws)
    EXPECT_EQ(Random(100), expected);
}

// With N near 2^32 the product needs all 64 bits: a 32-bit product would wrap.
TEST_F(RandomTest, LargeRangeUsesTheFullProduct) {
  const uint32_t draws[] = {0, 134775813u, 3698175006u, 870078619u};
  for (uint32_t expected : draws)
    EXPECT_EQ(Random(0xFFFFFFFFu), expected);
}

TEST_F(RandomTest, ZeroRangeGivesZeroAndStillAdvances) {
  EXPECT_EQ(Random(0), 0u);
  EXPECT_EQ(RandomState, 1u);
  EXPECT_EQ(Random(0), 0u);
  EXPECT_EQ(RandomState, 0x8088406u);
}

TEST_F(RandomTest, ResultsStayBelowTheRange) {
  RandomState = 0xDEADBEEF;
  for (uint32_t n : {1u, 2u, 7u, 1000u, 65536u, 0x80000001u})
    for (int k = 0; k < 200; ++k)
      EXPECT_LT(Random(n), n) << "n = " << n;
}

} // namespace
