#include "board/tray_frame.h"

#include <initializer_list>

#include "board/board_view.h"
#include "util/colors.h"
#include "util/dither.h"
#include "util/shell.h"

namespace {

uint32_t System(TBoardView& view, int index) {
  return ResolveColor(view, SystemColor(index));
}

uint32_t ColorOf(uint32_t red, uint32_t green, uint32_t blue) {
  return red | (green << 8) | (blue << 16);
}

void DrawPolyline(gfx::Canvas& canvas, std::initializer_list<gfx::Point> points) {
  canvas.Polyline(std::span<const gfx::Point>(points.begin(), points.size()));
}

} // namespace

uint32_t ResolveColor(TBoardView& view, uint32_t color) {
  if ((color & 0x80000000u) == 0) return color & 0x00FFFFFFu;
  // A system colour value outside the table resolves to black rather than
  // reaching the canvas as an invalid colour.
  return view.SystemColor(static_cast<int>(color & 0x7FFFFFFFu)) & 0x00FFFFFFu;
}

void DrawTrayFrame(TBoardView& view, gfx::Canvas& canvas, int x, int y, int w, int h, int lineWidth,
                   int frameWidth, int captionHeight, uint32_t color, bool gradient) {
  const int L = lineWidth, F = frameWidth, C = captionHeight;
  const int h2 = L / 2, o = F + L + h2;
  const bool dither = view.ScreenColorDepth() < 24;
  const uint32_t body = ResolveColor(view, color);
  const uint32_t face = System(view, COLOR_BTNFACE);

  canvas.SetBrushStyle(gfx::BrushStyle::Solid);
  canvas.SetBrushColor(body);
  canvas.SetPenColor(face);
  canvas.SetPenWidth(2 * L + F);
  canvas.SetPenStyle(gfx::PenStyle::InsideFrame);
  canvas.Rectangle(x, y, x + w, y + h);

  if (gradient) {
    TDither quantiser;
    const uint32_t R = body & 0xFF, G = (body >> 8) & 0xFF, B = (body >> 16) & 0xFF;
    // The loop runs only when h exceeds the frame and caption, so h > 0 here.
    for (int n = 0; n <= h - C - 4 * F - 4 * L - 1; ++n) {
      const uint32_t k = static_cast<uint32_t>(h - n / 2);
      const uint32_t hu = static_cast<uint32_t>(h);
      uint32_t line = ColorOf(k * R / hu, k * G / hu, k * B / hu);
      if (dither) line = quantiser.Quantise(line);
      canvas.SetPenColor(line);
      const int ly = y + n + C + F + 4 * L;
      canvas.MoveTo(x + F + 3 * L, ly);
      canvas.LineTo(x + w - F - 3 * L, ly);
    }
  }

  canvas.SetBrushColor(face);
  canvas.FillRect({x + L, y + L, x + w - L, y + L + F + C});

  canvas.SetPenStyle(gfx::PenStyle::Solid);
  canvas.SetPenWidth(L);
  canvas.SetPenColor(System(view, COLOR_BTNHIGHLIGHT));
  DrawPolyline(canvas, {{x + h2, y + h - h2}, {x + h2, y + h2}, {x + w - h2, y + h2}});
  DrawPolyline(canvas, {{x + o, y + h - o}, {x + w - o, y + h - o}, {x + w - o, y + o + C}});
  canvas.SetPenColor(System(view, COLOR_BTNSHADOW));
  DrawPolyline(canvas,
               {{x + L + h2, y + h - h2}, {x + w - h2, y + h - h2}, {x + w - h2, y + L + h2}});
  DrawPolyline(canvas, {{x + o, y + h - o - L}, {x + o, y + o + C}, {x + w - o, y + o + C}});
}

void DrawSmallButton(TBoardView& view, gfx::Canvas& canvas, int x, int y, int w, int h, bool down) {
  const int r = x + w - 1, b = y + h - 1;
  const uint32_t highlight = System(view, COLOR_BTNHIGHLIGHT);
  const uint32_t shadow = System(view, COLOR_BTNSHADOW);
  canvas.SetBrushStyle(gfx::BrushStyle::Solid);
  canvas.SetBrushColor(System(view, COLOR_BTNFACE));
  canvas.FillRect({x, y, r, b});
  canvas.SetPenStyle(gfx::PenStyle::Solid);
  canvas.SetPenWidth(1);
  canvas.SetPenColor(down ? highlight : clBlack);
  DrawPolyline(canvas, {{x, b}, {r, b}, {r, y}});
  canvas.SetPenColor(down ? clBlack : highlight);
  DrawPolyline(canvas, {{x, b - 1}, {x, y + 1}, {r, y + 1}});
  canvas.SetPenColor(down ? highlight : shadow);
  DrawPolyline(canvas, {{x + 1, b - 1}, {r - 1, b - 1}, {r - 1, y + 1}});
}

void DrawMinimizeButton(TBoardView& view, gfx::Canvas& canvas, int x, int y, int w, int h,
                        bool down) {
  DrawSmallButton(view, canvas, x, y, w, h, down);
  const uint32_t text = System(view, COLOR_BTNTEXT);
  canvas.SetPenColor(text);
  canvas.SetBrushColor(text);
  // Every desktop here draws the modern look (IsNewShell): the minimise bar,
  // never the old small triangle.
  static_assert(IsNewShell());
  canvas.SetPenWidth(2);
  const int a = w / 3, b = h / 3;
  canvas.MoveTo(x + a, y + h - b);
  canvas.LineTo(x + w - a, y + h - b);
}
