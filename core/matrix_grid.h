#pragma once
// A 2 x 2 grid of matrices, as the sequence generator lays out its blocks.
#include <cstdint>

#include "core/matrix.h"

struct MatrixGrid2x2 {
  MatrixArray matrices;
  uint64_t rows = 0;
  uint64_t cols = 0;

  // Four empty matrices, dimensions 2 x 2; false, grid emptied, when memory runs out.
  bool init() noexcept;
  // The matrices released, dimensions 0.
  void release() noexcept;
};
