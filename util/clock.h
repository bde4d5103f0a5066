// The millisecond clock every animation and timer reads. The program uses the
// steady clock; tests install a virtual clock so glides and flashes run in
// virtual time, deterministic and instant.
#pragma once
#include <cstdint>

class Clock {
public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start, wrapping at 2^32.
  virtual uint32_t NowMs() = 0;
};

// The clock in use; the steady clock unless a test installed another.
Clock& CurrentClock();
// Installs clock (nullptr restores the steady clock). The caller keeps ownership.
void InstallClock(Clock* clock);

// A clock that moves only when read: every reading advances it by StepMs, so a
// busy-wait on it ends after a known number of readings.
class VirtualClock : public Clock {
public:
  explicit VirtualClock(uint32_t stepMs = 1) : StepMs(stepMs) {}
  uint32_t NowMs() override { return Now += StepMs; }
  void Advance(uint32_t ms) { Now += ms; }
  uint32_t Now = 0;
  uint32_t StepMs;
};
