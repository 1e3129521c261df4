#pragma once
// One result array per task of a parallel run, each written by its own task
// only and added up on the calling thread in task order afterwards, so the
// sums are the same bits whatever the thread count.
#include <cstdint>

#include "core/alloc.h"

struct TaskResultArrays {
  double** arrays = nullptr;
  uint64_t count = 0;

  TaskResultArrays() noexcept = default;
  TaskResultArrays(const TaskResultArrays&) = delete;
  TaskResultArrays& operator=(const TaskResultArrays&) = delete;
  ~TaskResultArrays() {
    for (uint64_t i = 0; i < count; ++i) free_array(arrays[i]);
    free_array(arrays);
  }
  // n zeroed arrays of length values (at least one element each); false on
  // allocation failure (what was allocated is freed with the record).
  bool allocate(uint64_t n, uint64_t length) noexcept {
    if (n == 0) return true;
    arrays = alloc_array<double*>(n);
    if (arrays == nullptr) return false;
    count = n;
    for (uint64_t i = 0; i < n; ++i)
      if ((arrays[i] = alloc_array<double>(length == 0 ? 1 : length)) == nullptr) return false;
    return true;
  }
  // out[i] = arrays[0][i] + arrays[1][i] + ... in task order (0 without tasks).
  void sum_into(double* out, uint64_t length) const noexcept {
    for (uint64_t i = 0; i < length; ++i) out[i] = 0.0;
    for (uint64_t t = 0; t < count; ++t)
      for (uint64_t i = 0; i < length; ++i) out[i] = t == 0 ? arrays[t][i] : out[i] + arrays[t][i];
  }
};
