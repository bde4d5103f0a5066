#include "pieces/edges.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/byte_scan.h"
#include "util/error.h"
#include "util/random.h"

namespace {

// Random(n) - b as the generator draws it: n is taken as unsigned, the
// difference is formed wide and kept to 32 bits.
int32_t SignedDraw(int64_t n, int64_t b) {
  return static_cast<int32_t>(static_cast<int64_t>(Random(static_cast<uint32_t>(n))) - b);
}

// Integer division that yields 0 where only a degenerate cell (no width) could
// make the divisor 0.
int32_t Quotient(int64_t a, int64_t b) {
  return b == 0 ? 0 : static_cast<int32_t>(a / b);
}

int GridLine(int size, int index, int count) {
  return static_cast<int>(static_cast<int64_t>(size) * index / count);
}

} // namespace

TEdgeGenerator::TEdgeGenerator(TBezier& curves, int style, int irregularity)
    : FCurves(curves), FStyleInUse(style), FIrregularity(irregularity) {}

int TEdgeGenerator::Divisor() const {
  switch (FStyleInUse) {
  case csClassic:
    return 210;
  case csBubbles:
    return 230;
  case csMixture:
    return 220;
  default:
    return 200;
  }
}

int TEdgeGenerator::CornerJitter(int a) const {
  const int64_t b = Random(static_cast<uint32_t>(a));
  int64_t cap = a;
  if (FStyleInUse == csClassic || FStyleInUse == csBlip || FStyleInUse == csMixture)
    cap = 7 * static_cast<int64_t>(a) / 8;
  else if (FStyleInUse == csBubbles)
    cap = 3 * static_cast<int64_t>(a) / 4;
  return static_cast<int>(std::min(b, cap));
}

void TEdgeGenerator::DrawEdge(int x1, int y1, int x2, int y2, bool vertical) {
  switch (FStyleInUse) {
  case csClassic:
    EdgeClassic(x1, y1, x2, y2, vertical);
    break;
  case csBlip:
    EdgeBlip(x1, y1, x2, y2, vertical);
    break;
  case csSquares:
    EdgeSquare(x1, y1, x2, y2, vertical);
    break;
  case csStars:
    EdgeStar(x1, y1, x2, y2, vertical);
    break;
  case csBubbles:
    EdgeBubble(x1, y1, x2, y2, vertical);
    break;
  case csMixture: {
    const uint32_t r = Random(100);
    if (r <= 5)
      EdgeBubble(x1, y1, x2, y2, vertical);
    else if (r <= 9)
      EdgeStar(x1, y1, x2, y2, vertical);
    else if (r <= 15)
      EdgeSquare(x1, y1, x2, y2, vertical);
    else if (r <= 19)
      EdgeBlip(x1, y1, x2, y2, vertical);
    else
      EdgeClassic(x1, y1, x2, y2, vertical);
    break;
  }
  default:
    break;
  }
}

// The Classic family: shoulder, bulb and shoulder as two quadratics around a
// cubic; Blip draws the shoulders as straight lines. third3 is dx3 of a
// vertical edge or dy3 of a horizontal one (0 for the older shape).
void TEdgeGenerator::ClassicCurves(int x1, int y1, int x2, int y2, bool vertical, int third3,
                                   bool lines) {
  const TEdgeParams& e = FEdge;
  const gfx::Point p{x1, y1}, q{x2, y2};
  gfx::Point a, b, shoulderA, bulbA, bulbB, shoulderB;
  if (vertical) {
    const int d3 = third3;
    a = {x1 + d3, y1 + e.VThird};
    b = {x2 - d3, y2 - e.VThird};
    shoulderA = {x1 + d3 + e.VDepth, y1 + e.VShoulderA};
    bulbA = {x1 + d3 - e.VDepth, y1 + e.VBulbA};
    bulbB = {x2 - d3 - e.VDepth, y2 - e.VBulbB};
    shoulderB = {x2 - d3 + e.VDepth, y2 - e.VShoulderB};
  } else {
    const int d3 = third3;
    a = {x1 + e.HThird, y1 + d3};
    b = {x2 - e.HThird, y2 - d3};
    shoulderA = {x1 + e.HShoulderA, y1 + d3 - e.HDepth};
    bulbA = {x1 + e.HBulbA, y1 + d3 + e.HDepth};
    bulbB = {x2 - e.HBulbB, y2 - d3 + e.HDepth};
    shoulderB = {x2 - e.HShoulderB, y2 - d3 - e.HDepth};
  }
  if (lines) {
    FCurves.DrawLine(p.X, p.Y, a.X, a.Y);
  } else {
    const gfx::Point first[3] = {p, shoulderA, a};
    FCurves.DrawCurve(first, 3);
  }
  const gfx::Point bulb[4] = {a, bulbA, bulbB, b};
  FCurves.DrawCurve(bulb, 4);
  if (lines) {
    FCurves.DrawLine(b.X, b.Y, q.X, q.Y);
  } else {
    const gfx::Point last[3] = {b, shoulderB, q};
    FCurves.DrawCurve(last, 3);
  }
}

