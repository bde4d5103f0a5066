#include "gfx/mono_bitmap.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "util/error.h"

namespace gfx {

MonoBitmap MonoBitmap::Wrap(uint8_t* data, size_t size, int width, int height) {
  ZODU_ASSERT(width >= 0 && height >= 0);
  MonoBitmap result;
  result.FWidth = width;
  result.FHeight = height;
  result.FStride = StrideFor(width);
  ZODU_ASSERT(result.ByteSize() <= size);
  if (result.ByteSize() > 0) {
    ZODU_ASSERT(data != nullptr);
    result.FWrapped = data;
  } else {
    result.FWidth = result.FHeight = result.FStride = 0;
  }
  return result;
}

MonoBitmap::MonoBitmap(const MonoBitmap& other)
    : FWidth(other.FWidth), FHeight(other.FHeight), FStride(other.FStride),
      FOwned(other.Bits(), other.Bits() + other.ByteSize()) {}

MonoBitmap& MonoBitmap::operator=(const MonoBitmap& other) {
  if (this != &other) {
    std::vector<uint8_t> bytes(other.Bits(), other.Bits() + other.ByteSize());
    FWidth = other.FWidth;
    FHeight = other.FHeight;
    FStride = other.FStride;
    FOwned = std::move(bytes);
    FWrapped = nullptr;
  }
  return *this;
}

MonoBitmap::MonoBitmap(MonoBitmap&& other) noexcept
    : FWidth(std::exchange(other.FWidth, 0)), FHeight(std::exchange(other.FHeight, 0)),
      FStride(std::exchange(other.FStride, 0)), FOwned(std::move(other.FOwned)),
      FWrapped(std::exchange(other.FWrapped, nullptr)) {
  other.FOwned.clear();
}

MonoBitmap& MonoBitmap::operator=(MonoBitmap&& other) noexcept {
  if (this != &other) {
    FWidth = std::exchange(other.FWidth, 0);
    FHeight = std::exchange(other.FHeight, 0);
    FStride = std::exchange(other.FStride, 0);
    FOwned = std::move(other.FOwned);
    other.FOwned.clear();
    FWrapped = std::exchange(other.FWrapped, nullptr);
  }
  return *this;
}

void MonoBitmap::SetSize(int width, int height) {
  FWidth = std::max(width, 0);
  FHeight = std::max(height, 0);
  if (FWidth == 0 || FHeight == 0) FWidth = FHeight = 0;
  FStride = StrideFor(FWidth);
  FWrapped = nullptr;
  FOwned.assign(ByteSize(), 0xFF);
}

void MonoBitmap::Fill(bool white) {
  if (ByteSize() > 0) std::memset(Bits(), white ? 0xFF : 0x00, ByteSize());
}

bool operator==(const MonoBitmap& a, const MonoBitmap& b) {
  if (a.FWidth != b.FWidth || a.FHeight != b.FHeight) return false;
  const int whole = a.FWidth / 8;
  const int rest = a.FWidth % 8;
  const uint8_t lastMask = static_cast<uint8_t>(0xFF << (8 - rest));
  for (int y = 0; y < a.FHeight; ++y) {
    const uint8_t* ra = a.Row(y);
    const uint8_t* rb = b.Row(y);
    if (std::memcmp(ra, rb, whole) != 0) return false;
    if (rest != 0 && ((ra[whole] ^ rb[whole]) & lastMask) != 0) return false;
  }
  return true;
}

} // namespace gfx
