// The standing view nodes' numbers without a display: grid nodes and
// snapping, the project grid's order, axis scales, the mouse readout, the
// orientation marker's square and the camera node's capture sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "code/view3d/axis_scale.h"
#include "code/view3d/camera_node_values.h"
#include "code/view3d/grid_geometry.h"
#include "code/view3d/mouse_readout.h"
#include "ert/wide_text.h"

namespace view_nodes_logic_test {

namespace {

using widetext::narrow;

// Copies the counted elements into a vector, so that gtest compares whole arrays and prints both
// on a mismatch; a count of zero gives an empty vector.
std::vector<double> values_of(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// A plane has one node more than it has cells along each of its two axes, and a single node along
// its normal. The first dimension belongs to the first axis in the plane's name and the second to
// the other: XZ with 4 and 2 gives x = 5, z = 3 and y = 1. A fraction is cut off before the one is
// added, so 3.9 cells give 4 nodes.
TEST(GridGeometry, NodeCountsFollowTheOrientation) {
  struct Case {
    int orientation;
    double dim1, dim2;
    int64_t x, y, z;
  } cases[] = {
      {kGridXY, 10, 10, 11, 11, 1}, {kGridXZ, 4, 2, 5, 1, 3}, {kGridYZ, 4, 2, 1, 5, 3},
      {kGridXY, 3.9, 2.2, 4, 3, 1},  // truncated
      // Counts below one cell, or no number, from a record: one cell.
      {kGridXY, 0, -5, 2, 2, 1},     {kGridXZ, NAN, 2, 2, 1, 3},
  };
  for (const auto& c : cases) {
    const GridNodeCounts n = grid_node_counts(c.orientation, c.dim1, c.dim2);
    EXPECT_EQ(n.x, c.x) << c.orientation << " " << c.dim1;
    EXPECT_EQ(n.y, c.y) << c.orientation << " " << c.dim1;
    EXPECT_EQ(n.z, c.z) << c.orientation << " " << c.dim1;
  }
}

// Centred coordinates are the node's index less half of (count - 1): five nodes run from -2 to 2,
// and the single node along the normal lands on 0.
TEST(GridGeometry, XzGridOfFourByTwoCentredAndNot) {
  const GridNodeCounts n = grid_node_counts(kGridXZ, 4, 2);
  DoubleArray x, y, z;
  ASSERT_TRUE(grid_axis_coordinates(n.x, true, x));
  ASSERT_TRUE(grid_axis_coordinates(n.y, true, y));
  ASSERT_TRUE(grid_axis_coordinates(n.z, true, z));
  EXPECT_EQ(values_of(x), (std::vector<double>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(values_of(y), (std::vector<double>{0}));
  EXPECT_EQ(values_of(z), (std::vector<double>{-1, 0, 1}));
  // The array is used again with its five centred values still in it; the call has to replace
  // them, not append to them.
  ASSERT_TRUE(grid_axis_coordinates(n.x, false, x));
  EXPECT_EQ(values_of(x), (std::vector<double>{0, 1, 2, 3, 4}));
  // An even count centred lands on halves.
  ASSERT_TRUE(grid_axis_coordinates(4, true, x));
  // Half of (4 - 1) is 1.5, so no node lies on the origin itself.
  EXPECT_EQ(values_of(x), (std::vector<double>{-1.5, -0.5, 0.5, 1.5}));
}

TEST(GridGeometry, SnapsToTheTransformedNodeFirstOfEqualDistances) {
  DoubleArray x, y, z;
  ASSERT_TRUE(grid_axis_coordinates(11, false, x));
  ASSERT_TRUE(grid_axis_coordinates(11, false, y));
  ASSERT_TRUE(grid_axis_coordinates(1, false, z));
  const auto scale_x2 = [](double p[3]) { p[0] *= 2; };
  double out[3];
  const double near[3] = {2.9, 0.2, 0};
  ASSERT_TRUE(snap_to_grid_nodes(x, y, z, scale_x2, near, out));
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0);
  // Half way between the nodes 2 and 4 (x) and 0 and 1 (y): the first.
  const double middle[3] = {3, 0.5, 0};
  // Four nodes are equally far from this point, (2, 0), (4, 0), (2, 1) and (4, 1). A later node
  // has to be strictly nearer to replace the one found before it.
  ASSERT_TRUE(snap_to_grid_nodes(x, y, z, scale_x2, middle, out));
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 0);
  DoubleArray none;
  // An axis without nodes leaves nothing to snap to, which is reported by the return value.
  EXPECT_FALSE(snap_to_grid_nodes(none, y, z, scale_x2, near, out));
}

// The scale along the plane's normal has no influence: for XY the scales 2, 3 and 0.5 give 0.2 * 2
// = 0.4, not 0.1. A zero scale is replaced by 1 before the smaller one is chosen, so 0 and 3 give
// 0.2 and the marker keeps a size.
TEST(GridGeometry, MarkerRadiusIsAFifthOfTheSmallerPlaneScale) {
  struct Case {
    int orientation;
    double scale[3];
    double radius;
  } cases[] = {
      {kGridXY, {0, 3, 1}, 0.2},  // zero counts as 1
      {kGridXY, {2, 3, 0.5}, 0.4}, {kGridXZ, {2, 0.5, 3}, 0.4}, {kGridYZ, {0.1, 2, 3}, 0.4},
      {kGridYZ, {1, 0.5, 3}, 0.1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(grid_marker_radius(c.orientation, c.scale), c.radius);
}

// The running number is (i * 3 + j) * 4 + k for this size, so a step in j adds 4 and a step in i
// adds 12; the last point is (1 * 3 + 2) * 4 + 3 = 23.
TEST(ProjectGrid, ThirdIndexRunsFastest) {
  const ProjectGridSize size{2, 3, 4};
  uint64_t count = 0;
  ASSERT_TRUE(project_grid_point_count(size, count));
  EXPECT_EQ(count, 24u);
  std::vector<std::vector<uint64_t>> seen;
  for_each_project_grid_point(size, [&](uint64_t i, uint64_t j, uint64_t k, uint64_t m) {
    seen.push_back({i, j, k, m});
  });
  ASSERT_EQ(seen.size(), 24u);
  EXPECT_EQ(seen[0], (std::vector<uint64_t>{0, 0, 0, 0}));
  EXPECT_EQ(seen[1], (std::vector<uint64_t>{0, 0, 1, 1}));
  EXPECT_EQ(seen[4], (std::vector<uint64_t>{0, 1, 0, 4}));
  EXPECT_EQ(seen[12], (std::vector<uint64_t>{1, 0, 0, 12}));
  EXPECT_EQ(seen[23], (std::vector<uint64_t>{1, 2, 3, 23}));
}

TEST(ProjectGrid, OverflowingOrHugeCountsGiveNoGrid) {
  // Starts at a value other than zero, so that the check below shows that a refused size clears
  // the count.
  uint64_t count = 7;
  // The product is 2^90, which wraps to exactly 0 in 64 bits; without an overflow test it would
  // pass for an empty grid.
  EXPECT_FALSE(project_grid_point_count(ProjectGridSize{1u << 30, 1u << 30, 1u << 30}, count));
  EXPECT_EQ(count, 0u);
  // 2^40 points fit into the 64-bit count, so this one is refused for its size and not for an
  // overflow.
  EXPECT_FALSE(project_grid_point_count(ProjectGridSize{1ull << 40, 1, 1}, count));
  // A zero dimension is a valid, empty grid. The count is 0 here as well as after a refusal, so
  // the return value has to be used to tell them apart.
  EXPECT_TRUE(project_grid_point_count(ProjectGridSize{0, 5, 5}, count));
  EXPECT_EQ(count, 0u);
}

// Both bounds are moved outwards to multiples of the step: -0.37..2.21 with step 0.5 becomes
// -0.5..2.5. The fields a and e are the expected ends of the scale.
TEST(AxisScale, NiceScalesForTypicalBounds) {
  struct Case {
    double min, max;
    double a, e, step;
    uint64_t minor;
  } cases[] = {
      {0, 6, 0, 6, 1, 9},
      {0, 1000, 0, 1000, 200, 1},
      {3, 3, 2.4, 3.6, 0.2, 1},  // equal bounds widened to 2.5..3.5: seven ticks of 0.2
      {-0.37, 2.21, -0.5, 2.5, 0.5, 4},
  };
  for (const auto& c : cases) {
    const NiceAxisScale s = compute_nice_axis_scale(c.min, c.max);
    EXPECT_NEAR(s.minimum, c.a, 1e-12) << c.min << ".." << c.max;
    EXPECT_NEAR(s.maximum, c.e, 1e-12) << c.min << ".." << c.max;
    EXPECT_NEAR(s.step, c.step, 1e-12) << c.min << ".." << c.max;
    EXPECT_EQ(s.minor_ticks, c.minor) << c.min << ".." << c.max;
  }
  const NiceAxisScale bad = compute_nice_axis_scale(0, INFINITY);
  // A step of 0 marks bounds that allow no scale.
  EXPECT_EQ(bad.step, 0);
}

// The input holds the minimum, maximum, step, tick count and whether the ticks are locked.
// Unlocked, the step rules and the ticks are derived from it; locked, it is the other way round.
// The derived one of the two is flagged as shown.
TEST(AxisScale, ReconcileStepTicksAndLockedCases) {
  // Step 0.3 on 0..1: four ticks, the drawn maximum 0.9, typed 1 greyed.
  AxisScaleResult r = reconcile_axis_scale(AxisScaleInput{0, 1, 0.3, 5, false});
  EXPECT_TRUE(r.valid);
  // The ticks are 0, 0.3, 0.6 and 0.9; the typed count of 5 is not used while the ticks are
  // unlocked.
  EXPECT_EQ(r.ticks, 4u);
  EXPECT_NEAR(r.maximum, 0.9, 1e-15);
  EXPECT_FALSE(r.maximum_active);
  EXPECT_TRUE(r.ticks_shown);
  EXPECT_FALSE(r.step_shown);
  // A step that ends on the maximum keeps it active.
  r = reconcile_axis_scale(AxisScaleInput{0, 1, 0.25, 5, false});
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.ticks, 5u);
  EXPECT_TRUE(r.maximum_active);
  // Steps that give no drawable scale.
  for (double step : {0.0, -0.5, 3.0, double(NAN), double(INFINITY), 1e-300}) {
    // A step of 3 is longer than the whole range, and 1e-300 would ask for some 1e300 ticks. The
    // typed maximum stays active in these cases, since no drawn maximum replaces it.
    r = reconcile_axis_scale(AxisScaleInput{0, 1, step, 5, false});
    EXPECT_FALSE(r.valid) << step;
    EXPECT_TRUE(r.maximum_active) << step;
  }
  // Locked ticks: the step follows.
  r = reconcile_axis_scale(AxisScaleInput{-1, 1, 0.4, 5, true});
  EXPECT_TRUE(r.valid);
  // Five ticks make four intervals, so the step is (1 - -1) / 4 = 0.5 and the typed 0.4 is passed
  // over.
  EXPECT_DOUBLE_EQ(r.step, 0.5);
  EXPECT_TRUE(r.step_shown);
  EXPECT_FALSE(r.ticks_shown);
  // One tick leaves no interval to divide the range by.
  EXPECT_FALSE(reconcile_axis_scale(AxisScaleInput{-1, 1, 0.4, 1, true}).valid);
  // Minimum not below maximum.
  EXPECT_FALSE(reconcile_axis_scale(AxisScaleInput{1, 1, 0.4, 5, true}).valid);
  EXPECT_FALSE(reconcile_axis_scale(AxisScaleInput{2, 1, 0.4, 5, false}).valid);
}

// The number of digits becomes the precision of %g, while the left-aligned width of 6 stays the
// same.
TEST(AxisScale, LabelFormatCarriesTheDigits) {
  EXPECT_EQ(narrow(axis_label_format(3)), "%-6.3g");
  EXPECT_EQ(narrow(axis_label_format(12)), "%-6.12g");
}

// AngleXY is the direction in the XY plane, atan2(4, 3) = 53.13 degrees, and AngleZ the rise above
// that plane. Both run from the last point to the current one.
TEST(MouseReadout, CurrentAndLastPointWithDistanceAndAngles) {
  const double current[3] = {3, 4, 0};
  const double last[3] = {0, 0, 0};
  EXPECT_EQ(narrow(mouse_readout_text(current, last)),
            "X = 3 ; Y = 4 ; Z = 0  [ Last Picked: X = 0 ; Y = 0 ; Z = 0 ; Dist = 5 ; AngleXY = 53.13 ; AngleZ = 0 ]");
  EXPECT_EQ(narrow(mouse_readout_text(current, nullptr)), "X = 3 ; Y = 4 ; Z = 0");
  // Distance and angles need both points and drop out here, while the two spaces before the
  // bracket remain.
  EXPECT_EQ(narrow(mouse_readout_text(nullptr, last)), "  [ Last Picked: X = 0 ; Y = 0 ; Z = 0 ]");
  EXPECT_EQ(narrow(mouse_readout_text(nullptr, nullptr)), "");
  const double up[3] = {1, 0, 1};
  EXPECT_EQ(narrow(mouse_readout_text(up, last)),
            "X = 1 ; Y = 0 ; Z = 1  [ Last Picked: X = 0 ; Y = 0 ; Z = 0 ; Dist = 1.414 ; AngleXY = 0 ; AngleZ = 45 ]");
}

// The square has side s and its lower left corner at h, v, in fractions of the view. Where it
// would pass 1 it is moved, not shrunk: 0.9 + 0.3 is too far, so x0 becomes 0.7.
TEST(OrientationMarker, SquareIsPushedBackInsideTheView) {
  struct Case {
    double s, h, v;
    MarkerViewport want;
  } cases[] = {
      {0.3, 0.9, 0, {0.7, 0, 1.0, 0.3}},
      {0.1, 0, 0, {0, 0, 0.1, 0.1}},
      {0.5, 0.6, 0.8, {0.5, 0.5, 1.0, 1.0}},
  };
  for (const auto& c : cases) {
    const MarkerViewport m = orientation_marker_viewport(c.s, c.h, c.v);
    EXPECT_NEAR(m.x0, c.want.x0, 1e-12);
    EXPECT_NEAR(m.y0, c.want.y0, 1e-12);
    EXPECT_NEAR(m.x1, c.want.x1, 1e-12);
    EXPECT_NEAR(m.y1, c.want.y1, 1e-12);
  }
}

// Fractions are cut off, so 800.9 gives 800. NaN, the infinities and 1e30 have no uint64_t value,
// and converting such a double is undefined in C++, so they have to be sorted out before the cast.
TEST(CameraNodeValues, CaptureSizesNegativeOrNotFiniteMeanTheWindowSize) {
  struct Case {
    double value;
    uint64_t size;
  } cases[] = {{800, 800},      {800.9, 800}, {0, 0},   {-1, 0},
               {-0.5, 0},       {NAN, 0},     {INFINITY, 0}, {1e30, 0},
               {-INFINITY, 0}};
  for (const auto& c : cases) EXPECT_EQ(capture_size_from_value(c.value), c.size) << c.value;
}

TEST(CameraNodeValues, BackgroundIsChannelOver256AndComparedPerComponent) {
  const uint64_t white[3] = {255, 255, 255};
  double wanted[3];
  const double black[3] = {0, 0, 0};
  EXPECT_TRUE(background_differs(white, black, wanted));
  // 255 / 256 has an exact binary value, which allows the comparison without a tolerance here and
  // in the check for an equal background below.
  EXPECT_EQ(wanted[0], 0.99609375);
  const double same[3] = {0.99609375, 0.99609375, 0.99609375};
  EXPECT_FALSE(background_differs(white, same, wanted));
  const uint64_t one_off[3] = {255, 254, 255};
  EXPECT_TRUE(background_differs(one_off, same, wanted));
}

}  // namespace

}  // namespace view_nodes_logic_test
