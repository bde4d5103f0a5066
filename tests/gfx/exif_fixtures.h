// Exif blocks made by hand for the orientation tests: a TIFF structure in
// either byte order with the entries given, wrapped in an APP1 segment and
// put into a JPEG stream right after its start marker, where cameras put it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fixtures {

struct ExifEntry {
  uint16_t Tag;
  uint16_t Type; // 3 a short, 4 a long, 2 text
  uint32_t Count;
  uint32_t Value; // a short sits in the value field's first two bytes
};

constexpr uint16_t OrientationTag = 0x0112;

class TiffWriter {
public:
  explicit TiffWriter(bool little) : Little(little) {}
  void U16(uint32_t v) {
    if (Little)
      Bytes.insert(Bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    else
      Bytes.insert(Bytes.end(), {uint8_t(v >> 8), uint8_t(v)});
  }
  void U32(uint32_t v) {
    if (Little) {
      U16(v & 0xFFFF);
      U16(v >> 16);
    } else {
      U16(v >> 16);
      U16(v & 0xFFFF);
    }
  }
  bool Little;
  std::vector<uint8_t> Bytes;
};

// A TIFF structure: the header, then the first directory at directoryAt
// (8, right after the header, unless told) with the entries, then a
// following-directory offset of 0.
inline std::vector<uint8_t> Tiff(bool little, const std::vector<ExifEntry>& entries,
                                 uint32_t directoryAt = 8) {
  TiffWriter t(little);
  t.Bytes = {uint8_t(little ? 'I' : 'M'), uint8_t(little ? 'I' : 'M')};
  t.U16(42);
  t.U32(directoryAt);
  t.Bytes.resize(std::max<size_t>(t.Bytes.size(), directoryAt), 0);
  t.U16(static_cast<uint32_t>(entries.size()));
  for (const ExifEntry& e : entries) {
    t.U16(e.Tag);
    t.U16(e.Type);
    t.U32(e.Count);
    if (e.Type == 3 && e.Count == 1) {
      t.U16(e.Value);
      t.U16(0);
    } else {
      t.U32(e.Value);
    }
  }
  t.U32(0);
  return t.Bytes;
}

// A directory as a camera writes one: a width and a maker's name before the
// orientation, a date after it.
inline std::vector<uint8_t> OrientationTiff(bool little, uint16_t orientation) {
  return Tiff(little, {{0x0100, 4, 1, 640},
                       {0x010F, 2, 6, 0x60},
                       {OrientationTag, 3, 1, orientation},
                       {0x0132, 2, 20, 0x70}});
}

// The JPEG stream with an APP1 segment of the payload right after its start
// marker. The segment's length may be set by hand to say more or less than it holds.
inline std::vector<uint8_t> WithApp1(std::span<const uint8_t> jpeg,
                                     std::span<const uint8_t> payload, int declaredLength = -1) {
  const size_t length = declaredLength >= 0 ? size_t(declaredLength) : payload.size() + 2;
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), {0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length)});
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// The same with an Exif block: "Exif\0\0" and the TIFF structure.
inline std::vector<uint8_t> WithExif(std::span<const uint8_t> jpeg, std::span<const uint8_t> tiff,
                                     int declaredLength = -1) {
  std::vector<uint8_t> payload = {'E', 'x', 'i', 'f', 0, 0};
  payload.insert(payload.end(), tiff.begin(), tiff.end());
  return WithApp1(jpeg, payload, declaredLength);
}

} // namespace fixtures
