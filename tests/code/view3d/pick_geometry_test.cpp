// Pick snapping, display positions and plane picks.
#include <gtest/gtest.h>

#include "code/view3d/pick_geometry.h"

namespace pick_geometry_test {

namespace {

TEST(PickGeometry, SnapRoundsHalvesAwayFromZero) {
  struct Case {
    double v, step, expected;
  } cases[] = {
      {1.24, 0.5, 1.0}, {1.25, 0.5, 1.5}, {-1.25, 0.5, -1.5}, {-0.2, 0.5, 0.0}, {0.75, 0.5, 1.0},
      {3.3, 0, 3.3},    {7.4, 2, 8},      {-5, 2, -6},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(snap_to_step(c.v, c.step), c.expected) << c.v << " / " << c.step;
}

TEST(PickGeometry, DisplayPositionsInsideTheWindowExceptTheCorner) {
  struct Case {
    int x, y;
    bool ok;
  } cases[] = {{10, 10, true}, {0, 5, true}, {5, 0, true}, {0, 0, false}, {-1, 5, false},
               {5, -1, false}, {400, 5, false}, {5, 300, false}, {399, 299, true}};
  for (const auto& c : cases) EXPECT_EQ(display_position_pickable(c.x, c.y, 400, 300), c.ok) << c.x << ", " << c.y;
  EXPECT_FALSE(display_position_pickable(1, 1, 0, 0));
}

PickCamera top_camera(bool parallel) {
  PickCamera c;
  c.position[0] = 5, c.position[1] = 5, c.position[2] = 50;
  c.focal_point[0] = 5, c.focal_point[1] = 5, c.focal_point[2] = 0;
  c.parallel = parallel;
  c.near_distance = 1;
  c.far_distance = 1000;
  return c;
}

TEST(PickGeometry, PlanePicksFromAboveSnapAndLieOnThePlane) {
  struct Case {
    bool parallel;
    double near_point[3];
    double expected_x, expected_y;
  } cases[] = {
      // Perspective: the ray from (5, 5, 50) through (5.1, 5.06, 49) meets
      // z = 0 at (10, 8), snapped to 10, 8.
      {false, {5.1, 5.06, 49}, 10, 8},
      // (5.0245, 5.0105, 49) reaches (6.225, 5.525): snapped to 6, 5.5.
      {false, {5.0245, 5.0105, 49}, 6, 5.5},
      // Parallel: straight down from the near point.
      {true, {7.3, 2.6, 49}, 7.5, 2.5},
  };
  for (const auto& c : cases) {
    double out[3] = {-1, -1, -1};
    ASSERT_TRUE(pick_on_plane(top_camera(c.parallel), c.near_point, kPickPlaneXY, 0, 0.5, out));
    EXPECT_NEAR(out[0], c.expected_x, 1e-9);
    EXPECT_NEAR(out[1], c.expected_y, 1e-9);
    EXPECT_EQ(out[2], 0.0);
  }
}

TEST(PickGeometry, PlanePickFailures) {
  // A camera looking horizontally: its rays never meet z = 0.
  PickCamera side;
  side.position[0] = 0, side.position[1] = -50, side.position[2] = 3;
  side.focal_point[0] = 0, side.focal_point[1] = 0, side.focal_point[2] = 3;
  side.parallel = true;
  side.near_distance = 1;
  side.far_distance = 1000;
  const double side_near[3] = {0.5, -49, 3};
  double out[3] = {42, 42, 42};
  EXPECT_FALSE(pick_on_plane(side, side_near, kPickPlaneXY, 0, 0, out));
  // The same camera hits the ZX plane y = 10 in front of it.
  ASSERT_TRUE(pick_on_plane(side, side_near, kPickPlaneZX, 10, 0, out));
  EXPECT_DOUBLE_EQ(out[0], 0.5);
  EXPECT_DOUBLE_EQ(out[1], 10);
  EXPECT_DOUBLE_EQ(out[2], 3);
  out[0] = out[1] = out[2] = 42;
  // The plane y = -60 lies behind the camera.
  EXPECT_FALSE(pick_on_plane(side, side_near, kPickPlaneZX, -60, 0, out));
  // The pressed point outside the clipping range.
  PickCamera far = top_camera(false);
  far.near_distance = 2;
  const double near_point[3] = {5.1, 5.06, 49};
  EXPECT_FALSE(pick_on_plane(far, near_point, kPickPlaneXY, 0, 0, out));
  far = top_camera(false);
  far.far_distance = 0.5;
  EXPECT_FALSE(pick_on_plane(far, near_point, kPickPlaneXY, 0, 0, out));
  // Off the view cone: the angle from the axis is above the view angle.
  PickCamera narrow_cone = top_camera(false);
  narrow_cone.view_angle = 1;
  EXPECT_FALSE(pick_on_plane(narrow_cone, near_point, kPickPlaneXY, 0, 0, out));
  // A camera on its focal point has no axis; an unknown mode picks nothing.
  PickCamera degenerate = top_camera(false);
  degenerate.focal_point[2] = 50;
  EXPECT_FALSE(pick_on_plane(degenerate, near_point, kPickPlaneXY, 0, 0, out));
  EXPECT_FALSE(pick_on_plane(top_camera(false), near_point, kPickObjects, 0, 0, out));
  EXPECT_FALSE(pick_on_plane(top_camera(false), near_point, -1, 0, 0, out));
  EXPECT_EQ(out[0], 42.0);
  EXPECT_EQ(out[1], 42.0);
  EXPECT_EQ(out[2], 42.0);
}

TEST(PickGeometry, PointOnTheViewAxisPicksDespiteRounding) {
  // A ray along the axis: the cosine may round past 1.
  PickCamera c = top_camera(false);
  c.position[0] = c.focal_point[0] = 0.1;
  c.position[1] = c.focal_point[1] = 0.7;
  c.view_angle = 0;
  const double near_point[3] = {0.1, 0.7, 49};
  double out[3];
  ASSERT_TRUE(pick_on_plane(c, near_point, kPickPlaneXY, 0.3, 0, out));
  EXPECT_DOUBLE_EQ(out[0], 0.1);
  EXPECT_DOUBLE_EQ(out[1], 0.7);
}

}  // namespace

}  // namespace pick_geometry_test
