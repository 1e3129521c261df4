/*
 * These tests check the scanners that turn UTF-16 text into a double, a signed or an unsigned
 * 64-bit integer. Each scanner takes a pointer and a length, returns whether a number was found
 * and writes it through a reference. The tables list text, expected result and expected number,
 * and the loops preset the output so that they also see whether a failed scan left it alone.
 */
#include "core/number_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace number_scan_test {

namespace {

bool scan_d(const std::u16string& s, double& v) { return scan_double(s.data(), s.size(), v); }

TEST(ScanDouble, ReadsTheLeadingNumberAndIgnoresTheRest) {
  struct Case {
    std::u16string text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {u"2.5e3xyz", true, 2500},
      {u"  \t-1.25", true, -1.25},
      {u"+7", true, 7},
      {u"12abc", true, 12},
      {u"1,5", true, 1},
      {u".5", true, 0.5},
      {u"5.", true, 5},
      {u"1e", true, 1},        // an exponent without digits is not part of the number
      {u"1e+", true, 1},
      {u"1E-2", true, 0.01},
      {u"1.2.3", true, 1.2},
      {u"0x10", true, 0},      // no hex forms
      {u"0.1", true, 0.1},
      {u"1e999", true, std::numeric_limits<double>::infinity()},
      {u"-1e999", true, -std::numeric_limits<double>::infinity()},
      {u"1e-999", true, 0},
      {u"abc", false, 0},
      {u"", false, 0},
      {u"-", false, 0},
      {u"+.", false, 0},
      {u".e3", false, 0},
      {u"inf", false, 0},      // the C library would take these
      {u"nan", false, 0},
      {u"infinity", false, 0},
      {u"-inf", false, 0},
      {u"e5", false, 0},
  };
  for (const auto& c : cases) {
    // No row expects -42, so finding it after a failed scan proves that the output was not
    // written.
    double v = -42;
    EXPECT_EQ(scan_d(c.text, v), c.ok) << std::string(c.text.begin(), c.text.end());
    // The comparison is exact on purpose: equal infinities compare equal, while a tolerance check
    // would subtract them and get NaN.
    if (c.ok) EXPECT_EQ(v, c.value) << std::string(c.text.begin(), c.text.end());
    else EXPECT_EQ(v, -42);
  }
}

TEST(ScanDouble, IsCorrectlyRoundedAndKeepsTheSignOfZero) {
  double v = 0;
  ASSERT_TRUE(scan_d(u"0.30000000000000004", v));
  // This is the double right after 0.3, so a scanner that is off by one unit in the last place
  // fails here.
  EXPECT_EQ(v, 0.30000000000000004);
  ASSERT_TRUE(scan_d(u"1.7976931348623157e308", v));
  EXPECT_EQ(v, std::numeric_limits<double>::max());
  ASSERT_TRUE(scan_d(u"4.9406564584124654e-324", v));
  EXPECT_EQ(v, std::numeric_limits<double>::denorm_min());
  ASSERT_TRUE(scan_d(u"-0", v));
  // Since -0.0 == 0.0 holds, only the sign bit can tell the two apart.
  EXPECT_TRUE(std::signbit(v));
  // A long mantissa does not fit the stack buffer and still converts.
  std::u16string long_text = u"1." + std::u16string(300, u'0') + u"1";
  ASSERT_TRUE(scan_d(long_text, v));
  // The text is 1 + 1e-301, far below the spacing of doubles near 1, so the nearest double is
  // exactly 1.0.
  EXPECT_EQ(v, 1.0);
}

TEST(ScanIntegers, SignsTruncationAndRange) {
  struct Case {
    std::u16string text;
    bool ok;
    int64_t s;
    uint64_t u;
  };
  // Positive values out of range are clamped to the maximum of each type, and negative ones to
  // INT64_MIN when signed. The unsigned scan wraps a minus sign modulo 2^64 instead: -1 gives 2^64
  // - 1, and -(2^63 + 1) gives 2^63 - 1. Unlike scan_double, both integer scans refuse ".5", which
  // has no digit before the point.
  const Case cases[] = {
      {u"2.7", true, 2, 2},
      {u" 42x", true, 42, 42},
      {u"-1", true, -1, UINT64_MAX},
      {u"+5", true, 5, 5},
      {u"9223372036854775807", true, INT64_MAX, 9223372036854775807ull},
      {u"9223372036854775808", true, INT64_MAX, 9223372036854775808ull},
      {u"-9223372036854775808", true, INT64_MIN, 9223372036854775808ull},
      {u"-9223372036854775809", true, INT64_MIN, 18446744073709551615ull - 9223372036854775808ull},
      {u"18446744073709551615", true, INT64_MAX, UINT64_MAX},
      {u"18446744073709551616", true, INT64_MAX, UINT64_MAX},
      {u"99999999999999999999999", true, INT64_MAX, UINT64_MAX},
      {u"", false, 0, 0},
      {u"-", false, 0, 0},
      {u"x1", false, 0, 0},
      {u".5", false, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string name(c.text.begin(), c.text.end());
    int64_t s = 77;
    uint64_t u = 77;
    EXPECT_EQ(scan_int64(c.text.data(), c.text.size(), s), c.ok) << name;
    EXPECT_EQ(scan_uint64(c.text.data(), c.text.size(), u), c.ok) << name;
    EXPECT_EQ(s, c.ok ? c.s : 77) << name;
    EXPECT_EQ(u, c.ok ? c.u : 77) << name;
  }
}

}  // namespace

}  // namespace number_scan_test
