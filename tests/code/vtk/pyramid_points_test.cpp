// Pyramid geometry: apex along the direction, clamped sizes, outward
// triangles, and +z for a direction without length.
#include <gtest/gtest.h>

#include <cmath>

#include "code/vtk/pyramid_points.h"

namespace pyramid_points_test {

namespace {

// The tests call pyramid_points with a half size, a centre and a direction, then check the five
// points it writes into p. Row 0 is the apex and rows 1 to 4 are the base corners, an order that
// kPyramidTriangles indexes, so points and triangles must change together. Positions are compared
// through expect_point to 1e-12, which leaves room for rounding only.
void expect_point(const double p[3], double x, double y, double z) {
  EXPECT_NEAR(p[0], x, 1e-12);
  EXPECT_NEAR(p[1], y, 1e-12);
  EXPECT_NEAR(p[2], z, 1e-12);
}

TEST(PyramidPoints, ApexLiesAlongTheDirection) {
  const double center[3] = {1, 2, 3};
  struct Case {
    double direction[3];
    double apex[3];
  } cases[] = {
      {{0, 0, 1}, {1, 2, 3.5}},
      {{0, 0, 7}, {1, 2, 3.5}},
      {{1, 0, 0}, {1.5, 2, 3}},
      {{0, -2, 0}, {1, 1.5, 3}},
      {{0, 0, -1}, {1, 2, 2.5}},
      {{0, 0, 0}, {1, 2, 3.5}},  // no length: +z
      {{NAN, 0, 1}, {1, 2, 3.5}},
  };
  // Only the direction's line and sign count: {0, 0, 7} gives the same apex as {0, 0, 1}, and {0,
  // -2, 0} gives y = 2 - 0.5 = 1.5. A NaN component falls back to +z like a zero vector.
  for (const Case& c : cases) {
    double p[kPyramidPointCount][3];
    pyramid_points(0.5, center, c.direction, p);
    expect_point(p[0], c.apex[0], c.apex[1], c.apex[2]);
    // The comparison above covers the apex alone, so a NaN reaching the base corners would
    // otherwise go unnoticed.
    for (const auto& q : p)
      for (double v : q) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(PyramidPoints, DefaultPyramidHasItsBaseAtMinusHalf) {
  const double center[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  double p[kPyramidPointCount][3];
  pyramid_points(0.5, center, up, p);
  expect_point(p[1], -0.5, -0.5, -0.5);
  expect_point(p[2], 0.5, -0.5, -0.5);
  expect_point(p[3], -0.5, 0.5, -0.5);
  expect_point(p[4], 0.5, 0.5, -0.5);
  // Along +x the base stands at x = centre - half size.
  const double along_x[3] = {1, 0, 0};
  pyramid_points(0.5, center, along_x, p);
  for (int i = 1; i < kPyramidPointCount; ++i) EXPECT_NEAR(p[i][0], -0.5, 1e-12);
}

TEST(PyramidPoints, ZeroSizeCollapsesOnTheCentre) {
  const double center[3] = {4, 5, 6}, up[3] = {0, 1, 1};
  double p[kPyramidPointCount][3];
  pyramid_points(0.0, center, up, p);
  for (const auto& q : p) expect_point(q, 4, 5, 6);
}

TEST(PyramidPoints, TrianglesFaceOutwards) {
  const double center[3] = {0, 0, 0};
  const double directions[][3] = {{0, 0, 1}, {1, 0, 0}, {1, 2, -3}};
  for (const auto& d : directions) {
    double p[kPyramidPointCount][3];
    pyramid_points(2.0, center, d, p);
    double inside[3] = {0, 0, 0};  // the centroid of the five points
    for (const auto& q : p)
      for (int k = 0; k < 3; ++k) inside[k] += q[k] / kPyramidPointCount;
    for (const auto& t : kPyramidTriangles) {
      double a[3], b[3], n[3], out[3];
      for (int k = 0; k < 3; ++k) {
        a[k] = p[t[1]][k] - p[t[0]][k];
        b[k] = p[t[2]][k] - p[t[0]][k];
        out[k] = p[t[0]][k] - inside[k];
      }
      n[0] = a[1] * b[2] - a[2] * b[1];
      n[1] = a[2] * b[0] - a[0] * b[2];
      n[2] = a[0] * b[1] - a[1] * b[0];
      // a x b is the normal given by the index order, and out leads from the centroid to the
      // triangle's first corner. Their dot product is positive when the normal points away from
      // the body; swapping two indices flips its sign.
      EXPECT_GT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0) << t[0] << t[1] << t[2];
    }
  }
}

}  // namespace

}  // namespace pyramid_points_test
