// Ratios of two operations' times measured side by side, for benchmarks whose
// baseline and measured operation must meet the same load of the machine.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

// One run of what's time over one of base's, measured side by side: in each
// of 63 rounds baseTimes runs of base (run(i) for i = 0 ..), then whatTimes
// runs of what; the median of the rounds' ratios. A load that comes and goes
// on the machine meets both alike, so the ratio holds still where two times
// measured seconds apart would not.
template <class Base, class What>
double PairedRatio(int baseTimes, Base&& base, int whatTimes, What&& what) {
  auto perRun = [](int times, auto& run) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i)
      run(i);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count() / times;
  };
  constexpr int rounds = 63;
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    const double b = perRun(baseTimes, base);
    ratios.push_back(perRun(whatTimes, what) / b);
  }
  std::nth_element(ratios.begin(), ratios.begin() + rounds / 2, ratios.end());
  return ratios[static_cast<size_t>(rounds / 2)];
}
