// The tray windows on a board of hand-made pieces: the border cursors and the
// minimise box, lifting, dragging, dropping and raising a tray, its image's
// shadow, resizing within the limits, minimising and restoring, the empty
// trays minimised, and the tray bar's layout. The zoom waits in virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/band.h"
#include "move_fixture.h"
#include "util/clock.h"

namespace {

using gfx::Point;
using gfx::Rect;

// Nine 40 x 40 pieces on a 500 x 400 board, two trays holding pieces 0 and
// 8: tray 1 at (100, 100) 200 x 150 under tray 2 at (250, 200) 200 x 150.
class TrayWindows : public ::testing::Test {
protected:
  void SetUp() override {
    InstallClock(&clock);
    std::vector<Point> places;
    for (int k = 0; k < 9; ++k)
      places.push_back({20 + (k % 3) * 120, 20 + (k / 3) * 90});
    board.LayOutGrid(3, 3, 40, 40, 500, 400, places);
    board.FConfig->ShowShadows = false;
    one = &board.AddTray(1, gfx::RectOfSize(100, 100, 200, 150), {0});
    two = &board.AddTray(2, gfx::RectOfSize(250, 200, 200, 150), {8});
    board.FitPiecesInTray(*one);
    board.FitPiecesInTray(*two);
    board.RepaintRect({0, 0, 500, 400});
  }
  void TearDown() override { InstallClock(nullptr); }

  Point TopLeft(int k) { return {board.Piece(k).Left, board.Piece(k).Top}; }

