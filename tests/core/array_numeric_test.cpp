/*
 * Checks the arithmetic on numeric arrays: evenly spaced fills, line fitting, interpolation,
 * rounding, scalar operations and conversions between index and real arrays. Ownership is tested
 * along with the numbers: forms that take their input by move must leave it without data, while
 * the copying forms must not touch it. Degenerate input is answered by a false result or an empty
 * array, and the values 0 and -1 get special treatment as markers for unset entries.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/dyn_array.h"
#include "tests/core/container_test_util.h"

namespace array_numeric_test {

namespace {

const double kNaN = std::nan("");

TEST(Linspace, EvenlySpacedTruncatedIntegers) {
  struct Case {
    uint64_t a, b, n;
    std::vector<int64_t> out;
  };
  // The exact values are cut off, not rounded: 0 to 10 in 4 steps by 10/3, so 6.67 becomes 6,
  // while the end is met exactly. The range may run downwards although the bounds are unsigned.
  // One value gives the start, and none is a success with an empty array.
  const Case cases[] = {
      {0, 4, 5, {0, 1, 2, 3, 4}},
      {7, 7, 3, {7, 7, 7}},
      {0, 10, 4, {0, 3, 6, 10}},
      {1, 3, 3, {1, 2, 3}},
      {5, 9, 1, {5}},
      {4, 0, 3, {4, 2, 0}},
      {0, 4, 0, {}},
  };
  for (const Case& c : cases) {
    // Old contents, which the fill must replace whatever the new count is.
    Int64Array a = int64s({1, 2});
    ASSERT_TRUE(a.linspace(c.a, c.b, c.n));
    EXPECT_EQ(values_of(a), c.out) << c.a << ".." << c.b << " n=" << c.n;
  }
  NoInjectedFailures guard;
  Int64Array a;
  alloc_fail_next(1);
  EXPECT_FALSE(a.linspace(0, 9, 10));
  EXPECT_FALSE(a.has_data());
}

TEST(LinearRegression, FitsLineOrRefusesDegenerateInput) {
  double slope = 9, intercept = 9;
  ASSERT_TRUE(linear_regression(doubles({1, 2, 3}), doubles({3, 5, 7}), slope, intercept));
  EXPECT_DOUBLE_EQ(slope, 2);
  EXPECT_DOUBLE_EQ(intercept, 1);
  struct Case {
    std::vector<double> x, y;
  };
  // Equal x values have no spread to divide by, unequal counts cannot be paired, and empty input
  // has no mean. The outputs start at 9 to show that a refusal sets both to 0.
  const Case bad[] = {{{2, 2, 2}, {1, 2, 3}}, {{1, 2}, {1, 2, 3}}, {{}, {}}};
  for (const Case& c : bad) {
    slope = intercept = 9;
    EXPECT_FALSE(linear_regression(doubles(c.x), doubles(c.y), slope, intercept));
    EXPECT_EQ(slope, 0);
    EXPECT_EQ(intercept, 0);
  }
}

TEST(InterpolateLinear, InterpolatesAndExtrapolatesAlongEndSegments) {
  struct Case {
    const char* name;
    std::vector<double> q, x, y, out;
  };
  // Queries outside the range continue the end segment: slope 10 takes -5 to -50. Of the two
  // points at x = 10, y = 3 is used although 1 comes first in the input: halfway between 2 and 3
  // is 2.5. A single distinct x gives no line and so an empty result.
  const Case cases[] = {
      {"inside and both ends", {5, -5, 15}, {0, 10}, {0, 100}, {50, -50, 150}},
      {"one distinct x", {5}, {0, 0}, {1, 2}, {}},
      {"first of equal x in sorted order", {5}, {10, 0, 10}, {1, 2, 3}, {2.5}},
      {"unsorted x", {1.5, 2.5}, {3, 1, 2}, {30, 10, 20}, {15, 25}},
      {"no queries", {}, {0, 1}, {0, 1}, {}},
  };
  for (const Case& c : cases) {
    DoubleArray q = doubles(c.q), x = doubles(c.x), y = doubles(c.y);
    DoubleArray r = interpolate_linear(std::move(q), std::move(x), std::move(y));
    // All three inputs are used up, also in the cases that return nothing.
    EXPECT_FALSE(q.has_data() || x.has_data() || y.has_data()) << c.name;
    EXPECT_EQ(values_of(r), c.out) << c.name;
  }
}

TEST(Rounding, HalfUpAndSignificantDigits) {
  struct Case {
    double x, out;
  };
  // Halves go towards plus infinity, not away from zero: -2.5 + 0.5 = -2, whose floor is -2.
  for (const Case& c : {Case{2.5, 3}, Case{-2.5, -2}, Case{2.49, 2}, Case{-0.4, 0}}) {
    EXPECT_EQ(round_half_up(c.x), c.out) << c.x;
  }
  struct Sig {
    double x;
    int n;
    double out;
  };
  // Rounding may carry into a new digit, as -987 to one digit gives -1000. Zero has no leading
  // digit to count from and has to come back as 0.
  for (const Sig& c : {Sig{1234.5, 2, 1200}, Sig{-987, 1, -1000}, Sig{0, 3, 0}, Sig{0.012345, 3, 0.0123}}) {
    EXPECT_DOUBLE_EQ(round_to_significant_digits(c.x, c.n), c.out) << c.x;
  }
}

TEST(SetValues, ZeroAndMinusOneMarkUnsetValues) {
  EXPECT_FALSE(is_set_value(0));
  EXPECT_FALSE(is_set_value(-1));
  EXPECT_TRUE(is_set_value(0.5));
  EXPECT_TRUE(is_set_value(kNaN));
  struct Case {
    std::vector<double> column;
    bool has_data;
  };
  // A column lacks data only if it is all 0 or all -1. The mixture {0, -1} counts as data although
  // neither value is set by itself, and so does an empty column.
  const Case cases[] = {{{0, 0, 0}, false}, {{-1, -1}, false}, {{0, -1}, true}, {{0, 5}, true}, {{}, true}};
  for (const Case& c : cases) EXPECT_EQ(doubles(c.column).has_data_values(), c.has_data);
}

TEST(ArrayArithmetic, CopiesLeaveSourceConsumingFormsReleaseIt) {
  const DoubleArray a = doubles({1, -2, 4});
  EXPECT_EQ(values_of(a.plus_scalar_copy(1)), (std::vector<double>{2, -1, 5}));
  EXPECT_EQ(values_of(a.minus_scalar_copy(1)), (std::vector<double>{0, -3, 3}));
  EXPECT_EQ(values_of(scale_array(a, 2)), (std::vector<double>{2, -4, 8}));
  EXPECT_EQ(values_of(a.divided_copy(4)), (std::vector<double>{0.25, -0.5, 1}));
  EXPECT_EQ(values_of(a), (std::vector<double>{1, -2, 4}));

  DoubleArray v = doubles({1, -2});
  DoubleArray r = DoubleArray::plus_scalar(3, std::move(v));
  EXPECT_FALSE(v.has_data());
  EXPECT_EQ(values_of(r), (std::vector<double>{4, 1}));
  EXPECT_EQ(values_of(DoubleArray::scalar_minus(3, doubles({1, -2}))), (std::vector<double>{2, 5}));
  DoubleArray abs = DoubleArray::abs_consuming(doubles({-0.0, -3, 2}));
  // The sign bit is tested separately because -0.0 == 0.0, so the comparison of values would not
  // notice a kept minus sign.
  EXPECT_FALSE(std::signbit(abs.data[0]));
  EXPECT_EQ(values_of(abs), (std::vector<double>{0, 3, 2}));

  DoubleArray res = doubles({2, 0, -4});
  DoubleArray cond = DoubleArray::divide_scalar(1, std::move(res));
  EXPECT_FALSE(res.has_data());
  ASSERT_EQ(cond.count, 3u);
  EXPECT_EQ(cond.data[0], 0.5);
  // Division by zero is not refused; it gives infinity in that place and leaves the neighbours
  // alone.
  EXPECT_TRUE(std::isinf(cond.data[1]));
  EXPECT_EQ(cond.data[2], -0.25);
  EXPECT_FALSE(DoubleArray::divide_scalar(1, DoubleArray()).has_data());

  DoubleArray acc = doubles({1, 2});
  // The longer operand is cut to the target's count: 30 is ignored and no element is added.
  acc.add_in_place(doubles({10, 20, 30}));
  EXPECT_EQ(values_of(acc), (std::vector<double>{11, 22}));
  EXPECT_FALSE(DoubleArray().plus_scalar_copy(1).has_data());
}

TEST(ArrayConversions, IndicesAndUnsignedReals) {
  // The one-based 0 turns into the zero-based -1, the unset index, and back again below.
  EXPECT_EQ(values_of(int64s({1, 0, 5}).to_zero_based()), (std::vector<int64_t>{0, -1, 4}));
  EXPECT_EQ(values_of(int64s({0, -1, 4}).to_one_based()), (std::vector<int64_t>{1, 0, 5}));
  DoubleArray d = int64s({-1, 3}).to_double_array();
  ASSERT_EQ(d.count, 2u);
  // The elements are read as unsigned, so -1 is 2^64 - 1, which rounds to this double.
  EXPECT_EQ(d.data[0], 1.8446744073709552e19);
  EXPECT_EQ(d.data[1], 3);
  EXPECT_FALSE(Int64Array().to_double_array().has_data());
  // Fractions are cut off. 1e19 is above the signed range but fits the unsigned one, so its bits
  // are kept. Negative values, NaN and anything too large become -1.
  EXPECT_EQ(values_of(doubles({2.9, 0, 1e19, -1, kNaN, 1e30}).to_uint64()),
            (std::vector<int64_t>{2, 0, static_cast<int64_t>(10000000000000000000ull), -1, -1, -1}));
}

}  // namespace

}  // namespace array_numeric_test
