#include "board/band.h"

#include <cmath>
#include <utility>

#include "board/board_view.h"
#include "gfx/canvas.h"
#include "util/mmtimer.h"

void TBand::Draw(int left, int top, int right, int bottom) {
  if (FCanvas == nullptr) return;
  gfx::Canvas canvas(FCanvas->Screen());
  // The default black pen in not-xor mode inverts the outline's pixels.
  canvas.SetPenMode(gfx::PenMode::NotXor);
  canvas.SetBrushStyle(gfx::BrushStyle::Clear);
  canvas.Rectangle(left, top, right, bottom);
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right == left || bottom == top) return;
  // The four sides of the outline, each shown now.
  FCanvas->Present({left, top, right, top + 1});
  FCanvas->Present({left, bottom - 1, right, bottom});
  FCanvas->Present({left, top, left + 1, bottom});
  FCanvas->Present({right - 1, top, right, bottom});
}

void TBand::Start(TBoardView& canvas, int x, int y) {
  FCanvas = &canvas;
  FLeft = FRight = x;
  FTop = FBottom = y;
}

void TBand::MoveTo(int x, int y) {
  Draw(FLeft, FTop, FRight, FBottom);
  Draw(FLeft, FTop, x, y);
  FRight = x;
  FBottom = y;
}

void TBand::SetRect(const gfx::Rect& rect) {
  Draw(FLeft, FTop, FRight, FBottom);
  FLeft = rect.Left;
  FTop = rect.Top;
  FRight = rect.Right;
  FBottom = rect.Bottom;
  Draw(FLeft, FTop, FRight, FBottom);
}

gfx::Rect TBand::Finish() {
  Draw(FLeft, FTop, FRight, FBottom);
  if (FRight < FLeft) std::swap(FLeft, FRight);
  if (FBottom < FTop) std::swap(FTop, FBottom);
  return {FLeft, FTop, FRight, FBottom};
}

void TBand::Zoom(TBoardView& canvas, const gfx::Rect& from, const gfx::Rect& to) {
  const THRTimer timer(10);
  Start(canvas, from.Left, from.Top);
  // Halves round to even, as the default floating-point rounding does.
  auto edge = [](int a, int b, int i) {
    return static_cast<int>(std::nearbyint(a + i * static_cast<double>(b - a) / 20));
  };
  for (int i = 1; i <= 20; ++i) {
    SetRect({edge(from.Left, to.Left, i), edge(from.Top, to.Top, i), edge(from.Right, to.Right, i),
             edge(from.Bottom, to.Bottom, i)});
    timer.Wait(10);
  }
  Finish();
}
