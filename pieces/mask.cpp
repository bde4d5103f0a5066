#include "pieces/mask.h"

#include <algorithm>
#include <cstring>

void TShapeRows::Read(const gfx::MonoBitmap& mask, int x0, int y0, int width, int height) {
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
  FWords = (FWidth + 63) / 64;
  FBits.assign(static_cast<size_t>(FWords) * FHeight, 0);
  if (FWidth == 0) return;
  const uint64_t lastWordBits = ~0ULL << (64 * FWords - FWidth);
  // Cells start on a mask byte, so a row is its mask bytes read as they are;
  // any other placement takes the pixels one by one.
  const bool byBytes = x0 >= 0 && x0 % 8 == 0 && x0 + FWidth <= mask.Width();
  const int bytes = (FWidth + 7) / 8;
  for (int y = 0; y < FHeight; ++y) {
    const int my = y0 + y;
    if (my < 0 || my >= mask.Height()) continue;
    uint64_t* out = FBits.data() + static_cast<size_t>(y) * FWords;
    if (byBytes) {
      const uint8_t* in = mask.Row(my) + x0 / 8;
      // Whole words are eight mask bytes, most significant first; the last
      // word may have fewer, padded as outside.
      int w = 0;
      for (; 8 * w + 8 <= bytes; ++w)
        out[w] = ~__builtin_bswap64(scan::Load64(in + 8 * w));
      if (w < FWords) {
        uint8_t last[8];
        std::memset(last, 0xFF, sizeof last);
        std::memcpy(last, in + 8 * w, static_cast<size_t>(bytes - 8 * w));
        out[w] = ~__builtin_bswap64(scan::Load64(last));
      }
    } else {
      for (int x = 0; x < FWidth; ++x) {
        const int mx = x0 + x;
        if (mx >= 0 && mx < mask.Width() && !mask.Bit(mx, my))
          out[x >> 6] |= 1ULL << (63 - (x & 63));
      }
    }
    out[FWords - 1] &= lastWordBits;
  }
}
