// The model nodes' quantities, the shown cell order (values, centres and
// corners of one cell together, top layer first whichever way the grid
// counts its layers), the XYZ export and "Compute Difference".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "code/seismic/seismic_model_view.h"
#include "support/test_support.h"
#include "tests/code/seismic/engine/seismic_test_support.h"

namespace seismic_model_view_test {

namespace {

using seismic_test::W;

// A box grid of cx x cy x cz cells: node x = i, y = 2 j, and z = -k with
// level 0 on top (as the mesh generator builds it) or, with bottom_first,
// level 0 at the bottom. Cell values follow the cell's physical place
// (p = i + cx (j + cy * layer from the top)): Vs 100 + 10 p, Vp 300 + 10 p,
// density 1500 + p, so both orders hold the same model.
void fill_box_grid(SeismicGrid& g, uint64_t cx, uint64_t cy, uint64_t cz, bool bottom_first = false) {
  // Node counts come first and are one more per axis than the cell counts that follow. The helper
  // has to return void because gtest's ASSERT macros leave the function with a plain return.
  ASSERT_TRUE(g.allocate(cx + 1, cy + 1, cz + 1, cx, cy, cz));
  for (uint64_t k = 0; k <= cz; ++k) {
    for (uint64_t j = 0; j <= cy; ++j) {
      for (uint64_t i = 0; i <= cx; ++i) {
        const uint64_t n = g.node_index(i, j, k);
        g.nodes.at(n, 0) = static_cast<double>(i);
        g.nodes.at(n, 1) = 2.0 * static_cast<double>(j);
        // Both branches span z = 0 down to -cz. With cz = 4 and bottom_first, level k = 0 lies at
        // z = -4 and k = 4 at z = 0.
        g.nodes.at(n, 2) = bottom_first ? -static_cast<double>(cz - k) : -static_cast<double>(k);
      }
    }
  }
  for (uint64_t k = 0; k < cz; ++k) {
    // Turns the storage layer into the depth layer counted from the top: with cz = 4 and
    // bottom_first, k = 0 is depth layer 3.
    const uint64_t layer = bottom_first ? cz - 1 - k : k;
    for (uint64_t j = 0; j < cy; ++j) {
      for (uint64_t i = 0; i < cx; ++i) {
        // For cx = 3, cy = 2 the cell i = 1, j = 1 in depth layer 2 has p = 1 + 3 * (1 + 2 * 2) =
        // 16, hence Vs 260, Vp 460 and density 1516.
        const double p = static_cast<double>(i + cx * (j + cy * layer));
        // The storage index follows k while p follows depth, so flipping the grid moves the values
        // in memory but not in space.
        const uint64_t c = g.cell_index(i, j, k);
        g.vs.data[c] = 100 + 10 * p;
        g.vp.data[c] = 300 + 10 * p;
        g.density.data[c] = 1500 + p;
      }
    }
  }
}

TEST(SeismicModelQuantities, ExampleCellGivesEveryQuantity) {
  struct Case {
    int code;
    double expected;
  };
  // Vs 100, Vp 200, rho 1500: G 1.5e7, K 4e7, L 3e7, E 4e7, M 6e7 (shown x 1e-5).
  const Case cases[] = {{kQuantityVs, 100},          {kQuantityVp, 200},          {kQuantityDensity, 1500},
                        {kQuantityShearModulus, 150}, {kQuantityBulkModulus, 400}, {kQuantityPoissonRatio, 1.0 / 3},
                        {kQuantityLameFirst, 300},   {kQuantityYoungModulus, 400}, {kQuantityPWaveModulus, 600}};
  for (const Case& c : cases) {
    EXPECT_NEAR(seismic_cell_quantity(c.code, 100, 200, 1500), c.expected, 1e-9) << "code " << c.code;
  }
  // A code beyond the nine in the table yields NaN instead of falling back to some other quantity.
  EXPECT_TRUE(std::isnan(seismic_cell_quantity(9, 100, 200, 1500)));
}

TEST(SeismicModelQuantities, PoissonRatioFollowsTheVelocityRatio) {
  struct Case {
    double vs, vp, expected;
  };
  // The ratio is (Vp² - 2 Vs²) / (2 (Vp² - Vs²)). Vp = 3 Vs gives 7 / 16 = 0.4375, and Vp =
  // sqrt(2) Vs makes the numerator zero. Density cancels out, so the 1800 passed below has no
  // influence.
  const Case cases[] = {{100, 200, 1.0 / 3}, {250, 500, 1.0 / 3}, {100, 100 * std::sqrt(2.0), 0.0},
                        {100, 300, 0.4375}};
  for (const Case& c : cases) {
    EXPECT_NEAR(seismic_cell_quantity(kQuantityPoissonRatio, c.vs, c.vp, 1800), c.expected, 1e-12)
        << c.vs << " " << c.vp;
  }
}

TEST(SeismicModelQuantities, ZeroVelocityCellGivesNaNNeverInfinity) {
  for (int code = 0; code < kSeismicQuantityCount; ++code) {
    const double v = seismic_cell_quantity(code, 0, 0, 1500);
    // This check also passes for NaN, so the two quantities that must be NaN are tested
    // separately.
    EXPECT_FALSE(std::isinf(v)) << code;
    // Both formulas divide by Vp² - Vs², which with zero velocities becomes 0 / 0.
    if (code == kQuantityPoissonRatio || code == kQuantityYoungModulus) {
      EXPECT_TRUE(std::isnan(v)) << code;
    }
  }
}

TEST(SeismicModelView, ValuesCentresAndCornersShareOneTopFirstOrder) {
  for (bool bottom_first : {false, true}) {
    SCOPED_TRACE(bottom_first ? "bottom first" : "top first");
    SeismicGrid g;
    fill_box_grid(g, 3, 2, 4, bottom_first);
    // The helper reports the storage direction, which has to differ between the two passes
    // although the physical model is the same.
    EXPECT_EQ(seismic_grid_top_first(g), !bottom_first);
    SeismicModelView view;
    ASSERT_TRUE(fill_seismic_model_view(g, kQuantityVs, view));
    ASSERT_EQ(view.cells_x, 3u);
    ASSERT_EQ(view.cells_y, 2u);
    ASSERT_EQ(view.cells_z, 4u);
    ASSERT_EQ(view.values.count, 24u);
    // Corners outnumber cells by one per axis: 4 * 3 * 5 = 60 against 24 cells.
    ASSERT_EQ(view.corners.rows, 4u * 3u * 5u);
    for (uint64_t l = 0; l < 4; ++l) {
      for (uint64_t j = 0; j < 2; ++j) {
        for (uint64_t i = 0; i < 3; ++i) {
          // The expected row runs x fastest, then y, then depth. The last cell, i = 2, j = 1, l =
          // 3, is row 2 + 3 * (1 + 2 * 3) = 23 with Vs 330 and centre (2.5, 3, -3.5).
          const uint64_t row = i + 3 * (j + 2 * l);
          // Exact comparison works because whole numbers and halves of this size have no rounding
          // error in a double.
          EXPECT_EQ(view.values.data[row], 100 + 10.0 * static_cast<double>(row));
          EXPECT_EQ(view.centres.at(row, 0), static_cast<double>(i) + 0.5);
          EXPECT_EQ(view.centres.at(row, 1), 2.0 * static_cast<double>(j) + 1);
          EXPECT_EQ(view.centres.at(row, 2), -static_cast<double>(l) - 0.5);
          // The cell's first corner (x fastest over 4 x 3 corners per level).
          const uint64_t corner = i + 4 * (j + 3 * l);
          // For that last cell the corner index is 2 + 4 * (1 + 3 * 3) = 42. Its z must be -3, the
          // top face of the cell, in both storage orders.
          EXPECT_EQ(view.corners.at(corner, 2), -static_cast<double>(l));
          EXPECT_EQ(view.corners.at(corner, 0), static_cast<double>(i));
        }
      }
    }
    EXPECT_EQ(view.value_min, 100);
    EXPECT_EQ(view.value_max, 330);
  }
}

TEST(SeismicModelView, UndefinedValuesStayOutOfTheRange) {
  SeismicGrid g;
  fill_box_grid(g, 2, 1, 1);
  // Zero velocities make the Poisson ratio of cell 0 undefined. Cell 1 keeps Vs 110 and Vp 310, so
  // it alone has to supply both ends of the range.
  g.vs.data[0] = 0;
  g.vp.data[0] = 0;
  SeismicModelView view;
  ASSERT_TRUE(fill_seismic_model_view(g, kQuantityPoissonRatio, view));
  ASSERT_EQ(view.values.count, 2u);
  // The undefined cell keeps its place in the values as NaN; dropping it would shift later values
  // away from their centres and corners.
  EXPECT_TRUE(std::isnan(view.values.data[0]));
  EXPECT_TRUE(std::isfinite(view.value_min));
  EXPECT_EQ(view.value_min, view.values.data[1]);
  EXPECT_EQ(view.value_max, view.values.data[1]);
}

TEST(SeismicModelView, GridsWithoutCellsGiveTheEmptyView) {
  struct Case {
    const char* name;
    uint64_t nx, ny, nz;
    bool short_vs;
  };
  const Case cases[] = {{"never built", 0, 0, 0, false},
                        {"one node along z", 3, 3, 1, false},
                        {"Vs shorter than the cells", 3, 3, 3, true}};
  for (const Case& c : cases) {
    SeismicGrid g;
    // The guard keeps the never built case unallocated and also avoids c.nx - 1 wrapping round,
    // since the counts are unsigned.
    if (c.nx != 0) {
      ASSERT_TRUE(g.allocate(c.nx, c.ny, c.nz, c.nx - 1, c.ny - 1, c.nz - 1));
    }
    // Three nodes per axis make 8 cells, so one remaining Vs value cannot cover them.
    if (c.short_vs) g.vs.keep_first(1);
    SeismicModelView view;
    // A stale count put in beforehand shows that the call resets a reused view and does not merely
    // leave a new one alone.
    view.cells_x = 7;
    // Having nothing to show counts as success; the caller recognises it by the zero counts and
    // the placeholder range 0 to 1.
    EXPECT_TRUE(fill_seismic_model_view(g, kQuantityVs, view)) << c.name;
    EXPECT_EQ(view.cells_x, 0u) << c.name;
    EXPECT_EQ(view.values.count, 0u) << c.name;
    EXPECT_EQ(view.value_min, 0) << c.name;
    EXPECT_EQ(view.value_max, 1) << c.name;
  }
}

TEST(SeismicXyzExport, TwoByTwoByTwoModelMatchesTheExpectedFile) {
  const std::string expected = testsupport::read_file_bytes(testsupport::data_path("seismic/model_2x2x2.xyz"));
  for (bool bottom_first : {false, true}) {
    SeismicGrid g;
    fill_box_grid(g, 2, 2, 2, bottom_first);
    // A new folder per pass, so the second order cannot pass on a file left by the first.
    testsupport::TempDir dir;
    const std::string path = dir.file("model.xyz");
    ASSERT_TRUE(write_seismic_xyz_file(g, W(path)));
    // Both storage orders are compared byte for byte with one reference file, so row order and
    // number format count as well as the values.
    EXPECT_EQ(testsupport::read_file_bytes(path), expected) << (bottom_first ? "bottom first" : "top first");
  }
}

TEST(SeismicXyzExport, EmptyMeshWritesNoFileAndAFailedWriteKeepsTheOldFile) {
  testsupport::TempDir dir;
  SeismicGrid empty;
  // One node along y leaves 2 * 0 * 2 = 0 cells although the grid does have nodes.
  ASSERT_TRUE(empty.allocate(3, 1, 3, 2, 0, 2));
  const std::string none = dir.file("none.xyz");
  // Success without a file: callers cannot take a true result as proof that the file exists.
  EXPECT_TRUE(write_seismic_xyz_file(empty, W(none)));
  EXPECT_FALSE(std::filesystem::exists(none));

  SeismicGrid g;
  fill_box_grid(g, 2, 2, 2);
  // A folder where the file should go: the write fails, nothing is left behind.
  const std::string blocked = dir.file("taken");
  std::filesystem::create_directory(blocked);
  EXPECT_FALSE(write_seismic_xyz_file(g, W(blocked)));
  EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

TEST(SeismicModelDifference, PercentagesOnlyForMatchingModels) {
  struct Case {
    const char* name;
    uint64_t cx, cy, cz;  // the loaded model's cells
    bool drop_loaded_vp;  // the loaded Vp array of another length
    bool counts_match;
    bool vs_changed, vp_changed;
  };
  const Case cases[] = {
      {"same counts", 2, 2, 2, false, true, true, true},
      {"other node counts", 2, 2, 3, false, false, false, false},
      {"other Vp length", 2, 2, 2, true, true, true, false},
  };
  for (const Case& c : cases) {
    SeismicGrid model, loaded;
    fill_box_grid(model, 2, 2, 2);
    fill_box_grid(loaded, c.cx, c.cy, c.cz);
    for (uint64_t i = 0; i < loaded.vs.count; ++i) {
      loaded.vs.data[i] = 50;
      loaded.vp.data[i] = 0;
    }
    // These entries prepare three Vp cases: cell 0 keeps the zero divisor, cell 1 gets NaN and
    // cell 2 an ordinary value.
    loaded.vp.data[1] = std::nan("");
    loaded.vp.data[2] = 150;
    // Keeping three entries preserves those special cells, so a Vp left unchanged is due to the
    // length mismatch. Vs is still converted and the call still returns true.
    if (c.drop_loaded_vp) loaded.vp.keep_first(3);
    // The percentages replace the velocities in model itself, so the checks below read either a
    // percentage or the original value.
    EXPECT_EQ(compute_model_difference(model, loaded), c.counts_match) << c.name;
    // Vs 100 against 50: +100 %; Vp against 0 gives 0, against NaN NaN, 300 against 150 +100 %.
    EXPECT_EQ(model.vs.data[1], c.vs_changed ? 120.0 : 110.0) << c.name;
    EXPECT_EQ(model.vp.data[0], c.vp_changed ? 0.0 : 300.0) << c.name;
    EXPECT_EQ(std::isnan(model.vp.data[1]), c.vp_changed) << c.name;
    // Cell 2 starts with Vp 320, giving about 113.3 %. The comparison is exact, so the rounding of
    // subtract, divide, then multiply matters.
    EXPECT_EQ(model.vp.data[2], c.vp_changed ? (320.0 - 150) / 150 * 100 : 320.0) << c.name;
    // Density stays a density in all three cases, even when the velocities turn into percentages.
    EXPECT_EQ(model.density.data[0], 1500) << c.name;
  }
}

TEST(SeismicModelDifference, SameModelGivesZeroEverywhere) {
  SeismicGrid model, loaded;
  fill_box_grid(model, 3, 2, 2);
  fill_box_grid(loaded, 3, 2, 2);
  // The models now differ in this cell (140 against 0), yet a zero divisor is defined to give 0,
  // so the loop below still expects zero everywhere.
  loaded.vs.data[4] = 0;
  ASSERT_TRUE(compute_model_difference(model, loaded));
  for (uint64_t i = 0; i < model.vs.count; ++i) {
    EXPECT_EQ(model.vs.data[i], 0.0);
    EXPECT_EQ(model.vp.data[i], 0.0);
  }
}

}  // namespace

}  // namespace seismic_model_view_test
