// Point groups: accessors, rototranslation, decimation to a minimum spacing
// and the inside test of a closed convex surface.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/point_groups.h"
#include "tests/core/container_test_util.h"

namespace point_groups_test {

namespace {

// Builds a single group with flag 1. Each z is 100 plus the index of the point, so a test can tell
// which points survived an operation. The arrays x and y are expected to have the same length, as
// z takes its size from x.
PointGroups one_group(std::vector<double> x, std::vector<double> y) {
  PointGroups g;
  std::vector<double> z(x.size());
  for (size_t i = 0; i < z.size(); ++i) z[i] = 100.0 + static_cast<double>(i);
  g.append_group(doubles(x), doubles(y), doubles(z), make_array<uint8_t>({1}));
  return g;
}

// The unit cube [0, 1]^3 as twelve triangles wound outwards.
Surface unit_cube() {
  // Corners 0 to 3 run anticlockwise around the bottom seen from above, and 4 to 7 lie over them
  // in the same order. The first triangle, 0-2-1, goes the other way round, so its normal points
  // down and out of the cube.
  Surface s;
  s.x = make_array<double>({0, 1, 1, 0, 0, 1, 1, 0});
  s.y = make_array<double>({0, 0, 1, 1, 0, 0, 1, 1});
  s.z = make_array<double>({0, 0, 0, 0, 1, 1, 1, 1});
  const int64_t faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  s.triangles.resize(12, 3);
  for (uint64_t r = 0; r < 12; ++r) {
    for (uint64_t c = 0; c < 3; ++c) s.triangles.at(r, c) = faces[r][c];
  }
  return s;
}

TEST(PointGroups, AccessorsAndDefaultFlags) {
  PointGroups empty;
  // Without any group, flag 0 reads as 1 and flag 1 as 0, so asking for a flag needs no group to
  // exist.
  EXPECT_EQ(empty.group_flag(0), 1);
  EXPECT_EQ(empty.group_flag(1), 0);

  PointGroups g = one_group({1, 2}, {3, 4});
  ASSERT_TRUE(g.append_group(make_array<double>({5}), make_array<double>({6}), make_array<double>({7}),
                             make_array<uint8_t>({0})));
  EXPECT_EQ(g.x_value(1, 0), 5);
  EXPECT_EQ(g.y_value(0, 1), 4);
  EXPECT_EQ(g.z_value(0, 1), 101);
  EXPECT_EQ(g.group_flag(1), 0);
  g.set_group_flag(1, 1);
  EXPECT_EQ(g.group_flag(1), 1);
  // The whole z array of the group is replaced, not just its values: it held one element before
  // and has two afterwards.
  g.set_z_group(1, make_array<double>({8, 9}));
  EXPECT_EQ(g.z_value(1, 1), 9);
}

TEST(PointGroups, RotationAboutTheOriginThenShift) {
  double x = 1, y = 0, z = 5;
  // x and y are changed in place while the new z is the return value. A quarter turn takes (1, 0)
  // to (0, 1), so positive angles turn anticlockwise.
  EXPECT_EQ(rotate_point(x, y, z, std::numbers::pi / 2, 0, 0, 0), 5);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, 1, 1e-15);

  PointGroups g = one_group({1, 0}, {0, 2});
  // The half turn comes before the shift: x goes from 1 to -1 and then to 9, and y of the second
  // point from 2 to -2 and then to 18. Its z is only shifted, 101 - 100 = 1, and so can be
  // compared exactly.
  g.rotate_translate(std::numbers::pi, 10, 20, -100);
  EXPECT_NEAR(g.x_value(0, 0), 9, 1e-12);
  EXPECT_NEAR(g.y_value(0, 1), 18, 1e-12);
  EXPECT_EQ(g.z_value(0, 1), 1);
}

TEST(PointGroups, DecimationKeepsPointsAtLeastTheMinimumDistanceApart) {
  struct Case {
    const char* name;
    std::vector<double> x, y;
    double min_distance;
    std::vector<double> kept_x;
  };
  // A point is measured against the points kept so far, not against dropped ones. In the plan
  // distance row, (0.6, 0.6) is about 0.85 from the first point and goes; (0.6, 1.5) stays
  // although it is only 0.9 from the dropped one. Heights do not count: the z step of 1 would
  // otherwise have saved the second point. A distance that is zero, negative, NaN or infinite
  // leaves the group unchanged, duplicates included.
  const Case cases[] = {
      {"collinear; exactly the distance stays", {0, 0.5, 1.0, 1.4, 3}, {0, 0, 0, 0, 0}, 1, {0, 1.0, 3}},
      {"order of the group kept", {3, 0.2, 0, 2.5}, {0, 0, 0, 0}, 1, {3, 0.2}},
      {"one point", {7}, {7}, 1, {7}},
      {"none", {}, {}, 1, {}},
      {"plan distance, both axes", {0, 0.6, 0.6}, {0, 0.6, 1.5}, 1, {0, 0.6}},
      {"zero distance keeps everything", {0, 0, 0.5}, {0, 0, 0}, 0, {0, 0, 0.5}},
      {"negative distance keeps everything", {0, 0, 0.5}, {0, 0, 0}, -1, {0, 0, 0.5}},
      {"NaN distance keeps everything", {0, 0, 0.5}, {0, 0, 0}, std::nan(""), {0, 0, 0.5}},
      {"infinite distance keeps everything", {0, 0, 0.5}, {0, 0, 0}, INFINITY, {0, 0, 0.5}},
  };
  for (const Case& c : cases) {
    PointGroups g = one_group(c.x, c.y);
    ASSERT_TRUE(decimate_point_groups(g, c.min_distance)) << c.name;
    EXPECT_EQ(values_of(g.x.data[0]), c.kept_x) << c.name;
    EXPECT_EQ(g.y.data[0].count, c.kept_x.size()) << c.name;
    EXPECT_EQ(g.z.data[0].count, c.kept_x.size()) << c.name;
  }
  // z follows its points.
  PointGroups g = one_group({0, 0.5, 2}, {0, 0, 0});
  ASSERT_TRUE(decimate_point_groups(g, 1));
  EXPECT_EQ(values_of(g.z.data[0]), (std::vector<double>{100, 102}));
}

TEST(PointGroups, InsideTestOfAClosedConvexSurface) {
  struct Case {
    double x, y, z;
    bool inside;
  };
  // Points on the boundary count as inside, here one on the top face and one at a corner.
  const Case cases[] = {
      {0.5, 0.5, 0.5, true}, {1.5, 0.5, 0.5, false}, {0.5, 0.5, 1.0, true},
      {0.5, -0.1, 0.5, false}, {0, 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(point_inside_convex_hull(c.x, c.y, c.z, unit_cube()), c.inside) << c.x << " " << c.y << " " << c.z;
  }
  // A surface without triangles has no face that could exclude a point, so even a distant one is
  // reported as inside.
  EXPECT_TRUE(point_inside_convex_hull(1e9, 0, 0, Surface()));
}

}  // namespace

}  // namespace point_groups_test
