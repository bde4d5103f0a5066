#include "util/parallel.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ParallelForEach, WorksEveryItemOnceAndReportsThemInOrderOnTheCallingThread) {
  for (const int workers : {1, 3, MaxWorkers}) {
    for (const int count : {0, 1, 2, 97}) {
      std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
      std::vector<int> reported;
      std::atomic<bool> badWorker{false};
      const std::thread::id caller = std::this_thread::get_id();
      bool reportedElsewhere = false, reportedEarly = false;
      ParallelForEach(
          count, workers,
          [&](int worker, int k) {
            if (worker < 0 || worker >= workers) badWorker = true;
            // Uneven work, so items finish out of order.
            if (k % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++runs[static_cast<size_t>(k)];
          },
          [&](int k) {
            reportedElsewhere |= std::this_thread::get_id() != caller;
            reportedEarly |= runs[static_cast<size_t>(k)].load() != 1;
            reported.push_back(k);
          });
      for (int k = 0; k < count; ++k)
        EXPECT_EQ(runs[static_cast<size_t>(k)].load(), 1) << k;
      std::vector<int> order(static_cast<size_t>(count));
      for (int k = 0; k < count; ++k)
        order[static_cast<size_t>(k)] = k;
      EXPECT_EQ(reported, order) << workers << " workers, " << count << " items";
      EXPECT_FALSE(badWorker);
      EXPECT_FALSE(reportedElsewhere);
      EXPECT_FALSE(reportedEarly) << "an item was reported before its work returned";
    }
  }
}

TEST(ParallelForEach, ReportsWhileItWorksNotOnlyAtTheEnd) {
  // Alone, the calling thread reports each item before it starts the next:
  // progress moves while the work goes on.
  std::vector<int> events;
  ParallelForEach(
      4, 1, [&](int, int k) { events.push_back(k); }, [&](int k) { events.push_back(100 + k); });
  EXPECT_EQ(events, (std::vector<int>{0, 100, 1, 101, 2, 102, 3, 103}));
}

TEST(ParallelForEach, GivesEachWorkerItsOwnNumberForItsScratch) {
  // Two items sharing a worker's scratch at the same time would race: every
  // worker number is used by one thread only.
  const int workers = 4;
  std::vector<std::atomic<int>> busy(workers);
  std::atomic<bool> shared{false};
  ParallelForEach(64, workers, [&](int worker, int) {
    if (++busy[static_cast<size_t>(worker)] != 1) shared = true;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    --busy[static_cast<size_t>(worker)];
  });
  EXPECT_FALSE(shared);
}

TEST(ParallelForEach, RethrowsAFailureOnTheCallerAndStartsNoFurtherItem) {
  for (const int workers : {1, 4}) {
    std::atomic<int> started{0};
    std::vector<int> reported;
    EXPECT_THROW(ParallelForEach(
                     1000, workers,
                     [&](int, int k) {
                       ++started;
                       if (k == 10) throw std::runtime_error("item 10");
                       std::this_thread::sleep_for(std::chrono::microseconds(50));
                     },
                     [&](int k) { reported.push_back(k); }),
                 std::runtime_error);
    // The items already running when 10 failed may finish; no others start.
    EXPECT_LT(started.load(), 10 + 2 * workers) << workers << " workers";
    for (int k : reported)
      EXPECT_LT(k, 10) << "nothing at or after the failed item is reported";
  }
}

// The thread's affinity narrowed as taskset does: the workers follow the CPUs
// allowed, not the machine's count, up to the cap.
TEST(WorkerCount, FollowsTheCpusTheThreadMayRunOn) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &original)) cpus.push_back(cpu);
  EXPECT_EQ(WorkerCount(), std::min<int>(static_cast<int>(cpus.size()), MaxWorkers));
  for (const size_t allowed : {size_t{1}, size_t{2}}) {
    if (cpus.size() < allowed) GTEST_SKIP() << "only " << cpus.size() << " CPU";
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    for (size_t i = 0; i < allowed; ++i)
      CPU_SET(cpus[i], &narrow);
    ASSERT_EQ(sched_setaffinity(0, sizeof narrow, &narrow), 0);
    const int workers = WorkerCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(workers, static_cast<int>(allowed));
  }
}

// The kept helpers serve one call at a time: a call from inside an item, or
// from another thread meanwhile, makes its own and still works every item once.
TEST(ParallelForEach, NestedAndConcurrentCallsEachWorkEveryItemOnce) {
  auto run = [](int count, int workers, bool nest) {
    std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
    std::atomic<int> nested{0};
    ParallelForEach(count, workers, [&](int, int k) {
      ++runs[static_cast<size_t>(k)];
      if (nest && k % 50 == 0) ParallelForEach(10, 3, [&](int, int) { ++nested; });
    });
    bool once = true;
    for (const auto& r : runs)
      once &= r.load() == 1;
    return once && nested.load() == (nest ? 10 * ((count + 49) / 50) : 0);
  };
  std::vector<std::thread> callers;
  std::atomic<int> good{0};
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round)
        good += run(300, 2 + t, t % 2 == 0) ? 1 : 0;
    });
  for (std::thread& t : callers)
    t.join();
  EXPECT_EQ(good.load(), 80);
}

// A child made by fork() has none of its parent's threads: its calls must not
// wait for the parent's helpers.
TEST(ParallelForEach, AForkedChildWorksWithoutItsParentsHelpers) {
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
  GTEST_SKIP() << "ThreadSanitizer cannot start threads in a forked child";
#endif
#endif
  ParallelForEach(64, 4, [](int, int) {});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::atomic<int> done{0};
    ParallelForEach(500, 4, [&](int, int) { ++done; });
    ::_exit(done.load() == 500 ? 0 : 1);
  }
  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the child hung";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
