#include "board/arrange.h"

#include <algorithm>
#include <array>

#include "board/move.h"
#include "pieces/color_sort.h"
#include "util/jiginfo.h"

int ArrangeSortMode(bool byShape, bool byColor) {
  if (byShape && byColor) return smShapeColor;
  if (byShape) return smShape;
  if (byColor) return smColor;
  return smRandom;
}

TGridLayout GridLayout(int width, int height, int count, int cellSize) {
  TGridLayout layout{0, std::max(width, 1)};
  for (int s = 3 * cellSize / 2; s >= 1; --s) {
    const int columns = width / s;
    if (height * columns / s >= count) return {s, std::max(columns, 1)};
  }
  return layout;
}

TEdgeLayout EdgeLayout(int width, int height, int count, int cellSize, int scaledWidth,
                       int scaledHeight) {
  const int largest = 5 * cellSize / 4, middle = 3 * cellSize / 4;
  TEdgeLayout layout;
  for (int s = largest; s >= 1; --s) {
    int bandX, bandY;
    if (s < middle) {
      // Small spacings scale the free middle down with them.
      bandX = (width - scaledWidth * s / largest) / s;
      bandY = (height - scaledHeight * s / largest) / s;
    } else {
      bandX = (width - s - scaledWidth) / s;
      bandY = (height - s - scaledHeight) / s;
    }
    layout.Spacing = s;
    layout.Columns = width / s;
    layout.Rows = height / s;
    // Bands are whole pairs of columns and rows, one of each side.
    layout.BandX = std::max(bandX & ~1, 2);
    layout.BandY = std::max(bandY & ~1, 2);
    if (layout.BandY * layout.Columns + (layout.Rows - layout.BandY) * layout.BandX >= count)
      return layout;
  }
  return layout;
}

std::vector<gfx::Point> EdgeWalk(int columns, int rows, int bandX, int bandY, int count) {
  // Directions 0 up, 1 right, 2 down, 3 left: the length of the run along
  // each side, the bands still free across it, and how much shorter a run
  // is where the next side's band takes its last cells.
  std::array<int, 4> length{rows, columns, rows, columns};
  std::array<int, 4> band{bandX, bandY, bandX, bandY};
  constexpr std::array<int, 4> Correction{-2, 0, -1, -1};
  constexpr std::array<gfx::Point, 4> Step{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
  auto next = [](int d) { return (d + 1) % 4; };
  auto run = [&](int d) { return band[next(d)] > 0 ? length[d] + Correction[d] : length[d]; };
  auto turn = [&](int d) {
    const int turned = next(d);
    if (turned == 1) {
      // A ring is complete: the next one lies one band further in.
      for (int k = 0; k < 4; ++k) {
        if (band[next(k)] > 0) length[k] -= 2;
        band[next(k)] -= 2;
      }
    }
    return turned;
  };
  auto move = [&](gfx::Point& at, int d, int steps) {
    at.X += Step[d].X * steps;
    at.Y += Step[d].Y * steps;
  };

  std::vector<gfx::Point> cells;
  cells.reserve(static_cast<size_t>(std::max(count, 0)));
  gfx::Point at{0, 0};
  int direction = 1;
  int remaining = run(direction);
  for (int k = 0; k < count; ++k) {
    cells.push_back(at);
    if (--remaining > 0) {
      move(at, direction, 1);
      continue;
    }
    direction = turn(direction);
    remaining = run(direction);
    if (band[direction] > 0) {
      move(at, direction, 1);
    } else {
      // That band is used up: jump over the free middle to the far side.
      move(at, direction, remaining);
      direction = turn(direction);
      remaining = run(direction);
    }
  }
  return cells;
}

// ---- TMove ----

namespace {

bool IsLoose(const TFormPiece& piece) {
  return !piece.Joined && !piece.Placed;
}

// The inner rectangle's extent counting both edges, as the layouts take it.
int SpanX(const gfx::Rect& r) {
  return r.Right - r.Left + 1;
}
int SpanY(const gfx::Rect& r) {
  return r.Bottom - r.Top + 1;
}

} // namespace

int TMove::PrepareArrangement(TBox& tray, bool byShape, bool byColor) {
  SortPieces(tray.Pieces(), ArrangeSortMode(byShape, byColor));
  return static_cast<int>(std::count_if(tray.Pieces().begin(), tray.Pieces().end(),
                                        [](const TFormPiece* p) { return IsLoose(*p); }));
}

void TMove::ArrangeInGrid(TBox& tray, bool byShape, bool byColor) {
  if (tray.PieceCount() == 0) return;
  const int count = PrepareArrangement(tray, byShape, byColor);
  const gfx::Rect inner = tray.InnerRect();
  const TGridLayout grid = GridLayout(SpanX(inner), SpanY(inner), count, FJigInfo.CellSize);
  int k = 0;
  for (TFormPiece* piece : tray.Pieces()) {
    if (!IsLoose(*piece)) continue;
    piece->SetPosition(inner.Left + grid.Spacing * (k % grid.Columns),
                       inner.Top + grid.Spacing * (k / grid.Columns), inner, PictureSize());
    ++k;
  }
  SortPieces(tray.Pieces(), smGroup);
  RepaintRect(tray.BoundsRect());
}

void TMove::ArrangeAtEdge(TBox& tray, bool byShape, bool byColor) {
  if (tray.PieceCount() == 0) return;
  const int count = PrepareArrangement(tray, byShape, byColor);
  const gfx::Rect inner = tray.InnerRect();
  const int w = SpanX(inner), h = SpanY(inner);
  const TEdgeLayout edge =
      EdgeLayout(w, h, count, FJigInfo.CellSize, FJigInfo.ScaledWidth, FJigInfo.ScaledHeight);
  const int stepX = w / std::max(edge.Columns, 1), stepY = h / std::max(edge.Rows, 1);
  const std::vector<gfx::Point> cells =
      EdgeWalk(edge.Columns, edge.Rows, edge.BandX, edge.BandY, count);
  size_t k = 0;
  for (TFormPiece* piece : tray.Pieces()) {
    if (!IsLoose(*piece)) continue;
    const gfx::Point cell = cells[k++];
    piece->SetPosition(inner.Left + stepX * cell.X, inner.Top + stepY * cell.Y, inner,
                       PictureSize());
  }
  SortPieces(tray.Pieces(), smGroup);
  RepaintRect(tray.BoundsRect());
}

void TMove::DisarrangeTray(TBox& tray, bool withRotation) {
  if (tray.PieceCount() == 0) return;
  if (withRotation)
    SetupRotations(tray.Pieces(), true);
  else
    Scatter(tray.Pieces(), tray.InnerRect());
  SortPieces(tray.Pieces(), smGroup);
  RepaintRect(tray.BoundsRect());
}
