#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "util/error.h"

namespace {

using gfx::Rect;

constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF;

TEST(Board, HoldsEveryPieceAndIsMadeAnewForANewPieceList) {
  HeadlessHost host;
  TestBoard board(host);
  board.LayOut({{0, 0, 10, 10, 1, Red}, {20, 0, 10, 10, 2, Green}, {40, 0, 10, 10, 3, Blue}}, 300,
               200);
  board.AddTray(4, gfx::RectOfSize(50, 50, 200, 150), {1});
  ASSERT_EQ(board.TrayCount(), 2);

  board.CreatePieceList();
  board.CreateBoard();
  ASSERT_EQ(board.TrayCount(), 1) << "trays of the old pieces are gone";
  const TBox& b = board.Board();
  EXPECT_EQ(b.FNumber, 0);
  EXPECT_EQ(b.FStamp, 0);
  EXPECT_EQ(b.BoundsRect(), (Rect{0, 0, 300, 200}));
  EXPECT_EQ(b.InnerRect(), b.BoundsRect());
  EXPECT_FALSE(b.FButton.Visible);
  ASSERT_EQ(b.PieceCount(), 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(b.Pieces()[static_cast<size_t>(k)], &board.Piece(k));
    EXPECT_EQ(board.Piece(k).Tray, 0u);
  }
}

TEST(Board, NewTraysCascadeAndStackOnTop) {
  HeadlessHost host;
  TestBoard board(host);
  board.LayOut({}, 100, 80);
  TBox& a = board.AddTray(1, gfx::RectOfSize(0, 0, 200, 150));
  int32_t& counter = board.State().TrayStackCounter;
  TBox b(2, *board.FConfig, board.View().TrayBarRoom().Button, board.FCascadePosition, counter);
  TBox c(3, *board.FConfig, board.View().TrayBarRoom().Button, board.FCascadePosition, counter);
  // (x + 20) mod (100 - 32), (y + 20) mod (80 - 32), from (0, 0) at the board.
  EXPECT_EQ(b.FLeft, 40);
  EXPECT_EQ(b.FTop, 40);
  EXPECT_EQ(c.FLeft, 60);
  EXPECT_EQ(c.FTop, 12);
  EXPECT_EQ(b.FColor, 0x00C080FFu);
  EXPECT_TRUE(board.IsTop(c));
  EXPECT_FALSE(board.IsTop(a));
  board.StampOnTop(a);
  EXPECT_TRUE(board.IsTop(a));
}

TEST(Board, TinyBoardCascadesWithoutDividingByZero) {
  HeadlessHost host;
  TestBoard board(host);
  board.LayOut({}, 32, 20);
  TBox tray(1, *board.FConfig, board.View().TrayBarRoom().Button, board.FCascadePosition,
            board.State().TrayStackCounter);
  TBox next(2, *board.FConfig, board.View().TrayBarRoom().Button, board.FCascadePosition,
            board.State().TrayStackCounter);
  EXPECT_EQ(next.FLeft, 0);
  EXPECT_EQ(next.FTop, 0);
}

struct KeepCase {
  Rect In;
  Rect Out;
};

TEST(KeepTrayOnBoard, KeepsThirtyTwoPixelsSidewaysAndTheCaptionOnTheBoard) {
  const Rect area{0, 0, 400, 300};
  const std::vector<KeepCase> cases = {
      {{10, 10, 210, 160}, {10, 10, 210, 160}},     // inside
      {{-300, 10, -100, 160}, {-168, 10, 32, 160}}, // far left: 32 pixels come back
      {{-168, 10, 32, 160}, {-168, 10, 32, 160}},   // exactly 32 stay
      {{390, 10, 590, 160}, {368, 10, 568, 160}},   // far right
      {{10, -20, 210, 130}, {10, 0, 210, 150}},     // caption above the board
      {{10, 290, 210, 440}, {10, 268, 210, 418}},   // top too near the bottom
      {{-400, -50, -200, 100}, {-168, 0, 32, 150}}, // two sides at once
  };
  for (const KeepCase& c : cases) {
    Rect r = c.In;
    TBoxes::KeepTrayOnBoard(r, area);
    EXPECT_EQ(r, c.Out) << c.In.Left << "," << c.In.Top;
  }
}

TEST(Trays, TopmostOpenTrayAndPieceUnderAPoint) {
  HeadlessHost host;
  TestBoard board(host);
  board.LayOut({{5, 5, 20, 20, 1, Red}, {15, 15, 20, 20, 2, Green}, {70, 60, 20, 20, 3, Blue}}, 300,
               200);
  TBox& lower = board.AddTray(1, gfx::RectOfSize(50, 30, 200, 150), {2});
  TBox& upper = board.AddTray(2, gfx::RectOfSize(100, 50, 200, 150));
  EXPECT_EQ(&board.TrayAt(120, 60), &upper);
  EXPECT_EQ(&board.TrayAt(60, 40), &lower);
  EXPECT_EQ(&board.TrayAt(10, 10), &board.Board());
  upper.FOpen = false;
  EXPECT_EQ(&board.TrayAt(120, 60), &lower) << "a minimised tray is passed over";
  EXPECT_EQ(&board.TrayByNumber(2), &upper);
  EXPECT_EQ(&board.TrayByNumber(9), &board.Board());

  EXPECT_EQ(board.PieceAt(board.Board(), 20, 20, true), &board.Piece(1))
      << "the later piece is on top";
  EXPECT_EQ(board.PieceAt(board.Board(), 10, 10, true), &board.Piece(0));
  EXPECT_EQ(board.PieceAt(board.Board(), 35, 35, true), nullptr)
      << "right and bottom edges are outside";
  EXPECT_EQ(board.PieceAt(lower, 75, 65, false), &board.Piece(2));
  EXPECT_EQ(board.PieceAt(lower, 52, 35, false), nullptr)
      << "in the frame, outside the inner rectangle";
}

TEST(Trays, ShapeTestPassesOverATransparentCorner) {
  HeadlessHost host;
  TestBoard board(host);
  board.LayOut({{10, 10, 20, 20, 1, Red}}, 100, 100);
  // Clear the top-left corner of the piece's shape.
  gfx::FillRect(board.FShapeMask, {0, 0, 5, 5}, true);
  EXPECT_EQ(board.PieceAt(board.Board(), 11, 11, true), nullptr);
  EXPECT_EQ(board.PieceAt(board.Board(), 11, 11, false), &board.Piece(0));
}

TEST(Trays, MovingPiecesChangesListsTraysAndButtonPictures) {
  HeadlessHost host;
  TestBoard board(host);
  board.LayOut({{0, 0, 10, 10, 1, Red}, {20, 0, 10, 10, 2, Green}, {40, 0, 10, 10, 3, Blue}}, 300,
               200);
  TBox& tray = board.AddTray(5, gfx::RectOfSize(50, 50, 200, 150));
  EXPECT_EQ(tray.FButton.Glyph, TrayGlyph::Template);

  board.MovePiecesToTray({&board.Piece(0), &board.Piece(2)}, tray);
  EXPECT_EQ(tray.FButton.Glyph, TrayGlyph::Full) << "the tray was empty before";
  EXPECT_EQ(tray.Pieces(), (TPieceList{&board.Piece(0), &board.Piece(2)}));
  EXPECT_EQ(board.Board().Pieces(), (TPieceList{&board.Piece(1)}));
  EXPECT_EQ(board.Piece(2).Tray, 5u);

  board.MovePiecesToTray({&board.Piece(0)}, tray);
  EXPECT_EQ(tray.PieceCount(), 2) << "moving into its own tray changes nothing";

  board.MovePiecesToTray({&board.Piece(0), &board.Piece(2)}, board.Board());
  EXPECT_EQ(tray.FButton.Glyph, TrayGlyph::Empty) << "the last piece left";
  EXPECT_EQ(board.Board().PieceCount(), 3);
  EXPECT_EQ(board.Piece(0).Tray, 0u);
}

TEST(Trays, ListsAreKeptByGroupThenIndex) {
  HeadlessHost host;
  TestBoard board(host);
  board.LayOut({{0, 0, 10, 10, 7, Red},
                {20, 0, 10, 10, 3, Green},
                {40, 0, 10, 10, 7, Blue},
                {60, 0, 10, 10, 3, Red}},
               300, 200);
  EXPECT_EQ(board.Board().Pieces(),
            (TPieceList{&board.Piece(1), &board.Piece(3), &board.Piece(0), &board.Piece(2)}));
}

TEST(Trays, SortedByStampWithTheBoardAlwaysFirst) {
  HeadlessHost host;
  TestBoard board(host);
  board.LayOut({}, 300, 200);
  TBox& a = board.AddTray(2, gfx::RectOfSize(0, 0, 200, 150));
  TBox& b = board.AddTray(1, gfx::RectOfSize(0, 0, 200, 150));
  board.StampOnTop(a);
  b.FStamp = 0; // as a damaged saved game could have it
  board.SortTrays(0);
  EXPECT_EQ(&board.Tray(0), &board.Board());
  EXPECT_EQ(&board.Tray(1), &b);
  EXPECT_EQ(&board.Tray(2), &a);
  b.FStamp = 99;
  board.SortTrays(0);
  EXPECT_EQ(&board.Tray(2), &b);
  board.SortTrays(1);
  EXPECT_EQ(&board.Tray(1), &b) << "by number";
}

// Two overlapping trays, each with a piece in the part they share.
class StackedTrays : public ::testing::Test {
protected:
  void SetUp() override {
    board.HomesApart = {{1, {130, 130}}};
    board.LayOut(
        {{120, 100, 20, 20, 1, Red}, {130, 105, 20, 20, 2, Green}, {10, 10, 20, 20, 3, Blue}}, 320,
        240);
    first = &board.AddTray(1, gfx::RectOfSize(20, 40, 200, 150), {0});
    second = &board.AddTray(2, gfx::RectOfSize(100, 80, 200, 150), {1});
  }
  uint32_t PixelAfterRedraw(int x, int y) {
    const gfx::Bitmap b = board.FullRedraw();
    return b.Pixel(x, y);
  }
  HeadlessHost host;
  TestBoard board{host};
  TBox* first = nullptr;
  TBox* second = nullptr;
};

TEST_F(StackedTrays, AreDrawnInStampOrder) {
  // (125, 102) holds the first tray's red piece, under the second tray's frame.
  EXPECT_NE(PixelAfterRedraw(125, 102), Red);
  EXPECT_EQ(PixelAfterRedraw(135, 110), Green);
  board.StampOnTop(*first);
  board.SortTrays(0);
  EXPECT_EQ(PixelAfterRedraw(125, 102), Red);
  EXPECT_EQ(PixelAfterRedraw(135, 110), Red) << "the first tray's piece now covers the second's";
  EXPECT_EQ(PixelAfterRedraw(15, 15), Blue) << "the board's pieces lie under every tray";
}

TEST_F(StackedTrays, PiecesStayInsideTheirTraysInnerRectangle) {
  // The second tray's piece straddles its inner rectangle's left edge (108).
  board.Piece(1).Left = 100;
  const gfx::Bitmap b = board.FullRedraw();
  EXPECT_EQ(b.Pixel(110, 110), Green);
  EXPECT_NE(b.Pixel(105, 110), Green) << "the frame, not the piece";
}

TEST_F(StackedTrays, MinimisedOrLiftedTraysShowNeitherFrameNorPieces) {
  second->FOpen = false;
  EXPECT_EQ(PixelAfterRedraw(135, 110), Red);
  second->FOpen = true;
  board.SetTrayLifted(*second, true);
  EXPECT_TRUE(board.Piece(1).Hidden);
  EXPECT_EQ(PixelAfterRedraw(135, 110), Red);
  EXPECT_EQ(PixelAfterRedraw(290, 200), board.Mural().Bitmap().Pixel(290, 200));
}

TEST_F(StackedTrays, MovingATrayTakesItsPiecesAlong) {
  board.MoveTray(*second, -10, 5);
  EXPECT_EQ(second->BoundsRect(), gfx::RectOfSize(90, 85, 200, 150));
  EXPECT_EQ(board.Piece(1).Left, 120);
  EXPECT_EQ(board.Piece(1).Top, 110);
  EXPECT_EQ(board.Piece(0).Left, 120) << "pieces of other trays stay";
}

// A board of 400 x 300 for a picture of 200 x 100: relative units are half
// a board pixel sideways and a third downwards.
class Resizing : public ::testing::Test {
protected:
  void SetUp() override {
    board.LayOut(
        {{100, 60, 20, 20, 7, Red}, {120, 60, 20, 20, 7, Green}, {300, 210, 20, 20, 8, Blue}}, 400,
        300, 200, 100);
    board.UpdateRelativePositions(board.Board());
  }
  void Resize(int w, int h) {
    board.SetBoardSize(w, h);
    board.ResizeBoard(w, h, true);
  }
  HeadlessHost host;
  TestBoard board{host};
};

TEST_F(Resizing, EveryGroupKeepsItsRelativePlace) {
  EXPECT_DOUBLE_EQ(board.Piece(0).RelX, 50.0);
  EXPECT_DOUBLE_EQ(board.Piece(0).RelY, 20.0);
  Resize(800, 600);
  EXPECT_EQ(board.Piece(0).PieceRect().Left, 200);
  EXPECT_EQ(board.Piece(0).Top, 120);
  EXPECT_EQ(board.Piece(1).Left, 220) << "the group's second piece snaps to its first";
  EXPECT_EQ(board.Piece(1).Top, 120);
  EXPECT_EQ(board.Piece(2).Left, 600);
  EXPECT_EQ(board.Piece(2).Top, 420);
  Resize(400, 300);
  EXPECT_EQ(board.Piece(0).Left, 100);
  EXPECT_EQ(board.Piece(2).Top, 210) << "back at the first size, back at the first place";
}

TEST_F(Resizing, SmallerBoardPullsTraysBackAndKeepsTheirPiecesInside) {
  TBox& tray = board.AddTray(1, gfx::RectOfSize(350, 250, 200, 150), {2});
  board.Piece(2).Left = 360;
  board.Piece(2).Top = 280;
  Resize(300, 200);
  EXPECT_EQ(tray.FLeft, 268);
  EXPECT_EQ(tray.FTop, 168);
  EXPECT_EQ(board.Piece(2).Left, 278) << "moved with its tray";
  EXPECT_EQ(board.Piece(2).Top, 198);
}

TEST_F(Resizing, GroupOutsideItsTrayComesBackWhole) {
  TBox& tray = board.AddTray(1, gfx::RectOfSize(0, 0, 200, 150), {0, 1});
  // Inner rectangle (8, 24) - (192, 142); the group lies far outside it.
  board.Piece(0).Left = 300;
  board.Piece(0).Top = 300;
  board.FitPiecesInTray(tray);
  // KeepInArea on the group's box (300, 300) - (340, 320): the side that
  // sticks out least past half a cell decides (ex = -128, ey = -158).
  EXPECT_EQ(board.Piece(0).Left, 172);
  EXPECT_EQ(board.Piece(0).Top, 122);
  EXPECT_EQ(board.Piece(1).Left, 192);
  EXPECT_EQ(board.Piece(1).Top, 122);

  board.Piece(0).Left = 150;
  board.Piece(0).Top = 130;
  board.FitPiecesInTray(tray);
  EXPECT_EQ(board.Piece(0).Left, 150) << "a group inside by half a cell stays";
  EXPECT_EQ(board.Piece(1).Left, 170);
}

// ---- saved trays ----

TEST(SavedTrays, RecordLayout) {
  HeadlessHost host;
  TestBoard board(host);
  board.LayOut({}, 300, 200);
  TBox& tray = board.AddTray(3, Rect{-5, 40, 215, 200});
  tray.FStamp = 9;
  tray.FOpen = false;
  tray.SetDescription("Spare");
  const std::vector<uint8_t> bytes = board.SaveTrays();
  ASSERT_EQ(bytes.size(), TrayRecordSize);
  const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 25);
  EXPECT_EQ(head, (std::vector<uint8_t>{0x03, 0x00, 0xFB, 0xFF, 0x28, 0x00, 0xDC, 0x00, 0xA0,
                                        0x00, 0x09, 0x00, 0x00, 0x00, 0xFF, 0x80, 0xC0, 0x00,
                                        0x00, 0x05, 'S',  'p',  'a',  'r',  'e'}));
  for (size_t k = 25; k < bytes.size(); ++k)
    ASSERT_EQ(bytes[k], 0) << "byte " << k;

