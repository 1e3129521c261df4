/*
 * Builds surface stacks from small hand-made cases and compares levels, offsets, axis nodes,
 * region and messages with values worked out by hand. A StackCase holds inputs and result: a test
 * edits settings, surfaces or electrodes first, then calls build(), which fills the region from
 * the settings if it has no breaks yet and runs build_surface_stack. That call also writes to the
 * region, so z_breaks and z_min are read afterwards as output. A level is a node index on the z
 * axis, and a surface's elevation is its offset plus the elevation of that node.
 */
#include "ert/mesh/surface_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/mesh/grid_axes.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"

namespace surface_stack_test {

namespace {

// Default settings (flat bottom at -5, top 0, steps of 0.5) on a 3 x 2 column grid.
struct StackCase {
  RunSettings settings;
  SurfaceSet surfaces;
  ElectrodeTable electrodes;
  MeshRegion region;
  DoubleArray x_axis = doubles({0, 5, 10});
  DoubleArray y_axis = doubles({0, 5});
  SurfaceStack stack;
  ProgressNode node;

  // Appends one entry to four parallel lists, so an index means the same surface in each. ASSERT
  // needs a void function; a failure ends this helper and marks the test as failed, but the caller
  // runs on.
  void add_surface(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& z,
                   bool ground) {
    ASSERT_TRUE(surfaces.surface_x.append(doubles(x)));
    ASSERT_TRUE(surfaces.surface_y.append(doubles(y)));
    ASSERT_TRUE(surfaces.surface_z.append(doubles(z)));
    ASSERT_TRUE(surfaces.is_topography.push_back(ground ? 1 : 0));
  }
  // A plane z = z0 + sx x over the corners of the grid (no corner is added).
  void add_plane(double z0, double sx, bool ground) {
    // Corners run (0, 0), (10, 0), (0, 5), (10, 5), so z0 = -1 with sx = 0.1 gives the elevations
    // -1, 0, -1, 0.
    add_surface({0, 10, 0, 10}, {0, 0, 5, 5}, {z0, z0 + 10 * sx, z0, z0 + 10 * sx}, ground);
  }
  void set_electrodes(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& h) {
    // The count is a separate field and has to match the arrays. Both elevation arrays get the
    // same heights, so the expected ground does not depend on which of the two is read.
    electrodes.count = x.size();
    electrodes.x = doubles(x);
    electrodes.y = doubles(y);
    electrodes.z = doubles(h);
    electrodes.terrain_elevation = doubles(h);
  }
  bool build() {
    // A region that already has breaks is left alone, so a test can fill and edit it before
    // build(). EXPECT is used because ASSERT does not compile in a function that returns bool.
    if (!region.z_breaks.has_data()) {
      EXPECT_TRUE(mesh_region_from_settings(region, settings));
    }
    return build_surface_stack(node, settings, surfaces, electrodes, region, x_axis, y_axis, stack);
  }
  std::vector<int64_t> levels() const { return values_of(stack.levels); }
  // Elevation of surface s at column (i, j).
  double elevation(uint64_t s, uint64_t i, uint64_t j) const {
    // The offset is relative to the axis node of the surface's level: 0.3 on a node at -0.5 means
    // an elevation of -0.2.
    return stack.offsets.data[s].at(i, j) + stack.z_axis.data[stack.levels.data[s]];
  }
};

// Node index of an elevation on the default flat-bottom z axis (-37 .. 0).
int64_t flat_node(double z) { return 11 + static_cast<int64_t>((z + 5.0) / 0.5); }

}  // namespace

TEST(SurfaceStack, FlatGridUsesOneFlatSurfaceAndKeepsTheForeground) {
  StackCase c;
  c.settings.flat_grid = true;
  c.add_plane(-3, 0.1, true);  // ignored
  ASSERT_TRUE(c.build());
  // Nodes 11 to 21 span -5 to 0 in ten steps of 0.5; nodes 0 to 10 lie below the bottom.
  EXPECT_EQ(c.stack.z_axis.count, 22u);
  EXPECT_EQ(c.stack.top_index, 21u);
  EXPECT_EQ(c.stack.bottom_index, 11u);
  EXPECT_EQ(c.levels(), (std::vector<int64_t>{0, 11, 21}));
  for (uint64_t s = 0; s < 3; ++s) {
    for (uint64_t k = 0; k < 6; ++k) EXPECT_EQ(c.stack.offsets.data[s].data[k], 0.0) << "flat at its level";
  }
  EXPECT_EQ(values_of(c.stack.column_topography), std::vector<double>(6, 0.0));
  // Columns are stored with y running fastest: column (i, j) is entry i * 2 + j.
  EXPECT_EQ(values_of(c.stack.column_x), (std::vector<double>{0, 0, 5, 5, 10, 10}));
  EXPECT_EQ(values_of(c.stack.column_y), (std::vector<double>{0, 5, 0, 5, 0, 5}));
  EXPECT_EQ(values_of(c.region.z_breaks), std::vector<double>{0});
  EXPECT_EQ(c.region.z_min, -5);
}

TEST(SurfaceStack, GroundFromElectrodesOrFlatWithoutPoints) {
  StackCase with;
  with.settings.use_elec_in_topography = true;
  // Electrodes on the plane z = -2 + 0.1 x; one repeated at a higher elevation wins.
  with.set_electrodes({0, 10, 0, 10, 10}, {0, 0, 5, 5, 5}, {-2, -1, -2, -3, -1});
  ASSERT_TRUE(with.build());
  // The electrodes at (10, 5) give -3 and then -1. Keeping -1 puts that corner on the plane;
  // keeping -3 would pull the last column down.
  EXPECT_EQ(values_of(with.stack.column_topography), (std::vector<double>{-2, -2, -1.5, -1.5, -1, -1}));
  // The median column (-1.5) becomes the foreground top.
  EXPECT_EQ(values_of(with.region.z_breaks), std::vector<double>{-1.5});
  EXPECT_EQ(with.region.z_min, -5);
  EXPECT_EQ(with.stack.z_axis.data[with.stack.top_index], -1.5);

  StackCase without;
  // With the switch off the electrodes below must not shape the ground, and as there is no ground
  // surface either, the columns stay at 0.
  without.settings.use_elec_in_topography = false;
  without.set_electrodes({0, 10, 0}, {0, 0, 5}, {-2, -1, -2});
  ASSERT_TRUE(without.build());
  EXPECT_EQ(values_of(without.stack.column_topography), std::vector<double>(6, 0.0));
}

TEST(SurfaceStack, CoincidentPointsKeepTheFirstWithTheHighestElevation) {
  // (1, 1) comes three times, with 5, 7 and 6, and becomes one point with 7 in the place of the
  // first. (2, 2) and (2, 0) share only x and stay apart.
  DoubleArray x = doubles({1, 2, 1, 3, 1, 2}), y = doubles({1, 2, 1, 3, 1, 0}), z = doubles({5, 1, 7, 2, 6, 4});
  ASSERT_TRUE(merge_coincident_points(x, y, z));
  EXPECT_EQ(values_of(x), (std::vector<double>{1, 2, 3, 2}));
  EXPECT_EQ(values_of(y), (std::vector<double>{1, 2, 3, 0}));
  EXPECT_EQ(values_of(z), (std::vector<double>{7, 1, 2, 4}));
}

TEST(SurfaceStack, SecondGroundSurfaceWarnsAndActsAsALayer) {
  StackCase c;
  c.add_plane(-1, 0, true);
  c.add_plane(-3, 0, true);
  c.add_plane(-4, 0, true);
  ErrorCapture capture;
  ASSERT_TRUE(c.build());
  // Each marked surface after the first gives one warning, so three planes give two lines, and the
  // build still succeeds.
  EXPECT_EQ(capture.text(), "ERR: Warning: Topografy on surface already definded, skipped\r\n"
                            "ERR: Warning: Topografy on surface already definded, skipped\r\n");
  EXPECT_EQ(c.stack.z_axis.data[c.stack.top_index], -1.0) << "the first marked surface is the ground";
  // Bottom at -5, layers at -4 and -3, ground at -1, the top of the axis.
  EXPECT_EQ(c.levels(), (std::vector<int64_t>{0, 11, flat_node(-4), flat_node(-3), flat_node(-1)}));
  // The axis ends at the ground: -5 to -1 is eight steps, so node 11 + 8 = 19 is the last of 20.
  EXPECT_EQ(c.stack.z_axis.count, 20u);
}

TEST(SurfaceStack, InputOrderOfSurfacesDoesNotMatter) {
  StackCase a, b;
  a.add_plane(-1, 0.1, true);
  a.add_plane(-4, 0.05, false);
  a.add_plane(-3, 0.05, false);
  b.add_plane(-3, 0.05, false);
  b.add_plane(-4, 0.05, false);
  b.add_plane(-1, 0.1, true);
  ASSERT_TRUE(a.build());
  ASSERT_TRUE(b.build());
  // The ground is added first in a and last in b, and the two layers swap places. Equal levels
  // alone would not reveal layers that were mixed up, so the offsets are compared as well.
  EXPECT_EQ(a.levels(), b.levels());
  for (uint64_t s = 0; s < a.stack.offsets.count; ++s) {
    EXPECT_EQ(values_of(a.stack.offsets.data[s]), values_of(b.stack.offsets.data[s])) << s;
  }
  EXPECT_EQ(a.stack.top_index, b.stack.top_index);
}

TEST(SurfaceStack, FlatBottomForegroundFollowsTheGround) {
  StackCase c;
  c.settings.foreground_z_max = doubles({-4, -1.5, 0});
  c.settings.dim_grid_z = doubles({0.5});
  c.add_plane(-2, 0, true);  // 2 m below the top break
  ASSERT_TRUE(c.build());
  // The ground is 2 below the top break, so 0 becomes -2 and -1.5 becomes -3.5, while the first
  // break stays at -4.
  EXPECT_EQ(values_of(c.region.z_breaks), (std::vector<double>{-4, -3.5, -2}));
  EXPECT_EQ(c.region.z_min, -5) << "below the first break: stays";

  StackCase low;
  low.settings.foreground_z_max = doubles({-4.5, 0});
  // The minimum equals the first break here, so it takes the full drop of 2, from -4.5 to -6.5,
  // although the first break itself stays.
  low.settings.foreground_z_min = -4.5;
  low.add_plane(-2, 0, true);
  ASSERT_TRUE(low.build());
  EXPECT_EQ(values_of(low.region.z_breaks), (std::vector<double>{-4.5, -2}));
  EXPECT_EQ(low.region.z_min, -6.5) << "not below the first break: lowered";

  StackCase up;
  up.add_plane(2, 0, true);  // above the top: only the last break moves
  ASSERT_TRUE(up.build());
  EXPECT_EQ(values_of(up.region.z_breaks), std::vector<double>{2});
  EXPECT_EQ(up.region.z_min, -5);
}

TEST(SurfaceStack, HangingBottomResetsTheBreaksAndFollowsTheHighestSurface) {
  StackCase c;
  c.settings.flat_z_bottom = false;
  c.settings.foreground_z_max = doubles({0, 5});
  c.settings.depth_of_investigation = doubles({4});
  c.add_plane(-1, 0.1, true);
  ASSERT_TRUE(c.build());
  // The ground columns are -1, -0.5 and 0, two of each; their median replaces both breaks, 0 and
  // 5.
  EXPECT_EQ(values_of(c.region.z_breaks), std::vector<double>{-0.5});  // the median column
  // The bottom surface is the ground lowered by the last depth.
  ASSERT_GE(c.stack.offsets.count, 3u);
  // The bottom is found by its level, not by a fixed index. A surface has to sit at bottom_index
  // for the search to end.
  uint64_t bottom = 0;
  while (static_cast<uint64_t>(c.stack.levels.data[bottom]) != c.stack.bottom_index) ++bottom;
  EXPECT_DOUBLE_EQ(c.elevation(bottom, 2, 1), 0.0 - 4.0);
  EXPECT_DOUBLE_EQ(c.elevation(bottom, 0, 0), -1.0 - 4.0);
}

TEST(SurfaceStack, LayersWithoutRoomAreDroppedWithEveryDeeperOne) {
  StackCase c;
  c.settings.foreground_z_min = -1;  // bottom -1, top 0: one free level between
  c.add_plane(0, 0, true);
  c.add_plane(-0.2, 0, false);
  c.add_plane(-0.3, 0, false);
  c.add_plane(-0.4, 0, false);
  c.add_plane(-0.45, 0, false);
  ASSERT_TRUE(c.build());
  const int64_t top = static_cast<int64_t>(c.stack.top_index);
  const int64_t bottom = static_cast<int64_t>(c.stack.bottom_index);
  ASSERT_EQ(top - bottom, 2);
  // -0.2 takes top - 1 and -0.3 the bottom; -0.4 finds no room and goes
  // together with -0.45 below it.
  EXPECT_EQ(c.levels(), (std::vector<int64_t>{0, bottom, top - 1, top}));
  // A level says which node a surface is tied to, not where it lies: -0.3 hangs on the node at -1
  // with an offset of 0.7, and -0.2 on the node at -0.5 with an offset of 0.3.
  EXPECT_DOUBLE_EQ(c.elevation(1, 0, 0), -0.3);
  EXPECT_DOUBLE_EQ(c.elevation(2, 0, 0), -0.2);
}

TEST(SurfaceStack, CrossingSurfacesReportWhereAndAbort) {
  StackCase c;
  c.add_plane(-1, 0, true);
  // A layer that rises above the ground toward x = 10.
  c.add_surface({0, 10, 0, 10, 5}, {0, 0, 5, 5, 2.5}, {-3, -0.5, -3, -0.5, -1.75}, false);
  ProgressNode parent;
  // Linking the node to a parent before the build lets the test see the abort travel upwards.
  create_child_progress(c.node, &parent, 1.0);
  ErrorCapture capture;
  EXPECT_FALSE(c.build());
  // The layer is -3 + 0.25 x: at x = 5 it is at -1.75, still below the ground at -1, but at x = 10
  // it is at -0.5. Both columns there cross, and the one with the lower y is reported.
  EXPECT_EQ(capture.text(), "ERR: Error: Topography is crossing [x=10 y=0 z=-0.5 ]\r\n"
                            "It is suggested to try to avoid flat Z bottom\r\n");
  EXPECT_TRUE(parent.aborted.load());
  destroy_progress_node(c.node);
}

TEST(SurfaceStack, FailuresAbortWithTheirMessage) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*edit)(StackCase&);
    const char* message;
  };
  const std::vector<Case> cases = {
      {"layer without points", [](StackCase& c) { c.add_surface({}, {}, {}, false); }, "ERR: Error: Bad Parameter\r\n"},
      {"no room for the foreground",
       [](StackCase& c) {
         c.settings.foreground_z_min = 0.5;  // the bottom above the top
       },
       "ERR: Error: Mesh is needing more elements in the Z axis\r\n"},
      {"no foreground top", [](StackCase& c) { c.settings.foreground_z_max.release(); },
       "ERR: Error: Bad Parameter\r\n"},
  };
  for (const Case& t : cases) {
    StackCase c;
    t.edit(c);
    // The region is filled here, after the edit, and build() is bypassed, so the expected failure
    // can come from build_surface_stack alone.
    ASSERT_TRUE(mesh_region_from_settings(c.region, c.settings));
    ErrorCapture capture;
    EXPECT_FALSE(build_surface_stack(c.node, c.settings, c.surfaces, c.electrodes, c.region, c.x_axis, c.y_axis,
                                     c.stack))
        << t.name;
    EXPECT_EQ(capture.text(), t.message) << t.name;
    EXPECT_TRUE(c.node.aborted.load()) << t.name;
  }
}

TEST(SurfaceStack, LayerReferenceIsReadInProjectCoordinates) {
  StackCase c;
  c.add_plane(-4, 0.2, false);  // -4 at x = 0, -3 at x = 5, -2 at x = 10
  c.settings.layer_ref = doubles({1005, 2000});
  // Filling the region now makes build() keep it, together with the origin set below.
  ASSERT_TRUE(mesh_region_from_settings(c.region, c.settings));
  // The grid frame starts at (1000, 2000): its columns are the axes above.
  c.region.origin_x = 1000;
  c.region.origin_y = 2000;
  ASSERT_TRUE(c.build());
  // (1005, 2000) less the origin is (5, 0), where the layer is at -3, so the node is 11 + 4 = 15.
  // Columns x = 0 and x = 10 would give 13 and 17 instead.
  EXPECT_EQ(c.levels(), (std::vector<int64_t>{0, 11, flat_node(-3), 21})) << "reference taken at column (5, 0)";
}

}  // namespace surface_stack_test
