/*
 * Tests how single-source measurements are combined into measurements with n simultaneous sources.
 * The first part steps a selection mask through its combinations; the second runs the grouping
 * itself on four cables of four electrodes. Rows can be grouped when their current electrodes have
 * the same numbers on different cables and their potential pair agrees. Each group of partners
 * then yields one new measurement per choice of n, written as n rows under one id. The fixture
 * refills the measurement table for each grouping, which replaces the rows in place.
 */
#include "code/ert/sequences/multisource_grouping.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/code/ert/report_capture.h"
#include "tests/code/ert/sequences/sequence_survey.h"

namespace multisource_grouping_test {

namespace {

using namespace seqtest;

// Turns the mask into text, so that a failed comparison prints readable zeros and ones.
std::string mask_text(const ByteArray& m) {
  std::string s;
  for (uint64_t i = 0; i < m.count; ++i) s += m.data[i] != 0 ? '1' : '0';
  return s;
}

ByteArray mask_of(const std::string& s) {
  ByteArray m;
  for (char c : s) m.push_back(c == '1');
  return m;
}

// Steps one mask in place until next_combination returns false. The starting mask is recorded
// first, because the function only delivers successors; a caller that loops on it alone would miss
// the first choice.
std::vector<std::string> all_combinations(const std::string& first) {
  ByteArray m = mask_of(first);
  std::vector<std::string> seen{mask_text(m)};
  while (next_combination(m)) seen.push_back(mask_text(m));
  return seen;
}

// The selected places start packed at the front and end packed at the back. From 1001 to 0110 the
// first selected place moves on by one and the other closes up right behind it.
TEST(NextCombination, VisitsEverySubsetInLexicographicOrder) {
  EXPECT_EQ(all_combinations("1100"), (std::vector<std::string>{"1100", "1010", "1001", "0110", "0101", "0011"}));
  EXPECT_EQ(all_combinations("1110"), (std::vector<std::string>{"1110", "1101", "1011", "0111"}));
  // Choosing 3 of 5 gives 10 masks, the start included.
  EXPECT_EQ(all_combinations("11100").size(), 10u);
  // With everything selected there is no second choice, so only the start is seen.
  EXPECT_EQ(all_combinations("11"), (std::vector<std::string>{"11"}));
  EXPECT_EQ(all_combinations("1000"), (std::vector<std::string>{"1000", "0100", "0010", "0001"}));
}

TEST(NextCombination, RefusesShortMasksAndMasksWithoutSelection) {
  // 0011 is the last combination of its kind; the others have fewer than two places or nothing
  // selected. All return false, which ends a loop.
  for (const char* text : {"", "1", "0", "0000", "0011"}) {
    ByteArray m = mask_of(text);
    EXPECT_FALSE(next_combination(m)) << text;
  }
}

// Cables C0, C1, C2 of four electrodes each (indices 4c .. 4c + 3), and a
// cable RX of four potential electrodes (12 .. 15).
class Grouping : public ::testing::Test {
 protected:
  // Row order fixes the electrode indices, and el() relies on it. The x ranges of the cables don't
  // overlap: cable 2 covers 20 to 23.
  void SetUp() override {
    std::vector<CableElectrode> rows;
    for (int64_t c = 0; c < 4; ++c)
      for (int i = 0; i < 4; ++i) rows.push_back({c, 10.0 * static_cast<double>(c) + i, 0, 0});
    fill_cable_electrodes(electrodes, {u"C0", u"C1", u"C2", u"RX"}, rows);
  }
  // Maps a cable and the electrode's number on it, both from 0, to the table index: el(1, 2) is 6.
  static int64_t el(int64_t cable, int64_t i) { return 4 * cable + i; }
  std::vector<QuadRow> group(const std::vector<QuadRow>& input, uint64_t n) {
    // The table is both input and output, so it is filled anew here; several groupings in one test
    // would otherwise work on earlier results.
    fill_quadrupoles(quadrupoles, input);
    group_multisource_measurements(n, electrodes, quadrupoles);
    return quadrupole_rows(quadrupoles);
  }
  // The same two dipoles on each of the three cables, one potential pair.
  static std::vector<QuadRow> three_cable_sequence() {
    // Ids 1 to 3 are the dipole 0-1 on cables 0 to 2, ids 4 to 6 the dipole 2-3. The potential
    // pair is always 12-13.
    std::vector<QuadRow> rows;
    int64_t id = 1;
    for (int64_t first : {0, 2})
      for (int64_t c = 0; c < 3; ++c) rows.push_back({id++, el(c, first), el(c, first + 1), el(3, 0), el(3, 1)});
    return rows;
  }
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
};

// Three partners taken two at a time give 3 measurements per dipole, so two dipoles give 6
// measurements in 12 rows. Taken three at a time they give one each, and 4 sources can't be found
// on three cables. Ids are numbered anew from 1.
TEST_F(Grouping, EveryCombinationOfNSourcesBecomesOneMeasurement) {
  const int64_t m = el(3, 0), n = el(3, 1);
  auto row = [&](int64_t id, int64_t cable, int64_t first) { return QuadRow{id, el(cable, first), el(cable, first + 1), m, n}; };
  EXPECT_EQ(group(three_cable_sequence(), 2),
            (std::vector<QuadRow>{row(1, 0, 0), row(1, 1, 0), row(2, 0, 0), row(2, 2, 0), row(3, 1, 0), row(3, 2, 0),
                                  row(4, 0, 2), row(4, 1, 2), row(5, 0, 2), row(5, 2, 2), row(6, 1, 2),
                                  row(6, 2, 2)}));
  EXPECT_EQ(group(three_cable_sequence(), 3),
            (std::vector<QuadRow>{row(1, 0, 0), row(1, 1, 0), row(1, 2, 0), row(2, 0, 2), row(2, 1, 2),
                                  row(2, 2, 2)}));
  EXPECT_TRUE(group(three_cable_sequence(), 4).empty());
}

TEST_F(Grouping, NewRowsCarryTheEmptyValuesOfANewMeasurement) {
  group(three_cable_sequence(), 2);
  ASSERT_EQ(quadrupoles.count, 12u);
  for (uint64_t r = 0; r < quadrupoles.count; ++r) {
    // Unmeasured values are marked with -1, while current, deviations, weights and the skip flag
    // start at 0.
    EXPECT_EQ(quadrupoles.geometric_factors.data[r], -1);
    EXPECT_EQ(quadrupoles.skip.data[r], 0);
    EXPECT_EQ(quadrupoles.current.data[r], 0);
    EXPECT_EQ(quadrupoles.voltage.data[r], -1);
    EXPECT_EQ(quadrupoles.ip_voltage.data[r], -1);
    EXPECT_EQ(quadrupoles.std_voltage.data[r], 0);
    EXPECT_EQ(quadrupoles.std_ip_voltage.data[r], 0);
    EXPECT_EQ(quadrupoles.calc_voltage.data[r], -1);
    EXPECT_EQ(quadrupoles.calc_ip_voltage.data[r], -1);
    EXPECT_EQ(quadrupoles.calc_voltage_weight.data[r], 0);
    EXPECT_EQ(quadrupoles.calc_ip_weight.data[r], 0);
  }
  // Every column holds exactly the rows.
  EXPECT_EQ(quadrupoles.electrodes.rows, 12u);
  // Goes through the columns by visitor, so a column that kept its old length of 6 rows or grew
  // too far is found whatever its element type.
  visit_quadrupole_columns(
      [](auto& col) {
        EXPECT_EQ(col.count, 12u);
        return true;
      },
      quadrupoles);
}

// Dropped rows leave no gap in the ids: in the last case input row 3 becomes the second row of
// measurement 1.
TEST_F(Grouping, RowsThatCannotPairAreDropped) {
  const int64_t m = el(3, 0), n = el(3, 1);
  // A current pair across two cables; partners at other electrode numbers;
  // two rows on one cable; a row alone.
  EXPECT_TRUE(group({{1, el(0, 0), el(1, 1), m, n}, {2, el(1, 0), el(2, 1), m, n}}, 2).empty());
  // Numbers 0-1 on one cable and 1-2 on the next are different dipoles, so they are no partners.
  EXPECT_TRUE(group({{1, el(0, 0), el(0, 1), m, n}, {2, el(1, 1), el(1, 2), m, n}}, 2).empty());
  EXPECT_TRUE(group({{1, el(0, 0), el(0, 1), m, n}, {2, el(0, 0), el(0, 1), m, el(3, 2)}}, 2).empty());
  EXPECT_TRUE(group({{1, el(0, 0), el(0, 1), m, n}}, 2).empty());
  EXPECT_TRUE(group({}, 2).empty());
  // A cross-cable row among partners is passed over and the others group.
  EXPECT_EQ(group({{1, el(0, 0), el(0, 1), m, n}, {2, el(1, 0), el(2, 1), m, n}, {3, el(1, 0), el(1, 1), m, n}}, 2),
            (std::vector<QuadRow>{{1, el(0, 0), el(0, 1), m, n}, {1, el(1, 0), el(1, 1), m, n}}));
}

TEST_F(Grouping, MeasurementsWithTheSameCurrentPairsAreWrittenTogether) {
  // Two potential pairs on the receiver cable, 12-13 and 14-15, keep rows with equal sources apart
  // as separate measurements.
  const int64_t p1m = el(3, 0), p1n = el(3, 1), p2m = el(3, 2), p2n = el(3, 3);
  // Rows 5 and 6 repeat the current pairs of rows 1 and 2 in the other order
  // with another potential pair.
  const std::vector<QuadRow> input = {
      {1, el(0, 0), el(0, 1), p1m, p1n}, {2, el(1, 0), el(1, 1), p1m, p1n}, {3, el(0, 2), el(0, 3), p1m, p1n},
      {4, el(1, 2), el(1, 3), p1m, p1n}, {5, el(1, 0), el(1, 1), p2m, p2n}, {6, el(0, 0), el(0, 1), p2m, p2n}};
  // Rows 5 and 6 become measurement 2, ahead of rows 3 and 4, because their sources equal those of
  // measurement 1. Within it cable C0 comes first, although the input named C1 first.
  EXPECT_EQ(group(input, 2), (std::vector<QuadRow>{{1, el(0, 0), el(0, 1), p1m, p1n},
                                                   {1, el(1, 0), el(1, 1), p1m, p1n},
                                                   {2, el(0, 0), el(0, 1), p2m, p2n},
                                                   {2, el(1, 0), el(1, 1), p2m, p2n},
                                                   {3, el(0, 2), el(0, 3), p1m, p1n},
                                                   {3, el(1, 2), el(1, 3), p1m, p1n}}));
}

TEST_F(Grouping, PoleDipoleSourcesAtInfinityGroupByTheirCables) {
  const int64_t m = el(3, 0), n = el(3, 1);
  // B at infinity has no cable: the A electrodes' cables decide; a B at
  // infinity matches only another one, never an electrode.
  EXPECT_EQ(group({{1, el(2, 1), -1, m, n}, {2, el(0, 1), -1, m, n}, {3, el(1, 1), el(1, 0), m, n}}, 2),
            (std::vector<QuadRow>{{1, el(0, 1), -1, m, n}, {1, el(2, 1), -1, m, n}}));
  // A remote current electrode counts as one without cable; its number still
  // has to match.
  electrodes.remote.data[el(2, 3)] = 1;
  electrodes.remote.data[el(1, 3)] = 1;
  EXPECT_EQ(group({{1, el(0, 1), el(2, 3), m, n}, {2, el(1, 1), el(1, 3), m, n}}, 2),
            (std::vector<QuadRow>{{1, el(0, 1), el(2, 3), m, n}, {1, el(1, 1), el(1, 3), m, n}}));
}

TEST_F(Grouping, OutOfRangeSourcesCountLikeInfinityAndNeverReadOutsideTheTable) {
  // The table ends at index 15, so 999 names no electrode. It pairs with the -1 of the other row,
  // yet is written out unchanged.
  const int64_t m = el(3, 0), n = el(3, 1);
  EXPECT_EQ(group({{1, el(0, 1), 999, m, n}, {2, el(1, 1), -1, m, n}}, 2),
            (std::vector<QuadRow>{{1, el(0, 1), 999, m, n}, {1, el(1, 1), -1, m, n}}));
}

}  // namespace

}  // namespace multisource_grouping_test
