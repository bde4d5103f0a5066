#include "gfx/bitmap.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

namespace gfx {

void AdviseHugePages(void* block, size_t bytes) {
  // The whole 2 MiB steps inside the block; the allocator keeps the edges.
  constexpr uintptr_t HugePage = uintptr_t{2} << 20;
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t begin = (start + HugePage - 1) & ~(HugePage - 1);
  const uintptr_t end = (start + bytes) & ~(HugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void WidenRow(uint32_t* to, const uint8_t* from, int count) {
  int i = 0;
  // Four bytes at a time wherever the fourth is the next pixel's first.
  for (; i + 1 < count; ++i) {
    uint32_t pixel;
    std::memcpy(&pixel, from + 3 * i, sizeof pixel);
    to[i] = pixel & 0x00FFFFFFu;
  }
  if (i < count) to[i] = LoadPixel24(from + 3 * i);
}

void NarrowRow(uint8_t* to, const uint32_t* from, int count) {
  for (int i = 0; i < count; ++i)
    StorePixel24(to + 3 * i, from[i]);
}

Bitmap Widened(const Bitmap24& bitmap) {
  Bitmap out;
  out.SetSizeForOverwrite(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y)
    WidenRow(out.Row(y), bitmap.Row(y), bitmap.Width());
  return out;
}

Bitmap24 Narrowed(const Bitmap& bitmap) {
  Bitmap24 out;
  out.SetSizeForOverwrite(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y)
    NarrowRow(out.Row(y), bitmap.Row(y), bitmap.Width());
  return out;
}

} // namespace gfx
