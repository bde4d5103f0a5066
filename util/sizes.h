// Size helpers for showing pictures and laying out sheets: fitting a shape
// into a box, centring it with a stretch tolerance, and rounding sizes up to
// multiples of 4, 8 and 16. Pure functions on integers; they keep no state,
// never divide by zero and never wrap.
#pragma once
#include "util/error.h"

struct FittedSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const FittedSize&, const FittedSize&) = default;
};

// Left and top inclusive, right and bottom exclusive, as every rectangle of the engine.
struct Bounds {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// The largest size of the proportions w : h inside boxW x boxH: the box's
// width when the shape is no taller than the box at that width, else the
// box's height. A shape without area fits as 0 x 0.
FittedSize FitSize(int w, int h, int boxW, int boxH);

// FitSize centred in the box; in each direction where the margin on either
// side would be less than tolerance percent of the box, the shape is
// stretched to the box's full extent instead.
Bounds CenterRect(int w, int h, int boxW, int boxH, int tolerance);

// v rounded up to a multiple of 4, 8 or 16 (65535 gives 65536). v >= 0.
inline int RoundUp4(int v) {
  ZODU_ASSERT(v >= 0);
  return (v + 3) & ~3;
}
inline int RoundUp8(int v) {
  ZODU_ASSERT(v >= 0);
  return (v + 7) & ~7;
}
inline int RoundUp16(int v) {
  ZODU_ASSERT(v >= 0);
  return (v + 15) & ~15;
}
