// Colour bitmaps of the raster layer: 32-bit pixels 0x00RRGGBB (the shell's
// RGB32), rows top-down and contiguous; and 24-bit ones (B, G, R bytes, the
// same value without its empty byte) for the picture, which is only ever read
// into 32-bit bitmaps. Engine colours are Windows
// colour values 0x00BBGGRR; the helpers below convert at that boundary.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "gfx/geometry.h"

namespace gfx {

// Windows colour value (0x00BBGGRR) to a pixel (0x00RRGGBB) and back.
constexpr uint32_t PixelFromColor(uint32_t color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
constexpr uint32_t ColorFromPixel(uint32_t pixel) {
  return PixelFromColor(pixel);
}
constexpr uint32_t RGBPixel(uint32_t r, uint32_t g, uint32_t b) {
  return (r << 16) | (g << 8) | b;
}

// Growing the storage leaves new pixels uninitialised; SetSize clears them.
// Bitmaps of 2 MiB or more (the picture, the sheet, the board and its copies,
// a large group's image) ask for huge pages where the system grants them on
// request: their first touch then faults once every 2 MiB instead of every
// 4 KiB, which is most of what a fresh picture costs, and a drag of a large
// group, whose rows each lie on pages of their own in five bitmaps, no longer
// runs out of the processor's page table cache.
void AdviseHugePages(void* block, size_t bytes);

// Bitmaps of 256 KiB or more (the board, the screen, the picture) start on a
// page, where the heap would map them anyway. Two of them then have their rows
// at the same places within a page whatever the heap did before, so a copy
// between them runs at the same speed from one run to the next: a load
// 4 KiB apart from an earlier store waits for it, and how often that happens
// in a copy depends on where the two bitmaps start within their pages.
// Smaller ones start on a cache line.
template <typename T> struct PixelAllocator : std::allocator<T> {
  template <typename U> struct rebind { using other = PixelAllocator<U>; };
  PixelAllocator() = default;
  template <typename U> PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(size_t count) {
    const size_t bytes = count * sizeof(T);
    if (count > std::allocator_traits<std::allocator<T>>::max_size(*this)) throw std::bad_alloc();
    T* pixels = static_cast<T*>(::operator new(bytes, Alignment(bytes)));
    if (bytes >= size_t{2} << 20) AdviseHugePages(pixels, bytes);
    return pixels;
  }
  void deallocate(T* pixels, size_t count) {
    ::operator delete(pixels, Alignment(count * sizeof(T)));
  }
  template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
  template <typename U, typename... A> void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }

private:
  static std::align_val_t Alignment(size_t bytes) {
    return std::align_val_t{bytes >= (size_t{256} << 10) ? size_t{4096} : size_t{64}};
  }
};

// A bitmap owns its pixels, or draws into pixels lent to it (Borrow: the
// shell's backing store); either way its rows lie end to end.
class Bitmap {
public:
  Bitmap() = default;
  Bitmap(int width, int height) { SetSize(width, height); }
  // A copy owns its pixels, also of a bitmap that borrows them.
  Bitmap(const Bitmap& other)
      : FWidth(other.FWidth), FHeight(other.FHeight),
        FPixels(other.Bits(), other.Bits() + other.PixelCount()), FBits(FPixels.data()) {}
  Bitmap& operator=(const Bitmap& other) {
    if (this != &other) {
      FPixels.assign(other.Bits(), other.Bits() + other.PixelCount());
      FWidth = other.FWidth;
      FHeight = other.FHeight;
      FBits = FPixels.data();
    }
    return *this;
  }
  // A bitmap moved from is empty (0 x 0), never a size without its pixels.
  Bitmap(Bitmap&& other) noexcept
      : FWidth(std::exchange(other.FWidth, 0)), FHeight(std::exchange(other.FHeight, 0)),
        FPixels(std::exchange(other.FPixels, PixelVector())),
        FBits(std::exchange(other.FBits, nullptr)) {}
  Bitmap& operator=(Bitmap&& other) noexcept {
    if (this != &other) {
      FWidth = std::exchange(other.FWidth, 0);
      FHeight = std::exchange(other.FHeight, 0);
      FPixels = std::exchange(other.FPixels, PixelVector());
      FBits = std::exchange(other.FBits, nullptr);
    }
    return *this;
  }

  // Resizes to width x height; the contents are all black afterwards.
  void SetSize(int width, int height) {
    FWidth = width > 0 ? width : 0;
    FHeight = height > 0 ? height : 0;
    FPixels.assign(PixelCount(), 0);
    FBits = FPixels.data();
  }

  // Resizes to width x height leaving the pixels undefined, for a caller that
  // writes every one of them: a large fresh bitmap is then touched only once.
  void SetSizeForOverwrite(int width, int height) {
    FWidth = width > 0 ? width : 0;
    FHeight = height > 0 ? height : 0;
    FPixels = PixelVector();
    FPixels.resize(PixelCount());
    FBits = FPixels.data();
  }

