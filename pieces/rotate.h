// TRotate: the quarter-turn rotator of the piece layer. It turns the w x h
// pixels at the top-left of a pixel block into another block of the same
// format, clockwise by 1, 2 or 3 quarter turns. A block is rows stored
// bottom-up, each padded to a multiple of 4 bytes. It owns no memory and
// never reads or writes outside the rows and row length it is given.
#pragma once
#include <cstdint>

// The row length of a block: width pixels rounded up to a multiple of 4 bytes.
constexpr int BlockRowBytes(int width, int bitsPerPixel) {
  return ((width * bitsPerPixel + 31) / 32) * 4;
}

struct TRotate {
  // The piece's width before the turn, minus 1.
  int32_t LastColumn = 0;
  // The piece's first and last source rows in the bottom-up order: block
  // height - piece height and block height - 1.
  int32_t FirstRow = 0;
  int32_t LastRow = 0;

  // Writes the piece turned by turns into destination, at its top-left again.
  // Pixels of 1 bit (most significant bit leftmost) and of 8, 16, 24 or 32
  // bits are turned; any other format, and any turns outside 1 .. 3, write
  // nothing. The turned piece must fit the block: its rows within the block's
  // height and its pixels within rowBytes.
  void TurnRows(int turns, int bitsPerPixel, int rowBytes, const uint8_t* source,
                uint8_t* destination) const;
};
