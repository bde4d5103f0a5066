#include "game/board_mouse.h"

#include <iterator>

#include "game/jigsaw.h"
#include "host/host.h"
#include "pieces/config.h"
#include "util/jiginfo.h"

namespace {

// The sizing cursor of a tray's border.
CursorKind CursorOf(TrayBorder border) {
  switch (border) {
  case TrayBorder::SizeNS:
    return CursorKind::SizeNS;
  case TrayBorder::SizeWE:
    return CursorKind::SizeWE;
  case TrayBorder::SizeNWSE:
    return CursorKind::SizeNWSE;
  case TrayBorder::SizeNESW:
    return CursorKind::SizeNESW;
  case TrayBorder::None:
    break;
  }
  return CursorKind::Default;
}

} // namespace

const TBoardMouse::THandlers& TBoardMouse::HandlersOf(TDragState state) {
  using M = TBoardMouse;
  static const THandlers Handlers[] = {
      /* dsIdle */ {&M::PressIdle, &M::MoveIdle, nullptr},
      /* dsSelected */ {&M::PressSelected, nullptr, nullptr},
      /* dsBand */ {nullptr, &M::MoveBand, &M::ReleaseBand},
      /* dsDragPieces */ {nullptr, &M::MoveDrag, &M::ReleaseDrag},
      /* dsDragSelection */ {nullptr, &M::MoveDrag, &M::ReleaseDrag},
      /* dsDragTray */ {nullptr, &M::MoveDrag, &M::ReleaseTray},
      /* dsBorderHover */ {&M::PressBorderHover, &M::MoveBorderHover, nullptr},
      /* dsResizeTray */ {nullptr, &M::MoveResize, &M::ReleaseResize},
      /* dsCloseBoxDown */ {nullptr, &M::MoveCloseBox, &M::ReleaseCloseBox},
  };
  static_assert(std::size(Handlers) == dsCloseBoxDown + 1);
  return Handlers[state];
}

void TBoardMouse::EndSelection() {
  if (FState != dsSelected) return;
  FGame.Release();
  FState = dsIdle;
}

void TBoardMouse::SelectTray(TBox& tray) {
  // Not while a drag is under way, nor while a piece shows lifted for its popup.
  if (FState != dsSelected && (FState != dsIdle || !FGame.Moving().empty())) return;
  EndSelection();
  if (FGame.SelectTrayPieces(tray)) FState = dsSelected;
}

