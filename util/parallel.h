// Per-item steps (the cut's pieces, the redraw's bands) spread over a few
// threads. ParallelForEach hands every item to exactly one worker and reports
// items on the calling thread in index order, so products and progress are
// those of a plain loop whatever the number of threads. The helper threads are
// made once and sleep between calls; a call that finds them busy (a nested or
// a concurrent one) makes its own for its duration. A worker's exception never
// escapes on its thread: the first one is rethrown on the caller.
#pragma once
#include <functional>

// Threads a step may use, counting the calling thread: the CPUs the calling
// thread may run on (its affinity mask, which taskset and a container's CPU set
// narrow), at most MaxWorkers, at least 1. More threads than CPUs would only
// take turns on them.
int WorkerCount();
inline constexpr int MaxWorkers = 8;

// Runs work(worker, k) once for every item k in 0 .. count - 1, on up to
// workers threads (worker numbers 0 .. workers - 1, 0 the calling thread, no
// two threads with one number at a time), and calls done(k), when given, on
// the calling thread for every k in increasing order, each after work(k) has
// returned. work must touch only item k's products and its worker's own
// scratch. After a failure no further item is started and no further done is
// called; the call returns when every worker has stopped working on it.
void ParallelForEach(int count, int workers, const std::function<void(int worker, int k)>& work,
                     const std::function<void(int k)>& done = nullptr);
