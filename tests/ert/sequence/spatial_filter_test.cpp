/*
 * Checks spatial_local_means, value_within_band and filter_sequence_by_distance, which drops
 * quadrupoles whose apparent resistivity lies too far from the mean of their neighbours. The means
 * are compared bit for bit with reference_means, a plain loop over every pair, on a random survey
 * and on an exact grid, with and without NaN coordinates and with different core counts.
 * FilterSurvey supplies the tables, either filled at random or, with 0 rows, filled by the test
 * through add_row. The later tests run the whole filter and look at the ids left, the calculated
 * groups and the node.
 */
#include "ert/sequence/spatial_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/alloc.h"
#include "ert/model/derived_data.h"
#include "ert/model/forward_work.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/sequence_test_survey.h"

namespace spatial_filter_test {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Local means by the definition: every ordered pair, neighbours summed in
// table order, the distance with its square root.
std::vector<double> reference_means(const RunSettings &s, ElectrodeTable &e, const QuadrupoleTable &q, double radius) {
  double m = std::max(std::max(s.x_rough_weight, s.y_rough_weight), s.z_rough_weight);
  double wx = 1, wy = 1, wz = 1;
  // The largest weight is scaled to 1, so weights of 2, 1, 0 act as 1, 0.5, 0. If all are 0 the
  // three axes count equally.
  if (m != 0.0) wx = s.x_rough_weight / m, wy = s.y_rough_weight / m, wz = s.z_rough_weight / m;
  // Positions and values do not depend on the pair: taken once per row.
  std::vector<double> x(q.count), y(q.count), z(q.count), rho(q.count), means(q.count);
  for (uint64_t k = 0; k < q.count; ++k) {
    quadrupole_position(e, q, k, x[k], y[k], z[k]);
    EXPECT_TRUE(quadrupole_apparent_resistivity(q, e, k, rho[k]));
  }
  for (uint64_t i = 0; i < q.count; ++i) {
    // Floating-point sums depend on the order of their terms, so the neighbours must be added in
    // table order for the bits to match.
    double sum = 0;
    uint64_t counted = 0;
    for (uint64_t k = 0; k < q.count; ++k) {
      const double d =
          std::sqrt((wx * (x[i] - x[k])) * (wx * (x[i] - x[k])) + (wy * (y[i] - y[k])) * (wy * (y[i] - y[k])) +
                    (wz * (z[i] - z[k])) * (wz * (z[i] - z[k])));
      // Written as a test for beyond the radius, because a comparison with NaN is false: a NaN
      // distance or radius counts the row as a neighbour, which a test for d <= radius would not.
      if (d > radius) continue;
      sum += rho[k];
      ++counted;
    }
    // A negative radius excludes even the row itself, at distance 0, and the mean is then 0.
    means[i] = counted == 0 ? 0.0 : sum / static_cast<double>(counted);
  }
  return means;
}

// Unlike ==, this accepts two NaN results with the same bits and tells 0.0 from -0.0. Means in the
// NaN surveys need the first.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Electrodes on a jittered plan grid with some buried ones, and random
// dipole-dipole quadrupoles with measured values (ids 1, 2, ...).
struct FilterSurvey {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  SolverWorkRecord work;

  explicit FilterSurvey(uint64_t rows, uint32_t seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2);
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 12; ++c) {
        ElectrodeRow row;
        row.x = 2.0 * c + jitter(rng);
        row.y = 3.0 * r + jitter(rng);
        row.terrain_elevation = 0.5 * jitter(rng);
        // Columns 4 and 9 lie 2 m below the ground.
        row.z = (c % 5 == 4) ? row.terrain_elevation - 2.0 : row.terrain_elevation;
        row.cable_index = 0;
        // The same number as the table row, 0 to 59, which is the range the quadrupoles are drawn
        // from.
        row.electrode_id = r * 12 + c;
        EXPECT_TRUE(add_electrode(electrodes, row));
      }
    }
    electrodes.cable_names.push_back(wstring_from_utf16(u"1"));
    std::uniform_int_distribution<int64_t> pick(0, 59);
    std::uniform_real_distribution<double> volts(0.01, 1.0);
    // Runs on the table's own count instead of a number of draws, so the ids have no gaps even
    // when a draw adds no row.
    while (quadrupoles.count < rows) {
      QuadrupoleRow row;
      row.id = static_cast<int64_t>(quadrupoles.count) + 1;
      row.a = pick(rng), row.b = pick(rng), row.m = pick(rng), row.n = pick(rng);
      row.current = 100.0;
      row.voltage = volts(rng);
      EXPECT_TRUE(add_quadrupole(quadrupoles,
                                 row));  // repeats are refused and drawn again
    }
  }

  // Takes the id from the caller, who may use one twice. A quadrupole may also be entered
  // repeatedly under different ids.
  void add_row(int64_t id, int64_t a, int64_t b, int64_t m, int64_t n, double voltage, double current = 100.0) {
    QuadrupoleRow row;
    row.id = id, row.a = a, row.b = b, row.m = m, row.n = n;
    row.voltage = voltage, row.current = current;
    ASSERT_TRUE(add_quadrupole(quadrupoles, row));
  }

  std::vector<int64_t> filter(double tolerance, double radius) {
    ProgressNode node;
    EXPECT_TRUE(filter_sequence_by_distance(node, tolerance, radius, settings, electrodes, quadrupoles, work));
    return seqtest::ids_of(quadrupoles);
  }
};

