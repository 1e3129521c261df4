#pragma once
// Counts the live and peak heap bytes of every operator new of the program
// that includes this header (include it in one file of a benchmark only:
// it replaces the global allocation operators).
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace heap {
inline size_t live = 0;
inline size_t peak = 0;

// Out of line, so that the compiler does not pair a replaced new with free.
[[gnu::noinline]] inline void* take(size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) return nullptr;
  live += malloc_usable_size(p);
  if (live > peak) peak = live;
  return p;
}
[[gnu::noinline]] inline void give(void* p) {
  if (p == nullptr) return;
  live -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace heap

void* operator new(size_t n) {
  void* p = heap::take(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return heap::take(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return heap::take(n); }
void operator delete(void* p) noexcept { heap::give(p); }
void operator delete[](void* p) noexcept { heap::give(p); }
void operator delete(void* p, size_t) noexcept { heap::give(p); }
void operator delete[](void* p, size_t) noexcept { heap::give(p); }

#include <algorithm>
#include <chrono>

namespace heap {
struct Figures {
  double best_seconds = 1e30;
  long peak_mb = 0;  // above what was live before each run
};

// Runs run() the given number of times: the best time and the largest peak.
template <class Run>
Figures measure(int runs, Run run) {
  Figures fig;
  for (int i = 0; i < runs; ++i) {
    const size_t before = live;
    peak = before;
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    fig.best_seconds = std::min(fig.best_seconds, s);
    fig.peak_mb = std::max(fig.peak_mb, static_cast<long>((peak - before) >> 20));
  }
  return fig;
}
}  // namespace heap
