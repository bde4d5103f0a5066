// Colour bitmaps of the raster layer: 32-bit pixels 0x00RRGGBB (the shell's
// RGB32), rows top-down and contiguous. Engine colours are Windows colour
// values 0x00BBGGRR; the helpers below convert at that boundary.
#pragma once
#include <cstdint>
#include <memory>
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

class Bitmap {
public:
  Bitmap() = default;
  Bitmap(int width, int height) { SetSize(width, height); }
  Bitmap(const Bitmap&) = default;
  Bitmap& operator=(const Bitmap&) = default;
  // A bitmap moved from is empty (0 x 0), never a size without its pixels.
  Bitmap(Bitmap&& other) noexcept
      : FWidth(std::exchange(other.FWidth, 0)), FHeight(std::exchange(other.FHeight, 0)),
        FPixels(std::exchange(other.FPixels, PixelVector())) {}
  Bitmap& operator=(Bitmap&& other) noexcept {
    if (this != &other) {
      FWidth = std::exchange(other.FWidth, 0);
      FHeight = std::exchange(other.FHeight, 0);
      FPixels = std::exchange(other.FPixels, PixelVector());
    }
    return *this;
  }

  // Resizes to width x height; the contents are all black afterwards.
  void SetSize(int width, int height) {
    FWidth = width > 0 ? width : 0;
    FHeight = height > 0 ? height : 0;
    FPixels.assign(static_cast<size_t>(FWidth) * FHeight, 0);
  }

  // Resizes to width x height leaving the pixels undefined, for a caller that
  // writes every one of them: a large fresh bitmap is then touched only once.
  void SetSizeForOverwrite(int width, int height) {
    FWidth = width > 0 ? width : 0;
    FHeight = height > 0 ? height : 0;
    FPixels = PixelVector();
    FPixels.resize(static_cast<size_t>(FWidth) * FHeight);
  }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }
  Rect Bounds() const { return {0, 0, FWidth, FHeight}; }

  uint32_t* Row(int y) { return FPixels.data() + static_cast<size_t>(y) * FWidth; }
  const uint32_t* Row(int y) const { return FPixels.data() + static_cast<size_t>(y) * FWidth; }
  uint32_t* Bits() { return FPixels.data(); }
  const uint32_t* Bits() const { return FPixels.data(); }
  uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
  void SetPixel(int x, int y, uint32_t pixel) { Row(y)[x] = pixel; }

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
  // Growing the storage leaves new pixels uninitialised; SetSize clears them.
  // Large pictures and sheets ask for huge pages where the system grants them
  // on request: their first touch then faults once every 2 MiB instead of
  // every 4 KiB, which is most of what a fresh picture costs.
  struct DefaultInit : std::allocator<uint32_t> {
    template <typename U> struct rebind { using other = DefaultInit; };
    static constexpr bool LargeBlock(size_t count) {
      return count * sizeof(uint32_t) >= size_t{8} << 20;
    }
    uint32_t* allocate(size_t count);
    template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... A> void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
  };
  using PixelVector = std::vector<uint32_t, DefaultInit>;

  int FWidth = 0;
  int FHeight = 0;
  PixelVector FPixels;
};

} // namespace gfx
