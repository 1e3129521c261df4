// The 2D report's computations: its three point sets, the electrode line
// direction, the section facing the viewer and the camera placement.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/core/container_test_util.h"
#include "code/ert/measurement_plots/report_2d_layout.h"
#include "ert/model/electrode_table.h"
#include "support/small_survey.h"

namespace report_2d_layout_test {

namespace {

constexpr double kPi = std::numbers::pi;

// One row of the line direction cases; remote defaults to false, so ordinary electrodes are
// written as {x, y}.
struct Electrode {
  double x, y;
  bool remote = false;
};

// No cable names; every id 0.
void fill_electrodes(ElectrodeTable& table, const std::vector<Electrode>& list) {
  std::vector<testsupport::SurveyElectrode> spots;
  for (const Electrode& e : list) spots.push_back({.x = e.x, .y = e.y, .id = 0, .remote = e.remote});
  ASSERT_TRUE(testsupport::fill_survey_electrodes(table, {}, spots));
}

}  // namespace

// Row 1 is skipped: the field set keeps x 1, 2, 3 while the filtered set closes the gap to 1, 3,
// with z and value shortened alike.
TEST(Report2DLayout, SkippedQuadrupolesAreDrawnInTheFieldSetOnly) {
  const DoubleArray x = doubles({1, 2, 3}), y = doubles({0, 0, 0}), z = doubles({-1, -2, -3});
  ByteArray skip;
  for (uint8_t s : {0, 1, 0}) ASSERT_TRUE(skip.push_back(s));
  const DoubleArray measured = doubles({10, 20, 30}), calculated = doubles({11, 21, 31});
  // ReportData holds addresses, so the arrays must outlive the call that reads them.
  ReportData data{3, &x, &y, &z, &skip, &measured, &calculated};
  ReportPointSets sets;
  ASSERT_TRUE(report_point_sets(data, sets));
  EXPECT_EQ(values_of(sets.field.x), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(values_of(sets.field.value), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(values_of(sets.filtered.x), (std::vector<double>{1, 3}));
  EXPECT_EQ(values_of(sets.filtered.z), (std::vector<double>{-1, -3}));
  EXPECT_EQ(values_of(sets.filtered.value), (std::vector<double>{10, 30}));
  EXPECT_EQ(values_of(sets.calculated.value), (std::vector<double>{11, 31}));
}

// A value of -1 stands for no data. Whether a column is empty is judged over all its rows, the
// skipped one included; only then do the kept points get 0 instead of -1.
TEST(Report2DLayout, AColumnWithoutDataIsTakenAsZeroForTheKeptPoints) {
  struct Case {
    const char* what;
    std::vector<double> measured, calculated;
    std::vector<double> field, filtered, calc;
  };
  // Row 1 is skipped in each case. Measured {-1, 5, -1} has a value there, so the kept points stay
  // {-1, -1}; calculated {-1, -1, -1} has none and becomes {0, 0}. The field set keeps its -1 in
  // either case.
  const Case cases[] = {
      {"no IP at all", {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {0, 0}, {0, 0}},
      {"one measured value", {-1, 5, -1}, {-1, -1, -1}, {-1, 5, -1}, {-1, -1}, {0, 0}},
      {"only the skipped one has data", {-1, 5, -1}, {-1, 7, -1}, {-1, 5, -1}, {-1, -1}, {-1, -1}},
      {"short columns read as missing", {4}, {}, {4, -1, -1}, {4, -1}, {0, 0}},
  };
  const DoubleArray x = doubles({1, 2, 3}), y = doubles({0, 0, 0}), z = doubles({0, 0, 0});
  ByteArray skip;
  for (uint8_t s : {0, 1, 0}) ASSERT_TRUE(skip.push_back(s));
  for (const Case& c : cases) {
    const DoubleArray measured = doubles(c.measured), calculated = doubles(c.calculated);
    ReportPointSets sets;
    ASSERT_TRUE(report_point_sets({3, &x, &y, &z, &skip, &measured, &calculated}, sets));
    EXPECT_EQ(values_of(sets.field.value), c.field) << c.what;
    EXPECT_EQ(values_of(sets.filtered.value), c.filtered) << c.what;
    EXPECT_EQ(values_of(sets.calculated.value), c.calc) << c.what;
  }
}

// Two quadrupoles but one position: the second lands at (0, 0, 0) and still counts. A null skip
// column means nothing is skipped, and a null calculated column is accepted.
TEST(Report2DLayout, QuadrupolesPastThePositionsSitAtTheOrigin) {
  const DoubleArray x = doubles({4}), y = doubles({5}), z = doubles({6});
  const DoubleArray measured = doubles({1, 2});
  ReportPointSets sets;
  ASSERT_TRUE(report_point_sets({2, &x, &y, &z, nullptr, &measured, nullptr}, sets));
  EXPECT_EQ(values_of(sets.field.x), (std::vector<double>{4, 0}));
  EXPECT_EQ(values_of(sets.field.y), (std::vector<double>{5, 0}));
  EXPECT_EQ(values_of(sets.field.z), (std::vector<double>{6, 0}));
  EXPECT_EQ(sets.filtered.x.count, 2u);
}

// A step and its reverse must give one direction. Doubling does this: angles 0 and pi both double
// to a whole number of turns, so the line walked from x = 6 down to 2 yields 0, not pi.
TEST(Report2DLayout, LineDirectionFoldsAndDoublesTheSteps) {
  struct Case {
    const char* what;
    std::vector<Electrode> electrodes;
    double direction;
  };
  const Case cases[] = {
      {"along x", {{0, 3}, {2, 3}, {4, 3}, {6, 3}}, 0},
      {"along y", {{1, 0}, {1, 2}, {1, 4}}, kPi / 2},
      {"along x walked backwards", {{6, 0}, {4, 0}, {2, 0}}, 0},
      {"back and forth along x", {{0, 0}, {2, 0}, {4, 0}, {2, 0}, {0, 0}}, 0},
      {"diagonal", {{0, 0}, {1, 1}, {2, 2}}, kPi / 4},
      {"diagonal the other way", {{0, 0}, {1, -1}, {2, -2}}, -kPi / 4},
      {"remote electrodes left out", {{0, 0}, {100, 500, true}, {2, 0}, {4, 0}}, 0},
      {"a single electrode", {{3, 3}}, 0},
      {"a single non-remote electrode", {{3, 3}, {9, 9, true}}, 0},
      {"no electrode", {}, 0},
  };
  for (const Case& c : cases) {
    ElectrodeTable table;
    // Each case has a table of its own, so no electrodes carry over from the one before.
    fill_electrodes(table, c.electrodes);
    EXPECT_NEAR(electrode_line_direction(table), c.direction, 1e-12) << c.what;
  }
}

// The azimuth is the line direction less pi / 2: a line along x (0) is seen from -y, a line along
// y (pi / 2) from +x.
TEST(Report2DLayout, ViewingAzimuthStandsAQuarterTurnBeforeTheLine) {
  EXPECT_DOUBLE_EQ(report_viewing_azimuth(0), -kPi / 2);
  EXPECT_DOUBLE_EQ(report_viewing_azimuth(kPi / 2), 0);
}

// The result is an index into the normals, or -1 if none is close enough to horizontal.
TEST(Report2DLayout, SectionChoiceTakesTheVerticalNormalNearestTheAzimuth) {
  struct Case {
    const char* what;
    std::vector<SectionNormal> normals;
    double azimuth;
    int64_t chosen;
  };
  // In the case without wrapping the first normal lies at about -pi + 0.001 and the azimuth at pi
  // - 0.01. They are 0.011 apart on the circle but about 6.27 by plain subtraction, so the second
  // normal, at -pi / 2 and 4.70 away, is chosen. The last two cases put the tilt limit between z =
  // 0.009 and z = 0.02.
  const Case cases[] = {
      {"horizontal never chosen", {{0, 0, 1}}, -kPi / 2, -1},
      {"none", {}, 0, -1},
      // Both perpendicular to a line along x: the one pointing to -y faces the viewer.
      {"the normal pointing at the viewer", {{0, 1, 0}, {0, -1, 0}}, -kPi / 2, 1},
      {"line along y", {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, 0, 1},
      {"first on ties", {{0, 1, 0}, {0, 1, 0}}, 0, 0},
      {"no wrapping of the difference", {{-1, -0.001, 0}, {0, -1, 0}}, kPi - 0.01, 1},
      {"a slightly tilted normal still counts", {{1, 0, 0.009}}, 0, 0},
      {"a steeper one does not", {{1, 0, 0.02}}, 0, -1},
  };
  for (const Case& c : cases) {
    DynArray<SectionNormal> normals;
    for (const SectionNormal& n : c.normals) ASSERT_TRUE(normals.push_back(n));
    EXPECT_EQ(nearest_vertical_section(normals, c.azimuth), c.chosen) << c.what;
  }
}

// The count goes in and an index comes out: from two sections on it is 1, however many follow;
// below that it is -1, for none.
TEST(Report2DLayout, AModelNodeLendsItsSecondSectionOnly) {
  EXPECT_EQ(model_section_for_report(0), -1);
  EXPECT_EQ(model_section_for_report(1), -1);
  EXPECT_EQ(model_section_for_report(2), 1);
  EXPECT_EQ(model_section_for_report(3), 1);
}

TEST(Report2DLayout, CameraLooksAcrossTheLineWithZUp) {
  // A survey along x from 0 to 40, 10 deep.
  const double bounds[6] = {0, 40, 0, 0, -10, 0};
  struct Case {
    const char* what;
    int width, height;
    double azimuth;
    bool parallel;
    double scale, distance;
  };
  // At 400 by 150 pixels the length needs 40 * 150 / 400 = 15, more than the depth of 10, so the
  // scale is 15 and the distance 40. At 400 by 50 it needs just 5, so the depth gives 10 for both.
  // Without a width there is no ratio, and scale and distance fall back to 1 with parallel off.
  const Case cases[] = {
      {"wide view: the length decides", 400, 150, -kPi / 2, true, 40.0 * 150 / 400, 40},
      {"a low view: the depth decides", 400, 50, -kPi / 2, true, 10, 10},
      {"no pixels", 0, 150, -kPi / 2, false, 1, 1},
      {"along y, seen from +x", 400, 150, 0, true, 40.0 * 150 / 400, 40},
  };
  for (const Case& c : cases) {
    const ReportCamera camera = report_camera(bounds, c.width, c.height, c.azimuth);
    EXPECT_EQ(camera.parallel, c.parallel) << c.what;
    EXPECT_DOUBLE_EQ(camera.parallel_scale, c.scale) << c.what;
    // The focal point is the middle of the bounds, (20, 0, -5), whatever the size of the view.
    EXPECT_DOUBLE_EQ(camera.focal_point[0], 20) << c.what;
    EXPECT_DOUBLE_EQ(camera.focal_point[1], 0) << c.what;
    EXPECT_DOUBLE_EQ(camera.focal_point[2], -5) << c.what;
    // The position is the focal point plus the distance along the azimuth. No centre is added for
    // y below because it is 0 here.
    EXPECT_NEAR(camera.position[0], 20 + c.distance * std::cos(c.azimuth), 1e-9) << c.what;
    EXPECT_NEAR(camera.position[1], c.distance * std::sin(c.azimuth), 1e-9) << c.what;
    EXPECT_DOUBLE_EQ(camera.position[2], -5) << c.what;
    EXPECT_EQ(std::vector<double>(camera.view_up, camera.view_up + 3), (std::vector<double>{0, 0, 1})) << c.what;
  }
}

TEST(Report2DLayout, ASurveyWithoutExtentKeepsTheCameraOffItsFocalPoint) {
  const double bounds[6] = {5, 5, 2, 2, 0, 0};
  const ReportCamera camera = report_camera(bounds, 400, 150, -kPi / 2);
  // With zero length and depth the distance would be 0 and the view would have no direction; a
  // distance of 1 is kept instead.
  EXPECT_NEAR(std::hypot(camera.position[0] - 5, camera.position[1] - 2), 1.0, 1e-12);
}

}  // namespace report_2d_layout_test
