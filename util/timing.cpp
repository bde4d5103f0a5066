#include "util/timing.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// VmHWM of /proc/self/status in KiB, 0 when it cannot be read.
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

struct TPhaseClock {
  TPhaseClock() {
    const char* value = std::getenv("ZODU_TIMING");
    On = value && std::strcmp(value, "1") == 0;
    Loaded = Last = MonotonicMs();
    // The loader's and the libraries' share: this runs before main.
    Mark("process start");
  }

  void Mark(const char* phase) {
    if (!On) return;
    const double now = MonotonicMs();
    std::fprintf(
        stderr,
        "zodu timing: %-18s %8.1f ms, %8.1f ms since loaded, clock %.1f ms, peak RSS %ld MiB\n",
        phase, now - Last, now - Loaded, now, PeakResidentKiB() / 1024);
    Last = now;
  }

  bool On = false;
  double Loaded = 0;
  double Last = 0;
};

TPhaseClock PhaseClock;

} // namespace

void MarkPhase(const char* phase) {
  PhaseClock.Mark(phase);
}

double TimingClock() {
  return MonotonicMs();
}

void MarkEvent(const char* event, double startMs) {
  if (!PhaseClock.On) return;
  const double now = MonotonicMs();
  std::fprintf(stderr, "zodu event: %-18s %8.1f ms, clock %.1f ms\n", event, now - startMs, now);
}
