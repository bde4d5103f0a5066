#include "gfx/stroke.h"

#include <algorithm>

#include "util/error.h"

namespace gfx {

namespace {

using Wide = __int128;

// Path coordinates beyond this would overflow the exact arithmetic below.
constexpr int MaxCoordinate = 1 << 24;
constexpr int MaxWidth = 1 << 14;

// One segment of the path in doubled coordinates, so that half the pen width
// is a whole number too.
struct Segment {
  long long AX, AY, BX, BY;
};

// Whether the pixel centre (x, y) is covered by the pen of width width along s:
// inside when nearer than half the width; exactly on the border when the
// covered area lies to its right, or straight below it.
bool Covered(const Segment& s, int x, int y, int width) {
  const long long px = 2LL * x, py = 2LL * y;
  const long long dx = s.BX - s.AX, dy = s.BY - s.AY;
  const long long vx = px - s.AX, vy = py - s.AY;
  const Wide length2 = Wide(dx) * dx + Wide(dy) * dy;
  const Wide dot = Wide(vx) * dx + Wide(vy) * dy;
  const Wide w2 = Wide(width) * width;
  Wide excess, ex, ey; // excess > 0 outside; (ex, ey) points from the path to the centre
  if (length2 == 0 || dot <= 0) {
    ex = vx;
    ey = vy;
    excess = ex * ex + ey * ey - w2;
  } else if (dot >= length2) {
    ex = px - s.BX;
    ey = py - s.BY;
    excess = ex * ex + ey * ey - w2;
  } else {
    const Wide cross = Wide(vx) * dy - Wide(vy) * dx;
    excess = cross * cross - w2 * length2;
    ex = length2 * vx - dot * dx;
    ey = length2 * vy - dot * dy;
  }
  if (excess != 0) return excess < 0;
  return ex < 0 || (ex == 0 && ey < 0);
}

// A pixel of row y that the pen covers when the row meets the pen at all: the
// path's own crossing of the row, or the end nearest to the row.
int SeedColumn(const Point& a, const Point& b, int y) {
  if (a.Y != b.Y && y >= std::min(a.Y, b.Y) && y <= std::max(a.Y, b.Y)) {
    long long num = static_cast<long long>(y - a.Y) * (b.X - a.X);
    long long den = b.Y - a.Y;
    if (den < 0) num = -num, den = -den;
    return a.X + RoundHalfDown(num, den);
  }
  if (a.Y == b.Y) return a.X;
  const Point& nearest = (y < std::min(a.Y, b.Y)) == (a.Y < b.Y) ? a : b;
  return nearest.X;
}

void SegmentSpans(const Point& a, const Point& b, int width, const Rect& limit,
                  std::vector<Span>& spans) {
  const Segment s{2LL * a.X, 2LL * a.Y, 2LL * b.X, 2LL * b.Y};
  const int reach = width / 2 + 1; // no covered pixel lies farther from the path
  const int top = std::max(std::min(a.Y, b.Y) - reach, limit.Top);
  const int bottom = std::min(std::max(a.Y, b.Y) + reach, limit.Bottom - 1);
  const int outLeft = std::min(a.X, b.X) - reach - 1;
  const int outRight = std::max(a.X, b.X) + reach + 1;
  for (int y = top; y <= bottom; ++y) {
    const int seed = SeedColumn(a, b, y);
    if (!Covered(s, seed, y, width)) continue;
    // The covered pixels of a row are one run: search both of its ends.
    int lo = outLeft, hi = seed;
    while (hi - lo > 1) {
      const int mid = lo + (hi - lo) / 2;
      (Covered(s, mid, y, width) ? hi : lo) = mid;
    }
    const int left = hi;
    lo = seed, hi = outRight;
    while (hi - lo > 1) {
      const int mid = lo + (hi - lo) / 2;
      (Covered(s, mid, y, width) ? lo : hi) = mid;
    }
    const Span run{y, std::max(left, limit.Left), std::min(hi, limit.Right)};
    if (run.Left < run.Right) spans.push_back(run);
  }
}

} // namespace

std::vector<Span> WideLineSpans(std::span<const Point> points, int width, const Rect& limit) {
  ZODU_ASSERT(width >= 2 && width <= MaxWidth);
  std::vector<Span> spans;
  if (points.empty() || limit.IsEmpty()) return spans;
  for (const Point& p : points)
    ZODU_ASSERT(std::abs(p.X) <= MaxCoordinate && std::abs(p.Y) <= MaxCoordinate);
  if (points.size() == 1) SegmentSpans(points[0], points[0], width, limit, spans);
  for (size_t i = 1; i < points.size(); ++i)
    SegmentSpans(points[i - 1], points[i], width, limit, spans);

  std::sort(spans.begin(), spans.end(),
            [](const Span& p, const Span& q) { return p.Y != q.Y ? p.Y < q.Y : p.Left < q.Left; });
  std::vector<Span> merged;
  for (const Span& run : spans) {
    if (!merged.empty() && merged.back().Y == run.Y && run.Left <= merged.back().Right)
      merged.back().Right = std::max(merged.back().Right, run.Right);
    else
      merged.push_back(run);
  }
  return merged;
}

} // namespace gfx
