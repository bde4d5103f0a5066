// The tray commands on a board of hand-made pieces: a new tray's number,
// size, place and pieces; the stack order; selecting, dropping and gathering
// pieces; the description, the colours and the deletion. Every command keeps
// the play state whole and the pieces' relative places true to where they lie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "move_fixture.h"
#include "util/clock.h"

namespace {

using gfx::Point;
using gfx::Rect;

// Nine 40 x 40 pieces (cell 40) on a 500 x 400 board; tray 1 at (100, 100)
// 200 x 150 holds pieces 0 and 1, tray 3 at (250, 200) 200 x 150 is empty.
class TrayCommands : public ::testing::Test {
protected:
  // The clock goes in before the board does anything, and the pieces are laid out before the trays
  // that take them. Piece k starts at column k % 3 and row k / 3, so piece 4 lies at (140, 110),
  // and the cells are 80 pixels apart across and 50 down.
  void SetUp() override {
    InstallClock(&clock);
    std::vector<Point> places;
    for (int k = 0; k < 9; ++k)
      places.push_back({20 + (k % 3) * 120, 20 + (k / 3) * 90});
    board.LayOutGrid(3, 3, 40, 40, 500, 400, places);
    board.FConfig->ShowShadows = false;
    // The tests compare these addresses after trays have been added and sorted again, so a tray
    // must stay at one address for as long as it exists.
    one = &board.AddTray(1, gfx::RectOfSize(100, 100, 200, 150), {0, 1});
    three = &board.AddTray(3, gfx::RectOfSize(250, 200, 200, 150));
    board.FitPiecesInTray(*one);
    board.RepaintRect({0, 0, 500, 400});
  }
  // The installed clock is a member of this fixture, so the global pointer has to be cleared
  // before the fixture is destroyed.
  void TearDown() override { InstallClock(nullptr); }

  TPieceList Pieces(const std::vector<int>& indexes) {
    TPieceList list;
    for (int k : indexes)
      list.push_back(&board.Piece(k));
    return list;
  }

  // Whether each group's first piece comes back where it lies from its
  // relative place, as a resumed game places it.
  std::string RelativePlacesHold(TBox& tray) {
    // RelativeToBoard overwrites Left and Top, so the old place is noted first. An empty string
    // means every piece came back to the pixel, which is also the answer for an empty tray;
    // otherwise the first piece that strayed is named and stays at its new place.
    const Rect inner = tray.InnerRect();
    for (TFormPiece* p : tray.Pieces()) {
      const Point at{p->Left, p->Top};
      p->RelativeToBoard(inner, board.PictureSize());
      if (p->Left != at.X || p->Top != at.Y)
        return "piece " + std::to_string(p->Index) + " comes back at " + std::to_string(p->Left) +
               ", " + std::to_string(p->Top);
    }
    return "";
  }

