/*
 * Checks the limits applied when model parameters move to and from logarithms, and the reweighting
 * that reduces the influence of large data residuals. The reweighting updates the weights in place
 * and appends its ratio to a list, so calls made in sequence share state.
 */
#include "solver/parameter_transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"

namespace parameter_transforms_test {

namespace {

TEST(ParameterTransforms, ClampsOfEachKind) {
  DoubleArray out;
  ASSERT_TRUE(to_log_parameter(doubles({0, -5, 1, 1e12}), out));
  EXPECT_EQ(values_of(out), (std::vector<double>{std::log(1e-10), std::log(1e-10), 0.0, std::log(1e10)}));
  // A named array is needed because the call also clamps its input in place, to the range -30 to
  // 30.
  DoubleArray params = doubles({40, -40, 0});
  ASSERT_TRUE(from_log_parameter(params, out));
  EXPECT_EQ(values_of(out), (std::vector<double>{std::exp(30.0), std::exp(-30.0), 1.0}));
  EXPECT_EQ(values_of(params), (std::vector<double>{30, -30, 0}));
  ASSERT_TRUE(clamp_ip_parameter(doubles({-2e8, 5, 2e10}), out));
  EXPECT_EQ(values_of(out), (std::vector<double>{-1e8, 5, 1e10}));
}

TEST(RobustReweighting, RatioKeepsTheWeightedMisfitAndWeightsNeverExceedTheFirst) {
  ErrorCapture log;
  DoubleArray ratios;
  // Every residual 0: ratio 0, every weight 0.
  DoubleArray w = doubles({2, 3});
  EXPECT_EQ(reweight_data_robust(doubles({2, 3}), doubles({1, 1}), doubles({1, 1}), w, ratios), 0.0);
  EXPECT_EQ(values_of(w), (std::vector<double>{0, 0}));
  // One datum: the ratio undoes the division.
  w = doubles({4});
  // The residual is 2 and the weight 4, so the ratio is sqrt(2 * 4) = sqrt(8). The weight would
  // return to 4 but is held at the first weight, 3.
  const double ratio = reweight_data_robust(doubles({3}), doubles({0}), doubles({2}), w, ratios);
  EXPECT_NEAR(ratio, std::sqrt(8.0), 1e-12);
  EXPECT_EQ(values_of(w), (std::vector<double>{3}));
  // Large residuals lose weight against small ones.
  w = doubles({1, 1});
  reweight_data_robust(doubles({10, 10}), doubles({0, 0}), doubles({1, 100}), w, ratios);
  // Dividing by the root of the weighted residual, 1 and 10 here, leaves weights ten to one.
  EXPECT_GT(w.data[0] / w.data[1], 9.9);
  EXPECT_NEAR(1 * w.data[0] + 100 * w.data[1], 101.0, 1e-9);
  // One ratio per call, the zero ratio included.
  EXPECT_EQ(ratios.count, 3u);
  EXPECT_NE(log.text().find("LOG: ") , std::string::npos);
  EXPECT_NE(log.text().find("       0.000000\r\n"), std::string::npos);
}

}  // namespace

}  // namespace parameter_transforms_test
