// TBoardMouse: the board's mouse machine of one game object. It owns the drag
// state and the rubber band; a press first picks its mode (cheat, turn, right
// button), then the state's own handler runs, as for every move and left
// release. It acts only through the game object, whose press fields it sets,
// and opens no window but the popups, through the Host.
#pragma once
#include "board/band.h"
#include "board/move.h"

class TJigsaw;

// The main window's RightMouseAction for the alternative right button.
inline constexpr int AlternativeRightAction = 1;

class TBoardMouse {
public:
  explicit TBoardMouse(TJigsaw& game) : FGame(game) {}

  // A press of button at (x, y); rightMouseAction is the main window's
  // RightMouseAction (1: the alternative action).
  void Press(TMouseButton button, int x, int y, int rightMouseAction);
  void Move(int x, int y);
  // The left button's release.
  void Release(int x, int y);
  // A lifted selection is put back where it lies.
  void EndSelection();
  // The tray's pieces lifted as the selection, in place of any other.
  void SelectTray(TBox& tray);
  TDragState State() const { return FState; }

private:
  // What a left press, a move and a left release do in one state; nullptr: nothing.
  struct THandlers {
    void (TBoardMouse::*Press)(int x, int y);
    void (TBoardMouse::*Move)(int x, int y);
    void (TBoardMouse::*Release)(int x, int y);
  };
  static const THandlers& HandlersOf(TDragState state);

  // A selection ends; the press point and the tray under it are noted.
  void LocateClick(int x, int y);
  // PopupPlay over the board, PopupTray over another tray.
  void ShowBoardPopup(int x, int y);

  // The press's modes, before the state matters.
  void CheatPress(TMouseButton button, int x, int y);
  void RotatePress(TMouseButton button, int x, int y);
  void RightPress(int x, int y);

  void PressIdle(int x, int y);
  void PressSelected(int x, int y);
  void PressBorderHover(int x, int y);

  void MoveIdle(int x, int y);
  void MoveDrag(int x, int y);
  void MoveBand(int x, int y);
  void MoveBorderHover(int x, int y);
  void MoveResize(int x, int y);
  void MoveCloseBox(int x, int y);

  void ReleaseBand(int x, int y);
  void ReleaseDrag(int x, int y);
  void ReleaseTray(int x, int y);
  void ReleaseResize(int x, int y);
  void ReleaseCloseBox(int x, int y);

  TJigsaw& FGame;
  TDragState FState = dsIdle;
  TBand FBand;
};
