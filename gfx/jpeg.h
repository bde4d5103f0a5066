// JPEG decoding through libjpeg-turbo's own API: full size into 24-bit colour,
// or into an 8-bit palette image with the decoder's colour quantisation. The
// declared size is checked before any pixel memory is allocated; decoder
// errors become ZoduError carrying the decoder's message.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/bitmap.h"

namespace gfx {

// The largest picture the player takes: beyond either limit it is refused.
inline constexpr int MaxPictureSide = 16384;
inline constexpr int64_t MaxPicturePixels = 100'000'000;

struct JpegSize {
  int Width = 0;
  int Height = 0;
};

// Reads only the header; throws on a stream that is not a JPEG.
JpegSize ReadJpegSize(std::span<const uint8_t> data);

// Decodes a whole JPEG stream to colour; throws on damage or a size beyond the limits.
Bitmap DecodeJpeg(std::span<const uint8_t> data);

struct PaletteImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Indexes;  // Width x Height, rows top-down
  std::vector<uint32_t> Palette; // pixels 0x00RRGGBB
};

// Decodes to at most colors palette entries with the decoder's own quantiser.
PaletteImage DecodeJpegPalette(std::span<const uint8_t> data, int colors);

} // namespace gfx
