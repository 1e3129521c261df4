/*
 * Tests the functions that turn a mesh's per-cell arrays and its node grid into the rows a model
 * view draws. Values and points share one row order, x fastest, then y, then z with its layers
 * reversed, so view layer 0 is the mesh's last layer. The fixtures make a wrong index visible:
 * set_cells gives each cell its own value, and RegularGrid scales each axis differently. The last
 * test covers looking up and renaming entities, which have no row order.
 */
#include "code/ert/model_fill.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/container_test_util.h"

#include "ert/model/mesh_model.h"

namespace model_fill_test {

namespace {

// A regular node grid: point (i, j, k) has index i + ni (j + nj k) and lies
// at (10 i, 100 j, 1000 k).
class RegularGrid : public NodeGridSource {
 public:
  // ni and nj must be above zero, because grid_point divides by them.
  RegularGrid(uint64_t ni, uint64_t nj, uint64_t nk) : ni_(ni), nj_(nj), nk_(nk) {}
  void grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) override {
    ni = ni_;
    nj = nj_;
    nk = nk_;
  }
  uint64_t grid_point_index(uint64_t i, uint64_t j, uint64_t k) override { return i + ni_ * (j + nj_ * k); }
  // Inverse of grid_point_index: in a 4 x 2 x 3 grid index 23 splits into (3, 1, 2) and lies at
  // (30, 100, 2000).
  void grid_point(uint64_t index, double& x, double& y, double& z) override {
    x = 10.0 * static_cast<double>(index % ni_);
    y = 100.0 * static_cast<double>((index / ni_) % nj_);
    z = 1000.0 * static_cast<double>(index / (ni_ * nj_));
  }

 private:
  uint64_t ni_, nj_, nk_;
};

// Cell counts only, values cell index + 1 (x fastest) unless given.
void set_cells(MeshModel& mesh, uint64_t cx, uint64_t cy, uint64_t cz) {
  mesh.cell_count_x = cx;
  mesh.cell_count_y = cy;
  mesh.cell_count_z = cz;
  const uint64_t n = cx * cy * cz;
  mesh.conductivity.resize(n);
  mesh.chargeability.resize(n);
  mesh.sensitivity.resize(n);
  for (uint64_t i = 0; i < n; ++i) {
    mesh.conductivity.data[i] = static_cast<double>(i + 1);
    mesh.chargeability.data[i] = 0.001 * static_cast<double>(i + 1);
    // Negative, so a sensitivity can't pass for a conductivity of the same cell.
    mesh.sensitivity.data[i] = -static_cast<double>(i + 1);
  }
}

}  // namespace

TEST(ModelFill, ValuesFollowTheQuantityAndReverseZ) {
  MeshModel mesh;
  set_cells(mesh, 2, 1, 2);  // cells 0,1 in layer 0, cells 2,3 in layer 1
  mesh.entity_values.resize(4, 2);
  // Only column 1 gets these values, so reading the wrong column fails the entity case.
  for (uint64_t r = 0; r < 4; ++r) mesh.entity_values.at(r, 1) = 50.0 + static_cast<double>(r);
  const ModelCells cells{2, 1, 2, {0, 0, 0}};
  struct Case {
    const char* name;
    ModelQuantity q;
    std::vector<double> expected;
  };
  // Each quantity is {kind, entity column, scale}. View row 0 is mesh cell 2, whose conductivity 3
  // gives resistivity 1/3 and whose chargeability 0.003 times 500 gives 1.5. Resistivity,
  // sensitivity and entity values ignore the scale.
  const Case cases[] = {
      {"resistivity", {0, 0, 1000}, {1.0 / 3, 1.0 / 4, 1.0, 1.0 / 2}},
      {"conductivity", {1, 0, 1000}, {3000, 4000, 1000, 2000}},
      {"IP with ip scale", {2, 0, 500}, {1.5, 2.0, 0.5, 1.0}},
      {"sensitivity", {3, 0, 1000}, {-3, -4, -1, -2}},
      {"entity column 1", {5, 1, 1000}, {52, 53, 50, 51}},
  };
  for (const Case& c : cases) {
    DoubleArray values;
    ASSERT_TRUE(ert_model_values(mesh, c.q, cells, values)) << c.name;
    ASSERT_EQ(values.count, c.expected.size()) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_DOUBLE_EQ(values.data[i], c.expected[i]) << c.name << i;
  }
  DoubleArray metal;
  ASSERT_TRUE(ert_model_values(mesh, {4, 0, 1000}, cells, metal));
  // The metal factor is compared with the per-element values in mesh order: view row 0 is cell 2
  // and view row 3 is cell 1.
  const DoubleArray element = model_element_values(mesh);
  ASSERT_EQ(metal.count, 4u);
  EXPECT_DOUBLE_EQ(metal.data[0], element.data[2]);
  EXPECT_DOUBLE_EQ(metal.data[3], element.data[1]);
}

