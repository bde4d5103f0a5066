// JPEG through libjpeg-turbo's own API: decoding to 24-bit colour (CMYK and
// YCCK streams converted) or to an 8-bit palette image with the decoder's
// quantiser, encoding for tests and tools, and rewriting a progressive or
// arithmetic-coded stream as a baseline one without loss. The declared size is checked
// against the limits and the stream's length before pixel memory is allocated;
// decoder errors, and warnings of missing or corrupt picture data, become
// PictureError with the decoder's message and the kind of fault it found.
// Nothing is ever printed, nothing exits.
#pragma once
#include <cstdint>
#include <optional>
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

// How a stream's scans are coded, from its header alone; throws as ReadJpegSize.
struct JpegCoding {
  bool Progressive = false;
  bool Arithmetic = false;
};
JpegCoding ReadJpegCoding(std::span<const uint8_t> data);

// The same picture as a baseline stream (one sequential scan, Huffman tables
// fitted to it; a source whose quantisation tables need 16-bit entries gives
// the extended sequential frame): the quantised coefficients are copied, not
// decoded and encoded again, so it decodes to the very same pixels, and every
// APPn and COM marker goes over byte for byte (the JFIF and Adobe markers
// among them, which decide the colour space and whether inks are stored
// inverted). A baseline stream decodes in half the time of a progressive one
// or less, and needs no buffer of the whole picture's coefficients.
// Nothing when the progression leaves some coefficient short of its full
// precision (a stream of DC scans alone, say): the decoder smooths such a
// picture's blocks, so its pixels would change. Throws PictureError as
// DecodeJpeg does, and refuses the same sizes before reading the coefficients.
std::optional<std::vector<uint8_t>> TranscodeToBaseline(std::span<const uint8_t> data);

// A baseline JPEG of the bitmap at quality 1 .. 100; throws on an empty bitmap.
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality);
std::vector<uint8_t> EncodeJpeg(const Bitmap24& bitmap, int quality);

} // namespace gfx