  VirtualClock clock;
  HeadlessHost host;
  MoveBoard board{host};
  TBox* one = nullptr;
  TBox* two = nullptr;
};

TEST_F(TrayWindows, BordersNameTheirSizingDirections) {
  struct Case {
    Point At;
    TrayBorder Border;
  };
  // The tray spans (100, 100) to (299, 249): 8 pixels at the sides and the
  // bottom, 4 at the top are its border.
  const Case cases[] = {
      {{200, 170}, TrayBorder::None},     {{107, 170}, TrayBorder::SizeWE},
      {{108, 170}, TrayBorder::None},     {{293, 170}, TrayBorder::SizeWE},
      {{292, 170}, TrayBorder::None},     {{200, 104}, TrayBorder::SizeNS},
      {{200, 105}, TrayBorder::None},     {{200, 243}, TrayBorder::SizeNS},
      {{200, 242}, TrayBorder::None},     {{298, 248}, TrayBorder::SizeNWSE},
      {{101, 101}, TrayBorder::SizeNWSE}, {{298, 101}, TrayBorder::SizeNESW},
      {{101, 248}, TrayBorder::SizeNESW}, {{99, 170}, TrayBorder::None},
      {{200, 250}, TrayBorder::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(one->BorderAt(c.At.X, c.At.Y), c.Border) << c.At.X << ", " << c.At.Y;
  EXPECT_EQ(board.Board().BorderAt(1, 1), TrayBorder::None) << "the board has no border";
}

TEST_F(TrayWindows, TheMinimiseBoxIsHitInItsSixteenPixelsOnly) {
  // The box spans (277, 104) to (292, 119).
  EXPECT_TRUE(one->HitCloseBox(277, 104));
  EXPECT_TRUE(one->FCloseHot);
  EXPECT_TRUE(one->HitCloseBox(292, 119));
  EXPECT_FALSE(one->HitCloseBox(293, 110));
  EXPECT_FALSE(one->FCloseHot);
  EXPECT_FALSE(one->HitCloseBox(280, 120));
  EXPECT_FALSE(board.Board().HitCloseBox(280, 110));
}

TEST_F(TrayWindows, ALiftedTrayIsDraggedWithinTheBoardAndDroppedWithItsPieces) {
  const Point piece = TopLeft(0);
  board.StampOnTop(*one);
  board.LiftTray(*one);
  EXPECT_TRUE(one->FLifted);
  EXPECT_TRUE(board.Piece(0).Hidden);
  EXPECT_EQ(host.ScreenCursors.back(), CursorKind::Default) << "the hourglass came and went";
  // The clean copy no longer holds the tray; its image shows over it.
  EXPECT_EQ(FirstDifference(board.Dirty().Clean(), board.FullRedraw()), "");
  EXPECT_NE(FirstDifference(host.Screen(), board.FullRedraw()), "");
  board.TrackMouse(150, 110);
  board.DragTo(150 - 500, 110 + 20, dsDragTray);
  // Far to the left: 32 pixels of the tray stay on the board.
  EXPECT_EQ(board.MoveRect().Right, 32);
  EXPECT_EQ(board.MoveRect().Top, 120);
  board.DragTo(250, 60, dsDragTray);
  board.DropTray(*one);
  EXPECT_FALSE(one->FLifted);
  EXPECT_EQ((Point{one->FLeft, one->FTop}), (Point{200, 50}));
  EXPECT_EQ(TopLeft(0), (Point{piece.X + 100, piece.Y - 50}));
  EXPECT_EQ(&board.Tray(2), one) << "sorted on top";
  EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "");
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(TrayWindows, TheDraggedImagesShadowFallsOnlyRightAndBelow) {
  board.FConfig->ShowShadows = true;
  board.LiftTray(*one);
  const int s = board.Shadow();
  ASSERT_GE(s, 2);
  board.TrackMouse(150, 110);
  board.DragTo(150 + 7, 110 + 9, dsDragTray);
  const Rect r = board.MoveRect();
  ASSERT_EQ(r.Width(), 200 + s);
  const gfx::Bitmap& screen = host.Screen();
  const gfx::Bitmap& clean = board.Dirty().Clean();
  for (int d = 0; d < s; ++d) {
    // The corner squares where no shadow falls show the board.
    EXPECT_EQ(screen.Pixel(r.Right - 1 - d, r.Top + d), clean.Pixel(r.Right - 1 - d, r.Top + d));
    EXPECT_EQ(screen.Pixel(r.Left + d, r.Bottom - 1 - d),
              clean.Pixel(r.Left + d, r.Bottom - 1 - d));
    // The strips are black.
    EXPECT_EQ(screen.Pixel(r.Right - 1 - d, r.Top + s + 20), 0u);
    EXPECT_EQ(screen.Pixel(r.Left + s + 20, r.Bottom - 1 - d), 0u);
  }
  board.DropTray(*one);
  EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "");
}

TEST_F(TrayWindows, RaisingPutsALowerTrayOnTopAndLeavesTheTopOneAlone) {
  // (270, 220) lies in both trays; the second is on top.
  const int32_t counter = board.State().TrayStackCounter;
  board.RaiseTray(*two);
  board.RaiseTray(board.Board());
  EXPECT_EQ(board.State().TrayStackCounter, counter) << "nothing for the top tray or the board";
  board.RaiseTray(*one);
  EXPECT_TRUE(board.IsTop(*one));
  EXPECT_EQ(&board.Tray(2), one);
  EXPECT_EQ(&board.TrayAt(270, 220), one);
  EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "");
}

TEST_F(TrayWindows, AResizeKeepsTheOppositeCornerAndAtLeastOneHundredBySeventyFive) {
  TBand band;
  board.Piece(0).Left = 240;
  board.Piece(0).Top = 190;
  board.RepaintRect(one->BoundsRect());
  // Two pixels inside the bottom-right corner, dragged far up and left.
  one->BeginResize(board.View(), 297, 247, band);
  EXPECT_EQ(one->FResize.Border, TrayBorder::SizeNWSE);
  one->TrackResize(120, 110, band);
  board.EndResize(*one, band);
  EXPECT_EQ(one->BoundsRect(), gfx::RectOfSize(100, 100, 100, 75));
  // The piece inside is pulled back half a cell into the smaller inner
  // rectangle, (108, 124) to (192, 167).
  EXPECT_EQ(TopLeft(0), (Point{172, 147}));
  EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "");
  // Where it was pulled to is stored, as a save keeps it.
  const double relX = board.Piece(0).RelX, relY = board.Piece(0).RelY;
  board.UpdateRelativePositions(*one);
  EXPECT_EQ(board.Piece(0).RelX, relX);
  EXPECT_EQ(board.Piece(0).RelY, relY);

  // The left border moves the left edge only, the right one stays.
  one->BeginResize(board.View(), 102, 150, band);
  EXPECT_EQ(one->FResize.Border, TrayBorder::SizeWE);
  one->TrackResize(40, 300, band);
  board.EndResize(*one, band);
  EXPECT_EQ(one->BoundsRect(), gfx::RectOfSize(38, 100, 162, 75));
  one->BeginResize(board.View(), 40, 150, band);
  one->TrackResize(180, 150, band);
  board.EndResize(*one, band);
  EXPECT_EQ(one->BoundsRect(), gfx::RectOfSize(100, 100, 100, 75)) << "no narrower than 100";

  // The bottom border the height only.
  one->BeginResize(board.View(), 150, 173, band);
  EXPECT_EQ(one->FResize.Border, TrayBorder::SizeNS);
  one->TrackResize(400, 290, band);
  board.EndResize(*one, band);
  EXPECT_EQ(one->BoundsRect(), gfx::RectOfSize(100, 100, 100, 192));
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(TrayWindows, MinimisingAndRestoringSoundAndZoomAndRestackTheTray) {
  host.Ctl().Change("BoxBar", [](ControlState& s) {
    s.Left = 0;
    s.Top = 41 + 400;
  });
  const uint32_t start = clock.Now;
  board.ToggleMinimised(*two);
  EXPECT_FALSE(two->FOpen);
  EXPECT_FALSE(two->FButton.Down);
  EXPECT_EQ(host.Sounds, std::vector<int>{4});
  EXPECT_GE(clock.Now - start, 20u * 10u) << "twenty zoom steps of 10 ms";
  EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "") << "the zoom leaves nothing";
  EXPECT_EQ(&board.TrayAt(270, 220), one);

