// THRTimer: the millisecond clock of short animations (glides, flashes, the
// tray zoom). It reads CurrentClock() on every call, so a test that installs a
// VirtualClock drives it in virtual time. Wait busy-waits without processing
// messages or sleeping; it owns no system resource on this platform.
#pragma once
#include <cstdint>

class THRTimer {
public:
  // resolution: the timer period asked for in milliseconds; the steady clock
  // counts single milliseconds, so it is at least 1.
  explicit THRTimer(uint16_t resolution);

  // Milliseconds since an arbitrary start, wrapping at 2^32.
  uint32_t GetTime() const;
  // Spins until the first reading later than the start reading + ms, also
  // across the clock's wrap at 2^32.
  void Wait(uint32_t ms) const;

  // The clock could be read; always so with the steady clock.
  bool Available = true;
  uint16_t Resolution;
};