void TBoardMouse::LocateClick(int x, int y) {
  EndSelection();
  FGame.FClickPos = {x, y};
  FGame.FCurrentTray = &FGame.TrayAt(x, y);
  // A neighbour belongs to the press that found it: a command of a later
  // popup that did not look for one has none to act on.
  FGame.FNeighbour = nullptr;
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

void TBoardMouse::CheatPress(TMouseButton button, int x, int y) {
  LocateClick(x, y);
  // Without the shape test: a click on a piece's transparent corner finds it.
  TFormPiece* piece = FGame.PieceAt(*FGame.FCurrentTray, x, y, false);
  FGame.FClickedPiece = piece;
  if (piece == nullptr) return;
  FGame.FNeighbour = FGame.NeighbourToward(*piece, x, y);
  if (FGame.FNeighbour == nullptr) return;
  if (button == mbLeft)
    FGame.CheatFetchNeighbor();
  else if (button == mbRight)
    FGame.CheatShowNeighbor();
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
  // The press puts a band selection back; the board popup's New Tray still takes it.
  TPieceList selection = FState == dsSelected ? FGame.Moving() : TPieceList{};
  LocateClick(x, y);
  TFormPiece* piece = FGame.PieceAt(*FGame.FCurrentTray, x, y, true);
  FGame.FClickedPiece = piece;
  if (FState != dsIdle || piece == nullptr) {
    struct TForget {
      TPieceList& List;
      ~TForget() { List.clear(); }
    } forget{FGame.FPopupSelection};
    FGame.FPopupSelection = std::move(selection);
    ShowBoardPopup(x, y);
    return;
  }
  // The piece shows lifted, with its shadow, while its popup is open.
  FGame.LiftPiece(*piece);
  FGame.PreparePiecePopup();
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
  Host& host = FGame.GetHost();
  TBox& tray = FGame.TrayAt(x, y);
  FGame.FCurrentTray = &tray;
  if (tray.HitCloseBox(x, y)) {
    FGame.RepaintRect(tray.CloseBoxRect()); // drawn pressed
    FState = dsCloseBoxDown;
  } else if (FGame.PickAt(tray, x, y)) {
    // The grab is fixed at the press, so the first move already moves the piece.
    FGame.TrackMouse(x, y);
    FState = dsDragPieces;
    host.SetBoardCursor(CursorKind::Grab);
  } else if (tray.InnerRect().Contains({x, y})) {
    FGame.RaiseTray(tray);
    FBand.Start(FGame.View(), x, y);
    FState = dsBand;
  } else if (tray.FNumber != 0) {
    // A press on a tray's frame: the board has none.
    FGame.StampOnTop(tray);
    FGame.LiftTray(tray);
    FGame.TrackMouse(x, y);
    FState = dsDragTray;
    host.SetBoardCursor(CursorKind::SizeAll);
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

void TBoardMouse::PressBorderHover(int x, int y) {
  // The tray whose border the cursor shows; a right press since the hover
  // began may have made another tray (or the board) the current one.
  TBox& tray = FGame.TrayAt(x, y);
  if (tray.BorderAt(x, y) == TrayBorder::None) {
    FState = dsIdle;
    FGame.GetHost().SetBoardCursor(CursorKind::Default);
    PressIdle(x, y);
    return;
  }
  FGame.FCurrentTray = &tray;
  FState = dsResizeTray;
  tray.BeginResize(FGame.View(), x, y, FBand);
  MoveResize(x, y);
}

// ---- Moves by state ----

void TBoardMouse::MoveIdle(int x, int y) {
  if (!FGame.IsPlaying()) return;
  TBox& tray = FGame.TrayAt(x, y);
  FGame.FCurrentTray = &tray;
  const TrayBorder border = tray.BorderAt(x, y);
  if (border == TrayBorder::None) return;
  FGame.GetHost().SetBoardCursor(CursorOf(border));
  FState = dsBorderHover;
}

void TBoardMouse::MoveDrag(int x, int y) {
  FGame.DragTo(x, y, FState);
}

void TBoardMouse::MoveBand(int x, int y) {
  FBand.MoveTo(x, y);
}

void TBoardMouse::MoveBorderHover(int x, int y) {
  const TrayBorder border = FGame.FCurrentTray->BorderAt(x, y);
  FGame.GetHost().SetBoardCursor(CursorOf(border));
  if (border == TrayBorder::None) FState = dsIdle;
}

void TBoardMouse::MoveResize(int x, int y) {
  FGame.FCurrentTray->TrackResize(x, y, FBand);
}

void TBoardMouse::MoveCloseBox(int x, int y) {
  TBox& tray = *FGame.FCurrentTray;
  if (tray.HitCloseBox(x, y)) return;
  FGame.RepaintRect(tray.CloseBoxRect()); // drawn raised
  FState = dsIdle;
}

// ---- Left releases by state ----

void TBoardMouse::ReleaseBand(int, int) {
  gfx::Rect r = FBand.Finish();
  // A third of a cell around the band: a piece half inside still counts.
  const int gx = FGame.Info().CellSize / 3, gy = FGame.Info().PieceExtent / 3;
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

void TBoardMouse::ReleaseTray(int, int) {
  FState = dsIdle;
  FGame.DropTray(*FGame.FCurrentTray);
  FGame.GetHost().SetBoardCursor(CursorKind::Default);
}

void TBoardMouse::ReleaseResize(int, int) {
  FState = dsIdle;
  FGame.EndResize(*FGame.FCurrentTray, FBand);
  FGame.GetHost().SetBoardCursor(CursorKind::Default);
}

// The state stays until the pointer leaves the box: a second press and
// release there toggles the tray back.
void TBoardMouse::ReleaseCloseBox(int, int) {
  FGame.ToggleMinimised(*FGame.FCurrentTray);
}
