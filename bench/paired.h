// Ratios of two operations' times measured side by side, for benchmarks whose
// baseline and measured operation must meet the same load of the machine.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

// One run of what's time over one of base's, measured side by side: in each
// round baseTimes runs of base (run(i) for i = 0 ..), then whatTimes runs of
// what; the median of the rounds' ratios. A load that comes and goes on the
// machine meets both alike, so the ratio holds still where two times measured
// seconds apart would not. The rounds go on for at least 63 rounds and two
// seconds: the machine's speed drifts from one second to the next, and not
// alike for a copy and a drawing, so rounds of one moment alone would give
// that moment's ratio.
template <class Base, class What>
double PairedRatio(int baseTimes, Base&& base, int whatTimes, What&& what) {
  using Clock = std::chrono::steady_clock;
  auto perRun = [](int times, auto& run) {
    const auto start = Clock::now();
    for (int i = 0; i < times; ++i)
      run(i);
    const std::chrono::duration<double> took = Clock::now() - start;
    return took.count() / times;
  };
  constexpr int minRounds = 63;
  constexpr std::chrono::seconds minSpan{2};
  std::vector<double> ratios;
  const auto start = Clock::now();
  while (ratios.size() < minRounds || Clock::now() - start < minSpan) {
    const double b = perRun(baseTimes, base);
    ratios.push_back(perRun(whatTimes, what) / b);
  }
  const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
  std::nth_element(ratios.begin(), middle, ratios.end());
  return *middle;
}
