// The transform gizmo without a view: handle shapes, in-plane coordinates,
// measuring an object in the widget's frame, and drag steps on the nine
// values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>
#include <numbers>

#include "code/wxvtkpanel/transform_gizmo_geometry.h"

namespace transform_gizmo_geometry_test {

namespace {

using P3 = std::array<double, 3>;

// Checks the gizmo's arithmetic against numbers worked out by hand. Handle outlines in unit
// in-plane coordinates come first, then their scaling by an object's extent, then the way back
// from a point in space to a signed u, v pair. The drag tests build on that last step: Drag turns
// the pressed and the dragged point into such pairs and applies one step to nine values, which are
// three positions, three rotations in degrees and three scales.
TEST(GizmoHandles, RingsHave200PointsAndAClosingStrip) {
  for (int index : {1, 2}) {
    const GizmoHandleShape ring = gizmo_handle_shape(index);
    // Index 1 has an inner radius of 0, so its inner points all fall on the centre and the ring
    // becomes a disc.
    const double inner = index == 1 ? 0.0 : 0.5;
    const double outer = index == 1 ? 0.1 : 0.6;
    // 100 angles, each with an inner and an outer point of two numbers, give 400 entries; the
    // strip names the 200 points and then two of them again.
    ASSERT_EQ(ring.uv.size(), 400u);
    ASSERT_EQ(ring.strip.size(), 202u);
    // Steps of 25 test the quarter turns. For j = 25 the angle is 90 degrees, and index 2 has (0,
    // 0.5) at entries 100 and 101 and (0, 0.6) at 102 and 103.
    for (int j = 0; j < 100; j += 25) {
      const double angle = 2 * std::numbers::pi * j / 100;
      EXPECT_NEAR(ring.uv[4 * j], inner * std::cos(angle), 1e-12);
      EXPECT_NEAR(ring.uv[4 * j + 1], inner * std::sin(angle), 1e-12);
      EXPECT_NEAR(ring.uv[4 * j + 2], outer * std::cos(angle), 1e-12);
      EXPECT_NEAR(ring.uv[4 * j + 3], outer * std::sin(angle), 1e-12);
    }
    for (int64_t i = 0; i < 200; ++i) EXPECT_EQ(ring.strip[i], i);
    // Repeating the first inner and outer point fills the wedge between the last angle and the
    // first; without them the ring would have a gap.
    EXPECT_EQ(ring.strip[200], 0);
    EXPECT_EQ(ring.strip[201], 1);
  }
}

TEST(GizmoHandles, RectanglesAreFourCornerStrips) {
  const struct {
    int index;
    double u0, u1, v0, v1;
  } cases[] = {
      {0, -3.5, 3.5, -3.5, 3.5},  {3, -0.7, 0.7, 0.8, 1.0},  {4, -0.7, 0.7, -1.0, -0.8},
      {5, -1.0, -0.8, -0.7, 0.7}, {6, 0.8, 1.0, -0.7, 0.7},  {7, -1.0, -0.8, 0.8, 1.0},
      {8, 0.8, 1.0, 0.8, 1.0},    {9, -1.0, -0.8, -1.0, -0.8}, {10, 0.8, 1.0, -1.0, -0.8},
  };
  for (const auto& c : cases) {
    const GizmoHandleShape r = gizmo_handle_shape(c.index);
    ASSERT_EQ(r.uv.size(), 8u) << c.index;
    EXPECT_EQ(r.strip.size(), 4u);
    // A triangle strip needs u to change before v: listing the corners around the edge instead
    // would make the two triangles overlap and leave part of the rectangle open.
    const std::vector<double> expected = {c.u0, c.v0, c.u1, c.v0, c.u0, c.v1, c.u1, c.v1};
    for (size_t k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(r.uv[k], expected[k]) << c.index << " " << k;
  }
  EXPECT_TRUE(gizmo_handle_shape(11).uv.empty());
}

TEST(GizmoHandles, PointsScaledByTheExtentInTheirPlane) {
  const double centre[3] = {1, 2, 3};
  const double size[3] = {10, 20, 30};
  const struct {
    int plane;
    double out[3];
  } cases[] = {
      {1, {1, 2 + 0.5 * 20, 3 - 0.25 * 30}},
      {2, {1 - 0.25 * 10, 2, 3 + 0.5 * 30}},
      {3, {1 + 0.5 * 10, 2 - 0.25 * 20, 3}},
  };
  for (const auto& c : cases) {
    double p[3];
    // The plane number names the axis that stays at the centre, and u and v are the next two axes
    // in cyclic order, so plane 2 has u along z and v along x. Coordinates count in full extents:
    // 0.5 of size 20 moves y from 2 to 12, the face of the box.
    gizmo_local_point(c.plane, centre, size, 0.5, -0.25, p);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(p[k], c.out[k]) << "plane " << c.plane << " axis " << k;
  }
}

TEST(GizmoGeometry, PlaneCoordinatesAreSignedDistances) {
  const double o[3] = {1, 1, 0};
  const double b[3] = {2, 1, 0};
  const double d[3] = {1, 2, 0};
  const struct {
    double q[3];
    double p, r;
  } cases[] = {{{3, -2, 0}, 2, -3}, {{-1, 4, 0}, -2, 3}, {{1, 1, 0}, 0, 0}};
  for (const auto& c : cases) {
    double uv[2];
    // Here o is the origin, b lies on the u axis and d on the v axis. The point (3, -2) less (1,
    // 1) gives 2 and -3, with the sign telling the side.
    plane_coordinates(c.q, o, b, d, uv);
    EXPECT_NEAR(uv[0], c.p, 1e-12);
    EXPECT_NEAR(uv[1], c.r, 1e-12);
  }
  const double p[3] = {0, 5, 0};
  EXPECT_DOUBLE_EQ(distance_to_line(p, o, b), 4);
}

// Frame points of a widget turned by 90 degrees about z.
constexpr double kTurnedFrame[4][3] = {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
// The rows are the origin followed by the tips of the x, y and z axes.
constexpr double kPlainFrame[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

struct Drag {
  double start[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  double values[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  bool run(int mode, int plane, const double frame[4][3], P3 press, P3 drag, bool lock = false) {
    GizmoDragStep step;
    step.mode = mode;
    step.plane = plane;
    step.lock_ratio = lock;
    // Both points must go through the same plane and frame, as the step compares the two pairs.
    gizmo_plane_coordinates(plane, frame, press.data(), step.press_uv);
    gizmo_plane_coordinates(plane, frame, drag.data(), step.drag_uv);
    return apply_gizmo_drag(step, start, values);
  }
};

TEST(GizmoDrag, MoveFollowsTheWorldUnderARotation) {
  Drag plain;
  ASSERT_TRUE(plain.run(kGizmoMove, 3, kPlainFrame, {0, 0, 0}, {2, 1, 0}));
  EXPECT_NEAR(plain.values[0], 2, 1e-12);
  EXPECT_NEAR(plain.values[1], 1, 1e-12);

  Drag turned;
  // The start rotation has to agree with the turned frame, because it carries the in-plane
  // movement back into the world.
  turned.start[5] = turned.values[5] = 90;
  GizmoDragStep probe;
  gizmo_plane_coordinates(3, kTurnedFrame, P3{2, 1, 0}.data(), probe.drag_uv);
  EXPECT_NEAR(probe.drag_uv[0], 1, 1e-12);  // along the turned axes
  EXPECT_NEAR(probe.drag_uv[1], -2, 1e-12);
  // The local movement (1, -2) turned by 90 degrees is (2, 1), so the object follows the pointer
  // and not its own axes.
  ASSERT_TRUE(turned.run(kGizmoMove, 3, kTurnedFrame, {0, 0, 0}, {2, 1, 0}));
  EXPECT_NEAR(turned.values[0], 2, 1e-12);
  EXPECT_NEAR(turned.values[1], 1, 1e-12);
  EXPECT_EQ(turned.values[5], 90);
}

TEST(GizmoDrag, RingTurnsAboutTheNormal) {
  Drag d;
  // Only start gets the 10 while values keeps 0, so the result of 10 + 90 = 100 shows that a step
  // builds on the state at the press.
  d.start[5] = 10;
  ASSERT_TRUE(d.run(kGizmoRotate, 3, kPlainFrame, {1, 0, 0}, {0, 1, 0}));
  EXPECT_NEAR(d.values[5], 100, 1e-9);
  Drag yz;
  ASSERT_TRUE(yz.run(kGizmoRotate, 1, kPlainFrame, {0, 1, 0}, {0, 0, 1}));
  EXPECT_NEAR(yz.values[3], 90, 1e-9);  // plane "YZ" turns rotation x
}

TEST(GizmoDrag, ScaleHandlesAndCorners) {
  // A bar scales by drag over press along its own axis, such as 1.8 / 0.9 = 2, and the lock copies
  // that ratio to the other axis. A locked corner takes the root of both ratios' product: 2 and 8
  // give 4.
  const struct {
    int mode;
    P3 press, drag;
    bool lock;
    double sx, sy;
  } cases[] = {
      {kGizmoScaleV1, {0.3, 0.9, 0}, {0.3, 1.8, 0}, false, 1, 2},
      {kGizmoScaleV1, {0.3, 0.9, 0}, {0.3, 1.8, 0}, true, 2, 2},
      {kGizmoScaleU2, {1, 0.2, 0}, {3, 0.2, 0}, false, 3, 1},
      {kGizmoScaleU1, {-1, 0.2, 0}, {-0.5, 0.2, 0}, true, 0.5, 0.5},
      {kGizmoCorner1 + 1, {1, 1, 0}, {2, 8, 0}, true, 4, 4},
      {kGizmoCorner1, {1, 1, 0}, {2, 8, 0}, false, 2, 8},
      {kGizmoScaleV2, {0, -1, 0}, {0, 1, 0}, false, 1, -1},  // across the centre: set_values makes it positive
  };
  for (const auto& c : cases) {
    Drag d;
    ASSERT_TRUE(d.run(c.mode, 3, kPlainFrame, c.press, c.drag, c.lock)) << c.mode;
    EXPECT_NEAR(d.values[6], c.sx, 1e-12) << c.mode;
    EXPECT_NEAR(d.values[7], c.sy, 1e-12) << c.mode;
    // Even with the ratio locked, the axis normal to the plane keeps its scale.
    EXPECT_EQ(d.values[8], 1);
  }
}

TEST(GizmoDrag, StepsWithoutAFiniteRatioChangeNothing) {
  // A press at v = 0 would divide 1 by 0, and ratios of -2 and 8 have no real root. In the
  // unlocked corner case only u is unusable, yet the whole step is refused, v included.
  const struct {
    int mode;
    P3 press, drag;
    bool lock;
  } cases[] = {
      {kGizmoScaleV1, {0.5, 0, 0}, {0.5, 1, 0}, false},  // pressed on the u axis
      {kGizmoScaleU1, {0, 0.5, 0}, {0, 0.5, 0}, false},  // 0 / 0
      {kGizmoCorner1, {1, 1, 0}, {-2, 8, 0}, true},      // negative product
      {kGizmoCorner1, {0, 1, 0}, {2, 8, 0}, false},
      {kGizmoIdle, {1, 1, 0}, {2, 2, 0}, false},
      {11, {1, 1, 0}, {2, 2, 0}, false},
  };
  for (const auto& c : cases) {
    Drag d;
    // The 7 differs from the start value 0, so copying start into values on a refused step would
    // be noticed too.
    d.values[0] = 7;
    EXPECT_FALSE(d.run(c.mode, 3, kPlainFrame, c.press, c.drag, c.lock)) << c.mode;
    const double unchanged[9] = {7, 0, 0, 0, 0, 0, 1, 1, 1};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(d.values[k], unchanged[k]) << c.mode << " entry " << k;
  }
}

TEST(GizmoGeometry, ObjectMeasuredInTheWidgetsOwnFrame) {
  TransformValues v;
  v.position[0] = 10;
  v.rotation[2] = 90;
  TransformMatrix full;
  append_own_transform(full, v, false);
  // A local box x -1..1, y -2..2, z 0..1 seen in the world.
  const double bounds[6] = {8, 12, -1, 1, 0, 1};
  double centre[3];
  double size[3];
  ASSERT_TRUE(measure_local_box(full, bounds, centre, size));
  // Without the position, world x runs from -2 to 2, and undoing the quarter turn makes that local
  // y; hence the size 2, 4, 1.
  const double c_expected[3] = {0, 0, 0.5};
  const double s_expected[3] = {2, 4, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(centre[k], c_expected[k], 1e-12);
    EXPECT_NEAR(size[k], s_expected[k], 1e-12);
  }

  // A scale of 0 cannot be inverted: the object is measured as a point.
  v.scale[1] = 0;
  TransformMatrix flat;
  append_own_transform(flat, v, false);
  EXPECT_FALSE(measure_local_box(flat, bounds, centre, size));
  for (int k = 0; k < 3; ++k) {
    // The arrays still held the first measurement, so these zeros show that a failed call writes
    // its outputs as well.
    EXPECT_EQ(centre[k], 0);
    EXPECT_EQ(size[k], 0);
  }
}

}  // namespace

}  // namespace transform_gizmo_geometry_test
