/*
 * Frees the three axis weight grids together, leaving each empty.
 */
#include "ert/model/inversion_work_arrays.h"

void InversionWorkArrays::clear() noexcept {
  for (DoubleArray& a : axis_weights) a.release();
}