  VirtualClock clock;
  HeadlessHost host;
  MoveBoard board{host};
  TBox* one = nullptr;
  TBox* three = nullptr;
};

TEST_F(TrayCommands, ANewTrayTakesTheLowestFreeNumberAndComesOnTop) {
  ASSERT_EQ(board.FreeTrayNumber(), 2);
  TBox& tray = board.NewTray({60, 50}, {}, false, false);
  EXPECT_EQ(tray.FNumber, 2);
  // The inner rectangle is 160 x 120, four cells by three: the frame takes 8 pixels at each side,
  // 24 at the top and 8 at the bottom, which gives 176 x 152.
  EXPECT_EQ(tray.BoundsRect(), gfx::RectOfSize(60, 50, 4 * 40 + 16, 3 * 40 + 32));
  EXPECT_EQ(&board.Tray(board.TrayCount() - 1), &tray) << "drawn last, over the others";
  EXPECT_TRUE(board.IsTop(tray));
  EXPECT_TRUE(tray.FOpen);
  EXPECT_EQ(tray.FColor, TBox::NewTrayColor);
  EXPECT_EQ(tray.Caption(), "Tray 2");
  EXPECT_EQ(tray.FButton.Hint, "|");
  EXPECT_EQ(host.Sounds, std::vector<int>{4});
  EXPECT_EQ(board.FreeTrayNumber(), 4);
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(TrayCommands, ANewTrayIsKeptWhollyOnTheBoard) {
  struct Case {
    Point At;
    Point TopLeft;
  };
  // 176 x 152 on the 500 x 400 board.
  const Case cases[] = {{{450, 380}, {324, 248}},
                        {{-30, -5}, {0, 0}},
                        {{10, 10}, {10, 10}},
                        {{10, 10}, {30, 30}},      // steps aside from the tray there
                        {{420, 320}, {304, 228}}}; // aside, up and left on the board
  // The trays pile up from one case to the next, so the order counts. The fourth finds the third's
  // tray at (10, 10) and goes 20 further down and right; the fifth would be held to (324, 248),
  // where the first tray lies, and has room to step only up and left, to (304, 228).
  for (const Case& c : cases) {
    const TBox& tray = board.NewTray(c.At, {}, false, false);
    EXPECT_EQ((Point{tray.FLeft, tray.FTop}), c.TopLeft) << c.At.X << ", " << c.At.Y;
  }
}

TEST_F(TrayCommands, ANewTrayTakesTheSelectionInItsGridAndGrowsForMany) {
  TBox& small = board.NewTray({0, 0}, Pieces({3, 4}), false, false);
  EXPECT_EQ(small.PieceCount(), 2);
  for (const TFormPiece* p : small.Pieces()) {
    EXPECT_EQ(p->Tray, 2u);
    // A union equal to the inner rectangle means the piece sticks out of it on no side.
    EXPECT_EQ(gfx::Union(p->PieceRect(), small.InnerRect()), small.InnerRect()) << p->Index;
  }
  EXPECT_EQ(small.FButton.Glyph, TrayGlyph::Full);
  EXPECT_EQ(RelativePlacesHold(small), "");

  // Thirteen pieces need more than the four a small tray holds at full spacing.
  board.LayOutGrid(5, 3, 40, 40, 800, 600);
  TPieceList all = board.AllPieces();
  TBox& large = board.NewTray({0, 0}, all, false, false);
  EXPECT_GT(large.FWidth, 4 * 40 + 16);
  EXPECT_LE(large.FWidth, 400) << "at most half the board";
  EXPECT_EQ(large.PieceCount(), 15);
  EXPECT_EQ(board.Board().PieceCount(), 0);
  // Already fitted: a resume's fit moves none of them.
  std::vector<Point> placed;
  // Compared by position in the list, so the second fit must keep the pieces' order as well as
  // their places.
  for (const TFormPiece* p : large.Pieces())
    placed.push_back({p->Left, p->Top});
  board.FitPiecesInTray(large);
  for (size_t k = 0; k < placed.size(); ++k)
    EXPECT_EQ((Point{large.Pieces()[k]->Left, large.Pieces()[k]->Top}), placed[k]) << k;
  EXPECT_EQ(RelativePlacesHold(large), "");
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(TrayCommands, SendingATrayToBackPutsItBelowEveryOtherTray) {
  TBox& top = board.NewTray({0, 0}, {}, false, false);
  board.SendTrayToBack(top);
  ASSERT_EQ(board.TrayCount(), 4);
  EXPECT_EQ(&board.Tray(0), &board.Board());
  EXPECT_EQ(&board.Tray(1), &top);
  EXPECT_EQ(&board.Tray(2), one);
  EXPECT_EQ(&board.Tray(3), three);
  EXPECT_GT(top.FStamp, 0) << "above the board's stamp";
  EXPECT_TRUE(board.IsTop(*three)) << "the counter stays above every stamp";
  board.SendTrayToBack(board.Board());
  EXPECT_EQ(&board.Tray(0), &board.Board());
}

TEST_F(TrayCommands, SelectingATraysPiecesLiftsThemAll) {
  board.Join({0, 1});
  EXPECT_TRUE(board.SelectTrayPieces(*one));
  // Two and not more: the group taken with the first piece must not be added again when the second
  // is reached.
  EXPECT_EQ(board.Moving().size(), 2u) << "a joined group is taken whole";
  for (const TFormPiece* p : board.Moving())
    EXPECT_TRUE(p->Hidden);
  board.Release();
  EXPECT_FALSE(board.SelectTrayPieces(*three)) << "an empty tray has nothing to select";
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(TrayCommands, DroppedPiecesLieWhereTheyWereOnTopOfTheBoardsAndOnIt) {
  // Piece 1 hangs past the board's right edge in a tray that does too.
  board.MoveTray(*one, 340, 0);
  const Point zero{board.Piece(0).Left, board.Piece(0).Top};
  // This puts piece 1's left edge at exactly 500, the first column past the board, so none of its
  // cell lies on the board.
  board.Piece(1).MoveBy(500 - board.Piece(1).Left, 0);
  board.DropTrayPieces(*one);
  EXPECT_EQ(one->PieceCount(), 0);
  EXPECT_EQ(one->FButton.Glyph, TrayGlyph::Empty);
  EXPECT_EQ((Point{board.Piece(0).Left, board.Piece(0).Top}), zero);
  EXPECT_LE(board.Piece(1).Left, 500 - 20) << "half a cell of it back on the board";
  // A higher group number lies nearer the top, so the drop has to give numbers above those of the
  // pieces already on the board.
  for (int k = 2; k < 9; ++k)
    EXPECT_LT(board.Piece(k).Group, board.Piece(0).Group) << "dropped pieces lie on top";
  EXPECT_EQ(RelativePlacesHold(board.Board()), "");
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(TrayCommands, GettingLoosePiecesLeavesGroupsOnTheBoard) {
  board.Join({6, 7});
  board.GrabLoosePieces(*three, false, false);
  EXPECT_EQ(three->PieceCount(), 5) << "pieces 2, 3, 4, 5 and 8";
  EXPECT_EQ(board.Board().PieceCount(), 2);
  for (const TFormPiece* p : three->Pieces())
    EXPECT_EQ(gfx::Union(p->PieceRect(), three->InnerRect()), three->InnerRect()) << p->Index;
  EXPECT_EQ(RelativePlacesHold(*three), "");
  EXPECT_EQ(CheckPlayInvariants(board), "");
}

TEST_F(TrayCommands, GettingLoosePiecesRestoresAMinimisedTray) {
  board.ToggleMinimised(*three);
  board.GrabLoosePieces(*three, false, false);
  EXPECT_TRUE(three->FOpen);
  EXPECT_EQ(three->PieceCount(), 7);
}

TEST_F(TrayCommands, TheDescriptionIsCutToItsCapacityAndShownInCaptionAndHint) {
  board.SetTrayDescription(*one, "Sky");
  EXPECT_EQ(one->Caption(), "Tray 1: Sky");
  EXPECT_EQ(one->FButton.Hint, "Sky|");
  board.SetTrayDescription(*one, std::string(200, 'x'));
  EXPECT_EQ(one->FDescription.size(), static_cast<size_t>(TBox::DescriptionCapacity));
  board.SetTrayDescription(*one, "");
  EXPECT_EQ(one->Caption(), "Tray 1");
}

TEST_F(TrayCommands, MatchingIsThePiecesMeanAndContrastingIsFarFromBoardAndPieces) {
  // PiecePixel is 0x00RRGGBB; a tray's colour is 0x00BBGGRR.
  auto windows = [](uint32_t pixel) {
    // Swaps the red and blue bytes and keeps green where it is: 0x00112233 becomes 0x00332211.
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
  };
  auto channel = [](uint32_t c, int k) { return static_cast<int>((c >> (8 * k)) & 0xFF); };
  const uint32_t a = windows(PiecePixel(0)), b = windows(PiecePixel(1));
  const uint32_t mean = board.MatchingTrayColor(*one);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(channel(mean, k), (channel(a, k) + channel(b, k)) / 2, 1) << k;
  EXPECT_EQ(board.MatchingTrayColor(*three), three->FColor) << "no pieces: the colour stays";

  host.Ctl().Change("MainForm", [](ControlState& s) { s.Color = 0x00FFFFFF; });
  const uint32_t contrast = board.ContrastingTrayColor(*one);
  // The squared distance over the three channels, compared with 100 * 100 to spare a square root:
  // differences of 60, 80 and 0 give 3600 + 6400, just enough.
  auto far = [&](uint32_t from) {
    int d = 0;
    for (int k = 0; k < 3; ++k)
      d += (channel(contrast, k) - channel(from, k)) * (channel(contrast, k) - channel(from, k));
    return d;
  };
  EXPECT_GE(far(0x00FFFFFF), 100 * 100);
  EXPECT_GE(far(mean), 100 * 100);
  board.SetTrayColor(*one, contrast);
  EXPECT_EQ(one->FColor, contrast);
}

TEST_F(TrayCommands, ADeletedTrayDropsItsPiecesAndFreesItsNumber) {
  host.Sounds.clear();
  board.DeleteTray(*one);
  EXPECT_EQ(board.TrayCount(), 2);
  // A number no tray has is answered with the board, whose own number is 0. The pointer one must
  // not be used after the deletion.
  EXPECT_EQ(board.TrayByNumber(1).FNumber, 0);
  EXPECT_EQ(board.Board().PieceCount(), 9);
  EXPECT_EQ(board.FreeTrayNumber(), 1);
  EXPECT_EQ(host.Sounds, std::vector<int>{4});
  EXPECT_EQ(CheckPlayInvariants(board), "");
  board.DeleteTray(board.Board());
  EXPECT_EQ(board.TrayCount(), 2) << "the board stays";
}

TEST_F(TrayCommands, TheScrollButtonsMoveTheBarByOneButtonWithinItsEnds) {
  // Twelve trays on the bar of 603 pixels, which holds ten buttons.
  for (int k = 0; k < 10; ++k)
    board.NewTray({0, 0}, {}, false, false);
  // The ten new trays take 2 and 4 to 12, so the numbers run from 1 to 12 without a gap and a
  // button's position on the bar equals its tray's number. The loop below relies on that when it
  // looks up the first button by number.
  const Controls& c = host.Ctl();
  ASSERT_EQ(board.FVisibleButtons, 10);
  EXPECT_FALSE(c.Get("SpeedBoxLeft").Enabled);
  EXPECT_TRUE(c.Get("SpeedBoxRight").Enabled);
  struct Case {
    int Steps;
    int First;
    bool Left, Right;
  };
  const Case cases[] = {{1, 2, true, true},
                        {1, 3, true, false},
                        {1, 3, true, false},
                        {-1, 2, true, true},
                        {-5, 1, false, true}};
  // Each case goes on from where the last one left the bar. With twelve buttons and room for ten
  // the first can be at most 12 - 10 + 1 = 3, so the third case stays there, and -5 from 2 stops
  // at 1.
  for (const Case& k : cases) {
    board.ScrollTrayBar(k.Steps);
    EXPECT_EQ(board.State().FirstTrayButton, k.First);
    EXPECT_EQ(board.TrayByNumber(k.First).FButton.Bounds.Left, 32) << k.First;
    EXPECT_TRUE(board.TrayByNumber(k.First).FButton.Visible);
    EXPECT_EQ(c.Get("SpeedBoxLeft").Enabled, k.Left) << k.First;
    EXPECT_EQ(c.Get("SpeedBoxRight").Enabled, k.Right) << k.First;
  }
}

} // namespace
