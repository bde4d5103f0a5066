// The whole picture for the picture window (at the current scale, snapped to
// the picture's shape) and for the zoom window (as decoded, fitted on black).
#include <algorithm>

#include "game/jigsaw.h"
#include "gfx/stretch.h"
#include "host/host.h"
#include "util/sizes.h"

void TJigsaw::DrawPicture(gfx::Bitmap& target) const {
  if (FPicture.Width() == 0 || FPicture.Height() == 0) return;
  gfx::StretchCopy(target, {0, 0, target.Width(), target.Height()}, FPicture,
                   {0, 0, FPicture.Width(), FPicture.Height()});
}

void TJigsaw::FitPictureWindow() {
  const int w = FPicture.Width(), h = FPicture.Height();
  if (w == 0 || h == 0) return;
  FHost.Ctl().Change("OverlayForm", [&](ControlState& s) {
    const FittedSize fitted = FitSize(w, h, s.Width, s.Height);
    s.Width = fitted.Width;
    s.Height = fitted.Height;
  });
}

void TJigsaw::FitPictureWindowHeight() {
  const int w = FPicture.Width(), h = FPicture.Height();
  if (w == 0 || h == 0) return;
  FHost.Ctl().Change("OverlayForm", [&](ControlState& s) {
    s.Height = static_cast<int>(int64_t{h} * s.Width / w);
  });
}

void TJigsaw::DrawZoomPicture(gfx::Bitmap& target) const {
  std::fill(target.Bits(), target.Bits() + int64_t{target.Width()} * target.Height(), 0x000000u);
  const gfx::Bitmap24& full = FullPicture();
  const int w = full.Width(), h = full.Height();
  if (w == 0 || h == 0) return;
  const Bounds b = CenterRect(w, h, target.Width(), target.Height(), 10);
  gfx::StretchCopy(target, {b.Left, b.Top, b.Right, b.Bottom}, full, {0, 0, w, h});
}
