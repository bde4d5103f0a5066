#include "game/board_mouse.h"

#include "game/jigsaw.h"
#include "host/host.h"
#include "pieces/config.h"
#include "util/jiginfo.h"

const TBoardMouse::THandlers& TBoardMouse::HandlersOf(TDragState state) {
  static const THandlers Idle{&TBoardMouse::PressIdle, &TBoardMouse::MoveIdle, nullptr};
  static const THandlers Selected{&TBoardMouse::PressSelected, nullptr, nullptr};
  static const THandlers Band{nullptr, &TBoardMouse::MoveBand, &TBoardMouse::ReleaseBand};
  static const THandlers Drag{nullptr, &TBoardMouse::MoveDrag, &TBoardMouse::ReleaseDrag};
  static const THandlers None{nullptr, nullptr, nullptr};
  switch (state) {
  case dsIdle:
    return Idle;
  case dsSelected:
    return Selected;
  case dsBand:
    return Band;
  case dsDragPieces:
  case dsDragSelection:
    return Drag;
  default:
    return None;
  }
}

void TBoardMouse::EndSelection() {
  if (FState != dsSelected) return;
  FGame.Release();
  FState = dsIdle;
}

void TBoardMouse::LocateClick(int x, int y) {
  EndSelection();
  FGame.FClickPos = {x, y};
  FGame.FCurrentTray = &FGame.TrayAt(x, y);
}

void TBoardMouse::ShowBoardPopup(int x, int y) {
  Host& host = FGame.GetHost();
  host.Popup(FGame.FCurrentTray == &FGame.Board() ? "PopupPlay" : "PopupTray",
             host.BoardToScreen({x, y}));
}

void TBoardMouse::Press(TMouseButton button, int x, int y, int rightMouseAction) {
  if (!FGame.IsPlaying()) return;
  Host& host = FGame.GetHost();
  const TJigConfig& config = FGame.Config();
  bool rotate = host.IsCtrlDown() && config.AllowRotation;
  // The alternative action turns the right button's meaning of Ctrl round.
  if (button == mbRight && rightMouseAction == AlternativeRightAction)
    rotate = !host.IsCtrlDown() && config.AllowRotation;

  if (host.IsShiftDown() && config.AllowCheats) {
    CheatPress(button, x, y);
  } else if (rotate) {
    RotatePress(button, x, y);
  } else if (button == mbRight) {
    RightPress(x, y);
  } else if (button == mbLeft && !FGame.FSolving) {
    // The middle button's release is never forwarded, so a drag it started
    // could never end: only the left button picks pieces and draws bands.
    if (const auto press = HandlersOf(FState).Press) (this->*press)(x, y);
  }
}

void TBoardMouse::Move(int x, int y) {
  if (const auto move = HandlersOf(FState).Move) (this->*move)(x, y);
}

void TBoardMouse::Release(int x, int y) {
  if (const auto release = HandlersOf(FState).Release) (this->*release)(x, y);
}

// ---- The press's modes ----

void TBoardMouse::CheatPress(TMouseButton, int x, int y) {
  LocateClick(x, y);
  // Without the shape test: a click on a piece's transparent corner finds it.
  FGame.FClickedPiece = FGame.PieceAt(*FGame.FCurrentTray, x, y, false);
  // FIXME: the neighbour toward the click is fetched (left) or shown
  // (right) by the cheats, which do not exist yet.
}

void TBoardMouse::RotatePress(TMouseButton button, int x, int y) {
  LocateClick(x, y);
  TFormPiece* piece = FGame.PieceAt(*FGame.FCurrentTray, x, y, true);
  FGame.FClickedPiece = piece;
  if (piece == nullptr)
    ShowBoardPopup(x, y);
  else if (button == mbLeft)
    FGame.RotateGroup(*piece, 3, true);
  else if (button == mbRight)
    FGame.RotateGroup(*piece, 1, true);
}

void TBoardMouse::RightPress(int x, int y) {
  LocateClick(x, y);
  TFormPiece* piece = FGame.PieceAt(*FGame.FCurrentTray, x, y, true);
  FGame.FClickedPiece = piece;
  if (FState != dsIdle || piece == nullptr) {
    ShowBoardPopup(x, y);
    return;
  }
  // The piece shows lifted, with its shadow, while its popup is open.
  FGame.LiftPiece(*piece);
  // FIXME: the cheats prepare their popup items (PreparePiecePopup) here.
  Host& host = FGame.GetHost();
  try {
    host.Popup("PopupPiece", host.BoardToScreen({x, y}));
  } catch (...) {
    FGame.Release();
    throw;
  }
  FGame.Release();
}

// ---- Left presses by state ----

void TBoardMouse::PressIdle(int x, int y) {
  TBox& tray = FGame.TrayAt(x, y);
  FGame.FCurrentTray = &tray;
  if (FGame.PickAt(tray, x, y)) {
    // The grab is fixed at the press, so the first move already moves the piece.
    FGame.TrackMouse(x, y);
    FState = dsDragPieces;
    FGame.GetHost().SetBoardCursor(CursorKind::Grab);
  } else if (tray.InnerRect().Contains({x, y})) {
    FBand.Start(FGame.GetHost(), x, y);
    FState = dsBand;
  }
}

void TBoardMouse::PressSelected(int x, int y) {
  Host& host = FGame.GetHost();
  if (FGame.HitSelection(x, y) != nullptr) {
    FGame.TrackMouse(x, y);
    FState = dsDragSelection;
    host.SetBoardCursor(CursorKind::Grab);
  } else {
    FGame.Release();
    FState = dsIdle;
    host.SetBoardCursor(CursorKind::Default);
  }
}

// ---- Moves by state ----

void TBoardMouse::MoveIdle(int x, int y) {
  if (FGame.IsPlaying()) FGame.FCurrentTray = &FGame.TrayAt(x, y);
}

void TBoardMouse::MoveDrag(int x, int y) {
  FGame.DragTo(x, y, FState);
}

void TBoardMouse::MoveBand(int x, int y) {
  FBand.MoveTo(x, y);
}

// ---- Left releases by state ----

void TBoardMouse::ReleaseBand(int, int) {
  gfx::Rect r = FBand.Finish();
  // A third of a cell around the band: a piece half inside still counts.
  const int gx = JigInfo.CellSize / 3, gy = JigInfo.PieceExtent / 3;
  r = {r.Left - gx, r.Top - gy, r.Right + gx, r.Bottom + gy};
  FState = FGame.SelectInRect(FGame.FCurrentTray->FNumber, r) ? dsSelected : dsIdle;
}

void TBoardMouse::ReleaseDrag(int x, int y) {
  // A band selection is never tested for joining.
  const bool join = FState == dsDragPieces;
  FState = dsIdle;
  FGame.TrackMouse(x, y);
  FGame.DropPieces(nullptr, join);
  FGame.GetHost().SetBoardCursor(CursorKind::Default);
}
