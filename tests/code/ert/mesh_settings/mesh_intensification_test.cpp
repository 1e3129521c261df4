#include "code/ert/mesh_settings/mesh_intensification.h"

#include <gtest/gtest.h>

#include <vector>

#include "ert/model/run_settings.h"
#include "mesh_settings_fixture.h"

namespace mesh_intensification_test {

namespace {

WStringArray lines_of(std::initializer_list<std::u16string_view> lines) {
  WStringArray out;
  for (auto l : lines) out.push_back_copy(wstring_from_utf16(l));
  return out;
}

std::vector<double> values(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

}  // namespace

TEST(MeshIntensification, RefinementAroundAPointGivesZonesBack) {
  struct Case {
    const char* name;
    AxisZones zones;
    AxisRefinement point;
    std::vector<double> sizes;
    std::vector<double> ends;
  };
  const Case cases[] = {
      // Visits 10 (0.5), 10.5 and 9.5 (1), 11.5 and 8.5 (2), 13.5 and 6.5 (4):
      // only 10 lies more than half its step from a node.
      {"point between nodes", {0, {4}, {20}}, {10, 0.5, 2}, {4, 2, 4}, {8, 12, 20}},
      // 21 goes in; 22.5 (step 2) lies 1.5 from 21 and 24 and goes in too.
      {"two insertions", {0, {4}, {40}}, {21, 0.5, 2}, {4, 1, 1.5, 4}, {20, 21, 24, 40}},
      // On a node: nothing added there, but 9.5 and 6.5 (step 2) lie 1.5 from 8.
      {"point on a node", {0, {4}, {20}}, {8, 0.5, 2}, {4, 2.5, 1.5, 2.5, 4}, {4, 6.5, 9.5, 12, 20}},
      // Past the last zone end: the last zone's size bounds the steps.
      {"beyond the last zone", {0, {1, 4}, {4, 20}}, {21, 0.5, 2}, {1, 4}, {4, 20}},
  };
  for (const Case& c : cases) {
    AxisZones zones = c.zones;
    ASSERT_TRUE(refine_axis_zones(zones, {c.point})) << c.name;
    EXPECT_EQ(zones.start, c.zones.start) << c.name;
    EXPECT_EQ(zones.sizes, c.sizes) << c.name;
    EXPECT_EQ(zones.ends, c.ends) << c.name;
  }
}

TEST(MeshIntensification, LinesGivePointsAndRefuseWhatWouldNotEnd) {
  ElectrodeTable electrodes;
  fill_electrodes(electrodes, {{0, 0}, {2, 0}, {4, 0}});
  struct Case {
    std::u16string_view line;
    size_t points;
    uint64_t refused;
  };
  const Case cases[] = {
      {u"5 5 0 0.5 1.5", 1, 0},
      {u"5 5 0 0.5 1", 0, 1},    // factor 1: the steps never outgrow the zone
      {u"5 5 0 0.5 0.9", 0, 1},  // shrinking steps
      {u"5 5 0 0 2", 0, 1},      // no size
      {u"5 5 0 -1 2", 0, 1},
      {u"* * 0.5 1.5", 3, 0},    // every electrode
      {u"* 0 0.5 1.5", 0, 1},    // electrode number 0 skips the line
      {u"* 2 0.5 1.5", 1, 0},    // the electrode whose id is 1
      {u"LINE 3 0.5 1.5", 1, 0},  // group names compare without case
      {u"Other * 0.5 1.5", 0, 0},
      {u"0 0 0 10 0 0 1 2", 11, 0},
      {u"0 0 0 1e9 0 0 0.001 2", 0, 1},  // a billion points asked for
      {u"! 5 5 0 0.5 2", 0, 0},
      {u"   ", 0, 0},
      {u"1 2 3", 0, 0},          // no meaning for three fields
      {u"a b c 0.5 2", 0, 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const IntensificationPoints got = refinement_points_from_lines(lines_of({c.line}), electrodes);
    EXPECT_EQ(got.points.size(), c.points) << "case " << i;
    EXPECT_EQ(got.refused_lines, c.refused) << "case " << i;
  }
}

TEST(MeshIntensification, SegmentPointsAreEvenlySpacedAndAOnePointSegmentLiesAtItsStart) {
  ElectrodeTable none;
  IntensificationPoints got = refinement_points_from_lines(lines_of({u"\t0 0 0 4 2 0 1 2\r"}), none);
  ASSERT_EQ(got.points.size(), 5u);  // 4 m along x at 1 m: the longest axis counts
  EXPECT_DOUBLE_EQ(got.points[1].x, 1);
  EXPECT_DOUBLE_EQ(got.points[1].y, 0.5);
  EXPECT_DOUBLE_EQ(got.points[4].x, 4);
  got = refinement_points_from_lines(lines_of({u"3 4 5 3.2 4.1 5 1 2"}), none);
  ASSERT_EQ(got.points.size(), 1u);
  EXPECT_EQ(got.points[0].x, 3);
  EXPECT_EQ(got.points[0].y, 4);
  EXPECT_EQ(got.points[0].z, 5);
}

TEST(MeshIntensification, IntensifiedSettingsAreKeptAsideAndPutBack) {
  RunSettings settings;
  KeptMeshZones kept;
  ASSERT_TRUE(keep_mesh_zones(settings, kept));
  settings.dim_grid_x.get().data[0] = 4;
  settings.foreground_x_max.get().data[0] = 20;
  settings.dim_grid_y.get().data[0] = 4;
  settings.foreground_y_max.get().data[0] = 20;
  EXPECT_EQ(intensify_mesh_settings(settings, {{10, 10, -2, 0.5, 2}}), 3);
  EXPECT_EQ(values(settings.dim_grid_x), (std::vector<double>{4, 2, 4}));
  EXPECT_EQ(values(settings.foreground_x_max), (std::vector<double>{8, 12, 20}));
  EXPECT_TRUE(settings.dim_grid_x.set);
  restore_mesh_zones(settings, kept);
  EXPECT_EQ(values(settings.dim_grid_x), std::vector<double>{0.5});
  EXPECT_EQ(values(settings.foreground_x_max), std::vector<double>{10});
  EXPECT_EQ(values(settings.foreground_z_max), std::vector<double>{0});
  EXPECT_EQ(settings.foreground_z_min, -5);
  EXPECT_TRUE(settings.foreground_z_max.set);
  EXPECT_TRUE(settings.foreground_x_min.set);
}

TEST(MeshIntensification, AnAxisThatDoesNotBuildStopsTheRefinementThere) {
  RunSettings settings;
  settings.dim_grid_y.get().data[0] = 0;  // y cannot be built
  EXPECT_EQ(intensify_mesh_settings(settings, {{5, 5, -1, 0.1, 2}}), 1);
  EXPECT_TRUE(settings.dim_grid_x.set);
  EXPECT_FALSE(settings.dim_grid_z.set);
}

TEST(MeshIntensification, ZonesFromNodesSplitWhereTheMillimetreSpacingChanges) {
  const AxisZones z = zones_from_nodes({0, 1, 2.0004, 3, 5, 7});
  EXPECT_EQ(z.start, 0);
  EXPECT_EQ(z.sizes, (std::vector<double>{1, 2}));
  EXPECT_EQ(z.ends, (std::vector<double>{3, 7}));
}

TEST(MeshIntensification, AFactorBarelyAboveOneEndsAtTheVisitBoundWithTheZonesUnchanged) {
  AxisZones zones{0, {4}, {20}};
  // Some eight million steps from 0.001 m to the zone's 4 m.
  EXPECT_FALSE(refine_axis_zones(zones, {{10, 0.001, 1.000001}}));
  EXPECT_EQ(zones.sizes, std::vector<double>{4});
  EXPECT_EQ(zones.ends, std::vector<double>{20});
}

}  // namespace mesh_intensification_test
