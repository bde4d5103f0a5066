// Word-at-a-time work on the cut's one-bit masks: the mask byte of eight map
// bytes that carry a piece's code, and a piece's shape read out of a mask as
// rows of 64-pixel words. TShapeRows owns its copy of the bits; neither ever
// writes to a mask, and neither reads outside the mask it is given (pixels
// outside it count as outside the piece).
#pragma once
#include <bit>
#include <cstdint>
#include <vector>

#include "gfx/mono_bitmap.h"
#include "util/byte_scan.h"

// Bit 7 - b set exactly where bytes[b] == code, b = 0 .. 7: the leftmost map
// pixel lands in the most significant bit, as in the masks.
inline uint8_t CodeBits(const uint8_t* bytes, uint8_t code) {
  // One 0x01 per equal byte, at bit 8b; the multiplier moves bit 8b to bit
  // 63 - b, and no two partial products meet, so nothing carries into the top
  // byte.
  const uint64_t equal = (~scan::OtherBytes(bytes, code) & scan::HighBits) >> 7;
  constexpr uint64_t Gather = 1ULL << 63 | 1ULL << 54 | 1ULL << 45 | 1ULL << 36 | 1ULL << 27 |
                              1ULL << 18 | 1ULL << 9 | 1ULL;
  return static_cast<uint8_t>((equal * Gather) >> 56);
}

// A piece's shape: Height() rows of Words() words; pixel x of a row is bit
// 63 - x % 64 of word x / 64, 1 inside the piece (mask bit 0). Bits past the
// width are 0.
class TShapeRows {
public:
  // The width x height pixels of mask with their top-left at (x0, y0).
  void Read(const gfx::MonoBitmap& mask, int x0, int y0, int width, int height);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Words() const { return FWords; }
  // Row y, for y in 0 .. Height() - 1.
  const uint64_t* Row(int y) const { return FBits.data() + static_cast<size_t>(y) * FWords; }
  bool Inside(int x, int y) const { return (Row(y)[x >> 6] >> (63 - (x & 63))) & 1; }

private:
  int FWidth = 0;
  int FHeight = 0;
  int FWords = 0;
  std::vector<uint64_t> FBits;
};

// Calls visit(x) for every set bit of a shape-style row of words, in
// increasing x.
template <typename Visit> void ForEachBit(const uint64_t* words, int count, Visit&& visit) {
  for (int w = 0; w < count; ++w)
    for (uint64_t bits = words[w]; bits != 0;) {
      const int lead = std::countl_zero(bits);
      visit(w * 64 + lead);
      bits &= ~(0x8000000000000000ULL >> lead);
    }
}
