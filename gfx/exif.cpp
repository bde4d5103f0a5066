#include "gfx/exif.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace gfx {

namespace {

constexpr uint8_t MarkerStart = 0xFF;
constexpr uint8_t StartOfImage = 0xD8, EndOfImage = 0xD9, StartOfScan = 0xDA, App1 = 0xE1;
constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;
constexpr size_t EntryBytes = 12;

// A marker that stands alone, with no length after it: TEM and the restarts.
bool StandsAlone(uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The Exif block's TIFF structure: every read is checked against its end, and
// a read that would pass it finds nothing.
class Tiff {
public:
  explicit Tiff(std::span<const uint8_t> bytes) : Bytes(bytes) {}

  bool ReadByteOrder() {
    if (Bytes.size() < 8) return false;
    if (Bytes[0] == 'I' && Bytes[1] == 'I')
      Little = true;
    else if (Bytes[0] == 'M' && Bytes[1] == 'M')
      Little = false;
    else
      return false;
    return U16(2) == 42;
  }

  std::optional<uint16_t> U16(uint64_t at) const {
    if (at > Bytes.size() || Bytes.size() - at < 2) return std::nullopt;
    const uint16_t a = Bytes[at], b = Bytes[at + 1];
    return static_cast<uint16_t>(Little ? a | b << 8 : a << 8 | b);
  }

  std::optional<uint32_t> U32(uint64_t at) const {
    const std::optional<uint16_t> first = U16(at), second = U16(at + 2);
    if (!first || !second) return std::nullopt;
    return Little ? uint32_t{*first} | uint32_t{*second} << 16
                  : uint32_t{*first} << 16 | uint32_t{*second};
  }

  uint64_t Size() const { return Bytes.size(); }

private:
  std::span<const uint8_t> Bytes;
  bool Little = true;
};

// The orientation the first directory of an Exif block's TIFF structure
// gives; nothing when the structure is damaged or holds no usable tag.
std::optional<Orientation> TiffOrientation(std::span<const uint8_t> bytes) {
  Tiff tiff(bytes);
  if (!tiff.ReadByteOrder()) return std::nullopt;
  const std::optional<uint32_t> directory = tiff.U32(4);
  if (!directory) return std::nullopt;
  const std::optional<uint16_t> count = tiff.U16(*directory);
  if (!count) return std::nullopt;
  // A directory whose entries run past the block's end is damaged as a whole.
  const uint64_t entries = uint64_t{*directory} + 2;
  if (entries + EntryBytes * *count > tiff.Size()) return std::nullopt;
  for (uint64_t at = entries; at < entries + EntryBytes * *count; at += EntryBytes) {
    if (*tiff.U16(at) != OrientationTag) continue;
    // One short, held in the entry's own value field, in the block's byte order.
    if (*tiff.U16(at + 2) != ShortType || *tiff.U32(at + 4) != 1) return std::nullopt;
    const uint16_t value = *tiff.U16(at + 8);
    if (value < 1 || value > 8) return std::nullopt;
    return static_cast<Orientation>(value);
  }
  return std::nullopt;
}

} // namespace

Orientation ExifOrientation(std::span<const uint8_t> data) {
  static constexpr uint8_t ExifName[] = {'E', 'x', 'i', 'f', 0, 0};
  if (data.size() < 2 || data[0] != MarkerStart || data[1] != StartOfImage)
    return Orientation::Upright;
  size_t at = 2;
  // The segments before the picture data, up to the first scan.
  while (at < data.size()) {
    if (data[at] != MarkerStart) return Orientation::Upright;
    // Any number of fill bytes may come before a marker.
    while (at < data.size() && data[at] == MarkerStart)
      ++at;
    if (at == data.size()) break;
    const uint8_t marker = data[at++];
    if (StandsAlone(marker)) continue;
    if (marker == StartOfScan || marker == EndOfImage || data.size() - at < 2) break;
    const size_t length = size_t{data[at]} << 8 | data[at + 1];
    if (length < 2 || length > data.size() - at) break;
    const std::span<const uint8_t> payload = data.subspan(at + 2, length - 2);
    at += length;
    if (marker != App1 || payload.size() < sizeof ExifName ||
        std::memcmp(payload.data(), ExifName, sizeof ExifName) != 0)
      continue;
    // Only the first Exif block counts, damaged or not.
    return TiffOrientation(payload.subspan(sizeof ExifName)).value_or(Orientation::Upright);
  }
  return Orientation::Upright;
}

Bitmap24 TurnedUpright(const Bitmap24& stored, Orientation orientation) {
  const int w = stored.Width(), h = stored.Height();
  const bool sideways = SwapsSides(orientation);
  Bitmap24 upright;
  upright.SetSizeForOverwrite(sideways ? h : w, sideways ? w : h);
  const ptrdiff_t width = upright.Width();
  // Where the stored pixel (x, y) goes: column ux(x, y), row uy(x, y), each
  // linear in x, so a stored row is copied with one step through the result.
  struct Place {
    ptrdiff_t X, Y;
  };
  auto place = [&](ptrdiff_t x, ptrdiff_t y) -> Place {
    switch (orientation) {
    case Orientation::Upright:
      return {x, y};
    case Orientation::MirrorSides:
      return {w - 1 - x, y};
    case Orientation::HalfTurn:
      return {w - 1 - x, h - 1 - y};
    case Orientation::MirrorTopBottom:
      return {x, h - 1 - y};
    case Orientation::Transpose:
      return {y, x};
    case Orientation::QuarterClockwise:
      return {h - 1 - y, x};
    case Orientation::Transverse:
      return {h - 1 - y, w - 1 - x};
    case Orientation::QuarterAnticlockwise:
      return {y, w - 1 - x};
    }
    return {x, y};
  };
  const Place origin = place(0, 0), nextColumn = place(1, 0), nextRow = place(0, 1);
  const ptrdiff_t stepX =
      ((nextColumn.Y - origin.Y) * width + (nextColumn.X - origin.X)) * Bitmap24::PixelBytes;
  const ptrdiff_t stepY =
      ((nextRow.Y - origin.Y) * width + (nextRow.X - origin.X)) * Bitmap24::PixelBytes;
  const ptrdiff_t first = (origin.Y * width + origin.X) * Bitmap24::PixelBytes;
  // Sideways, a stored row lands in a column: square tiles keep the rows
  // written to within the cache while one tile is copied.
  const int tileWidth = sideways ? 64 : std::max(w, 1), tileHeight = sideways ? 64 : h;
  for (int top = 0; top < h; top += tileHeight)
    for (int left = 0; left < w; left += tileWidth) {
      const int bottom = std::min(h, top + tileHeight), right = std::min(w, left + tileWidth);
      for (int y = top; y < bottom; ++y) {
        const uint8_t* from = stored.Row(y) + ptrdiff_t{left} * Bitmap24::PixelBytes;
        ptrdiff_t to = first + y * stepY + left * stepX;
        for (int x = left; x < right; ++x, from += Bitmap24::PixelBytes, to += stepX)
          std::memcpy(upright.Bits() + to, from, Bitmap24::PixelBytes);
      }
    }
  return upright;
}

} // namespace gfx
