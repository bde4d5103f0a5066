#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "board/dirty.h"
#include "game/host_view.h"
#include "gfx/raster.h"
#include "host/headless_host.h"

namespace {

using gfx::Rect;

struct MergeCase {
  const char* Name;
  std::vector<Rect> Previous;
  std::vector<Rect> Current;
  std::vector<Rect> Live; // the live merged rectangles, in index order
};

class Merge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(Merge, GivesTheLiveRectanglesInOrder) {
  const MergeCase& c = GetParam();
  Rect out[32];
  bool live[32];
  int n = MergeRects(c.Previous, out, live, 0, 32);
  n = MergeRects(c.Current, out, live, n, 32);
  std::vector<Rect> got;
  for (int k = 0; k < n; ++k)
    if (live[k]) got.push_back(out[k]);
  EXPECT_EQ(got, c.Live);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Merge,
    ::testing::Values(MergeCase{"small move joins old and new place",
                                {{10, 10, 30, 30}},
                                {{13, 11, 33, 31}},
                                {{10, 10, 33, 31}}},
                      MergeCase{"far move copies two places",
                                {{0, 0, 10, 10}},
                                {{50, 50, 60, 60}},
                                {{0, 0, 10, 10}, {50, 50, 60, 60}}},
                      MergeCase{"touching edges do not overlap",
                                {{0, 0, 10, 10}},
                                {{10, 0, 20, 10}},
                                {{0, 0, 10, 10}, {10, 0, 20, 10}}},
                      MergeCase{"third overlapping the first two absorbs both into the first",
                                {{0, 0, 10, 10}, {20, 0, 30, 10}},
                                {{5, 5, 25, 8}},
                                {{0, 0, 30, 10}}},
                      // The union with the third now overlaps the second, but the pass is
                      // single: the second stays a rectangle of its own.
                      MergeCase{"a grown rectangle is not tested again",
                                {{0, 0, 10, 10}, {15, 0, 20, 6}},
                                {{8, 8, 20, 12}},
                                {{0, 0, 20, 12}, {15, 0, 20, 6}}}),
    [](const auto& info) {
      std::string name = info.param.Name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// A board buffer of distinct pixels, and a moving image of one colour.
class DirtyCycle : public ::testing::Test {
protected:
  void SetUp() override {
    Board.SetSize(100, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x)
        Board.SetPixel(x, y, gfx::RGBPixel(x, y, 7));
    Host.Screen() = Board;
    Image.SetSize(10, 10);
    gfx::FillRect(Image, Image.Bounds(), 0xFF0000);
    Dirty.Reset(Board);
  }

  gfx::Bitmap Board;
  gfx::Bitmap Image;
  HeadlessHost Host;
  THostView View{Host};
  TDirty Dirty;
};

TEST_F(DirtyCycle, FarMoveShowsTheCleanBoardAtTheOldPlace) {
  const gfx::Bitmap clean = Board;
  Dirty.Clear();
  Dirty.Draw(gfx::RectOfSize(5, 5, 10, 10), Image.Bounds(), Image);
  Dirty.Flush(View);
  EXPECT_EQ(Host.Screen().Pixel(9, 9), 0xFF0000u);
  EXPECT_EQ(Host.Presents, 1);

  Dirty.Erase();
  Dirty.Draw(gfx::RectOfSize(70, 40, 10, 10), Image.Bounds(), Image);
  Dirty.Flush(View);
  EXPECT_EQ(Host.Presents, 3) << "old and new place copied apart";
  EXPECT_EQ(Host.Screen().Pixel(9, 9), clean.Pixel(9, 9));
  EXPECT_EQ(Host.Screen().Pixel(75, 45), 0xFF0000u);
  EXPECT_EQ(Dirty.PrevCount(), 1);
  EXPECT_EQ(Dirty.Count(), 1);
}

TEST_F(DirtyCycle, SmallMoveIsOneCopyAndLeavesNoTrail) {
  Dirty.Clear();
  Dirty.Draw(gfx::RectOfSize(20, 20, 10, 10), Image.Bounds(), Image);
  Dirty.Flush(View);
  Dirty.Erase();
  Dirty.Draw(gfx::RectOfSize(23, 21, 10, 10), Image.Bounds(), Image);
  Dirty.Flush(View);
  EXPECT_EQ(Host.Presents, 2);
  gfx::Bitmap expected = Dirty.Clean();
  gfx::FillRect(expected, gfx::RectOfSize(23, 21, 10, 10), 0xFF0000);
  EXPECT_EQ(Host.Screen(), expected);
  EXPECT_EQ(Board, expected);
}

TEST_F(DirtyCycle, CommitTakesARedrawnRectangleIntoTheCleanCopy) {
  gfx::FillRect(Board, {0, 0, 4, 4}, 0x123456);
  Dirty.Commit({0, 0, 2, 2});
  EXPECT_EQ(Dirty.Clean().Pixel(1, 1), 0x123456u);
  EXPECT_NE(Dirty.Clean().Pixel(3, 3), 0x123456u) << "outside the committed rectangle";
}

TEST_F(DirtyCycle, DrawMaskedPaintsOnlyWhereTheMaskIsBlack) {
  gfx::MonoBitmap mask(10, 10); // all white: transparent
  gfx::FillRect(mask, {0, 0, 5, 10}, false);
  gfx::Bitmap image = Image;
  gfx::FillRect(image, {5, 0, 10, 10}, 0); // black where the mask is white
  const gfx::Bitmap clean = Board;
  Dirty.DrawMasked(gfx::RectOfSize(30, 30, 10, 10), image, image.Bounds(), mask);
  EXPECT_EQ(Board.Pixel(32, 35), 0xFF0000u);
  EXPECT_EQ(Board.Pixel(37, 35), clean.Pixel(37, 35));
}

TEST_F(DirtyCycle, MoveMaskedLeavesWhatEraseDrawMaskedAndFlushLeave) {
  // A see-through image (a ring) moved in small and large steps, also off the
  // board's edges: both ways give the same board buffer, screen and presented
  // rectangles, on a screen of the board's size (one pass for a small step)
  // and on one that is not (the places are flushed).
  gfx::MonoBitmap mask(10, 10);
  gfx::FillRect(mask, {2, 2, 8, 8}, false);
  gfx::FillRect(mask, {4, 4, 6, 6}, true);
  gfx::Bitmap image = Image;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (mask.Bit(x, y)) image.SetPixel(x, y, 0);
  for (const bool boardSized : {true, false}) {
    SCOPED_TRACE(boardSized ? "screen of the board's size" : "smaller screen");
    SetUp();
    Host.Presents = 0;
    if (!boardSized) Host.Screen().SetSize(80, 50);
    gfx::Bitmap other = Board;
    HeadlessHost otherHost;
    THostView otherView{otherHost};
    otherHost.Screen() = Host.Screen();
    TDirty reference;
    reference.Reset(other);
    const gfx::Point path[] = {{20, 20}, {23, 21}, {22, 25}, {60, 40}, {95, 55}, {93, 52},
                               {-4, -3}, {-1, 0},  {40, 30}, {41, 30}, {41, 31}};
    for (const gfx::Point p : path) {
      const gfx::Rect dest = gfx::RectOfSize(p.X, p.Y, 10, 10);
      Dirty.MoveMasked(dest, image, image.Bounds(), mask, View);
      reference.Erase();
      reference.DrawMasked(dest, image, image.Bounds(), mask);
      reference.Flush(otherView);
      ASSERT_EQ(Board, other) << "at " << p.X << ", " << p.Y;
      ASSERT_EQ(Host.Screen(), otherHost.Screen()) << "at " << p.X << ", " << p.Y;
      ASSERT_EQ(Host.Presents, otherHost.Presents) << "at " << p.X << ", " << p.Y;
      ASSERT_EQ(Dirty.PrevCount(), reference.PrevCount());
      ASSERT_EQ(Dirty.Count(), reference.Count());
    }
  }
}

TEST_F(DirtyCycle, SeventeenthDrawOfAFrameIsIgnoredWhole) {
  for (int k = 0; k < TDirty::MaxRects; ++k)
    Dirty.Draw(gfx::RectOfSize(k * 5, 0, 2, 2), {0, 0, 2, 2}, Image);
  const gfx::Bitmap before = Board;
  Dirty.Draw(gfx::RectOfSize(50, 50, 10, 10), Image.Bounds(), Image);
  Dirty.DrawMasked(gfx::RectOfSize(50, 50, 10, 10), Image, Image.Bounds(), gfx::MonoBitmap(10, 10));
  EXPECT_EQ(Board, before);
  EXPECT_EQ(Dirty.Count(), TDirty::MaxRects);
}

TEST(Dirty, DoesNothingBeforeItHasATarget) {
  HeadlessHost host;
  THostView view{host};
  TDirty dirty;
  gfx::Bitmap image(4, 4);
  dirty.Draw({0, 0, 4, 4}, image.Bounds(), image);
  dirty.Erase();
  dirty.Commit({0, 0, 4, 4});
  dirty.Flush(view);
  EXPECT_EQ(dirty.Count(), 0);
  EXPECT_EQ(host.Presents, 0);
}

} // namespace
