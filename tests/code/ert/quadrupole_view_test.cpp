/*
 * Checks which quadrupole rows are shown and what values they yield. quadrupole_shown_rows turns
 * the skip flags into a list of table row indices; highlight_positions, shown_values and
 * shown_positions take such a list, so their results follow places in the list, not table rows.
 * Columns shorter than the table must give 0 there.
 */
#include "code/ert/quadrupole_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/container_test_util.h"

#include "ert/model/derived_data.h"
#include "ert/model/quadrupole_table.h"

namespace quadrupole_view_test {

namespace {

// Five quadrupoles; rows 1 and 3 skipped.
void make_table(QuadrupoleTable& q) {
  q.count = 5;
  q.skip.resize(5);
  q.skip.data[1] = 1;
  q.skip.data[3] = 1;
}

}  // namespace

TEST(QuadrupoleView, DefaultQuantityOnlyWhenVoltagesHoldData) {
  EXPECT_TRUE(voltages_hold_data(doubles({0, 0.2, -1})));
  EXPECT_FALSE(voltages_hold_data(doubles({0, 0, 0})));
  EXPECT_FALSE(voltages_hold_data(doubles({-1, -1})));
  EXPECT_FALSE(voltages_hold_data(DoubleArray()));
}

TEST(QuadrupoleView, ShownRowsAndHighlightPositions) {
  QuadrupoleTable q;
  make_table(q);
  const Int64Array hidden = quadrupole_shown_rows(q, false);
  const Int64Array all = quadrupole_shown_rows(q, true);
  EXPECT_EQ(values_of(hidden), (std::vector<int64_t>{0, 2, 4}));
  EXPECT_EQ(all.count, 5u);
  struct Case {
    const char* name;
    bool show_skipped;
    std::vector<int64_t> highlight, expected;
  };
  // The shown rows are {0, 2, 4}, so row 4 becomes position 2, row 1 has no position and row 2
  // becomes position 1. The result keeps the order of the highlight, not that of the table.
  const Case cases[] = {
      {"skipped row dropped", false, {4, 1, 2}, {2, 1}},
      {"all shown: unchanged", true, {4, 1, 2}, {4, 1, 2}},
      {"rows beyond the table dropped", true, {7, 0, -1, 5}, {0}},
      {"empty", false, {}, {}},
  };
  for (const Case& c : cases) {
    const Int64Array shown = c.show_skipped ? quadrupole_shown_rows(q, true) : quadrupole_shown_rows(q, false);
    EXPECT_EQ(values_of(highlight_positions(int64s(c.highlight), shown, q.count)), c.expected) << c.name;
  }
}

TEST(QuadrupoleView, ValuesOfShownRowsWithUnsetAndShortColumns) {
  const Int64Array shown = int64s({0, 2, 4});
  EXPECT_EQ(values_of(shown_values(doubles({5, 6, 7, 8, 9}), shown)), (std::vector<double>{5, 7, 9}));
  EXPECT_EQ(values_of(shown_values(doubles({-1, -1, -1, -1, -1}), shown)), (std::vector<double>{0, 0, 0}));
  // Rows 0 and 2 give 5 and 7; row 4 lies past the three values and gives 0. The -1 in row 1 is
  // not shown, so it has no effect.
  EXPECT_EQ(values_of(shown_values(doubles({5, -1, 7}), shown)), (std::vector<double>{5, 7, 0}));
  EXPECT_EQ(values_of(shown_values(DoubleArray(), shown)), (std::vector<double>{0, 0, 0}));
  double low = 0, high = 0;
  // Negative values count like any other here: -2 is the low end, not an unset mark.
  ASSERT_TRUE(value_span(doubles({3, -2, 8}), low, high));
  EXPECT_EQ(low, -2);
  EXPECT_EQ(high, 8);
  EXPECT_FALSE(value_span(DoubleArray(), low, high));
}

TEST(QuadrupoleView, PositionsOfShownRowsZeroBeyondDerivedArrays) {
  DerivedDataCache derived;
  derived.pos_x = doubles({1, 2, 3});
  derived.pos_y = doubles({4, 5, 6});
  derived.pos_z = doubles({7, 8, 9});
  DoubleArray x, y, z;
  shown_positions(derived, int64s({2, 4}), x, y, z);
  EXPECT_EQ(values_of(x), (std::vector<double>{3, 0}));
  EXPECT_EQ(values_of(z), (std::vector<double>{9, 0}));
}

TEST(QuadrupoleView, LabelRoundingHalvesAwayFromZero) {
  struct Case {
    double v, digits, expected;
  };
  // Digits are cut to a whole number: 2.9 acts as 2, so 0.125 becomes 0.13, where 3 digits would
  // have kept 0.125.
  const Case cases[] = {{12.3456, 2, 12.35}, {2.5, 0, 3}, {-2.5, 0, -3}, {0.125, 2.9, 0.13},
                        {-0.5, 0, -1},       {7, 0, 7},   {1234.5, 1, 1234.5}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(label_rounding(c.v, c.digits), c.expected) << c.v << " " << c.digits;
  EXPECT_EQ(values_of(label_values(doubles({1.25, -1.25}), 1)), (std::vector<double>{1.3, -1.3}));
}

}  // namespace quadrupole_view_test
