// The game object's side of the board mouse: the presses, moves and left
// releases the main window forwards go to its mouse machine (TBoardMouse),
// after the rule that drops the second half of a two-button press; the tray
// bar's buttons; and the status-line help for the Shift and Ctrl keys.
#include "game/jigsaw.h"
#include "host/host.h"
#include "pieces/config.h"

void TJigsaw::EndSelection() {
  FMouse.EndSelection();
}

void TJigsaw::SelectAllInTray(TBox& tray) {
  FMouse.SelectTray(tray);
}

void TJigsaw::BoardMouseDown(TMouseButton button, uint8_t buttonsHeld, int x, int y,
                             int rightMouseAction) {
  if ((buttonsHeld & ssLeft) && (buttonsHeld & ssRight)) return;
  MouseDown(button, x, y, rightMouseAction);
}

void TJigsaw::MouseDown(TMouseButton button, int x, int y, int rightMouseAction) {
  FMouse.Press(button, x, y, rightMouseAction);
}

void TJigsaw::MouseMove(int x, int y) {
  FMouse.Move(x, y);
}

void TJigsaw::MouseUp(int x, int y) {
  FMouse.Release(x, y);
}

void TJigsaw::TrayButtonClick(int number) {
  if (!IsPlaying()) return;
  TBox& tray = TrayByNumber(number);
  if (tray.FNumber == number) ToggleMinimised(tray);
}

void TJigsaw::TrayButtonMouseDown(int number, TMouseButton button, gfx::Point screen) {
  if (!IsPlaying() || button != mbRight) return;
  TBox& tray = TrayByNumber(number);
  if (tray.FNumber != number) return;
  SetCurrentTray(tray);
  FHost.Popup("PopupTrayIcon", screen);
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
