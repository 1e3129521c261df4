// The numbers behind the convergence charts: planned trials, bars,
// tooltips, extents, the count grid and the colour tables; nothing
// non-finite reaches a chart.
#include "code/ert/run/convergence_chart_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code/ert/run/progress_lines.h"

namespace convergence_chart_data_test {

namespace {

std::u16string u(const WString& s) { return std::u16string(s.view()); }

// Builds a trial history with the columns iteration, trial, roughness, residual, chi squared and
// RMS. Each row must hold kTrialColumns values, since they are read without a bounds check. No
// rows give an unsized matrix, which stands for a run with no trial yet.
Matrix history_of(const std::vector<std::vector<double>>& rows) {
  Matrix m;
  if (rows.empty()) return m;
  // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
  // function that returns a Matrix.
  EXPECT_TRUE(m.resize(rows.size(), kTrialColumns));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (uint64_t c = 0; c < kTrialColumns; ++c) m.at(r, c) = rows[r][c];
  }
  return m;
}

// The columns are measured voltage, measured IP, calculated voltage and calculated IP; every row
// needs all four.
Matrix pairs_of(const std::vector<std::vector<double>>& rows) {
  Matrix m;
  if (rows.empty()) return m;
  EXPECT_TRUE(m.resize(rows.size(), 4));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (uint64_t c = 0; c < 4; ++c) m.at(r, c) = rows[r][c];
  }
  return m;
}

