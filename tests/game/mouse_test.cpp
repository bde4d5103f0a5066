#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mouse_fixture.h"

namespace {

using gfx::Point;

Point TopLeft(const TFormPiece& p) {
  return {p.Left, p.Top};
}

// Nine 40 x 40 pieces far apart on a 500 x 400 board, in play, rotation
// off, cheats and shadows on.
class Mouse : public ::testing::Test {
protected:
  void SetUp() override {
    std::vector<Point> places;
    for (int k = 0; k < 9; ++k)
      places.push_back({20 + (k % 3) * 120, 20 + (k / 3) * 90});
    game.LayOutGrid(3, 3, 40, 40, 500, 400, places);
    game.SetState(gsPlaying);
  }
  Point Fit(int a, int b) { return *FitPosition(game.Piece(a), game.Piece(b)); }
  void AllowRotation() {
    host.Answers.push_back(Answer::No); // no random turns now
    ASSERT_TRUE(RunBoardCommand(game, "Rotation"));
    ASSERT_TRUE(game.Config().AllowRotation);
  }

  HeadlessHost host;
  MouseGame game{host, ""};
  GameMouse mouse{host, game};
};

TEST_F(Mouse, APressLiftsThePieceWithTheGrabCursorAndTheReleaseJoinsIt) {
  const Point grab = game.Middle(1), fit = Fit(1, 0);
  mouse.Down(mbLeft, grab);
  EXPECT_EQ(game.DragState(), dsDragPieces);
  EXPECT_EQ(host.BoardCursor, CursorKind::Grab);
  // One move straight to the place: the grab was fixed at the press.
  const Point to{grab.X + fit.X - 140 + 4, grab.Y + fit.Y - 20 - 3};
  mouse.Move(to);
  mouse.Up(to);
  EXPECT_EQ(game.DragState(), dsIdle);
  EXPECT_EQ(host.BoardCursor, CursorKind::Default);
  EXPECT_TRUE(game.Piece(1).Joined);
  EXPECT_EQ(game.Piece(0).Group, game.Piece(1).Group);
  EXPECT_EQ(host.Sounds, std::vector<int>{1});
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Mouse, AClickWithoutMovingBringsTheGroupOnTopAndTestsTheJoinOnTheSpot) {
  game.Piece(1).Left = Fit(1, 0).X + 2;
  game.Piece(1).Top = Fit(1, 0).Y;
  game.Recount();
  const int32_t next = game.Info().NextGroupId;
  mouse.Down(mbLeft, game.Middle(1));
  mouse.Up(game.Middle(1));
  EXPECT_EQ(game.Piece(1).Group, next) << "on top of the stack";
  EXPECT_TRUE(game.Piece(1).Joined);
  EXPECT_EQ(TopLeft(game.Piece(1)), (Point{Fit(1, 0).X, Fit(1, 0).Y})) << "its lone neighbour came";
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Mouse, APressOnATransparentCornerStartsABandWhichSelectsLoosePieces) {
  // Piece 4's notch lies over the empty board.
  const Point corner{141, 111};
  mouse.Down(mbLeft, corner);
  EXPECT_EQ(game.DragState(), dsBand);
  EXPECT_EQ(host.BoardCursor, CursorKind::Default);
  mouse.Move({300, 230});
  mouse.Up({300, 230});
  EXPECT_EQ(game.DragState(), dsSelected);
  EXPECT_EQ(game.Moving(),
            (TPieceList{&game.Piece(4), &game.Piece(5), &game.Piece(7), &game.Piece(8)}));
  EXPECT_TRUE(game.Piece(4).Hidden) << "the selection stays lifted";
}

TEST_F(Mouse, TheBandSelectsWhatLiesWithinAThirdOfACellAroundIt) {
  // Piece 2 spans (260, 20) .. (300, 60); a third of a 40 cell is 13.
  struct Case {
    Point From, To;
    bool Selects;
  };
  const Case cases[] = {
      {{265, 25}, {295, 55}, true}, {{275, 15}, {295, 55}, false}, {{265, 25}, {265, 25}, false}};
  for (const Case& c : cases) {
    SetUp();
    mouse.Down(mbLeft, c.From);
    mouse.Move(c.To);
    mouse.Up(c.To);
    EXPECT_EQ(game.DragState(), c.Selects ? dsSelected : dsIdle) << c.From.X;
    EXPECT_EQ(game.Moving().size(), c.Selects ? 1u : 0u);
  }
}

TEST_F(Mouse, ABandSelectionIsNeverJoinedButTheSamePieceDraggedAloneIs) {
  const Point fit = Fit(1, 0);
  mouse.Down(mbLeft, {130, 10});
  mouse.Move({190, 70});
  mouse.Up({190, 70}); // the band around piece 1
  ASSERT_EQ(game.Moving(), TPieceList{&game.Piece(1)});
  const Point grab = game.Middle(1);
  mouse.Down(mbLeft, grab);
  EXPECT_EQ(game.DragState(), dsDragSelection);
  const Point to{grab.X + fit.X - 140, grab.Y};
  mouse.Move(to);
  mouse.Up(to);
  EXPECT_EQ(game.DragState(), dsIdle);
  EXPECT_EQ(TopLeft(game.Piece(1)), fit);
  EXPECT_FALSE(game.Piece(1).Joined) << "dropped where it fits, not joined";
  EXPECT_TRUE(host.Sounds.empty());

  mouse.Drag(game.Middle(1), game.Middle(1));
  EXPECT_TRUE(game.Piece(1).Joined) << "picked alone, it joins";
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Mouse, APressBesideTheSelectionPutsItBack) {
  mouse.Down(mbLeft, {130, 10});
  mouse.Move({190, 70});
  mouse.Up({190, 70});
  ASSERT_EQ(game.DragState(), dsSelected);
  mouse.Down(mbLeft, {450, 350});
  EXPECT_EQ(game.DragState(), dsIdle);
  EXPECT_TRUE(game.Moving().empty());
  EXPECT_FALSE(game.Piece(1).Hidden);
  mouse.Up({450, 350});
  EXPECT_EQ(game.DragState(), dsIdle) << "that press started nothing";
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Mouse, ABandStartedInATraySelectsOnlyThatTraysPieces) {
  game.Piece(8).Left = 320;
  game.Piece(8).Top = 190;
  game.AddTray(1, {300, 150, 480, 330}, {8});
  // From inside the tray up and left over piece 5 (board) and piece 8 (tray).
  mouse.Down(mbLeft, {370, 240});
  mouse.Move({250, 100});
  mouse.Up({250, 100});
  EXPECT_EQ(game.DragState(), dsSelected);
  EXPECT_EQ(game.Moving(), TPieceList{&game.Piece(8)});
}

TEST_F(Mouse, TheRightButtonLiftsOnlyThePressedPieceWhileItsPopupIsOpen) {
  game.Join({0, 1});
  TPieceList during;
  host.RunCommand = [&](const std::string&) { during = game.Moving(); };
  mouse.RightClick(game.Middle(1), "look");
  EXPECT_EQ(host.PopupsOpened, std::vector<std::string>{"PopupPiece"});
  EXPECT_EQ(during, TPieceList{&game.Piece(1)});
  EXPECT_TRUE(game.Moving().empty()) << "put back when the popup closes";
  EXPECT_FALSE(game.Piece(1).Hidden);
  EXPECT_EQ(FirstDifference(host.Screen(), game.FullRedraw()), "");
}

TEST_F(Mouse, RotatingFromThePopupTurnsTheGroupAboutThePressedPiece) {
  AllowRotation();
  game.Join({0, 1});
  mouse.RightClick(game.Middle(1), "RotateRight");
  EXPECT_EQ(game.Piece(0).Rotation, 1);
  EXPECT_EQ(TopLeft(game.Piece(1)), (Point{60, 20})) << "the pressed piece's corner stays";
  EXPECT_EQ(TopLeft(game.Piece(0)), (Point{60, -20})) << "the rest of the group turns about it";
  mouse.RightClick(game.Middle(1), "RotateLeft");
  EXPECT_EQ(game.Piece(1).Rotation, 0);
  EXPECT_EQ(TopLeft(game.Piece(0)), (Point{20, 20}));
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Mouse, DisabledItemsDoNothing) {
  mouse.RightClick(game.Middle(1), "RotateRight");
  EXPECT_EQ(game.Piece(1).Rotation, 0) << "Rotate Right is off while rotation is";

  HeadlessHost other;
  MouseGame idle(other, "");
  idle.LayOutGrid(3, 3, 40, 40, 500, 400);
  for (const char* item :
       {"ArrangeAtEdge", "ArrangeInGrid", "Disarrange", "SpeedEdge", "SpeedGrid"})
    EXPECT_FALSE(RunBoardCommand(idle, item)) << item << " before play";
  for (const char* item :
       {"ArrangeAtEdge", "ArrangeInGrid", "Disarrange", "SpeedEdge", "SpeedGrid"})
    EXPECT_TRUE(RunBoardCommand(game, item)) << item << " in play";
  EXPECT_FALSE(RunBoardCommand(game, "FileExitItem")) << "not a board command";
}

TEST_F(Mouse, CtrlAndTheRightButtonMapToTurnsAndPopups) {
  AllowRotation();
  struct Case {
    int RightAction;
    TMouseButton Button;
    bool Ctrl;
    int Rotation;      // of piece 4 afterwards
    std::string Popup; // opened, if any
  };
  const Case cases[] = {
      {0, mbLeft, true, 3, ""},
      {0, mbRight, true, 1, ""},
      {0, mbRight, false, 0, "PopupPiece"},
      {1, mbRight, false, 1, ""},
      {1, mbRight, true, 0, "PopupPiece"},
      {1, mbLeft, true, 3, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    host.PopupsOpened.clear();
    mouse.RightAction = c.RightAction;
    host.PopupChoices.push_back("none");
    mouse.Down(c.Button, game.Middle(4), false, c.Ctrl);
    if (c.Button == mbLeft) mouse.Up(game.Middle(4));
    EXPECT_EQ(game.Piece(4).Rotation, c.Rotation) << c.RightAction << int(c.Button) << c.Ctrl;
    EXPECT_EQ(host.PopupsOpened,
              c.Popup.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Popup});
    EXPECT_EQ(game.DragState(), dsIdle);
    host.PopupChoices.clear();
  }
  host.PopupsOpened.clear();
  mouse.Down(mbRight, {450, 350}, false, true);
  EXPECT_EQ(host.PopupsOpened, std::vector<std::string>{"PopupPlay"})
      << "Ctrl+right on the empty board";
}

TEST_F(Mouse, WithRotationOffCtrlPressesActAsPlainOnes) {
  mouse.Down(mbLeft, game.Middle(4), false, true);
  EXPECT_EQ(game.DragState(), dsDragPieces);
  mouse.Up(game.Middle(4));
  host.PopupChoices.push_back("none");
  mouse.Down(mbRight, game.Middle(4), false, true);
  EXPECT_EQ(host.PopupsOpened, std::vector<std::string>{"PopupPiece"});
}

TEST_F(Mouse, SendToBackPutsTheGroupBehindEveryPieceOfEveryTray) {
  game.Join({3, 4});
  TBox& tray = game.AddTray(1, {300, 150, 480, 330}, {8});
  // Piece 6 overlaps piece 3.
  game.Piece(6).Left = 30;
  game.Piece(6).Top = 120;
  game.Recount();
  ASSERT_EQ(host.Screen().Pixel(45, 135), PiecePixel(6));
  mouse.RightClick(game.Middle(4), "SendToBack");
  EXPECT_EQ(game.Piece(3).Group, 0);
  EXPECT_EQ(game.Piece(4).Group, 0);
  for (int k : {0, 1, 2, 5, 6, 7, 8})
    EXPECT_GT(game.Piece(k).Group, 0) << k;
  EXPECT_EQ(game.Board().Pieces().front(), &game.Piece(3)) << "drawn first";
  EXPECT_GT(tray.Pieces().front()->Group, 0);
  EXPECT_EQ(host.Screen().Pixel(45, 135), PiecePixel(6)) << "piece 6 still on top";
  mouse.Drag(game.Middle(6), {250, 300});
  EXPECT_EQ(host.Screen().Pixel(45, 135), PiecePixel(3)) << "piece 3 shows once 6 is gone";
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Mouse, UnlockFromThePopupLeavesThePieceLoose) {
  game.Join({0, 1, 2});
  mouse.RightClick(game.Middle(1), "Unlock");
  EXPECT_FALSE(game.Piece(1).Joined);
  EXPECT_EQ(game.Info().SolvedCount, 2);
  mouse.Drag(game.Middle(1), {game.Middle(1).X, game.Middle(1).Y + 100});
  EXPECT_EQ(game.Piece(0).Top, 20) << "the piece moves alone now";
  EXPECT_EQ(game.Piece(1).Top, 120);
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Mouse, TheRightButtonBesidePiecesOpensTheBoardOrTrayPopup) {
  game.AddTray(1, {300, 250, 480, 390});
  host.PopupChoices = {"none", "none"};
  mouse.Down(mbRight, {250, 350});
  mouse.Down(mbRight, {400, 330});
  EXPECT_EQ(host.PopupsOpened, (std::vector<std::string>{"PopupPlay", "PopupTray"}));
}

TEST_F(Mouse, TheArrangeItemsChooseTheBoardOrTheTrayOfTheLastRightClick) {
  TBox& tray = game.AddTray(1, {300, 200, 480, 390}, {8});
  for (int k = 0; k < 9; ++k)
    game.Piece(k).RandomKey = static_cast<uint16_t>(k);
  ASSERT_TRUE(RunBoardCommand(game, "SortByShape"));
  ASSERT_TRUE(RunBoardCommand(game, "SortByColor"));
  ASSERT_FALSE(host.Ctl().Checked("SortByShape") || host.Ctl().Checked("SortByColor"));
  const Point inTray = TopLeft(game.Piece(8));
  mouse.RightClick({470, 380}, "none");
  ASSERT_EQ(host.PopupsOpened, std::vector<std::string>{"PopupTray"});
  ASSERT_TRUE(RunBoardCommand(game, "ArrangeInGrid"));
  EXPECT_EQ(TopLeft(game.Piece(8)), inTray) << "the Tools item works on the board";
  EXPECT_EQ(TopLeft(game.Piece(0)), (Point{0, 0}));
  mouse.RightClick({470, 380}, "ArrangeInGridT");
  EXPECT_EQ(TopLeft(game.Piece(8)), (Point{tray.InnerRect().Left, tray.InnerRect().Top}));
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST_F(Mouse, TheMiddleButtonAndPressesOutOfPlayDoNothing) {
  mouse.Down(mbMiddle, game.Middle(4));
  EXPECT_EQ(game.DragState(), dsIdle);
  EXPECT_TRUE(game.Moving().empty());
  mouse.Down(mbMiddle, {450, 350});
  EXPECT_EQ(game.DragState(), dsIdle) << "no band either";

  HeadlessHost other;
  MouseGame idle(other, "");
  idle.LayOutGrid(3, 3, 40, 40, 500, 400);
  idle.MouseDown(mbLeft, idle.Middle(4).X, idle.Middle(4).Y, 0);
  EXPECT_EQ(idle.DragState(), dsIdle);
}

TEST_F(Mouse, ArrangingEndsASelectionFirst) {
  mouse.Down(mbLeft, {130, 10});
  mouse.Move({190, 70});
  mouse.Up({190, 70});
  ASSERT_EQ(game.DragState(), dsSelected);
  ASSERT_TRUE(RunBoardCommand(game, "ArrangeAtEdge"));
  EXPECT_EQ(game.DragState(), dsIdle);
  EXPECT_FALSE(game.Piece(1).Hidden);
  EXPECT_EQ(FirstDifference(host.Screen(), game.FullRedraw()), "");
  EXPECT_EQ(CheckPlayInvariants(game), "");
}

TEST(ModifierHint, EveryKeySetShowsItsHelp) {
  struct Case {
    uint8_t Shift;
    bool Cheats, Rotation;
    int RightAction;
    std::string Text;
  };
  const Case cases[] = {
      {ssShift, true, false, 0, "Mouse: Left=Fetch neighbor, Right=Show neighbor"},
      {ssShift, false, true, 1, "Cheating is currently disabled"},
      {ssCtrl, false, true, 0, "Mouse: Left=Rotate left, Right=Rotate right"},
      {ssCtrl, true, true, 1, "Mouse: Left=Rotate left, Right=Popup menu"},
      {ssCtrl, true, false, 0, "Rotation is currently disabled"},
      {ssCtrl, true, false, 1, "Mouse: Right=Popup menu"},
      {ssShift | ssCtrl, true, true, 0, ""},
      {ssShift | ssLeft, true, true, 0, ""},
      {0, true, true, 0, ""},
  };
  for (const Case& c : cases) {
    HeadlessHost host;
    MouseGame game(host, "");
    game.LayOutGrid(2, 1, 40, 40, 200, 100);
    game.SetState(gsPlaying);
    game.Config().AllowCheats = c.Cheats;
    game.Config().AllowRotation = c.Rotation;
    game.ShowModifierHint(c.Shift, c.RightAction);
    EXPECT_EQ(host.Ctl().Get("StatusLine").Caption, c.Text)
        << int(c.Shift) << c.Cheats << c.Rotation << c.RightAction;
    EXPECT_EQ(host.StatusTexts.back(), c.Text) << "painted at once";
  }
  HeadlessHost host;
  MouseGame game(host, "");
  game.ShowModifierHint(ssShift, 0);
  EXPECT_TRUE(host.StatusTexts.empty()) << "nothing before play";
}

} // namespace
