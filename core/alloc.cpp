#include "core/alloc.h"

#include <atomic>

namespace {
// Failures are injected on the thread-agnostic counters: tests that use them
// run the operation under test on one thread.
std::atomic<int> g_fail_next{0};
std::atomic<int> g_fail_nth{0};
std::atomic<uint64_t> g_count{0};
}  // namespace

namespace alloc_detail {
bool take_injected_failure() noexcept {
  g_count.fetch_add(1, std::memory_order_relaxed);
  int nth = g_fail_nth.load(std::memory_order_relaxed);
  if (nth > 0) {
    if (g_fail_nth.fetch_sub(1) == 1) return true;
  }
  int n = g_fail_next.load(std::memory_order_relaxed);
  while (n > 0) {
    if (g_fail_next.compare_exchange_weak(n, n - 1)) return true;
  }
  return false;
}
}  // namespace alloc_detail

void alloc_fail_next(int n) noexcept { g_fail_next.store(n < 0 ? 0 : n); }
void alloc_fail_nth(int k) noexcept { g_fail_nth.store(k < 0 ? 0 : k); }
uint64_t alloc_count() noexcept { return g_count.load(); }
