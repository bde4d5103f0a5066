// JPEG through libjpeg-turbo's own API: decoding to 24-bit colour or to an 8-bit
// palette image with the decoder's quantiser, and encoding for tests and tools.
// The declared size is checked before pixel memory is allocated; decoder errors,
// and streams that end before the picture does, become ZoduError with the
// decoder's message. Nothing is ever printed, and nothing exits.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/bitmap.h"

namespace gfx {

// The largest picture the player takes: beyond either limit it is refused.
inline constexpr int MaxPictureSide = 16384;
inline constexpr int64_t MaxPicturePixels = 100'000'000;

// Throws "The picture is too large to play (W x H pixels)" beyond either limit.
void CheckPictureSize(int64_t width, int64_t height);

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
// colors lies in 8 .. 256.
PaletteImage DecodeJpegPalette(std::span<const uint8_t> data, int colors);

// A baseline JPEG of the bitmap at quality 1 .. 100; throws on an empty bitmap.
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality);

} // namespace gfx
