// The board's mouse handling: one state machine over FDragState, driven by
// the presses, moves and left releases the main window forwards, decides
// whether a press lifts a piece or group, starts a band, turns a piece or
// opens a popup; and the status-line help for the Shift and Ctrl keys.
//
// FIXME: the tray windows' part of the machine (the minimise box and
// dsCloseBoxDown, dragging a tray by its frame in dsDragTray, the border
// cursors of dsBorderHover and resizing in dsResizeTray, raising a tray
// before a band) needs their operations (HitCloseBox, LiftTray, DropTray,
// RaiseTray, BorderCursor, BeginResize, TrackResize), which do not exist
// yet; until then a press on a tray's frame does nothing.
#include "game/jigsaw.h"
#include "host/host.h"
#include "pieces/config.h"
#include "util/jiginfo.h"

namespace {

// The main window's RightMouseAction for the alternative right button.
constexpr int AlternativeRightAction = 1;

} // namespace

void TJigsaw::EndSelection() {
  if (FDragState != dsSelected) return;
  Release();
  FDragState = dsIdle;
}

void TJigsaw::LocateClick(int x, int y) {
  EndSelection();
  FClickPos = {x, y};
  FCurrentTray = &TrayAt(x, y);
}

void TJigsaw::ShowBoardPopup(int x, int y) {
  FHost.Popup(FCurrentTray == &Board() ? "PopupPlay" : "PopupTray", FHost.BoardToScreen({x, y}));
}

void TJigsaw::BoardMouseDown(TMouseButton button, uint8_t buttonsHeld, int x, int y,
                             int rightMouseAction) {
  if ((buttonsHeld & ssLeft) && (buttonsHeld & ssRight)) return;
  MouseDown(button, x, y, rightMouseAction);
}

void TJigsaw::MouseDown(TMouseButton button, int x, int y, int rightMouseAction) {
  if (!IsPlaying()) return;
  const TJigConfig& config = Config();
  const bool cheat = FHost.IsShiftDown() && config.AllowCheats;
  bool rotate = FHost.IsCtrlDown() && config.AllowRotation;
  // The alternative action turns the right button's meaning of Ctrl round.
  if (button == mbRight && rightMouseAction == AlternativeRightAction)
    rotate = !FHost.IsCtrlDown() && config.AllowRotation;

  if (cheat) {
    LocateClick(x, y);
    // Without the shape test: a click on a piece's transparent corner finds it.
    FClickedPiece = PieceAt(*FCurrentTray, x, y, false);
    // FIXME: the neighbour toward the click is fetched (left) or shown
    // (right) by the cheats, which do not exist yet.
    return;
  }
  if (rotate) {
    LocateClick(x, y);
    FClickedPiece = PieceAt(*FCurrentTray, x, y, true);
    if (FClickedPiece == nullptr) {
      ShowBoardPopup(x, y);
    } else if (button == mbLeft) {
      RotateGroup(*FClickedPiece, 3, true);
    } else if (button == mbRight) {
      RotateGroup(*FClickedPiece, 1, true);
    }
    return;
  }
  if (button == mbRight) {
    LocateClick(x, y);
    FClickedPiece = PieceAt(*FCurrentTray, x, y, true);
    if (FDragState == dsIdle && FClickedPiece != nullptr) {
      // The piece shows lifted, with its shadow, while its popup is open.
      LiftPiece(*FClickedPiece);
      // FIXME: the cheats prepare their popup items (PreparePiecePopup) here.
      try {
        FHost.Popup("PopupPiece", FHost.BoardToScreen({x, y}));
      } catch (...) {
        Release();
        throw;
      }
      Release();
    } else {
      ShowBoardPopup(x, y);
    }
    return;
  }
  // The middle button's release is never forwarded, so a drag it started
  // could never end: only the left button picks pieces and draws bands.
  if (button != mbLeft || FSolving) return;

  switch (FDragState) {
  case dsIdle:
    FCurrentTray = &TrayAt(x, y);
    if (PickAt(*FCurrentTray, x, y)) {
      // The grab is fixed at the press, so the first move already moves the piece.
      TrackMouse(x, y);
      FDragState = dsDragPieces;
      FHost.SetBoardCursor(CursorKind::Grab);
    } else if (FCurrentTray->InnerRect().Contains({x, y})) {
      FBand.Start(FHost, x, y);
      FDragState = dsBand;
    }
    break;
  case dsSelected:
    if (HitSelection(x, y) != nullptr) {
      TrackMouse(x, y);
      FDragState = dsDragSelection;
      FHost.SetBoardCursor(CursorKind::Grab);
    } else {
      Release();
      FDragState = dsIdle;
      FHost.SetBoardCursor(CursorKind::Default);
    }
    break;
  default:
    break;
  }
}

void TJigsaw::MouseMove(int x, int y) {
  switch (FDragState) {
  case dsIdle:
    if (IsPlaying()) FCurrentTray = &TrayAt(x, y);
    break;
  case dsDragPieces:
  case dsDragSelection:
  case dsDragTray:
    DragTo(x, y, FDragState);
    break;
  case dsBand:
    FBand.MoveTo(x, y);
    break;
  default:
    break;
  }
}

void TJigsaw::MouseUp(int x, int y) {
  switch (FDragState) {
  case dsBand: {
    gfx::Rect r = FBand.Finish();
    // A third of a cell around the band: a piece half inside still counts.
    const int gx = JigInfo.CellSize / 3, gy = JigInfo.PieceExtent / 3;
    r = {r.Left - gx, r.Top - gy, r.Right + gx, r.Bottom + gy};
    FDragState = SelectInRect(FCurrentTray->FNumber, r) ? dsSelected : dsIdle;
    break;
  }
  case dsDragPieces:
  case dsDragSelection: {
    // A band selection is never tested for joining.
    const bool join = FDragState == dsDragPieces;
    FDragState = dsIdle;
    TrackMouse(x, y);
    DropPieces(nullptr, join);
    FHost.SetBoardCursor(CursorKind::Default);
    break;
  }
  default:
    break;
  }
}

void TJigsaw::ShowModifierHint(uint8_t shift, int rightMouseAction) {
  if (!IsPlaying()) return;
  const TJigConfig& config = Config();
  const bool alternative = rightMouseAction == AlternativeRightAction;
  std::string text;
  if (shift == ssShift) {
    text = config.AllowCheats ? "Mouse: Left=Fetch neighbor, Right=Show neighbor"
                              : "Cheating is currently disabled";
  } else if (shift == ssCtrl) {
    if (config.AllowRotation)
      text = alternative ? "Mouse: Left=Rotate left, Right=Popup menu"
                         : "Mouse: Left=Rotate left, Right=Rotate right";
    else
      text = alternative ? "Mouse: Right=Popup menu" : "Rotation is currently disabled";
  }
  SetStatusText(FHost, text);
}
