// One-bit bitmaps of the raster layer: the most significant bit is the leftmost
// pixel, rows top-down, each row padded to whole 16-bit words. Bit 1 = white =
// empty, bit 0 = black = marked. A MonoBitmap owns its bytes, or wraps a caller's
// buffer (the game's one mask buffer) without copying; it never reallocates a
// wrapped buffer and never reads or writes past the size it was given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/geometry.h"

namespace gfx {

class MonoBitmap {
public:
  MonoBitmap() = default;
  MonoBitmap(int width, int height) { SetSize(width, height); }

  // Bytes per row for a width: whole 16-bit words.
  static constexpr int StrideFor(int width) { return width > 0 ? ((width + 15) / 16) * 2 : 0; }

  // A bitmap over size bytes at data, which must hold StrideFor(width) x height
  // bytes; the bytes are used as they are and stay the caller's.
  static MonoBitmap Wrap(uint8_t* data, size_t size, int width, int height);

  // A copy owns its bytes, also when the original wraps a buffer.
  MonoBitmap(const MonoBitmap& other);
  MonoBitmap& operator=(const MonoBitmap& other);
  MonoBitmap(MonoBitmap&& other) noexcept;
  MonoBitmap& operator=(MonoBitmap&& other) noexcept;

  // Becomes an owning bitmap of width x height, all white (empty).
  void SetSize(int width, int height);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int Stride() const { return FStride; }
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  bool IsWrapping() const { return FWrapped != nullptr; }
  Rect Bounds() const { return {0, 0, FWidth, FHeight}; }
  size_t ByteSize() const { return static_cast<size_t>(FStride) * FHeight; }

  uint8_t* Bits() { return FWrapped ? FWrapped : FOwned.data(); }
  const uint8_t* Bits() const { return FWrapped ? FWrapped : FOwned.data(); }
  uint8_t* Row(int y) { return Bits() + static_cast<size_t>(y) * FStride; }
  const uint8_t* Row(int y) const { return Bits() + static_cast<size_t>(y) * FStride; }

  // The bit of pixel (x, y): true = white (empty). No range check.
  bool Bit(int x, int y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
  void SetBit(int x, int y, bool white) {
    uint8_t& byte = Row(y)[x >> 3];
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    byte = white ? (byte | mask) : (byte & ~mask);
  }

  // Every byte, padding included, to all white or all black.
  void Fill(bool white);

  // Equal size and equal pixels; the padding bits of the rows do not count.
  friend bool operator==(const MonoBitmap& a, const MonoBitmap& b);

private:
  int FWidth = 0;
  int FHeight = 0;
  int FStride = 0;
  std::vector<uint8_t> FOwned;
  uint8_t* FWrapped = nullptr;
};

} // namespace gfx
