#pragma once
// Worker threads for loops over independent items: T workers, worker t
// taking the items t, t + T, ..., all joined before the loop returns.
#include <thread>

#include "core/alloc.h"

// threads, or one per processor when threads is 0 (at least 1).
unsigned worker_thread_count(unsigned threads) noexcept;

// Runs work(t, T) for t = 0 .. T - 1 on T = worker_thread_count(threads)
// threads; a worker that cannot be started runs on the calling thread.
template <class Work>
void run_worker_threads(unsigned threads, Work&& work) noexcept {
  const unsigned n = worker_thread_count(threads);
  if (n == 1) {
    work(0u, 1u);
    return;
  }
  std::thread* pool = alloc_array<std::thread>(n);
  for (unsigned t = 0; t < n; ++t) {
    bool started = false;
    if (pool != nullptr) {
      try {
        pool[t] = std::thread([&work, t, n] { work(t, n); });
        started = true;
      } catch (...) {
        started = false;
      }
    }
    if (!started) work(t, n);
  }
  for (unsigned t = 0; pool != nullptr && t < n; ++t) {
    if (pool[t].joinable()) pool[t].join();
  }
  free_array(pool);
}
