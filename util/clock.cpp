#include "util/clock.h"

#include <chrono>

namespace {

class SteadyClock : public Clock {
public:
  uint32_t NowMs() override {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

SteadyClock TheSteadyClock;
Clock* Installed = nullptr;

} // namespace

Clock& CurrentClock() {
  return Installed ? *Installed : TheSteadyClock;
}

void InstallClock(Clock* clock) {
  Installed = clock;
}
