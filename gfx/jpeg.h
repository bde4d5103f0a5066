// JPEG through libjpeg-turbo's own API: decoding to 24-bit colour (CMYK and
// YCCK streams converted) or to an 8-bit palette image with the decoder's
// quantiser, and encoding for tests and tools. The declared size is checked
// against the limits and the stream's length before pixel memory is allocated;
// decoder errors, and warnings of missing or corrupt picture data, become
// PictureError with the decoder's message and the kind of fault it found.
// Nothing is ever printed, nothing exits.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "util/error.h"

namespace gfx {

// What the decoder found wrong with a stream, so the player can say it in its own words.
enum class PictureFault { NotJpeg, CutShort, Damaged, Unsupported };

// A stream the decoder could not read: what() is the decoder's own message.
class PictureError : public ZoduError {
public:
  PictureError(PictureFault fault, const std::string& message) : ZoduError(message), Fault(fault) {}
  PictureFault Fault;
};

// The largest picture the player takes: beyond either limit it is refused.
inline constexpr int MaxPictureSide = 16384;
inline constexpr int64_t MaxPicturePixels = 100'000'000;

// Throws "The picture is too large to play (W x H pixels)" beyond either limit.
void CheckPictureSize(int64_t width, int64_t height);

// A Huffman-coded stream spends at least one bit on every 8 x 8 block of
// pixels (the shortest code, for a block that repeats the last), so no real
// picture has more than 512 pixels for each byte of its stream; the best
// encoders reach half that on a flat colour. Pictures up to 2048 x 2048 are
// taken at any length: arithmetic coding has no such floor, and so small a
// picture costs little to cut.
inline constexpr int64_t MaxPixelsPerStreamByte = 512;
inline constexpr int64_t PixelsTakenAtAnyLength = 2048 * 2048;

// Throws when a header's size is more than a stream of streamBytes could
// hold; the message is the reason alone ("the header claims W x H pixels, ...").
void CheckStreamHoldsPicture(int64_t width, int64_t height, uint64_t streamBytes);

struct JpegSize {
  int Width = 0;
  int Height = 0;
};

// Reads only the header; throws on a stream that is not a JPEG.
JpegSize ReadJpegSize(std::span<const uint8_t> data);

// Decodes a whole JPEG stream to colour; throws on damage or a size beyond the limits.
Bitmap24 DecodeJpeg(std::span<const uint8_t> data);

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
std::vector<uint8_t> EncodeJpeg(const Bitmap24& bitmap, int quality);

} // namespace gfx
