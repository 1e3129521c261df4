// The decisions of the check before a run: thresholds, low-current
// electrodes, the trial pass, the auto-filter, its report and the
// automatic mesh settings.
#include "code/ert/data_checks/pre_run_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "code/ert/data_checks/quad_filters.h"
#include "tests/code/ert/data_checks/data_check_fixture.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/wide_text.h"
#include "tests/support/test_support.h"

namespace pre_run_check_test {

namespace {

using PreRunCheck = EnglishLabels;

TEST(PreRunCheckLimits, CurrentThresholdAndResistivityLimit) {
  struct QCase {
    std::vector<double> currents;
    double q;
  };
  const QCase q_cases[] = {{{9.99, -9.99}, 0.01}, {{10, -10}, 0.1}, {{5, 15}, 0.1}, {{}, 0.1}, {{NAN, 1}, 0.1}};
  for (const QCase& c : q_cases) EXPECT_EQ(auto_filter_current_threshold(doubles(c.currents)), c.q);
  // Only values other than 0 and -1 count; none gives 3e6; one gives NaN.
  EXPECT_DOUBLE_EQ(auto_filter_res_limit(doubles({0, -1, 0})), 3000000.0);
  EXPECT_TRUE(std::isnan(auto_filter_res_limit(doubles({0, 50}))));
  EXPECT_DOUBLE_EQ(auto_filter_res_limit(doubles({90, 110, -1, 0})), 100.0 + 3.0 * std::sqrt(200.0));
}

TEST(PreRunCheckLimits, LowCurrentElectrodesAreThoseOfOnlyLowCurrentRows) {
  // Electrode 0 feeds only low currents (one row already skipped); 1 feeds
  // one strong row too; 5 is never A or B; -1 is at infinity.
  QuadrupoleTable q;
  fill_rows(q, {{1, 0, 1, 2, 3, 0.005}, {2, 0, -1, 5, 4, -0.001, 0.01, 0, 0, 1}, {3, 1, 2, 3, 4, 20},
                {4, 3, -1, 5, 6, 0.009}});
  EXPECT_EQ(values_of(low_current_electrodes(q, 7, doubles({0.005, -0.001, 20, 0.009}), 0.01)),
            (std::vector<int64_t>{0, 3}));
  // Exactly at the threshold is not low.
  EXPECT_EQ(values_of(low_current_electrodes(q, 7, doubles({0.01, 0.01, 20, 0.01}), 0.01)), (std::vector<int64_t>{}));
}

// Rows: currents 1 mA (mean below 10: Q = 0.01) with boundary values.
std::vector<Row> boundary_rows() {
  return {
      {1, 0, 1, 2, 3, 0.01, 0.01},    // |I| = Q: kept
      {2, 1, 2, 3, 4, 0.005, 0.01},   // low current: hit by test 1
      {3, 2, 3, 4, 5, 1, 0.0001},     // V = 0.1 mV: kept
      {4, 3, 4, 5, 6, 1, 0.00005},    // V = 0.05 mV: hit by test 2
      {5, 4, 5, 6, 7, 1, 0.01},       // fine
      {5, 4, 5, 7, 8, 1, 0.01},       // same id as the row before
  };
}

TEST_F(PreRunCheck, TrialCountsOnACopyAndLeavesTheTableAsItWas) {
  ErtProjectData p;
  fill_project(p, 10, boundary_rows());
  p.derived.app_res = doubles({100, 100, 100, 100, 100, 100});  // all equal: U = 100 keeps them
  AutoFilterPlan plan;
  ASSERT_TRUE(plan_auto_filter(p, plan));
  EXPECT_EQ(plan.current_threshold, 0.01);
  EXPECT_EQ(values_of(plan.low_current), (std::vector<int64_t>{}));
  AutoFilterTrial trial;
  const uint32_t stamp = p.quadrupole_stamp;
  ASSERT_TRUE(trial_auto_filter(p.quadrupoles, plan, trial));
  EXPECT_EQ(trial.counts[0], 1);
  EXPECT_EQ(trial.counts[1], 1);
  EXPECT_TRUE(trial.worth_asking());
  EXPECT_EQ(skips_of(p.quadrupoles), (std::vector<uint8_t>(6, 0)));
  EXPECT_EQ(p.quadrupole_stamp, stamp);
  // Standard deviations and IP read 0 where unmeasured: held, nothing hit.
  EXPECT_TRUE(plan.tests[2].held);
  EXPECT_TRUE(plan.tests[4].held);
  EXPECT_EQ(trial.counts[2] + trial.counts[3] + trial.counts[4], 0);
}

TEST_F(PreRunCheck, AutoFilterSkipsLogsAndReports) {
  ErtProjectData p;
  fill_project(p, 10, boundary_rows());
  p.derived.app_res = doubles({100, 100, 100, 100, 100, 100});  // all equal: U = 100 keeps them
  AutoFilterPlan plan;
  ASSERT_TRUE(plan_auto_filter(p, plan));
  const int64_t total = apply_auto_filter(p, plan);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(skips_of(p.quadrupoles), (std::vector<uint8_t>{0, 1, 0, 1, 0, 0}));
  // Every test is logged, also with a count of 0.
  const std::u16string log = log_without_stamps(p.log);
  EXPECT_NE(log.find(u"Entity= \"I [mA]\";\r\n\t\tMode= \"Inside Limits\"; Min= -0.01; Max= 0.01;\r\n\t\tNumSkip= 1; "),
            std::u16string::npos)
      << std::string(log.begin(), log.end());
  EXPECT_NE(log.find(u"Entity= \"V [mV]\";\r\n\t\tMode= \"Inside Limits\"; Min= -0.1; Max= 0.1;\r\n\t\tNumSkip= 1; "),
            std::u16string::npos);
  EXPECT_NE(log.find(u"Entity= \"App Res [Ohm*m]\";\r\n\t\tMode= \"Outside Limits\"; Min= 0; Max= "),
            std::u16string::npos);
  EXPECT_NE(log.find(u"Entity= \"StdDev V [%]\";\r\n\t\tMode= \"Outside Limits\"; Min= -5; Max= 5;\r\n\t\tNumSkip= 0; "),
            std::u16string::npos);
  EXPECT_NE(log.find(u"Entity= \"IP [mV/V]\";\r\n\t\tMode= \"Outside Limits\"; Min= 0; Max= 100;\r\n\t\tNumSkip= 0; "),
            std::u16string::npos);
  EXPECT_EQ(std::u16string(auto_filter_report(p.electrodes, plan.low_current, total, 5).view()),
            u"Total measurements removed: 2/5 [40%]");
}

TEST_F(PreRunCheck, LowCurrentElectrodeIsSkippedFirstAndReported) {
  ErtProjectData p;
  // Electrode 0 only in a low-current row; the others feed 1 mA.
  fill_project(p, 10, {{1, 0, 1, 2, 3, 0.001, 0.01}, {2, 1, 2, 3, 4, 1, 0.01}, {3, 2, 3, 4, 5, 1, 0.01}});
  p.derived.app_res = doubles({100, 100, 100});
  AutoFilterPlan plan;
  ASSERT_TRUE(plan_auto_filter(p, plan));
  EXPECT_EQ(values_of(plan.low_current), (std::vector<int64_t>{0}));
  AutoFilterTrial trial;
  ASSERT_TRUE(trial_auto_filter(p.quadrupoles, plan, trial));
  EXPECT_TRUE(trial.low_current_in_use);
  const int64_t total = apply_auto_filter(p, plan);
  EXPECT_EQ(total, 1);  // the current test finds the row already skipped
  EXPECT_EQ(std::u16string(auto_filter_report(p.electrodes, plan.low_current, total, 3).view()),
            u"Some electrode was working bad:\n\rLine - 1\r\n\r\nTotal measurements removed: 1/3 [33%]");
  EXPECT_EQ(log_without_stamps(p.log).find(u"Quadrupole Filter on skipped Electrodes:\r\n\t\tLine - 1;"), 0u);
}

// A listed electrode whose rows are all skipped already: nothing to ask.
TEST_F(PreRunCheck, NothingToAskWhenTheTrialFindsNothing) {
  ErtProjectData p;
  fill_project(p, 10, {{1, 0, 1, 2, 3, 0.001, 0.01, 0, 0, 1}, {2, 1, 2, 3, 4, 1, 0.01}});
  p.derived.app_res = doubles({100, 100});
  AutoFilterPlan plan;
  ASSERT_TRUE(plan_auto_filter(p, plan));
  EXPECT_EQ(values_of(plan.low_current), (std::vector<int64_t>{0}));
  AutoFilterTrial trial;
  ASSERT_TRUE(trial_auto_filter(p.quadrupoles, plan, trial));
  EXPECT_FALSE(trial.worth_asking());
}

TEST_F(PreRunCheck, AllResistivitiesMissingStillRemoveTheNegativeOnes) {
  ErtProjectData p;
  fill_project(p, 10, {{1, 0, 1, 2, 3, 1, 0.01}, {2, 1, 2, 3, 4, 1, 0.01}, {3, 2, 3, 4, 5, 1, 0.01}});
  p.derived.app_res = doubles({0, -1, -1});
  AutoFilterPlan plan;
  ASSERT_TRUE(plan_auto_filter(p, plan));
  EXPECT_EQ(plan.res_limit, 3000000.0);
  EXPECT_EQ(apply_auto_filter(p, plan), 2);
  EXPECT_EQ(skips_of(p.quadrupoles), (std::vector<uint8_t>{0, 1, 1}));
}

TEST(PreRunCheckReport, PercentToTwoSignificantDigits) {
  ElectrodeTable e;
  struct Case {
    int64_t total, ids;
    const char16_t* text;
  };
  const Case cases[] = {{57, 600, u"Total measurements removed: 57/600 [9.5%]"},
                        {0, 10, u"Total measurements removed: 0/10 [0%]"},
                        {1, 3, u"Total measurements removed: 1/3 [33%]"},
                        {2, 3, u"Total measurements removed: 2/3 [67%]"},
                        {1, 7000, u"Total measurements removed: 1/7000 [0.014%]"}};
  for (const Case& c : cases) {
    EXPECT_EQ(std::u16string(auto_filter_report(e, Int64Array(), c.total, c.ids).view()), c.text);
  }
}

TEST(PreRunCheckMesh, LayoutSettingsByLevelAndTopography) {
  struct Case {
    bool level, topography;
    bool flat_grid, flat_z_bottom, update_z, use_elec;
  };
  // flat_z_bottom is true by default: "unchanged" keeps it.
  const Case cases[] = {{true, false, true, true, false, false},
                        {true, true, false, false, true, false},
                        {false, false, false, false, false, true},
                        {false, true, false, false, false, true}};
  for (const Case& c : cases) {
    RunSettings s;
    set_auto_mesh_layout(s, c.level, c.topography);
    EXPECT_EQ(s.flat_grid.value, c.flat_grid);
    EXPECT_EQ(s.flat_z_bottom.value, c.flat_z_bottom);
    EXPECT_EQ(s.update_z_surface_electrodes.value, c.update_z);
    EXPECT_EQ(s.use_elec_in_topography.value, c.use_elec);
  }
  ElectrodeTable e;
  fill_line_electrodes(e, 3);
  EXPECT_TRUE(electrodes_level(e));
  e.terrain_elevation.data[2] = 0.5;
  EXPECT_FALSE(electrodes_level(e));
  e.terrain_elevation.data[2] = 0;
  e.z.data[1] = -1;
  EXPECT_FALSE(electrodes_level(e));
}

TEST_F(PreRunCheck, AutomaticMeshSettingsFollowTheUpdaters) {
  ErtProjectData p;
  std::vector<Row> rows;
  for (int64_t i = 0; i + 3 < 24; ++i) rows.push_back({i + 1, i, i + 1, i + 2, i + 3, 100, 0.01 * static_cast<double>(i + 1)});
  fill_project(p, 24, rows);
  ASSERT_TRUE(prepare_auto_mesh_settings(p));
  EXPECT_TRUE(p.settings.flat_grid.value);
  EXPECT_FALSE(p.settings.use_elec_in_topography.value);
}

// The example survey is what a newcomer opens first; its measurements are
// realistic (positive chargeability, noise that keeps each sign), so the
// desktop's automatic filter keeps them all and a desktop run inverts the
// same data as the demo.
TEST_F(PreRunCheck, TheExampleSurveyPassesTheAutoFilterWhole) {
  ErtProjectData p;
  ASSERT_TRUE(read_project_data_file(p, widetext::wide(testsupport::data_path("../../examples/survey/inversion.data"))));
  refresh_quad_derived_values(p, [] { return 1; });
  AutoFilterPlan plan;
  ASSERT_TRUE(plan_auto_filter(p, plan));
  EXPECT_EQ(values_of(plan.low_current), (std::vector<int64_t>{}));
  AutoFilterTrial trial;
  ASSERT_TRUE(trial_auto_filter(p.quadrupoles, plan, trial));
  EXPECT_EQ(std::vector<int64_t>(trial.counts.begin(), trial.counts.end()), std::vector<int64_t>(kAutoFilterTests, 0));
  EXPECT_FALSE(trial.worth_asking());
}

}  // namespace

}  // namespace pre_run_check_test
