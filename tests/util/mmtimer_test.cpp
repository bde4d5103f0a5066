#include "util/mmtimer.h"

#include <gtest/gtest.h>

#include "util/clock.h"

namespace {

class THRTimerTest : public ::testing::Test {
protected:
  void TearDown() override { InstallClock(nullptr); }
};

TEST_F(THRTimerTest, ResolutionIsAtLeastOneMillisecond) {
  EXPECT_EQ(THRTimer(10).Resolution, 10);
  EXPECT_EQ(THRTimer(0).Resolution, 1);
  EXPECT_TRUE(THRTimer(10).Available);
}

TEST_F(THRTimerTest, GetTimeReadsTheInstalledClock) {
  VirtualClock clock(5);
  clock.Now = 1000;
  InstallClock(&clock);
  THRTimer timer(10);
  EXPECT_EQ(timer.GetTime(), 1005u);
  EXPECT_EQ(timer.GetTime(), 1010u);
}

// The wait ends on the first reading later than start + ms.
TEST_F(THRTimerTest, WaitEndsOnTheFirstReadingPastTheDeadline) {
  struct Case {
    uint32_t Step, Start, Ms, End;
  };
  const Case cases[] = {
      {1, 0, 10, 12},  // start reads 1, deadline 11, ends reading 12
      {3, 0, 10, 15},  // readings 3 | 6, 9, 12, 15 > 13
      {1, 0, 0, 2},    // even a zero wait takes one later reading
      {10, 0, 10, 30}, // 20 is not later than 10 + 10
      // Across the clock's wrap: start reads 0xFFFFFFF5, the deadline wraps to 9.
      {1, 0xFFFFFFF4u, 20, 10},
  };
  for (const Case& c : cases) {
    VirtualClock clock(c.Step);
    clock.Now = c.Start;
    InstallClock(&clock);
    THRTimer(10).Wait(c.Ms);
    EXPECT_EQ(clock.Now, c.End) << "step " << c.Step << ", start " << c.Start << ", ms " << c.Ms;
  }
}

} // namespace