void TEdgeGenerator::EdgeClassic(int x1, int y1, int x2, int y2, bool vertical) {
  ClassicCurves(x1, y1, x2, y2, vertical, vertical ? (x2 - x1) / 3 : (y2 - y1) / 3, false);
}

void TEdgeGenerator::EdgeBlip(int x1, int y1, int x2, int y2, bool vertical) {
  ClassicCurves(x1, y1, x2, y2, vertical, vertical ? (x2 - x1) / 3 : (y2 - y1) / 3, true);
}

void TEdgeGenerator::EdgeOld(int x1, int y1, int x2, int y2, bool vertical) {
  ClassicCurves(x1, y1, x2, y2, vertical, 0, false);
}

void TEdgeGenerator::EdgeSquare(int x1, int y1, int x2, int y2, bool) {
  FCurves.DrawLine(x1, y1, x2, y2);
}

void TEdgeGenerator::EdgeStar(int x1, int y1, int x2, int y2, bool vertical) {
  const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  gfx::Point a, b, tip;
  if (vertical) {
    const int d3 = (x2 - x1) / 3;
    a = {x1 + d3, y1 + FEdge.VThird};
    b = {x2 - d3, y2 - FEdge.VThird};
    tip = {mx - FEdge.VDepth, my};
  } else {
    const int d3 = (y2 - y1) / 3;
    a = {x1 + FEdge.HThird, y1 + d3};
    b = {x2 - FEdge.HThird, y2 - d3};
    tip = {mx, my + FEdge.HDepth};
  }
  FCurves.DrawLine(x1, y1, a.X, a.Y);
  FCurves.DrawLine(a.X, a.Y, tip.X, tip.Y);
  FCurves.DrawLine(tip.X, tip.Y, b.X, b.Y);
  FCurves.DrawLine(b.X, b.Y, x2, y2);
}

void TEdgeGenerator::EdgeBubble(int x1, int y1, int x2, int y2, bool vertical) {
  const gfx::Point control = vertical
                                 ? gfx::Point{x1 + 3 * FEdge.VDepth / 2, y2 - FEdge.VShoulderA}
                                 : gfx::Point{x1 + FEdge.HShoulderA, y1 + 3 * FEdge.HDepth / 2};
  const gfx::Point points[3] = {{x1, y1}, control, {x2, y2}};
  FCurves.DrawCurve(points, 3);
}

void TEdgeGenerator::DrawShoulders(int size, int half, int quarter, int divisor, int32_t& shoulderA,
                                   int32_t& bulbA, int32_t& shoulderB, int32_t& bulbB) {
  const int64_t b = static_cast<int64_t>(FIrregularity) * half / divisor;
  const int32_t d1 = SignedDraw(2 * b, b);
  shoulderA = half + d1;
  bulbA = quarter - d1;
  const int32_t d2 = SignedDraw(2 * b, b);
  shoulderB = half + d2;
  bulbB = quarter - d2;
  if (size < shoulderA + shoulderB) {
    shoulderA = Quotient(static_cast<int64_t>(shoulderA) * size, shoulderA + shoulderB);
    shoulderB = Quotient(static_cast<int64_t>(shoulderB) * size, shoulderA + shoulderB);
  }
}

