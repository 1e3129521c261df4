// The measurement table's model: labels and their group prefix, cell texts
// (electrodes at infinity included), the sorted row map, row colours, the
// menu's conditions and the electrodes a selected row highlights.
#include "code/ert/measurements/quad_table_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/code/ert/measurements/measurement_fixture.h"

namespace quad_table_model_test {

namespace {

std::u16string text(const WString& s) { return std::u16string(s.view()); }

// Copies exactly count elements, so an empty Int64Array becomes an empty vector and the tests can
// compare whole results with ==.
std::vector<int64_t> values(const Int64Array& a) { return std::vector<int64_t>(a.data, a.data + a.count); }

// Four electrodes on cable "Line": rows with ids 12, 7, 12 (one measurement
// of two rows) and a pole-dipole row (B at infinity).
struct Project {
  ErtProjectData p;
  // Each row lists id, A, B, M, N, the last four being indexes into the electrodes, with -1 for
  // infinity. The rows and electrodes must be in place before the stamp is taken and the derived
  // values are computed from them, so a test that edits a field afterwards works against derived
  // values of the unedited rows.
  Project() {
    fill_cable_electrodes(p.electrodes, {u"Line"}, {0, 0, 0, 0});
    fill_rows(p.quadrupoles, {{12, 0, 1, 2, 3}, {7, 1, 0, 2, 3}, {12, 3, 2, 1, 0}, {9, 0, -1, 2, 3}});
    take_change_stamp(p.quadrupole_stamp);
    table_derived_values(p, one_worker);
  }
};

// The prefix depends on the ids alone: a repeated id turns "Gr_" into "Box_", as 5, 6, 5 does,
// while 5, 6, 7 keeps "Gr_". The electrodes are the same in all three cases.
TEST(QuadTableModel, LabelsCarryTheGroupPrefixOfSharedIds) {
  struct Case {
    const char* what;
    std::vector<int64_t> ids;
    bool short_ids;
    const char16_t* a_label;
  };
  const Case cases[] = {
      {"two rows share an id", {5, 6, 5}, false, u"Box_A"},
      {"all ids distinct", {5, 6, 7}, false, u"Gr_A"},
      {"id column shorter than the table", {5, 5, 5}, true, u"Gr_A"},
  };
  for (const Case& c : cases) {
    ErtProjectData p;
    fill_cable_electrodes(p.electrodes, {u"Line"}, {0, 0, 0, 0});
    fill_rows(p.quadrupoles, {{c.ids[0], 0, 1, 2, 3}, {c.ids[1], 0, 1, 2, 3}, {c.ids[2], 0, 1, 2, 3}});
    // Leaves the ids 5, 5 for three rows. They still repeat, yet the expected prefix is "Gr_": an
    // id column that doesn't cover the table is not searched for shared ids.
    if (c.short_ids) p.quadrupoles.quadrupole_id.keep_first(2);
    const WStringArray labels = quad_table_labels(p.quadrupoles);
    // An assertion rather than an expectation, because the lines below index up to label 34 and
    // must not run on a shorter array.
    ASSERT_EQ(labels.count, 35u) << c.what;
    EXPECT_EQ(text(labels.data[1]), c.a_label) << c.what;
    // Columns 1 and 7 are the first and last group columns. Cutting the final letter, "Box_A" to
    // "Box_", checks that both carry the same prefix.
    EXPECT_EQ(text(labels.data[7]).substr(0, text(labels.data[1]).size() - 1),
              text(labels.data[1]).substr(0, text(labels.data[1]).size() - 1))
        << c.what;
    EXPECT_EQ(text(labels.data[0]), u"ID") << c.what;
    EXPECT_EQ(text(labels.data[8]), u"El_N") << c.what;
    EXPECT_EQ(text(labels.data[16]), u"Current [mA]") << c.what;
    EXPECT_EQ(text(labels.data[15]), u"App Res [Ohm*m]") << c.what;
    EXPECT_EQ(text(labels.data[34]), u"Skip") << c.what;
  }
}

TEST(QuadTableModel, FirstFillHidesThePositionDeviationAndCalculatedColumns) {
  const ByteArray shown = initial_quad_columns_shown();
  ASSERT_EQ(shown.count, 35u);
  for (int c = 0; c < 35; ++c) {
    // Seventeen of the 35 columns start hidden: four single ones and the block 21 to 33. Column 20
    // lies between two hidden ranges and stays visible.
    const bool hidden = c == 9 || c == 10 || c == 11 || c == 19 || (c >= 21 && c <= 33);
    EXPECT_EQ(shown.data[c] == 0, hidden) << "column " << c;
  }
}

// Voltages are stored in volts and shown in millivolts, so 0.0125 reads "12.5". The number of
// significant digits depends on the column: the deviation 1234.5678 is cut to four, "1235", while
// the current 100.12345 keeps six, "100.123".
TEST(QuadTableModel, CellTextsFollowTheColumnFormats) {
  Project t;
  ErtProjectData& p = t.p;
  p.quadrupoles.std_voltage.data[0] = 1.2345678;  // 1234.5678 mV
  p.quadrupoles.current.data[0] = 100.12345;
  p.quadrupoles.voltage.data[0] = 0.0125;
  p.quadrupoles.skip.data[1] = 1;
  // Electrode 2 is M of row 0. Its stored id 4 is zero-based and shows as "5" in column 6.
  p.electrodes.electrode_id.data[2] = 4;
  p.derived.app_res.data[0] = 10.456;  // read as it stands
  struct Case {
    uint64_t q;
    int column;
    const char16_t* expected;
  };
  // Row 3 has B at infinity, which gives an empty group name but the electrode number "0". Row 4
  // and the columns 35 and -1 lie outside the table and give empty text.
  const Case cases[] = {
      {0, 0, u"12"},          {0, 1, u"Line"},     {0, 6, u"5"},        {0, 2, u"1"},
      {0, 18, u"1235"},       {0, 16, u"100.123"}, {0, 13, u"12.5"},    {0, 15, u"10.46"},
      {0, 34, u"false"},      {1, 34, u"true"},    {3, 3, u""},         {3, 4, u"0"},
      {4, 0, u""},            {0, 35, u""},        {0, -1, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(quad_table_cell_text(p, c.q, c.column)), c.expected) << "row " << c.q << " column " << c.column;
  }
  // The geometric factor comes from the electrode positions, 4 digits.
  EXPECT_FALSE(quad_table_cell_text(p, 0, 12).is_empty());
  // Row 3 has no B position, and the factor must still produce a text.
  EXPECT_FALSE(quad_table_cell_text(p, 3, 12).is_empty());
}

TEST(QuadTableModel, AnIdAboveTheSignedRangeShowsUnsigned) {
  Project t;
  t.p.quadrupoles.quadrupole_id.data[0] = -1;
  EXPECT_EQ(text(quad_table_cell_text(t.p, 0, 0)), u"18446744073709551616");
}

TEST(QuadTableModel, ElectrodesAtInfinityOrOutsideTheTableHaveNoNameAndIdZero) {
  ErtProjectData p;
  fill_cable_electrodes(p.electrodes, {u"L1", u"L2"}, {0, 1, 7});
  struct Case {
    int64_t e;
    const char16_t* name;
    uint64_t id;
  };
  // Name and id fail independently. Electrode 2 exists but refers to cable 7 of two, so it loses
  // its name and keeps id 1; indexes -1 and 3 name no electrode at all and get both the empty name
  // and 0.
  const Case cases[] = {{0, u"L1", 1}, {1, u"L2", 1}, {-1, u"", 0}, {3, u"", 0}, {2, u"", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(text(electrode_group_name(p.electrodes, c.e)), c.name) << c.e;
    EXPECT_EQ(electrode_id_plus_one(p.electrodes, c.e), c.id) << c.e;
  }
}

TEST(QuadTableModel, ThreeClicksOnALabelSortAscendingDescendingAscending) {
  Project t;
  TableSort sort;
  Int64Array map;
  ASSERT_TRUE(build_quad_row_map(t.p, sort, map));
  EXPECT_EQ(values(map), (std::vector<int64_t>{1, 3, 0, 2})) << "no sorting column: by ID";
  // The ids are 12, 7, 12, 9, so ascending order is rows 1, 3, 0, 2, with the two 12s in data
  // order. Descending is the exact reverse, which also swaps the equal rows: 2 before 0.
  const std::vector<int64_t> expected[] = {{1, 3, 0, 2}, {2, 0, 3, 1}, {1, 3, 0, 2}};
  for (const auto& e : expected) {
    // The same sort object passes through all three clicks: the first selects column 0 ascending,
    // and each later click on it flips the direction.
    click_sort_column(sort, 0);
    ASSERT_TRUE(build_quad_row_map(t.p, sort, map));
    EXPECT_EQ(values(map), e) << "descending " << sort.descending;
  }
}

TEST(QuadTableModel, KeysCompareUnsignedByCodeUnitOrNumerically) {
  ErtProjectData p;
  // Cables "Lb", "La", "L": ranks L < La < Lb; an electrode at infinity has
  // the empty name and sorts first.
  fill_cable_electrodes(p.electrodes, {u"Lb", u"La", u"L"}, {0, 1, 2, 0, 1, 2});
  // After the four electrodes come the skip flag and the voltage in volts. Rows 1 and 3 share the
  // voltage 0.01 and the flag 1, so both columns also test how ties are ordered.
  fill_rows(p.quadrupoles, {{-5, 0, 1, 2, 3, 0, 0.03},
                            {3, 1, 0, 2, 3, 1, 0.01},
                            {2, 2, 0, 1, 3, 0, 0.02},
                            {4, -1, 0, 1, 3, 1, 0.01}});
  take_change_stamp(p.quadrupole_stamp);
  table_derived_values(p, one_worker);
  struct Case {
    int column;
    std::vector<int64_t> ascending;
  };
  const Case cases[] = {
      {0, {2, 1, 3, 0}},   // a negative ID after every other
      {1, {3, 2, 1, 0}},   // "", "L", "La", "Lb"
      {2, {3, 0, 1, 2}},   // El_A: 0 (infinity), then three 1s in data order
      {13, {1, 3, 2, 0}},  // V [mV] numerically, equal keys in data order
      {34, {0, 2, 1, 3}},  // skip flags as bytes
  };
  for (const Case& c : cases) {
    TableSort sort;
    // Set directly instead of through click_sort_column, so the direction keeps its default,
    // ascending.
    sort.column = c.column;
    Int64Array map;
    ASSERT_TRUE(build_quad_row_map(p, sort, map)) << c.column;
    EXPECT_EQ(values(map), c.ascending) << "column " << c.column;
  }
}

// Sorting the finished map must give back 0 to 3, which shows that no column's key drops or
// repeats a row, whatever order it yields.
TEST(QuadTableModel, EveryColumnSortsAFullPermutation) {
  Project t;
  for (int c = 0; c < 35; ++c) {
    TableSort sort;
    sort.column = c;
    Int64Array map;
    ASSERT_TRUE(build_quad_row_map(t.p, sort, map)) << c;
    std::vector<int64_t> v = values(map);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<int64_t>{0, 1, 2, 3})) << "column " << c;
  }
  ErtProjectData empty;
  Int64Array map;
  // A leftover entry: building the map for an empty table has to succeed and also clear what the
  // array held before.
  map.push_back(3);
  EXPECT_TRUE(build_quad_row_map(empty, TableSort(), map));
  EXPECT_EQ(map.count, 0u);
}

TEST(QuadTableModel, RowsMapToQuadrupolesInsideTheTableOnly) {
  Int64Array map;
  for (int64_t v : {2, 0, 1}) map.push_back(v);
  EXPECT_EQ(quad_of_row(map, 3, 0), 2);
  EXPECT_EQ(quad_of_row(map, 3, 2), 1);
  EXPECT_EQ(quad_of_row(map, 3, 3), -1);
  EXPECT_EQ(quad_of_row(map, 3, -1), -1);
  EXPECT_EQ(quad_of_row(Int64Array(), 3, 1), 1) << "no row map: the row itself";
  // The map still says quadrupole 2 for row 0, but a table of two ends at index 1, so the entry
  // itself is checked as well as the row.
  EXPECT_EQ(quad_of_row(map, 2, 0), -1) << "a map entry past a shrunken table";
  DynArray<uint64_t> rows;
  for (uint64_t r : {1u, 0u, 1u, 7u, 2u}) rows.push_back(r);
  // Row 1 gives quadrupole 0, row 0 gives 2, the second 1 is dropped as a repeat, row 7 is outside
  // the map, and row 2 gives 1. The result keeps the order in which the rows were first met.
  EXPECT_EQ(values(quads_of_rows(map, rows)), (std::vector<int64_t>{0, 2, 1}));
}

TEST(QuadTableModel, SkippedRowsAreGreyInEveryColumnAndGroupColumnsOtherwise) {
  Project t;
  // The flag belongs to quadrupole 2, which the map below places in row 0. Shading therefore has
  // to go through the map; reading the flag by row number would grey row 2 instead.
  t.p.quadrupoles.skip.data[2] = 1;
  Int64Array map;
  for (int64_t v : {2, 0, 1, 3}) map.push_back(v);
  for (int c = 0; c < 35; ++c) {
    const bool group = c == 1 || c == 3 || c == 5 || c == 7;
    EXPECT_EQ(quad_cell_shade(t.p.quadrupoles, map, 0, c), QuadRowShade::kSkipped) << c;
    // Row 1 shows quadrupole 0, which is not skipped, so only the four group name columns get a
    // shade. In row 0 the skipped shade takes precedence over it.
    EXPECT_EQ(quad_cell_shade(t.p.quadrupoles, map, 1, c), group ? QuadRowShade::kGroup : QuadRowShade::kNone) << c;
  }
  EXPECT_EQ(quad_cell_shade(t.p.quadrupoles, Int64Array(), 2, 0), QuadRowShade::kSkipped) << "row itself without map";
  EXPECT_EQ(quad_cell_shade(t.p.quadrupoles, map, 9, 0), QuadRowShade::kNone);
}

TEST(QuadTableModel, MenuEntriesNeedASelectionOrANegativeApparentResistivity) {
  Project t;
  DerivedDataCache& d = t.p.derived;
  // Every value starts positive, so the one written to index 0 in each case alone decides
  // make_positive.
  for (uint64_t i = 0; i < d.app_res.count; ++i) d.app_res.data[i] = 50;
  struct Case {
    uint64_t selected;
    double first_app_res;
    bool skip, remove, positive;
  };
  // The skip and delete entries follow the selection count, while make_positive follows the data
  // and needs no selection. Zero is not negative and leaves it off.
  const Case cases[] = {
      {0, 50, false, false, false},
      {2, 50, true, true, false},
      {0, -3, false, false, true},
      {0, -1, false, false, true},  // the unset marker counts here
      {0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    d.app_res.data[0] = c.first_app_res;
    const QuadTableMenu m = quad_table_menu(c.selected, t.p.quadrupoles, d);
    EXPECT_EQ(m.skip_entries, c.skip);
    EXPECT_EQ(m.delete_rows, c.remove);
    EXPECT_EQ(m.make_positive, c.positive) << c.first_app_res;
  }
  ErtProjectData empty;
  const QuadTableMenu m = quad_table_menu(0, empty.quadrupoles, empty.derived);
  EXPECT_FALSE(m.skip_entries || m.delete_rows || m.make_positive);
}

TEST(QuadTableModel, HighlightListsTheMeasurementsElectrodesAsTheNodeNumbersThem) {
  ErtProjectData p;
  // Electrode 1 is remote; electrodes 0, 2, 3, 4, 5 are shown as 0..4 when
  // remote electrodes are hidden.
  fill_cable_electrodes(p.electrodes, {u"Line"}, {0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0});
  fill_rows(p.quadrupoles, {{1, 0, 2, 4, 5}, {8, 3, 2, 5, 4}, {1, 3, -1, 0, 2}, {2, 1, 0, 4, 5}, {3, 0, 2, -1, 9}});
  struct Case {
    const char* what;
    uint64_t q;
    bool remote_shown;
    std::vector<int64_t> expected;
  };
  // Current electrodes come first: A and B of both rows with id 1 give 0, 2, 3, with the -1 left
  // out, and then M and N add 4 and 5. Hiding remote electrode 1 lowers each later number by one,
  // so row 3 with 1, 0, 4, 5 becomes 0, 3, 4.
  const Case cases[] = {
      {"both rows of id 1, then M N of the first", 0, true, {0, 2, 3, 4, 5}},
      {"the same from the second row", 2, true, {0, 2, 3, 4, 5}},
      {"renumbered without remote electrodes", 0, false, {0, 1, 2, 3, 4}},
      {"a hidden remote electrode is left out", 3, false, {0, 3, 4}},
      {"a shown remote electrode stays", 3, true, {1, 0, 4, 5}},
      {"infinity and an index past the table left out", 4, true, {0, 2}},
      {"past the table", 5, true, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(values(measurement_highlight_list(p.electrodes, p.quadrupoles, c.q, c.remote_shown)), c.expected)
        << c.what;
  }
}

}  // namespace

}  // namespace quad_table_model_test