  board.FTrays.resize(1);
  EXPECT_TRUE(board.SaveTrays().empty()) << "the board alone writes nothing";
}

TEST(SavedTrays, DescriptionsKeepTheirCapacity) {
  HeadlessHost host;
  TestBoard board(host);
  board.LayOut({}, 300, 200);
  TBox& tray = board.AddTray(1, Rect{0, 0, 200, 150});
  tray.SetDescription(std::string(200, 'x'));
  EXPECT_EQ(tray.FDescription.size(), 128u);
  EXPECT_EQ(board.SaveTrays()[19], 128);
}

class LoadingTrays : public ::testing::Test {
protected:
  // A saved game's pieces: positions relative to their containers, trays by number.
  void SetUp() override {
    saved.LayOut({{10, 10, 20, 20, 1, Red}, {30, 10, 20, 20, 2, Green}, {50, 10, 20, 20, 3, Blue}},
                 400, 300, 200, 100);
    TBox& a = saved.AddTray(4, gfx::RectOfSize(100, 50, 200, 150), {0});
    TBox& b = saved.AddTray(2, gfx::RectOfSize(150, 80, 220, 160), {2});
    a.FStamp = 5;
    b.FStamp = 6;
    b.FColor = 0x00112233;
    b.SetDescription("Edges");
    b.FOpen = false;
    saved.Piece(0).SetPosition(130, 90, a.InnerRect(), saved.PictureSize());
    saved.Piece(2).SetPosition(200, 120, b.InnerRect(), saved.PictureSize());
    records = saved.SaveTrays();

    restored.LayOut({{0, 0, 20, 20, 1, Red}, {30, 10, 20, 20, 2, Green}, {0, 0, 20, 20, 3, Blue}},
                    400, 300, 200, 100);
    for (int k = 0; k < 3; ++k) {
      TFormPiece& p = restored.Piece(k);
      p.Tray = saved.Piece(k).Tray;
      p.RelX = saved.Piece(k).RelX;
      p.RelY = saved.Piece(k).RelY;
    }
    restored.State().TrayStackCounter = 7;
  }
  HeadlessHost host;
  TestBoard saved{host};
  TestBoard restored{host};
  std::vector<uint8_t> records;
};

