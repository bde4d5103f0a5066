// SortRecords: the in-place quicksort every list of pieces and trays goes
// through. It owns no memory and allocates nothing; it guarantees the exact
// order of equal records that its fixed steps produce (saved layouts and
// arranged trays depend on it), so it is deliberately not stable. It never
// reads or writes outside the count records it is given.
#pragma once
#include <cstddef>

// compare(a, b) < 0 when record a must come before record b; context is passed through.
using RecordCompare = int (*)(const void* a, const void* b, const void* context);

// Sorts count records of size bytes each, starting at base. A comparison that
// is not a consistent order raises ZoduError instead of running off the array.
void SortRecords(void* base, std::size_t count, std::size_t size, RecordCompare compare,
                 const void* context);

// The same with any callable int(const void*, const void*), lambdas with captures included.
template <class Compare>
void SortRecords(void* base, std::size_t count, std::size_t size, const Compare& compare) {
  SortRecords(
      base, count, size,
      [](const void* a, const void* b, const void* context) {
        return (*static_cast<const Compare*>(context))(a, b);
      },
      &compare);
}
