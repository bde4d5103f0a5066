#include "gfx/bitmap.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace gfx {

uint32_t* Bitmap::DefaultInit::allocate(size_t count) {
  uint32_t* pixels = std::allocator<uint32_t>::allocate(count);
  if (LargeBlock(count)) {
    // The whole 2 MiB steps inside the block; the allocator keeps the edges.
    constexpr uintptr_t HugePage = uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<uintptr_t>(pixels) + HugePage - 1) & ~(HugePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(pixels + count)) & ~(HugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
  return pixels;
}

} // namespace gfx
