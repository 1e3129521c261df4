/*
 * Exercises the table of anomaly boxes together with the run settings that store them. Resistivity
 * and IP boxes live in two separate matrices, and the list ties each table row to one of them
 * through a type and a row number inside that matrix. Changing a type, deleting, appending and
 * editing must therefore update list and matrices together. The last test covers the average and
 * median of the data values and the text that shows them.
 */
#include "code/ert/mesh_settings/anomaly_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "ert/model/run_settings.h"
#include "mesh_settings_fixture.h"

namespace anomaly_list_test {

namespace {

// Column order is kind, x min, x max, y min, y max, z min, z max, value. The tests recognise a box
// by column 1, its x min, and read the value from column 7.
DoubleArray box_row(double kind, double x0, double value) {
  DoubleArray row;
  for (double v : {kind, x0, x0 + 1, 0.0, 1.0, -1.0, 0.0, value}) row.push_back(v);
  return row;
}

// Two resistivity boxes (x from 1 and from 2) and one IP box (x from 3).
void fill_anomalies(RunSettings& settings) {
  Matrix res, ip;
  ASSERT_TRUE(res.append_row(box_row(0, 1, 10)));
  ASSERT_TRUE(res.append_row(box_row(0, 2, 20)));
  ASSERT_TRUE(ip.append_row(box_row(0, 3, 30)));
  settings.res_anomaly.store(std::move(res));
  settings.ip_anomaly.store(std::move(ip));
  // Cleared after the boxes are stored, so a flag that a test later finds true was raised by the
  // operation under test.
  settings.res_anomaly.set = settings.ip_anomaly.set = false;
}

uint64_t rows_of(const Matrix& m) { return m.is_empty() ? 0 : m.row_count(); }

std::vector<WString> row_texts(std::initializer_list<std::u16string_view> texts) {
  std::vector<WString> out;
  for (auto t : texts) out.push_back(wstring_from_utf16(t));
  return out;
}

}  // namespace

// Type 1 is resistivity and 0 is IP. Row numbers restart at 0 for the IP box because they count
// within its own matrix.
TEST(AnomalyList, TableListsResistivityBoxesFirstThenIp) {
  RunSettings settings;
  fill_anomalies(settings);
  const AnomalyList list = anomaly_list_from_settings(settings);
  EXPECT_EQ(list.types, (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(list.rows, (std::vector<uint64_t>{0, 1, 0}));
}

TEST(AnomalyList, TypeChangesMoveTheBoxAndRenumberTheOthers) {
  struct Case {
    const char* name;
    size_t row;
    bool resistivity;
    std::vector<uint8_t> types;
    std::vector<uint64_t> rows;
    std::vector<double> res_x;  // x min of each resistivity row
    std::vector<double> ip_x;
  };
  // The box keeps its place in the table, and its place in the new matrix follows from the boxes
  // of that type above it. Moving the first resistivity box (x 1) to IP makes it IP row 0, pushes
  // the box at x 3 to IP row 1, and the remaining resistivity box drops from row 1 to 0.
  const Case cases[] = {
      {"second Res to IP", 1, false, {1, 0, 0}, {0, 0, 1}, {1}, {2, 3}},
      {"first Res to IP", 0, false, {0, 1, 0}, {0, 0, 1}, {2}, {1, 3}},
      {"IP to Res", 2, true, {1, 1, 1}, {0, 1, 2}, {1, 2, 3}, {}},
      {"same type", 0, true, {1, 1, 0}, {0, 1, 0}, {1, 2}, {3}},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    fill_anomalies(settings);
    AnomalyList list = anomaly_list_from_settings(settings);
    ASSERT_TRUE(set_anomaly_type(list, settings, c.row, c.resistivity)) << c.name;
    EXPECT_EQ(list.types, c.types) << c.name;
    EXPECT_EQ(list.rows, c.rows) << c.name;
    std::vector<double> res_x, ip_x;
    for (uint64_t r = 0; r < rows_of(settings.res_anomaly); ++r) res_x.push_back(settings.res_anomaly.get().at(r, 1));
    for (uint64_t r = 0; r < rows_of(settings.ip_anomaly); ++r) ip_x.push_back(settings.ip_anomaly.get().at(r, 1));
    EXPECT_EQ(res_x, c.res_x) << c.name;
    EXPECT_EQ(ip_x, c.ip_x) << c.name;
    // Every table row still points at its own box.
    for (size_t i = 0; i < list.size(); ++i) {
      const Matrix& m = list.types[i] == 1 ? settings.res_anomaly.get() : settings.ip_anomaly.get();
      ASSERT_LT(list.rows[i], rows_of(m)) << c.name;
    }
  }
}

TEST(AnomalyList, DeleteRemovesTheBoxAndShiftsLaterRowsOfItsType) {
  RunSettings settings;
  fill_anomalies(settings);
  AnomalyList list = anomaly_list_from_settings(settings);
  ASSERT_TRUE(delete_anomaly(list, settings, 0));
  EXPECT_EQ(list.types, (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(list.rows, (std::vector<uint64_t>{0, 0}));
  EXPECT_EQ(settings.res_anomaly.get().at(0, 1), 2);
  EXPECT_TRUE(settings.res_anomaly.set);
  // The list has two rows left, so index 1 is now the IP box. Removing it empties that matrix, and
  // index 5 is then refused.
  ASSERT_TRUE(delete_anomaly(list, settings, 1));
  EXPECT_EQ(rows_of(settings.ip_anomaly), 0u);
  EXPECT_FALSE(delete_anomaly(list, settings, 5));
}

TEST(AnomalyList, AnAppendedAnomalyCoversThePaddedMesh) {
  RunSettings settings;
  AnomalyList list = anomaly_list_from_settings(settings);
  ASSERT_TRUE(append_anomaly(list, settings));
  ASSERT_EQ(rows_of(settings.res_anomaly), 1u);
  const DoubleArray row = settings.res_anomaly.get().get_row(0);
  // Foreground 0..10 m with 0.5 m cells and pads up to 64 cells; z from -5 m.
  EXPECT_EQ(std::vector<double>(row.data, row.data + row.count), (std::vector<double>{0, -32, 42, -32, 42, -37, 0, 100}));
  EXPECT_EQ(list.types, std::vector<uint8_t>{1});
  EXPECT_EQ(list.rows, std::vector<uint64_t>{0});
  EXPECT_TRUE(settings.res_anomaly.set);

  // The first box stays, so the second append lands in row 1. Here z runs from -1 to 1 like the
  // other axes.
  settings.dim_grid_x.get().data[0] = 0;  // no mesh: the small box
  ASSERT_TRUE(append_anomaly(list, settings));
  const DoubleArray small = settings.res_anomaly.get().get_row(1);
  EXPECT_EQ(std::vector<double>(small.data, small.data + small.count), (std::vector<double>{0, -1, 1, -1, 1, -1, 1, 100}));
}

TEST(AnomalyList, EditedCellsAreCheckedBeforeTheyAreStored) {
  struct Case {
    const char* name;
    int column;
    std::u16string_view x_min, x_max, value, kind;
    bool accepted;
    double stored_x_min, stored_value, stored_kind;
  };
  // Table columns run one ahead of the matrix, since column 0 holds the type: x min is table
  // column 2 but matrix column 1. A limit is checked and stored with its partner, so the edit of
  // column 3 also stores -4 from column 2. Refused edits leave the original 1 and 10 in place.
  const Case cases[] = {
      {"x min = x max", 2, u"5", u"5", u"10", u"Anomaly", false, 1, 10, 0},
      {"x min above x max", 3, u"6", u"5", u"10", u"Anomaly", false, 1, 10, 0},
      {"a good pair", 3, u"-4", u"5", u"10", u"Anomaly", true, -4, 10, 0},
      {"value 0", 8, u"1", u"2", u"0", u"Anomaly", false, 1, 10, 0},
      {"value 0.001", 8, u"1", u"2", u"0.001", u"Anomaly", true, 1, 0.001, 0},
      {"value text", 8, u"1", u"2", u"big", u"Anomaly", false, 1, 10, 0},
      {"to the flat grid", 1, u"1", u"2", u"10", u"Anomaly to Flat Grid", true, 1, 10, 1},
  };
  for (const Case& c : cases) {
    RunSettings settings;
    fill_anomalies(settings);
    AnomalyList list = anomaly_list_from_settings(settings);
    const std::vector<WString> texts =
        row_texts({u"Res", c.kind, c.x_min, c.x_max, u"0", u"1", u"-1", u"0", c.value, u""});
    const AnomalyCellEdit edit = apply_anomaly_cell_edit(list, settings, 0, c.column, texts);
    EXPECT_EQ(edit.accepted, c.accepted) << c.name;
    const Matrix& m = settings.res_anomaly.get();
    EXPECT_EQ(m.at(0, 1), c.stored_x_min) << c.name;
    EXPECT_EQ(m.at(0, 7), c.stored_value) << c.name;
    EXPECT_EQ(m.at(0, 0), c.stored_kind) << c.name;
    // Only an accepted edit may raise the flag; a refused one leaves the settings as they were.
    EXPECT_EQ(settings.res_anomaly.set, c.accepted) << c.name;
  }
  RunSettings settings;
  fill_anomalies(settings);
  AnomalyList list = anomaly_list_from_settings(settings);
  const AnomalyCellEdit edit = apply_anomaly_cell_edit(list, settings, 0, 2, row_texts({u"Res", u"Anomaly", u"0", u"1", u"0", u"1", u"-1", u"0", u"5"}));
  // Editing x min reports both ends of the x range, columns 2 and 3.
  EXPECT_EQ(edit.marked, (std::vector<int>{2, 3}));
}

TEST(AnomalyList, StatisticsOfTheKeptValues) {
  struct Case {
    std::vector<double> values;
    std::vector<uint8_t> skip;
    double average, median;
  };
  // The median is the element at count / 2 of the sorted kept values, so an even count takes the
  // upper middle: 1, 2, 3, 4 gives 3, not 2.5. With 100 skipped, 1 and 2 give average 1.5 and
  // median 2. If nothing is kept, both results are 0 instead of a division by zero.
  const Case cases[] = {
      {{1, 2, 3, 4}, {0, 0, 0, 0}, 2.5, 3},
      {{4, 1, 3}, {0, 0, 0}, 8.0 / 3, 3},
      {{1, 2, 100}, {0, 0, 1}, 1.5, 2},
      {{-1, 3}, {0, 0}, 1, 3},  // a missing value counts as -1
      {{5}, {1}, 0, 0},
  };
  for (const Case& c : cases) {
    DoubleArray values;
    ByteArray skip;
    for (double v : c.values) values.push_back(v);
    for (uint8_t s : c.skip) skip.push_back(s);
    const KeptValueStatistics stats = kept_value_statistics(values, skip);
    EXPECT_DOUBLE_EQ(stats.average, c.average);
    EXPECT_EQ(stats.median, c.median);
  }
  // Resistivity comes first, then IP, each given as average and median. Numbers show four
  // significant digits, so 12.34567 becomes 12.35, and trailing zeros are dropped.
  EXPECT_EQ(str(data_statistics_text({2.5, 3}, {12.34567, 0.1})),
            u"Data Statistics Resistivity:\r\nAverage= 2.5 [ohm*m]\r\nMedian= 3 [ohm*m]\r\n\r\n\r\n"
            u"Data Statistics IP:\r\nAverage= 12.35 [mV/m]\r\nMedian= 0.1 [mV/m]\r\n");
}

}  // namespace anomaly_list_test
