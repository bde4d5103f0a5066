// ChooseGrid: the grid of columns and rows for a picture and a requested piece
// count, with square cells of 8 .. 513 pixels. Pure integer arithmetic; it
// always gives at least one column and one row.
#pragma once
#include <cstdint>

struct TGrid {
  int Columns = 0;
  int Rows = 0;
  int PieceCount = 0;
  friend bool operator==(const TGrid&, const TGrid&) = default;
};

// width, height and requested are taken as unsigned 16-bit numbers. Among
// equally good grids the one with the largest cell before the difference
// grows wins; the first grid tried is always a candidate. Throws ZoduError when the grid would hold
// more than 65535 pieces.
TGrid ChooseGrid(uint16_t width, uint16_t height, uint16_t requested);
