// Which pixels a pen covers, as pure geometry (no bitmap is touched). Thin lines:
// one pixel per column or row, the nearest to the true line with halves going up
// or left, first point in, last point out. Wide pens: every pixel centre within
// half the width of the path, a centre on the border counting when the covered
// area lies to its right or straight below it (round ends and joins).
#pragma once
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "gfx/geometry.h"

namespace gfx {

// floor((2 * numerator + denominator - 1) / (2 * denominator)): numerator /
// denominator rounded to the nearest integer, halves down; denominator > 0.
inline int RoundHalfDown(long long numerator, long long denominator) {
  const long long a = 2 * numerator + denominator - 1;
  const long long b = 2 * denominator;
  return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
}

// Calls plot(x, y) for every pixel of the one pixel wide line from a to b,
// a included and b left out; nothing when a == b.
template <class Plot> void WalkThinLine(Point a, Point b, Plot plot) {
  const long long dx = b.X - a.X;
  const long long dy = b.Y - a.Y;
  const long long n = std::max(std::llabs(dx), std::llabs(dy));
  for (long long i = 0; i < n; ++i) {
    if (std::llabs(dx) >= std::llabs(dy))
      plot(a.X + static_cast<int>(dx > 0 ? i : -i), a.Y + RoundHalfDown(i * dy, n));
    else
      plot(a.X + RoundHalfDown(i * dx, n), a.Y + static_cast<int>(dy > 0 ? i : -i));
  }
}

// A run of pixels of one row, Right exclusive.
struct Span {
  int Y = 0;
  int Left = 0;
  int Right = 0;
  friend bool operator==(const Span&, const Span&) = default;
};

// The pixels a pen of width >= 2 covers along the path through points (a
// single point gives a round dot), limited to limit: each pixel once, rows
// top-down, spans of a row left to right and not touching each other.
std::vector<Span> WideLineSpans(std::span<const Point> points, int width, const Rect& limit);

} // namespace gfx
