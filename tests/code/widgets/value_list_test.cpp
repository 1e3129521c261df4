// The value-list language in both modes: ranges, counted ranges, growth,
// keywords, the 1000-value cap, and tokens that read as NaN or infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "code/widgets/value_list.h"

namespace value_list_test {

namespace {

std::vector<double> expand(const char16_t* text, double lo, double hi, double clo, double chi, int mode) {
  DoubleArray values = expand_value_list(wstring_from_utf16(text), lo, hi, clo, chi, mode);
  return std::vector<double>(values.data, values.data + values.count);
}

void expect_near_all(const std::vector<double>& got, const std::vector<double>& want, const char16_t* text) {
  ASSERT_EQ(got.size(), want.size()) << std::string(text, text + std::char_traits<char16_t>::length(text));
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST(ValueList, CasesOfBothModes) {
  const struct Case {
    const char16_t* text;
    double lo, hi, clo, chi;
    int mode;
    std::vector<double> want;
  } cases[] = {
      {u"min # 4 max", 0, 100, 0, 1, 2, {0, 25, 50, 75, 100}},
      {u"0:30 100", 0, 100, 0, 1, 2, {0, 30, 60, 90, 100}},
      {u"0:30 100", 0, 100, 0, 1, 1, {0, 30, 60, 90, 100}},
      {u"1 : 1 * 2 100", 0, 100, 0, 1, 2, {1, 2, 4, 8, 16, 32, 64, 100}},
      {u"1 # 4 * 2 16", 0, 100, 0, 1, 2, {1, 2, 4, 8, 16}},
      {u"1 # 4 16 * 2", 0, 100, 0, 1, 2, {1, 4.75, 8.5, 12.25, 16}},
      {u"# 5 10", 0, 100, 0, 1, 2, {2, 4, 6, 8, 10}},
      {u"5 3 5 1", 0, 4, 0, 1, 2, {1, 3, 5}},
      {u"5 3 5 1", 0, 4, 0, 1, 1, {3, 1}},
      {u"3 3 1", 0, 4, 0, 1, 1, {3, 3, 1}},  // repeats stay in mode 1
      {u"0 # 0 10", 0, 100, 0, 1, 2, {0}},
      {u"0 : 0 10", 0, 100, 0, 1, 2, {0}},
      {u"0 : -5 100", 0, 100, 0, 1, 2, {0, 100}},
      {u"1,2,3", 0, 100, 0, 1, 2, {1}},
      {u"0 # 4 10", 0, 100, 0, 1, 1, {0, 4, 10}},  // # is no symbol in mode 1
      {u"0 # 4 10 200", 0, 100, 0, 1, 1, {0, 4, 10}},
      {u"MIN Cmax foo 1e1 10m", 2, 7, 0, 3, 2, {2, 3, 10}},
      {u"min max", 2, 7, 0, 3, 1, {}},  // words are skipped in mode 1
      {u"   \t\r\n", 0, 100, 0, 1, 2, {}},
      {u"", 0, 100, 0, 1, 1, {}},
      // Tokens that read as infinity or NaN are skipped, never sorted in.
      {u"1 1e999 2 -1e400", 0, 100, 0, 1, 2, {1, 2}},
      {u"0 : 1e999 5", 0, 100, 0, 1, 2, {0}},  // 5 becomes the step, the range has no end
  };
  for (const Case& c : cases) expect_near_all(expand(c.text, c.lo, c.hi, c.clo, c.chi, c.mode), c.want, c.text);
}

TEST(ValueList, DefaultTextGives31ColourSteps) {
  const std::vector<double> v = expand(u"cmin#30 cmax", 0, 100, 0, 3, 2);
  ASSERT_EQ(v.size(), 31u);
  EXPECT_EQ(v.front(), 0);
  EXPECT_NEAR(v[1], 0.1, 1e-12);
  EXPECT_NEAR(v.back(), 3, 1e-12);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

TEST(ValueList, RangesStopAtAThousandValues) {
  const std::vector<double> step = expand(u"0 : 0.001 1000", 0, 1000, 0, 1, 2);
  ASSERT_EQ(step.size(), 1000u);
  EXPECT_NEAR(step.back(), 0.999, 1e-9);
  const std::vector<double> counted = expand(u"0 # 5000 10", 0, 100, 0, 1, 2);
  EXPECT_EQ(counted.size(), 1000u);
  // Plain values are always appended; a range past the cap adds its first step only.
  std::u16string many;
  for (int i = 0; i < 1200; ++i) many += u"7 ";
  many += u"0 : 1 5000";
  const std::vector<double> long_list = expand(many.c_str(), 0, 10000, 0, 1, 1);
  ASSERT_EQ(long_list.size(), 1202u);
  EXPECT_EQ(long_list.back(), 1);
}

TEST(ValueList, HugeCountsAreCappedNotUndefined) {
  const struct {
    const char16_t* text;
  } cases[] = {{u"0 # 1e30 10"}, {u"0 # * 2 1e30 10"}, {u"0 # * 0.5 1e300 10"}, {u"0 # -1e30 10"}, {u"0 # 9e18 1"}};
  for (const auto& c : cases) {
    const std::vector<double> v = expand(c.text, 0, 100, 0, 1, 2);
    EXPECT_LE(v.size(), 1001u);
    for (double x : v) EXPECT_TRUE(std::isfinite(x));
  }
}

}  // namespace

}  // namespace value_list_test
