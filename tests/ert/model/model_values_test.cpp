// Grid indices, resistivity to conductivity and the neighbour deviation of
// model cells.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ert/model/model_values.h"
#include "tests/core/container_test_util.h"

namespace model_values_test {

namespace {

// A mesh of cells x cells x cells model cells (cells + 3 stored nodes per axis).
void size_mesh(MeshModel& m, uint64_t cells) {
  ASSERT_TRUE(m.allocate_grid(cells + 3, cells + 3, cells + 3, cells, cells, cells));
}

TEST(ModelValues, GridCountsAndIndices) {
  MeshModel m;
  ASSERT_TRUE(m.allocate_grid(10, 6, 5, 7, 3, 2));
  EXPECT_EQ(m.model_cells_x(), 7u);
  EXPECT_EQ(m.model_cells_y(), 3u);
  EXPECT_EQ(m.model_cells_z(), 2u);
  EXPECT_EQ(grid_index(m, 1, 2, 3), 1u + 10u * (2u + 6u * 3u));
  EXPECT_EQ(grid_index_offset1(m, 0, 1, 2), 1u + 10u * (2u + 6u * 3u));
  EXPECT_EQ(m.cell_index(1, 2, 1), 1u + 7u * (2u + 3u * 1u));
  EXPECT_EQ(squared_distance3(1, 0, 2, 0, 3, 1), 1 + 4 + 4);
  EXPECT_EQ(values_of(DoubleArray::single(2.5)), (std::vector<double>{2.5}));
}

TEST(ModelValues, ReciprocalIsClampedAndZeroStaysZero) {
  const DoubleArray out = reciprocal_clamped_values(make_array<double>({0, 2, 1e-9, -5, NAN, 1e9}));
  EXPECT_EQ(values_of(out), (std::vector<double>{0, 0.5, 1e8, 1e-8, 1e-8, 1e-8}));
  EXPECT_FALSE(reciprocal_clamped_values(DoubleArray()).has_data());
}

TEST(ModelValues, NeighbourDeviationUsesOnlyDiagonalCells) {
  MeshModel m;
  size_mesh(m, 2);
  DoubleArray flat;
  ASSERT_TRUE(flat.resize(8));
  flat.fill(10);
  EXPECT_EQ(values_of(model_neighbour_deviation(m, flat.slice(0, 7))), std::vector<double>(8, 0.0));

  // Each cell of a 2 x 2 x 2 model has exactly one diagonal neighbour: the
  // opposite corner.
  DoubleArray v = flat.slice(0, 7);
  v.data[m.cell_index(0, 0, 0)] = 20;
  const DoubleArray d = model_neighbour_deviation(m, v.slice(0, 7));
  ASSERT_EQ(d.count, 8u);
  EXPECT_EQ(d.data[m.cell_index(0, 0, 0)], 50);    // 100 (20 - 10) / 20
  EXPECT_EQ(d.data[m.cell_index(1, 1, 1)], -100);  // 100 (10 - 20) / 10
  EXPECT_EQ(d.data[m.cell_index(1, 0, 0)], 0);

  DoubleArray zeros = flat.slice(0, 7);
  zeros.fill(0);
  zeros.data[m.cell_index(1, 1, 1)] = 4;
  const DoubleArray z = model_neighbour_deviation(m, std::move(zeros));
  EXPECT_EQ(z.data[m.cell_index(1, 0, 0)], 100);   // 0 among 0: +100
  EXPECT_EQ(z.data[m.cell_index(0, 0, 0)], -100);  // 0 below a mean of 4: 100 (0 - 4) / 4

  EXPECT_FALSE(model_neighbour_deviation(m, flat.slice(0, 6)).has_data());  // one value short
}

TEST(ModelValues, NeighbourDeviationOfAnInnerCellAveragesEightNeighbours) {
  MeshModel m;
  size_mesh(m, 3);
  DoubleArray v;
  ASSERT_TRUE(v.resize(27));
  for (uint64_t i = 0; i < 27; ++i) v.data[i] = static_cast<double>(i % 2 ? 1 : 3);
  const uint64_t centre = m.cell_index(1, 1, 1);
  v.data[centre] = 4;
  // The eight diagonal cells of the centre hold indices of even sum, all 3.
  const DoubleArray d = model_neighbour_deviation(m, std::move(v));
  EXPECT_DOUBLE_EQ(d.data[centre], 100.0 * (4 - 3) / 4);
}

TEST(GridAxesRecord, InitEmptiesListsAndMatrices) {
  MeshRegion r;
  r.x_min = 5;
  r.x_breaks = make_array<double>({1, 2});
  r.res_anomalies.resize(1, 8);
  EXPECT_EQ(&init_grid_axes(r), &r);
  EXPECT_FALSE(r.x_breaks.has_data());
  EXPECT_TRUE(r.res_anomalies.is_empty());
  EXPECT_EQ(r.x_min, 5);
}

}  // namespace

}  // namespace model_values_test
