/*
 * Works out the axes, labels and offsets of a planar cut through points, and the offset direction
 * and height of a fence, and compares them with small fixed figures. The section tests share a
 * tilted plane whose points form a grid in the plane's own coordinates, so expected ends and
 * ranges follow from its extremes. Other tests are tables of cases that also feed in zero, NaN,
 * repeated or absent input, and expect a defined fallback for each.
 */
#include "code/objects/matrix/section_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "code/objects/matrix/fence_geometry.h"

namespace section_geometry_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::u16string text(const WString& s) { return std::u16string(s.view()); }

// The expected list sets how many components are read, so a two-element range and a three-element
// point share this helper. k has already advanced when the message is built, hence k - 1.
void expect_vector(const double* actual, std::initializer_list<double> expected, const char* what) {
  int k = 0;
  for (double e : expected) EXPECT_NEAR(actual[k++], e, 1e-12) << what << " component " << k - 1;
}

// The direction is normalised, then divided by 100 times the size: (3, 4, 0) has length 5, giving
// (0.6, 0.8, 0), and size 0.5 divides that by 50. Size 0 skips the division. A zero or NaN
// direction falls back to the x axis, which is still scaled when the size is not 0.
TEST(SectionGeometry, ContourOffsetIsTheUnitDirectionDividedByAHundredSizes) {
  struct Case {
    const char* what;
    double direction[3];
    double size;
    std::initializer_list<double> offset;
  };
  const Case cases[] = {
      {"along z", {0, 0, 2}, 10, {0, 0, 1.0 / 1000}},
      {"tilted", {3, 4, 0}, 0.5, {0.6 / 50, 0.8 / 50, 0}},
      {"size 0 keeps the unit vector", {0, -5, 0}, 0, {0, -1, 0}},
      {"zero direction", {0, 0, 0}, 1, {1.0 / 100, 0, 0}},
      {"NaN direction", {kNaN, 0, 1}, 0, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    double offset[3];
    contour_offset_vector(c.direction, c.size, offset);
    expect_vector(offset, c.offset, c.what);
  }
  // Bounds are pairs per axis, and a reversed pair counts by its absolute width: 3 + 2 + 10 = 15,
  // with 5 to 3 giving 2.
  const double bounds[6] = {-1, 2, 5, 3, 0, 10};
  EXPECT_EQ(box_extent_sum(bounds), 15.0);
  const double points[] = {0, 0, 0, 2, -1, 4, 1, 3, -2};
  EXPECT_EQ(points_extent_sum(points, 3), 2.0 + 4.0 + 6.0);
  EXPECT_EQ(points_extent_sum(nullptr, 0), 0.0);
}

// Decimals are cut to a whole number, not rounded, and held to 0 to 2: 1.9 gives 1, 7 gives 2, and
// -1 and NaN give 0.
TEST(SectionGeometry, LabelFormatHoldsZeroToTwoDecimals) {
  struct Case {
    double decimals;
    std::u16string format;
  };
  const Case cases[] = {
      {0, u"%3.0f"}, {1, u"%3.1f"}, {2, u"%3.2f"}, {1.9, u"%3.1f"}, {7, u"%3.2f"}, {-1, u"%3.0f"}, {kNaN, u"%3.0f"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(section_label_format(c.decimals)), c.format) << c.decimals;
}

TEST(SectionGeometry, ProjectionAcceptsNormalsOfAnyLength) {
  const double point[3] = {1, 2, 3};
  const double origin[3] = {0, 0, 1};
  double out[3];
  // The point lies 2 above the plane. Using this normal without dividing out its length of 5 would
  // move the point by 50 instead of 2.
  const double long_normal[3] = {0, 0, 5};
  project_onto_plane(point, origin, long_normal, out);
  expect_vector(out, {1, 2, 1}, "long normal");
  // A zero normal defines no plane, so the point must come back unchanged.
  const double zero[3] = {0, 0, 0};
  project_onto_plane(point, origin, zero, out);
  expect_vector(out, {1, 2, 3}, "zero normal");
}

// A plane tilted about x: normal (0, -0.8, 0.6), in-plane axes a1 = x and
// a2 = (0, 0.6, 0.8). The cut points cover u in [-2, 3] along a1 and v in
// [-1, 4] along a2; the origin point (0, 0, 5) projects to v = 4.
struct TiltedCut {
  double origin[3] = {0, 0, 0};
  double a1[3] = {1, 0, 0};
  double a2[3] = {0, 0.6, 0.8};
  double normal[3] = {0, -0.8, 0.6};
  double axis_point[3] = {0, 0, 5};
  std::vector<double> points;

  TiltedCut() {
    // Nine points, stored as flat xyz triples. The middle u and v values lie inside the extremes,
    // so they must not affect the measured ranges.
    for (double u : {-2.0, 0.5, 3.0})
      for (double v : {-1.0, 1.0, 4.0})
        for (int c = 0; c < 3; ++c) points.push_back(u * a1[c] + v * a2[c]);
  }
};

TEST(SectionGeometry, AxesMeasureTheCutFromTheProjectedOriginPoint) {
  TiltedCut cut;
  const SectionAxes axes = section_axes(cut.origin, cut.a1, cut.a2, cut.normal, cut.axis_point, cut.points.data(),
                                        cut.points.size() / 3, false, false);
  ASSERT_TRUE(axes.has_points);
  // Q is the origin point dropped onto the plane: (0, 0, 5) has distance 3 along the normal, and
  // (0, 0, 5) - 3 * (0, -0.8, 0.6) = (0, 2.4, 3.2).
  expect_vector(axes.q, {0, 2.4, 3.2}, "Q");
  EXPECT_DOUBLE_EQ(axes.low[0], -2);
  EXPECT_DOUBLE_EQ(axes.high[0], 3);
  // Ranges count from Q, which lies at v = 4, so v from -1 to 4 becomes -5 to 0. Along a1, Q lies
  // at 0 and the range stays -2 to 3.
  EXPECT_DOUBLE_EQ(axes.low[1], -5);
  EXPECT_DOUBLE_EQ(axes.high[1], 0);
  // Axis 1 runs along x at v = -1 (Q + low2 a2); axis 2 along a2 at u = -2.
  expect_vector(axes.axis[0].first, {-2, -0.6, -0.8}, "axis 1 first");
  expect_vector(axes.axis[0].second, {3, -0.6, -0.8}, "axis 1 second");
  expect_vector(axes.axis[0].range, {-2, 3}, "axis 1 range");
  expect_vector(axes.axis[1].first, {-2, -0.6, -0.8}, "axis 2 first");
  expect_vector(axes.axis[1].second, {-2, 2.4, 3.2}, "axis 2 second");
  expect_vector(axes.axis[1].range, {-5, 0}, "axis 2 range");
}

// The first flag turns axis 1 round: its ends trade places and its range runs from 3 down to -2.
// The other axis must keep its start.
TEST(SectionGeometry, FlippedAxisSwapsItsEndsAndRange) {
  TiltedCut cut;
  const SectionAxes plain = section_axes(cut.origin, cut.a1, cut.a2, cut.normal, cut.axis_point, cut.points.data(),
                                         cut.points.size() / 3, false, false);
  const SectionAxes flipped = section_axes(cut.origin, cut.a1, cut.a2, cut.normal, cut.axis_point,
                                           cut.points.data(), cut.points.size() / 3, true, false);
  expect_vector(flipped.axis[0].first, {3, -0.6, -0.8}, "first");
  expect_vector(flipped.axis[0].second, {-2, -0.6, -0.8}, "second");
  expect_vector(flipped.axis[0].range, {3, -2}, "range");
  for (int c = 0; c < 3; ++c) EXPECT_EQ(flipped.axis[1].first[c], plain.axis[1].first[c]);
}

// The size is the distance from q once the part along aw is removed: (2, 7, 1) becomes (2, 0, 1),
// so sqrt(5), rounded to 2.236. The sign is negative when the point is nearer to q - ak than to q
// + ak, as (-2, 0, 0) is, with distances 1 and 3.
TEST(SectionGeometry, CoordinatesAreSignedAndRoundedToThreeDecimals) {
  const double q[3] = {0, 0, 0};
  const double ak[3] = {1, 0, 0};
  const double aw[3] = {0, 1, 0};
  struct Case {
    double p[3];
    double d;
  };
  const Case cases[] = {
      {{2, 7, 1}, std::sqrt(5.0)},  // the part along aw is projected away
      {{-2, 0, 0}, -2},
      {{0, 0, 3}, 3},  // as far from q + ak as from q - ak: positive
      {{0.12345, 0, 0}, 0.123},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(section_axis_coordinate(c.p, q, ak, aw), std::round(c.d * 1000) / 1000, 1e-12);
  }
}

TEST(SectionGeometry, AnEmptyCutLeavesTheAxesWithoutPoints) {
  TiltedCut cut;
  const SectionAxes axes = section_axes(cut.origin, cut.a1, cut.a2, cut.normal, cut.axis_point, nullptr, 0, false,
                                        false);
  EXPECT_FALSE(axes.has_points);
}

// The direction is perpendicular to a line fitted through the x and y values; z plays no part.
// Slope m gives (1, -1/m, 0) up to and including 10, and (-m, 1, 0) beyond it, so the result is
// not of unit length. Fewer than two points give the y axis.
TEST(FenceGeometry, OffsetDirectionFitsTheFenceInPlan) {
  struct Case {
    const char* what;
    std::vector<double> xyz;
    std::initializer_list<double> direction;
  };
  const Case cases[] = {
      {"along x", {0, 5, 0, 1, 5, -1, 4, 5, 2}, {0, 1, 0}},
      {"along y", {3, 0, 0, 3, 1, 0, 3, 7, 1}, {1, 0, 0}},
      {"slope 2", {0, 0, 0, 1, 2, 0, 2, 4, 0}, {1, -0.5, 0}},
      {"slope 10 still on x", {0, 0, 0, 1, 10, 0}, {1, -0.1, 0}},
      {"steeper than 10", {0, 0, 0, 1, 20, 0, 2, 40, 0}, {-20, 1, 0}},
      {"repeated x and y count once",
       {0, 0, 0, 1, 0, 0, 2, 3, 0, 2, 3, -1, 2, 3, -2, 2, 3, -3},
       {1, -1.0 / 1.5, 0}},
      {"one point", {1, 1, 1}, {0, 1, 0}},
      {"no point", {}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    // The 9s would show up in the comparison if a case left the output unwritten.
    double direction[3] = {9, 9, 9};
    fence_offset_direction(c.xyz.empty() ? nullptr : c.xyz.data(), c.xyz.size() / 3, direction);
    expect_vector(direction, c.direction, c.what);
  }
}

// The margin is a tenth of the z extent on both sides: -10 to 0 spans 10, so it widens by 1 to -11
// and 1, height 12. Flat points have no extent and so get no margin.
TEST(FenceGeometry, HeightRangeIsPushedOutByATenth) {
  const double points[] = {0, 0, -10, 1, 1, 0, 2, 2, -4};
  FenceHeight h = fence_height_range(points, 3);
  EXPECT_DOUBLE_EQ(h.z_min, -11);
  EXPECT_DOUBLE_EQ(h.z_max, 1);
  EXPECT_DOUBLE_EQ(h.height, 12);
  const double flat[] = {0, 0, 2, 1, 1, 2};
  h = fence_height_range(flat, 2);
  EXPECT_EQ(h.z_min, 2);
  EXPECT_EQ(h.z_max, 2);
  EXPECT_EQ(h.height, 0);
  h = fence_height_range(nullptr, 0);
  EXPECT_EQ(h.z_min + h.z_max + h.height, 0);
}

}  // namespace

}  // namespace section_geometry_test