TEST(ConvergenceChartData, PlannedTrialsFromThePatternOrTheSimpleFlag) {
  struct Case {
    std::vector<int64_t> pattern;
    bool simple, simple_set;
    std::vector<uint64_t> expected;
  };
  // A pattern shorter than the run goes on to the last iteration: {4, 1, 1} over five iterations
  // gives {4, 1, 1, 1, 1}. With no pattern the simple flag decides, but only when it is marked as
  // set; otherwise the plan is all zeros.
  const Case cases[] = {
      {{4, 1, 1}, false, false, {4, 1, 1, 1, 1}},
      {{}, true, true, {4, 1, 1, 1, 1}},
      {{}, false, true, {4, 4, 4, 4, 4}},
      {{}, true, false, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Int64Array pattern;
    for (int64_t p : c.pattern) pattern.push_back(p);
    EXPECT_EQ(expand_trials_per_iteration(5, pattern, c.simple, c.simple_set), c.expected);
  }
  RunSettings settings;  // 15 and 15 iterations of 4, 1, 1, 1, 1, 4, 4, ...
  // Equal limits of 15 and 15 give 15 iterations, not their sum. The trials are 4 + 1 + 1 + 1 + 1
  // = 8 for the first five and 10 x 4 = 40 for the rest, 48 in all.
  EXPECT_EQ(planned_iterations(settings), 15u);
  EXPECT_EQ(planned_trials(settings), 48u);
  settings.max_num_iterations_ip = 20;
  // With the IP limit at 20 the plan covers 20 iterations: 8 + 15 x 4 = 68.
  EXPECT_EQ(planned_trials(settings), 68u);
}

TEST(ConvergenceChartData, BarsTooltipsAndTickLabels) {
  const Matrix h = history_of({{1, 1, 10, 1000, 12, 50}, {1, 2, 100, 0, 12, 0}, {2, 1, 100, -5, 0, 20}});
  struct Case {
    uint64_t row, series;
    bool rms;
    double value;
  };
  // A bar is the log10 of the residual, or of the RMS in rms mode: 1000 gives 3. A row has a bar
  // only in the series of its own iteration, so row 0 gives 0 in series 2. Zero and negative
  // residuals have no finite logarithm and give 0 as well.
  const Case cases[] = {
      {0, 1, false, 3}, {0, 1, true, std::log10(50.0)}, {0, 2, false, 0},  // another iteration's series
      {1, 1, false, 0},                                                    // no residual yet
      {2, 2, false, 0},                                                    // a negative residual
      {2, 2, true, std::log10(20.0)}, {7, 1, false, 0},                    // beyond the history
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(bar_value(h, c.row, c.series, c.rms), c.value) << c.row << " " << c.series;

  DoubleArray ratios;
  ratios.push_back(0);
  // The ratios are looked up by iteration, not by history row: row 2 belongs to iteration 2 and
  // takes the second entry, 1.537, shown as 1.5. Without an entry for the iteration the tooltip
  // has no ratio line.
  ratios.push_back(1.537);
  EXPECT_EQ(u(bar_tooltip(h, 0, false, ratios)), u"Iteration= 1\r\nTrial= 1\r\nRoughness= 10\r\nResidual= 1000\r\nChi squared= 12");
  EXPECT_EQ(u(bar_tooltip(h, 2, true, ratios)),
            u"Iteration= 2\r\nTrial= 1\r\nRoughness= 100\r\nRMS= 20\r\nChi squared= 0\r\nReweight Ratio= 1.5");
  EXPECT_EQ(u(bar_tooltip(h, 2, true, DoubleArray())), u"Iteration= 2\r\nTrial= 1\r\nRoughness= 100\r\nRMS= 20\r\nChi squared= 0");
  EXPECT_TRUE(bar_tooltip(h, 3, false, ratios).is_empty_text());  // planned, not received
  EXPECT_EQ(u(bar_tick_label(h, 1)), u"It 1 Tr 2 R 100  ");
}

TEST(ConvergenceChartData, ExtentsAndTargetLineStayFinite) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
    bool rms;
    double xmin, xmax, lo, hi, target;
  };
  // The value axis reaches 10 % past the larger of the highest bar and the target: a residual of
  // 1000 gives 3 and so 3.3, while a chi squared of 10000 gives a target of 4 and so 4.4. In rms
  // mode the target is 0, and an RMS of 0.1 gives a bar of -1 and a low end of -1.1. The trial
  // axis spans at least 1 to 3.
  const Case cases[] = {
      {"no trial yet", {}, false, 1, 3, 0, 1.1, 0},
      {"one trial", {{1, 1, 10, 1000, 100, 50}}, false, 1, 3, 0, 3.3, 2},
      {"chi target above the bars", {{1, 1, 10, 10, 10000, 50}}, false, 1, 3, 0, 4.4, 4},
      {"a chi target of 0", {{1, 1, 10, 10, 0, 50}}, false, 1, 3, 0, 1.1, 0},
      {"rms mode, target at 0", {{1, 1, 10, 10, 100, 100}}, true, 1, 3, -0.22, 2.2, 0},
      {"rms below 1", {{1, 1, 10, 10, 100, 0.1}}, true, 1, 3, -1.1, 0, 0},
      {"five trials", {{1, 1, 1, 10, 1, 1}, {1, 2, 1, 10, 1, 1}, {1, 3, 1, 10, 1, 1}, {1, 4, 1, 10, 1, 1},
                       {2, 1, 1, 10, 1, 1}}, false, 1, 5, 0, 1.1, 0},
  };
  for (const Case& c : cases) {
    const BarExtents e = bar_extents(history_of(c.rows), 2, c.rms);
    EXPECT_DOUBLE_EQ(e.xmin, c.xmin) << c.what;
    EXPECT_DOUBLE_EQ(e.xmax, c.xmax) << c.what;
    EXPECT_NEAR(e.value_lo, c.lo, 1e-12) << c.what;
    EXPECT_NEAR(e.value_hi, c.hi, 1e-12) << c.what;
    EXPECT_NEAR(e.target, c.target, 1e-12) << c.what;
    for (double x : {e.xmin, e.xmax, e.value_lo, e.value_hi, e.target}) EXPECT_TRUE(std::isfinite(x)) << c.what;
    // Finite ends are not enough: equal ends would leave an axis without length, so the low end
    // must be strictly below the high one.
    EXPECT_LT(e.value_lo, e.value_hi) << c.what;
  }
}

