#pragma once
// What the forward solves move against what the machine can move: the
// bandwidth of a streaming triad measured in the same run, the bytes one
// PCG iteration moves per node, and the process CPU seconds (which tell the
// cost apart from the waiting when other work shares the machine).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "solver/stiffness_assembly.h"

// Best of five streaming triads a = b + 3 c with one array set per thread,
// counting 24 bytes per element (two reads, one write).
inline double triad_bandwidth(unsigned threads) {
  const size_t n = 8u << 20;  // 64 MB per array: far beyond the caches
  std::vector<std::vector<double>> a(threads), b(threads), c(threads);
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      a[t].assign(n, 1.0);
      b[t].assign(n, 2.0);
      c[t].assign(n, 3.0);
    });
  for (auto& th : pool) th.join();
  double best = 1e30;
  for (int rep = 0; rep < 5; ++rep) {
    pool.clear();
    const auto t0 = std::chrono::steady_clock::now();
    for (unsigned t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        double* pa = a[t].data();
        const double* pb = b[t].data();
        const double* pc = c[t].data();
        for (size_t i = 0; i < n; ++i) pa[i] = pb[i] + 3.0 * pc[i];
      });
    for (auto& th : pool) th.join();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  benchmark::DoNotOptimize(a[0][n / 2]);
  return 24.0 * static_cast<double>(n) * threads / best;
}

// Bytes one iteration of one electrode moves per node: the stencil (80 bytes,
// read in three passes, shared by the lanes of a task) and the vectors of
// the lane (x, r read and written once; z, p, q traffic of the three passes).
inline double bytes_per_node_iteration(int lanes) {
  const double stencil = 3.0 * (kStencilSlots * 8.0 + 1.0);  // with the parity byte
  const double vectors = 56.0 + 24.0 + 32.0;
  return stencil / lanes + vectors;
}

// Page faults of the process so far (first touches of fresh memory).
inline double process_page_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_minflt + u.ru_majflt);
}

// CPU seconds of every thread of the process so far.
inline double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}