TEST_F(LoadingTrays, RoundTripRestoresTraysAndPutsPiecesInThem) {
  restored.LoadTrays(records);
  ASSERT_EQ(restored.TrayCount(), 3);
  for (int k = 1; k < 3; ++k) {
    const TBox& want = saved.Tray(k);
    const TBox& got = restored.Tray(k);
    EXPECT_EQ(got.FNumber, want.FNumber);
    EXPECT_EQ(got.BoundsRect(), want.BoundsRect());
    EXPECT_EQ(got.FStamp, want.FStamp);
    EXPECT_EQ(got.FColor, want.FColor);
    EXPECT_EQ(got.FOpen, want.FOpen);
    EXPECT_EQ(got.FDescription, want.FDescription);
    EXPECT_EQ(got.FButton.Down, want.FOpen);
    EXPECT_EQ(got.FButton.Hint, want.FDescription + "|");
    EXPECT_EQ(got.FButton.Glyph, TrayGlyph::Full);
  }
  EXPECT_EQ(restored.Tray(1).Pieces(), (TPieceList{&restored.Piece(0)}));
  EXPECT_EQ(restored.Tray(2).Pieces(), (TPieceList{&restored.Piece(2)}));
  EXPECT_EQ(restored.Board().Pieces(), (TPieceList{&restored.Piece(1)}));
  EXPECT_EQ(restored.Piece(0).PieceRect().Left, 130) << "placed from its relative position";
  EXPECT_EQ(restored.Piece(0).Top, 90);
  EXPECT_EQ(restored.Piece(2).Left, 200);
  EXPECT_EQ(restored.Piece(2).Top, 120);
  EXPECT_EQ(restored.State().TrayStackCounter, 7) << "the saved stamp counter stays";
  EXPECT_EQ(restored.SaveTrays(), records);
}

