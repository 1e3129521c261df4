/*
 * Sets up or empties a grid, whose dimensions become 2 only once its four matrices exist.
 */
#include "core/matrix_grid.h"

bool MatrixGrid2x2::init() noexcept {
  release();
  if (!matrices.resize(4)) return false;
  rows = 2;
  cols = 2;
  return true;
}

void MatrixGrid2x2::release() noexcept {
  matrices.release();
  rows = 0;
  cols = 0;
}
