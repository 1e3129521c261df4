// The foreground box and the node grid a project lends to its views.
#include "code/ert/node_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/code/ert/ert_test_survey.h"

namespace node_grid_test {

namespace {

using Triple = std::array<uint64_t, 3>;

// The outermost node layer never belongs to the grid. An inner position p is therefore stored node
// p + 1, and 7 nodes give 5 inner positions.
TEST(NodeGrid, ForegroundBoxAndGridFollowTheFlaggedCells) {
  struct Case {
    const char* name;
    std::vector<Triple> flagged;  // inner positions
    bool only_foreground;
    Triple size;
    Triple origin;  // inner position of grid point (0, 0, 0)
  };
  // 7 × 6 × 5 stored nodes: 5 × 4 × 3 inner positions.
  const Case cases[] = {
      {"all inner nodes without the flag", {{1, 1, 1}}, false, {5, 4, 3}, {0, 0, 0}},
      {"one flagged cell", {{2, 1, 0}}, true, {1, 1, 1}, {2, 1, 0}},
      {"box of two flagged cells", {{1, 3, 0}, {3, 1, 2}}, true, {3, 3, 3}, {1, 1, 0}},
      {"last inner positions", {{4, 3, 2}}, true, {1, 1, 1}, {4, 3, 2}},
      {"no flagged cell", {}, true, {0, 0, 0}, {0, 0, 0}},
      {"no flagged cell without the flag", {}, false, {5, 4, 3}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    MeshModel mesh;
    fill_box_mesh(mesh, 7, 6, 5);
    // The box spans the extremes of the flagged positions axis by axis: (1, 3, 0) and (3, 1, 2)
    // give the lowest corner (1, 1, 0) and 3 positions along each axis, though neither cell sits
    // at that corner.
    for (const Triple& p : c.flagged) flag_inner_position(mesh, p[0], p[1], p[2]);
    const ForegroundBox box = find_foreground_box(mesh);
    EXPECT_EQ(box.is_empty(), c.flagged.empty()) << c.name;
    // The 9s make an output that was never written visible, above all where zeros are expected.
    uint64_t ni = 9, nj = 9, nk = 9;
    node_grid_size(mesh, box, c.only_foreground, ni, nj, nk);
    EXPECT_EQ((Triple{ni, nj, nk}), c.size) << c.name;
    // An empty grid has no point whose index could be asked for.
    if (ni == 0) continue;
    // Every grid point is an inner node: never the outermost layer.
    for (uint64_t i = 0; i < ni; ++i) {
      for (uint64_t j = 0; j < nj; ++j) {
        for (uint64_t k = 0; k < nk; ++k) {
          double x = 0, y = 0, z = 0;
          node_grid_point(mesh, node_grid_point_index(mesh, box, c.only_foreground, i, j, k), x, y, z);
          // The axes carry the factors 1, 10 and -100, so swapped indices cannot pass. With origin
          // 2 and i = 0 the node has x = 2 + 0 + 1 = 3.
          EXPECT_EQ(x, static_cast<double>(c.origin[0] + i + 1)) << c.name;
          EXPECT_EQ(y, 10.0 * static_cast<double>(c.origin[1] + j + 1)) << c.name;
          EXPECT_EQ(z, -100.0 * static_cast<double>(c.origin[2] + k + 1)) << c.name;
        }
      }
    }
  }
}

TEST(NodeGrid, EmptyOrTinyMeshesGiveEmptyGridsWithoutWrapping) {
  struct Case {
    const char* name;
    uint64_t nodes;
  };
  for (const Case& c : {Case{"no mesh", 0}, Case{"one node per axis", 1}, Case{"two nodes per axis", 2}}) {
    MeshModel mesh;
    // Only the counts are set and no arrays exist, so nothing may be read. Taking two outer nodes
    // from a count of 0 or 1 would wrap in unsigned arithmetic; a count of 2 leaves exactly 0.
    mesh.node_count_x = mesh.node_count_y = mesh.node_count_z = c.nodes;
    const ForegroundBox box = find_foreground_box(mesh);
    EXPECT_TRUE(box.is_empty()) << c.name;
    for (bool only : {false, true}) {
      uint64_t ni = 9, nj = 9, nk = 9;
      node_grid_size(mesh, box, only, ni, nj, nk);
      EXPECT_EQ((Triple{ni, nj, nk}), (Triple{0, 0, 0})) << c.name << only;
    }
  }
}

TEST(NodeGrid, MeshWithoutCellFlagsHasNoForeground) {
  MeshModel mesh;
  fill_box_mesh(mesh, 5, 5, 5);
  // The counts still describe a full mesh, but the flags are gone, so the search has to check the
  // array and not just the counts.
  mesh.node_type.release();
  EXPECT_TRUE(find_foreground_box(mesh).is_empty());
  double x = 1, y = 1, z = 1;
  // The 125 nodes have rows 0 to 124, so this index is one past the end. The coordinates start at
  // 1 to show that they are really set to 0.
  node_grid_point(mesh, 5 * 5 * 5, x, y, z);  // past the matrix
  EXPECT_EQ(x + y + z, 0.0);
}

}  // namespace

}  // namespace node_grid_test
