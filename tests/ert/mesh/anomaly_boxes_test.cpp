#include "ert/mesh/anomaly_boxes.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/progress_node.h"
#include "ert/model/mesh_model.h"
#include "ert/mesh/surface_grid.h"
#include "tests/core/container_test_util.h"

namespace anomaly_boxes_test {

namespace {

// A flat grid from three axes, its z index growing upward (as while boxes
// are applied), with per-cell values of `previous`.
struct BoxGrid {
  DoubleArray xs, ys, zs;
  MeshModel mesh;
  DoubleArray values;
  ProgressNode node;

  BoxGrid(std::vector<double> x, std::vector<double> y, std::vector<double> z, double previous = 1.0)
      : xs(doubles(x)), ys(doubles(y)), zs(doubles(z)) {
    Int64Array levels;
    MatrixArray none;
    EXPECT_TRUE(surfaces_to_grid(node, mesh, xs, ys, zs, levels, none));
    EXPECT_TRUE(values.resize(mesh.cell_count()));
    values.fill(previous);
  }
  // Boxes of {flag, x min, x max, y min, y max, z min, z max, value}.
  bool apply(const std::vector<std::vector<double>>& boxes) {
    ByteArray flags;
    Matrix limits;
    DoubleArray box_values;
    EXPECT_TRUE(flags.resize(boxes.size()) && limits.resize(boxes.size(), 6) && box_values.resize(boxes.size()));
    for (uint64_t b = 0; b < boxes.size(); ++b) {
      flags.data[b] = boxes[b][0] != 0.0 ? 1 : 0;
      for (uint64_t l = 0; l < 6; ++l) limits.at(b, l) = boxes[b][l + 1];
      box_values.data[b] = boxes[b][7];
    }
    return apply_anomaly_boxes(mesh, mesh.cell_count_x, mesh.cell_count_y, mesh.cell_count_z, xs, ys, zs, flags,
                               limits, box_values, values);
  }
  double cell(uint64_t i, uint64_t j, uint64_t k) const { return values.data[mesh.cell_index(i, j, k)]; }
};

}  // namespace

TEST(SubcellCornerPosition, CornersFollowTheCornerOrderAndCountTheThirdIndexFromTheLowerFace) {
  // A unit cube: corner t at (bit 0, bit 1, 1 - bit 2).
  CellPoint cube[8];
  for (unsigned t = 0; t < 8; ++t) cube[t] = {double(t & 1u), double((t >> 1) & 1u), double(1 - ((t >> 2) & 1u))};
  CellPoint out[8];
  for (unsigned t = 0; t < 8; ++t) subcell_corner_position(2, 3, 4, 10, 10, 10, t, cube, out);
  for (unsigned t = 0; t < 8; ++t) {
    EXPECT_DOUBLE_EQ(out[t].x, (2 + (t & 1u)) / 10.0) << t;
    EXPECT_DOUBLE_EQ(out[t].y, (3 + ((t >> 1) & 1u)) / 10.0) << t;
    EXPECT_DOUBLE_EQ(out[t].z, (5 - ((t >> 2) & 1u)) / 10.0) << t;
  }
}

TEST(SubcellCornerPosition, SkewedCellIsInterpolatedTrilinearly) {
  // Upper face lifted by x: z = 1 + x on top, 0 below; x in [0, 2].
  CellPoint cell[8] = {{0, 0, 1}, {2, 0, 3}, {0, 1, 1}, {2, 1, 3}, {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}};
  CellPoint out[8];
  subcell_corner_position(1, 0, 0, 2, 1, 2, 0, cell, out);  // u = 0.5, v = 0, w = 0.5
  EXPECT_DOUBLE_EQ(out[0].x, 1.0);
  EXPECT_DOUBLE_EQ(out[0].y, 0.0);
  EXPECT_DOUBLE_EQ(out[0].z, 1.0);  // half of the upper face's 2 at x = 1
}

TEST(ApplyAnomalyBoxes, WholeTouchingAndPartlyCoveredCells) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> boxes;
    double expected;
  };
  // One cell [0, 1]^3, previous value 1; a flat box flag (1) or an actual one (0).
  const std::vector<Case> cases = {
      {"no box leaves the value", {}, 1.0},
      {"cell inside a box takes its value", {{0, -1, 2, -1, 2, -1, 2, 7}}, 7.0},
      {"cell equal to the box takes its value", {{1, 0, 1, 0, 1, 0, 1, 7}}, 7.0},
      {"box beyond x max only touches", {{0, 1, 3, -1, 2, -1, 2, 7}}, 1.0},
      {"box below z min only touches", {{0, -1, 2, -1, 2, -3, 0, 7}}, 1.0},
      // Sub-cell layers 0 to 4 of the nine sampled lie inside 55 % of the height.
      {"box over the lower 55 %", {{1, -1, 2, -1, 2, -1, 0.55, 10}}, 5.0 / 9.0 * 10.0 + 4.0 / 9.0 * 1.0},
      {"later box wins over the whole cell", {{0, -1, 2, -1, 2, -1, 2, 7}, {0, -1, 2, -1, 2, -1, 2, 3}}, 3.0},
      // The later box holds the lower 55 %, the earlier one the rest.
      {"later box wins in the overlap",
       {{0, -1, 2, -1, 2, -1, 2, 7}, {0, -1, 2, -1, 2, -1, 0.55, 3}},
       5.0 / 9.0 * 3.0 + 4.0 / 9.0 * 7.0},
  };
  for (const Case& c : cases) {
    BoxGrid g({0, 1}, {0, 1}, {0, 1});
    ASSERT_TRUE(g.apply(c.boxes)) << c.name;
    EXPECT_NEAR(g.cell(0, 0, 0), c.expected, 1e-12) << c.name;
  }
}

