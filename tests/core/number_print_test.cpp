/*
 * Checks the printers that write a number as narrow characters into the caller's buffer, guided by
 * a printf-like spec and type given in UTF-16. They return the number of characters, or a negative
 * value when they refuse the conversion or the text is too long. Small helpers turn that into a
 * string, with "<fail>" for a refusal, so that each case is one comparison. The texts must not
 * depend on the process locale.
 */
#include "core/number_print.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace number_print_test {

namespace {

// Takes the length from the return value and not from a closing NUL, so a wrong count shows up as
// a wrong text.
std::string pd(double v, const std::u16string& spec, const std::u16string& type) {
  char buf[kPrintBufferSize];
  const int n = print_double(buf, v, spec.data(), spec.size(), type.data(), type.size());
  return n < 0 ? std::string("<fail>") : std::string(buf, static_cast<size_t>(n));
}

// The value travels as unsigned bits; whether it prints signed depends on the type alone.
std::string pi(uint64_t v, const std::u16string& spec, const std::u16string& type) {
  char buf[kPrintBufferSize];
  const int n = print_int64(buf, v, spec.data(), spec.size(), type.data(), type.size());
  return n < 0 ? std::string("<fail>") : std::string(buf, static_cast<size_t>(n));
}

std::string standard(double v) {
  // Large enough for the longest text without an exponent: the largest double has 309 digits
  // before the point.
  char buf[400];
  const int n = print_standard_double(buf, v);
  return std::string(buf, static_cast<size_t>(n));
}

TEST(PrintDouble, ConversionsOfTheWriters) {
  struct Case {
    double v;
    std::u16string spec, type;
    std::string text;
  };
  // In "+08.2" the width 8 counts the sign, so -2 becomes -0002.00; the plus flag changes nothing
  // for a negative number. In "-6" the minus aligns left and the blanks follow the 2.
  const Case cases[] = {
      {3.14159265358979, u"12.8", u"g", "   3.1415927"},
      {2.5, u"15", u"f", "       2.500000"},
      {0.1, u".15", u"g", "0.1"},
      {1e20, u".15", u"g", "1e+20"},
      {0.1, u".15", u"f", "0.100000000000000"},
      {42.5, u"3.1", u"f", "42.5"},
      {5, u"3.1", u"f", "5.0"},
      {42.5, u"1.1", u"lf", "42.5"},
      {-2, u"+08.2", u"f", "-0002.00"},
      {2, u"-6", u"g", "2     "},
      {1.5, u"", u"E", "1.500000E+00"},
      {1.0 / 3, u"", u"g", "0.333333"},
      {std::numeric_limits<double>::infinity(), u".15", u"g", "inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(pd(c.v, c.spec, c.type), c.text) << c.text;
}

TEST(PrintDouble, RefusesWhatIsNotAFloatingConversion) {
  EXPECT_EQ(pd(1, u"", u"d"), "<fail>");
  EXPECT_EQ(pd(1, u"", u""), "<fail>");
  // In printf a star takes the width from a further argument, and there is none here.
  EXPECT_EQ(pd(1, u"*", u"g"), "<fail>");
  EXPECT_EQ(pd(1, u"%n", u"g"), "<fail>");
  EXPECT_EQ(pd(1, u"", u"gg"), "<fail>");
  EXPECT_EQ(pd(1, u"1.2.3", u"g"), "<fail>");
  // Longer than the 999 characters of one value.
  EXPECT_EQ(pd(1, u"1200", u"f"), "<fail>");
  EXPECT_EQ(pd(1, u".1200", u"f"), "<fail>");
  // A long text within the limit still prints: 301 digits, the point and six decimals make 308
  // characters.
  EXPECT_EQ(pd(1e300, u"", u"f").size(), 308u);
}

TEST(PrintInt, SixtyFourBitConversions) {
  struct Case {
    uint64_t v;
    std::u16string spec, type;
    std::string text;
  };
  // Plain d and X also take all 64 bits: 2^40 prints in full, although d means an int in C.
  const Case cases[] = {
      {7, u"02", u"I64u", "07"},
      {7, u"04", u"I64u", "0007"},
      {7, u"4", u"I64u", "   7"},
      {123, u"1", u"I64u", "123"},
      {UINT64_MAX, u"", u"I64u", "18446744073709551615"},
      {UINT64_MAX, u"", u"I64d", "-1"},
      {uint64_t{1} << 40, u"", u"d", "1099511627776"},
      {255, u"", u"X", "FF"},
  };
  for (const auto& c : cases) EXPECT_EQ(pi(c.v, c.spec, c.type), c.text) << c.text;
  EXPECT_EQ(pi(1, u"", u"g"), "<fail>");
  EXPECT_EQ(pi(1, u"", u"I32u"), "<fail>");
  EXPECT_EQ(pi(1, u"", u"s"), "<fail>");
}

TEST(PrintStandardDouble, NoExponentAndFifteenDigits) {
  struct Case {
    double v;
    std::string text;
  };
  // A tiny negative number keeps its sign and gives "-0", while NaN gives "0". 123456789012345.6
  // has sixteen digits and is rounded to fifteen, which removes the fraction.
  const Case cases[] = {
      {0.1, "0.1"},
      {123.456, "123.456"},
      {100, "100"},
      {1.0 / 3, "0.333333333333333"},
      {0.00001, "0.00001"},
      {0.00000015, "0.00000015"},
      {-0.000003, "-0.000003"},
      {1e15, "1000000000000000"},
      {1e-20, "0"},
      {-1e-20, "-0"},
      {std::nan(""), "0"},
      {0, "0"},
      {-2.5, "-2.5"},
      {123456789012345.6, "123456789012346"},
  };
  for (const auto& c : cases) EXPECT_EQ(standard(c.v), c.text) << c.text;
  EXPECT_EQ(standard(std::numeric_limits<double>::max()).size(), 309u);
}

// The fast path must print what the C library prints in the C locale.
TEST(PrintDouble, FastPathMatchesTheCLibrary) {
  // The fixed seed gives the same values on every run. Exponents from -30 to 30 cover both forms
  // of %g, which with 15 digits changes to an exponent below 1e-4 and from 1e15 on.
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mant(-10, 10);
  std::uniform_int_distribution<int> ex(-30, 30);
  char fmt_buf[64];
  for (int i = 0; i < 20000; ++i) {
    const double v = mant(rng) * std::pow(10.0, ex(rng));
    // snprintf follows the process locale, so this comparison holds only while that locale uses a
    // decimal point.
    std::snprintf(fmt_buf, sizeof fmt_buf, "%.15g", v);
    EXPECT_EQ(pd(v, u".15", u"g"), fmt_buf);
    std::snprintf(fmt_buf, sizeof fmt_buf, "%.3e", v);
    EXPECT_EQ(pd(v, u".3", u"e"), fmt_buf);
  }
}

// A decimal comma in the process locale must not leak into the texts.
TEST(PrintDouble, IgnoresTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string that old points to.
  const std::string saved = old ? old : "C";
  // A setlocale call that fails returns null and changes nothing, so the skip has no locale to
  // restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  EXPECT_EQ(pd(2.5, u"8.3", u"f"), "   2.500");
  EXPECT_EQ(pd(2.5, u"", u"G"), "2.5");
  EXPECT_EQ(standard(2.5), "2.5");
  // Other tests compare with snprintf, so the locale must be put back. The checks above are EXPECT
  // and not ASSERT, so a failure still reaches this line.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace

}  // namespace number_print_test
