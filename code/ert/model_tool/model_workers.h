#pragma once
// The worker threads of the model loops: T workers, worker t taking the
// z-slices t, t + T, ..., all joined before the loop returns.
#include <thread>

#include "core/alloc.h"

unsigned model_worker_count(unsigned threads) noexcept;

// Runs work(t, T) for t = 0 .. T - 1 on T = model_worker_count(threads)
// threads; a worker that cannot be started runs on the calling thread.
template <class Work>
void run_model_workers(unsigned threads, Work&& work) noexcept {
  const unsigned n = model_worker_count(threads);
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
