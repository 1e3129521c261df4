#pragma once
// The numbers behind the point-set nodes, without the toolkit: the 2D plot's
// curve table and its colours, the 3D point set's columns and value range,
// and the line view's spline subdivisions.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"

inline constexpr uint64_t kPoint2DCurveColourCount = 15;

// The plot's curves: a copy of the matrix (rows = samples, columns =
// curves); a matrix of one column gains a second holding the row index
// 0, 1, 2, ..., so the column is drawn with a straight index line. A
// matrix without rows or columns gives the empty table (an empty plot).
// false when storage cannot be had (table empty).
bool point2d_curve_table(const Matrix& matrix, Matrix& curves) noexcept;

// Red, green, blue (0..1) of curve i: entry i mod 15 of the curve table.
void point2d_curve_colour(uint64_t curve, double rgb[3]) noexcept;

// The columns of a 3D point set: x, y, z are columns 0, 1, 2 and the value
// columns 3 .. last. A matrix of fewer than 3 columns (or without rows)
// has none of them: an empty point set.
struct Point3DColumns {
  Int64Array xyz;
  Int64Array values;
  bool has_points() const noexcept { return xyz.count == 3; }
};
Point3DColumns point3d_columns(const Matrix& matrix) noexcept;

// Smallest and largest finite value of the first value column; 0 and 0
// when there is no value column or no finite value in it.
void point3d_value_range(const Matrix& matrix, const Point3DColumns& columns, double& low, double& high) noexcept;

// The line view's spline subdivisions: (points - 1) x smoother truncated to
// a whole number; 0 (no spline) for fewer than 2 points, a smoother that is
// not positive or not finite, or a count beyond what an int holds.
int64_t line_spline_subdivisions(uint64_t point_count, double smoother) noexcept;
