// Duplicate and reciprocal measurements: matching, report, summary,
// removal and noise.
#include "code/ert/data_checks/duplicate_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/code/ert/data_checks/data_check_fixture.h"
#include "tests/core/container_test_util.h"

namespace duplicate_analysis_test {

namespace {

using DuplicateAnalysisTest = EnglishLabels;

// IP voltage of an IP value in mV/V at voltage v (scale 1000).
double ip_voltage_of(double ip, double v) { return -ip * v / 1000.0; }

// Rows 0..2 are one set (row 1 a duplicate of row 0, row 2 their
// reciprocal); row 3 stands alone. Apparent resistivities 100, 110, 90, 50
// and IP 10, 12, 8, 5.
void fill_set_of_three(ErtProjectData& p) {
  // Row 1 swaps the electrodes inside both pairs, row 2 exchanges the current pair with the
  // potential pair. The IP voltages are worked back from the wanted IP value: 10 mV/V at 0.01 V is
  // entered as -0.0001.
  fill_project(p, 8,
               {{1, 1, 2, 5, 6, 100, 0.01, ip_voltage_of(10, 0.01)},
                {2, 2, 1, 6, 5, 100, 0.01, ip_voltage_of(12, 0.01)},
                {3, 5, 6, 1, 2, 100, 0.01, ip_voltage_of(8, 0.01)},
                {4, 0, 3, 4, 7, 100, 0.01, ip_voltage_of(5, 0.01)}});
  // Must come after fill_project, whose refresh of the derived values would otherwise replace
  // these round numbers.
  p.derived.app_res = doubles({100, 110, 90, 50});
}

TEST_F(DuplicateAnalysisTest, DuplicatesAndAReciprocalFormOneSetWithTheirReport) {
  ErtProjectData p;
  fill_set_of_three(p);
  DuplicateAnalysis a;
  ASSERT_TRUE(analyse_repeated_measurements(p.settings, p.electrodes, p.quadrupoles, p.derived, a));
  ASSERT_EQ(a.sets.count, 1u);
  EXPECT_EQ(values_of(a.sets.data[0]), (std::vector<int64_t>{0, 1, 2}));
  // Row 3 has a flag too, although it is in no set. The 1 goes with rows whose current pair has
  // the lower indices (1, 2 against 5, 6), the 0 with row 2, where it is the other way round.
  EXPECT_EQ(values_of(a.reversed), (std::vector<uint8_t>{1, 1, 0, 1}));
  // Three measurements in a set count as two repeats; the ids include the lone row 3, hence 4.
  EXPECT_EQ(a.single_repeats, 2);
  EXPECT_EQ(a.multi_repeats, 0);
  EXPECT_EQ(a.distinct_ids, 4);
  // The resistivities lie up to 10 either side of their mean 100, so 10 %; the IP values lie up to
  // 2 either side of 10, so 20 %. The thresholds of the removal test are chosen around these two
  // spreads.
  EXPECT_DOUBLE_EQ(a.res_spread.data[0], 10.0);
  EXPECT_DOUBLE_EQ(a.ip_spread.data[0], 20.0);
  EXPECT_EQ(std::u16string(a.report.view()), expected_text("repeats_report.csv"));
  EXPECT_EQ(std::u16string(duplicate_summary_text(a).view()), expected_text("repeats_summary.txt"));
}

// Ids 10 and 11 hold the same two rows in opposite order. Id 12 shares the row 0, 1, 4, 5 with
// them but not its other one, so a single common row must not make a match.
TEST_F(DuplicateAnalysisTest, MultiRowMeasurementsMatchInAnyRowOrder) {
  ErtProjectData p;
  fill_project(p, 8,
               {{10, 0, 1, 4, 5}, {10, 2, 3, 4, 5}, {11, 2, 3, 4, 5}, {11, 0, 1, 4, 5}, {12, 0, 1, 4, 5},
                {12, 2, 7, 4, 5}});
  DuplicateAnalysis a;
  ASSERT_TRUE(analyse_repeated_measurements(p.settings, p.electrodes, p.quadrupoles, p.derived, a));
  ASSERT_EQ(a.sets.count, 1u);
  EXPECT_EQ(a.single_sets, 0u);
  // A set lists rows, two for each of the ids 10 and 11, while repeats are counted by id: one
  // repeat among three ids, the 1/3 of the summary.
  EXPECT_EQ(a.sets.data[0].count, 4u);
  EXPECT_EQ(a.single_repeats, 0);
  EXPECT_EQ(a.multi_repeats, 1);
  EXPECT_EQ(a.distinct_ids, 3);
  EXPECT_NE(std::u16string(duplicate_summary_text(a).view()).find(u"Multisource Duplicate/Reciprocal= \r\n1/3 (33.33%)"),
            std::u16string::npos);
}

// A set of single-row measurements (duplicates and reciprocals, a
// multi-row id 2 apart) and a set of multi-row ones whose ids repeat on
// several rows. Each row names every other id of each kind once, in
// first-seen order, never its own.
TEST_F(DuplicateAnalysisTest, IdListsNameEveryOtherIdOnceInFirstSeenOrder) {
  ErtProjectData p;
  // Id 13 exchanges the pairs in both rows of id 10, which makes it the reciprocal of ids 10 and
  // 11; ids 8 and 12 have no partner.
  fill_project(p, 8,
               {{1, 1, 2, 5, 6, 100, 0.01, ip_voltage_of(10, 0.01)},
                {2, 5, 6, 1, 2, 100, 0.011, ip_voltage_of(11, 0.011)},
                {3, 1, 2, 5, 6, 100, 0.012, ip_voltage_of(12, 0.012)},
                {2, 2, 1, 6, 5, 100, 0.009, ip_voltage_of(9, 0.009)},
                {5, 6, 5, 2, 1, 100, 0.013, ip_voltage_of(13, 0.013)},
                {6, 1, 2, 5, 6, 100, 0.014, ip_voltage_of(14, 0.014)},
                {7, 5, 6, 1, 2, 100, 0.008, ip_voltage_of(8, 0.008)},
                {8, 0, 3, 4, 7, 100, 0.01, ip_voltage_of(5, 0.01)},
                {10, 0, 1, 4, 5},
                {10, 2, 3, 4, 5},
                {11, 2, 3, 4, 5},
                {11, 0, 1, 4, 5},
                {13, 4, 5, 0, 1},
                {13, 4, 5, 2, 3},
                {12, 0, 1, 4, 5},
                {12, 2, 7, 4, 5}});
  DuplicateAnalysis a;
  ASSERT_TRUE(analyse_repeated_measurements(p.settings, p.electrodes, p.quadrupoles, p.derived, a));
  EXPECT_EQ(std::u16string(a.report.view()), expected_text("id_lists_report.csv"));
}

TEST_F(DuplicateAnalysisTest, AnInvalidValueLeavesTheDifferenceEmpty) {
  ErtProjectData p;
  fill_project(p, 8, {{1, 1, 2, 5, 6}, {2, 1, 2, 5, 6}});
  p.derived.app_res = doubles({-1, 80});
  DuplicateAnalysis a;
  ASSERT_TRUE(analyse_repeated_measurements(p.settings, p.electrodes, p.quadrupoles, p.derived, a));
  EXPECT_EQ(a.res_differences.count, 0u);
  const std::u16string report(a.report.view());
  // ID .. N, AppRes, Rec (none), Dupl, Diff (empty), spread of the one valid value.
  EXPECT_NE(report.find(u"1,Line,2,Line,3,Line,6,Line,7,-1,,80,,0,"), std::u16string::npos) << std::string(report.begin(), report.end());
  // A row's own value is printed even when invalid, as the -1 above, but an invalid partner leaves
  // the duplicate column blank. Electrode indices 1, 2, 5, 6 appear counted from one, as 2, 3, 6,
  // 7.
  EXPECT_NE(report.find(u"2,Line,2,Line,3,Line,6,Line,7,80,,,,0,"), std::u16string::npos) << std::string(report.begin(), report.end());
}

TEST_F(DuplicateAnalysisTest, CableNamesWithSeparatorsAreQuoted) {
  EXPECT_EQ(csv_field(u"Line"), u"Line");
  EXPECT_EQ(csv_field(u"North, 2"), u"\"North, 2\"");
  EXPECT_EQ(csv_field(u"say \"A\""), u"\"say \"\"A\"\"\"");
  EXPECT_EQ(csv_field(u"a\r\nb"), u"\"a\r\nb\"");
  EXPECT_EQ(csv_field(u"tab\there"), u"tab\there");
}

TEST_F(DuplicateAnalysisTest, StatisticsUseTheUpperMiddleAndZeroWhenEmpty) {
  ErtProjectData p;
  fill_project(p, 8, {{1, 0, 1, 2, 3}, {2, 4, 5, 6, 7}});
  DuplicateAnalysis a;
  ASSERT_TRUE(analyse_repeated_measurements(p.settings, p.electrodes, p.quadrupoles, p.derived, a));
  EXPECT_EQ(a.sets.count, 0u);
  EXPECT_EQ(a.res_median, 0.0);
  EXPECT_EQ(a.ip_mean, 0.0);
  // Without repeats the noise settings stay.
  const double before = p.settings.res_noise_percent.value;
  set_noise_from_repeats(p.settings, a);
  EXPECT_EQ(p.settings.res_noise_percent.value, before);
  EXPECT_FALSE(p.settings.res_noise_percent.set);
  a.res_differences = doubles({4, 1, 3, 2});
  DoubleArray copy;
  ASSERT_TRUE(copy.assign(a.res_differences));
  // Sorted, the values are 1, 2, 3, 4: with an even count the upper middle one is taken, not the
  // average 2.5.
  EXPECT_EQ(DoubleArray::median(std::move(copy)), 3.0);
}

TEST_F(DuplicateAnalysisTest, NoiseComesFromMediansAboveZeroRoundedToTwoDecimals) {
  ErtProjectData p;
  fill_set_of_three(p);
  DuplicateAnalysis a;
  ASSERT_TRUE(analyse_repeated_measurements(p.settings, p.electrodes, p.quadrupoles, p.derived, a));
  set_noise_from_repeats(p.settings, a);
  // This agrees with row 1 set against the average of the other two: 110 - 95 = 15, and 15 / 110
  // is 13.636 %. For IP it is 12 - 9 = 3, and 3 / 12 is 25 %.
  EXPECT_DOUBLE_EQ(p.settings.res_noise_percent.value, 13.64);
  EXPECT_TRUE(p.settings.res_noise_percent.set);
  EXPECT_DOUBLE_EQ(p.settings.ip_noise_percent.value, 25.0);
  EXPECT_TRUE(p.settings.ip_noise_percent.set);
}

TEST_F(DuplicateAnalysisTest, SurvivorIsNearestTheMeanOfThreeElseTheSmallestId) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    int64_t survivor;
  };
  // With 100 mA the three candidates have 0.1, 0.5 and 0.2 ohm; the mean is 0.267 and id 5 is
  // nearest. Without current the IP values 1, 20 and 9 decide, with mean 10. In the tie all four
  // are exactly 0.25 ohm from the mean 0.5, so the first row wins, not the smallest id. In the
  // last case id 3 has two rows, which leaves one candidate and brings back the smallest id of the
  // set, 3 itself.
  const Case cases[] = {
      {"two candidates", {{7, 1, 2, 5, 6, 100, 0.01}, {3, 1, 2, 5, 6, 100, 0.05}}, 3},
      {"three candidates",
       {{7, 1, 2, 5, 6, 100, 0.01}, {3, 1, 2, 5, 6, 100, 0.05}, {5, 1, 2, 5, 6, 100, 0.02}},
       5},
      {"three by IP when resistances are missing",
       {{7, 1, 2, 5, 6, 0, 0.01, ip_voltage_of(1, 0.01)},
        {3, 1, 2, 5, 6, 0, 0.01, ip_voltage_of(20, 0.01)},
        {5, 1, 2, 5, 6, 0, 0.01, ip_voltage_of(9, 0.01)}},
       5},
      {"the first of the nearest",
       {{9, 1, 2, 5, 6, 1000, 0.25}, {8, 1, 2, 5, 6, 1000, 0.75}, {4, 1, 2, 5, 6, 1000, 0.25}, {6, 1, 2, 5, 6, 1000, 0.75}},
       9},
      {"multi-row ids are no candidates",
       {{7, 1, 2, 5, 6, 100, 0.01}, {3, 1, 2, 5, 6, 100, 0.05}, {3, 1, 2, 5, 6, 100, 0.02}},
       3},
  };
  for (const Case& c : cases) {
    QuadrupoleTable q;
    fill_rows(q, c.rows);
    Int64Array set;
    // The set holds row indices, whereas the function returns an id.
    for (uint64_t i = 0; i < q.count; ++i) set.push_back(static_cast<int64_t>(i));
    EXPECT_EQ(duplicate_survivor_id(q, set, 1000), c.survivor) << c.name;
  }
}

