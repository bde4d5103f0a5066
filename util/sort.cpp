#include "util/sort.h"

#include <algorithm>

#include "util/error.h"

namespace {

// Byte offsets are kept at full width. Sixteen-bit offsets give the same
// orders on every array under 64 KiB, but beyond that the pivot offset would
// wrap and point outside the part being sorted.
struct QuickSorter {
  unsigned char* Base;
  std::ptrdiff_t Size;
  RecordCompare Compare;
  const void* Context;

  int Cmp(std::ptrdiff_t a, std::ptrdiff_t b) const { return Compare(Base + a, Base + b, Context); }

  void Swap(std::ptrdiff_t a, std::ptrdiff_t b) const {
    std::swap_ranges(Base + a, Base + a + Size, Base + b);
  }

  void Sort(std::ptrdiff_t l, std::ptrdiff_t r) const {
    if (l >= r) return;
    const std::ptrdiff_t last = r * Size;
    std::ptrdiff_t i = l * Size;
    do {
      std::ptrdiff_t j = r * Size;
      std::ptrdiff_t p = ((l + r) / 2) * Size;
      const std::ptrdiff_t first = l * Size;
      do {
        // With a consistent order the pivot record stops both scans; the
        // checks only catch a comparison that contradicts itself.
        while (Cmp(i, p) < 0) {
          i += Size;
          ZODU_ASSERT(i <= last);
        }
        while (Cmp(p, j) < 0) {
          j -= Size;
          ZODU_ASSERT(j >= first);
        }
        if (i < j) {
          Swap(i, j);
          // The pivot is compared where it lies, so p follows it.
          if (i == p)
            p = j;
          else if (j == p)
            p = i;
        }
        if (i <= j) {
          i += Size;
          j -= Size;
        }
      } while (i < j);
      if (l * Size < j) Sort(l, j / Size);
      l = i / Size;
    } while (l < r);
  }
};

} // namespace

void SortRecords(void* base, std::size_t count, std::size_t size, RecordCompare compare,
                 const void* context) {
  // Nothing to sort; for an empty list count - 1 would not even be an index.
  if (count < 2 || size == 0) return;
  QuickSorter sorter{static_cast<unsigned char*>(base), static_cast<std::ptrdiff_t>(size), compare,
                     context};
  sorter.Sort(0, static_cast<std::ptrdiff_t>(count) - 1);
}
