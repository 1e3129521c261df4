// Electrodes on the nodes of a mesh: nearest inner node, neighbour pairs
// and neighbour counts.
#include "ert/mesh/electrode_nodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "tests/core/container_test_util.h"

namespace electrode_nodes_test {

namespace {

// n × n × n stored nodes 1 m apart (border nodes included).
void fill_cube(MeshModel& mesh, uint64_t n) {
  ASSERT_TRUE(mesh.allocate_grid(n, n, n, n - 1, n - 1, n - 1));
  for (uint64_t k = 0; k < n; ++k)
    for (uint64_t j = 0; j < n; ++j)
      for (uint64_t i = 0; i < n; ++i) {
        const uint64_t r = i + n * (j + n * k);
        mesh.node_coordinates.at(r, 0) = static_cast<double>(i);
        mesh.node_coordinates.at(r, 1) = static_cast<double>(j);
        mesh.node_coordinates.at(r, 2) = static_cast<double>(k);
      }
}

void add_at(ElectrodeTable& e, double x, double y, double z) {
  ElectrodeRow row;
  row.x = x, row.y = y, row.z = z;
  ASSERT_TRUE(add_electrode(e, row));
}

TEST(ElectrodeNodes, NearestInnerNodeNeverTheBorder) {
  MeshModel mesh;
  fill_cube(mesh, 5);
  ElectrodeTable e;
  add_at(e, 0, 0, 0);        // a border corner: nearest inner node (1, 1, 1)
  add_at(e, 2.2, 2.9, 1.6);  // (2, 3, 2)
  Int64Array nearest;
  ASSERT_TRUE(electrodes_to_mesh_nodes(e, mesh, nearest));
  EXPECT_EQ(values_of(nearest), (std::vector<int64_t>{1 + 5 * (1 + 5 * 1), 2 + 5 * (3 + 5 * 2)}));
  MeshModel none;
  ASSERT_TRUE(electrodes_to_mesh_nodes(e, none, nearest));
  EXPECT_EQ(values_of(nearest), (std::vector<int64_t>{-1, -1}));
}

TEST(ElectrodeNodes, PairsOfNeighbouringNodesStandOnceFromEachSide) {
  MeshModel mesh;
  fill_cube(mesh, 6);
  ElectrodeTable e;
  add_at(e, 1, 1, 1);  // 0
  add_at(e, 2, 2, 2);  // 1: diagonal neighbour of 0
  add_at(e, 4, 1, 1);  // 2: two steps from 0 and 1
  add_at(e, 1, 1, 1.1);  // 3: same node as 0, so no pair with it
  Int64Array nearest, counts;
  Int64Matrix pairs;
  ASSERT_TRUE(electrodes_to_mesh_nodes(e, mesh, nearest, counts, pairs));
  ASSERT_EQ(pairs.rows, 4u);
  std::vector<std::vector<int64_t>> rows;
  for (uint64_t r = 0; r < pairs.rows; ++r) rows.push_back({pairs.at(r, 0), pairs.at(r, 1)});
  EXPECT_EQ(rows, (std::vector<std::vector<int64_t>>{{0, 1}, {0, 1}, {1, 3}, {1, 3}}));
  EXPECT_EQ(values_of(counts), (std::vector<int64_t>{1, 1, 0, 1}));
}

}  // namespace

}  // namespace electrode_nodes_test