TEST(ApplyAnomalyBoxes, OnlyCellsTheBoxReachesChange) {
  // 4 x 1 x 2 cells of 1 m; box over x in [1, 3], all y, upper layer.
  BoxGrid g({0, 1, 2, 3, 4}, {0, 1}, {0, 1, 2}, 5.0);
  ASSERT_TRUE(g.apply({{0, 1, 3, 0, 1, 1, 2, 9}}));
  for (uint64_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g.cell(i, 0, 0), 5.0) << "lower layer " << i;
    EXPECT_EQ(g.cell(i, 0, 1), (i == 1 || i == 2) ? 9.0 : 5.0) << "upper layer " << i;
  }
}

TEST(ApplyAnomalyBoxes, FlatBoxesUseTheAxesAndOthersTheMovedNodes) {
  // The nodes are lifted by 10 m after placement; the axes still say [0, 1].
  for (const double flag : {1.0, 0.0}) {
    BoxGrid g({0, 1}, {0, 1}, {0, 1});
    for (uint64_t r = 0; r < g.mesh.node_coordinates.rows; ++r) g.mesh.node_coordinates.at(r, 2) += 10.0;
    ASSERT_TRUE(g.apply({{flag, -1, 2, -1, 2, -1, 2, 7}}));
    EXPECT_EQ(g.cell(0, 0, 0), flag == 1.0 ? 7.0 : 1.0) << "flag " << flag;
  }
}

TEST(ApplyAnomalyBoxes, PiecesThatDoNotFitTheMeshAreRefused) {
  BoxGrid g({0, 1}, {0, 1}, {0, 1});
  ByteArray flags;
  Matrix limits;
  DoubleArray values = doubles({7});
  ASSERT_TRUE(limits.resize(1, 6));
  limits.fill(0.0);
  EXPECT_FALSE(apply_anomaly_boxes(g.mesh, 1, 1, 1, g.xs, g.ys, g.zs, flags, limits, values, g.values))
      << "one flag per box";
  ASSERT_TRUE(flags.push_back(0));
  EXPECT_FALSE(apply_anomaly_boxes(g.mesh, 2, 1, 1, g.xs, g.ys, g.zs, flags, limits, values, g.values))
      << "more cells than the axes hold";
  EXPECT_EQ(g.cell(0, 0, 0), 1.0);
}

}  // namespace anomaly_boxes_test
