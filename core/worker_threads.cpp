/*
 * Settles the worker count; an unknown processor count, reported as 0, becomes 1.
 */
#include "core/worker_threads.h"

unsigned worker_thread_count(unsigned threads) noexcept {
  if (threads != 0) return threads;
  const unsigned n = std::thread::hardware_concurrency();
  return n < 1 ? 1 : n;
}
