#include "board/mural.h"

#include <algorithm>

#include "board/board_view.h"
#include "board/tray_frame.h"
#include "gfx/raster.h"
#include "util/dither.h"

TMural::TMural(TBoardView& view) : FView(view) {}

void TMural::SetSize(int width, int height) {
  FBitmap.SetSize(width, height);
}

uint32_t TMural::RowColor(uint32_t colour, int y, int height) {
  const int64_t k = height - y / 2;
  auto channel = [&](int shift) {
    return static_cast<uint32_t>(k * ((colour >> shift) & 0xFF) / height);
  };
  return channel(0) | (channel(8) << 8) | (channel(16) << 16);
}

void TMural::Render(bool ghost, const gfx::Bitmap24& picture, uint32_t colour, int intensity) {
  colour = ResolveColor(FView, colour);
  const int W = FBitmap.Width(), H = FBitmap.Height();
  const bool dither = FView.ScreenColorDepth() < 24;
  TDither quantiser;
  for (int y = 0; y < H; ++y) {
    uint32_t row = RowColor(colour, y, H);
    if (dither) row = quantiser.Quantise(row);
    uint32_t* line = FBitmap.Row(y);
    std::fill(line, line + W, gfx::PixelFromColor(row));
  }
  if (ghost) BlendGhost(picture, colour, intensity);
}

void TMural::BlendGhost(const gfx::Bitmap24& picture, uint32_t colour, int intensity) {
  const int W = FBitmap.Width(), H = FBitmap.Height();
  const int left = (W - picture.Width()) / 2, top = (H - picture.Height()) / 2;
  gfx::CopyRect(FBitmap, {left, top}, picture, picture.Bounds());
  const gfx::Rect area = gfx::Intersect(
      gfx::RectOfSize(left, top, picture.Width(), picture.Height()), FBitmap.Bounds());
  const int F = 12 * intensity;
  for (int y = area.Top; y < area.Bottom; ++y) {
    // The blend works on pixels (0x00RRGGBB): the row colour is converted once.
    const uint32_t background = gfx::PixelFromColor(RowColor(colour, y, H));
    uint32_t* line = FBitmap.Row(y);
    for (int x = area.Left; x < area.Right; ++x) {
      uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int v = static_cast<int>((line[x] >> shift) & 0xFF);
        const int w = std::clamp(v - (v - 127) / 2 + 20, 0, 255);
        const int bc = static_cast<int>((background >> shift) & 0xFF);
        // Intensities beyond the intended 0 .. 10 would overshoot the byte:
        // they saturate instead of wrapping round to a wrong colour.
        const int blended = std::clamp(bc + (((w - bc) * F) >> 7), 0, 255);
        out |= static_cast<uint32_t>(blended) << shift;
      }
      line[x] = out;
    }
  }
}

void TMural::PaintTo(const gfx::Rect& rect, gfx::Bitmap& target) const {
  gfx::CopyRect(target, {rect.Left, rect.Top}, FBitmap, rect, gfx::CopyMode::SrcCopy);
}
