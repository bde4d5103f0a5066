#include "util/random.h"

uint32_t RandomState = 0;

uint32_t Random(uint32_t n) {
  RandomState = RandomState * 134775813u + 1u;
  return static_cast<uint32_t>((static_cast<uint64_t>(RandomState) * n) >> 32);
}

void ResetRandom() {
  RandomState = 0;
}
