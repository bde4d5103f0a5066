// Ratios of two operations' times measured side by side, for benchmarks whose
// baseline and measured operation must meet the same load of the machine.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

namespace paired {

using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The time of one of times runs of run(0), run(1) .., timed together.
template <class Run> double PerRun(int times, Run& run) {
  const auto start = Clock::now();
  for (int i = 0; i < times; ++i)
    run(i);
  return Since(start) / times;
}

// The median of rounds' ratios whatRound() / baseRound(), each the time of
// one run. The rounds go on for at least 63 rounds and two seconds: the
// machine's speed drifts from one second to the next, and not alike for a
// copy and a drawing, so rounds of one moment alone would give that
// moment's ratio.
template <class BaseRound, class WhatRound>
double MedianRatio(BaseRound&& baseRound, WhatRound&& whatRound) {
  constexpr size_t minRounds = 63;
  constexpr double minSeconds = 2;
  std::vector<double> ratios;
  const auto start = Clock::now();
  while (ratios.size() < minRounds || Since(start) < minSeconds) {
    const double b = baseRound();
    ratios.push_back(whatRound() / b);
  }
  const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
  std::nth_element(ratios.begin(), middle, ratios.end());
  return *middle;
}

} // namespace paired

// One run of what's time over one of base's, measured side by side: in each
// round baseTimes runs of base (run(i) for i = 0 ..), then whatTimes runs of
// what. A load that comes and goes on the machine meets both alike, so the
// ratio holds still where two times measured seconds apart would not.
template <class Base, class What>
double PairedRatio(int baseTimes, Base&& base, int whatTimes, What&& what) {
  return paired::MedianRatio([&] { return paired::PerRun(baseTimes, base); },
                             [&] { return paired::PerRun(whatTimes, what); });
}

// The same for an operation that must be set up again before each run, as a
// drop needs a lift: prepare(i) runs before each what(i), outside its time.
template <class Base, class Prepare, class What>
double PreparedPairedRatio(int baseTimes, Base&& base, int whatTimes, Prepare&& prepare,
                           What&& what) {
  return paired::MedianRatio([&] { return paired::PerRun(baseTimes, base); },
                             [&] {
                               double seconds = 0;
                               for (int i = 0; i < whatTimes; ++i) {
                                 prepare(i);
                                 const auto start = paired::Clock::now();
                                 what(i);
                                 seconds += paired::Since(start);
                               }
                               return seconds / whatTimes;
                             });
}