TEST_F(DuplicateAnalysisTest, RemovalFollowsTheChosenAction) {
  struct Case {
    const char* name;
    int action;
    double threshold_res, threshold_ip;
    std::vector<uint8_t> skips;
  };
  // Set {0, 1, 2} (ids 1, 2, 3, resistances 10, 10, 10 apart by voltage);
  // row 3 alone. Spreads: 10 % resistivity, 20 % IP.
  const Case cases[] = {
      {"remove anything", kRemoveAnything, 0, 0, {0, 0, 0, 0}},
      {"remove duplicated", kRemoveDuplicated, 0, 0, {0, 1, 1, 0}},
      {"bad by resistivity", kRemoveBadMeasurements, 5, 0, {1, 1, 1, 0}},
      {"not bad enough", kRemoveBadMeasurements, 15, 25, {0, 0, 0, 0}},
      {"bad by IP", kRemoveBadMeasurements, 0, 15, {1, 1, 1, 0}},
      {"negative threshold removes duplicates", kRemoveBadMeasurements, -1, 0, {0, 1, 1, 0}},
      {"keep only duplicated", kKeepOnlyDuplicated, 0, 0, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    // Each case needs a new project, because the removal changes the skip flags of the table it is
    // given.
    ErtProjectData p;
    fill_set_of_three(p);
    DuplicateAnalysis a;
    ASSERT_TRUE(analyse_repeated_measurements(p.settings, p.electrodes, p.quadrupoles, p.derived, a));
    // Limits of 15 and 25 lie above both spreads and spare the set; 5 for resistivity or 15 for IP
    // lies below and takes all its rows, with no survivor.
    remove_repeated_measurements(p.quadrupoles, a, c.action, c.threshold_res, c.threshold_ip, 1000);
    EXPECT_EQ(skips_of(p.quadrupoles), c.skips) << c.name;
  }
}

}  // namespace

}  // namespace duplicate_analysis_test
