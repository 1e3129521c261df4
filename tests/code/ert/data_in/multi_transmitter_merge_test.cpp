// The multi-transmitter merge: files of one sequence pooled into one data
// set, rejected files, cable names, pooling distance and the reorder.
#include "code/ert/data_in/multi_transmitter_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/ert/data_in/ert_data_loading.h"
#include "core/progress_node.h"
#include "ert/project/project_loading.h"
#include "ert/project/project_writer.h"
#include "tests/code/ert/data_in/quadrupole_rows.h"
#include "tests/ert/instrument_fixtures.h"
#include "tests/ert/wide_text.h"
#include "tests/support/test_support.h"

namespace multi_transmitter_merge_test {

namespace {

using widetext::wide;

// Electrode numbers count from 0 through the file's own electrode table, across its cables, and
// not through the pooled table.
struct Row {
  int64_t a, b, m, n;
};

// One transmitter's file built in memory: a cable for each inner list of x positions, the
// quadrupoles, and the two number lists that the merge compares between files. The list of ids is
// passed apart from the rows, so a test can make its length disagree with them.
struct TxFile {
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  InstrumentNumberPairs pairs;

  // The default for second has two entries to suit tests with two rows; a test with fewer rows
  // passes an empty list.
  TxFile(std::vector<std::vector<double>> cables, const std::vector<Row>& rows, std::vector<int64_t> ids,
         std::vector<int64_t> second = {7, 7}) {
    for (uint64_t c = 0; c < cables.size(); ++c) {
      // Names count from 1 but cable_index counts from 0: {{5}, {6}} puts x = 5 on "Cable_1" with
      // index 0 and x = 6 on "Cable_2" with index 1.
      electrodes.cable_names.push_back_copy(wstring_from_narrow(("Cable_" + std::to_string(c + 1)).c_str()));
      for (double x : cables[c]) {
        ElectrodeRow e;
        e.x = x;
        e.cable_index = static_cast<int64_t>(c);
        add_electrode(electrodes, e);
      }
    }
    for (const Row& r : rows) {
      QuadrupoleRow q;
      q.id = 999;  // the sequence ids replace the file's own
      q.a = r.a, q.b = r.b, q.m = r.m, q.n = r.n;
      add_quadrupole(quadrupoles, q);
    }
    for (int64_t id : ids) pairs.first.push_back(id);
    for (int64_t v : second) pairs.second.push_back(v);
  }
  TransmitterFile add_to(MultiTransmitterMerge& merge) {
    return add_transmitter_file(merge, electrodes, quadrupoles, pairs);
  }
};

// All three files lie on the same four positions, so twelve electrodes pool to four while the six
// quadrupoles all stay. Within id 10 the third file's row moves ahead of the second's, because
// pair (0, 1) was opened by the first file. Id 20 has only pair (1, 2) and keeps the order of the
// files. The equal rows from files one and two both remain: the merge does not drop duplicates.
TEST(MultiTransmitterMerge, ThreeFilesOnOnePositionSetPoolAndGroupBySequenceAndPair) {
  MultiTransmitterMerge merge;
  const std::vector<std::vector<double>> line = {{0, 1, 2, 3}};
  TxFile f1(line, {{0, 1, 2, 3}, {1, 2, 3, 0}}, {10, 20});
  TxFile f2(line, {{2, 3, 0, 1}, {1, 2, 3, 0}}, {10, 20});
  TxFile f3(line, {{0, 1, 3, 2}, {1, 2, 0, 3}}, {10, 20});
  EXPECT_EQ(f1.add_to(merge), TransmitterFile::kMerged);
  EXPECT_EQ(f2.add_to(merge), TransmitterFile::kMerged);
  EXPECT_EQ(f3.add_to(merge), TransmitterFile::kMerged);
  EXPECT_EQ(merge.counted_files, 3u);
  ASSERT_TRUE(finish_transmitter_merge(merge));
  EXPECT_EQ(merge.electrodes.count, 4u);
  EXPECT_EQ(merge.electrodes.cable_names.count, 1u);  // the pooled-away cables went empty
  const std::vector<QuadRow> expected = {
      {10, 0, 1, 2, 3}, {10, 0, 1, 3, 2}, {10, 2, 3, 0, 1},  // id 10: pair (0, 1) first opened
      {20, 1, 2, 3, 0}, {20, 1, 2, 3, 0}, {20, 1, 2, 0, 3}};
  EXPECT_EQ(quadrupole_rows(merge.quadrupoles), expected);
}

// A rejected file must leave no trace, so the third file, which agrees with the first, still
// merges after it. Two files of two rows give the 4 quadrupoles.
TEST(MultiTransmitterMerge, FileWithOtherListsOrListNotFittingItsRowsIsSkipped) {
  struct Case {
    std::vector<int64_t> ids, second;
  };
  // In turn: a sequence id that differs, a second number that differs, one id for two rows, and
  // three ids for two rows.
  const Case cases[] = {{{10, 21}, {7, 7}}, {{10, 20}, {7, 8}}, {{10}, {7, 7}}, {{10, 20, 30}, {7, 7}}};
  for (const Case& c : cases) {
    MultiTransmitterMerge merge;
    const std::vector<std::vector<double>> line = {{0, 1, 2, 3}};
    TxFile f1(line, {{0, 1, 2, 3}, {1, 2, 3, 0}}, {10, 20});
    TxFile bad(line, {{0, 1, 2, 3}, {1, 2, 3, 0}}, c.ids, c.second);
    TxFile f3(line, {{0, 1, 2, 3}, {1, 2, 3, 0}}, {10, 20});
    EXPECT_EQ(f1.add_to(merge), TransmitterFile::kMerged);
    EXPECT_EQ(bad.add_to(merge), TransmitterFile::kInvalid);
    EXPECT_EQ(f3.add_to(merge), TransmitterFile::kMerged);
    EXPECT_EQ(merge.counted_files, 2u);
    EXPECT_EQ(merge.quadrupoles.count, 4u);
  }
}

TEST(MultiTransmitterMerge, FileWithUnevenColumnsAddsNoQuadrupoles) {
  MultiTransmitterMerge merge;
  TxFile f1({{0, 1, 2, 3}}, {{0, 1, 2, 3}}, {10}, {});
  TxFile f2({{0, 1, 2, 3}}, {{0, 1, 2, 3}}, {10}, {});
  // Leaves roll with 2 entries where the other columns have 4. The number lists still match the
  // first file's, so it is the electrodes that are refused, with an outcome of its own.
  f2.electrodes.roll.keep_first(2);
  EXPECT_EQ(f1.add_to(merge), TransmitterFile::kMerged);
  EXPECT_EQ(f2.add_to(merge), TransmitterFile::kElectrodesRefused);
  // The counts are those the first file left: neither the electrodes nor the cable name of the
  // refused file may remain.
  EXPECT_EQ(merge.counted_files, 1u);
  EXPECT_EQ(merge.quadrupoles.count, 1u);
  EXPECT_EQ(merge.electrodes.count, 4u);
  EXPECT_EQ(merge.electrodes.cable_names.count, 1u);
}

// Shifts the second file by half a millimetre, which pools to 4 electrodes, and by two
// millimetres, which keeps all 8.
TEST(MultiTransmitterMerge, PoolingDistanceIsOneMillimetre) {
  struct Case {
    double offset;
    uint64_t electrodes;
  };
  const Case cases[] = {{0.0005, 4}, {0.002, 8}};
  for (const Case& c : cases) {
    MultiTransmitterMerge merge;
    TxFile f1({{0, 1, 2, 3}}, {{0, 1, 2, 3}}, {10}, {});
    TxFile f2({{c.offset, 1 + c.offset, 2 + c.offset, 3 + c.offset}}, {{0, 1, 2, 3}}, {10}, {});
    f1.add_to(merge);
    f2.add_to(merge);
    ASSERT_TRUE(finish_transmitter_merge(merge));
    EXPECT_EQ(merge.electrodes.count, c.electrodes) << c.offset;
    // A pooled electrode keeps the first file's position exactly; a mean of the two would give
    // 0.00025 for the smaller offset.
    EXPECT_EQ(merge.electrodes.x.data[0], 0);
    // Only when the positions pool does the second file's row point at electrodes 0 to 3.
    if (c.electrodes == 4) {
      EXPECT_EQ(quadrupole_rows(merge.quadrupoles)[1], (QuadRow{10, 0, 1, 2, 3}));
    }
  }
}

TEST(MultiTransmitterMerge, NewCablesTakeTheFirstFreeNumbers) {
  MultiTransmitterMerge merge;
  TxFile f1({{0}, {1}, {2}}, {}, {}, {});
  merge.electrodes.cable_names.release();
  // Leaves a gap at 2 in the numbered names, with a name outside the pattern after it.
  f1.electrodes.cable_names.data[1] = wstring_from_utf16(u"Cable_3");
  f1.electrodes.cable_names.data[2] = wstring_from_utf16(u"Other");
  ASSERT_EQ(f1.add_to(merge), TransmitterFile::kMerged);
  // This file's own names, Cable_1 and Cable_2, are not carried over. Its cables are appended at
  // the end of the list and take the free numbers 2 and 4, since 1 and 3 are in use.
  TxFile f2({{5}, {6}}, {}, {}, {});
  ASSERT_EQ(f2.add_to(merge), TransmitterFile::kMerged);
  std::vector<std::u16string> names;
  for (uint64_t c = 0; c < merge.electrodes.cable_names.count; ++c) {
    names.emplace_back(merge.electrodes.cable_names.data[c].view());
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Cable_1", u"Cable_3", u"Other", u"Cable_2", u"Cable_4"}));
  // Electrode 4 is the second one of the second file. Its index is the place in the list of names,
  // where entry 4 is "Cable_4"; the number in a name and its place need not agree.
  EXPECT_EQ(merge.electrodes.cable_index.data[4], 4);
}

TEST(MultiTransmitterMerge, RppFilesLoadWithTheirListsAndTheMergeLoadsBack) {
  testsupport::TempDir dir;
  // Three records with ids 100 to 102. The shift changes only the last number of each record, so
  // the third file has the same ids and geometry and is rejected for its second list alone.
  auto write = [&](const std::string& name, int32_t shift_second) {
    std::string bytes;
    for (int r = 0; r < 3; ++r) {
      fixture::Measurement m = fixture::line_measurement(r);
      bytes += fixture::rpp_record(m, 10004, 100 + r, 5 + shift_second);
    }
    testsupport::write_file_bytes(dir.file(name), bytes);
    return dir.file(name);
  };
  const std::string paths[] = {write("a.rpp", 0), write("b.rpp", 0), write("c.rpp", 1)};
  MultiTransmitterMerge merge;
  const TransmitterFile outcomes[] = {TransmitterFile::kMerged, TransmitterFile::kMerged, TransmitterFile::kInvalid};
  for (int f = 0; f < 3; ++f) {
    RunSettings settings;
    ElectrodeTable e;
    QuadrupoleTable q;
    InstrumentNumberPairs pairs;
    // Tables and lists are fresh for each file, so nothing from the file before can reach the
    // comparison.
    ASSERT_TRUE(load_ert_data_file(wide(paths[f]), settings, e, q, &pairs, 0));
    ASSERT_EQ(pairs.first.count, 3u);
    EXPECT_EQ(add_transmitter_file(merge, e, q, pairs), outcomes[f]) << f;
  }
  ASSERT_TRUE(finish_transmitter_merge(merge));
  EXPECT_EQ(merge.electrodes.count, 6u);
  // Rows 0 and 1 both carry id 100, one from each merged file. Merely appended, row 1 would be the
  // first file's record 101.
  EXPECT_EQ(quadrupole_rows(merge.quadrupoles)[0][0], 100);
  EXPECT_EQ(quadrupole_rows(merge.quadrupoles)[1][0], 100);
  RunSettings settings;
  SurfaceSet surfaces;
  MeshModel mesh;
  const std::string out = dir.file("merged.data");
  ProgressNode progress;
  ASSERT_TRUE(save_configuration(progress, wide(out), false, settings, merge.electrodes, merge.quadrupoles, surfaces,
                                 mesh));
  RunSettings s2;
  ElectrodeTable e2;
  QuadrupoleTable q2;
  SurfaceSet t2;
  MeshModel m2;
  SolverWorkRecord w2;
  InversionWorkArrays x2;
  ProgressNode read;
  // Reads into new objects, so the counts can only come from the saved file: two files of three
  // records make 6 quadrupoles.
  ASSERT_TRUE(read_configuration(read, wide(out), s2, e2, q2, t2, m2, w2, x2));
  EXPECT_EQ(e2.count, 6u);
  EXPECT_EQ(q2.count, 6u);
}

// Ids run 3, 2, 1 and must come out in that order, so grouping goes by first appearance and does
// not sort. Id 3 has rows 0, 3, 6 and 9 with a = 0, 1, 0, 1, which become 0, 6, 3, 9: the pairs
// are gathered, and rows of equal pair keep their order.
TEST(GroupBySequenceAndCurrentPair, LargeTablesKeepFirstAppearanceOrder) {
  QuadrupoleTable q;
  // ids 3, 1, 2 repeating; pairs alternate within an id.
  for (int64_t i = 0; i < 12; ++i) {
    QuadrupoleRow r;
    r.id = 3 - i % 3;
    r.a = (i / 3) % 2;
    r.b = 5;
    r.m = 10 + i;
    r.n = 40 + i;
    add_quadrupole(q, r);
  }
  ASSERT_TRUE(group_by_sequence_and_current_pair(q));
  std::vector<int64_t> m;
  // M was set to 10 plus the row number, so subtracting 10 gives each row's place before the
  // grouping.
  for (uint64_t i = 0; i < q.count; ++i) m.push_back(q.electrodes.at(i, 2) - 10);
  EXPECT_EQ(m, (std::vector<int64_t>{0, 6, 3, 9, 1, 7, 4, 10, 2, 8, 5, 11}));
}

}  // namespace

}  // namespace multi_transmitter_merge_test
