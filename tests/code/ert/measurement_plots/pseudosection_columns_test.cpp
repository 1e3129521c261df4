// The pseudosection's columns: electrode means, depth ranks with their
// closed-up levels, resistances, the cell size and the colour range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/core/container_test_util.h"
#include "code/ert/ert_project_data.h"
#include "code/ert/ert_test_survey.h"
#include "core/change_stamp.h"
#include "code/ert/measurement_plots/pseudosection_columns.h"

namespace pseudosection_columns_test {

// Indices count from 0 but the mean is in electrode numbers from 1, so each index is raised by one
// first. An index of -1 then adds nothing, while the divisor stays 4: the pole-pole row gives (4 +
// 0 + 6 + 0) / 4 = 2.5.
TEST(PseudosectionColumns, ElectrodeMeanCountsAnElectrodeAtInfinityAsZero) {
  struct Case {
    int64_t a, b, m, n;
    double mean;
  };
  const Case cases[] = {
      {0, -1, 4, 5, 3.0},   // pole-dipole: (1 + 0 + 5 + 6) / 4
      {0, 1, 2, 3, 2.5},    // dipole-dipole
      {-1, -1, -1, -1, 0},  // nothing but poles
      {3, -1, 5, -1, 2.5},  // pole-pole
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(electrode_mean(c.a, c.b, c.m, c.n), c.mean) << c.a << c.b << c.m << c.n;
}

// A rank is the top level left after closing up, minus the row's own level, plus 1, so the
// shallowest gets 1. With {0, 29} the top drops one step for each empty level checked from 1
// upwards. After the check of level 14 it stands at 15, level 15 is then occupied, and level 0
// ranks 15 - 0 + 1 = 16.
TEST(PseudosectionColumns, EmptyLevelsAreClosedUpInOnePass) {
  struct Case {
    std::vector<int64_t> levels;
    std::vector<int64_t> ranks;
  };
  const Case cases[] = {
      {{0, 2}, {2, 1}},        // 1 empty: 2 comes down to 1
      {{0, 3}, {3, 1}},        // 1 empty: 3 comes down to 2, which is not looked at again
      {{0, 0, 1}, {2, 2, 1}},  // nothing empty between
      {{5}, {1}},              // one level
      {{0, 29}, {16, 1}},      // the top comes down once per empty level it passes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(values_of(depth_ranks_of_levels(int64s(c.levels))), c.ranks) << c.levels.size() << " levels from " << c.levels[0];
  }
}

// The span from lowest to highest elevation is divided into 29 steps, giving levels 0 to 29, which
// are then ranked as above. Spans of exactly 29 make one step one unit, so levels can be read off
// the inputs. Equal elevations have no span to divide by and must all rank 1. In the last case,
// rounding 0.5 down would give ranks {16, 16, 1}.
TEST(PseudosectionColumns, DepthRanksBinElevationsIntoThirtyLevels) {
  struct Case {
    const char* what;
    std::vector<double> z;
    std::vector<int64_t> ranks;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"single quadrupole", {-3}, {1}},
      {"one elevation", {-2, -2, -2}, {1, 1, 1}},
      {"the extremes: levels 29 and 0", {0, -29}, {1, 16}},
      // levels 29, 27, 28, 0: the group of three stops at 14 .. 16
      {"a shallow group", {0, -2, -1, -29, -29}, {1, 3, 2, 17, 17}},
      // 0.5 lies on level 1 (halves away from zero), not 0
      {"halves round away from zero", {0, 0.5, 29}, {16, 15, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(values_of(depth_ranks(doubles(c.z))), c.ranks) << c.what;
  }
}

TEST(PseudosectionColumns, ColumnsOfADipoleLineFollowTheTable) {
  ErtProjectData project;
  fill_line_electrodes(project.electrodes, 8);
  QuadrupoleTable& quadrupoles = project.quadrupoles;
  fill_dipole_quadrupoles(quadrupoles, 8);
  // A wider dipole spacing reads deeper.
  QuadrupoleRow wide;
  wide.id = 100;
  wide.a = 0;
  wide.b = 1;
  wide.m = 5;
  wide.n = 6;
  wide.current = 0;  // no current: no resistance
  wide.voltage = 0.5;
  ASSERT_TRUE(add_quadrupole(quadrupoles, wide));
  // The extra row goes in before the stamp is taken and the derived values are refreshed, because
  // the depths below need an elevation for it as well.
  take_change_stamp(project.quadrupole_stamp);
  const DerivedDataCache& derived = refresh_quad_derived_values(project, [] { return 1; });
  PseudosectionColumns columns;
  ASSERT_TRUE(pseudosection_columns(quadrupoles, derived.pos_z, columns));
  ASSERT_EQ(columns.resistance.count, quadrupoles.count);
  ASSERT_EQ(columns.electrode.count, quadrupoles.count);
  ASSERT_EQ(columns.depth.count, quadrupoles.count);
  // The bound leaves out the wide row, which is checked separately below; writing it as q + 1 <
  // count also avoids subtracting from an unsigned count.
  for (uint64_t q = 0; q + 1 < quadrupoles.count; ++q) {
    EXPECT_DOUBLE_EQ(columns.resistance.data[q], quadrupoles.voltage.data[q] / 100 * 1000) << q;
    // Row q uses electrode indices q to q + 3, so its mean is (4q + 10) / 4 = q + 2.5.
    EXPECT_DOUBLE_EQ(columns.electrode.data[q], static_cast<double>(q) + 2.5) << q;
    EXPECT_DOUBLE_EQ(columns.depth.data[q], -1.0) << q;
  }
  const uint64_t last = quadrupoles.count - 1;
  // Without current there is nothing to divide by, so the column holds the marker -1 instead of an
  // infinity.
  EXPECT_DOUBLE_EQ(columns.resistance.data[last], -1.0);
  // Indices 0, 1, 5 and 6 give (1 + 2 + 6 + 7) / 4 = 4.
  EXPECT_DOUBLE_EQ(columns.electrode.data[last], 4.0);
  // Depth is the negated rank, so a deeper row lies further below -1. The exact rank depends on
  // the computed elevations, hence only the order is checked.
  EXPECT_LT(columns.depth.data[last], -1.0);
}

// Three rows meet a single elevation, so the columns must not read past the shorter array. The
// elevations become {-2, 0, 0}, on levels 0, 29 and 29; closing up gives ranks 16, 1 and 1, stored
// negated.
TEST(PseudosectionColumns, ElevationsPastThePositionsCountAsZero) {
  QuadrupoleTable quadrupoles;
  fill_dipole_quadrupoles(quadrupoles, 6);  // 3 rows
  PseudosectionColumns columns;
  ASSERT_TRUE(pseudosection_columns(quadrupoles, doubles({-2}), columns));
  EXPECT_EQ(values_of(columns.depth), (std::vector<double>{-16, -1, -1}));
}

TEST(PseudosectionColumns, AProjectWithoutMeasurementsGivesEmptyColumnsAndDefaultSizes) {
  QuadrupoleTable quadrupoles;
  PseudosectionColumns columns;
  ASSERT_TRUE(pseudosection_columns(quadrupoles, DoubleArray(), columns));
  EXPECT_EQ(columns.resistance.count, 0u);
  EXPECT_EQ(columns.electrode.count, 0u);
  EXPECT_EQ(columns.depth.count, 0u);
  // Sizes and range must stay usable with no rows: a zero cell size or an empty colour span would
  // leave nothing valid to draw with.
  const PseudosectionCellSize size = pseudosection_cell_size(columns);
  EXPECT_DOUBLE_EQ(size.width, 0.95);
  EXPECT_DOUBLE_EQ(size.height, 0.95);
  const PseudosectionColourRange range = pseudosection_colour_range(columns.resistance);
  EXPECT_LT(range.low, range.high);
}

// Width is 0.95 of the smallest non-zero gap between means at the same depth, or of 1 when no
// depth has such a gap. The row {6, 2, 4, 2} sorts to 2, 2, 4, 6: the repeat's zero gap is passed
// over and 2 remains, giving 1.9. Height stays at 0.95 because ranks are one apart.
TEST(PseudosectionColumns, CellWidthIsTheSmallestGapWithinOneDepth) {
  struct Case {
    const char* what;
    std::vector<double> electrode, depth;
    double width;
  };
  const Case cases[] = {
      {"one per depth", {1, 1.5, 2}, {-1, -2, -3}, 0.95},
      {"regular row", {2.5, 3.5, 4.5, 5.5}, {-1, -1, -1, -1}, 0.95},
      // Half steps between depths do not narrow the cells of a row.
      {"rows shifted by half", {2.5, 3.5, 3, 4}, {-1, -1, -2, -2}, 0.95},
      {"unsorted row with a repeat", {6, 2, 4, 2}, {-1, -1, -1, -1}, 0.95 * 2},
      {"quarter steps", {2, 2.25, 3}, {-2, -2, -2}, 0.95 * 0.25},
  };
  for (const Case& c : cases) {
    PseudosectionColumns columns;
    columns.electrode = doubles(c.electrode);
    columns.depth = doubles(c.depth);
    const PseudosectionCellSize size = pseudosection_cell_size(columns);
    EXPECT_DOUBLE_EQ(size.width, c.width) << c.what;
    EXPECT_DOUBLE_EQ(size.height, 0.95) << c.what;
  }
}

// Exactly -1 marks a missing value, so -3 still counts. A lone value is widened by 0.5 on both
// sides to keep low below high, and with no values left the range falls back to 0 to 1.
TEST(PseudosectionColumns, ColourRangeLeavesMissingResistancesOut) {
  struct Case {
    const char* what;
    std::vector<double> resistance;
    double low, high;
  };
  const Case cases[] = {
      {"none", {}, 0, 1},
      {"only missing", {-1, -1}, 0, 1},
      {"spread", {-1, 4, 2.5, 10, -1}, 2.5, 10},
      {"negative values stay", {-3, 5}, -3, 5},
      {"one value", {7, -1}, 6.5, 7.5},
  };
  for (const Case& c : cases) {
    const PseudosectionColourRange range = pseudosection_colour_range(doubles(c.resistance));
    EXPECT_DOUBLE_EQ(range.low, c.low) << c.what;
    EXPECT_DOUBLE_EQ(range.high, c.high) << c.what;
  }
}

// Across, the axis joins 1 to the electrode count with the outer cell edges, whichever reaches
// further. A cell with a non-finite mean is dropped whole: its depth of -4 does not stretch the y
// axis. Without cells, y covers one row at -1.
TEST(PseudosectionColumns, AxesSpanEveryElectrodeAndEveryWholeCell) {
  struct Case {
    const char* what;
    std::vector<double> electrode, depth;
    uint64_t electrodes;
    double x_min, x_max, y_min, y_max;
  };
  const Case cases[] = {
      // Dipole-dipole over 24 electrodes: means 2.5 .. 22.5, yet 1 .. 24 shows.
      {"line of 24", {2.5, 12, 22.5}, {-1, -3, -1}, 24, 1, 24, -3.5, -0.5},
      {"cells past the ends", {0.5, 6}, {-1, -2}, 6, 0, 6.5, -2.5, -0.5},
      {"no cells", {}, {}, 10, 1, 10, -1.5, -0.5},
      {"no electrodes", {}, {}, 0, 1, 2, -1.5, -0.5},
      {"non-finite left out", {3, std::nan("")}, {-1, -4}, 5, 1, 5, -1.5, -0.5},
  };
  for (const Case& c : cases) {
    PseudosectionColumns columns;
    columns.electrode = doubles(c.electrode);
    columns.depth = doubles(c.depth);
    // Unit cells put each edge half a unit from its centre, so a mean of 0.5 reaches 0 and a depth
    // of -3 reaches -3.5.
    const PseudosectionAxes axes = pseudosection_axes(columns, PseudosectionCellSize{1.0, 1.0}, c.electrodes);
    EXPECT_DOUBLE_EQ(axes.x_min, c.x_min) << c.what;
    EXPECT_DOUBLE_EQ(axes.x_max, c.x_max) << c.what;
    EXPECT_DOUBLE_EQ(axes.y_min, c.y_min) << c.what;
    EXPECT_DOUBLE_EQ(axes.y_max, c.y_max) << c.what;
  }
}

}  // namespace pseudosection_columns_test