struct MeansCase {
  double wx, wy, wz;
  double radius;
};

// spatial_local_means against the definition, bit for bit, for every case.
void expect_means_of_every_pair(RunSettings &settings, ElectrodeTable &electrodes, const QuadrupoleTable &quadrupoles,
                                const std::vector<MeansCase> &cases, const char *survey) {
  for (const MeansCase &c : cases) {
    // Changes the caller's settings, and the weights of the last case stay in them.
    settings.x_rough_weight = c.wx, settings.y_rough_weight = c.wy, settings.z_rough_weight = c.wz;
    DoubleArray rho, means;
    ASSERT_TRUE(spatial_local_means(settings, electrodes, quadrupoles, c.radius, rho, means));
    const std::vector<double> expected = reference_means(settings, electrodes, quadrupoles, c.radius);
    ASSERT_EQ(means.count, expected.size());
    uint64_t differing = 0;
    // Differences are counted, so a mismatch gives one message per case instead of one for each
    // row.
    for (uint64_t i = 0; i < means.count; ++i) differing += same_bits(means.data[i], expected[i]) ? 0 : 1;
    EXPECT_EQ(differing, 0u) << "weights " << c.wx << " " << c.wy << " " << c.wz << " radius " << c.radius << " "
                             << survey;
  }
}

TEST(SpatialFilter, LocalMeansEqualThoseOfComparingEveryPair) {
  // The odd cases: weights of 0, 0, 0 fall back to equal ones, 0, 3, 0 lets only y count, radius
  // -1 leaves no neighbours at all, and an infinite or NaN radius makes every row a neighbour.
  const std::vector<MeansCase> cases = {
      {1, 1, 0.1, 0.0}, {1, 1, 0.1, 0.7},  {1, 1, 0.1, 2.5},          {1, 1, 0.1, 12.0},
      {1, 1, 0.1, 1e9}, {1, 1, 0.1, kInf}, {0, 0, 0, 1.5},            {2, 1, 0, 1.2},
      {0, 3, 0, 0.9},   {1, 1, 0.1, -1.0}, {1, 1, 0.1, std::nan("")},
  };
  for (bool with_nan : {false, true}) {
    FilterSurvey s(400);
    // An electrode without coordinates puts its quadrupoles nowhere: they are
    // neighbours of everything (a NaN distance is never beyond the radius).
    if (with_nan) s.electrodes.x.data[17] = std::nan("");
    expect_means_of_every_pair(s.settings, s.electrodes, s.quadrupoles, cases,
                               with_nan ? "random survey with a NaN electrode" : "random survey");
  }
}

