#pragma once
// Evenly stepped value ranges (the frequency axes of the surface-wave tools).
#include "core/dyn_array.h"

// first, first + step, first + 2*step, ... built by repeated addition (each
// value is the previous one plus step, so the last may differ from last by
// the accumulated rounding), floor(|(last - first) / step|) + 1 values; the
// sign of step gives the direction. first == last gives [first]. A step of
// 0, a value that is not finite or a count that cannot be allocated gives an
// empty range.
DoubleArray make_value_range(double first, double last, double step) noexcept;