// Resistivity is held within 1e-8 to 1e8, and a NaN conductivity counts as the upper end.
// Conductivity isn't clamped: 0 stays 0 and 1e9 comes out as 1e12.
TEST(ModelFill, ExtremeConductivitiesClampOnlyTheResistivity) {
  MeshModel mesh;
  set_cells(mesh, 3, 1, 1);
  mesh.conductivity.data[0] = 0;
  mesh.conductivity.data[1] = 1e9;
  mesh.conductivity.data[2] = NAN;
  DoubleArray res, cond;
  ASSERT_TRUE(ert_model_values(mesh, {0, 0, 1000}, {3, 1, 1, {0, 0, 0}}, res));
  ASSERT_TRUE(ert_model_values(mesh, {1, 0, 1000}, {3, 1, 1, {0, 0, 0}}, cond));
  EXPECT_DOUBLE_EQ(res.data[0], 1e8);
  EXPECT_DOUBLE_EQ(res.data[1], 1e-8);
  EXPECT_DOUBLE_EQ(res.data[2], 1e8);
  EXPECT_EQ(cond.data[0], 0);
  EXPECT_DOUBLE_EQ(cond.data[1], 1e12);
}

TEST(ModelFill, ForegroundOffsetsSelectTheBoxCells) {
  MeshModel mesh;
  set_cells(mesh, 3, 3, 2);
  DoubleArray values;
  // x 1..2, y 2, z 0..1 of the mesh; view layer 0 is mesh layer 1.
  ASSERT_TRUE(ert_model_values(mesh, {3, 0, 1000}, {2, 1, 2, {1, 2, 0}}, values));
  // Sensitivity is -(cell + 1), so these are -17, -18, -8 and -9: cells 16 and 17 of mesh layer 1,
  // then 7 and 8 of layer 0.
  const double expected[] = {-(1 + 3 * (2 + 3 * 1) + 1), -(2 + 3 * (2 + 3 * 1) + 1), -(1 + 3 * 2 + 1), -(2 + 3 * 2 + 1)};
  ASSERT_EQ(values.count, 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(values.data[i], expected[i]) << i;
}

TEST(ModelFill, ArraysShorterThanTheCellsGiveNoValues) {
  struct Case {
    const char* name;
    int kind;
    int64_t entity;
    ModelCells cells;
    void (*spoil)(MeshModel&);
  };
  // The wrapping offset matters because ~0 + 2 overflows to 1, which would pass a plain comparison
  // with the axis length of 2. Entity column 2 is the first one past the two that exist.
  const Case cases[] = {
      {"IP on a mesh without IP", 2, 0, {2, 2, 2, {0, 0, 0}}, [](MeshModel& m) { m.chargeability.clear(); }},
      {"metal factor with mismatched arrays", 4, 0, {2, 2, 2, {0, 0, 0}},
       [](MeshModel& m) { m.chargeability.keep_first(3); }},
      {"entity index beyond the columns", 5, 2, {2, 2, 2, {0, 0, 0}}, [](MeshModel& m) { m.entity_values.resize(8, 2); }},
      {"negative entity index", 5, -1, {2, 2, 2, {0, 0, 0}}, [](MeshModel& m) { m.entity_values.resize(8, 2); }},
      {"cells beyond the mesh", 3, 0, {2, 2, 2, {1, 0, 0}}, [](MeshModel&) {}},
      {"short sensitivity", 3, 0, {2, 2, 2, {0, 0, 0}}, [](MeshModel& m) { m.sensitivity.keep_first(7); }},
      {"offset wrapping the axis", 3, 0, {2, 2, 2, {~0ull, 0, 0}}, [](MeshModel&) {}},
  };
  for (const Case& c : cases) {
    MeshModel mesh;
    set_cells(mesh, 2, 2, 2);
    // Runs after set_cells, which would otherwise size the arrays back to all eight cells.
    c.spoil(mesh);
    // Starts filled, so the count of 0 below proves that a refused call empties the output.
    DoubleArray values = doubles({1, 2, 3});
    EXPECT_FALSE(ert_model_values(mesh, {c.kind, c.entity, 1000}, c.cells, values)) << c.name;
    EXPECT_EQ(values.count, 0u) << c.name;
  }
}

// Samples are stretched over the nodes rather than put at cell centres: cell l of n lies at node
// position l * (nodes - 1) / (n - 1). With 3 cells over 4 nodes, cell 1 falls at 1.5, hence x =
// 15.
TEST(ModelFill, SamplePointsSpanTheNodeGridAndSingleCellAxesSitOnTheFirstNode) {
  RegularGrid grid(4, 2, 3);  // 3 x 1 x 2 cells
  Matrix samples, nodes;
  ASSERT_TRUE(ert_model_points(grid, 4, 2, 3, samples, nodes));
  ASSERT_EQ(samples.rows, 6u);
  ASSERT_EQ(nodes.rows, 24u);
  struct Case {
    uint64_t row;
    double x, y, z;
  };
  // View row (l, k, j) samples grid cell (l, k, 1 - j).
  const Case cases[] = {
      {0, 0, 0, 2000},     // first x cell on the first node; z reversed: top of the grid first
      {1, 15, 0, 2000},    // middle cell: weight 1/2 between nodes 1 and 2
      {2, 30, 0, 2000},    // last cell on the last node
      {3, 0, 0, 0},        // view layer 1 = grid layer 0
      {5, 30, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(samples.at(c.row, 0), c.x) << c.row;
    EXPECT_DOUBLE_EQ(samples.at(c.row, 1), c.y) << c.row;  // one cell along y: weight 0
    EXPECT_DOUBLE_EQ(samples.at(c.row, 2), c.z) << c.row;
  }
  // Node rows x fastest, z reversed.
  EXPECT_DOUBLE_EQ(nodes.at(0, 2), 2000);
  EXPECT_DOUBLE_EQ(nodes.at(3, 0), 30);
  // Row 4 starts the second y line, after the four x nodes of the first.
  EXPECT_DOUBLE_EQ(nodes.at(4, 1), 100);
  EXPECT_DOUBLE_EQ(nodes.at(23, 2), 0);
  EXPECT_DOUBLE_EQ(nodes.at(23, 0), 30);
}

// An axis of one node has no cells. That counts as success with empty outputs, not as a failure.
TEST(ModelFill, GridWithAnAxisOfOneNodeGivesNoPoints) {
  RegularGrid grid(1, 3, 3);
  Matrix samples, nodes;
  ASSERT_TRUE(ert_model_points(grid, 1, 3, 3, samples, nodes));
  EXPECT_EQ(samples.rows, 0u);
  EXPECT_EQ(nodes.rows, 0u);
}

TEST(ModelFill, EntitiesFoundIgnoringCaseAndRenamedWithUnderscores) {
  MeshModel mesh;
  mesh.entity_names.resize(2);
  mesh.entity_names.data[0] = wstring_from_utf16(u"Clay");
  mesh.entity_names.data[1] = wstring_from_utf16(u"Top_Layer");
  EXPECT_EQ(find_entity_index(mesh, wstring_from_utf16(u"top_layer")), 1);
  EXPECT_EQ(find_entity_index(mesh, wstring_from_utf16(u"CLAY")), 0);
  // Only blanks inside a name are forgiven as underscores; the trailing one still counts as a
  // character, so this doesn't match "Clay".
  EXPECT_EQ(find_entity_index(mesh, wstring_from_utf16(u"Clay ")), -1);
  EXPECT_EQ(find_entity_index(mesh, wstring_from_utf16(u"TOP layer")), 1);  // a renamed view's saved name
  EXPECT_EQ(find_entity_index(mesh, WString()), -1);
  // The blank and the tab each become one underscore, while the case of the letters is kept.
  EXPECT_TRUE(rename_entity(mesh, 0, wstring_from_utf16(u"top layer\tB")));
  EXPECT_TRUE(mesh.entity_names.data[0].view() == u"top_layer_B");
  // Two names exist, so index 2 is just past the end and is refused, as is a negative one.
  EXPECT_FALSE(rename_entity(mesh, 2, wstring_from_utf16(u"x")));
  EXPECT_FALSE(rename_entity(mesh, -1, wstring_from_utf16(u"x")));
}

}  // namespace model_fill_test