TEST(SpatialFilter, LocalMeansOfRepeatedPositionsOnTheRadiusEqualThoseOfEveryPair) {
  // Dipole-dipole rows along the rows and columns of an exact 1 m grid, each
  // measured three times: many quadrupoles share a position, and many pairs
  // of positions lie exactly 1, 1.5, 2.5 or 5 m apart (the radius counts).
  for (bool with_nan : {false, true}) {
    RunSettings settings;
    ElectrodeTable electrodes;
    QuadrupoleTable quadrupoles;
    constexpr int64_t kRows = 8, kCols = 12;
    seqtest::fill_grid(electrodes, kRows, kCols);
    if (with_nan) electrodes.y.data[30] = std::nan("");
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> volts(0.01, 1.0);
    auto add = [&](int64_t a, int64_t step) {
      for (int repeat = 0; repeat < 3; ++repeat) {
        QuadrupoleRow row;
        row.id = static_cast<int64_t>(quadrupoles.count) + 1;
        // Four electrodes in equal steps: a step of 1 goes along a grid row, and a step of kCols
        // goes along a column.
        row.a = a, row.b = a + step, row.m = a + 2 * step, row.n = a + 3 * step;
        row.current = 100.0;
        row.voltage = volts(rng);
        ASSERT_TRUE(add_quadrupole(quadrupoles, row));
      }
    };
    // The loop limits keep all four electrodes on one grid line. Spacing 3 fits along a row only
    // for c = 0 to 2 and not along a column of 8. That makes 144 places along rows and 84 along
    // columns, or 684 quadrupoles with the repeats.
    for (int64_t spacing = 1; spacing <= 3; ++spacing) {
      for (int64_t r = 0; r < kRows; ++r) {
        for (int64_t c = 0; c + 3 * spacing < kCols; ++c) add(r * kCols + c, spacing);
      }
      for (int64_t c = 0; c < kCols; ++c) {
        for (int64_t r = 0; r + 3 * spacing < kRows; ++r) add(r * kCols + c, spacing * kCols);
      }
    }
    const std::vector<MeansCase> cases = {
        {1, 1, 0, 0.0}, {1, 1, 0, 1.0},   {1, 1, 0, 1.5}, {1, 1, 0, 2.5},
        {1, 1, 0, 5.0}, {1, 1, 0.1, 0.0}, {1, 1, 0.1, 2.5}, {0, 1, 0, 2.0},
    };
    expect_means_of_every_pair(settings, electrodes, quadrupoles, cases,
                               with_nan ? "repeated positions with a NaN electrode" : "repeated positions");
  }
}

TEST(SpatialFilter, LocalMeansDoNotDependOnTheThreadCount) {
  FilterSurvey s(3000);  // dozens of blocks of sites to share out
  for (double radius : {2.5, 12.0}) {
    // The definition does not involve the core count, so one reference per radius serves all of
    // them.
    const std::vector<double> expected = reference_means(s.settings, s.electrodes, s.quadrupoles, radius);
    // Includes 0 and a number far above the usual, which must give the same bits as the others.
    for (int64_t cores : {0, 3, 8, 200}) {
      s.settings.pc_num_core = cores;
      DoubleArray rho, means;
      ASSERT_TRUE(spatial_local_means(s.settings, s.electrodes, s.quadrupoles, radius, rho, means));
      uint64_t differing = 0;
      for (uint64_t i = 0; i < means.count; ++i) differing += same_bits(means.data[i], expected[i]) ? 0 : 1;
      EXPECT_EQ(differing, 0u) << "radius " << radius << " cores " << cores;
    }
  }
}

