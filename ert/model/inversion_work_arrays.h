#pragma once
// The three work arrays that the numerical solver keeps for the inversion
// over a whole run. The survey readers empty them before a new survey is
// loaded, so that no inversion state of an earlier survey survives it.
#include "core/dyn_array.h"

struct InversionWorkArrays {
  DoubleArray arrays[3];

  InversionWorkArrays() noexcept = default;
  InversionWorkArrays(const InversionWorkArrays&) = delete;
  InversionWorkArrays& operator=(const InversionWorkArrays&) = delete;

  // Every array released (count 0, no storage).
  void clear() noexcept;
};
