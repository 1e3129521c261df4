/*
 * Scales a matrix to grey levels for display and translates pick coordinates into matrix indexes
 * and axis values.
 */
#include "code/view3d/image_viewer_values.h"

#include <cmath>

namespace {
constexpr double kTopLevel = 255;
}

bool image_viewer_values(const Matrix& matrix, DoubleArray& values) noexcept {
  const uint64_t n = matrix.is_empty() ? 0 : matrix.rows * matrix.cols;
  if (!values.resize(n)) return false;
  const double largest = matrix.max_value();
  const bool scaled = largest != 0 && std::isfinite(largest);
  // Levels stay fractional: 2 in a matrix whose largest element is 4 becomes 127.5.
  for (uint64_t k = 0; k < n; ++k) values.data[k] = scaled ? matrix.data[k] * kTopLevel / largest : 0;
  return true;
}

double axis_readout(const DoubleArray& values, int64_t index) noexcept {
  if (values.count == 0) return static_cast<double>(index);
  if (index <= 0) return values.data[0];
  const uint64_t last = values.count - 1;
  // The index is positive here, so the unsigned cast keeps its value.
  return values.data[static_cast<uint64_t>(index) > last ? last : static_cast<uint64_t>(index)];
}

int64_t pixel_index(double coordinate) noexcept { return static_cast<int64_t>(std::llround(coordinate)); }
