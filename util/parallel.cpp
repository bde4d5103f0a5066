#include "util/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

int WorkerCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int cpus = 0;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    cpus = CPU_COUNT(&allowed);
  else // a machine with more CPUs than the set holds: it has enough
    cpus = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cpus, 1, MaxWorkers);
}

namespace {

// The shared state of one ParallelForEach call.
struct TWorkQueue {
  explicit TWorkQueue(int count) : Count(count), Finished(static_cast<size_t>(count)) {}

  // Takes items until none is left or the queue is stopped; afterEach, when
  // given, runs after every item this thread finished.
  void Run(int worker, const std::function<void(int, int)>& work,
           const std::function<void()>& afterEach = nullptr) {
    while (!Stopped.load(std::memory_order_relaxed)) {
      const int k = Next.fetch_add(1, std::memory_order_relaxed);
      if (k >= Count) return;
      try {
        work(worker, k);
      } catch (...) {
        Fail(std::current_exception());
        return;
      }
      Finished[static_cast<size_t>(k)].store(true, std::memory_order_release);
      if (afterEach) afterEach();
    }
  }

  void Fail(std::exception_ptr error) {
    const std::lock_guard<std::mutex> lock(ErrorLock);
    if (!Error) Error = error;
    Stopped.store(true, std::memory_order_relaxed);
  }

  const int Count;
  std::atomic<int> Next{0};
  std::atomic<bool> Stopped{false};
  std::vector<std::atomic<bool>> Finished;
  std::mutex ErrorLock;
  std::exception_ptr Error;
};

// Stops the queue and joins the helper threads however the calling thread
// leaves, also when a report throws.
struct TJoiner {
  TWorkQueue& Queue;
  std::vector<std::thread> Threads;
  ~TJoiner() {
    Queue.Stopped.store(true, std::memory_order_relaxed);
    for (std::thread& t : Threads)
      t.join();
  }
};

} // namespace

void ParallelForEach(int count, int workers, const std::function<void(int worker, int k)>& work,
                     const std::function<void(int k)>& done) {
  if (count <= 0) return;
  TWorkQueue queue(count);
  int reported = 0;
  const std::function<void()> report = [&] {
    while (done && reported < count &&
           queue.Finished[static_cast<size_t>(reported)].load(std::memory_order_acquire))
      done(reported++);
  };
  {
    TJoiner joiner{queue, {}};
    const int helpers = std::clamp(workers, 1, count) - 1;
    for (int w = 1; w <= helpers; ++w) {
      try {
        joiner.Threads.emplace_back([&queue, &work, w] { queue.Run(w, work); });
      } catch (const std::system_error&) {
        break; // no more threads to be had: the ones running share the work
      }
    }
    // The calling thread works too, reporting what is finished between items.
    queue.Run(0, work, report);
  }
  if (queue.Error) std::rethrow_exception(queue.Error);
  report();
}