void TEdgeGenerator::GenerateEdges(const TGridSize& grid, TSeeds& seeds,
                                   const TProgressFn& progress) {
  const int W = grid.Width, H = grid.Height, C = grid.Columns, R = grid.Rows;
  const int v = FIrregularity;
  const int D = Divisor();
  seeds.Reset(C, R);
  std::vector<int> bottomY(static_cast<size_t>(C) + 1, 0), topX(static_cast<size_t>(C) + 1, 0);
  for (int r = 1; r <= R; ++r) {
    int xLeft = 0, prevTopX = 0;
    for (int c = 1; c <= C; ++c) {
      if (r == 1) bottomY[c] = 0;
      const int yTop = bottomY[c];
      // The cell's bottom-right corner, displaced unless it lies on the border.
      int yB = GridLine(H, r, R);
      int a = static_cast<int>(static_cast<int64_t>(yB - yTop + 1) * v / D);
      if (r == R)
        yB = H - 1;
      else if (v > 10)
        yB = yB + CornerJitter(a) - (a >> 1);
      const int h = yB - yTop + 1;
      const int halfH = h >> 1, quarterH = h >> 2;
      FEdge.VThird = h / 3;
      FEdge.HDepth = quarterH;

      int xR = GridLine(W, c, C);
      if (c == C) {
        xR = W - 1;
        if (r == 1) topX[c] = xR;
      } else if (v > 10) {
        a = static_cast<int>(static_cast<int64_t>(xR - xLeft + 1) * v / D);
        if (r == 1) topX[c] = xR + CornerJitter(a) - (a >> 1);
        xR = xR + CornerJitter(a) - (a >> 1);
      } else if (r == 1) {
        topX[c] = xR;
      }
      const int w = xR - xLeft + 1;
      const int halfW = w >> 1, quarterW = w >> 2;
      FEdge.HThird = w / 3;
      FEdge.VDepth = quarterW;

      DrawShoulders(w, halfW, quarterW, D, FEdge.HShoulderA, FEdge.HBulbA, FEdge.HShoulderB,
                    FEdge.HBulbB);
      DrawShoulders(h, halfH, quarterH, D, FEdge.VShoulderA, FEdge.VBulbA, FEdge.VShoulderB,
                    FEdge.VBulbB);
      if (v > 0) {
        if (Random(2) == 0) FEdge.VDepth = -FEdge.VDepth;
        if (Random(2) != 0) FEdge.HDepth = -FEdge.HDepth;
      }
      if (FStyleInUse == csBubbles && FEdge.HDepth < 0 && FEdge.VDepth < 0) {
        FEdge.HDepth = 2 * FEdge.HDepth / 3;
        FEdge.VDepth = 2 * FEdge.VDepth / 3;
      }

      FCurves.SetPen(PieceCode(r, c));
      if (r == 1) FCurves.DrawLine(prevTopX + 1, yTop, topX[c], yTop);
      if (r == R) FCurves.DrawLine(xLeft, yB, xR, yB);
      if (c == 1) FCurves.DrawLine(xLeft, yTop, xLeft, yB);
      if (c == C) FCurves.DrawLine(xR, yTop, xR, yB);
      const int yLeft = c == 1 ? yB : bottomY[c - 1];
      if (r < R) DrawEdge(xLeft + 1, yLeft, xR, yB, false);
      if (c < C) DrawEdge(topX[c], yTop, xR, yB, true);

      seeds.At(c, r) = {xLeft + halfW, yTop + halfH};
      xLeft = xR;
      prevTopX = topX[c];
      topX[c] = xR;
      bottomY[c] = yB;
      if (progress) progress((r - 1) * C + c, C * R);
    }
  }
}

