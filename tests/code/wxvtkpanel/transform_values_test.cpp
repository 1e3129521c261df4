// The placement widget's transforms: rounding, order, chains and the
// nine-number list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "code/wxvtkpanel/transform_values.h"

namespace transform_values_test {

namespace {

// Checks the rules behind a placement: rounding, building a matrix from position, rotation in
// degrees and scale, and the exchange with a plain list of numbers. Matrices are judged by where
// expect_point finds a point after the transform. Since append_own_transform adds to the matrix it
// is given, a chain is built by appending the parent before the child.
TEST(TransformValues, RoundingToThousandthHalvesAwayFromZero) {
  const struct {
    double in, out;
  } cases[] = {{1.23456, 1.235}, {-1.23456, -1.235}, {0.0005, 0.001}, {-0.0005, -0.001}, {2.5, 2.5}, {0.0004, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(round_to_thousandth(c.in), c.out) << c.in;
}

void expect_point(const TransformMatrix& m, std::initializer_list<double> in, std::initializer_list<double> out) {
  double p[3];
  std::copy(in.begin(), in.end(), p);
  transform_point(m, p);
  const double* e = out.begin();
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], e[k], 1e-12) << "coordinate " << k;
}

TEST(TransformValues, OrderScaleRotateZYXThenTranslate) {
  TransformValues v;
  v.position[0] = 1, v.position[1] = 2, v.position[2] = 3;
  v.rotation[2] = 90;
  v.scale[0] = 2;
  TransformMatrix m;
  append_own_transform(m, v, false);
  // The point is stretched to (2, 0, 0), turned to (0, 2, 0) and moved to (1, 4, 3); scaling after
  // the turn would give y = 3.
  expect_point(m, {1, 0, 0}, {1, 4, 3});

  TransformValues xy;
  xy.rotation[0] = 90, xy.rotation[1] = 90;
  TransformMatrix r;
  append_own_transform(r, xy, false);
  // The turn about y comes first and takes z to x, which the turn about x leaves alone. The other
  // order would end at (0, -1, 0).
  expect_point(r, {0, 0, 1}, {1, 0, 0});
}

TEST(TransformValues, ChainPutsTheParentLast) {
  TransformValues parent;
  parent.rotation[2] = 90;
  TransformValues child;
  child.position[0] = 1;
  TransformMatrix chain;
  append_own_transform(chain, parent, false);
  append_own_transform(chain, child, false);
  // The child moves its origin to (1, 0, 0) and the parent then turns that to (0, 1, 0).
  expect_point(chain, {0, 0, 0}, {0, 1, 0});
  TransformMatrix own;
  append_own_transform(own, child, false);
  expect_point(own, {0, 0, 0}, {1, 0, 0});
}

TEST(TransformValues, PositionOnlyIsAPureTranslation) {
  TransformValues v;
  v.position[0] = 5;
  v.rotation[2] = 90;
  v.scale[1] = 3;
  TransformMatrix m;
  append_own_transform(m, v, true);
  expect_point(m, {1, 1, 0}, {6, 1, 0});
}

TEST(TransformValues, NineNumberListRoundTripAndRefusals) {
  TransformValues v;
  DoubleArray eight;
  eight.resize(8);
  eight.fill(4);
  EXPECT_FALSE(set_transform_values(v, eight));
  // A refused list leaves the default scale, not a 4.
  EXPECT_EQ(v.scale[0], 1);

  DoubleArray list;
  list.resize(9);
  const double in[9] = {1.23456, 2, 3, 10, 20, 30, -2.5, 1, -0.0004};
  std::copy(in, in + 9, list.data);
  ASSERT_TRUE(set_transform_values(v, list));
  EXPECT_DOUBLE_EQ(v.position[0], 1.235);
  // Scales lose their sign.
  EXPECT_EQ(v.scale[0], 2.5);
  EXPECT_EQ(v.scale[2], 0);
  // -0.0 equals 0 in a comparison, so the sign bit needs its own check.
  EXPECT_FALSE(std::signbit(v.scale[2]));

  DoubleArray out;
  get_transform_values(v, out);
  ASSERT_EQ(out.count, 9u);
  EXPECT_EQ(out.data[3], 10);
  EXPECT_EQ(out.data[6], 2.5);

  drop_rotation_and_scale(out);
  const double dropped[9] = {1.235, 2, 3, 0, 0, 0, 1, 1, 1};
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(out.data[k], dropped[k]) << k;
}

}  // namespace

}  // namespace transform_values_test
