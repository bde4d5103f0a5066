// The layouts of the arranging commands as pure functions of a tray's inner
// size and the number of loose pieces: the square spacing of arrange in grid,
// and the spacing, bands and clockwise walk of arrange at edge. TMove applies
// them to a tray (board/arrange.cpp). Integer arithmetic only, truncating
// division; nothing here touches a piece, divides by zero or draws.
#pragma once
#include <vector>

#include "gfx/geometry.h"

// The sort mode of the tray's list before arranging, by the two menu marks:
// shape then colour, shape, colour, or the random keys of the last scatter.
int ArrangeSortMode(bool byShape, bool byColor);

struct TGridLayout {
  int Spacing = 0; // 0 when even 1 cannot hold every piece: all go to the corner
  int Columns = 1;
  friend bool operator==(const TGridLayout&, const TGridLayout&) = default;
};

// width and height count both edges (right - left + 1). The first spacing
// from one and a half cells down whose rows hold count pieces.
TGridLayout GridLayout(int width, int height, int count, int cellSize);

struct TEdgeLayout {
  int Spacing = 0;
  int Columns = 1;
  int Rows = 1;
  int BandX = 2; // columns used at the left and right together
  int BandY = 2; // rows used at the top and bottom together
  friend bool operator==(const TEdgeLayout&, const TEdgeLayout&) = default;
};

// The first spacing from five quarters of a cell down whose border bands
// hold count pieces and leave the middle, about the picture's size, free;
// the values of spacing 1 when none does.
TEdgeLayout EdgeLayout(int width, int height, int count, int cellSize, int scaledWidth,
                       int scaledHeight);

// The cells (column, row) of the first count places of the clockwise walk
// along the border: the top row rightward, the right column down, the bottom
// row leftward, the left column up, then one ring further in. Past the bands
// the walk goes on by the same rules, so cells may repeat.
std::vector<gfx::Point> EdgeWalk(int columns, int rows, int bandX, int bandY, int count);
