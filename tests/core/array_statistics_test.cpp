// Element-wise arithmetic, reductions, masks and scalar helpers, with the
// NaN rules the colour scales and filters rely on.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "core/dyn_array.h"
#include "core/scalar_math.h"
#include "tests/core/container_test_util.h"

namespace array_statistics_test {

namespace {

TEST(ArrayStatistics, MeanAndSampleStandardDeviation) {
  const DoubleArray a = make_array<double>({1, 2, 3, 4});
  EXPECT_DOUBLE_EQ(a.sum(), 10);
  EXPECT_DOUBLE_EQ(a.mean(), 2.5);
  // The squared distances from 2.5 add up to 2.25 + 0.25 + 0.25 + 2.25 = 5 and are divided by n -
  // 1 = 3. A single value would divide by zero, hence the NaN expected next.
  EXPECT_DOUBLE_EQ(a.std_deviation(), std::sqrt(5.0 / 3.0));
  EXPECT_TRUE(std::isnan(make_array<double>({7}).std_deviation()));
  // The sum of nothing is 0, but the mean has no elements to divide by and is NaN, so callers must
  // test for it.
  EXPECT_EQ(DoubleArray().sum(), 0.0);
  EXPECT_TRUE(std::isnan(DoubleArray().mean()));
}

TEST(ArrayStatistics, ExtremesLetOnlyStrictlyLargerValuesWin) {
  struct Case {
    std::vector<double> values;
    double max;  // NaN: expect NaN
    double min;
  };
  // The first element is the starting value, and comparisons with NaN are false. A leading NaN is
  // therefore never replaced and becomes the result, while a later NaN is passed over, as in {1,
  // NAN, 2}.
  const Case cases[] = {
      {{NAN, 1, 2}, NAN, NAN},
      {{1, NAN, 2}, 2, 1},
      {{3, -1, NAN}, 3, -1},
      {{-0.0, 0.0}, -0.0, -0.0},
  };
  for (const Case& c : cases) {
    const DoubleArray a = doubles(c.values);
    // NaN needs its own branch because EXPECT_EQ fails on two NaNs.
    if (std::isnan(c.max)) {
      EXPECT_TRUE(std::isnan(a.max_value()));
      EXPECT_TRUE(std::isnan(a.min_value()));
    } else {
      EXPECT_EQ(a.max_value(), c.max);
      EXPECT_EQ(a.min_value(), c.min);
    }
  }
  // Integers compare as unsigned: -1 is the largest.
  const Int64Array i = make_array<int64_t>({5, -1, 0});
  EXPECT_EQ(i.max_value(), -1);
  EXPECT_EQ(i.min_value(), 0);
}

TEST(ArrayStatistics, ElementWiseArithmetic) {
  const DoubleArray a = make_array<double>({5, 7});
  DoubleArray out;
  // Only the two shared positions are subtracted, 5 - 1 and 7 - 2. The output takes the longer
  // array's length.
  ASSERT_TRUE(a.subtract(out, make_array<double>({1, 2, 100})));
  EXPECT_EQ(values_of(out), (std::vector<double>{4, 5, 100}));  // the other array's tail is kept
  // The output still has three elements from the call before; it is sized anew to two.
  ASSERT_TRUE(a.add_into(out, make_array<double>({1, 2})));
  EXPECT_EQ(values_of(out), (std::vector<double>{6, 9}));
  ASSERT_TRUE(a.subtract_scalar_copy(out, 5));
  EXPECT_EQ(values_of(out), (std::vector<double>{0, 2}));

  DoubleArray r = make_array<double>({2.5, -2.5, 0.49, -0.0});
  // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
  r.round_values();
  EXPECT_EQ(values_of(r), (std::vector<double>{3, -3, 0, -0.0}));
  r.abs_in_place();
  // The sign bit is tested directly because -0.0 == 0.0 would hide a zero that stayed negative.
  EXPECT_FALSE(std::signbit(r.data[3]));
  r.scale_in_place(2);
  r.add_scalar(1);
  // Each magnitude is doubled and then raised by one: 3 gives 7 and 0 gives 1.
  EXPECT_EQ(values_of(r), (std::vector<double>{7, 7, 1, 1}));
}

TEST(ArrayMasks, ComparisonMasksAndTheirNaNRules) {
  const DoubleArray a = make_array<double>({0, NAN, 1, -2});
  struct Case {
    const char* name;
    ByteArray mask;
    std::vector<uint8_t> expected;
  };
  // NaN fails every comparison except "not equal", so element 1 is set only in the not-equal
  // masks. The int -1 is read as unsigned and becomes 2^64 as a double, which matches no element.
  // Arrays of different lengths give an empty mask, not one for the shared part.
  const Case cases[] = {
      {"equal 0", a.equal_mask(0.0), {1, 0, 0, 0}},
      {"not equal 0", a.not_equal_value_mask(0.0), {0, 1, 1, 1}},
      {"not equal int -1 (2^64 as a real)", a.not_equal_int_mask(-1), {1, 1, 1, 1}},
      {"not equal int 1", a.not_equal_int_mask(1), {1, 1, 0, 1}},
      {">= 0", a.greater_equal_mask(0.0), {1, 0, 1, 0}},
      {"<= 0", a.less_equal_mask(0.0), {1, 0, 0, 1}},
      {"< 0", a.negative_mask(), {0, 0, 0, 1}},
      {"<= 0 non-positive", a.non_positive_mask(), {1, 0, 0, 1}},
      {"int64 >= 5 unsigned", make_array<int64_t>({4, 5, -1}).greater_equal_mask(uint64_t{5}), {0, 1, 1}},
      {"bytes differ", make_array<uint8_t>({1, 2, 3}).differs_mask(make_array<uint8_t>({1, 0, 3})), {0, 1, 0}},
      {"bytes of other lengths", make_array<uint8_t>({1, 2}).differs_mask(make_array<uint8_t>({1})), {}},
      {"empty input", DoubleArray().negative_mask(), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(values_of(c.mask), c.expected) << c.name;
  // An empty mask counts as not all set, unlike std::all_of over an empty range.
  EXPECT_FALSE(ByteArray().all_set());
  EXPECT_FALSE(ByteArray().any_set());
}

TEST(ScalarMath, ClampsAndAbsoluteValues) {
  // NaN is clamped to the lower bound, so the result lies in the range for such input as well.
  EXPECT_EQ(clamp_value(NAN, 1, 5), 1);
  EXPECT_EQ(clamp_value(7, 1, 5), 5);
  EXPECT_EQ(clamp_value(3, 1, 5), 3);
  EXPECT_EQ(clamp_uint64(9, 2, 9), 9u);
  EXPECT_EQ(clamp_uint64(1, 2, 9), 2u);
  EXPECT_EQ(abs_int64(-5), 5);
  // INT64_MIN has no positive counterpart in 64 bits and comes back unchanged, so the result can
  // still be negative.
  EXPECT_EQ(abs_int64(INT64_MIN), INT64_MIN);
  // The tolerance is inclusive: the distance here is exactly 0.5. A NaN distance is within no
  // tolerance.
  EXPECT_TRUE(within_tolerance(1.0, 1.5, 0.5));
  EXPECT_FALSE(within_tolerance(1.0, NAN, 0.5));
  double a = 1, b = 2;
  swap_doubles(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(max_uint64(3, UINT64_MAX), UINT64_MAX);
}

}  // namespace

}  // namespace array_statistics_test
