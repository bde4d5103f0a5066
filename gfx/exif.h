// A camera's record of how it held the picture: the Orientation tag of a
// JPEG's Exif block, and the picture turned or mirrored upright by it. The
// player shows a picture as its pixels are stored, so the tool writes a
// picture upright before it goes into a gift.
#pragma once
#include <cstdint>
#include <span>

#include "gfx/bitmap.h"

namespace gfx {

// The values of the Orientation tag, each named by the move that shows the
// stored pixels upright (the tag itself names where the stored first row and
// first column belong).
enum class Orientation : uint8_t {
  Upright = 1,              // as stored
  MirrorSides = 2,          // left and right swapped
  HalfTurn = 3,             // upside down
  MirrorTopBottom = 4,      // top and bottom swapped
  Transpose = 5,            // rows become columns, the first row the left column
  QuarterClockwise = 6,     // the first row becomes the right column
  Transverse = 7,           // rows become columns, the first row the right column, upwards
  QuarterAnticlockwise = 8, // the first row becomes the left column, upwards
};

// The Orientation tag of the first Exif APP1 segment before the picture data
// of a JPEG stream (either byte order). Upright when the stream has no Exif
// block, when the block or its first directory is cut short or points outside
// itself, when the tag is absent or not one short, or its value lies outside 1..8.
// Reads nothing outside data, whatever it holds.
Orientation ExifOrientation(std::span<const uint8_t> data);

// Orientations 5 to 8 swap the picture's width and height.
constexpr bool SwapsSides(Orientation orientation) {
  return static_cast<int>(orientation) >= 5;
}

// The picture as it is meant to be seen: every pixel moved, none changed.
Bitmap24 TurnedUpright(const Bitmap24& stored, Orientation orientation);

} // namespace gfx
