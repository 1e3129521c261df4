// The launcher's and the table's edits of measurements: counts and Delete,
// skip flags and deletion through a shared ID, and the sign flip of
// negative apparent resistivities.
#include "code/ert/measurements/measurement_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/code/ert/measurements/measurement_fixture.h"

namespace measurement_edits_test {

namespace {

std::vector<int64_t> ids(const QuadrupoleTable& q) {
  return std::vector<int64_t>(q.quadrupole_id.data, q.quadrupole_id.data + q.count);
}
// Widened to int so that a failed comparison prints numbers rather than characters.
std::vector<int> skips(const QuadrupoleTable& q) { return std::vector<int>(q.skip.data, q.skip.data + q.count); }

Int64Array list(std::initializer_list<int64_t> v) {
  Int64Array a;
  for (int64_t x : v) a.push_back(x);
  return a;
}

// Rows that share an ID are one measurement: three rows of ID 4 with one flagged count as 1
// measurement and 1 skipped.
TEST(MeasurementEdits, DeleteCountsMeasurementsAsDistinctIds) {
  struct Case {
    const char* what;
    std::vector<MeasurementRowSpec> rows;
    uint64_t measurements, skipped;
    const char16_t* message;
  };
  const Case cases[] = {
      {"empty table", {}, 0, 0, u"Num Measurements= 0\r\nNum Skipped= 0"},
      {"three rows of one id, one skipped", {{4, 0, 1, 2, 3, 0}, {4, 1, 0, 2, 3, 1}, {4, 0, 3, 1, 2, 0}}, 1, 1,
       u"Num Measurements= 1\r\nNum Skipped= 1"},
      {"two ids, none skipped", {{4, 0, 1, 2, 3}, {5, 1, 0, 2, 3}}, 2, 0, u"Num Measurements= 2\r\nNum Skipped= 0"},
  };
  for (const Case& c : cases) {
    QuadrupoleTable q;
    for (const MeasurementRowSpec& r : c.rows) {
      QuadrupoleRow row;
      row.id = r.id, row.a = r.a, row.b = r.b, row.m = r.m, row.n = r.n, row.skip = r.skip;
      ASSERT_TRUE(add_quadrupole(q, row));
    }
    const MeasurementCounts counts = count_measurements(q);
    EXPECT_EQ(counts.measurements, c.measurements) << c.what;
    EXPECT_EQ(counts.skipped, c.skipped) << c.what;
    // The text is compared whole, including the \r\n between its two lines.
    EXPECT_EQ(std::u16string(delete_counts_text(counts).view()), c.message) << c.what;
  }
}

// Only row 1 carries the flag, yet all three rows of ID 4 go, even the one behind ID 5.
TEST(MeasurementEdits, DeleteOnlySkippedTakesEveryRowOfASkippedMeasurement) {
  QuadrupoleTable q;
  fill_rows(q, {{4, 0, 1, 2, 3, 0}, {4, 1, 0, 2, 3, 1}, {5, 0, 3, 1, 2, 0}, {4, 0, 3, 1, 2, 0}});
  ASSERT_TRUE(delete_measurements(q, true));
  EXPECT_EQ(ids(q), (std::vector<int64_t>{5}));
  // The surviving row moves up to index 0 and brings its electrodes along: A is 0 and B is 3.
  EXPECT_EQ(q.electrodes.rows >= 1 && q.electrodes.at(0, 0) == 0 && q.electrodes.at(0, 1) == 3, true);
  // With false the flags are ignored and the table is emptied, value columns included.
  ASSERT_TRUE(delete_measurements(q, false));
  EXPECT_EQ(q.count, 0u);
  EXPECT_EQ(q.voltage.count, 0u);
}

TEST(MeasurementEdits, SkipAndDeleteActOnWholeMeasurements) {
  QuadrupoleTable q;
  fill_rows(q, {{4, 0, 1, 2, 3}, {7, 1, 0, 2, 3}, {4, 0, 3, 1, 2}, {9, 3, 0, 1, 2}});
  // Row 2 has ID 4, so row 0 changes with it. Toggling through row 0 then takes both back, and row
  // 4, past the end, is refused.
  EXPECT_TRUE(toggle_measurement_skip(q, 2));
  EXPECT_EQ(skips(q), (std::vector<int>{1, 0, 1, 0}));
  EXPECT_TRUE(toggle_measurement_skip(q, 0));
  EXPECT_EQ(skips(q), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_FALSE(toggle_measurement_skip(q, 4));

  // The list holds row indices, not IDs: 0 reaches rows 0 and 2 through ID 4, 3 reaches ID 9, and
  // 11 and -1 are passed over.
  EXPECT_TRUE(set_measurements_skip(q, list({0, 3, 11, -1}), 1));
  EXPECT_EQ(skips(q), (std::vector<int>{1, 0, 1, 1}));
  // With no valid row in the list the result is false and the flags stay as they were.
  EXPECT_FALSE(set_measurements_skip(q, list({11}), 0));
  EXPECT_EQ(skips(q), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_TRUE(set_measurements_skip(q, list({2}), 0));
  EXPECT_EQ(skips(q), (std::vector<int>{0, 0, 0, 1}));

  // Row 2 takes row 0 with it through ID 4, while 42 is ignored. The flag of ID 9 moves with its
  // row.
  ASSERT_TRUE(delete_listed_measurements(q, list({2, 42})));
  EXPECT_EQ(ids(q), (std::vector<int64_t>{7, 9}));
  EXPECT_EQ(skips(q), (std::vector<int>{0, 1}));
}

// Both 0 and -1 count as unset for current, K and apparent resistivity, and one unset value keeps
// the row as it is.
TEST(MeasurementEdits, MakePositiveFlipsOnlyRowsWithEveryValueSet) {
  struct Case {
    const char* what;
    double current, k, voltage, app_res;
    double expected_voltage;
  };
  const Case cases[] = {
      {"negative, all set", 100, 10, -0.5, -50, 0.5},
      {"positive", 100, 10, 0.5, 50, 0.5},
      {"apparent resistivity unset (-1)", 100, 10, -0.5, -1, -0.5},
      {"apparent resistivity 0", 100, 10, -0.5, 0, -0.5},
      {"current 0", 0, 10, -0.5, -50, -0.5},
      {"current -1", -1, 10, -0.5, -50, -0.5},
      {"K 0", 100, 0, -0.5, -50, -0.5},
      {"K -1", 100, -1, -0.5, -50, -0.5},
      {"voltage -1", 100, 10, -1, -50, -1},
  };
  for (const Case& c : cases) {
    QuadrupoleTable q;
    QuadrupoleRow row;
    row.id = 1, row.a = 0, row.b = 1, row.m = 2, row.n = 3;
    row.current = c.current, row.k = c.k, row.voltage = c.voltage;
    ASSERT_TRUE(add_quadrupole(q, row));
    DoubleArray app_res;
    app_res.push_back(c.app_res);
    // The apparent resistivities come in as a separate array, one per row; the result is the
    // number of rows changed.
    const uint64_t changed = make_app_res_not_negative(q, app_res);
    EXPECT_EQ(q.voltage.data[0], c.expected_voltage) << c.what;
    EXPECT_EQ(changed, c.expected_voltage != c.voltage ? 1u : 0u) << c.what;
  }
}

}  // namespace

}  // namespace measurement_edits_test
