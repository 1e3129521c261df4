// The measurement filters' quantity lists, transforms, limit and box rules,
// bars, statistics texts and removal status.
#include "code/ert/measurement_filters/filter_rules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "code/ert/data_checks/quad_filters.h"
#include "tests/code/ert/data_checks/data_check_fixture.h"
#include "tests/core/container_test_util.h"

namespace filter_rules_test {

namespace {

using FilterRules = EnglishLabels;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool contains(const WStringArray& list, const char16_t* name) {
  for (uint64_t i = 0; i < list.count; ++i) {
    if (list.data[i].view() == name) return true;
  }
  return false;
}

// n rows with distinct ids 1..n, currents given.
void project_of_currents(ErtProjectData& p, const std::vector<double>& currents, std::vector<uint8_t> skips = {}) {
  std::vector<Row> rows;
  for (size_t i = 0; i < currents.size(); ++i) {
    Row r{static_cast<int64_t>(i + 1), 0, 1, 2, 3};
    r.current = currents[i];
    // Rows beyond the end of the given skips are active, so a test may pass a short list or none.
    r.skip = i < skips.size() ? skips[i] : 0;
    rows.push_back(r);
  }
  fill_project(p, 8, rows);
}

// The scatter list has five more names than the histogram list, 29 + 5 = 34: "ID" to "El N ID" at
// indexes 22 to 26, where the histogram list already goes on with "X". With no rows there is
// nothing to judge a column by, so the full lists are offered.
TEST_F(FilterRules, QuantityListsLeaveOutColumnsOfOnlyZerosOrMinusOnes) {
  ErtProjectData empty;
  EXPECT_EQ(filter_quantity_list(empty, FilterWindow::kHistogram).count, 29u);
  EXPECT_EQ(filter_quantity_list(empty, FilterWindow::kScatter).count, 34u);
  const WStringArray h = filter_quantity_list(empty, FilterWindow::kHistogram);
  EXPECT_EQ(h.data[0].view(), u"V/I [Ohm]");
  EXPECT_EQ(h.data[12].view(), u"Calc V/I [Ohm]");
  EXPECT_EQ(h.data[22].view(), u"X");
  EXPECT_EQ(h.data[28].view(), u"Distance Factor (N)");
  EXPECT_FALSE(contains(h, u"ID"));
  const WStringArray s = filter_quantity_list(empty, FilterWindow::kScatter);
  EXPECT_EQ(s.data[22].view(), u"ID");
  EXPECT_EQ(s.data[26].view(), u"El N ID");

  struct Case {
    const char* name;
    double current, ip_voltage;
    const char16_t* quantity;
    bool offered;
  };
  // A single value other than the filler is meant to keep a quantity, however small, hence the
  // -0.0001. Without current V/I holds -1 in both rows, which counts as no data just as the zeros
  // of IP do.
  const Case cases[] = {
      {"IP all 0", 100, 0, u"IP [mV/V]", false},
      {"IP measured", 100, -0.0001, u"IP [mV/V]", true},
      {"V/I all -1 without current", 0, 0, u"V/I [Ohm]", false},
      {"V/I measured", 100, 0, u"V/I [Ohm]", true},
  };
  for (const Case& c : cases) {
    ErtProjectData p;
    Row r1{1, 0, 1, 2, 3}, r2{2, 1, 2, 3, 4};
    r1.current = r2.current = c.current;
    r1.ip_voltage = r2.ip_voltage = c.ip_voltage;
    fill_project(p, 8, {r1, r2});
    const WStringArray list = filter_quantity_list(p, FilterWindow::kHistogram);
    EXPECT_EQ(contains(list, c.quantity), c.offered) << c.name;
    // K does not depend on current or IP, so it has to stay in the list in these cases. This also
    // rules out that a missing name comes from an empty list.
    EXPECT_TRUE(contains(list, u"K [m]")) << c.name;
  }
}

// The selection is a signed index and may lie on either side of the list. Both give the empty name
// instead of a read outside the array.
TEST_F(FilterRules, ASelectionPastTheListIsTheEmptyName) {
  WStringArray list;
  list.push_back_copy(wstring_from_utf16(u"V [mV]"));
  EXPECT_EQ(filter_quantity_at(list, 0).view(), u"V [mV]");
  EXPECT_TRUE(filter_quantity_at(list, 1).is_empty_text());
  EXPECT_TRUE(filter_quantity_at(list, -1).is_empty_text());
}

// The steps run in the order 1/x, Abs, Log10. The reciprocal is held within -1e30 and 1e30, with 0
// going to the positive end, so 0 becomes 1e30 and then 30 after Log10. Without 1/x, a 0 is raised
// to 1e-30 before the logarithm, which gives -30. Log10 is ignored unless Abs is set, since
// negative values have no logarithm.
TEST(FilterTransforms, ReciprocalClampsAbsoluteAndLogOnlyWithAbs) {
  struct Case {
    const char* name;
    double x;
    bool inv, abs, log;
    double out;
  };
  const Case cases[] = {
      {"0 with 1/x", 0.0, true, false, false, 1e30},
      {"-1e-31 with 1/x", -1e-31, true, false, false, -1e30},
      {"-4 with 1/x and Abs", -4.0, true, true, false, 0.25},
      {"0 through 1/x, Abs, Log10", 0.0, true, true, true, 30.0},
      {"Log10 without Abs does nothing", 100.0, false, false, true, 100.0},
      {"Abs and Log10 of -100", -100.0, false, true, true, 2.0},
      {"Abs and Log10 of 0 clamps", 0.0, false, true, true, -30.0},
  };
  for (const Case& c : cases) {
    DoubleArray v = doubles({c.x});
    transform_filter_values(v, c.inv, c.abs, c.log);
    // The tolerance scales with the expected value because the results run from 0.25 to 1e30. None
    // of the expected values is 0, so it never shrinks to nothing.
    EXPECT_NEAR(v.data[0], c.out, std::abs(c.out) * 1e-12) << c.name;
  }
  // LOG10 takes the place of ABS in the title, and as in the transform it has no effect without
  // Abs.
  EXPECT_EQ(filter_axis_title(wstring_from_utf16(u"Q"), true, true, false).view(), u"ABS 1/ Q");
  EXPECT_EQ(filter_axis_title(wstring_from_utf16(u"Q"), true, true, true).view(), u"LOG10 1/ Q");
  EXPECT_EQ(filter_axis_title(wstring_from_utf16(u"Q"), false, false, true).view(), u"Q");
}

// A value equal to a limit is never removed: inside takes 2 < x < 5 and outside takes x < 2 or x >
// 5. A hit skips every row with the same id, and the count is of ids. With outside 2..5 the values
// 1 and 6 are hit; the 6 also takes the row holding 5 along, so three rows are skipped but the
// count is 2. Min and max look at one limit only, so a reversed pair matters just to the range
// modes.
TEST(LimitRule, ModesAtTheLimitsCountMeasurementsOnce) {
  struct Case {
    const char* name;
    int mode;
    double min, max;
    uint64_t count;
    std::vector<uint8_t> skips;
  };
  // Values 1..6 on ids 1, 2, 3, 4, 5, 5 (the last two rows one measurement).
  const Case cases[] = {
      {"inside 2..5 removes 3 and 4", kFilterInside, 2, 5, 2, {0, 0, 1, 1, 0, 0}},
      {"outside 2..5 keeps 2 and 5", kFilterOutside, 2, 5, 2, {1, 0, 0, 0, 1, 1}},
      {"min 3", kFilterMin, 3, 0, 2, {1, 1, 0, 0, 0, 0}},
      {"max 5: the sixth row takes its partner along", kFilterMax, 0, 5, 1, {0, 0, 0, 0, 1, 1}},
      {"reversed range removes nothing", kFilterOutside, 5, 2, 0, {0, 0, 0, 0, 0, 0}},
      {"reversed min is fine", kFilterMin, 5, 2, 4, {1, 1, 1, 1, 0, 0}},
      {"another mode", 9, 0, 1, 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The table is built anew for each case because marking only adds skips, and rows skipped by
    // an earlier case would lower the next count.
    QuadrupoleTable q;
    fill_rows(q, {{1, 0, 1, 2, 3}, {2, 0, 1, 2, 3}, {3, 0, 1, 2, 3}, {4, 0, 1, 2, 3}, {5, 0, 1, 2, 3}, {5, 0, 1, 2, 4}});
    std::atomic<bool> cancel{false};
    EXPECT_EQ(mark_quads_by_limits(doubles({1, 2, 3, 4, 5, 6}), false, false, c.mode, c.min, c.max, q, cancel),
              c.count)
        << c.name;
    EXPECT_EQ(skips_of(q), c.skips) << c.name;
  }
}

TEST(LimitRule, NaNWrongLengthSkippedRowsAndCancel) {
  QuadrupoleTable q;
  fill_rows(q, {{1, 0, 1, 2, 3}, {1, 0, 1, 2, 4}, {2, 0, 1, 2, 3}, {3, 0, 1, 2, 3}});
  // The value of this row is 10 and would be hit, but its id was removed before, so it must not
  // add to the count.
  q.skip.data[3] = 1;
  std::atomic<bool> cancel{false};
  // The first row of id 1 is hit: both rows skipped, counted once; a NaN
  // row is never hit; a row skipped before is not counted.
  EXPECT_EQ(mark_quads_by_limits(doubles({10, 0, kNaN, 10}), false, false, kFilterMax, 0, 5, q, cancel), 1u);
  EXPECT_EQ(skips_of(q), (std::vector<uint8_t>{1, 1, 0, 1}));
  // Two values for four rows cannot be matched to rows, so the call marks nothing and returns 0.
  EXPECT_EQ(mark_quads_by_limits(doubles({10, 10}), false, false, kFilterMax, 0, 5, q, cancel), 0u);
  // The reciprocal applies before the rule: 1/0.1 = 10 is above 5.
  QuadrupoleTable r;
  fill_rows(r, {{1, 0, 1, 2, 3}, {2, 0, 1, 2, 3}});
  // Both flags matter for the second row: 1/-0.1 is -10, and only Abs brings it above 5.
  EXPECT_EQ(mark_quads_by_limits(doubles({0.1, -0.1}), true, true, kFilterMax, 0, 5, r, cancel), 2u);
  QuadrupoleTable s;
  fill_rows(s, {{1, 0, 1, 2, 3}, {2, 0, 1, 2, 3}});
  // With the flag set before the call, the table stays untouched and the count is 0.
  cancel = true;
  EXPECT_EQ(mark_quads_by_limits(doubles({10, 10}), false, false, kFilterMax, 0, 5, s, cancel), 0u);
  EXPECT_EQ(skips_of(s), (std::vector<uint8_t>{0, 0}));
}

// The box is given as x from, x to, y from, y to. In the second case (1,1) and (3,3) lie on
// corners and (2,3) on the upper edge, so only (2,2) is inside; it takes (1,1) along because both
// have id 1, and the count is 1. A reversed box would need x > 3 and x < 1, so it is empty.
TEST(BoxRule, StrictOnEveryEdgeNaNOutsideSharedIdsOnce) {
  struct Case {
    const char* name;
    FilterBox box;
    uint64_t count;
    std::vector<uint8_t> skips;
  };
  // Points (1,1) id 1, (2,2) id 1, (3,3) id 2, (NaN,3) id 3, (2,3) id 4.
  const Case cases[] = {
      {"box around the first point takes its partner", {0, 1.5, 0, 1.5}, 1, {1, 1, 0, 0, 0}},
      {"a point on an edge is outside", {1, 3, 1, 3}, 1, {1, 1, 0, 0, 0}},
      {"NaN never inside", {-1e300, 1e300, 2.5, 3.5}, 2, {0, 0, 1, 0, 1}},
      {"reversed box", {3, 1, 0, 4}, 0, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    QuadrupoleTable q;
    fill_rows(q, {{1, 0, 1, 2, 3}, {1, 0, 1, 2, 4}, {2, 0, 1, 2, 3}, {3, 0, 1, 2, 3}, {4, 0, 1, 2, 3}});
    EXPECT_EQ(mark_quads_in_box(doubles({1, 2, 3, kNaN, 2}), doubles({1, 2, 3, 3, 3}), c.box, q), c.count) << c.name;
    EXPECT_EQ(skips_of(q), c.skips) << c.name;
  }
  QuadrupoleTable q;
  fill_rows(q, {{1, 0, 1, 2, 3}, {2, 0, 1, 2, 3}});
  // The x values, the y values and the table have to be of one length. First y is short, then both
  // are shorter than the table.
  EXPECT_EQ(mark_quads_in_box(doubles({1, 2}), doubles({1}), {0, 5, 0, 5}, q), 0u);
  EXPECT_EQ(mark_quads_in_box(doubles({1}), doubles({1}), {0, 5, 0, 5}, q), 0u);
}

// The median is the sorted value at index n/2 with no averaging, so 1, 2 gives 2 and 1, 2, 3, 4
// gives 3. The deviation divides by n - 1 and is rounded: for 1, 2 it is the root of 0.5, given as
// 0.7071. A single value makes that 0/0, hence NaN, while having no active value gives zeros
// throughout.
TEST(FilterStatistics, FiguresOfTheActiveValues) {
  struct Case {
    const char* name;
    std::vector<double> values;
    std::vector<uint8_t> skips;
    uint64_t count;
    double min, max, mean, median, std_dev;  // NaN: not a number expected
  };
  const Case cases[] = {
      {"one value", {7}, {}, 1, 7, 7, 7, 7, kNaN},
      {"two values", {1, 2}, {}, 2, 1, 2, 1.5, 2, 0.7071},
      {"three values", {3, 1, 2}, {}, 3, 1, 3, 2, 2, 1},
      {"four values: median at 4/2", {4, 1, 3, 2}, {}, 4, 1, 4, 2.5, 3, 1.291},
      {"all equal", {5, 5, 5}, {}, 3, 5, 5, 5, 5, 0},
      {"skipped rows left out", {100, 1, 2}, {1, 0, 0}, 2, 1, 2, 1.5, 2, 0.7071},
      {"every row skipped", {1, 2}, {1, 1}, 0, 0, 0, 0, 0, 0},
      {"no rows", {}, {}, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ValueStatistics s = active_value_statistics(doubles(c.values), array_of(c.skips));
    EXPECT_EQ(s.count, c.count) << c.name;
    EXPECT_EQ(s.min, c.min) << c.name;
    EXPECT_EQ(s.max, c.max) << c.name;
    EXPECT_DOUBLE_EQ(s.mean, c.mean) << c.name;
    EXPECT_DOUBLE_EQ(s.median, c.median) << c.name;
    // NaN is not equal to itself, so an equality check could not confirm it.
    if (std::isnan(c.std_dev)) {
      EXPECT_TRUE(std::isnan(s.std_dev)) << c.name;
    } else {
      EXPECT_DOUBLE_EQ(s.std_dev, c.std_dev) << c.name;
    }
  }
  // A NaN is no extreme and the median is taken among the numbers first.
  const ValueStatistics n = active_value_statistics(doubles({kNaN, 3, 1}), ByteArray());
  // The numbers in order are 1, 3, and index 1 is picked whether the NaN is counted (3/2) or not
  // (2/2), so the median is 3.
  EXPECT_EQ(n.min, 1);
  EXPECT_EQ(n.max, 3);
  EXPECT_EQ(n.median, 3);
}

TEST(HistogramBars, BinsHeightsAndRanges) {
  // 0 .. 10 in 3 bars: 0 -> bin 0, 5 -> round(1) = 1, 10 -> bin 2, 2.5 -> round(0.5) = 1.
  HistogramBars h = histogram_bars(doubles({0, 5, 10, 2.5}), ByteArray(), 3, false);
  // The bin is round((x - min) / (max - min) * (n - 1)), here with a factor of 2/10. The width
  // below divides the range by n = 3 instead, and the first centre is half a width from the
  // minimum.
  EXPECT_EQ(values_of(h.heights), (std::vector<double>{1, 2, 1}));
  EXPECT_NEAR(h.width, 10.0 / 3.0, 1e-12);
  EXPECT_NEAR(h.centres.data[0], 10.0 / 6.0, 1e-12);
  EXPECT_EQ(h.lowest_height, 1);
  EXPECT_EQ(h.highest_height, 2);

  // All equal: every bar 0, the range from the value to itself.
  h = histogram_bars(doubles({4, 4, 4}), ByteArray(), 5, false);
  // The bin formula would divide by a range of 0 here, so the heights stay 0 and the centres all
  // sit on the single value.
  EXPECT_EQ(values_of(h.heights), (std::vector<double>(5, 0.0)));
  EXPECT_EQ(h.stats.min, 4);
  EXPECT_EQ(h.stats.max, 4);
  EXPECT_EQ(h.centres.data[4], 4);

  // Log scale: bins of 0, 1 and 100 values.
  std::vector<double> v(101, 10.0);
  v[0] = 5.0;  // bin 1 of 0 .. 10 in 3 bars
  v.push_back(0.0);
  h = histogram_bars(doubles(v), ByteArray(), 3, true);
  // Bin 0 holds the 0, bin 1 the 5, bin 2 the 100 tens.
  EXPECT_EQ(h.heights.data[0], 0.1);
  EXPECT_EQ(h.heights.data[1], 0.1);
  EXPECT_EQ(h.heights.data[2], 2.0);
  // An empty bin stays 0.
  h = histogram_bars(doubles({0, 10, 10}), ByteArray(), 3, true);
  EXPECT_EQ(values_of(h.heights), (std::vector<double>{0.1, 0, std::log10(2.0)}));

  // Non-finite values never land outside the bars.
  h = histogram_bars(doubles({0, kNaN, 10, kInf}), ByteArray(), 4, false);
  // Where the NaN and the infinity end up is left open. The test only holds that no more than the
  // four given values are counted and that the number of bars stays the same.
  double total = 0;
  for (uint64_t k = 0; k < h.heights.count; ++k) total += h.heights.data[k];
  EXPECT_LE(total, 4.0);
  EXPECT_EQ(h.heights.count, 4u);

  // Every row skipped: n empty bars at 0, no division by nothing.
  h = histogram_bars(doubles({1, 2}), array_of<uint8_t>({1, 1}), 2, false);
  EXPECT_EQ(values_of(h.heights), (std::vector<double>{0, 0}));
  EXPECT_EQ(values_of(h.centres), (std::vector<double>{0, 0}));
  h = histogram_bars(DoubleArray(), ByteArray(), 2, true);
  EXPECT_EQ(h.heights.count, 2u);
}

// Having no values and having only skipped values are told apart. The first returns false and
// leaves lo and hi alone, which the starting -5 shows; the second returns true and writes 0 to
// both, over the 3 and 7 from the call before.
TEST(FilterLimits, ExtremesOfTheActiveValues) {
  double lo = -5, hi = -5;
  EXPECT_FALSE(active_value_extremes(DoubleArray(), ByteArray(), lo, hi));
  EXPECT_EQ(lo, -5);
  EXPECT_TRUE(active_value_extremes(doubles({9, 3, 7}), array_of<uint8_t>({1, 0, 0}), lo, hi));
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 7);
  EXPECT_TRUE(active_value_extremes(doubles({9, 3}), array_of<uint8_t>({1, 1}), lo, hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
}

TEST(FilterStatistics, TextsLineByLine) {
  ValueStatistics s;
  s.count = 1;
  s.min = s.max = s.mean = s.median = 7;
  s.std_dev = kNaN;
  // The totals come from the arguments, not from s.count: 1 of 3 is 33.33 % and 2 of 3 is 66.67 %.
  // The NaN deviation is printed as 0.
  EXPECT_EQ(histogram_statistics_text(s, 3, 1).view(),
            u"Data Statistics:\r\n\r\nMin= 7\r\nMax= 7\r\nAverage= 7\r\nMedian= 7\r\nStd-Dev= 0\r\n\r\n"
            u"Total data= 3\r\nSkipped data= 1 [ 33.33 %]\r\nRemaining data= 2 [ 66.67 %]\r\n");
  const ValueStatistics none;
  // With a total of 0 the shares are fixed at 0 % skipped and 100 % remaining, so no division by
  // zero reaches the text.
  EXPECT_EQ(scatter_statistics_text(s, none, 0, 0).view(),
            u"Data Statistics:\r\n\r\nMinX= 7\r\nMaxX= 7\r\nAverageX= 7\r\nMedianX= 7\r\nStd-DevX= 0\r\n\r\n"
            u"MinY= 0\r\nMaxY= 0\r\nAverageY= 0\r\nMedianY= 0\r\nStd-DevY= 0\r\n\r\n"
            u"Total data= 0\r\nSkipped data= 0 [ 0 %]\r\nRemaining data= 0 [ 100 %]\r\n");
}

// The share is removed / (total - skipped). From 0.9 on it is a cross, so 45 of the remaining 100
// - 50 is a cross while 89 of 100 is a warning. 0.5 is a warning and 0.4 is not. If there are no
// measurements at all, the status is a cross.
TEST(RemovalStatus, ThresholdsOfTheRemainingMeasurements) {
  struct Case {
    int64_t removed, total, skipped;
    RemovalStatus status;
  };
  const Case cases[] = {
      {90, 100, 0, RemovalStatus::kCross},   {89, 100, 0, RemovalStatus::kWarning},
      {40, 100, 0, RemovalStatus::kNone},    {50, 100, 0, RemovalStatus::kWarning},
      {30, 100, 0, RemovalStatus::kNone},    {45, 100, 50, RemovalStatus::kCross},
      {0, 0, 0, RemovalStatus::kCross},      {25, 100, 50, RemovalStatus::kWarning},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(removal_status(c.removed, c.total, c.skipped), c.status) << c.removed << "/" << c.total;
  }
  EXPECT_EQ(removal_status_text(12).view(), u"Measurements that will be removed: 12");
}

TEST_F(FilterRules, DistinctSkippedIdsAndUnskipAllLogsAlways) {
  ErtProjectData p;
  project_of_currents(p, {1, 2, 3}, {0, 1, 1});
  // The third row gets the id of the second, so two skipped rows stand for one measurement.
  p.quadrupoles.quadrupole_id.data[2] = 2;
  EXPECT_EQ(count_distinct_skipped_ids(p.quadrupoles), 1);
  const uint32_t before = p.quadrupole_stamp;
  unskip_all_quads(p);
  EXPECT_EQ(skips_of(p.quadrupoles), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_GT(p.quadrupole_stamp, before);
  // Nothing is skipped any more, yet the second call still adds its log line.
  unskip_all_quads(p);
  EXPECT_EQ(log_without_stamps(p.log), u"Quadrupole Filter: Unskip All\r\nQuadrupole Filter: Unskip All\r\n");
}

TEST_F(FilterRules, ValuesOfANamedQuantityTransformed) {
  ErtProjectData p;
  project_of_currents(p, {2, -4});
  // 1/2 is 0.5, and 1/-4 is -0.25, which Abs turns into 0.25.
  EXPECT_EQ(values_of(filter_values(p, wstring_from_utf16(u"I [mA]"), true, true, false)),
            (std::vector<double>{0.5, 0.25}));
  // The empty name reads one 0 per row.
  EXPECT_EQ(values_of(filter_values(p, WString(), false, false, false)), (std::vector<double>{0, 0}));
}

}  // namespace

}  // namespace filter_rules_test