void TEdgeGenerator::GenerateEdgesOld(const TGridSize& grid, TSeeds& seeds,
                                      const TProgressFn& progress) {
  const int W = grid.Width, H = grid.Height, C = grid.Columns, R = grid.Rows;
  const int v = FIrregularity;
  constexpr int D = 200;
  seeds.Reset(C, R);
  std::vector<int> topX(static_cast<size_t>(C) + 1, 0);
  int yPrev = 0;
  for (int r = 1; r <= R; ++r) {
    int yB = GridLine(H, r, R);
    const int rowA = (yB - yPrev + 1) / 3;
    if (r == R)
      yB = H - 1;
    else if (v > 10)
      yB = yB + SignedDraw(rowA, rowA >> 1);
    const int h = yB - yPrev + 1;
    const int halfH = h >> 1, quarterH = h >> 2;
    FEdge.VThird = h / 3;
    // Set once per row: its sign carries from cell to cell.
    FEdge.HDepth = quarterH;
    int xLeft = 0;
    for (int c = 1; c <= C; ++c) {
      int xR = GridLine(W, c, C);
      if (c == C) {
        xR = W - 1;
      } else if (v > 10) {
        const int a = static_cast<int>(static_cast<int64_t>(xR - xLeft + 1) * v / D);
        xR = xR + SignedDraw(a, a >> 1);
      }
      const int w = xR - xLeft + 1;
      const int halfW = w >> 1, quarterW = w >> 2;
      FEdge.HThird = w / 3;
      FEdge.VDepth = quarterW;
      DrawShoulders(w, halfW, quarterW, D, FEdge.HShoulderA, FEdge.HBulbA, FEdge.HShoulderB,
                    FEdge.HBulbB);
      DrawShoulders(h, halfH, quarterH, D, FEdge.VShoulderA, FEdge.VBulbA, FEdge.VShoulderB,
                    FEdge.VBulbB);
      if (v > 0) {
        if (Random(2) == 0) FEdge.VDepth = -FEdge.VDepth;
        if (Random(4) != 0) FEdge.HDepth = -FEdge.HDepth;
      }

      FCurves.SetPen(PieceCode(r, c));
      if (r == 1) FCurves.DrawLine(xLeft + 1, yPrev, xR, yPrev);
      if (r == R) FCurves.DrawLine(xLeft, yB, xR, yB);
      if (c == 1) FCurves.DrawLine(xLeft, yPrev, xLeft, yB);
      if (c == C) FCurves.DrawLine(xR, yPrev, xR, yB);
      if (r == 1) topX[c] = xR;
      if (r < R) EdgeOld(xLeft + 1, yB, xR, yB, false);
      if (c < C) EdgeOld(topX[c], yPrev, xR, yB, true);

      seeds.At(c, r) = {xLeft + halfW, yPrev + halfH};
      xLeft = xR;
      topX[c] = xR;
      if (progress) progress((r - 1) * C + c, C * R);
    }
    yPrev = yB;
  }
}

void FillPinholes(uint8_t* map, int width, int height) {
  // A pixel that closes was empty with four line neighbours, and each of its
  // neighbours stays as it was, so every test may read the map as it was
  // before the pass: eight or sixteen pixels are tested at once, and only
  // words holding a pinhole (rare) are walked.
  for (int y = 1; y <= height - 2; ++y) {
    uint8_t* row = map + static_cast<size_t>(y) * width;
    const uint8_t* above = row - width;
    const uint8_t* below = row + width;
    int x = 1;
#if defined(__SSE2__)
    // Sixteen pixels a step where the processor compares sixteen bytes.
    const __m128i zero = _mm_setzero_si128();
    auto empty = [zero](const uint8_t* p) {
      return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero);
    };
    for (; x + 17 <= width; x += 16) {
      const __m128i emptyNeighbour =
          _mm_or_si128(_mm_or_si128(empty(row + x - 1), empty(row + x + 1)),
                       _mm_or_si128(empty(above + x), empty(below + x)));
      const __m128i holes = _mm_andnot_si128(emptyNeighbour, empty(row + x));
      for (unsigned h = static_cast<unsigned>(_mm_movemask_epi8(holes)); h != 0; h &= h - 1) {
        const int at = x + std::countr_zero(h);
        row[at] = row[at - 1];
      }
    }
#endif
    for (; x + 9 <= width; x += 8) {
      const uint64_t holes = ~scan::NonZeroBytes(scan::Load64(row + x)) & scan::HighBits &
                             scan::NonZeroBytes(scan::Load64(row + x - 1)) &
                             scan::NonZeroBytes(scan::Load64(row + x + 1)) &
                             scan::NonZeroBytes(scan::Load64(above + x)) &
                             scan::NonZeroBytes(scan::Load64(below + x));
      for (uint64_t h = holes; h != 0; h &= h - 1) {
        const int at = x + std::countr_zero(h) / 8;
        row[at] = row[at - 1];
      }
    }
    for (; x <= width - 2; ++x)
      if (row[x] == 0 && row[x - 1] != 0 && row[x + 1] != 0 && above[x] != 0 && below[x] != 0)
        row[x] = row[x - 1];
  }
}

void BuildPieceMap(uint8_t* map, const TGridSize& grid, int style, int oddness, bool oldGenerator,
                   TSeeds& seeds, const TProgressFn& progress) {
  // Readers refuse any other oddness: beyond it the shoulders outgrow their
  // cells and the points their integers.
  ZODU_ASSERT(oddness >= 0 && oddness <= 10);
  TBezier curves;
  curves.SetupCurves(map, grid.Width, nullptr, grid.Columns, grid.Height);
  TEdgeGenerator generator(curves, style, oddness * 10);
  if (oldGenerator)
    generator.GenerateEdgesOld(grid, seeds, progress);
  else
    generator.GenerateEdges(grid, seeds, progress);
  FillPinholes(map, grid.Width, grid.Height);
}
