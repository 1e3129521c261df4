/*
 * Checks extract_output_mesh, which copies selected nodes of a MeshModel, and the elements whose
 * corners were all kept, into the flat arrays of an OutputMesh. The flags decide whether the outer
 * ring, inactive nodes or nodes outside the plot bounds are left out, and corner numbers then
 * refer to the output's own node list. SmallGrid provides a grid small enough to count by hand,
 * with a different conductivity in each cell so that an element can be traced back to its source.
 */
#include "ert/mesh/output_mesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/alloc.h"
#include "tests/ert/error_capture.h"
#include "tests/solver/forward_survey.h"

namespace output_mesh_test {

namespace {

// 4 x 3 x 3 real nodes at x = 0..3, y = 10..12, z = 0, -1, -2 (z layers
// counted from the top), so 3 x 2 x 2 cells.
struct SmallGrid : ForwardSurvey {
  // Uses EXPECT_TRUE because a fatal gtest assertion can't be used in a constructor.
  SmallGrid() {
    EXPECT_TRUE(build_mesh({0, 1, 2, 3}, {10, 11, 12}, {0, -1, -2}, 10.0));
    // Cell c carries 0.01 * (c + 1), so a value of 0.02 in the output identifies cell 1.
    for (uint64_t c = 0; c < mesh.cell_count(); ++c) mesh.conductivity.data[c] = 0.01 * static_cast<double>(c + 1);
  }
  // Stored index of real node (i, j, k).
  uint64_t real(uint64_t i, uint64_t j, uint64_t k) const { return mesh.node_index(i + 1, j + 1, k + 1); }
  // Marks the outer ring inactive, as a foreground marking leaves it.
  void ring_inactive() {
    // A node is on the ring when any index is 0 or the last one. Of the 6 * 5 * 5 = 150 stored
    // nodes this leaves the 36 real ones as they are.
    for (uint64_t k = 0; k < mesh.node_count_z; ++k)
      for (uint64_t j = 0; j < mesh.node_count_y; ++j)
        for (uint64_t i = 0; i < mesh.node_count_x; ++i)
          if (i == 0 || j == 0 || k == 0 || i + 1 == mesh.node_count_x || j + 1 == mesh.node_count_y ||
              k + 1 == mesh.node_count_z)
            mesh.node_type.data[mesh.node_index(i, j, k)] = 0;
  }
};

TEST(OutputMesh, ProjectFlagsKeepEveryInnerNodeAndElementInGridOrder) {
  SmallGrid g;
  g.mesh.node_type.data[g.real(1, 1, 1)] = 0;  // inactive inner node stays, type 2
  ProgressNode node;
  OutputMesh out;
  ASSERT_TRUE(extract_output_mesh(node, g.settings, g.mesh, kProjectFileMeshFlags, out));
  ASSERT_EQ(out.node_count(), 36u);
  // The grid size counts cells, not nodes: 4 nodes along x make 3.
  EXPECT_EQ(out.grid_size[0], 3);
  EXPECT_EQ(out.grid_size[1], 2);
  EXPECT_EQ(out.grid_size[2], 2);
  // x fastest, then y, then z.
  EXPECT_EQ(out.node_x.data[5], 1.0);
  // Node 5 is i = 5 % 4 = 1 and j = 5 / 4 = 1 in the top layer, so it lies at (1, 11, 0). Node 12
  // opens the next layer, as a layer has 4 * 3 nodes.
  EXPECT_EQ(out.node_y.data[5], 11.0);
  EXPECT_EQ(out.node_z.data[5], 0.0);
  EXPECT_EQ(out.node_z.data[12], -1.0);
  // The inactive node (1, 1, 1) comes out at 1 + 4 * 1 + 12 * 1 = 17.
  for (uint64_t p = 0; p < 36; ++p) EXPECT_EQ(out.node_type.data[p], p == 17 ? 2 : 1) << p;
  ASSERT_EQ(out.element_count(), 12u);
  // Element 0: corners (0,0,0) (1,0,0) (0,1,0) (1,1,0) then the layer below.
  const int64_t expected[8] = {0, 1, 4, 5, 12, 13, 16, 17};
  // Each corner slot has its own array indexed by element, so element 0 is read across the eight
  // arrays.
  for (int c = 0; c < 8; ++c) EXPECT_EQ(out.corners[c].data[0], expected[c]) << c;
  for (uint64_t e = 0; e < 12; ++e) EXPECT_DOUBLE_EQ(out.conductivity.data[e], 0.01 * static_cast<double>(e + 1));
  EXPECT_EQ(out.chargeability.count, 12u);  // the grid's unset (-1) values
  EXPECT_EQ(out.chargeability.data[0], -1.0);
  EXPECT_EQ(out.metal_factor.count, 12u);
  EXPECT_TRUE(out.entities.is_empty());
  EXPECT_FALSE(node.aborted.load());
}

TEST(OutputMesh, ForegroundOnlyDropsInactiveNodesAndTheElementsTouchingThem) {
  SmallGrid g;
  // A corner node of the grid touches one cell only, so 36 nodes become 35 and 12 elements become
  // 11.
  g.mesh.node_type.data[g.real(0, 0, 0)] = 0;
  OutputMeshFlags flags;
  flags.foreground_only = true;
  ProgressNode node;
  OutputMesh out;
  ASSERT_TRUE(extract_output_mesh(node, g.settings, g.mesh, flags, out));
  EXPECT_EQ(out.node_count(), 35u);
  EXPECT_EQ(out.grid_size[0], 0);  // no longer a box
  EXPECT_EQ(out.grid_size[1], 0);
  EXPECT_EQ(out.grid_size[2], 0);
  EXPECT_EQ(out.element_count(), 11u);
  // The first node kept is the former (1, 0, 0), and the first element is the former cell 1.
  EXPECT_EQ(out.node_x.data[0], 1.0);
  EXPECT_DOUBLE_EQ(out.conductivity.data[0], 0.02);
  EXPECT_EQ(out.corners[0].data[0], 0);  // renumbered from 0
}

TEST(OutputMesh, KeptOuterRingComesBackAtTheOriginWithTypeThree) {
  SmallGrid g;
  OutputMeshFlags flags;
  flags.drop_outer_ring = false;
  flags.keep_outer_ring = true;
  ProgressNode node;
  OutputMesh out;
  ASSERT_TRUE(extract_output_mesh(node, g.settings, g.mesh, flags, out));
  // With nothing dropped, output numbers equal the stored indices. That is why the checks below
  // can index the output with node_index and real.
  ASSERT_EQ(out.node_count(), g.mesh.node_count());
  // The ring adds a layer at each end: 6 nodes along x, so 5 steps instead of 3.
  EXPECT_EQ(out.grid_size[0], 5);
  const uint64_t ring = g.mesh.node_index(0, 2, 2);
  EXPECT_EQ(out.node_type.data[ring], kOutputNodeOuterRing);
  EXPECT_EQ(out.node_x.data[ring], 0.0);
  const uint64_t inner = g.real(3, 2, 2);
  EXPECT_EQ(out.node_type.data[inner], kOutputNodeActive);
  EXPECT_EQ(out.node_x.data[inner], 3.0);
  EXPECT_EQ(out.node_y.data[inner], 12.0);
  // The size grows but the element count doesn't, since no element reaches into the ring.
  EXPECT_EQ(out.element_count(), 12u);
  EXPECT_EQ(out.corners[0].data[0], static_cast<int64_t>(g.real(0, 0, 0)));

  // Only one of the two flags keeps nothing of the ring.
  flags.drop_outer_ring = true;
  OutputMesh dropped;
  ASSERT_TRUE(extract_output_mesh(node, g.settings, g.mesh, flags, dropped));
  EXPECT_EQ(dropped.node_count(), 36u);
}

TEST(OutputMesh, PlotBoundsCropToTheBoxOrToTheDepthBelowTheGround) {
  struct Case {
    // Six values are a box of minimum and maximum per axis. With five, the last is a depth below
    // the top. The first case keeps 2 * 3 * 2 = 12 nodes and 1 * 2 * 1 = 2 elements.
    std::vector<double> bounds;
    uint64_t nodes;
    uint64_t elements;
    int64_t grid[3];
  };
  const Case cases[] = {
      {{1, 2, 10, 12, -1, 0}, 12, 2, {1, 2, 1}},  // bounds inclusive
      {{0, 3, 10, 12, 1}, 24, 6, {3, 2, 1}},      // top layer and the one 1 m below
      {{0, 3, 10, 11, 2}, 24, 6, {3, 1, 2}},      // x/y bounds apply with the depth
      {{0, 3, 10, 12, 0}, 36, 12, {3, 2, 2}},     // no depth: nothing cropped
      {{0, 1, 10, 12}, 36, 12, {3, 2, 2}},        // four values: nothing cropped
  };
  for (const Case& c : cases) {
    SmallGrid g;
    g.ring_inactive();
    // Clears the bounds first, because the number of values decides how they are read.
    g.settings.plot_bounds.release();
    for (double b : c.bounds) g.settings.plot_bounds.push_back(b);
    OutputMeshFlags flags;
    flags.crop_to_plot_bounds = true;
    ProgressNode node;
    OutputMesh out;
    ASSERT_TRUE(extract_output_mesh(node, g.settings, g.mesh, flags, out));
    EXPECT_EQ(out.node_count(), c.nodes) << c.bounds.size();
    EXPECT_EQ(out.element_count(), c.elements) << c.bounds.size();
    for (int a = 0; a < 3; ++a) EXPECT_EQ(out.grid_size[a], c.grid[a]) << c.bounds.size() << " axis " << a;
  }
}

TEST(OutputMesh, NothingKeptGivesTheMinusOneGridSize) {
  SmallGrid g;
  g.settings.plot_bounds.release();
  // The box spans x from 100 to 200 while the grid ends at x = 3, so no node lies inside.
  g.settings.plot_bounds.push_back(100);
  for (int i = 0; i < 5; ++i) g.settings.plot_bounds.push_back(200);
  OutputMeshFlags flags;
  flags.crop_to_plot_bounds = true;
  ProgressNode node;
  OutputMesh out;
  ASSERT_TRUE(extract_output_mesh(node, g.settings, g.mesh, flags, out));
  EXPECT_EQ(out.node_count(), 0u);
  EXPECT_EQ(out.element_count(), 0u);
  // No nodes along an axis, less one, gives -1. This differs from the 0 reported when nodes are
  // left that don't form a full box.
  EXPECT_EQ(out.grid_size[0], -1);
}

TEST(OutputMesh, EntitiesAndOptionalArraysFollowTheKeptElements) {
  SmallGrid g;
  g.mesh.sensitivity.release();
  ASSERT_TRUE(g.mesh.entity_values.resize(12, 2));
  for (uint64_t c = 0; c < 12; ++c) {
    g.mesh.entity_values.at(c, 0) = static_cast<double>(c);
    // The offset of 100 keeps the two columns apart, so swapped columns would be noticed.
    g.mesh.entity_values.at(c, 1) = 100.0 + static_cast<double>(c);
  }
  // The far corner touches only cell 11. The other cells keep their numbers, which is why row 10
  // must hold 10 and 110.
  g.mesh.node_type.data[g.real(3, 2, 2)] = 0;  // drops the last element
  OutputMeshFlags flags;
  flags.foreground_only = true;
  ProgressNode node;
  OutputMesh out;
  ASSERT_TRUE(extract_output_mesh(node, g.settings, g.mesh, flags, out));
  ASSERT_EQ(out.element_count(), 11u);
  EXPECT_TRUE(out.sensitivity.is_empty());
  ASSERT_EQ(out.entities.rows, 11u);
  ASSERT_EQ(out.entities.cols, 2u);
  EXPECT_EQ(out.entities.at(10, 0), 10.0);
  EXPECT_EQ(out.entities.at(10, 1), 110.0);
}

TEST(OutputMesh, MeshWithoutNodesLeavesTheOutputsAlone) {
  MeshModel empty;
  RunSettings settings;
  ProgressNode node;
  OutputMesh out;
  // Recognisable leftovers: the call succeeds on an empty mesh but must neither clear nor
  // overwrite them.
  out.grid_size[0] = 7;
  ASSERT_TRUE(out.node_x.push_back(5.0));
  ASSERT_TRUE(extract_output_mesh(node, settings, empty, kProjectFileMeshFlags, out));
  EXPECT_EQ(out.grid_size[0], 7);
  EXPECT_EQ(out.node_x.count, 1u);
}

TEST(OutputMesh, WorkingArrayFailureReportsMemoryAndAbortsTheNode) {
  SmallGrid g;
  ErrorCapture errors;
  ProgressNode node;
  OutputMesh out;
  // Armed after the grid is built, so the first allocation to fail is one made during the
  // extraction.
  alloc_fail_next(1);
  EXPECT_FALSE(extract_output_mesh(node, g.settings, g.mesh, kProjectFileMeshFlags, out));
  alloc_fail_next(0);
  EXPECT_TRUE(node.aborted.load());
  EXPECT_EQ(errors.text(), "ERR: Error: Memory\r\n");
}

}  // namespace

}  // namespace output_mesh_test
