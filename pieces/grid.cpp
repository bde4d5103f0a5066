#include "pieces/grid.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "util/error.h"

TGrid ChooseGrid(uint16_t width, uint16_t height, uint16_t requested) {
  const int W = width, H = height, P = requested;
  // The first difference is always taken: on a large picture the 8-pixel grid
  // can miss the request by more than 65535 pieces, and stopping there would
  // give a grid of hundreds of thousands of pieces.
  int best = INT_MAX, n = 8;
  for (;;) {
    const int columns = (W + n / 2) / n, rows = (H + n / 2) / n;
    const int d = std::abs(P - columns * rows);
    if (d > best) {
      --n;
      break;
    }
    best = d;
    ++n;
    if (n > 512) break;
  }
  // A picture of a few pixels would round to no column or row at all: it is
  // still one piece.
  TGrid grid;
  grid.Columns = std::max(1, (W + n / 2) / n);
  grid.Rows = std::max(1, (H + n / 2) / n);
  grid.PieceCount = grid.Columns * grid.Rows;
  if (grid.PieceCount > 0xFFFF) throw ZoduError("The picture cannot be cut into that many pieces.");
  return grid;
}
