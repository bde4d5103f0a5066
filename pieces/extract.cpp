#include "pieces/extract.h"

#include <algorithm>
#include <vector>

namespace {

struct TSpan {
  int X;
  int Y;
};

// Pushes the first pixel of every run of empty pixels of row y within xl .. xr.
void PushRuns(const TMapView& map, int y, int xl, int xr, std::vector<TSpan>& stack) {
  const uint8_t* row = map.Bytes + static_cast<size_t>(y) * map.Width;
  int x = xl;
  while (x <= xr) {
    while (x <= xr && row[x] != 0) ++x;
    if (x > xr) break;
    stack.push_back({x, y});
    while (x <= xr && row[x] == 0) ++x;
  }
}

// Fills the run through (x, y) whose left walk starts at x and right walk at
// x + 1; returns its ends (xr < xl when it is empty).
void FillRun(const TMapView& map, int x, int y, uint8_t code, int& xl, int& xr) {
  uint8_t* row = map.Bytes + static_cast<size_t>(y) * map.Width;
  int left = x;
  while (left >= 0 && row[left] == 0) row[left--] = code;
  int right = x + 1;
  while (right < map.Width && row[right] == 0) row[right++] = code;
  xl = left + 1;
  xr = right - 1;
}

} // namespace

bool Fill(const TMapView& map, int x, int y, uint8_t code, TFillBox& box) {
  if (!map.Contains(x, y)) return false;
  int xl = 0, xr = 0;
  FillRun(map, x, y, code, xl, xr);
  if (xr < xl) return false;
  // The filled set is the 4-connected area of the first run, whatever the
  // visiting order, so a stack of run starts replaces the recursion.
  std::vector<TSpan> stack;
  auto visit = [&](int left, int right, int row) {
    box.Left = std::min(box.Left, left);
    box.Right = std::max(box.Right, right);
    box.Top = std::min(box.Top, row);
    box.Bottom = std::max(box.Bottom, row);
    if (row > 0) PushRuns(map, row - 1, left, right, stack);
    if (row < map.Height - 1) PushRuns(map, row + 1, left, right, stack);
  };
  visit(xl, xr, y);
  while (!stack.empty()) {
    const TSpan s = stack.back();
    stack.pop_back();
    if (map.At(s.X, s.Y) != 0) continue;
    FillRun(map, s.X, s.Y, code, xl, xr);
    visit(xl, xr, s.Y);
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
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* row = map.Bytes + static_cast<size_t>(y) * map.Width;
    for (int x = x0; x <= x1; ++x) {
      if (row[x] != code) continue;
      if (x < box.Left)
        box.Left = x;
      else if (x > box.Right)
        box.Right = x;
      if (y < box.Top)
        box.Top = y;
      else if (y > box.Bottom)
        box.Bottom = y;
    }
  }
  return {box.Left, box.Top, box.Right + 1, box.Bottom + 1};
}
