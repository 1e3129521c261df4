/*
 * Checks the small vector helpers of the inversion: the text form of value lists, the weighted
 * residual, and the dot product of empty arrays.
 */
#include "solver/inversion_vectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/container_test_util.h"
#include "tests/ert/wide_text.h"

namespace inversion_vectors_test {

namespace {

using widetext::narrow;

TEST(InversionVectors, ValueListsAreFifteenWideFieldsJoinedByTabs) {
  struct Case {
    std::vector<double> v;
    std::u16string_view width, type;
    std::string text;
  };
  // Default fields are 15 wide with six decimals; 1.25 with one decimal is a tie and goes to the
  // even 1.2.
  const Case cases[] = {
      {{0.5, 2}, u"DEF", u"DEF", "       0.500000\t       2.000000"},
      {{0.83}, u"DEF", u"DEF", "       0.830000"},
      {{}, u"DEF", u"DEF", ""},
      {{1.25}, u"8", u"DEF", "1.250000"},
      {{1.25, 3}, u"6.1", u"f", "   1.2\t   3.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(narrow(format_value_list(doubles(c.v), c.width, c.type)), c.text);
  DoubleArray r;
  // (3 - 1) * 2 = 4 and (1 - 2) * 10 = -10.
  ASSERT_TRUE(weighted_residual(doubles({3, 1}), doubles({1, 2}), doubles({2, 10}), r));
  EXPECT_EQ(values_of(r), (std::vector<double>{4, -10}));
  EXPECT_EQ(dot(DoubleArray(), DoubleArray()), 0.0);
}

}  // namespace

}  // namespace inversion_vectors_test
