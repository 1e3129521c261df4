/*
 * Builds small meshes through allocate_grid and checks what later code reads from them: array
 * sizes, node and cell numbering, centroids, parity, element values, copying and clearing. Most
 * grid checks start from read_cube_grid, which allocates first, then writes coordinates and cell
 * corners and sets the parity last. Expected node numbers follow from x running fastest, then y,
 * then z. A closing test empties a SurfaceSet with the same expectation of zero counts.
 */
#include "ert/model/mesh_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/core/container_test_util.h"

namespace mesh_model_test {

namespace {

// Reads a grid of s x s x s real nodes the way a project reader does: border
// nodes at 0, interior node (i, j, k) at (i - 1, j - 1, k - 1), cells by the
// corner rule.
void read_cube_grid(MeshModel& m, uint64_t s) {
  // Each axis gets one border node at either end, so s real nodes need s + 2 stored nodes and span
  // s - 1 cells. The counts are unsigned, so s must be at least 1 or s - 1 wraps around.
  ASSERT_TRUE(m.allocate_grid(s + 2, s + 2, s + 2, s - 1, s - 1, s - 1));
  m.node_coordinates.fill(0);
  // With s = 3 the loops visit indices 1 to 3 of the five on each axis, so 27 of the 125 nodes get
  // coordinates and the rest keep the 0 from fill.
  for (uint64_t k = 1; k <= s; ++k) {
    for (uint64_t j = 1; j <= s; ++j) {
      for (uint64_t i = 1; i <= s; ++i) {
        const uint64_t node = m.node_index(i, j, k);
        m.node_coordinates.at(node, 0) = static_cast<double>(i - 1);
        m.node_coordinates.at(node, 1) = static_cast<double>(j - 1);
        m.node_coordinates.at(node, 2) = static_cast<double>(k - 1);
      }
    }
  }
  for (uint64_t k = 0; k < m.cell_count_z; ++k) {
    for (uint64_t j = 0; j < m.cell_count_y; ++j) {
      for (uint64_t i = 0; i < m.cell_count_x; ++i) {
        for (unsigned c = 0; c < 8; ++c) {
          m.cells.at(m.cell_index(i, j, k), c) = static_cast<int64_t>(m.corner_node(i, j, k, c));
        }
      }
    }
  }
  m.set_cell_parity();
}

TEST(MeshModel, AllocateGridSizesEveryArrayWithUnsetValues) {
  MeshModel m;
  ASSERT_TRUE(m.allocate_grid(5, 5, 5, 2, 2, 2));
  EXPECT_EQ(m.node_coordinates.rows, 125u);
  EXPECT_EQ(m.node_coordinates.cols, 3u);
  EXPECT_EQ(m.cells.rows, 8u);
  EXPECT_EQ(m.cells.cols, 8u);
  EXPECT_EQ(m.node_parity.count, 125u);
  // A value of -1 marks a cell as not set yet, which model_element_values later turns into 0.
  EXPECT_EQ(values_of(m.conductivity), std::vector<double>(8, -1));
  EXPECT_EQ(values_of(m.chargeability), std::vector<double>(8, -1));
  EXPECT_EQ(values_of(m.sensitivity), std::vector<double>(8, -1));
  EXPECT_EQ(values_of(m.node_type), std::vector<uint8_t>(125, 1));
  EXPECT_EQ(m.cell_count(), 8u);
}

TEST(MeshModel, AllocateGridRefusesInconsistentCounts) {
  struct Case {
    uint64_t nx, ny, nz, cx, cy, cz;
  };
  // In each case one axis has as many cells as nodes, 5 and 5 or 0 and 0. A refusal must leave the
  // record unallocated, with a node count of 0.
  const Case cases[] = {{5, 5, 5, 5, 2, 2}, {0, 5, 5, 0, 2, 2}, {5, 5, 5, 2, 2, 5}, {5, 0, 5, 2, 0, 2}};
  for (const Case& c : cases) {
    MeshModel m;
    EXPECT_FALSE(m.allocate_grid(c.nx, c.ny, c.nz, c.cx, c.cy, c.cz));
    EXPECT_EQ(m.node_count_x, 0u);
    EXPECT_FALSE(m.node_coordinates.has_data());
  }
}

TEST(MeshModel, ReadGridFollowsBorderAndCornerRules) {
  MeshModel m;
  read_cube_grid(m, 3);
  EXPECT_EQ(m.node_count_x, 5u);
  EXPECT_EQ(m.cell_count_x, 2u);
  EXPECT_EQ(m.inner_nodes_x(), 3u);
  EXPECT_EQ(m.cells.get_row(0).count, 8u);
  // Cell 0 starts at node (1, 1, 1), which is 1 + 5 * (1 + 5 * 1) = 31. Its other corners add 1
  // for x, 5 for y and 25 for z, ending at 31 + 31 = 62.
  EXPECT_EQ(values_of(m.cells.get_row(0)), (std::vector<int64_t>{31, 32, 36, 37, 56, 57, 61, 62}));
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(element_centroid(m, 0, x, y, z));
  EXPECT_EQ(x, 0.5);
  EXPECT_EQ(y, 0.5);
  EXPECT_EQ(z, 0.5);
  // Cell 7 is the last of the 2 x 2 x 2 cells and spans 1 to 2 on each axis, hence the centre at
  // 1.5. Index 8 is one past the end and is refused.
  ASSERT_TRUE(element_centroid(m, 7, x, y, z));
  EXPECT_EQ(x, 1.5);
  EXPECT_FALSE(element_centroid(m, 8, x, y, z));
}

TEST(MeshModel, ParityIsOddnessOfIndexSum) {
  MeshModel m;
  read_cube_grid(m, 3);
  EXPECT_EQ(m.node_parity.data[m.node_index(0, 0, 0)], 0);
  EXPECT_EQ(m.node_parity.data[m.node_index(1, 0, 0)], 1);
  EXPECT_EQ(m.node_parity.data[m.node_index(1, 1, 0)], 0);
  EXPECT_EQ(m.node_parity.data[m.node_index(4, 4, 3)], 1);
}

TEST(MeshModel, InnerNodesOfEmptyRecordAreZero) {
  MeshModel m;
  EXPECT_EQ(m.inner_nodes_x(), 0u);
  EXPECT_EQ(m.inner_nodes_y(), 0u);
  EXPECT_EQ(m.inner_nodes_z(), 0u);
}

TEST(MeshModel, ElementValuesClampConductivityAndSkipUnset) {
  struct Case {
    double conductivity, chargeability, expected;
  };
  // The value is 1000 * chargeability * conductivity, with a positive conductivity held between
  // 1e-8 and 1e8: 1000 * 0.02 * 0.01 = 0.2, while 1e9 is cut to 1e8 and gives 2e9. NaN takes the
  // lower bound, but 0 and -1 are not clamped and give 0.
  const Case cases[] = {
      {0.01, 0.02, 0.2},   {1e-9, 0.02, 1000 * 0.02 * 1e-8}, {NAN, 0.02, 1000 * 0.02 * 1e-8},
      {1e9, 0.02, 2e9},    {0.01, -1, 0},                     {0, 0.02, 0},
      {-1, 0.02, 0},       {0.01, 0, 0},
  };
  MeshModel m;
  for (const Case& c : cases) {
    ASSERT_TRUE(m.conductivity.push_back(c.conductivity));
    ASSERT_TRUE(m.chargeability.push_back(c.chargeability));
  }
  DoubleArray v = model_element_values(m);
  ASSERT_EQ(v.count, std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_DOUBLE_EQ(v.data[i], cases[i].expected) << i;

  // One more chargeability than conductivity: cells can no longer be paired, so the result carries
  // no data.
  ASSERT_TRUE(m.chargeability.push_back(1));
  EXPECT_FALSE(model_element_values(m).has_data());
}

TEST(MeshModel, AssignCopiesAndClearEmpties) {
  MeshModel m;
  read_cube_grid(m, 3);
  ASSERT_TRUE(m.entity_names.resize(1));
  m.entity_names.data[0] = wstring_from_narrow("Zone");
  ASSERT_TRUE(m.entity_values.resize(8, 1));
  MeshModel copy;
  ASSERT_TRUE(copy.assign(m));
  EXPECT_EQ(copy.node_count_y, 5u);
  EXPECT_EQ(copy.cell_count_z, 2u);
  EXPECT_EQ(values_of(copy.cells), values_of(m.cells));
  EXPECT_EQ(copy.cells.rows, 8u);
  EXPECT_TRUE(copy.entity_names.data[0].equals(m.entity_names.data[0]));
  copy.clear();
  EXPECT_EQ(copy.node_count_y, 0u);
  EXPECT_TRUE(copy.cells.is_empty());
  EXPECT_FALSE(copy.entity_names.has_data());
}

TEST(SurfaceSet, ClearLeavesNoSurface) {
  SurfaceSet s;
  ASSERT_TRUE(s.surface_x.resize(2));
  ASSERT_TRUE(s.surface_x.data[0].push_back(1.0));
  ASSERT_TRUE(s.is_topography.push_back(1));
  s.clear();
  EXPECT_EQ(s.surface_x.count, 0u);
  EXPECT_EQ(s.is_topography.count, 0u);
}

}  // namespace

}  // namespace mesh_model_test
