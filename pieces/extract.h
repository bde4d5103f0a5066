// The extraction steps of the cut on a byte map of pieces: the scan-line fill
// of one piece's area, the growth of its box by its own line pixels, and the
// search for a start when a seed cannot start a fill. They own nothing, use an
// explicit stack (a picture of one piece must not overflow), and never read or
// write outside the map.
#pragma once
#include <cstdint>
#include <optional>

#include "gfx/geometry.h"

struct TMapView {
  uint8_t* Bytes = nullptr;
  int Width = 0;
  int Height = 0;
  uint8_t At(int x, int y) const { return Bytes[static_cast<size_t>(y) * Width + x]; }
  bool Contains(int x, int y) const { return x >= 0 && x < Width && y >= 0 && y < Height; }
};

// The growing box of a piece, right and bottom inclusive while it grows.
struct TFillBox {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// The scan-line fill from (x, y): the left walk starts at x and the right walk
// at x + 1, so a seed on a line pixel fills the empty run to its right. Writes
// code into every filled pixel and widens box by them; false when it filled
// nothing (the seed and its right neighbour are both line pixels, or the seed
// lies outside the map).
bool Fill(const TMapView& map, int x, int y, uint8_t code, TFillBox& box);

// An empty pixel to start the fill of a piece whose seed filled nothing: the
// one nearest the seed, within radius, whose first line pixel to the right or
// below carries the piece's code (so it lies in that piece's area, left of its
// right edge or above its bottom edge).
std::optional<gfx::Point> FindStart(const TMapView& map, int x, int y, uint8_t code, int radius);

// Widens box by the piece's own line pixels near it and returns the final box
// (right and bottom exclusive), always inside the map.
gfx::Rect ExpandBox(const TMapView& map, uint8_t code, TFillBox box);
