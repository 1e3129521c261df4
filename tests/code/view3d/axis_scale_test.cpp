// The axes node's scales and label formats.
#include <gtest/gtest.h>

#include <cmath>

#include "code/view3d/axis_scale.h"
#include "ert/wide_text.h"

namespace axis_scale_test {

namespace {

using widetext::narrow;

TEST(AxisScale, NiceScalesForTypicalBounds) {
  struct Case {
    double min, max;
    double a, e, step;
    uint64_t minor;
  } cases[] = {
      {0, 6, 0, 6, 1, 9},
      {0, 1000, 0, 1000, 200, 1},
      {3, 3, 2.4, 3.6, 0.2, 1},  // equal bounds widened to 2.5..3.5: seven ticks of 0.2
      {-0.37, 2.21, -0.5, 2.5, 0.5, 4},
  };
  for (const auto& c : cases) {
    const NiceAxisScale s = compute_nice_axis_scale(c.min, c.max);
    EXPECT_NEAR(s.minimum, c.a, 1e-12) << c.min << ".." << c.max;
    EXPECT_NEAR(s.maximum, c.e, 1e-12) << c.min << ".." << c.max;
    EXPECT_NEAR(s.step, c.step, 1e-12) << c.min << ".." << c.max;
    EXPECT_EQ(s.minor_ticks, c.minor) << c.min << ".." << c.max;
  }
  const NiceAxisScale bad = compute_nice_axis_scale(0, INFINITY);
  EXPECT_EQ(bad.step, 0);
}

TEST(AxisScale, ReconcileStepTicksAndLockedCases) {
  // Step 0.3 on 0..1: four ticks, the drawn maximum 0.9, typed 1 greyed.
  AxisScaleResult r = reconcile_axis_scale(AxisScaleInput{0, 1, 0.3, 5, false});
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.ticks, 4u);
  EXPECT_NEAR(r.maximum, 0.9, 1e-15);
  EXPECT_FALSE(r.maximum_active);
  EXPECT_TRUE(r.ticks_shown);
  EXPECT_FALSE(r.step_shown);
  // A step that ends on the maximum keeps it active.
  r = reconcile_axis_scale(AxisScaleInput{0, 1, 0.25, 5, false});
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.ticks, 5u);
  EXPECT_TRUE(r.maximum_active);
  // Steps that give no drawable scale.
  for (double step : {0.0, -0.5, 3.0, double(NAN), double(INFINITY), 1e-300}) {
    r = reconcile_axis_scale(AxisScaleInput{0, 1, step, 5, false});
    EXPECT_FALSE(r.valid) << step;
    EXPECT_TRUE(r.maximum_active) << step;
  }
  // Locked ticks: the step follows.
  r = reconcile_axis_scale(AxisScaleInput{-1, 1, 0.4, 5, true});
  EXPECT_TRUE(r.valid);
  EXPECT_DOUBLE_EQ(r.step, 0.5);
  EXPECT_TRUE(r.step_shown);
  EXPECT_FALSE(r.ticks_shown);
  EXPECT_FALSE(reconcile_axis_scale(AxisScaleInput{-1, 1, 0.4, 1, true}).valid);
  // Minimum not below maximum.
  EXPECT_FALSE(reconcile_axis_scale(AxisScaleInput{1, 1, 0.4, 5, true}).valid);
  EXPECT_FALSE(reconcile_axis_scale(AxisScaleInput{2, 1, 0.4, 5, false}).valid);
}

TEST(AxisScale, LabelFormatCarriesTheDigits) {
  EXPECT_EQ(narrow(axis_label_format(3)), "%-6.3g");
  EXPECT_EQ(narrow(axis_label_format(12)), "%-6.12g");
}

}  // namespace

}  // namespace axis_scale_test
