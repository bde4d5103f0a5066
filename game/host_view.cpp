/*
 * Answers the board layers by passing their calls to the Host or looking up its controls by name.
 * Nothing is cached, so a control changed between two calls shows in the next answer.
 */
#include "game/host_view.h"

void THostView::Progress(int done, int total, const std::string& prefix) {
  ShowProgress(FHost, done, total, prefix);
}

void THostView::ClearProgress() {
  ClearStatus(FHost);
}

void THostView::ShowBusy(bool busy) {
  FHost.SetScreenCursor(busy ? CursorKind::Hourglass : CursorKind::Default);
}

gfx::Bitmap& THostView::Screen() {
  return FHost.Screen();
}

void THostView::Present(const gfx::Rect& rect) {
  FHost.Present(rect);
}

void THostView::Invalidate(const gfx::Rect& rect) {
  FHost.Invalidate(rect);
}

void THostView::PaintBoardNow() {
  FHost.UpdateNow("PaintBox1");
}

bool THostView::MouseButtonWaiting() {
  return FHost.MouseButtonWaiting();
}

gfx::Point THostView::BoardSize() {
  const ControlState& box = FHost.Ctl().Get("PaintBox1");
  return {box.Width, box.Height};
}

uint32_t THostView::MainColor() {
  return FHost.Ctl().Get("MainForm").Color;
}

bool THostView::MenuGhostPicture() {
  return FHost.Ctl().Checked("Ghostpicture");
}

// The style is the number in the Outlines item's Tag; the check marks of the single styles are not
// consulted.
int THostView::MenuOutlineStyle() {
  return FHost.Ctl().Get("Outlines").Tag;
}

uint32_t THostView::SystemColor(int index) {
  return FHost.SystemColor(index);
}

int THostView::ScreenColorDepth() {
  return FHost.ScreenColorDepth();
}

void THostView::PlaySoundSlot(int slot) {
  FHost.PlaySoundSlot(slot);
}

TTrayBarRoom THostView::TrayBarRoom() {
  const Controls& c = FHost.Ctl();
  TTrayBarRoom room;
  // Without both controls Width and Offset keep their initial values, as Button does without
  // BoxBtn.
  if (c.Has("BoxBar") && c.Has("PaintBox1")) {
    const ControlState& bar = c.Get("BoxBar");
    const ControlState& board = c.Get("PaintBox1");
    room.Width = bar.Width;
    // A bar at (10, 500) and a board at (4, 40) give the offset (6, 460).
    room.Offset = {bar.Left - board.Left, bar.Top - board.Top};
  }
  if (c.Has("BoxBtn")) {
    const ControlState& button = c.Get("BoxBtn");
    room.Button = gfx::RectOfSize(button.Left, button.Top, button.Width, button.Height);
  }
  return room;
}

void THostView::ShowTrayBar(const TTrayBarShown& bar) {
  Controls& c = FHost.Ctl();
  c.SetVisible("SpeedBoxUp", false);
  c.SetVisible("SpeedBoxDown", false);
  c.SetVisible("SpeedBoxLeft", true);
  c.SetVisible("SpeedBoxRight", true);
  const int margin = c.Get("SpeedBoxLeft").Left;
  const int width = c.Get("BoxBar").Width;
  // The left button's distance from the bar's edge is mirrored: with a bar 600 wide, a button 20
  // wide and a margin of 4, Left becomes 576.
  c.Change("SpeedBoxRight", [&](ControlState& s) { s.Left = width - s.Width - margin; });
  // The hidden up and down buttons get the same state as the left and right ones, so both pairs
  // agree.
  for (const char* back : {"SpeedBoxLeft", "SpeedBoxUp"})
    c.SetEnabled(back, bar.ScrollBack);
  for (const char* forward : {"SpeedBoxRight", "SpeedBoxDown"})
    c.SetEnabled(forward, bar.ScrollForward);
  c.SetVisible("BoxBar", bar.Visible);
}

void THostView::TrayButtonsChanged() {
  FHost.TrayButtonsChanged();
}
