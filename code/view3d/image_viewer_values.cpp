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
  for (uint64_t k = 0; k < n; ++k) values.data[k] = scaled ? matrix.data[k] * kTopLevel / largest : 0;
  return true;
}
