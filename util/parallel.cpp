#include "util/parallel.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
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

using TWork = std::function<void(int, int)>;

// The shared state of one ParallelForEach call.
struct TWorkQueue {
  explicit TWorkQueue(int count) : Count(count), Finished(static_cast<size_t>(count)) {}

  // Takes items until none is left or the queue is stopped; afterEach, when
  // given, runs after every item this thread finished.
  void Run(int worker, const TWork& work, const std::function<void()>& afterEach = nullptr) {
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

// Helpers of one call, made for it: stops the queue and joins them however the
// calling thread leaves, also when a report throws.
struct TOwnHelpers {
  TWorkQueue& Queue;
  std::vector<std::thread> Threads;

  void Start(int helpers, const TWork& work) {
    for (int w = 1; w <= helpers; ++w) {
      try {
        Threads.emplace_back([this, &work, w] { Queue.Run(w, work); });
      } catch (const std::system_error&) {
        break; // no more threads to be had: the ones running share the work
      }
    }
  }
  ~TOwnHelpers() {
    Queue.Stopped.store(true, std::memory_order_relaxed);
    for (std::thread& t : Threads)
      t.join();
  }
};

// The helper threads kept for the program's life, asleep between jobs. Helper
// h (1 ..) works as worker h on the queue of the job in hand when h is among
// those wanted. The pool is never destroyed, so a helper never wakes into a
// freed pool at exit; a child made by fork() has none of its threads and
// never uses it.
class TPool {
public:
  static TPool& Instance() {
    static TPool* const pool = new TPool;
    return *pool;
  }

  // One job at a time: a caller that finds the pool busy, or is a forked
  // child of its process, makes its own helpers.
  std::unique_lock<std::mutex> TryClaim() {
    if (getpid() != FOwner) return {};
    return std::unique_lock<std::mutex>(FClaim, std::try_to_lock);
  }

  // Wakes up to helpers threads on queue; the caller must Finish the job.
  void Start(int helpers, TWorkQueue& queue, const TWork& work) {
    const std::lock_guard<std::mutex> lock(FLock);
    while (FHelpers < helpers) {
      try {
        std::thread([this, h = FHelpers + 1] { Serve(h); }).detach();
      } catch (const std::system_error&) {
        break; // no more threads to be had: the ones there share the work
      }
      ++FHelpers;
    }
    FQueue = &queue;
    FWork = &work;
    FWanted = std::min(helpers, FHelpers);
    FBusy = FWanted;
    ++FJob;
    FWake.notify_all();
  }

  // Stops the queue's remaining items from starting and waits until every
  // helper has left it.
  void Finish(TWorkQueue& queue) {
    queue.Stopped.store(true, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(FLock);
    FIdle.wait(lock, [this] { return FBusy == 0; });
    FQueue = nullptr;
    FWork = nullptr;
  }

private:
  TPool() = default;

  void Serve(int h) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
      FWake.wait(lock, [&] { return FJob != seen; });
      seen = FJob;
      if (h > FWanted) continue;
      TWorkQueue& queue = *FQueue;
      const TWork& work = *FWork;
      lock.unlock();
      queue.Run(h, work);
      lock.lock();
      if (--FBusy == 0) FIdle.notify_all();
    }
  }

  const pid_t FOwner = getpid();
  std::mutex FClaim;
  std::mutex FLock;
  std::condition_variable FWake, FIdle;
  int FHelpers = 0;
  uint64_t FJob = 0;
  int FWanted = 0;
  int FBusy = 0;
  TWorkQueue* FQueue = nullptr;
  const TWork* FWork = nullptr;
};

// Finishes the pool's job however the calling thread leaves.
struct TPoolJob {
  TPool& Pool;
  TWorkQueue& Queue;
  ~TPoolJob() { Pool.Finish(Queue); }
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
  const int helpers = std::clamp(workers, 1, count) - 1;
  if (helpers == 0) {
    queue.Run(0, work, report);
  } else if (TPool& pool = TPool::Instance(); auto claim = pool.TryClaim()) {
    pool.Start(helpers, queue, work);
    const TPoolJob job{pool, queue};
    // The calling thread works too, reporting what is finished between items.
    queue.Run(0, work, report);
  } else {
    TOwnHelpers own{queue, {}};
    own.Start(helpers, work);
    queue.Run(0, work, report);
  }
  if (queue.Error) std::rethrow_exception(queue.Error);
  report();
}
