#include <gtest/gtest.h>

#include <vector>

#include "board_fixture.h"
#include "util/colors.h"

namespace {

constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF;
constexpr uint32_t Sentinel = 0x0A0B0C;

// Red under green where they overlap (x 80 .. 90), blue apart.
class Redraw : public ::testing::Test {
protected:
  void SetUp() override {
    board.HomesApart = {{1, {80, 100}}};
    board.LayOut(
        {{50, 50, 40, 40, 1, Red}, {80, 50, 40, 40, 2, Green}, {200, 150, 40, 40, 3, Blue}}, 320,
        240);
    gfx::FillRect(host.Screen(), host.Screen().Bounds(), Sentinel);
  }
  HeadlessHost host;
  TestBoard board{host};
};

TEST_F(Redraw, PartialRedrawEqualsAFullRedrawAndTouchesNothingElse) {
  // Blue moves under nothing; the rectangle cuts through red under green.
  board.Piece(2).Left = 150;
  const gfx::Bitmap before = board.BoardBuffer();
  const gfx::Rect rect{40, 40, 85, 240};
  board.Piece(2).Left = 60;
  board.Piece(2).Top = 150;
  board.RedrawRect(rect);
  gfx::Bitmap expected = before;
  const gfx::Bitmap full = board.FullRedraw();
  gfx::CopyRect(expected, {rect.Left, rect.Top}, full, rect, gfx::CopyMode::SrcCopy);
  EXPECT_EQ(FirstDifference(board.BoardBuffer(), expected), "");
  EXPECT_EQ(board.BoardBuffer().Pixel(87, 60), Green) << "green stays on top outside the rectangle";
  EXPECT_EQ(FirstDifference(board.Dirty().Clean(), board.BoardBuffer()), "") << "committed";
}

TEST_F(Redraw, RepaintPutsExactlyTheBoardBuffersPixelsIntoTheScreen) {
  const gfx::Rect old = board.Piece(0).PieceRect();
  board.Piece(0).MoveBy(100, 90);
  const gfx::Rect rect = gfx::Union(old, board.Piece(0).PieceRect());
  board.RepaintRect(rect);
  const gfx::Bitmap& screen = host.Screen();
  const gfx::Bitmap& buffer = board.BoardBuffer();
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x) {
      const uint32_t want = rect.Contains({x, y}) ? buffer.Pixel(x, y) : Sentinel;
      ASSERT_EQ(screen.Pixel(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(buffer.Pixel(160, 150), Red);
  EXPECT_EQ(buffer.Pixel(60, 60), board.Mural().Bitmap().Pixel(60, 60)) << "its old place is clear";
  EXPECT_EQ(host.InvalidRect, rect);
  EXPECT_EQ(host.Presents, 0) << "painted later, not at once";
}

TEST_F(Redraw, RectanglesReachingBeyondTheBoardAreClipped) {
  board.RepaintRect({-50, -50, 30, 30});
  board.RepaintRect({300, 200, 900, 900});
  EXPECT_EQ(host.InvalidRect, (gfx::Rect{0, 0, 320, 240}));
  EXPECT_EQ(host.Screen().Pixel(10, 10), board.BoardBuffer().Pixel(10, 10));
  EXPECT_EQ(host.Screen().Pixel(100, 100), Sentinel);
}

TEST_F(Redraw, HiddenPiecesAreLeftOut) {
  board.Piece(1).Hidden = true;
  board.RedrawRect({0, 0, 320, 240});
  EXPECT_EQ(board.BoardBuffer().Pixel(87, 60), Red);
  EXPECT_EQ(board.BoardBuffer().Pixel(110, 60), board.Mural().Bitmap().Pixel(110, 60));
}

TEST_F(Redraw, ResizeInPlayRebuildsEverything) {
  host.ScreenCursors.clear();
  board.SetBoardSize(400, 300);
  board.ResizeBoard(400, 300, true);
  EXPECT_EQ(board.FConfig->BoardWidth, 400);
  EXPECT_EQ(board.FConfig->BoardHeight, 300);
  EXPECT_EQ(board.BoardBuffer().Width(), 400);
  EXPECT_EQ(board.Board().BoundsRect(), (gfx::Rect{0, 0, 400, 300}));
  EXPECT_EQ(board.Mural().Bitmap().Height(), 300);
  EXPECT_EQ(FirstDifference(board.BoardBuffer(), board.FullRedraw()), "");
  EXPECT_EQ(FirstDifference(board.Dirty().Clean(), board.BoardBuffer()), "");
  EXPECT_EQ(host.ScreenCursors,
            (std::vector<CursorKind>{CursorKind::Hourglass, CursorKind::Default}));
}

TEST_F(Redraw, ResizeOutOfPlaySizesOnlyTheMural) {
  const gfx::Bitmap buffer = board.BoardBuffer();
  host.Ctl().Change("MainForm", [](ControlState& s) { s.Color = 0x00336699; });
  board.ResizeBoard(50, 1, false);
  EXPECT_EQ(board.BoardBuffer(), buffer);
  EXPECT_EQ(board.Mural().Bitmap().Width(), 50);
  EXPECT_EQ(board.Mural().Bitmap().Pixel(49, 0), gfx::RGBPixel(0x99, 0x66, 0x33));
  gfx::FillRect(host.Screen(), host.Screen().Bounds(), Sentinel);
  board.PaintBoard(false, {0, 0, 320, 240}, [] { FAIL() << "no cut out of play"; });
  EXPECT_EQ(host.Screen().Pixel(49, 0), gfx::RGBPixel(0x99, 0x66, 0x33));
  EXPECT_EQ(host.Screen().Pixel(50, 0), Sentinel) << "beyond the mural";
}

TEST_F(Redraw, PaintCopiesOnlyTheAreaAsked) {
  gfx::FillRect(host.Screen(), host.Screen().Bounds(), Sentinel);
  board.PaintBoard(true, {60, 60, 100, 70}, [] { FAIL() << "nothing changed"; });
  EXPECT_EQ(host.Screen().Pixel(85, 65), Green);
  EXPECT_EQ(host.Screen().Pixel(85, 75), Sentinel);
  EXPECT_EQ(host.Presents, 0) << "the paint in progress shows it";
}

TEST_F(Redraw, PaintRebuildsTheBoardWhenTheGhostMarkChanged) {
  gfx::FillRect(board.FBoardBuffer, {0, 0, 10, 10}, Sentinel); // not from any redraw
  board.PaintBoard(true, {0, 0, 320, 240}, [] {});
  EXPECT_EQ(board.BoardBuffer().Pixel(5, 5), Sentinel) << "no difference, no rebuild";
  host.Ctl().SetChecked("Ghostpicture", true);
  board.PaintBoard(true, {0, 0, 320, 240}, [] {});
  EXPECT_TRUE(board.FConfig->GhostPicture);
  EXPECT_NE(board.BoardBuffer().Pixel(5, 5), Sentinel);
  EXPECT_EQ(FirstDifference(host.Screen(), board.BoardBuffer()), "");
}

TEST(Paint, MuralIsReadyBeforeAnyGame) {
  HeadlessHost host;
  host.Ctl().Change("PaintBox1", [](ControlState& s) {
    s.Width = 30;
    s.Height = 1;
  });
  host.Screen().SetSize(30, 1);
  TestBoard board(host);
  board.PaintBeforeGame({0, 0, 30, 1});
  // The main window's colour is the button face.
  EXPECT_EQ(host.Screen().Pixel(29, 0), gfx::PixelFromColor(host.SystemColor(COLOR_BTNFACE)));
}

// A real cut, so that the outline sprites can be built again.
class OutlineChange : public ::testing::Test {
protected:
  void Start(int outline, bool rotation) {
    board.Cut(160, 120, 4, 3, outline, 320, 240);
    board.FConfig->AllowRotation = rotation;
  }
  void Choose(int outline) {
    host.Ctl().Change("Outlines", [&](ControlState& s) { s.Tag = outline; });
    host.ScreenCursors.clear();
    board.PaintBoard(true, {0, 0, 320, 240}, [this] { ++Recuts; });
  }
  HeadlessHost host;
  TestBoard board{host};
  int Recuts = 0;
};

TEST_F(OutlineChange, WithoutRotationRedrawsTheBoardInTheNewStyle) {
  Start(osCard, false);
  const gfx::Bitmap card = board.BoardBuffer();
  Choose(osNone);
  EXPECT_EQ(board.FConfig->OutlineStyle, osNone);
  EXPECT_TRUE(board.Piece(0).BevelSprite.empty());
  EXPECT_NE(FirstDifference(board.BoardBuffer(), card), "") << "the bevels are gone";
  EXPECT_EQ(FirstDifference(board.BoardBuffer(), board.FullRedraw()), "");
  EXPECT_EQ(FirstDifference(board.Dirty().Clean(), board.BoardBuffer()), "");
  EXPECT_TRUE(host.ScreenCursors.empty()) << "no resize for a style without wood";
  Choose(osPaper);
  EXPECT_FALSE(board.Piece(0).BevelSprite.empty());
  EXPECT_EQ(Recuts, 0);
}

TEST_F(OutlineChange, TurnedPiecesNeedANewCut) {
  Start(osCard, true);
  Choose(osPaper);
  EXPECT_EQ(Recuts, 1);
  Choose(osNone);
  EXPECT_EQ(Recuts, 1) << "no outline, nothing to turn";
}

TEST_F(OutlineChange, LeavingWoodRebuildsTheBoardAtItsSize) {
  Start(osWood, false);
  Choose(osCard);
  EXPECT_EQ(host.ScreenCursors,
            (std::vector<CursorKind>{CursorKind::Hourglass, CursorKind::Default}));
  EXPECT_TRUE(board.Piece(0).WoodSprite.empty());
  EXPECT_EQ(FirstDifference(board.BoardBuffer(), board.FullRedraw()), "");
}

} // namespace
