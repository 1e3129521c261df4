// The slider's arithmetic: position counts, positions and values, typed
// values against the limits, range entries and loaded records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "code/widgets/slider_scale.h"

namespace slider_scale_test {

namespace {

// The range starts equal to the limits, so a test that needs a narrower range has to set it
// afterwards. The step request goes through slider_steps first, which makes s.steps the corrected
// position count and not the number passed in. The clamp flags keep their defaults.
SliderScale scale_over(double min, double max, int64_t steps) {
  SliderScale s;
  s.limit_min = s.range_min = min;
  s.limit_max = s.range_max = max;
  s.steps = slider_steps(min, max, steps);
  return s;
}

// A request of -1 derives the count from the width: 0..9.7 is cut to 9 whole units and gives 10
// positions, one more than the units. Reversed and zero-width ranges fall to the minimum of 2, as
// do requests of 0 and 1. A width of 1e30 and the request -7 both end at kMaxSliderSteps.
TEST(SliderScale, SetUpCountsKeepAtLeastTwoPositions) {
  const struct {
    double min, max;
    int64_t steps;
    uint64_t expected;
  } cases[] = {
      {1, 50, 50, 50},   {0, 1, -1, 2},  {0, 10, -1, 11}, {0, 9.7, -1, 10}, {0, 1, 999, 999},
      {0, 1, 0, 2},      {0, 1, 1, 2},   {5, 1, -1, 2},   {3, 3, -1, 2},    {0, 1e30, -1, kMaxSliderSteps},
      {0, 1, -7, kMaxSliderSteps},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(slider_steps(c.min, c.max, c.steps), c.expected) << c.min << ".." << c.max << " steps " << c.steps;
  }
}

TEST(SliderScale, PositionsAndValuesAtTheEnds) {
  // Fifty positions, numbered 0 to 49, over a width of 49 make one position worth exactly one
  // unit, so the expected values can be read off directly. Values outside the range land on the
  // nearer end.
  const SliderScale s = scale_over(1, 50, 50);
  EXPECT_EQ(slider_position(s, 50), 49u);
  EXPECT_EQ(slider_position(s, 1), 0u);
  EXPECT_EQ(slider_position(s, 10.5), 9u);  // 9.5 / 49 x 49 truncated
  EXPECT_EQ(slider_position(s, -3), 0u);
  EXPECT_EQ(slider_position(s, 80), 49u);
  EXPECT_EQ(slider_value(s, 49), 50);
  EXPECT_EQ(slider_value(s, 0), 1);

  // With only two positions, truncation keeps 0.99 at position 0; the slider reaches position 1
  // only at the full maximum.
  const SliderScale two = scale_over(0, 1, -1);
  EXPECT_EQ(slider_value(two, 1), 1);
  EXPECT_EQ(slider_position(two, 0.99), 0u);
}

TEST(SliderScale, ZeroWidthRangeAndTooFewStepsNeverDivideByZero) {
  // A zero width would be the divisor when a value is turned into a position. Here every value
  // gives position 0 and even position 500 gives back 4.
  SliderScale flat = scale_over(4, 4, 999);
  EXPECT_EQ(slider_position(flat, 4), 0u);
  EXPECT_EQ(slider_position(flat, 9), 0u);
  EXPECT_EQ(slider_value(flat, 500), 4);

  SliderScale one_step = scale_over(0, 1, 5);
  // One step would leave steps - 1 = 0 as the divisor. Setting the field directly bypasses the
  // minimum of two in slider_steps, so the conversions have to cope by themselves.
  one_step.steps = 1;  // a record made elsewhere
  EXPECT_EQ(slider_position(one_step, 1), 1u);
  EXPECT_EQ(slider_value(one_step, 1), 1);
  EXPECT_TRUE(std::isfinite(slider_value(one_step, 0)));
  // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
  EXPECT_EQ(slider_position(one_step, std::numeric_limits<double>::quiet_NaN()), 0u);
}

TEST(SliderScale, TypedValuesAgainstClampedLimits) {
  SliderScale s = scale_over(1, 50, 50);
  const struct {
    bool parsed;
    double value;
    bool clamp_low, clamp_high, accepted;
  } cases[] = {
      {true, 60, true, true, false},  {true, 60, true, false, true},  {true, 0.5, true, true, false},
      {true, 0.5, false, true, true}, {true, 50, true, true, true},   {true, 1, true, true, true},
      {false, 10, true, true, false}, {true, INFINITY, false, false, false},
  };
  // A limit counts only while its clamp flag is on, and a value equal to the limit is accepted. So
  // 60 passes once clamp_high is off, while infinity is refused even with both flags off, and
  // unparsed text is refused although its number 10 would fit.
  for (const auto& c : cases) {
    s.clamp_low = c.clamp_low;
    s.clamp_high = c.clamp_high;
    EXPECT_EQ(slider_accepts_typed_value(s, c.parsed, c.value), c.accepted) << c.value;
  }
  // Unclamped, the slider sits at its last position.
  EXPECT_EQ(slider_position(s, 60), 49u);
}

TEST(SliderScale, RangeEntriesJudgedAgainstTheRangeBefore) {
  SliderScale s = scale_over(1, 50, 50);
  auto entry = [](double x) { return RangeEntryText{true, true, x}; };

  // Accepted entries are written into s, so the checks below and the table that follows start from
  // [10, 20].
  RangeEntryVerdict v = apply_range_entries(s, entry(10), entry(20));
  EXPECT_TRUE(v.min_valid && v.max_valid);
  EXPECT_EQ(s.range_min, 10);
  EXPECT_EQ(s.range_max, 20);
  // (15 - 10) / 10 x 49 = 24.5, truncated to 24.
  EXPECT_EQ(slider_position(s, 15), 24u);  // the unchanged value moves the slider
  EXPECT_EQ(slider_position(s, 5), 0u);

  // From [10, 20]: a low end above the old high end, a high end above the
  // limit, unreadable text, a low end below the limit.
  const struct {
    RangeEntryText low, high;
    bool min_valid, max_valid;
    double range_min, range_max;
  } cases[] = {
      {entry(30), entry(40), false, true, 10, 40},
      {entry(5), entry(60), true, false, 5, 20},
      {RangeEntryText{true, false, 0}, entry(15), false, true, 10, 15},
      {entry(0.5), entry(20), false, true, 10, 20},
      {RangeEntryText{}, RangeEntryText{}, false, false, 10, 20},
  };
  for (const auto& c : cases) {
    // Each case works on a copy, so every row is judged from [10, 20]. In the first row 30 is
    // refused because it lies above the old high end 20, although 40 is accepted in the same call.
    // A refused end keeps its old bound while the other may still move.
    SliderScale t = s;
    v = apply_range_entries(t, c.low, c.high);
    EXPECT_EQ(v.min_valid, c.min_valid) << c.low.number;
    EXPECT_EQ(v.max_valid, c.max_valid) << c.high.number;
    EXPECT_EQ(t.range_min, c.range_min);
    EXPECT_EQ(t.range_max, c.range_max);
  }
}

TEST(SliderScale, LoadedValuesStayFiniteAndInsideClampedLimits) {
  SliderScale s = scale_over(1, 50, 50);
  const struct {
    double loaded;
    bool clamp_high, taken;
    double value;
  } cases[] = {
      {20, true, true, 20},  {70, true, true, 50},    {-3, true, true, 1},
      {70, false, true, 70}, {NAN, true, false, 9},   {INFINITY, false, false, 9},
  };
  for (const auto& c : cases) {
    s.clamp_high = c.clamp_high;
    // 9 is a marker: it must survive when the loaded number is NaN or infinite, because a refused
    // load leaves the caller's value alone. The row with -3 also needs clamp_low to be on by
    // default, since the loop sets clamp_high only.
    double value = 9;
    EXPECT_EQ(slider_loaded_value(s, c.loaded, value), c.taken) << c.loaded;
    EXPECT_EQ(value, c.value) << c.loaded;
  }
}

}  // namespace

}  // namespace slider_scale_test
