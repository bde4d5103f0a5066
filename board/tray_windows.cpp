// The tray windows' moving layer: a tray lifted as one opaque image with its
// shadow, dragged by its frame, dropped and raised; minimising and restoring
// with the zoom toward the bar button; the end of a resize by a border.
#include <algorithm>

#include "board/move.h"
#include "pieces/config.h"
#include "util/jiginfo.h"

void TMove::LiftTray(TBox& tray) {
  const TJigConfig& config = Config();
  FMoveRect = tray.BoundsRect();
  if (config.ShowShadows) {
    FShadow = std::clamp(FJigInfo.PieceExtent / 10, 2, 10);
    FMoveRect.Right += FShadow;
    FMoveRect.Bottom += FShadow;
  }
  TLongWork work(FView, true, TLongWork::KeepStatusLine);
  FLiftPos = {FMoveRect.Left, FMoveRect.Top};
  // The corners the shadow leaves out are never shown, so they may stay black.
  FImage.SetSize(FMoveRect.Width() + 1, FMoveRect.Height() + 1);
  MoveTray(tray, -FLiftPos.X, -FLiftPos.Y);
  try {
    if (config.ShowShadows) tray.DrawShadow(FImage, FShadow);
    DrawTray(tray, FImage, nullptr);
  } catch (...) {
    MoveTray(tray, FLiftPos.X, FLiftPos.Y);
    throw;
  }
  MoveTray(tray, FLiftPos.X, FLiftPos.Y);
  SetTrayLifted(tray, true);
  RepaintRect(FMoveRect);
  FDirty.Clear();
  DrawTraySprite(FMoveRect, config.ShowShadows ? FShadow : 0);
  FDirty.Flush(FView);
  FGrabPending = true;
}

void TMove::DrawTraySprite(const gfx::Rect& r, int s) {
  const int w = r.Width(), h = r.Height();
  if (s == 0) {
    FDirty.Draw(r, gfx::RectOfSize(0, 0, w, h), FImage);
    return;
  }
  FDirty.Draw({r.Left, r.Top, r.Right - s, r.Bottom - s}, {0, 0, w - s, h - s}, FImage);
  FDirty.Draw({r.Left + s, r.Bottom - s, r.Right, r.Bottom}, {s, h - s, w, h}, FImage);
  FDirty.Draw({r.Right - s, r.Top + s, r.Right, r.Bottom - s}, {w - s, s, w, h - s}, FImage);
}

void TMove::MoveTraySpriteTo(int x, int y) {
  FDirty.Erase();
  FMoveRect = FMoveRect.Offset(x - FMoveRect.Left, y - FMoveRect.Top);
  DrawTraySprite(FMoveRect, Config().ShowShadows ? FShadow : 0);
  FDirty.Flush(FView);
}

void TMove::DropTray(TBox& tray) {
  SetTrayLifted(tray, false);
  MoveTray(tray, FMoveRect.Left - FLiftPos.X, FMoveRect.Top - FLiftPos.Y);
  SortTrays(0);
  RepaintRect(FMoveRect);
}

void TMove::RaiseTray(TBox& tray) {
  if (tray.FNumber == 0 || IsTop(tray)) return;
  StampOnTop(tray);
  LiftTray(tray);
  DropTray(tray);
  FView.PaintBoardNow();
}

void TMove::ToggleMinimised(TBox& tray) {
  if (tray.FNumber == 0) return;
  tray.FOpen = !tray.FOpen;
  tray.FButton.Down = tray.FOpen;
  if (tray.FOpen) {
    StampOnTop(tray);
    SortTrays(0);
  }
  RepaintRect(tray.BoundsRect());
  FView.TrayButtonsChanged();
  PlaySound(4);
  TBand zoom;
  const gfx::Rect button = tray.ButtonRect(FView.TrayBarRoom());
  if (tray.FOpen) {
    zoom.Zoom(FView, button, tray.BoundsRect());
    FView.PaintBoardNow();
  } else {
    FView.PaintBoardNow();
    zoom.Zoom(FView, tray.BoundsRect(), button);
  }
}

void TMove::MinimiseEmptyTrays() {
  for (size_t k = 1; k < FTrays.size(); ++k) {
    TBox& tray = *FTrays[k];
    if (tray.FOpen && tray.PieceCount() == 0) ToggleMinimised(tray);
  }
}

void TMove::EndResize(TBox& tray, TBand& band) {
  const gfx::Rect before = tray.BoundsRect();
  const gfx::Rect r = band.Finish();
  tray.SetBounds(gfx::RectOfSize(tray.FLeft, tray.FTop, r.Width(), r.Height()));
  FitPiecesInTray(tray);
  MoveTray(tray, r.Left - tray.FLeft, r.Top - tray.FTop);
  RepaintRect(gfx::Union(before, tray.BoundsRect()));
}
