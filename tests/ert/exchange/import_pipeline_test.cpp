/*
 * Checks the import of a survey file into the working tables, first as a whole through
 * import_dataset and then step by step. Into empty tables an import stores electrodes, quadrupoles
 * and measured values as far as the level allows; into filled ones it updates the values. The step
 * tests build by hand the ImportWork that carries results between steps: match_sequence ties
 * electrodes to conversion rows, reorder_by_destination permutes electrode_order, and
 * merge_imported_electrodes uses the rows to name cables and fills the index list. With that list
 * renumber_by_conversion translates electrode numbers into working table rows.
 */
#include "ert/exchange/import_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_table.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/import_survey_fixture.h"
#include "tests/ert/wide_text.h"
#include "tests/support/test_support.h"

namespace import_pipeline_test {

namespace {

using widetext::narrow;
using widetext::wide;

// Keeps the tables from one import to the next, so a second import on the same object takes the
// value update path.
struct Working {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  testsupport::TempDir dir;

  // Overwrites the same file at each call and uses a fresh node, so an aborted import does not
  // carry over into the next one. Without conv the request keeps its default ConvTablePath.
  bool import(const std::string& bytes, uint64_t level, const std::string& conv = "") {
    const std::string path = dir.file("s.rpp");
    testsupport::write_file_bytes(path, bytes);
    ImportRequest r;
    r.ConfigFilePath = wide(path);
    if (!conv.empty()) r.ConvTablePath = wide(conv);
    r.ImportLevel = level;
    ProgressNode node;
    return import_dataset(node, r, settings, electrodes, quadrupoles);
  }
};

// An update pairs old and new quadrupoles by position, so the counts must agree: 3 new ones
// against 4 stored are refused before anything is written.
TEST(ImportDataset, ValueUpdateWithAnotherLengthFailsAndLeavesTheTablesAlone) {
  Working w;
  ASSERT_TRUE(w.import(survey_fixture::line_survey(), 3));
  ASSERT_EQ(w.quadrupoles.count, 4u);
  const uint64_t electrodes = w.electrodes.count;
  // A copy and not a pointer, since the second import works on the same table and a changed value
  // would otherwise be compared with itself.
  std::vector<double> voltage(w.quadrupoles.voltage.data, w.quadrupoles.voltage.data + 4);
  ErrorCapture capture;
  EXPECT_FALSE(w.import(survey_fixture::line_survey_short(), 3));
  EXPECT_NE(capture.text().find("ERR: Bad Dataset length (expected 4, found 3)\r\n"), std::string::npos);
  EXPECT_EQ(w.quadrupoles.count, 4u);
  EXPECT_EQ(w.electrodes.count, electrodes);
  for (uint64_t i = 0; i < 4; ++i) EXPECT_EQ(w.quadrupoles.voltage.data[i], voltage[i]);
}

// Each level starts from a new full import, so the value seen before the update is the one from
// line_survey. Levels 0 and 1 succeed but leave the values alone.
TEST(ImportDataset, ValueUpdateCopiesTheMeasuredValuesFromLevelTwoOn) {
  for (uint64_t level : {0u, 1u, 2u, 3u}) {
    Working w;
    ASSERT_TRUE(w.import(survey_fixture::line_survey(), 3));
    const double before = w.quadrupoles.voltage.data[1];
    const uint64_t electrodes = w.electrodes.count;
    // A conversion table is ignored once the working table holds electrodes.
    ASSERT_TRUE(w.import(survey_fixture::line_survey_repeated(), level, w.dir.file("no_such_table.txt")));
    EXPECT_EQ(w.electrodes.count, electrodes);
    EXPECT_EQ(w.quadrupoles.count, 4u);
    if (level < 2) {
      EXPECT_EQ(w.quadrupoles.voltage.data[1], before) << level;
    } else {
      EXPECT_DOUBLE_EQ(w.quadrupoles.voltage.data[1], 0.21) << level;
      EXPECT_DOUBLE_EQ(w.quadrupoles.current.data[1], 55) << level;
    }
  }
}

// On a first import level 2 stores the quadrupoles with a current of 0, and the measured 50
// arrives with level 3. This differs from a value update, which copies measured values from level
// 2 on. Levels above 3 act like 3.
TEST(ImportDataset, LevelsStoreElectrodesThenQuadrupolesThenValues) {
  struct Case {
    uint64_t level;
    uint64_t electrodes, quadrupoles;
    double current;
  };
  const Case cases[] = {{0, 0, 0, 0}, {1, 7, 0, 0}, {2, 7, 4, 0}, {3, 7, 4, 50}, {9, 7, 4, 50}};
  for (const Case& c : cases) {
    Working w;
    ASSERT_TRUE(w.import(survey_fixture::line_survey(), c.level)) << c.level;
    EXPECT_EQ(w.electrodes.count, c.electrodes) << c.level;
    EXPECT_EQ(w.quadrupoles.count, c.quadrupoles) << c.level;
    // Levels 0 and 1 store no quadrupoles, so there is no element 0 to look at.
    if (c.quadrupoles != 0) {
      EXPECT_EQ(w.quadrupoles.current.data[0], c.current) << c.level;
      // Calculated values start at -1 at both levels, and quadrupole ids count from 1, so the
      // fourth row has id 4.
      EXPECT_EQ(w.quadrupoles.calc_voltage.data[0], -1.0);
      EXPECT_EQ(w.quadrupoles.quadrupole_id.data[3], 4);
    }
  }
}

// Builds the request itself because Working::import would create the file first. The general line
// with the path must come directly before the reader's own reason.
TEST(ImportDataset, UnreadableFileReportsTheLoadLineAndTheReaderText) {
  Working w;
  ErrorCapture capture;
  ImportRequest r;
  r.ConfigFilePath = wide(w.dir.file("none.rpp"));
  r.ImportLevel = 3;
  ProgressNode node;
  EXPECT_FALSE(import_dataset(node, r, w.settings, w.electrodes, w.quadrupoles));
  const std::string text = capture.text();
  EXPECT_NE(text.find("ERR: Error: Can not load the file " + w.dir.file("none.rpp") + "\r\nERR: Can not open the file"),
            std::string::npos)
      << text;
  EXPECT_TRUE(node.aborted.load());
}

// Imported electrodes as a reader leaves them, one cable.
void add_imported(ElectrodeTable& t, double x, bool remote) {
  ElectrodeRow row;
  row.x = x;
  row.remote = remote ? 1 : 0;
  ASSERT_TRUE(add_electrode(t, row));
}

TEST(MergeImportedElectrodes, CableNamesFollowEachElectrodesMatchedRow) {
  // Rows in the order B 1, A 2; the electrodes were reordered so that
  // electrode 0 stands on row 1 and electrode 1 on row 0; the remote
  // electrode 2 took no row (and lies beyond the rows).
  ElectrodeTable imported;
  add_imported(imported, 0, false);
  add_imported(imported, 1, false);
  add_imported(imported, 50, true);
  ImportWork work;
  work.table_applied = true;
  ASSERT_TRUE(work.cable_names.resize(2));
  work.cable_names.data[0] = wide("B");
  work.cable_names.data[1] = wide("A");
  ASSERT_TRUE(work.row_ids.resize(2));
  work.row_ids.data[0] = 1;
  work.row_ids.data[1] = 2;
  // Names and ids are stored per row, so they have to be looked up through this map. Electrode 0
  // goes to row 1 and gets cable A with id 2 - 1 = 1; electrode 1 goes to row 0 and gets B with id
  // 0. The -1 means no row, and that electrode gets a remote cable of its own.
  ASSERT_TRUE(work.electrode_rows.resize(3));
  work.electrode_rows.data[0] = 1;
  work.electrode_rows.data[1] = 0;
  work.electrode_rows.data[2] = -1;

  ElectrodeTable working;
  Int64Array index_list;
  ProgressNode node;
  ASSERT_TRUE(merge_imported_electrodes(node, working, imported, work, index_list));
  ASSERT_EQ(working.count, 3u);
  ASSERT_EQ(working.cable_names.count, 3u);
  auto cable = [&](uint64_t i) { return narrow(working.cable_names.data[working.cable_index.data[i]]); };
  EXPECT_EQ(cable(0), "A");
  EXPECT_EQ(working.electrode_id.data[0], 1);
  EXPECT_EQ(cable(1), "B");
  EXPECT_EQ(working.electrode_id.data[1], 0);
  EXPECT_EQ(cable(2), "Rem_1");
  EXPECT_EQ(working.electrode_id.data[2], 0);
  // The working table was empty, so the imported electrodes keep their positions.
  for (int64_t i = 0; i < 3; ++i) EXPECT_EQ(index_list.data[i], i);
}

// The remote row has id -1 and shares the cable name L, so it takes the number after the group's
// highest: 48 is followed by 49, stored as 48. The 48 belongs to electrode 1, which is already in
// the working table and is not added again, yet it still counts.
TEST(MergeImportedElectrodes, RemotePoleFollowsItsGroupsHighestNumber) {
  ElectrodeTable imported;
  add_imported(imported, 0, false);
  add_imported(imported, 1, false);
  add_imported(imported, 90, true);
  ImportWork work;
  work.table_applied = true;
  const char* names[3] = {"L", "L", "L"};
  const int64_t ids[3] = {1, 48, -1};
  ASSERT_TRUE(work.cable_names.resize(3) && work.row_ids.resize(3) && work.electrode_rows.resize(3));
  for (int i = 0; i < 3; ++i) {
    work.cable_names.data[i] = wide(names[i]);
    work.row_ids.data[i] = ids[i];
    work.electrode_rows.data[i] = i;
  }
  ElectrodeTable working;
  ElectrodeRow existing;
  existing.x = 1;  // imported electrode 1 is already there
  ASSERT_TRUE(add_electrode(working, existing));
  Int64Array index_list;
  ProgressNode node;
  ASSERT_TRUE(merge_imported_electrodes(node, working, imported, work, index_list));
  ASSERT_EQ(working.count, 3u);
  // Imported electrode 1 maps to the existing row 0, so electrode 0 is appended as row 1 and the
  // remote one as row 2.
  EXPECT_EQ(index_list.data[0], 1);
  EXPECT_EQ(index_list.data[1], 0);
  EXPECT_EQ(index_list.data[2], 2);
  EXPECT_EQ(working.electrode_id.data[2], 48);  // shown as 49
}

TEST(RenumberByConversion, PolesAtInfinityStayAndFreshIdsFillTheGaps) {
  QuadrupoleTable working;
  for (int64_t id : {1, 2, 4}) {
    QuadrupoleRow row;
    row.id = id;
    row.a = 0, row.b = 1, row.m = 2, row.n = 3;
    ASSERT_TRUE(add_quadrupole(working, row));
  }
  QuadrupoleTable imported;
  const int64_t rows[4][4] = {{0, -1, 1, 2}, {0, 1, 2, 3}, {0, 1, 0, 2}, {2, 3, 1, 0}};
  for (const auto& r : rows) {
    QuadrupoleRow row;
    // Marks the row as having no id of its own yet; the renumbering gives it one.
    row.id = kUnwrittenQuadrupoleId;
    row.a = r[0], row.b = r[1], row.m = r[2], row.n = r[3];
    row.voltage = 5;
    ASSERT_TRUE(add_quadrupole(imported, row));
  }
  ImportWork work;
  ASSERT_TRUE(work.electrode_order.resize(4));
  work.electrode_order.iota();
  Int64Array index_list;
  ASSERT_TRUE(index_list.resize(4));
  // Imported electrode i stands at working row 10 + i. The offset makes a number that was left
  // untranslated show up in the checks.
  index_list.data[0] = 10, index_list.data[1] = 11, index_list.data[2] = 12, index_list.data[3] = 13;
  ProgressNode node;
  ASSERT_TRUE(renumber_by_conversion(node, working, imported, work, index_list, 2));
  // The row naming electrode 0 twice was refused by the reader already.
  ASSERT_EQ(working.count, 6u);
  EXPECT_EQ(working.electrodes.at(3, 0), 10);
  // A pole at infinity is -1 in the imported row already and must be passed through, not used as
  // an index into the list.
  EXPECT_EQ(working.electrodes.at(3, 1), -1);
  EXPECT_EQ(working.electrodes.at(3, 2), 11);
  // New rows take the lowest free ids: with 1, 2 and 4 in use, the gap at 3 is filled first, then
  // 5 and 6 follow.
  const int64_t ids[6] = {1, 2, 4, 3, 5, 6};
  for (uint64_t i = 0; i < 6; ++i) EXPECT_EQ(working.quadrupole_id.data[i], ids[i]) << i;
  EXPECT_EQ(working.voltage.data[4], 0.0);  // level 2: no measured values
  EXPECT_EQ(working.calc_ip_voltage.data[4], -1.0);
}

// Here -1 comes out of the index list and means that electrode 3 was not stored, unlike a -1 in
// the row itself, which is a pole at infinity. Electrode 3 is N of the first quadrupole and A of
// the second, so both are dropped, and the call still succeeds.
TEST(RenumberByConversion, ElectrodeThatWasNotStoredDropsItsQuadrupoles) {
  QuadrupoleTable working;
  QuadrupoleTable imported;
  for (int64_t first : {0, 3}) {
    QuadrupoleRow row;
    row.id = kUnwrittenQuadrupoleId;
    row.a = first, row.b = 1, row.m = 2, row.n = first == 0 ? 3 : 0;
    ASSERT_TRUE(add_quadrupole(imported, row));
  }
  ImportWork work;
  ASSERT_TRUE(work.electrode_order.resize(4));
  work.electrode_order.iota();
  Int64Array index_list;
  ASSERT_TRUE(index_list.resize(4));
  index_list.data[0] = 0, index_list.data[1] = 1, index_list.data[2] = 2, index_list.data[3] = -1;
  ProgressNode node;
  ASSERT_TRUE(renumber_by_conversion(node, working, imported, work, index_list, 3));
  EXPECT_EQ(working.count, 0u);
}

// Twelve imported electrodes; only 5, 7, 9 and 11 are ordinary.
struct SequenceCase {
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  testsupport::TempDir dir;
  // The x values start at 100, well away from the 0 to 3 in the conversion file, so a moved
  // electrode can be told from one left in place.
  SequenceCase(const int64_t (*rows)[4], int count) {
    for (int i = 0; i < 12; ++i) {
      ElectrodeRow row;
      row.x = 100 + i;
      row.remote = (i == 5 || i == 7 || i == 9 || i == 11) ? 0 : 1;
      add_electrode(electrodes, row);
    }
    for (int q = 0; q < count; ++q) {
      QuadrupoleRow row;
      row.a = rows[q][0], row.b = rows[q][1], row.m = rows[q][2], row.n = rows[q][3];
      add_quadrupole(quadrupoles, row);
    }
  }
  // The four-number lines are electrodes: number, x, y, z. The five-number lines are the sequence:
  // quadrupole number, then four electrodes given as row positions from 0, so the sequence reads 0
  // 1 2 3 and 1 2 3 0.
  bool match(ImportWork& work) {
    const std::string path = dir.file("conv.txt");
    testsupport::write_file_bytes(path, "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n1 0 1 2 3\n2 1 2 3 0\n");
    ProgressNode node;
    return match_sequence(node, wide(path), electrodes, quadrupoles, work);
  }
};

// Comparing the quadrupoles one by one ties electrode 5 to row 0, 7 to row 1, 9 to row 2 and 11 to
// row 3; the second quadrupole repeats the same pairs. Each tied electrode takes the position of
// its row, and its id is the row's number less one: 3 gives 2 for electrode 9. Electrode 0 occurs
// in no quadrupole and keeps row -1.
TEST(MatchSequence, SequenceThatAgreesPlacesTheElectrodesOfItsRows) {
  const int64_t rows[2][4] = {{5, 7, 9, 11}, {7, 9, 11, 5}};
  SequenceCase c(rows, 2);
  ImportWork work;
  ASSERT_TRUE(c.match(work));
  EXPECT_EQ(c.electrodes.x.data[5], 0.0);
  EXPECT_EQ(c.electrodes.x.data[7], 1.0);
  EXPECT_EQ(c.electrodes.x.data[11], 3.0);
  EXPECT_EQ(c.electrodes.electrode_id.data[9], 2);
  EXPECT_EQ(work.electrode_rows.data[11], 3);
  EXPECT_EQ(work.electrode_rows.data[0], -1);
  EXPECT_TRUE(work.table_applied);
}

// In the first case the second quadrupole pairs row 0 with electrode 6 after the first had paired
// it with 5. In the second case count is 1, so the row of zeros is padding and not data, and the
// lengths 1 and 2 differ.
TEST(MatchSequence, SequenceThatDisagreesOrDiffersInLengthFails) {
  struct Case {
    int64_t rows[2][4];
    int count;
    const char* tail;
  };
  const Case cases[] = {
      {{{5, 7, 9, 11}, {7, 9, 11, 6}}, 2, "\r\nThe sequences do not coincide\r\n"},
      {{{5, 7, 9, 11}, {0, 0, 0, 0}}, 1, "\r\nExpected 1 quadrupoles, but the sequence file contains 2\r\n"},
  };
  for (const Case& k : cases) {
    SequenceCase c(k.rows, k.count);
    ImportWork work;
    ErrorCapture capture;
    EXPECT_FALSE(c.match(work));
    EXPECT_NE(capture.text().find(k.tail), std::string::npos) << capture.text();
  }
}

// Row 0 takes an electrode at x 5 and row 1 the one at x 7; the rest follow in their old order.
// Electrodes 1 and 2 both stand at x 5, so the coordinates cannot show which of them took row 0.
// The order can: 1, 0, 2, 3 means that the first one did.
TEST(ReorderByDestination, MatchedElectrodesFollowTheRowsAndTheOthersComeLast) {
  ElectrodeTable electrodes;
  for (double x : {7.0, 5.0, 5.0, 3.0}) add_imported(electrodes, x, false);
  ImportWork work;
  ASSERT_TRUE(work.table.resize(2, 7));
  work.table.fill(0);
  work.table.at(0, 4) = 5;  // row 0 stands at x 5, row 1 at x 7
  work.table.at(1, 4) = 7;
  ASSERT_TRUE(work.electrode_order.resize(4));
  work.electrode_order.iota();
  ProgressNode node;
  ASSERT_TRUE(reorder_by_destination(node, electrodes, work));
  const double x[4] = {5, 7, 5, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(electrodes.x.data[i], x[i]) << i;
  const int64_t order[4] = {1, 0, 2, 3};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(work.electrode_order.data[i], order[i]) << i;
}

}  // namespace

}  // namespace import_pipeline_test