TEST(SpatialFilter, BandIsBetweenTheSmallerAndTheLargerLimit) {
  struct Case {
    double value, mean, tolerance;
    bool kept;
  };
  // At 10 % the band runs from 100 / 1.1 = 90.909 to 100 * 1.1 = 110, not from 90: 90.91 is kept
  // and 90.9 is not. For a mean of -100 the division gives the larger limit, so the two have to be
  // put in order. NaN on either side keeps the row.
  const Case cases[] = {
      {105, 100, 10, true},
      {111, 100, 10, false},
      {90.91, 100, 10, true},
      {90.9, 100, 10, false},
      {100, 100, 0, true},
      {100.001, 100, 0, false},
      // A negative mean (unmeasured sequence, rho = -K) keeps the same band.
      {-105, -100, 10, true},
      {-100, -100, 10, true},
      {-111, -100, 10, false},
      {-90, -100, 10, false},
      {std::nan(""), 100, 10, true},
      {5, std::nan(""), 10, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(value_within_band(c.value, c.mean, c.tolerance), c.kept)
        << c.value << " " << c.mean << " " << c.tolerance;
  }
}

TEST(SpatialFilter, UnmeasuredSequenceKeepsQuadrupolesNearTheirMean) {
  // Rows without voltage count with rho = -K; with radius 0 every mean is
  // the row's own value, which lies inside its band.
  FilterSurvey s(50);
  // A voltage of -1 marks a row as not measured. A positive K then gives a negative mean, so the
  // band is also tried below zero.
  for (uint64_t i = 0; i < s.quadrupoles.count; ++i) s.quadrupoles.voltage.data[i] = -1.0;
  const std::vector<int64_t> before = seqtest::ids_of(s.quadrupoles);
  EXPECT_EQ(s.filter(10.0, 0.0), before);
}

TEST(SpatialFilter, OutlierAmongEqualNeighboursIsDroppedAndOrderKept) {
  // Nine Wenner rows along a line share their place; the fifth measures
  // twice the others (mean 0.556, band 0.37 .. 0.83 at 50 %).
  FilterSurvey s(0);
  // All nine share K and the current, so resistivity follows the voltage: (8 * 0.5 + 1.0) / 9 =
  // 0.556. The 0.5 rows lie inside the band and the 1.0 row above it.
  for (int64_t id = 1; id <= 9; ++id) s.add_row(id, 0, 3, 1, 2, id == 5 ? 1.0 : 0.5);
  s.add_row(10, 24, 27, 25, 26, 0.1);  // far away: its own mean
  EXPECT_EQ(s.filter(50.0, 1.0), (std::vector<int64_t>{1, 2, 3, 4, 6, 7, 8, 9, 10}));
}

TEST(SpatialFilter, ToleranceZeroKeepsOnlyValuesEqualToTheirMean) {
  FilterSurvey s(0);
  s.add_row(1, 0, 3, 1, 2, 0.5);
  s.add_row(2, 0, 3, 1, 2, 0.5);
  s.add_row(3, 0, 3, 1, 2, 0.7);
  s.add_row(4, 24, 27, 25, 26, 0.1);
  // The first three have a mean of 0.567, which none of them equals, so even the two equal rows
  // go. Row 4 has no neighbour but itself and is its own mean.
  EXPECT_EQ(s.filter(0.0, 1.0), (std::vector<int64_t>{4}));
}

TEST(SpatialFilter, RowsSharingTheIdOfADroppedRowGoWithIt) {
  FilterSurvey s(0);
  for (int64_t id = 1; id <= 8; ++id) s.add_row(id, 0, 3, 1, 2, 0.5);
  // A second row with id 2, and the only outlier. Rows are removed by id, so the good row 2 is
  // lost with it.
  s.add_row(2, 0, 3, 1, 2, 1.0);
  EXPECT_EQ(s.filter(50.0, 1.0), (std::vector<int64_t>{1, 3, 4, 5, 6, 7, 8}));
}

TEST(SpatialFilter, EmptyTableSucceedsAndEmptiesCalculatedGroups) {
  FilterSurvey s(0);
  ASSERT_TRUE(s.work.group_calc_v.resize(3));
  ASSERT_TRUE(s.work.group_calc_std_dev_ip.resize(3));
  ProgressNode node;
  EXPECT_TRUE(filter_sequence_by_distance(node, 5, 1, s.settings, s.electrodes, s.quadrupoles, s.work));
  // Calculated values are emptied even when there is nothing to filter.
  EXPECT_EQ(s.work.group_calc_v.count, 0u);
  EXPECT_EQ(s.work.group_calc_std_dev_ip.count, 0u);
  EXPECT_TRUE(progress_is_complete(node));
}

TEST(SpatialFilter, AbortedNodeChangesNothing) {
  FilterSurvey s(30);
  ASSERT_TRUE(s.work.group_calc_v.resize(3));
  ProgressNode node;
  abort_progress(node);
  // Tolerance 0 with a radius of 100 would drop rows if the filter ran, so an unchanged count
  // shows that it stopped first.
  EXPECT_FALSE(filter_sequence_by_distance(node, 0, 100, s.settings, s.electrodes, s.quadrupoles, s.work));
  EXPECT_EQ(s.quadrupoles.count, 30u);
  EXPECT_EQ(s.work.group_calc_v.count, 3u);
}

TEST(SpatialFilter, MemoryShortageReportsAndLeavesTheTable) {
  FilterSurvey s(30);
  ErrorCapture errors;
  ProgressNode node;
  // Set last, so that the failure meets the filter's first allocation and not the setup.
  alloc_fail_next(1);
  EXPECT_FALSE(filter_sequence_by_distance(node, 0, 100, s.settings, s.electrodes, s.quadrupoles, s.work));
  alloc_fail_next(0);
  EXPECT_EQ(errors.text(), "ERR: Error: Memory\r\n");
  EXPECT_TRUE(progress_is_aborted(node));
  // A failure must leave the table whole, not partly filtered.
  EXPECT_EQ(s.quadrupoles.count, 30u);
}

}  // namespace

}  // namespace spatial_filter_test
