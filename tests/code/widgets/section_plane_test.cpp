// The section widget's plane without the toolkit: centring on the first
// bounds, slider quantities per orientation, the "DIR" diagonal, typed
// values, saved records and the picture-series names.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "code/widgets/section_plane.h"

namespace section_plane_test {

namespace {

WString W(std::u16string_view s) { return wstring_from_utf16(s); }

DoubleArray list_of(const std::vector<double>& values) {
  DoubleArray a;
  for (double v : values) a.append(v);
  return a;
}

SectionPlane plane_with_bounds(std::initializer_list<double> b) {
  SectionPlane p;
  EXPECT_TRUE(section_set_bounds(p, b.begin()));
  return p;
}

TEST(SectionPlane, FirstBoundsCentreThePlaneLaterOnesDoNot) {
  SectionPlane p = plane_with_bounds({0, 10, 0, 20, -5, 5});
  EXPECT_EQ(p.centre[0], 5);
  EXPECT_EQ(p.centre[1], 10);
  EXPECT_EQ(p.centre[2], 0);
  const SectionSliderState s = section_refresh(p);
  EXPECT_EQ(s.position, 499u);  // 999 x 5 / 10 truncated
  EXPECT_EQ(s.value, 0);

  const double same[6] = {0, 10, 0, 20, -5, 5};
  EXPECT_FALSE(section_set_bounds(p, same));
  const double other[6] = {0, 100, 0, 20, -5, 5};
  EXPECT_TRUE(section_set_bounds(p, other));
  EXPECT_EQ(p.centre[0], 5);
}

TEST(SectionPlane, AxisOrientationsSetNormalAxesAndQuantity) {
  const struct {
    uint64_t orientation;
    double normal[3], u[3], v[3];
    double value_at_999;
  } cases[] = {
      {0, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 5},
      {1, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 20},
      {2, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 10},
  };
  for (const auto& c : cases) {
    SectionPlane p = plane_with_bounds({0, 10, 0, 20, -5, 5});
    p.orientation = c.orientation;
    p.normal[0] = 3;
    section_refresh(p);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(p.normal[k], c.normal[k]) << c.orientation;
      EXPECT_EQ(p.axis_u[k], c.u[k]) << c.orientation;
      EXPECT_EQ(p.axis_v[k], c.v[k]) << c.orientation;
    }
    EXPECT_EQ(section_value_of_position(p, 999), c.value_at_999);
  }
}

TEST(SectionPlane, TurnedNormalSnapsToASliderStep) {
  SectionPlane p = plane_with_bounds({0, 10, 0, 10, 0, 10});
  p.orientation = 3;  // "NX"
  p.normal[0] = 0, p.normal[1] = 1, p.normal[2] = 0;
  const SectionSliderState s = section_refresh(p);
  EXPECT_DOUBLE_EQ(s.value, 90);
  EXPECT_EQ(s.position, 499u);
  const double a = std::numbers::pi * 499 / 999;
  EXPECT_EQ(p.normal[0], 0);
  EXPECT_DOUBLE_EQ(p.normal[1], std::sin(a));
  EXPECT_DOUBLE_EQ(p.normal[2], std::cos(a));
  EXPECT_NE(p.normal[2], 0);
  EXPECT_EQ(p.axis_u[0], 1);
  EXPECT_NEAR(p.axis_v[1], std::cos(a), 1e-15);  // unit(normal x (1, 0, 0))
  EXPECT_NEAR(p.axis_v[2], -std::sin(a), 1e-15);

  // A normal pointing backwards gives the same plane's angle in [0, 180).
  SectionPlane back = plane_with_bounds({0, 1, 0, 1, 0, 1});
  back.orientation = 5;  // "NZ": angle from +y towards +x
  back.normal[0] = -1, back.normal[1] = -1, back.normal[2] = 0;
  EXPECT_DOUBLE_EQ(section_refresh(back).value, 45);

  section_set_from_value(p, 30);
  EXPECT_DOUBLE_EQ(p.normal[1], 0.5);  // exact, not quantised
}

TEST(SectionPlane, DirChoosesTheBestScoringDiagonal) {
  const struct {
    double normal[3];
    uint64_t diagonal;
  } cases[] = {
      {{0, 0, 1}, 0},  // all four score 10: the first
      {{1, -1, 1}, 1},
      {{-1, 1, 1}, 2},
      {{-1, -1, 1}, 3},
      {{1, 1, 1}, 0},
  };
  for (const auto& c : cases) {
    SectionPlane p = plane_with_bounds({0, 10, 0, 10, 0, 10});
    p.orientation = kSectionDir;
    std::copy(c.normal, c.normal + 3, p.normal);
    const SectionSliderState s = section_refresh(p);
    EXPECT_EQ(p.diagonal, c.diagonal) << c.normal[0] << c.normal[1];
    EXPECT_DOUBLE_EQ(s.value, 50);
    EXPECT_EQ(s.position, 499u);
  }
  SectionPlane p = plane_with_bounds({0, 10, 0, 10, 0, 10});
  p.orientation = kSectionDir;
  section_refresh(p);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(p.centre[k], 10.0 * 499 / 999);
  section_set_from_value(p, 20);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(p.centre[k], 2);
}

TEST(SectionPlane, DegenerateGeometryKeepsTheSliderInRange) {
  // No extent along z: the slider sits at 0.
  SectionPlane flat = plane_with_bounds({0, 10, 0, 10, 3, 3});
  EXPECT_EQ(section_refresh(flat).position, 0u);
  EXPECT_EQ(section_value_of_position(flat, 500), 3);

  // Every diagonal lies in the plane: it crosses at fraction 0.
  SectionPlane parallel = plane_with_bounds({0, 10, 0, 10, 3, 3});
  parallel.orientation = kSectionDir;
  const SectionSliderState s = section_refresh(parallel);
  EXPECT_EQ(s.position, 0u);
  EXPECT_EQ(s.value, 0);
  EXPECT_EQ(parallel.centre[0], 0);
  EXPECT_EQ(parallel.centre[2], 3);

  // A normal along the turning axis has no cross product: axes kept.
  SectionPlane along;
  along.orientation = 3;
  along.axis_u[1] = 7;
  along.axis_v[2] = 8;
  along.normal[0] = 1, along.normal[2] = 0;
  section_update_axes(along);
  EXPECT_EQ(along.axis_u[1], 7);
  EXPECT_EQ(along.axis_v[2], 8);
  EXPECT_TRUE(std::isfinite(along.axis_v[0]));
}

TEST(SectionPlane, TypedValuesOutsideTheSliderStepsAreRefused) {
  SectionPlane p = plane_with_bounds({0, 10, 0, 20, -5, 5});
  const struct {
    uint64_t orientation;
    double value;
    bool accepted;
    uint64_t position;
  } cases[] = {
      {0, 5, true, 999},      // z max is position N, as the slider reaches it
      {0, 5.1, false, 0},     // beyond
      {0, 4.99, true, 998},   // one step below
      {0, -5.001, true, 0},   // within one step below z min
      {0, -5.1, false, 0},    {0, NAN, false, 0},  {3, 180, true, 999}, {3, 181, false, 0}, {3, 90, true, 499},
      {6, 100, true, 999},    {6, 101, false, 0},  {6, 50, true, 499},  {6, -1, false, 0},
  };
  for (const auto& c : cases) {
    p.orientation = c.orientation;
    uint64_t position = 12345;
    EXPECT_EQ(section_position_of_typed_value(p, c.value, position), c.accepted) << c.value;
    if (c.accepted) {
      EXPECT_EQ(position, c.position) << c.value;
    }
  }

  // The typed z may leave the bounds; the cutting plane's origin does not.
  p.orientation = 0;
  section_set_from_value(p, -5.001);
  double origin[3];
  section_plane_origin(p, origin);
  EXPECT_EQ(origin[2], -5);
  p.centre[0] = 11;
  section_plane_origin(p, origin);
  EXPECT_EQ(origin[0], 10);
}

// A section without data (a global one) has no bounds: typed coordinates
// and points apply, and the first bounds that arrive later keep them.
TEST(SectionPlane, WithoutBoundsTypedPositionsApplyAndStay) {
  SectionPlane p;
  uint64_t position = 12345;
  ASSERT_TRUE(section_apply_typed_value(p, 2.5, position));
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(p.centre[2], 2.5);
  p.orientation = 2;
  ASSERT_TRUE(section_apply_typed_value(p, -1.5, position));
  EXPECT_EQ(p.centre[0], -1.5);
  EXPECT_FALSE(section_apply_typed_value(p, NAN, position));
  EXPECT_TRUE(section_apply_typed_point(p, 1, 7));
  EXPECT_FALSE(section_apply_typed_point(p, 1, INFINITY));
  EXPECT_FALSE(section_apply_typed_point(p, 3, 1));
  EXPECT_EQ(p.centre[1], 7);
  const double bounds[6] = {-10, 10, 0, 20, 0, 5};
  ASSERT_TRUE(section_set_bounds(p, bounds));
  EXPECT_EQ(p.centre[0], -1.5);
  EXPECT_EQ(p.centre[1], 7);
  EXPECT_EQ(p.centre[2], 2.5);
  // With bounds a point beyond them is refused, the plane unchanged.
  EXPECT_FALSE(section_apply_typed_point(p, 2, 5.5));
  EXPECT_TRUE(section_apply_typed_point(p, 2, 5));
  EXPECT_EQ(p.centre[2], 5);
  double low = 0, high = 0;
  section_typed_value_range(p, low, high);
  EXPECT_EQ(low, -10);
  EXPECT_EQ(high, 10);
}

TEST(SectionPlane, RecordsNeedAKnownTypeAndThreeNumbers) {
  const struct {
    double type;
    std::vector<double> pos, dir;
    bool taken;
  } cases[] = {
      {7, {1, 2, 3}, {0, 0, 1}, false},   {-1, {1, 2, 3}, {0, 0, 1}, false}, {NAN, {1, 2, 3}, {0, 0, 1}, false},
      {2, {1, 2}, {0, 0, 1}, false},      {2, {1, 2, 3}, {0, 1}, false},     {6.9, {1, 2, 3}, {0, 1, 1}, true},
      {0, {1, 2, 3}, {0, 0, 1}, true},
  };
  for (const auto& c : cases) {
    SectionPlane p;
    EXPECT_EQ(section_load_record(p, c.type, list_of(c.pos), list_of(c.dir)), c.taken) << c.type;
    EXPECT_EQ(p.first_bounds, c.taken ? 0 : 1);
    EXPECT_EQ(p.centre[0], c.taken ? 1 : 0);
  }
  SectionPlane loaded;
  ASSERT_TRUE(section_load_record(loaded, 6.9, list_of({1, 2, 3}), list_of({0, 1, 1})));
  EXPECT_EQ(loaded.orientation, 6u);
  section_refresh(loaded);  // no bounds yet: the loaded point stays
  EXPECT_EQ(loaded.centre[0], 1);
  EXPECT_EQ(loaded.centre[2], 3);
  const double b[6] = {0, 10, 0, 10, 0, 10};
  section_set_bounds(loaded, b);
  EXPECT_EQ(loaded.centre[0], 1);  // the loaded point stays
}

TEST(SectionPlane, SeriesPicturesNamedAfterTheChosenFile) {
  const struct {
    const char16_t* chosen;
    double value;
    const char16_t* expected;
  } cases[] = {
      {u"/data/out/view.png", 2.5, u"/data/out/view 2_5.png"},
      {u"/data/out/view.png", 100, u"/data/out/view 100.png"},
      {u"/data/out/view.png", -1.25, u"/data/out/view -1_25.png"},
      {u"/data/out/view.v1.jpg", 0, u"/data/out/view.v1 0.jpg"},
      {u"picture", 50, u"picture 50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::u16string(section_series_file_name(W(c.chosen), c.value).view()), c.expected);
  }
}

}  // namespace

}  // namespace section_plane_test
