#pragma once
// What the penetrometer charts draw, toolkit-free: one horizontal bar per
// layer at the layer's mid-depth, as long as its shot number; the depth axis
// from the deepest end depth up to 0, the shot axis from 0 to 1.1 x the
// largest shot number.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"

struct PenetrometerSeries {
  DoubleArray mid_depths;  // one per layer, negative metres
  DoubleArray shots;       // the bar lengths
  double deepest = 0;      // min(0, every end depth)
  double shot_axis_max = 0;  // 1.1 x the largest shot number, 0 without layers
};

// The series of a layer matrix (columns 0 and 1); an empty matrix gives an
// empty series.
PenetrometerSeries penetrometer_series(const Matrix& layers) noexcept;

// The comparison chart's five series colours: series k (0 .. 4) is
// (min(51 k, 255), min(51 k, 255), 255).
inline constexpr int kCompareSeriesCount = 5;
void compare_series_colour(int k, uint8_t rgb[3]) noexcept;

// The foundation line's depth: minus the first chosen test's foundation
// level, 0 without a first test.
double foundation_line_depth(bool has_first_test, double foundation_level) noexcept;
