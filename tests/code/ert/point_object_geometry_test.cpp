/*
 * Checks the geometry behind point objects with small tables whose results can be worked out by
 * hand. It covers the marker size derived from point distances, the points a pick adds after the
 * last one, the ordered transform steps that place a label, and the grouping of table rows into
 * polylines. The functions are called directly with plain arrays and share no state, so the tests
 * can run in any order.
 */
#include "code/ert/point_object_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/core/container_test_util.h"

namespace point_object_geometry_test {

// The diagonal pair is sqrt(3) = 1.7321 apart, and a fifth of that rounds to 0.3464. Coincident
// points are left out of the search because their distance of 0 would give a marker without size;
// the next distance, 5 for the offset (3, 4), then gives 1.0.
TEST(PointObjectGeometry, AutoSizeIsSmallestDistinctDistanceOverFiveRoundedToFourDecimals) {
  struct Case {
    const char* name;
    std::vector<double> x, y, z;
    bool found;
    double size;
  };
  const Case cases[] = {
      {"one metre apart", {0, 1, 2}, {0, 0, 0}, {0, 0, 0}, true, 0.2},
      {"coincident pair skipped", {0, 0, 3}, {0, 0, 4}, {0, 0, 0}, true, 1.0},
      {"diagonal rounded", {0, 1}, {0, 1}, {0, 1}, true, 0.3464},
      {"all at one place", {2, 2, 2}, {1, 1, 1}, {5, 5, 5}, false, 0.5},
      {"single point", {1}, {1}, {1}, false, 0.5},
  };
  for (const Case& c : cases) {
    // The size starts at 0.5 and must keep that value when no two points differ.
    double size = 0.5;
    EXPECT_EQ(auto_marker_size(doubles(c.x), doubles(c.y), doubles(c.z), size), c.found) << c.name;
    EXPECT_DOUBLE_EQ(size, c.size) << c.name;
  }
}

TEST(PointObjectGeometry, PickAddsPointsByStepAndCount) {
  struct Case {
    const char* name;
    bool has_last;
    ScenePoint pick;
    double step, count;
    std::vector<double> xs;  // x of the added points (picks along x)
  };
  const double inf = INFINITY;
  // Count alone divides the way to the pick, so 4 over 4 m gives points 1 m apart. Step alone
  // derives the count, 7 / 2 = 3.5 rounded to 4, and the last point at 8 overshoots the pick. With
  // both, the pick only gives the direction, which a pick on the last point lacks. A count of -2.4
  // is taken as 2.
  const Case cases[] = {
      {"first point", false, {7, 0, 0}, 2, 3, {7}},
      {"count divides the segment", true, {4, 0, 0}, 0, 4, {1, 2, 3, 4}},
      {"step up to the pick, 3.5 rounds to 4", true, {7, 0, 0}, 2, 0, {2, 4, 6, 8}},
      {"step and count along the direction", true, {1, 0, 0}, 2, 3, {2, 4, 6}},
      {"negative values taken as absolute", true, {1, 0, 0}, -2, -2.4, {2, 4}},
      {"plain pick", true, {5, 0, 0}, 0, 0, {5}},
      {"pick on the last point with step and count", true, {0, 0, 0}, 2, 3, {}},
      {"pick on the last point with step only", true, {0, 0, 0}, 2, 0, {}},
      {"non-finite pick", true, {inf, 0, 0}, 0, 0, {}},
      {"NaN pick as first point", false, {NAN, 0, 0}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    ScenePointArray added;
    // The last point is the origin, so the expected x values are also distances from it. A pick
    // that adds nothing still returns true.
    ASSERT_TRUE(picked_points(c.has_last, ScenePoint{0, 0, 0}, c.pick, c.step, c.count, added)) << c.name;
    ASSERT_EQ(added.count, c.xs.size()) << c.name;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_NEAR(added.data[i].x, c.xs[i], 1e-12) << c.name << " " << i;
      EXPECT_EQ(added.data[i].y, 0) << c.name;
    }
  }
}

// The coordinates have no exact binary form, so adding up three steps could miss the pick by a
// rounding error. Exact equality demands that the final point be the pick itself.
TEST(PointObjectGeometry, CountOnlyPickEndsExactlyOnThePick) {
  ScenePointArray added;
  const ScenePoint last{0.1, 0.2, 0.3}, pick{10.7, -3.3, 1.9};
  ASSERT_TRUE(picked_points(true, last, pick, 0, 3, added));
  ASSERT_EQ(added.count, 3u);
  EXPECT_EQ(added.data[2].x, pick.x);
  EXPECT_EQ(added.data[2].y, pick.y);
  EXPECT_EQ(added.data[2].z, pick.z);
}

TEST(PointObjectGeometry, LabelPlacementFollowsPlaneAngleAndLift) {
  struct Case {
    const char* name;
    int plane;
    bool marker, line;
    std::vector<LabelStep::Kind> kinds;
    // The text size is 2 in all rows. A marker lifts the label by 1.2 sizes whether or not a line
    // is shown, a line alone by 0.3, and with neither there is no lift.
    double lift;
  };
  using K = LabelStep::Kind;
  const Case cases[] = {
      {"XY with marker", 0, true, true, {K::kTranslate, K::kRotateZ, K::kTranslate, K::kScale}, 1.2 * 2},
      {"YZ line only", 1, false, true,
       {K::kTranslate, K::kRotateZ, K::kRotateX, K::kRotateZ, K::kTranslate, K::kScale}, 0.3 * 2},
      {"-ZX nothing shown", 5, false, false,
       {K::kTranslate, K::kRotateZ, K::kRotateX, K::kRotateY, K::kRotateZ, K::kTranslate, K::kScale}, 0},
      {"-XY", 3, true, false, {K::kTranslate, K::kRotateY, K::kRotateZ, K::kTranslate, K::kScale}, 1.2 * 2},
  };
  for (const Case& c : cases) {
    const LabelPlacement p = label_placement({1, 2, 3}, c.plane, 30, 2, c.marker, c.line);
    ASSERT_EQ(p.count, static_cast<int>(c.kinds.size())) << c.name;
    for (int i = 0; i < p.count; ++i) EXPECT_EQ(p.steps[i].kind, c.kinds[i]) << c.name << " step " << i;
    // The first step moves to the point, and the last three are the angle, the lift and the scale.
    // The plane's own rotations lie between them and vary in number, so the closing steps are
    // addressed from the end.
    EXPECT_EQ(p.steps[0].a, 1);
    EXPECT_EQ(p.steps[0].c, 3);
    EXPECT_EQ(p.steps[p.count - 3].a, 30) << c.name;  // the angle
    EXPECT_DOUBLE_EQ(p.steps[p.count - 2].b, c.lift) << c.name;
    EXPECT_EQ(p.steps[p.count - 1].a, 2) << c.name;
  }
  // The label angle is 0 here, so the 180 and 90 can only come from the plane.
  const LabelPlacement zx = label_placement({0, 0, 0}, 2, 0, 1, true, true);
  EXPECT_EQ(zx.steps[1].a, 180);
  EXPECT_EQ(zx.steps[2].a, 90);
}

TEST(PointObjectGeometry, GroupsBecomeOnePolylineEachInTableOrder) {
  Int64Array groups;
  groups.resize(7);
  // Lines appear in the order in which their group is first met, not by number: group 3 comes
  // first with rows 0, 2 and 3, then group 1 with rows 1 and 5. Groups with a single row and
  // negative numbers get a line too.
  const int64_t g[7] = {3, 1, 3, 3, 9, 1, -2};
  for (int i = 0; i < 7; ++i) groups.data[i] = g[i];
  const Int64ArrayArray lines = group_polylines(groups);
  const std::vector<std::vector<int64_t>> expected = {{0, 2, 3}, {1, 5}, {4}, {6}};
  ASSERT_EQ(lines.count, expected.size());
  for (size_t l = 0; l < expected.size(); ++l) {
    ASSERT_EQ(lines.data[l].count, expected[l].size()) << l;
    for (size_t i = 0; i < expected[l].size(); ++i) EXPECT_EQ(lines.data[l].data[i], expected[l][i]);
  }
  EXPECT_EQ(group_polylines(Int64Array()).count, 0u);
}

}  // namespace point_object_geometry_test
