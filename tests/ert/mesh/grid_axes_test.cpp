/*
 * Checks how grid axes come out of node sizes, breaks and pads, and how the size of a grid is
 * estimated before it is built. The list tests call the axis functions directly with small cases
 * worked out by hand. The settings tests go from RunSettings through mesh_region_from_settings to
 * the axis builders, so an edit the region depends on has to come before that call. Failure tests
 * pair a false return with the exact log text, or with the state that a failed allocation leaves
 * behind.
 */
#include "ert/mesh/grid_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "ert/model/run_settings.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"

namespace grid_axes_test {

namespace {

// A failed build is recorded but does not stop the helper, so the caller goes on to compare
// whatever nodes are in out.
std::vector<double> nodes_from_sizes(double start, const std::vector<double>& sizes, const std::vector<double>& breaks) {
  DoubleArray out;
  EXPECT_TRUE(axis_nodes_from_sizes(start, doubles(sizes), doubles(breaks), out));
  return values_of(out);
}

void expect_near_list(const std::vector<double>& got, const std::vector<double>& want, const char* name) {
  // The fatal size check leaves this helper before the loop can index past the end of got; the
  // calling test itself goes on.
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << name << " node " << i;
}

}  // namespace

// A segment is filled in whole steps from its start, and the last node before the break is left
// out when it would come within half a step of it. With size 1 and break 2.4 a node at 2 would
// leave 0.4, so the last cell is 1.4 long; with break 2.6 it leaves 0.6 and stays.
TEST(GridAxes, ForegroundNodesStopShortOfEachBreak) {
  struct Case {
    const char* name;
    double start;
    std::vector<double> sizes, breaks, nodes;
  };
  // Without a break the axis gets one step down by the first size and one up by the last: from 5
  // with {0.5, 2} that is 4.5, 5 and 7.
  const std::vector<Case> cases = {
      {"last cell longer than a step", 0, {1}, {2.4}, {0, 1, 2.4}},
      {"last cell shorter than a step", 0, {1}, {2.6}, {0, 1, 2, 2.6}},
      {"break within half a step: one more node above", 0, {1}, {0.3}, {0, 0.3, 1.3}},
      {"no break: one step each side", 0, {1}, {}, {-1, 0, 1}},
      {"no break uses first and last size", 5, {0.5, 2}, {}, {4.5, 5, 7}},
      {"one size per segment", 0, {0.5, 1}, {1, 3}, {0, 0.5, 1, 2, 3}},
      {"more breaks than sizes: last repeats", 0, {1, 2}, {1, 5, 9}, {0, 1, 3, 5, 7, 9}},
      {"surplus sizes are ignored", 0, {1, 5, 7}, {2}, {0, 1, 2}},
      {"breaks out of order are appended where they fall", 0, {1}, {3, 1}, {0, 1, 2, 3, 1}},
  };
  for (const Case& c : cases) expect_near_list(nodes_from_sizes(c.start, c.sizes, c.breaks), c.nodes, c.name);
}

TEST(GridAxes, DownwardNodesFromTheTop) {
  DoubleArray out;
  // The second list holds interval thicknesses, not positions: 2 down in steps of 0.5, then 3 more
  // in steps of 1, which ends at -5. The result is ascending although the sizes are listed from
  // the top down.
  ASSERT_TRUE(axis_nodes_repeat_last(0, doubles({0.5, 1}), doubles({2, 3}), out));
  expect_near_list(values_of(out), {-5, -4, -3, -2, -1.5, -1, -0.5, 0}, "two intervals");
  // out still holds the first result here; the call must replace it, or the one-node comparison
  // fails.
  ASSERT_TRUE(axis_nodes_repeat_last(4, doubles({1}), DoubleArray(), out));
  expect_near_list(values_of(out), {4}, "no interval: the top alone");
}

// Pads are multiples of the end size counted from the axis end, not from the previous pad: {1, 3}
// above 2 with size 2 gives 4 and 8. An offset of 0 lands on the end node and disappears as a
// duplicate.
TEST(GridAxes, PadsGrowOutwardThenSortAndDeduplicate) {
  struct Case {
    const char* name;
    std::vector<int64_t> pads_min, pads_max;
    std::vector<double> nodes;
  };
  const std::vector<Case> cases = {
      {"both sides", {1, 2}, {1, 3}, {-4, -2, 0, 1, 2, 4, 8}},  // sizes first 2, last 2
      {"zeros add nothing", {0, 0}, {0}, {0, 1, 2}},
      {"equal offsets give one node", {1, 1}, {}, {-2, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    // The merge changes the axis in place, so each case starts from a new one.
    DoubleArray axis = doubles({0, 1, 2});
    ASSERT_TRUE(merge_axis_breaks(int64s(c.pads_min), int64s(c.pads_max), doubles({2, 0.5, 2}), axis)) << c.name;
    expect_near_list(values_of(axis), c.nodes, c.name);
  }
}

TEST(GridAxes, DefaultSettingsGiveTheStandardAxes) {
  RunSettings settings;
  MeshRegion region;
  ASSERT_TRUE(mesh_region_from_settings(region, settings));
  DoubleArray x, y, z;
  ASSERT_TRUE(build_axis(x, y, region, settings));
  // Pad offsets 1, 2, 4, 8 and on to 64 times the 0.5 step give -0.5, -1, -2, -4 and on to -32;
  // the same offsets above 10 reach 42.
  std::vector<double> want = {-32, -28, -24, -20, -16, -12, -8, -4, -2, -1, -0.5};
  for (int i = 0; i <= 20; ++i) want.push_back(0.5 * i);
  for (double v : {10.5, 11.0, 12.0, 14.0, 18.0, 22.0, 26.0, 30.0, 34.0, 38.0, 42.0}) want.push_back(v);
  expect_near_list(values_of(x), want, "x");
  expect_near_list(values_of(y), want, "y");
  ASSERT_TRUE(build_padded_axis(z, region, settings));
  // With a flat bottom the foreground runs from -5 to 0 and the pads continue below it, down to -5
  // - 32 = -37. Nothing is added above 0.
  std::vector<double> zw = {-37, -33, -29, -25, -21, -17, -13, -9, -7, -6, -5.5};
  for (int i = 0; i <= 10; ++i) zw.push_back(-5 + 0.5 * i);
  expect_near_list(values_of(z), zw, "z flat bottom");

  // The region is not derived again: the builder takes this flag from the settings it is given.
  // The foreground now spans 10 below the top, so the pads start from -10.
  settings.flat_z_bottom = false;
  ASSERT_TRUE(build_padded_axis(z, region, settings));
  std::vector<double> zd = {-42, -38, -34, -30, -26, -22, -18, -14, -12, -11, -10.5};
  for (int i = 0; i <= 20; ++i) zd.push_back(-10 + 0.5 * i);
  expect_near_list(values_of(z), zd, "z hanging from the top");

  settings.depth_of_investigation.release();
  ASSERT_TRUE(build_padded_axis(z, region, settings));
  expect_near_list(values_of(z), {-32, -28, -24, -20, -16, -12, -8, -4, -2, -1, -0.5, 0},
                   "no depth of investigation: the top and the pads");
}

TEST(GridAxes, DownwardAxisPadsUseTheDeepestAndTopSizes) {
  RunSettings settings;
  settings.flat_z_bottom = false;
  // The first size belongs to the top here: two steps of 0.5 down to -1, then two of 2 down to -5.
  // That swaps the ends compared with an upward axis, where the lower pads take the first size.
  settings.dim_grid_z = doubles({0.5, 2});
  settings.depth_of_investigation = doubles({1, 4});
  settings.pads_z_min = int64s({1});
  settings.pads_z_max = int64s({1});
  MeshRegion region;
  ASSERT_TRUE(mesh_region_from_settings(region, settings));
  DoubleArray z;
  ASSERT_TRUE(build_padded_axis(z, region, settings));
  // Pads below step by the deepest size (2), above by the top size (0.5).
  expect_near_list(values_of(z), {-7, -5, -3, -1, -0.5, 0, 0.5}, "pads");
}

TEST(GridAxes, BadNodeSizesFailInsteadOfLooping) {
  struct Case {
    const char* name;
    std::vector<double> sizes;
    std::vector<double> breaks;
    double start;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Near 1e17 neighbouring doubles are 16 apart, so adding 1 changes nothing and the walk would
  // never advance. A step of 1e-300 does move away from 0 but would need about 1e300 steps to
  // reach 1, so checking that the first step moves is not enough. The negative size sits in the
  // second segment, behind a valid first one.
  const std::vector<Case> cases = {
      {"empty size list", {}, {5}, 0},
      {"zero size", {0}, {5}, 0},
      {"negative size", {1, -1}, {5, 9}, 0},
      {"NaN size", {std::nan("")}, {5}, 0},
      {"infinite break", {1}, {inf}, 0},
      {"step lost in rounding", {1}, {1e17 + 64}, 1e17},
      {"step too small to ever arrive", {1e-300}, {1}, 0},
      {"NaN start", {1}, {5}, std::nan("")},
  };
  for (const Case& c : cases) {
    ErrorCapture capture;
    DoubleArray out;
    EXPECT_FALSE(axis_nodes_from_sizes(c.start, doubles(c.sizes), doubles(c.breaks), out)) << c.name;
    EXPECT_FALSE(axis_nodes_repeat_last(c.start, doubles(c.sizes), doubles(c.breaks), out)) << c.name;
    // One line from each of the two calls above.
    EXPECT_EQ(capture.text(), "ERR: Error: Bad Parameter\r\nERR: Error: Bad Parameter\r\n") << c.name;
  }
  struct SettingsCase {
    const char* name;
    void (*edit)(RunSettings&);
  };
  const std::vector<SettingsCase> settings_cases = {
      {"dim_grid_x empty", [](RunSettings& s) { s.dim_grid_x.release(); }},
      {"dim_grid_y zero", [](RunSettings& s) { s.dim_grid_y = doubles({0}); }},
      {"dim_grid_z negative", [](RunSettings& s) { s.dim_grid_z = doubles({-0.5}); }},
      {"no top for a hanging z axis",
       [](RunSettings& s) {
         s.flat_z_bottom = false;
         s.foreground_z_max.release();
       }},
  };
  for (const SettingsCase& c : settings_cases) {
    RunSettings settings;
    c.edit(settings);
    MeshRegion region;
    // The region is derived without error even from these settings; it is the axis builders that
    // must refuse them.
    ASSERT_TRUE(mesh_region_from_settings(region, settings));
    ErrorCapture capture;
    DoubleArray x, y, z;
    // The && stops at the first failure, so a bad x or y size leaves the z builder uncalled and
    // exactly one message is logged.
    const bool ok = build_axis(x, y, region, settings) && build_padded_axis(z, region, settings);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(capture.text(), "ERR: Error: Bad Parameter\r\n") << c.name;
  }
}

TEST(GridAxes, PadMemoryFailureLeavesTheAxisUnsorted) {
  DoubleArray axis = doubles({0, 1, 2}), sizes = doubles({1});
  Int64Array pads_min = int64s({1, 2}), pads_max = int64s({4, 8});
  // Armed after the input arrays exist, so their allocations are not counted. The first upper pad,
  // 2 + 4 * 1 = 6, is in the axis when the merge gives up; 10 and the lower pads -1 and -2 never
  // arrive.
  alloc_fail_nth(2);
  EXPECT_FALSE(merge_axis_breaks(std::move(pads_min), std::move(pads_max), sizes, axis));
  alloc_fail_nth(0);
  EXPECT_EQ(values_of(axis), (std::vector<double>{0, 1, 2, 6}));
}

TEST(MeshRegion, ShiftMovesEveryCoordinateAndRecordsTheOrigin) {
  RunSettings settings;
  settings.res_anomaly.resize(1, 8);
  // Columns 1 and 2 move with x, 3 and 4 with y, 5 and 6 with z; columns 0 and 7 are not
  // coordinates and must keep their 1 and 100.
  const double box[8] = {1, 10, 20, 30, 40, 50, 60, 100};
  for (int c = 0; c < 8; ++c) settings.res_anomaly.at(0, c) = box[c];
  MeshRegion region;
  ASSERT_TRUE(mesh_region_from_settings(region, settings));
  // The shift subtracts the new origin: z_min goes from -5 to -5 - (-1) = -4, and the x break from
  // 10 to 5.
  shift_mesh_region(region, 5, 7, -1);
  EXPECT_EQ(region.x_min, -5);
  EXPECT_EQ(values_of(region.x_breaks), std::vector<double>{5});
  EXPECT_EQ(region.y_min, -7);
  EXPECT_EQ(region.z_min, -4);
  EXPECT_EQ(values_of(region.z_breaks), std::vector<double>{1});
  const double moved[8] = {1, 5, 15, 23, 33, 51, 61, 100};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(region.res_anomalies.at(0, c), moved[c]) << c;
  EXPECT_EQ(region.origin_x, 5);
  EXPECT_EQ(region.origin_y, 7);
  EXPECT_EQ(region.origin_z, -1);
  destroy_grid_axes(region);
  EXPECT_EQ(region.x_breaks.count, 0u);
  EXPECT_TRUE(region.res_anomalies.is_empty());
}

// The estimate counts the foreground nodes the axis builders make, from the
// segment lengths alone, so a request beyond memory is refused before any
// axis exists.
TEST(GridEstimate, CountsTheForegroundNodesWithoutBuildingThem) {
  struct Case {
    const char* name;
    void (*edit)(RunSettings&);
  };
  const std::vector<Case> cases = {
      {"defaults", [](RunSettings&) {}},
      {"hanging z axis", [](RunSettings& s) { s.flat_z_bottom = false; }},
      {"segments of their own sizes",
       [](RunSettings& s) {
         s.dim_grid_x = doubles({0.3, 0.7});
         s.foreground_x_max = doubles({2.5, 9.1});
         s.dim_grid_z = doubles({0.25, 1.0});
         s.flat_z_bottom = false;
         s.depth_of_investigation = doubles({2.0, 3.3});
       }},
      {"no breaks", [](RunSettings& s) { s.foreground_y_max.release(); }},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    c.edit(settings);
    MeshRegion region;
    ASSERT_TRUE(mesh_region_from_settings(region, settings));
    DoubleArray x, y, z;
    ASSERT_TRUE(axis_nodes_from_sizes(region.x_min, settings.dim_grid_x, region.x_breaks, x)) << c.name;
    ASSERT_TRUE(axis_nodes_from_sizes(region.y_min, settings.dim_grid_y, region.y_breaks, y)) << c.name;
    if (settings.flat_z_bottom) {
      ASSERT_TRUE(axis_nodes_from_sizes(region.z_min, settings.dim_grid_z, region.z_breaks, z)) << c.name;
    } else {
      // A hanging axis starts from the top, which is the first z break, so that list must not be
      // empty in these cases.
      ASSERT_TRUE(axis_nodes_repeat_last(region.z_breaks.data[0], settings.dim_grid_z,
                                         settings.depth_of_investigation, z)) << c.name;
    }
    const GridEstimate e = estimate_grid_nodes(region, settings);
    const uint64_t built[3] = {x.count, y.count, z.count};
    for (int a = 0; a < 3; ++a) {
      EXPECT_LE(e.nodes[a], built[a]) << c.name << " axis " << a;
      // The estimate may fall short by up to two nodes but must not exceed the count. The 2 is
      // added on the left because subtracting it from a small unsigned count would wrap.
      EXPECT_GE(e.nodes[a] + 2, built[a]) << c.name << " axis " << a;
    }
    ErrorCapture capture;
    EXPECT_TRUE(check_grid_estimate(region, settings)) << c.name;
    EXPECT_EQ(capture.text(), "") << c.name;
  }
}

TEST(GridEstimate, GridBeyondMemoryIsRefusedBeforeAnyAxisIsBuilt) {
  RunSettings settings;
  settings.dim_grid_z = doubles({1e-7});  // 5e7 nodes down a 5 m foreground
  MeshRegion region;
  ASSERT_TRUE(mesh_region_from_settings(region, settings));
  // Both estimates run between the two counter readings, since refusing an oversized grid must not
  // itself need memory.
  const uint64_t before = alloc_count();
  const GridEstimate e = estimate_grid_nodes(region, settings);
  const uint64_t bytes = grid_bytes_estimate(e);
  EXPECT_EQ(alloc_count(), before) << "estimated without allocating";
  // 10 / 0.5 = 20 steps and one end node.
  EXPECT_EQ(e.nodes[0], 21u);
  EXPECT_GT(e.nodes[2], 49000000u);
  EXPECT_GT(bytes, uint64_t{1} << 40);
  ErrorCapture capture;
  EXPECT_FALSE(check_grid_estimate(region, settings));
  EXPECT_EQ(capture.text(), "ERR: Error: Node size too small, the mesh would not fit in memory\r\n");

  GridEstimate huge;
  // The product of these counts cannot fit in 64 bits. The result must stick at the maximum,
  // because a wrapped product could look small enough to accept.
  huge.nodes[0] = huge.nodes[1] = huge.nodes[2] = UINT64_MAX;
  EXPECT_EQ(grid_bytes_estimate(huge), UINT64_MAX);
}

}  // namespace grid_axes_test