TEST_F(LoadingTrays, PieceNamingAMissingTrayStaysOnTheBoard) {
  restored.Piece(1).Tray = 9;
  restored.LoadTrays(records);
  EXPECT_EQ(restored.Piece(1).Tray, 0u);
  EXPECT_EQ(restored.Board().Pieces(), (TPieceList{&restored.Piece(1)}));
}

// The saved game's reader refuses such records before anything is applied;
// here they are a broken contract, and still nothing changes.
TEST_F(LoadingTrays, DamagedRecordsAreABrokenContractAndChangeNothing) {
  std::vector<std::vector<uint8_t>> damaged;
  damaged.emplace_back(records.begin(), records.end() - 1); // short
  damaged.push_back(records);
  damaged.back()[0] = damaged.back()[1] = 0; // a second board
  damaged.push_back(records);
  damaged.back()[TrayRecordSize] = records[0]; // a number twice
  damaged.back()[TrayRecordSize + 1] = records[1];
  for (const auto& bytes : damaged) {
    EXPECT_THROW(restored.LoadTrays(bytes), InternalError);
    EXPECT_EQ(restored.TrayCount(), 1);
    EXPECT_EQ(restored.Board().PieceCount(), 3);
    EXPECT_EQ(restored.Piece(0).Left, 0);
  }
  EXPECT_EQ(restored.State().TrayStackCounter, 7);
}

TEST_F(LoadingTrays, NoRecordsLeaveTheBoardAlone) {
  restored.LoadTrays({});
  EXPECT_EQ(restored.TrayCount(), 1);
  EXPECT_EQ(restored.Board().PieceCount(), 3);
}

} // namespace
