#include "util/mmtimer.h"

#include <algorithm>

#include "util/clock.h"

namespace {
// The steady clock's smallest step, the counterpart of a device's minimum period.
constexpr uint16_t MinimumPeriodMs = 1;
} // namespace

THRTimer::THRTimer(uint16_t resolution) : Resolution(std::max(resolution, MinimumPeriodMs)) {}

uint32_t THRTimer::GetTime() const {
  return CurrentClock().NowMs();
}

void THRTimer::Wait(uint32_t ms) const {
  const uint32_t start = GetTime();
  // Elapsed time in unsigned arithmetic, so a wait that spans the wrap at
  // 2^32 lasts as long as any other (start + ms would wrap and end it at once).
  while (GetTime() - start <= ms) {
  }
}
