// Model import: the value tables and their texts, the virtual core, the
// sparse nearest-point search (ties, limits, threads) and whole models read
// from project and mesh files.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "code/ert/model_tool/model_import.h"
#include "code/ert/model_tool/model_quantities.h"
#include "code/ert/model_tool/nearest_point_search.h"
#include "core/progress_node.h"
#include "ert/mesh/mesh_file_writer.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/project/project_writer.h"
#include "model_tool_fixture.h"
#include "code/ert/report_capture.h"
#include "support/test_support.h"

namespace model_import_test {

namespace {

// Every point compared, as the search is defined.
std::vector<int64_t> brute_nearest(const MeshModel& m, const std::vector<double>& x, const std::vector<double>& y,
                                   const std::vector<double>& z, double max_distance) {
  // Cells start at -1, meaning no point, and keep it when there are no points, the nearest lies
  // beyond the limit or the cell has no centre.
  std::vector<int64_t> out(m.cell_count(), -1);
  ModelCellRange r;
  if (!model_cell_range(m, r)) return out;
  for (uint64_t k = 0; k < r.nz; ++k) {
    for (uint64_t j = 0; j < r.ny; ++j) {
      for (uint64_t i = 0; i < r.nx; ++i) {
        const uint64_t c = m.cell_index(i, j, k);
        double cx, cy, cz;
        if (!element_centroid(m, c, cx, cy, cz) || x.empty()) continue;
        size_t best = 0;
        double best_d = (cx - x[0]) * (cx - x[0]) + (cy - y[0]) * (cy - y[0]) + (cz - z[0]) * (cz - z[0]);
        for (size_t p = 1; p < x.size(); ++p) {
          const double d = (cx - x[p]) * (cx - x[p]) + (cy - y[p]) * (cy - y[p]) + (cz - z[p]) * (cz - z[p]);
          // The strict comparison keeps the earlier point when two are equally far, the rule the
          // real search must follow as well.
          if (d < best_d) {
            best_d = d;
            best = p;
          }
        }
        // A limit of 0 means no limit. Otherwise a point exactly on the limit still counts;
        // squares are compared, so no root is taken.
        if (max_distance == 0 || best_d <= max_distance * max_distance) out[c] = static_cast<int64_t>(best);
      }
    }
  }
  return out;
}

// Copies the result into a vector so that EXPECT_EQ can compare it whole and print it on failure.
std::vector<int64_t> entries(const Int64Array& a) { return std::vector<int64_t>(a.data, a.data + a.count); }

}  // namespace

TEST(ModelImport, MismatchTextAndLoadErrorAreTheExpectedBytes) {
  MeshModel m;
  make_cube_model(m, 3);
  const std::string text = narrow(mesh_mismatch_text(m, 26));
  EXPECT_EQ(text, testsupport::read_file_bytes(testsupport::data_path("code/ert/model_tool/mesh_mismatch.txt")));
  // The message shows the file's name without folder and extension. A path that ends in a slash
  // has no name, so the text stops after the colon.
  EXPECT_EQ(narrow(file_load_error_text(wide("/data/cores/core_7.txt"))), "Error loading the file: core_7");
  EXPECT_EQ(narrow(file_load_error_text(wide("/data/cores/"))), "Error loading the file: ");
}

// The column count must match exactly: four columns are refused where two are wanted, just as a
// short row is. A word in place of a number, an empty file and a missing file are refused as well.
TEST(ModelImport, ValueTablesNeedTheirColumnsAndRows) {
  testsupport::TempDir dir;
  struct Case {
    const char* text;
    uint64_t columns;
    bool ok;
  } cases[] = {
      {"0 0 0 5\n1 1 1 6\n", 4, true}, {"0 0 0 5\n", 2, false},       {"0 5\n-10 6\n", 2, true},
      {"0 5\n-10\n", 2, false},        {"0 5\nx 6\n", 2, false},        {"", 2, false},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file("table.txt");
    testsupport::write_file_bytes(path, c.text);
    Matrix table;
    EXPECT_EQ(read_value_table(wide(path), c.columns, table), c.ok) << c.text;
  }
  Matrix table;
  EXPECT_FALSE(read_value_table(wide(dir.file("missing.txt")), 2, table));
}

TEST(ModelImport, XyzRowsGoToTheirCells) {
  MeshModel m;
  make_cube_model(m, 2);
  // Two rows for eight cells do not fit. The fit is checked separately, before any value is
  // imported.
  Matrix short_table = table_of({{0, 0, 0, 1}, {0, 0, 0, 2}});
  EXPECT_FALSE(xyz_table_fits(m, short_table));
  std::vector<std::vector<double>> rows;
  // All rows have the same coordinates, so the test shows that row r goes to cell r by order
  // alone. As conductivity, 10 * (r + 1) is stored divided by 1000.
  for (int r = 0; r < 8; ++r) rows.push_back({0, 0, 0, 10.0 * (r + 1)});
  Matrix table = table_of(rows);
  ASSERT_TRUE(xyz_table_fits(m, table));
  import_xyz_values(m, 1000.0, 1, table);
  for (int r = 0; r < 8; ++r) EXPECT_DOUBLE_EQ(m.conductivity.data[r], 0.01 * (r + 1));
}

TEST(ModelImport, VirtualCoreTakesTheNearestElevationFirstOnTies) {
  MeshModel m;
  // Cells 10 m high from 0 down: centres at -5, -15, -25; 4 m cells: -2 ... -10.
  make_cube_model(m, 3, 10.0);
  // The first column is the elevation and the second the resistivity.
  const Matrix core = table_of({{0, 100}, {-10, 200}, {-20, 300}});
  ASSERT_TRUE(import_virtual_core(m, 1000.0, 0, core));
  // -5 lies as near 0 as -10: the first row; -15: the second again first; -25: -20.
  const double expected[3] = {1.0 / 100, 1.0 / 200, 1.0 / 300};
  // Layer k holds the nine cells from 9 * k on, and the whole layer takes the value of one row,
  // since a core has no extent in plan.
  for (uint64_t k = 0; k < 3; ++k) {
    for (uint64_t c = 0; c < 9; ++c) EXPECT_DOUBLE_EQ(m.conductivity.data[c + 9 * k], expected[k]) << k;
  }
  MeshModel fine;
  make_cube_model(fine, 3, 4.0);  // centres -2, -6, -10
  ASSERT_TRUE(import_virtual_core(fine, 1000.0, 0, core));
  // From -6 the row at -10 is 4 away and the row at 0 is 6 away.
  EXPECT_DOUBLE_EQ(fine.conductivity.data[9], 1.0 / 200);   // -6 is nearest -10
  EXPECT_DOUBLE_EQ(fine.conductivity.data[18], 1.0 / 200);  // -10 on it
  MeshModel flat;
  ASSERT_TRUE(flat.allocate_grid(3, 5, 5, 0, 2, 2));
  EXPECT_FALSE(import_virtual_core(flat, 1000.0, 0, core));  // no cells: "Data error"
}

// Cells count along x first, then y, then z, so the expected lists alternate with x. In the tie
// case, cells at x = 1 are 1 away from both points and take point 0, while cells at x = 3 take
// point 1. In the limit case, cell 0 is exactly 1 below the point and the other cells are farther
// off.
TEST(ModelImport, SparseSearchTiesAndLimits) {
  MeshModel m;
  make_cube_model(m, 2, 2.0);  // centres at x, y in {1, 3}, z in {-1, -3}
  struct Case {
    const char* name;
    std::vector<double> x, y, z;
    double max_distance;
    std::vector<int64_t> expected;
  };
  std::vector<Case> cases = {
      {"no limit: every cell", {100}, {100}, {100}, 0.0, std::vector<int64_t>(8, 0)},
      {"too far", {100}, {100}, {100}, 5.0, std::vector<int64_t>(8, -1)},
      // Cells at x = 1 lie as far from both points: the earlier one wins.
      {"equal distance: the earlier point", {0, 2}, {1, 1}, {-1, -1}, 0.0, {0, 1, 0, 1, 0, 1, 0, 1}},
      {"on the limit counts", {1}, {1}, {0}, 1.0, {0, -1, -1, -1, -1, -1, -1, -1}},
      {"no points", {}, {}, {}, 0.0, std::vector<int64_t>(8, -1)},
  };
  // Points 0 and 2 differ by a millionth on y. The cell centres have y of 1 or 3, so point 2 is
  // slightly nearer for all of them, and the search must not treat the two as one.
  cases.push_back({"points nearly on a line", {0, 100, 0}, {0, 0, 1e-6}, {0, 0, 0}, 0.0, {2, 2, 2, 2, 2, 2, 2, 2}});
  for (const Case& c : cases) {
    Int64Array result;
    ASSERT_TRUE(nearest_point_per_cell(result, m, doubles(c.x), doubles(c.y), doubles(c.z), c.max_distance, 2));
    EXPECT_EQ(entries(result), c.expected) << c.name;
  }
}

TEST(ModelImport, SparseSearchEqualsTheFullComparisonOnAnyThreadCount) {
  MeshModel m;
  make_cube_model(m, 7, 1.0, -3.0, 2.0, 5.0);
  // A fixed seed repeats the same sequence on each run, so a failing round can be run again.
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> grid(-8, 8);
  for (int round = 0; round < 20; ++round) {
    std::vector<double> x, y, z;
    // From 1 point in the first round to 134 in the last.
    const int n = 1 + round * 7;
    for (int p = 0; p < n; ++p) {
      // Half-integer grid points: many exact ties with the cell centres' distances.
      x.push_back(grid(rng) * 0.5);
      // Multiples of 0.5 are exact in binary, so equal distances come out exactly equal and the
      // rule for ties is really exercised.
      y.push_back(2 + grid(rng) * 0.5);
      // Every fourth round puts all points on one level, so the search also meets a set with no
      // height.
      z.push_back(round % 4 == 0 ? 1.5 : 5 + grid(rng) * 0.5);
    }
    // The limits run through 0, 1.5 and 3; 0 means no limit.
    const double limit = (round % 3) * 1.5;
    const std::vector<int64_t> expected = brute_nearest(m, x, y, z, limit);
    // The result must not depend on how the work is split, ties included. A thread count of 0 is
    // accepted and must give the same answer.
    for (unsigned threads : {1u, 3u, 0u}) {
      Int64Array result;
      ASSERT_TRUE(nearest_point_per_cell(result, m, doubles(x), doubles(y), doubles(z), limit, threads));
      EXPECT_EQ(entries(result), expected) << "round " << round << " threads " << threads;
    }
  }
}

TEST(ModelImport, SparseModelSetsOnlyCellsWithinReachAndSkipsNanRows) {
  MeshModel m;
  make_cube_model(m, 2, 2.0);
  // The NaN row stands first on purpose of the check: in a plain comparison such as
  // brute_nearest(), a NaN distance in first place is never beaten, because d < NaN is false.
  const Matrix table = table_of({{NAN, 1, -1, 999}, {1, 1, -1, 40}, {3, 3, -3, 80}});
  ASSERT_TRUE(import_sparse_model(m, 1000.0, 1, table, 0.5));
  // Cell 0 has its centre at (1, 1, -1), right on the second row, and takes 40 / 1000. Cell 7 at
  // (3, 3, -3) takes 80 / 1000 from the third.
  EXPECT_DOUBLE_EQ(m.conductivity.data[0], 0.04);
  EXPECT_DOUBLE_EQ(m.conductivity.data[7], 0.08);
  // Cell 1 at (3, 1, -1) is 2 away from the nearest valid point, beyond the reach of 0.5, and
  // keeps its resistivity of 11.
  EXPECT_DOUBLE_EQ(m.conductivity.data[1], 1.0 / 11);  // untouched
}

namespace {

// Holds the parts that the project writer takes, so one set can be saved in both file formats.
struct SavedProject {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  SurfaceSet topography;
  MeshModel mesh;
};

}  // namespace

TEST(ModelImport, WholeModelsFromProjectAndMeshFiles) {
  testsupport::TempDir dir;
  SavedProject p;
  make_cube_model(p.mesh, 3, 2.0);
  ASSERT_TRUE(fixture::make_line_electrodes(p.electrodes, 6));
  ASSERT_TRUE(fixture::make_quadrupoles(p.quadrupoles, 6));
  ProgressNode progress;
  const std::string data = dir.file("project.data");
  ASSERT_TRUE(save_configuration(progress, wide(data), false, p.settings, p.electrodes, p.quadrupoles, p.topography,
                                 p.mesh));
  const std::string vwer = dir.file("model.vwer");
  WStringArray binary;
  ASSERT_TRUE(binary.push_back_copy(wstring_from_utf16(u"BIN")));
  ProgressNode mesh_progress;
  ASSERT_TRUE(write_mesh_file(mesh_progress, wide(vwer), p.settings, p.mesh, p.electrodes, p.quadrupoles, false, 0,
                              binary));
  // Saved with the same tables but without cells, to tell a readable file with no mesh from one
  // that cannot be read at all.
  MeshModel bare;
  const std::string no_mesh = dir.file("no_mesh.data");
  ASSERT_TRUE(save_configuration(progress, wide(no_mesh), false, p.settings, p.electrodes, p.quadrupoles,
                                 p.topography, bare));
  testsupport::write_file_bytes(dir.file("garbage.vwer"), "not a mesh\n");

  struct Case {
    ModelImportWay way;
    std::string path;
    ModelFileRead expected;
  } cases[] = {
      {ModelImportWay::kDataFile, data, ModelFileRead::kRead},
      {ModelImportWay::kViewerFile, vwer, ModelFileRead::kRead},
      {ModelImportWay::kDataFile, no_mesh, ModelFileRead::kNoMesh},
      {ModelImportWay::kViewerFile, dir.file("garbage.vwer"), ModelFileRead::kRefused},
  };
  for (const Case& c : cases) {
    ReportCapture quiet;
    MeshModel project;
    // Each case starts from a fresh model of 8 cells, so 27 cells afterwards show that it was
    // replaced, and 8 that a failed read left it alone.
    make_cube_model(project, 2);
    EXPECT_EQ(read_model_file(c.way, wide(c.path), project), c.expected) << c.path;
    if (c.expected != ModelFileRead::kRead) {
      EXPECT_EQ(project.cell_count(), 8u) << "the project's model stays";
      continue;
    }
    EXPECT_EQ(project.cell_count(), 27u);
    EXPECT_EQ(project.node_count_x, 6u);
    // Cell 5 was saved with resistivity 10 + 5 = 15. The small tolerance allows for the conversion
    // to conductivity and back.
    EXPECT_NEAR(resistivity_from_conductivity(project.conductivity.data[5]), 15.0, 1e-9);
  }
}

}  // namespace model_import_test