TEST(ConvergenceChartData, CountGridOfCalculatedAgainstMeasured) {
  // 250 pairs on one point and one far outlier: the outlier is left out.
  std::vector<std::vector<double>> rows(250, {0.002, -1, 0.002, -1});
  rows.push_back({0.001, -1, 0.001, -1});
  rows.push_back({0.003, -1, 0.003, -1});
  rows.push_back({9, -1, 9, -1});
  const DataHistogram h = data_histogram(pairs_of(rows), true);
  ASSERT_TRUE(h.drawn);
  EXPECT_DOUBLE_EQ(h.lo, 1.0);  // mV, without the outlier
  EXPECT_DOUBLE_EQ(h.hi, 3.0);
  // The axis from 1 to 3 mV is spread over bins 0 to 99, so 2 mV falls at (2 - 1) / (3 - 1) x 99 =
  // 49.5. Cells hold the log10 of their count.
  EXPECT_NEAR(h.cells[50 + 50 * 100], std::log10(250.0), 1e-12);  // 2 mV: bin 49.5 rounded up
  EXPECT_EQ(h.cells[0], 0.0);                                      // one pair
  // An empty cell is NaN, because 0 already means one pair: log10(1) = 0.
  EXPECT_TRUE(std::isnan(h.cells[1]));
  EXPECT_EQ(h.cmin, 0.0);
  EXPECT_NEAR(h.cmax, std::log10(250.0), 1e-12);

  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
    bool voltage;
    bool drawn;
  };
  const Case cases[] = {
      {"no pairs", {}, true, false},
      {"calculated all -1", {{1, 0, -1, 0}, {2, 0, -1, 0}}, true, false},
      {"one pair stays: equal ends widened", {{0.001, 0, 0.002, 0}}, true, true},
      {"ip pairs, one left: equal ends widened", {{0, 10, 0, 12}, {0, 20, 0, 18}, {0, 30, 0, 29}}, false, true},
  };
  for (const Case& c : cases) {
    const DataHistogram d = data_histogram(pairs_of(c.rows), c.voltage);
    EXPECT_EQ(d.drawn, c.drawn) << c.what;
    // A grid that is not drawn has no checked ends or cells; only the flag counts.
    if (!d.drawn) continue;
    EXPECT_TRUE(std::isfinite(d.lo) && std::isfinite(d.hi) && d.lo < d.hi) << c.what;
    EXPECT_TRUE(std::isfinite(d.cmin) && std::isfinite(d.cmax)) << c.what;
    EXPECT_EQ(d.cells.size(), 10000u) << c.what;
  }
}

TEST(ConvergenceChartData, ColourTablesEndsAndStops) {
  const ColourTable& v = reversed_viridis();
  EXPECT_DOUBLE_EQ(v[0][0], 0.99324789);
  EXPECT_DOUBLE_EQ(v[0][2], 0.1439362);
  EXPECT_DOUBLE_EQ(v[255][0], 0.26700401);
  EXPECT_DOUBLE_EQ(v[255][1], 0.00487433);
  const ColourTable& f = fire_ramp();
  struct Stop {
    int index, r, g, b;
  };
  // The stops are given in steps of 1/255, while the table holds fractions from 0 to 1.
  for (const Stop s : {Stop{0, 253, 255, 165}, Stop{32, 250, 202, 64}, Stop{128, 187, 54, 85}, Stop{255, 0, 0, 4}}) {
    EXPECT_DOUBLE_EQ(f[s.index][0] * 255, s.r) << s.index;
    EXPECT_DOUBLE_EQ(f[s.index][1] * 255, s.g) << s.index;
    EXPECT_DOUBLE_EQ(f[s.index][2] * 255, s.b) << s.index;
  }
  // Entries between the stops must also be whole 8-bit levels, so interpolated colours are rounded
  // before they are divided by 255.
  for (const auto& entry : f) {
    for (double x : entry) EXPECT_DOUBLE_EQ(std::round(x * 255), x * 255);
  }
}

}  // namespace

}  // namespace convergence_chart_data_test
