// The board mouse over tray windows: dragging a tray by its frame, raising it
// by a press inside, the minimise box's press and release, hovering a border
// and resizing by it, pieces dragged into and out of a tray, and the tray
// bar's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mouse_fixture.h"
#include "util/clock.h"

namespace {

using gfx::Point;

// Nine 40 x 40 pieces on a 500 x 400 board; tray 1 at (100, 100) 200 x 150
// holds piece 4, under tray 2 at (250, 200) 200 x 150 holding piece 8.
class TrayMouse : public ::testing::Test {
protected:
  void SetUp() override {
    InstallClock(&clock);
    std::vector<Point> places;
    for (int k = 0; k < 9; ++k)
      places.push_back({20 + (k % 3) * 120, 20 + (k / 3) * 90});
    game.LayOutGrid(3, 3, 40, 40, 500, 400, places);
    game.SetState(gsPlaying);
    game.Config().ShowShadows = false;
    one = &game.AddTray(1, gfx::RectOfSize(100, 100, 200, 150), {4});
    two = &game.AddTray(2, gfx::RectOfSize(250, 200, 200, 150), {8});
    game.FitPiecesInTray(*one);
    game.FitPiecesInTray(*two);
    game.RepaintRect({0, 0, 500, 400});
  }
  void TearDown() override { InstallClock(nullptr); }

  Point TopLeft(int k) { return {game.Piece(k).Left, game.Piece(k).Top}; }

