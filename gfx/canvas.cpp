#include "gfx/canvas.h"

#include <algorithm>
#include <utility>

#include "gfx/stroke.h"
#include "util/error.h"

namespace gfx {

namespace {

constexpr uint32_t White = 0x00FFFFFF;

void CheckColor(uint32_t color) {
  // A system colour (0x80000000 | index) means nothing to a bitmap.
  ZODU_ASSERT((color & 0xFF000000u) == 0);
}

} // namespace

void Canvas::SetPenColor(uint32_t color) {
  CheckColor(color);
  FPenColor = color;
}

void Canvas::SetBrushColor(uint32_t color) {
  CheckColor(color);
  FBrushColor = color;
}

void Canvas::PaintSpan(int y, int left, int right, uint32_t pixel) {
  uint32_t* row = FTarget.Row(y);
  if (FPenMode == PenMode::Copy) {
    std::fill(row + left, row + right, pixel);
  } else {
    for (int x = left; x < right; ++x)
      row[x] = ~(pixel ^ row[x]) & White;
  }
}

void Canvas::StrokePath(std::span<const Point> points) {
  const Rect limit = Limit();
  if (limit.IsEmpty()) return;
  const uint32_t pixel = PixelFromColor(FPenColor);
  if (FPenWidth == 1) {
    for (size_t i = 1; i < points.size(); ++i)
      WalkThinLine(points[i - 1], points[i], [&](int x, int y) {
        if (limit.Contains({x, y})) PaintSpan(y, x, x + 1, pixel);
      });
    return;
  }
  for (const Span& run : WideLineSpans(points, FPenWidth, limit))
    PaintSpan(run.Y, run.Left, run.Right, pixel);
}

void Canvas::LineTo(int x, int y) {
  const Point path[2] = {FPenPos, {x, y}};
  StrokePath(path);
  FPenPos = {x, y};
}

void Canvas::Polyline(std::span<const Point> points) {
  if (points.size() >= 2) StrokePath(points);
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
  ZODU_ASSERT(FPenWidth == 1 || FPenStyle == PenStyle::InsideFrame);
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const Rect limit = Limit();
  const Rect outer = Intersect({left, top, right, bottom}, limit);
  if (outer.IsEmpty()) return;
  const int w = FPenWidth;
  const Rect inner{left + w, top + w, right - w, bottom - w};
  const uint32_t pen = PixelFromColor(FPenColor);
  const uint32_t brush = PixelFromColor(FBrushColor);
  for (int y = outer.Top; y < outer.Bottom; ++y) {
    if (y < inner.Top || y >= inner.Bottom || inner.IsEmpty()) {
      PaintSpan(y, outer.Left, outer.Right, pen);
      continue;
    }
    // Frame left, interior, frame right: each pixel painted once, also in not-xor mode.
    const int a = std::clamp(inner.Left, outer.Left, outer.Right);
    const int b = std::clamp(inner.Right, a, outer.Right);
    PaintSpan(y, outer.Left, a, pen);
    if (FBrushStyle == BrushStyle::Solid) PaintSpan(y, a, b, brush);
    PaintSpan(y, b, outer.Right, pen);
  }
}

void Canvas::FillRect(const Rect& r) {
  if (FBrushStyle == BrushStyle::Clear) return;
  gfx::FillRect(FTarget, r, PixelFromColor(FBrushColor), FClip);
}

uint32_t Canvas::Pixel(int x, int y) const {
  if (!FTarget.Bounds().Contains({x, y})) return InvalidColor;
  return ColorFromPixel(FTarget.Pixel(x, y));
}

void Canvas::SetPixel(int x, int y, uint32_t color) {
  CheckColor(color);
  if (Limit().Contains({x, y})) FTarget.SetPixel(x, y, PixelFromColor(color));
}

} // namespace gfx
