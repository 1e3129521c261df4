/*
 * Checks oversample_mesh, which refines a MeshModel in place by a whole factor per axis and
 * reports through a ProgressNode. box_mesh supplies the coarse mesh. The tests then look at the
 * new counts, the node positions and corner order, and the cell values interpolated onto the finer
 * cells. The last two tests cover calls that return false, where the mesh must stay as it was and
 * the log must hold one exact message.
 */
#include "ert/mesh/mesh_oversampling.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ert/error_capture.h"
#include "tests/ert/mesh_fixture.h"

namespace mesh_oversampling_test {

namespace {

// The mesh comes back through a parameter because a fatal gtest assertion needs a function
// returning void. A failure here ends only this helper, not the test that called it.
void box_mesh(MeshModel& m, uint64_t cx, uint64_t cy, uint64_t cz) {
  fixture::BoxMesh b;
  b.cx = cx;
  b.cy = cy;
  b.cz = cz;
  b.dx = 2;
  b.dz = 3;
  b.top = 50;
  ASSERT_TRUE(fixture::make_box_mesh(m, b));
}

TEST(OversampleMesh, FactorsMultiplyTheInnerCells) {
  MeshModel m;
  box_mesh(m, 4, 3, 2);
  ProgressNode node;
  ASSERT_TRUE(oversample_mesh(node, 2, 2, 2, m));
  EXPECT_EQ(m.cell_count_x, 8u);
  EXPECT_EQ(m.cell_count_y, 6u);
  EXPECT_EQ(m.cell_count_z, 4u);
  // An axis has one node more than it has cells, plus a ring node at each end: 8 + 1 + 2 = 11.
  EXPECT_EQ(m.node_count_x, 11u);
  EXPECT_EQ(m.node_count_y, 9u);
  EXPECT_EQ(m.node_count_z, 7u);
  EXPECT_EQ(m.cells.rows, 8u * 6 * 4);
  EXPECT_EQ(m.conductivity.count, 8u * 6 * 4);
  EXPECT_FALSE(progress_is_aborted(node));

  MeshModel n;
  box_mesh(n, 2, 2, 3);
  ASSERT_TRUE(oversample_mesh(node, 3, 2, 4, n));
  EXPECT_EQ(n.cell_count(), 6u * 4 * 12);
}

TEST(OversampleMesh, NewNodesSplitEachCellEvenly) {
  MeshModel m;
  box_mesh(m, 2, 2, 2);
  // One value for each of the 8 coarse cells, so that the check at the end sees them dropped
  // rather than absent from the start.
  m.entity_values.resize(8, 1);
  ProgressNode node;
  ASSERT_TRUE(oversample_mesh(node, 2, 2, 2, m));
  // The coarse grid has x 0, 2, 4, z 50, 47, 44 (z index from the top); the
  // fine grid halves every step and keeps the top-down order.
  for (uint64_t i = 1; i <= 5; ++i) {
    // Index 0 is the ring, so inner nodes start at 1. A coarse step of 2 becomes 1, which puts
    // node i at x = i - 1.
    EXPECT_DOUBLE_EQ(m.node_coordinates.at(m.node_index(i, 1, 1), 0), static_cast<double>(i - 1)) << i;
  }
  for (uint64_t k = 1; k <= 5; ++k) {
    // The step of 3 becomes 1.5 downwards: k = 1 lies at 50 and k = 5 at 50 - 6 = 44.
    EXPECT_DOUBLE_EQ(m.node_coordinates.at(m.node_index(1, 1, k), 2), 50.0 - 1.5 * static_cast<double>(k - 1)) << k;
  }
  // Outer ring: at the origin, active flag 1 as allocated; inner nodes take
  // their cell's flag.
  EXPECT_EQ(m.node_coordinates.at(m.node_index(0, 3, 3), 0), 0.0);
  EXPECT_EQ(m.node_type.data[m.node_index(0, 3, 3)], 1);
  EXPECT_EQ(m.node_type.data[m.node_index(3, 3, 3)], 1);
  // Refined cells list their face on layer k + 2 first.
  EXPECT_EQ(m.cells.at(0, 0), static_cast<int64_t>(m.node_index(1, 1, 2)));
  EXPECT_EQ(m.cells.at(0, 7), static_cast<int64_t>(m.node_index(2, 2, 1)));
  // The parity matches the sum of the indices modulo 2: 1 + 1 + 2 = 4 gives 0, and 1 + 1 + 1 = 3
  // gives 1.
  EXPECT_EQ(m.node_parity.data[m.node_index(1, 1, 2)], 0);
  EXPECT_EQ(m.node_parity.data[m.node_index(1, 1, 1)], 1);
  EXPECT_EQ(m.entity_values.count, 0u);
}

TEST(OversampleMesh, ValuesAreInterpolatedInCellIndexSpace) {
  // Values a = 10 and b = 40 along x, equal along y and z: four new cells
  // per line hold a, a + (b - a) / 3, a + 2 (b - a) / 3, b.
  MeshModel m;
  box_mesh(m, 2, 2, 2);
  for (uint64_t c = 0; c < 8; ++c) {
    // Cells run x fastest with two per line, so c % 2 is the x index and c < 4 picks the layer k =
    // 0.
    m.conductivity.data[c] = c % 2 == 0 ? 10.0 : 40.0;
    m.sensitivity.data[c] = c < 4 ? 1.0 : 4.0;  // varies along z only
  }
  // With no input array at all, the refined mesh must still get one, filled with -1.
  m.chargeability.release();
  ProgressNode node;
  ASSERT_TRUE(oversample_mesh(node, 2, 2, 2, m));
  const double along_x[4] = {10, 20, 30, 40};
  const double along_z[4] = {1, 2, 3, 4};
  for (uint64_t k = 0; k < 4; ++k) {
    for (uint64_t j = 0; j < 4; ++j) {
      for (uint64_t i = 0; i < 4; ++i) {
        const uint64_t c = m.cell_index(i, j, k);
        EXPECT_NEAR(m.conductivity.data[c], along_x[i], 1e-12) << i << j << k;
        EXPECT_NEAR(m.sensitivity.data[c], along_z[k], 1e-12) << i << j << k;
        EXPECT_EQ(m.chargeability.data[c], -1.0);
      }
    }
  }
}

TEST(OversampleMesh, ValuesEqualToTheMarkerCountAsMissing) {
  MeshModel m;
  box_mesh(m, 2, 2, 2);
  m.conductivity.fill(0.0);
  ProgressNode node;
  ASSERT_TRUE(oversample_mesh(node, 2, 2, 2, m));
  // The comparison is exact: neither a rounding residue nor the -1 filler may show up in a field
  // of zeros.
  for (uint64_t c = 0; c < m.conductivity.count; ++c) EXPECT_EQ(m.conductivity.data[c], 0.0);
}

TEST(OversampleMesh, RefusalsLeaveTheMeshUnchanged) {
  struct Case {
    const char* name;
    uint64_t cx, cy, cz, fx, fy, fz;
    bool no_mesh;
  };
  const Case cases[] = {
      {"one cell along x", 1, 3, 3, 2, 2, 2, false},
      {"one cell along z", 3, 3, 1, 2, 2, 2, false},
      {"factor 1", 3, 3, 3, 2, 1, 2, false},
      {"no mesh", 0, 0, 0, 2, 2, 2, true},
  };
  for (const Case& c : cases) {
    MeshModel m;
    MeshModel before;
    if (!c.no_mesh) box_mesh(m, c.cx, c.cy, c.cz);
    // The copy is taken before the call, so the checks below compare against the untouched state.
    before.assign(m);
    ErrorCapture log;
    ProgressNode node;
    EXPECT_FALSE(oversample_mesh(node, c.fx, c.fy, c.fz, m)) << c.name;
    EXPECT_TRUE(progress_is_aborted(node)) << c.name;
    EXPECT_EQ(log.text(), "ERR: Error: Bad Parameter\r\n") << c.name;
    EXPECT_EQ(m.node_count_x, before.node_count_x) << c.name;
    EXPECT_EQ(m.cell_count(), before.cell_count()) << c.name;
    for (uint64_t i = 0; i < m.node_coordinates.count; ++i) {
      ASSERT_EQ(m.node_coordinates.data[i], before.node_coordinates.data[i]) << c.name;
    }
  }
}

TEST(OversampleMesh, AllocationFailureReportsMemoryAndKeepsTheMesh) {
  MeshModel m;
  box_mesh(m, 2, 2, 2);
  ErrorCapture log;
  ProgressNode node;
  // Armed only after box_mesh has run, so that the failure falls inside oversample_mesh, and reset
  // with 0 so that it can't reach later code.
  alloc_fail_next(1);
  EXPECT_FALSE(oversample_mesh(node, 2, 2, 2, m));
  alloc_fail_next(0);
  EXPECT_EQ(log.text(), "ERR: Error: Memory\r\n");
  EXPECT_EQ(m.cell_count(), 8u);
}

}  // namespace

}  // namespace mesh_oversampling_test
