/*
 * Checks the figures that an inversion reports about its fit: rounding to three digits, the misfit
 * and smoothness lines, and the line of data values. The printing functions are judged by the text
 * that ErrorCapture collects, so the capture has to exist before they are called.
 */
#include "solver/inversion_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/core/container_test_util.h"
#include "tests/solver/forward_survey.h"

namespace inversion_statistics_test {

namespace {

TEST(InversionStatistics, ThreeDigitRoundingAndMisfitFigures) {
  struct Case {
    double v, r;
  };
  // 123456 loses its last three digits, and 9.996 carries over to 10.
  for (const Case c : {Case{0.012345, 0.0123}, Case{123456, 123000}, Case{0.5, 0.5}, Case{9.996, 10}, Case{0, 0},
                       Case{-8.2916, -8.29}})
    EXPECT_NEAR(round_three_digits(c.v), c.r, std::fabs(c.r) * 1e-12) << c.v;
  ErrorCapture log;
  ForwardSurvey one_survey;
  ASSERT_TRUE(one_survey.build_unit_cells(1, 1, 1));
  MeshModel& one = one_survey.mesh;
  // One of two data is off by 10 %, hence sqrt(0.01 / 2) = 7.07 %; a single cell has no neighbour
  // to differ from.
  inversion_statistics(doubles({100, 50}), doubles({110, 50}), doubles({1, 1}), one, doubles({5}));
  const std::string t = log.text();
  for (const char* line : {"Data RMS (weighted, version 1)= 8.29 perc", "Data RMS (standard formulation)= 7.07 perc",
                           "Model smoothness variability = 0 perc",
                           "Model smoothness variability (distance normalized)= 0 perc/m"})
    EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
}

TEST(InversionStatistics, DataValuesLineCarriesMinusOneWithoutIp) {
  ErrorCapture log;
  RunSettings settings;
  SolverWorkRecord work;
  work.group_v = doubles({0.5, 0.25});
  work.group_ip = doubles({-1, -1});
  work.group_calc_v = doubles({0.5, 0.125});
  work.group_calc_ip = doubles({-1, -1});
  EXPECT_TRUE(print_data_values(settings, work));
  EXPECT_NE(log.text().find("IDP: 0.5\t-1\t0.5\t-1\t\t0.25\t-1\t0.125\t-1\t\t\r\n"), std::string::npos) << log.text();
}

}  // namespace

}  // namespace inversion_statistics_test
