#pragma once
// The three work arrays that the numerical solver keeps for the inversion
// over a whole run. The survey readers empty them before a new survey is
// loaded, so that no inversion state of an earlier survey survives it.
#include "core/dyn_array.h"

struct InversionWorkArrays {
  // The roughness weight grids of the x, y and z axes (index 0, 1, 2), one
  // value per model cell.
  DoubleArray axis_weights[3];

  InversionWorkArrays() noexcept = default;
  InversionWorkArrays(const InversionWorkArrays&) = delete;
  InversionWorkArrays& operator=(const InversionWorkArrays&) = delete;

  // Every array released (count 0, no storage).
  void clear() noexcept;
};
