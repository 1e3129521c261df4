#pragma once
// Work over [0, count) cut into a fixed number of chunks whatever the thread
// count, so results gathered chunk by chunk come out in the same order on
// any machine. The chunks run on the model worker threads.
#include <algorithm>
#include <cstdint>

#include "core/worker_threads.h"

inline constexpr int64_t kMaxWorkChunks = 64;

// Chunk c of n covers [chunk_begin(count, n, c), chunk_begin(count, n, c + 1)).
inline int64_t chunk_begin(int64_t count, int64_t n, int64_t c) noexcept { return count * c / n; }

// The chunk count for count items of at least min_size each (at least 1).
inline int64_t work_chunk_count(int64_t count, int64_t min_size) noexcept {
  return std::clamp<int64_t>(count / std::max<int64_t>(min_size, 1), 1, kMaxWorkChunks);
}

// Runs work(c, begin, end) for every chunk c of n over [0, count).
template <class Work>
void run_work_chunks(int64_t count, int64_t n, Work&& work) noexcept {
  if (n <= 1) {
    work(int64_t{0}, int64_t{0}, count);
    return;
  }
  run_worker_threads(0, [&](unsigned t, unsigned workers) {
    for (int64_t c = t; c < n; c += workers) work(c, chunk_begin(count, n, c), chunk_begin(count, n, c + 1));
  });
}

// Runs work(begin, end) over [0, count) in chunks of at least min_size items
// (one chunk, on the calling thread, when count is smaller).
template <class Work>
void run_in_chunks(int64_t count, int64_t min_size, Work&& work) noexcept {
  run_work_chunks(count, work_chunk_count(count, min_size),
                  [&](int64_t, int64_t begin, int64_t end) { work(begin, end); });
}