  // Draws into width x height pixels of the caller's from now on, as they
  // are; its own are freed. The pixels must outlive the borrowing, which a
  // SetSize, a SetSizeForOverwrite or an assignment ends.
  void Borrow(uint32_t* pixels, int width, int height) {
    FPixels = PixelVector();
    FWidth = width > 0 ? width : 0;
    FHeight = height > 0 ? height : 0;
    FBits = pixels;
  }
  bool IsBorrowed() const { return FBits != FPixels.data(); }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  Rect Bounds() const { return {0, 0, FWidth, FHeight}; }

  uint32_t* Row(int y) { return FBits + static_cast<size_t>(y) * FWidth; }
  const uint32_t* Row(int y) const { return FBits + static_cast<size_t>(y) * FWidth; }
  uint32_t* Bits() { return FBits; }
  const uint32_t* Bits() const { return FBits; }
  uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, uint32_t pixel) { Row(y)[x] = pixel; }

  // The same size and pixels, wherever they lie.
  friend bool operator==(const Bitmap& a, const Bitmap& b) {
    return a.FWidth == b.FWidth && a.FHeight == b.FHeight &&
           std::equal(a.Bits(), a.Bits() + a.PixelCount(), b.Bits());
  }

private:
  using PixelVector = std::vector<uint32_t, PixelAllocator<uint32_t>>;
  size_t PixelCount() const { return static_cast<size_t>(FWidth) * FHeight; }

  int FWidth = 0;
  int FHeight = 0;
  PixelVector FPixels;
  uint32_t* FBits = nullptr; // FPixels' or borrowed
};

// The 24-bit pixel at p (B, G, R) as 0x00RRGGBB, and back.
inline uint32_t LoadPixel24(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
}
inline void StorePixel24(uint8_t* p, uint32_t pixel) {
  p[0] = static_cast<uint8_t>(pixel);
  p[1] = static_cast<uint8_t>(pixel >> 8);
  p[2] = static_cast<uint8_t>(pixel >> 16);
}

class Bitmap24 {
public:
  static constexpr int PixelBytes = 3;

  Bitmap24() = default;
  Bitmap24(int width, int height) { SetSize(width, height); }
  Bitmap24(const Bitmap24&) = default;
  Bitmap24& operator=(const Bitmap24&) = default;
  // Moved from, it is empty (0 x 0) like a Bitmap.
  Bitmap24(Bitmap24&& other) noexcept
      : FWidth(std::exchange(other.FWidth, 0)), FHeight(std::exchange(other.FHeight, 0)),
        FBytes(std::exchange(other.FBytes, ByteVector())) {}
  Bitmap24& operator=(Bitmap24&& other) noexcept {
    if (this != &other) {
      FWidth = std::exchange(other.FWidth, 0);
      FHeight = std::exchange(other.FHeight, 0);
      FBytes = std::exchange(other.FBytes, ByteVector());
    }
    return *this;
  }

  // Resizes to width x height, all black.
  void SetSize(int width, int height) {
    Resize(width, height);
    FBytes.assign(ByteCount(), 0);
  }
  // Resizes leaving the pixels undefined, for a caller that writes them all.
  void SetSizeForOverwrite(int width, int height) {
    Resize(width, height);
    FBytes = ByteVector();
    FBytes.resize(ByteCount());
  }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  Rect Bounds() const { return {0, 0, FWidth, FHeight}; }

  uint8_t* Row(int y) { return FBytes.data() + static_cast<size_t>(y) * FWidth * PixelBytes; }
  const uint8_t* Row(int y) const {
    return FBytes.data() + static_cast<size_t>(y) * FWidth * PixelBytes;
  }
  uint8_t* Bits() { return FBytes.data(); }
  const uint8_t* Bits() const { return FBytes.data(); }
  uint32_t Pixel(int x, int y) const { return LoadPixel24(Row(y) + x * PixelBytes); }
  void SetPixel(int x, int y, uint32_t pixel) { StorePixel24(Row(y) + x * PixelBytes, pixel); }

  friend bool operator==(const Bitmap24&, const Bitmap24&) = default;

private:
  using ByteVector = std::vector<uint8_t, PixelAllocator<uint8_t>>;
  void Resize(int width, int height) {
    FWidth = width > 0 ? width : 0;
    FHeight = height > 0 ? height : 0;
  }
  size_t ByteCount() const { return static_cast<size_t>(FWidth) * FHeight * PixelBytes; }

  int FWidth = 0;
  int FHeight = 0;
  ByteVector FBytes;
};

// A row of 24-bit pixels widened to 32 bits, and narrowed back.
void WidenRow(uint32_t* to, const uint8_t* from, int count);
void NarrowRow(uint8_t* to, const uint32_t* from, int count);

// Whole-bitmap conversions, for the tools and tests that compare or save them.
Bitmap Widened(const Bitmap24& bitmap);
Bitmap24 Narrowed(const Bitmap& bitmap);

} // namespace gfx
