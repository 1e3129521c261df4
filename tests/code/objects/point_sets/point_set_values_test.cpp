/*
 * Checks the arithmetic behind point sets without a window: turning a matrix into plot curves,
 * cycling the curve colours, finding the point and value columns with the value range, and working
 * out spline subdivisions. Each test walks its own table of cases. Matrices come from matrix_of,
 * whose cells encode their column and row, so a mixed-up index shows as a wrong number. The result
 * of point3d_columns is handed to point3d_value_range, so those two are checked as a pair.
 */
#include "code/objects/point_sets/point_set_values.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace point_set_values_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

Matrix matrix_of(uint64_t rows, uint64_t cols, double first = 0) {
  Matrix m;
  m.resize(rows, cols);
  for (uint64_t r = 0; r < rows; ++r)
    for (uint64_t c = 0; c < cols; ++c) m.at(r, c) = first + 10.0 * c + r;
  return m;
}

TEST(PointSetValues, CurveTablePadsASingleColumnWithTheRowIndex) {
  struct Case {
    uint64_t rows, cols;
    uint64_t want_cols;
  };
  const Case cases[] = {{4, 1, 2}, {4, 2, 2}, {3, 5, 5}, {0, 1, 0}, {4, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    Matrix in = matrix_of(c.rows, c.cols, 100);
    if (c.rows == 0 || c.cols == 0) in.release();
    Matrix curves;
    ASSERT_TRUE(point2d_curve_table(in, curves));
    EXPECT_EQ(curves.has_data() ? curves.cols : 0, c.want_cols) << c.rows << "x" << c.cols;
    if (c.want_cols == 0) continue;
    for (uint64_t r = 0; r < c.rows; ++r) {
      EXPECT_EQ(curves.at(r, 0), 100.0 + r);
      if (c.cols == 1) {
        EXPECT_EQ(curves.at(r, 1), static_cast<double>(r));
      }
    }
  }
}

TEST(PointSetValues, CurveColoursCycleEveryFifteenCurves) {
  struct Case {
    uint64_t curve;
    double r, g, b;
  };
  const Case cases[] = {{0, 1, 0, 0}, {3, 1, 0.5, 0}, {14, 0, 0.5, 0.5}, {15, 1, 0, 0}, {16, 0, 1, 0}, {29, 0, 0.5, 0.5}};
  for (const Case& c : cases) {
    double rgb[3];
    point2d_curve_colour(c.curve, rgb);
    EXPECT_EQ(rgb[0], c.r) << c.curve;
    EXPECT_EQ(rgb[1], c.g) << c.curve;
    EXPECT_EQ(rgb[2], c.b) << c.curve;
  }
}

TEST(PointSetValues, Point3DColumnsAndRangeOfTheFirstValueColumn) {
  struct Case {
    const char* what;
    Matrix matrix;
    bool has_points;
    uint64_t value_columns;
    double low, high;
  };
  std::vector<Case> cases;
  cases.push_back({"two columns", matrix_of(3, 2), false, 0, 0, 0});
  cases.push_back({"three columns", matrix_of(3, 3), true, 0, 0, 0});
  cases.push_back({"five columns", matrix_of(4, 5), true, 2, 30, 33});
  cases.push_back({"no rows", Matrix(), false, 0, 0, 0});
  Matrix with_nan = matrix_of(4, 4);
  // Column 3 starts as 30, 31, 32, 33 and becomes NaN, 31, -5, 33, so the range is -5 to 33. The
  // NaN is in row 0, where it would spoil a minimum started from the first row.
  with_nan.at(0, 3) = kNaN;
  with_nan.at(2, 3) = -5;
  cases.push_back({"a NaN value", std::move(with_nan), true, 1, -5, 33});
  Matrix all_nan = matrix_of(2, 4);
  all_nan.at(0, 3) = all_nan.at(1, 3) = kNaN;
  cases.push_back({"only NaN values", std::move(all_nan), true, 1, 0, 0});
  for (const Case& c : cases) {
    const Point3DColumns columns = point3d_columns(c.matrix);
    EXPECT_EQ(columns.has_points(), c.has_points) << c.what;
    EXPECT_EQ(columns.values.count, c.value_columns) << c.what;
    for (uint64_t k = 0; k < columns.values.count; ++k) EXPECT_EQ(columns.values.data[k], static_cast<int64_t>(3 + k));
    // No case expects 7, so the zeros for a set without usable values must have been written by
    // the call.
    double low = 7, high = 7;
    point3d_value_range(c.matrix, columns, low, high);
    EXPECT_EQ(low, c.low) << c.what;
    EXPECT_EQ(high, c.high) << c.what;
  }
}

TEST(PointSetValues, SplineSubdivisionsAreSegmentsTimesSmoother) {
  struct Case {
    uint64_t points;
    double smoother;
    int64_t want;
  };
  // Segments are points minus one, and the product is cut to a whole number: 11 points and 2 give
  // 20, and 4 points and 0.7 give 2 from 2.1. A negative or NaN smoother and the huge product of
  // the last case give 0.
  const Case cases[] = {{11, 2, 20}, {11, 0, 0},  {2, 10, 10},  {4, 0.7, 2},
                        {1, 5, 0},   {0, 5, 0},   {11, -1, 0},  {11, kNaN, 0},
                        {uint64_t{1} << 40, 10, 0}};
  for (const Case& c : cases) EXPECT_EQ(line_spline_subdivisions(c.points, c.smoother), c.want) << c.points << " " << c.smoother;
}

}  // namespace

}  // namespace point_set_values_test
