#include <gtest/gtest.h>

#include <vector>

#include "board/band.h"
#include "game/host_view.h"
#include "move_fixture.h"
#include "util/clock.h"

namespace {

using gfx::Rect;

// A screen whose every pixel differs from its neighbours, so any stray
// inversion shows.
class Band : public ::testing::Test {
protected:
  void SetUp() override {
    host.Screen().SetSize(80, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x)
        host.Screen().SetPixel(x, y, gfx::RGBPixel(x * 3, y * 4, (x + y) % 256));
    original = host.Screen();
  }

  // The original screen with the outline of r inverted.
  gfx::Bitmap WithOutline(const Rect& r) {
    gfx::Bitmap b = original;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (x == r.Left || x == r.Right - 1 || y == r.Top || y == r.Bottom - 1)
          b.SetPixel(x, y, ~b.Pixel(x, y) & 0xFFFFFF);
    return b;
  }

  HeadlessHost host;
  THostView view{host};
  gfx::Bitmap original;
  TBand band;
};

TEST_F(Band, ShowsExactlyOneOutlineBetweenTheCornersAndPresentsIt) {
  band.Start(view, 10, 10);
  EXPECT_EQ(FirstDifference(host.Screen(), original), "") << "nothing drawn at the start";
  band.MoveTo(30, 20);
  EXPECT_EQ(FirstDifference(host.Screen(), WithOutline({10, 10, 30, 20})), "");
  EXPECT_EQ(host.Presents, 4) << "its four sides";
  band.MoveTo(4, 5);
  EXPECT_EQ(FirstDifference(host.Screen(), WithOutline({4, 5, 10, 10})), "")
      << "the old one is gone";
}

TEST_F(Band, FinishOrdersTheCornersAndRemovesTheBand) {
  band.Start(view, 50, 40);
  band.MoveTo(20, 45);
  band.MoveTo(12, 8);
  EXPECT_EQ(band.Finish(), (Rect{12, 8, 50, 40}));
  EXPECT_EQ(FirstDifference(host.Screen(), original), "");
}

TEST_F(Band, APressAndReleaseGiveAnEmptyRectangleAtThePoint) {
  band.Start(view, 33, 22);
  const Rect r = band.Finish();
  EXPECT_EQ(r, (Rect{33, 22, 33, 22}));
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(FirstDifference(host.Screen(), original), "");
}

TEST_F(Band, SetRectReplacesTheBand) {
  band.Start(view, 5, 5);
  band.MoveTo(20, 20);
  band.SetRect({30, 30, 70, 50});
  EXPECT_EQ(FirstDifference(host.Screen(), WithOutline({30, 30, 70, 50})), "");
  EXPECT_EQ(band.Finish(), (Rect{30, 30, 70, 50}));
}

TEST_F(Band, AZoomFromARectangleToItselfDrawsAndRemovesItTwentyTimes) {
  VirtualClock clock(1);
  InstallClock(&clock);
  band.Zoom(view, {10, 10, 40, 30}, {10, 10, 40, 30});
  InstallClock(nullptr);
  EXPECT_EQ(FirstDifference(host.Screen(), original), "") << "nothing left at the end";
  // Four sides drawn in 20 steps and removed in 20 (the first step has
  // nothing to remove, the last removal is the finish).
  EXPECT_EQ(host.Presents, 2 * 20 * 4);
  EXPECT_GE(clock.Now, 200u) << "20 waits of 10 ms";
}

TEST(BandZoom, StepsRoundHalvesToEvenAndEndOnTheTarget) {
  RecordingHost host;
  THostView view{host};
  host.Screen().SetSize(80, 60);
  VirtualClock clock(5);
  InstallClock(&clock);
  TBand band;
  // From (0, 0, 10, 10) to (30, 30, 70, 50): the left and top edges step by
  // 1.5, so step 1 lies at 2 (1.5 rounded to even) and step 3 at 4 (4.5).
  band.Zoom(view, {0, 0, 10, 10}, {30, 30, 70, 50});
  InstallClock(nullptr);
  ASSERT_EQ(host.Shown.size(), 160u);
  EXPECT_EQ(host.Shown[0], (Rect{2, 2, 13, 3})) << "the top side of step 1";
  EXPECT_EQ(host.Shown[16], (Rect{4, 4, 19, 5})) << "the top side of step 3";
  EXPECT_EQ(host.Shown[156], (Rect{30, 30, 70, 31})) << "the last removal is the target";
  EXPECT_EQ(band.FRight, 70);
}

} // namespace