  board.StampOnTop(*one);
  board.SortTrays(0);
  board.ToggleMinimised(*two);
  EXPECT_TRUE(two->FOpen);
  EXPECT_TRUE(board.IsTop(*two)) << "a restored tray comes on top";
  EXPECT_EQ(&board.Tray(2), two);
  EXPECT_EQ(host.Sounds, (std::vector<int>{4, 4}));
  EXPECT_EQ(FirstDifference(host.Screen(), board.FullRedraw()), "");

  board.FConfig->SoundOn = false;
  board.ToggleMinimised(*two);
  EXPECT_EQ(host.Sounds.size(), 2u) << "silent with sound off";
}

TEST_F(TrayWindows, OnlyOpenEmptyTraysAreMinimised) {
  TBox& empty = board.AddTray(3, gfx::RectOfSize(20, 250, 150, 120));
  TBox& closedEmpty = board.AddTray(4, gfx::RectOfSize(30, 260, 150, 120));
  closedEmpty.FOpen = false;
  board.MinimiseEmptyTrays();
  EXPECT_FALSE(empty.FOpen);
  EXPECT_FALSE(closedEmpty.FOpen) << "not opened again";
  EXPECT_TRUE(one->FOpen);
  EXPECT_TRUE(two->FOpen);
  EXPECT_TRUE(board.Board().FOpen);
  EXPECT_EQ(host.Sounds, std::vector<int>{4});
}

TEST_F(TrayWindows, TheTrayBarLaysTheButtonsOutByNumberAndScrollsOnlyWhenTheyDoNotFit) {
  // The bar of 603 pixels holds (603 - 2 * 32) div (46 + 6) = 10 buttons.
  board.AddTray(9, gfx::RectOfSize(20, 20, 150, 100));
  board.LayoutTrayBar(true);
  EXPECT_EQ(board.FVisibleButtons, 10);
  EXPECT_EQ(board.TrayByNumber(1).FButton.Bounds, gfx::RectOfSize(32, 4, 46, 23));
  EXPECT_EQ(board.TrayByNumber(2).FButton.Bounds.Left, 84);
  EXPECT_EQ(board.TrayByNumber(9).FButton.Bounds.Left, 136);
  for (int k = 1; k < board.TrayCount(); ++k)
    EXPECT_TRUE(board.Tray(k).FButton.Visible);
  const Controls& c = host.Ctl();
  EXPECT_TRUE(c.Get("BoxBar").Visible) << "the bar shows the trays' buttons";
  EXPECT_FALSE(c.Get("SpeedBoxLeft").Enabled);
  EXPECT_FALSE(c.Get("SpeedBoxRight").Enabled);
  EXPECT_EQ(c.Get("SpeedBoxRight").Left, 603 - 23 - 4);
  EXPECT_FALSE(c.Get("SpeedBoxUp").Visible);
  EXPECT_EQ(board.Tray(1).FStamp < board.Tray(2).FStamp, true) << "sorted back by stamp";

  for (int n = 10; n < 19; ++n)
    board.AddTray(n, gfx::RectOfSize(20, 20, 150, 100));
  struct Case {
    uint16_t First;
    int Shown; // the first visible tray number
    bool Left, Right;
  };
  // Twelve trays, ten buttons: numbers 1, 2, 9 .. 18, in that order.
  for (const Case& k : {Case{1, 1, false, true}, Case{2, 2, true, true}, Case{3, 9, true, false},
                        Case{900, 9, true, false}}) {
    board.State().FirstTrayButton = k.First;
    board.LayoutTrayBar(true);
    std::vector<int> shown;
    board.SortTrays(1);
    for (int t = 1; t < board.TrayCount(); ++t)
      if (board.Tray(t).FButton.Visible) shown.push_back(board.Tray(t).FNumber);
    board.SortTrays(0);
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.front(), k.Shown) << "first " << k.First;
    EXPECT_EQ(board.TrayByNumber(k.Shown).FButton.Bounds.Left, 32);
    EXPECT_EQ(c.Get("SpeedBoxLeft").Enabled, k.Left) << "first " << k.First;
    EXPECT_EQ(c.Get("SpeedBoxRight").Enabled, k.Right) << "first " << k.First;
  }
  EXPECT_EQ(board.State().FirstTrayButton, 3) << "no first button past the last ten";

  board.LayoutTrayBar(false);
  EXPECT_FALSE(c.Get("SpeedBoxLeft").Enabled);
  EXPECT_FALSE(c.Get("BoxBar").Visible);
}

} // namespace