  VirtualClock clock;
  HeadlessHost host;
  MouseGame game{host, ""};
  GameMouse mouse{host, game};
  TBox* one = nullptr;
  TBox* two = nullptr;
};

TEST_F(TrayMouse, AFramePressLiftsTheTrayOnTopAndTheReleasePutsItDownMoved) {
  const Point piece = TopLeft(4);
  mouse.Down(mbLeft, {150, 110}); // the caption
  EXPECT_EQ(game.DragState(), dsDragTray);
  EXPECT_EQ(host.BoardCursor, CursorKind::SizeAll);
  EXPECT_TRUE(one->FLifted);
  EXPECT_TRUE(game.IsTop(*one));
  mouse.Move({170, 140});
  EXPECT_EQ(one->FLeft, 100) << "the tray moves at the drop";
  mouse.Up({170, 140});
  EXPECT_EQ(game.DragState(), dsIdle);
  EXPECT_EQ(host.BoardCursor, CursorKind::Default);
  EXPECT_EQ((Point{one->FLeft, one->FTop}), (Point{120, 130}));
  EXPECT_EQ(TopLeft(4), (Point{piece.X + 20, piece.Y + 30}));
  EXPECT_EQ(&game.TrayAt(270, 220), one) << "now on top of tray 2";
  EXPECT_EQ(FirstDifference(host.Screen(), game.FullRedraw()), "");
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(TrayMouse, APressInsideRaisesTheTrayAndStartsABand) {
  mouse.Down(mbLeft, {290, 245}); // in both trays, inside tray 2, which is on top
  EXPECT_EQ(game.DragState(), dsBand);
  mouse.Up({290, 245});
  mouse.Down(mbLeft, {120, 235}); // inside tray 1 only, beside its piece
  EXPECT_EQ(game.DragState(), dsBand);
  EXPECT_TRUE(game.IsTop(*one));
  EXPECT_EQ(&game.TrayAt(270, 220), one);
  mouse.Up({120, 235});
  EXPECT_EQ(FirstDifference(host.Screen(), game.FullRedraw()), "");
}

TEST_F(TrayMouse, TheMinimiseBoxTogglesOnItsReleaseUntilThePointerLeavesIt) {
  const Point box{one->CloseBoxRect().Left + 8, one->CloseBoxRect().Top + 8};
  mouse.Down(mbLeft, box);
  EXPECT_EQ(game.DragState(), dsCloseBoxDown);
  EXPECT_TRUE(one->FCloseHot) << "drawn pressed";
  mouse.Up(box);
  EXPECT_FALSE(one->FOpen);
  EXPECT_EQ(host.Sounds, std::vector<int>{4});
  EXPECT_EQ(game.DragState(), dsCloseBoxDown);
  // A second press and release before the pointer leaves restores it.
  mouse.Down(mbLeft, box);
  mouse.Up(box);
  EXPECT_TRUE(one->FOpen);
  EXPECT_EQ(host.Sounds, (std::vector<int>{4, 4}));
  mouse.Move({box.X + 40, box.Y + 40});
  EXPECT_EQ(game.DragState(), dsIdle);
  EXPECT_FALSE(one->FCloseHot) << "drawn raised again";
  EXPECT_EQ(FirstDifference(host.Screen(), game.FullRedraw()), "");
}

TEST_F(TrayMouse, ABorderShowsItsCursorAndAPressThereResizesTheTray) {
  mouse.Move({102, 247}); // two pixels inside the bottom-left corner
  EXPECT_EQ(game.DragState(), dsBorderHover);
  EXPECT_EQ(host.BoardCursor, CursorKind::SizeNESW);
  mouse.Move({110, 240});
  EXPECT_EQ(game.DragState(), dsIdle);
  EXPECT_EQ(host.BoardCursor, CursorKind::Default);

  mouse.Move({102, 247});
  mouse.Down(mbLeft, {102, 247});
  EXPECT_EQ(game.DragState(), dsResizeTray);
  mouse.Move({260, 120});
  mouse.Up({260, 120});
  EXPECT_EQ(game.DragState(), dsIdle);
  // The top-right corner stays; the tray is no smaller than 100 x 75.
  EXPECT_EQ(one->BoundsRect(), gfx::RectOfSize(200, 100, 100, 75));
  const gfx::Rect inner = one->InnerRect();
  const gfx::Rect piece = game.Piece(4).PieceRect();
  EXPECT_GE(gfx::Intersect(piece, inner).Width(), 20) << "the piece comes back inside";
  EXPECT_GE(gfx::Intersect(piece, inner).Height(), 20);
  EXPECT_EQ(FirstDifference(host.Screen(), game.FullRedraw()), "");
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(TrayMouse, ARightPressWhileHoveringLeavesTheResizeToTheTrayUnderThePointer) {
  mouse.Move({102, 247});
  ASSERT_EQ(game.DragState(), dsBorderHover);
  mouse.RightClick({30, 380}, "none"); // the board popup: the board is the current tray
  mouse.Down(mbLeft, {102, 247});
  EXPECT_EQ(game.DragState(), dsResizeTray);
  mouse.Move({260, 120});
  mouse.Up({260, 120});
  EXPECT_EQ(one->BoundsRect(), gfx::RectOfSize(200, 100, 100, 75));
  EXPECT_EQ(game.Board().BoundsRect(), gfx::RectOfSize(0, 0, 500, 400));
}

TEST_F(TrayMouse, PiecesAreDraggedIntoATrayAndOutAgain) {
  mouse.Drag(game.Middle(0), {200, 190});
  EXPECT_EQ(game.Piece(0).Tray, 1u);
  EXPECT_EQ(one->PieceCount(), 2);
  mouse.Drag(game.Middle(4), {60, 60});
  EXPECT_EQ(game.Piece(4).Tray, 0u);
  EXPECT_EQ(one->PieceCount(), 1);
  mouse.Drag(game.Middle(8), {60, 330});
  EXPECT_EQ(two->PieceCount(), 0);
  EXPECT_EQ(two->FButton.Glyph, TrayGlyph::Empty);
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(TrayMouse, TheBarButtonsToggleTheirTrayAndOpenTheButtonPopup) {
  game.TrayButtonClick(2);
  EXPECT_FALSE(two->FOpen);
  EXPECT_FALSE(two->FButton.Down);
  game.TrayButtonClick(2);
  EXPECT_TRUE(two->FOpen);
  game.TrayButtonClick(7); // no such tray
  game.TrayButtonMouseDown(1, mbLeft, {5, 5});
  EXPECT_TRUE(host.PopupsOpened.empty()) << "only the right button opens it";
  game.TrayButtonMouseDown(1, mbRight, {5, 5});
  EXPECT_EQ(host.PopupsOpened, std::vector<std::string>{"PopupTrayIcon"});
  EXPECT_EQ(game.CurrentTray(), one);
  EXPECT_EQ(host.Sounds, (std::vector<int>{4, 4}));
}

} // namespace
