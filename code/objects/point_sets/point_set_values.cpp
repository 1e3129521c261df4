#include "code/objects/point_sets/point_set_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "code/objects/matrix/matrix3d_model.h"

namespace {

constexpr double kCurveColours[kPoint2DCurveColourCount][3] = {
    {1, 0, 0},   {0, 1, 0},     {0, 0, 1},   {1, 0.5, 0},   {1, 0, 1},       {0, 1, 1},   {1, 1, 0},   {0, 0.5, 0},
    {0.5, 0, 0}, {0, 0, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0.5}, {1, 0.5, 1}, {0, 0.5, 1}, {0, 0.5, 0.5}};

constexpr uint64_t kPlotColumnsAtLeast = 2;
constexpr uint64_t kXyzColumns = 3;

}  // namespace

bool point2d_curve_table(const Matrix& matrix, Matrix& curves) noexcept {
  curves.release();
  if (matrix.is_empty()) return true;
  const uint64_t columns = matrix.cols < kPlotColumnsAtLeast ? kPlotColumnsAtLeast : matrix.cols;
  if (!curves.resize(matrix.rows, columns)) return false;
  std::copy(matrix.data, matrix.data + matrix.rows * matrix.cols, curves.data);
  for (uint64_t c = matrix.cols; c < columns; ++c) {
    for (uint64_t r = 0; r < matrix.rows; ++r) curves.at(r, c) = static_cast<double>(r);
  }
  return true;
}

void point2d_curve_colour(uint64_t curve, double rgb[3]) noexcept {
  const double* entry = kCurveColours[curve % kPoint2DCurveColourCount];
  for (int k = 0; k < 3; ++k) rgb[k] = entry[k];
}

Point3DColumns point3d_columns(const Matrix& matrix) noexcept {
  Point3DColumns out;
  if (matrix.is_empty() || matrix.cols < kXyzColumns || !out.xyz.resize(kXyzColumns)) return out;
  for (uint64_t k = 0; k < kXyzColumns; ++k) out.xyz.data[k] = static_cast<int64_t>(k);
  const uint64_t value_count = matrix.cols - kXyzColumns;
  if (value_count > 0 && out.values.resize(value_count)) {
    for (uint64_t k = 0; k < value_count; ++k) out.values.data[k] = static_cast<int64_t>(kXyzColumns + k);
  }
  return out;
}

void point3d_value_range(const Matrix& matrix, const Point3DColumns& columns, double& low, double& high) noexcept {
  low = high = 0;
  if (!columns.values.has_data() || matrix.is_empty()) return;
  const auto column = static_cast<uint64_t>(columns.values.data[0]);
  if (column >= matrix.cols) return;
  if (!finite_min_max(matrix.data + column * matrix.rows, matrix.rows, low, high)) low = high = 0;
}

int64_t line_spline_subdivisions(uint64_t point_count, double smoother) noexcept {
  if (point_count < 2 || !std::isfinite(smoother) || smoother <= 0) return 0;
  const double n = std::trunc(static_cast<double>(point_count - 1) * smoother);
  if (n > static_cast<double>(std::numeric_limits<int>::max())) return 0;
  return static_cast<int64_t>(n);
}
