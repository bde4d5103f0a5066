#include "pieces/extract.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "util/byte_scan.h"

namespace {

// A stretch of row Y still to be searched for empty runs, whose row Y - Dy
// (the row it was found from) is filled from Left to Right.
struct TSpan {
  int Left;
  int Right;
  int Y;
  int Dy;
};

// Fills the run through (x, y) whose left walk starts at x and right walk at
// x + 1; returns its ends (xr < xl when it is empty).
void FillRun(const TMapView& map, int x, int y, uint8_t code, int& xl, int& xr) {
  uint8_t* row = map.Bytes + static_cast<size_t>(y) * map.Width;
  xl = scan::FindOtherBackward(row, 0, x + 1, 0) + 1;
  xr = scan::FindOther(row, x + 1, map.Width, 0) - 1;
  if (xr >= xl) std::memset(row + xl, code, static_cast<size_t>(xr - xl + 1));
}

} // namespace

bool Fill(const TMapView& map, int x, int y, uint8_t code, TFillBox& box) {
  if (!map.Contains(x, y)) return false;
  int xl = 0, xr = 0;
  FillRun(map, x, y, code, xl, xr);
  if (xr < xl) return false;
  // The filled set is the 4-connected area of the first run, whatever the
  // visiting order, so a stack of spans replaces the recursion. A run found
  // from a span goes on in the span's direction over its whole length, and
  // back toward the row it came from only where it reaches past the span:
  // the rest of that row is filled already.
  std::vector<TSpan> stack;
  auto push = [&](int left, int right, int row, int dy) {
    if (left <= right && row >= 0 && row < map.Height) stack.push_back({left, right, row, dy});
  };
  auto widen = [&](int left, int right, int row) {
    box.Left = std::min(box.Left, left);
    box.Right = std::max(box.Right, right);
    box.Top = std::min(box.Top, row);
    box.Bottom = std::max(box.Bottom, row);
  };
  widen(xl, xr, y);
  push(xl, xr, y - 1, -1);
  push(xl, xr, y + 1, 1);
  while (!stack.empty()) {
    const TSpan s = stack.back();
    stack.pop_back();
    const uint8_t* row = map.Bytes + static_cast<size_t>(s.Y) * map.Width;
    for (int at = scan::FindEqual(row, s.Left, s.Right + 1, 0); at <= s.Right;
         at = scan::FindEqual(row, xr + 1, s.Right + 1, 0)) {
      FillRun(map, at, s.Y, code, xl, xr);
      widen(xl, xr, s.Y);
      push(xl, xr, s.Y + s.Dy, s.Dy);
      push(xl, s.Left - 1, s.Y - s.Dy, -s.Dy);
      push(s.Right + 1, xr, s.Y - s.Dy, -s.Dy);
    }
  }
  return true;
}

namespace {

// The first line pixel right of or below (x, y), walking at most limit pixels.
bool LineAhead(const TMapView& map, int x, int y, int dx, int dy, uint8_t code, int limit) {
  for (int k = 0; k < limit; ++k) {
    x += dx;
    y += dy;
    if (!map.Contains(x, y)) return false;
    const uint8_t v = map.At(x, y);
    if (v != 0) return v == code;
  }
  return false;
}

} // namespace

std::optional<gfx::Point> FindStart(const TMapView& map, int x, int y, uint8_t code, int radius) {
  const int limit = 2 * radius + 2;
  auto fits = [&](int px, int py) {
    return map.Contains(px, py) && map.At(px, py) == 0 &&
           (LineAhead(map, px, py, 1, 0, code, limit) || LineAhead(map, px, py, 0, 1, code, limit));
  };
  for (int d = 0; d <= radius; ++d) {
    // The ring at Chebyshev distance d, row by row, so the choice is fixed.
    for (int py = y - d; py <= y + d; ++py) {
      const bool edgeRow = py == y - d || py == y + d;
      for (int px = x - d; px <= x + d; px += edgeRow ? 1 : 2 * std::max(d, 1))
        if (fits(px, py)) return gfx::Point{px, py};
    }
  }
  return std::nullopt;
}

gfx::Rect ExpandBox(const TMapView& map, uint8_t code, TFillBox box) {
  // A piece no wider or higher than a pixel gets 8 pixels of room, but never
  // beyond the map.
  if (box.Right <= box.Left) box.Right = std::min(box.Left + 8, map.Width - 1);
  if (box.Bottom <= box.Top) box.Bottom = std::min(box.Top + 8, map.Height - 1);
  box.Left = std::clamp(box.Left, 0, map.Width - 1);
  box.Top = std::clamp(box.Top, 0, map.Height - 1);
  const int mx = (box.Right - box.Left + 1) * 20 / 100;
  const int my = (box.Bottom - box.Top + 1) * 20 / 100;
  const int x0 = std::max(0, box.Left - mx), x1 = std::min(map.Width - 1, box.Right + mx);
  const int y0 = std::max(0, box.Top - my), y1 = std::min(map.Height - 1, box.Bottom + my);
  // The box only ever widens to the first and the last pixel of the code in
  // each row of the window, so those two are all a row needs to give.
  const size_t span = static_cast<size_t>(x1 - x0 + 1);
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* row = map.Bytes + static_cast<size_t>(y) * map.Width + x0;
    const void* first = std::memchr(row, code, span);
    if (!first) continue;
    const int left = x0 + static_cast<int>(static_cast<const uint8_t*>(first) - row);
    const int right =
        x0 + static_cast<int>(static_cast<const uint8_t*>(memrchr(row, code, span)) - row);
    box.Left = std::min(box.Left, left);
    box.Right = std::max(box.Right, right);
    box.Top = std::min(box.Top, y);
    box.Bottom = std::max(box.Bottom, y);
  }
  return {box.Left, box.Top, box.Right + 1, box.Bottom + 1};
}
