/*
 * Tests the export of a measurement sequence for instruments with several units. Coordinates are
 * first judged and, if needed, simplified, with a conversion table beside the export file.
 * Measurements are then gathered into batches with equal current pairs, the potential pairs of a
 * batch are strung into chains no longer than a unit's channel count, and the chains become rows
 * with step numbers. The last tests take a whole survey through building and writing, in that
 * order, and compare the files byte for byte.
 */
#include "code/ert/sequences/sequence_export.h"

#include <gtest/gtest.h>

#include <string>

#include "core/path.h"
#include "tests/code/ert/report_capture.h"
#include "tests/code/ert/sequences/sequence_survey.h"
#include "tests/support/test_support.h"

namespace sequence_export_test {

namespace {

using namespace seqtest;

// Keeps only the low byte of each UTF-16 unit, so it suits plain ASCII text such as the expected
// table.
std::string narrow(const WString& text) {
  std::string s;
  for (char16_t c : text.view()) s += static_cast<char>(c);
  return s;
}

TEST(SimpleCoordinates, WholeDistinctXOnOneLevelIsSimple) {
  struct Case {
    const char* name;
    std::vector<CableElectrode> rows;
    bool simple;
  };
  // The pairs 1.00005 and 1.0002 bracket the tolerance for a whole x. A remote electrode is exempt
  // from the x rules only; its y still has to match, as the last case shows. A lone electrode at
  // 7.5 fails for its fraction, though there is nothing to compare it with.
  const Case cases[] = {
      {"line 1, 2, 3", {{0, 1, 0, 0}, {0, 2, 0, 0}, {0, 3, 0, 0}}, true},
      {"no electrodes", {}, true},
      {"one electrode anywhere", {{0, 7.5, 3, 2}}, false},
      {"x 1.00005 is whole enough", {{0, 1.00005, 4, 1}, {0, 2, 4, 1}}, true},
      {"x 1.0002 is not", {{0, 1.0002, 4, 1}, {0, 2, 4, 1}}, false},
      {"equal x", {{0, 1, 0, 0}, {0, 1, 0, 0}}, false},
      {"y differs", {{0, 1, 0, 0}, {0, 2, 0.5, 0}}, false},
      {"z differs", {{0, 1, 0, 0}, {0, 2, 0, 1}}, false},
      {"remote x is not judged", {{0, 1, 0, 0}, {0, 1000.3, 0, 0, true}, {0, 2, 0, 0}}, true},
      {"remote x may repeat", {{0, 1, 0, 0}, {0, 1, 0, 0, true}}, true},
      {"remote y is judged", {{0, 1, 0, 0}, {0, 5, 9, 0, true}}, false},
  };
  for (const Case& c : cases) {
    ElectrodeTable e;
    fill_cable_electrodes(e, {u"L"}, c.rows);
    EXPECT_EQ(coordinates_are_simple(e), c.simple) << c.name;
  }
}

TEST(SimpleCoordinates, ConversionTableLiesBesideTheExportFile) {
  struct Case {
    std::u16string in, out;
  };
  // Only the last extension is dropped: seq.v1.txt keeps its .v1, and a dot in a folder name is no
  // extension.
  for (const Case& c : {Case{u"/data/survey/seq.txt", u"/data/survey/seq_ConvTab.txt"},
                        Case{u"seq", u"seq_ConvTab.txt"}, Case{u"/a.b/seq.v1.txt", u"/a.b/seq.v1_ConvTab.txt"},
                        Case{u" C:\\field\\seq.txt ", u"C:/field/seq_ConvTab.txt"}}) {
    // The path is normalized first; that step trims the blanks and turns the backslashes, as the
    // last case expects.
    EXPECT_EQ(conversion_table_path(normalize_path(wstring_from_utf16(c.in))).view(), c.out);
  }
}

TEST(SimpleCoordinates, SimplifiedElectrodesStandAtTheirPositionFromOne) {
  ElectrodeTable e;
  fill_cable_electrodes(e, {u"L"}, {{0, 3.5, 2, 1}, {0, 9, 2, 1, true}, {0, 4.5, 2, 1}});
  simplify_coordinates(e);
  for (uint64_t i = 0; i < e.count; ++i) {
    // The number is the place in the table, counted from 1, and remote electrodes take one too:
    // the remote one at index 1 gets x = 2.
    EXPECT_EQ(e.x.data[i], static_cast<double>(i + 1));
    EXPECT_EQ(e.y.data[i], 0);
    EXPECT_EQ(e.z.data[i], 0);
  }
  EXPECT_TRUE(coordinates_are_simple(e));
}

TEST(SimpleCoordinates, OnlySharedIdsAskForTheMultiUnitSequence) {
  struct Case {
    std::vector<QuadRow> rows;
    bool shared;
  };
  // Only the id decides. Two equal rows with different ids share nothing, while the two rows with
  // id 1 are found although another row lies between them.
  const Case cases[] = {
      {{}, false},
      {{{1, 0, 1, 2, 3}, {2, 0, 1, 2, 3}}, false},
      {{{1, 0, 1, 2, 3}, {2, 0, 1, 2, 3}, {1, 1, 0, 2, 3}}, true},
      {{{-5, 0, 1, 2, 3}, {-5, 1, 0, 2, 3}}, true},
  };
  for (const Case& c : cases) {
    QuadrupoleTable q;
    fill_quadrupoles(q, c.rows);
    EXPECT_EQ(shares_measurement_ids(q), c.shared);
  }
}

// ---- chains and steps ----

// Electrodes 0 .. count - 1 all in unit 0 (units given: channel counts).
MultiUnitSequence one_unit(uint64_t electrodes, uint64_t channels) {
  // electrode_units has one entry per electrode, a 0-based index into channel_counts; the
  // electrode's own index selects the entry.
  MultiUnitSequence s;
  s.channel_counts = {channels};
  s.electrode_units.assign(electrodes, 0);
  return s;
}

using Rows = std::vector<std::vector<uint64_t>>;

TEST(ChannelChains, PairsFollowOneAnotherUpToTheChannelCount) {
  struct Case {
    const char* name;
    std::vector<ElectrodePair> pairs;
    Rows rows;
  };
  // The expected numbers are positions in pairs, not electrodes. A pair joins a chain when it
  // begins where the chain ends: 1-3 is followed by 3-5 even with other pairs in between. Six
  // linked pairs on four channels split into 4 and 2.
  const Case cases[] = {
      {"six steps of four channels", {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}, {{0, 1, 2, 3}, {4, 5}}},
      {"a gap starts a new chain", {{1, 2}, {2, 3}, {5, 6}}, {{0, 1}, {2}}},
      {"interleaved chains", {{1, 3}, {3, 5}, {2, 4}, {4, 6}}, {{0, 1}, {2, 3}}},
      {"a chain never returns to a measured electrode", {{1, 2}, {2, 1}}, {{0}, {1}}},
      {"no pairs", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(build_channel_chains(c.pairs, one_unit(8, 4)), c.rows) << c.name;
}

TEST(ChannelChains, UnitsWithFewerChainsRepeatTheirLongest) {
  // Unit 0: electrodes 0 .. 9, two channels; unit 1: 10 .. 19, three channels.
  MultiUnitSequence s;
  s.channel_counts = {2, 3};
  for (int i = 0; i < 20; ++i) s.electrode_units.push_back(i < 10 ? 0 : 1);
  // Positions 0 to 4 belong to unit 0 and make three chains, 5 and 6 belong to unit 1 and make
  // one. Each expected row joins one chain per unit, so unit 1 has to fill the second and third
  // row by repeating 5, 6.
  const std::vector<ElectrodePair> pairs = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {11, 12}, {12, 13}};
  // Unit 0: 0-1 1-2 | 2-3 3-4 | 4-5; unit 1: 11-12 12-13, repeated.
  EXPECT_EQ(build_channel_chains(pairs, s), (Rows{{0, 1, 5, 6}, {2, 3, 5, 6}, {4, 5, 6}}));
  // The longest of unit 1 is its first of the largest length.
  const std::vector<ElectrodePair> more = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {11, 12}, {14, 15}, {15, 16}};
  // Unit 1 has the chains 5 and 6, 7. Once both are used, the third row repeats the longer one, 6,
  // 7, and not the most recent or the first.
  EXPECT_EQ(build_channel_chains(more, s), (Rows{{0, 1, 5}, {2, 3, 6, 7}, {4, 6, 7}}));
}

TEST(ChannelChains, AUnitWithoutGroupsContributesNothing) {
  MultiUnitSequence s;
  s.channel_counts = {4, 2};
  s.electrode_units.assign(6, 1);  // nothing went to the first unit
  // The channel count of unit index 1 applies, so the three linked pairs split after two; the 4
  // channels of the empty unit play no part.
  EXPECT_EQ(build_channel_chains({{0, 1}, {1, 2}, {2, 3}}, s), (Rows{{0, 1}, {2}}));
}

TEST(InjectionBatches, EachUnitMeasuresWithItsOwnSourceInTheSameSteps) {
  MultiUnitSequence s;
  s.channel_counts = {1, 1};
  s.electrode_units = {0, 0, 0, 0, 1, 1, 1, 1};
  // One measurement per potential pair, the sources 0-1 (unit 0) and 4-5.
  std::vector<SequenceMeasurement> ms;
  // The pairs 2-3 and 3-2 lie on unit 0 and 6-7 on unit 1. With one channel each, unit 0 gets two
  // chains and unit 1 a single one.
  for (ElectrodePair mn : {ElectrodePair{2, 3}, ElectrodePair{6, 7}, ElectrodePair{3, 2}})
    ms.push_back({{{0, 1}, {4, 5}}, mn});
  // The list holds positions in ms, here all three. Measurements of one batch must have the same
  // current pairs, since each step injects through them together.
  add_injection_batch(ms, {0, 1, 2}, s);
  using Row = std::array<int64_t, 4>;
  // Unit 0 needs two steps; unit 1 repeats its one chain in the second.
  EXPECT_EQ(s.rows, (std::vector<Row>{{0, 1, 2, 3}, {0, 1, 3, 2}, {4, 5, 6, 7}, {4, 5, 6, 7}}));
  // Steps count from 1 again for each unit, because rows are stored unit by unit while equal step
  // numbers run at the same time.
  EXPECT_EQ(s.steps, (std::vector<int64_t>{1, 2, 1, 2}));
  // The next batch goes on after the last step.
  add_injection_batch(ms, {1}, s);
  // Two steps are already taken, so a batch with a single chain gets step 3.
  EXPECT_EQ(s.steps.back(), 3);
}

TEST(InjectionBatches, MeasurementsMatchByTheirSetOfCurrentPairs) {
  std::vector<SequenceMeasurement> ms = {
      {{{0, 1}, {4, 5}}, {2, 3}}, {{{4, 5}, {0, 1}}, {6, 7}}, {{{1, 0}, {4, 5}}, {2, 3}}, {{{0, 1}}, {2, 3}},
      {{{0, 1}, {4, 5}}, {3, 2}}};
  // The order of the pairs within a measurement is ignored, so 0 and 1 match. Direction counts,
  // which keeps 1-0 apart from 0-1, and so does the number of pairs. Potential pairs play no part,
  // so 4 joins the first batch.
  EXPECT_EQ(find_injection_batches(ms), (Rows{{0, 1, 4}, {2}, {3}}));
}

class MultiUnitExport : public ::testing::Test {
 protected:
  // Cable G1 (indices 0 .. 3) at x = 1 .. 4, a remote electrode (4), cable
  // G2 (5 .. 8) at x = 5 .. 8 off the first line.
  void SetUp() override {
    fill_cable_electrodes(electrodes, {u"G1", u"Rem_1", u"G2"},
                          {{0, 1, 0, 0}, {0, 2, 0, 0}, {0, 3, 0, 0}, {0, 4, 0, 0}, {1, 1000, 0, 0, true},
                           {2, 5, 2.5, -0.75}, {2, 6, 2.5, -0.75}, {2, 7, 2.5, -0.75}, {2, 8, 2.5, -0.75}});
    // Two channels for G1's unit and one for G2's, so the two units can split the same potential
    // pairs differently.
    sequence.channel_counts = {2, 1};
    // G1 and the remote cable to unit 1, G2 to unit 2.
    sequence.electrode_units = {0, 0, 0, 0, 0, 1, 1, 1, 1};
  }
  // A pole-dipole multisource sequence of two sources, one on each unit.
  std::vector<QuadRow> pole_dipole_rows() const {
    // Columns are id, the two current electrodes, the two potential electrodes and an optional
    // skip flag. Infinity appears both as -1 and as the remote electrode 4, side by side in
    // measurement 4. Measurement 5 is skipped, and measurement 6 has only one source.
    return {{1, 0, -1, 1, 2}, {1, 5, -1, 1, 2}, {2, 0, -1, 2, 3}, {2, 5, -1, 2, 3}, {3, 0, -1, 6, 7},
            {3, 5, -1, 6, 7}, {4, 1, 4, 2, 3},  {4, 6, -1, 2, 3}, {5, 2, -1, 0, 1, true}, {6, 3, -1, 1, 2}};
  }
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  MultiUnitSequence sequence;
};

TEST_F(MultiUnitExport, PoleDipoleSequenceForTwoUnitsIsWrittenWhole) {
  fill_quadrupoles(quadrupoles, pole_dipole_rows());
  ASSERT_TRUE(shares_measurement_ids(quadrupoles));
  // Has to succeed before writing, because the writer takes its rows and steps from sequence and
  // not from the measurement table.
  ASSERT_TRUE(build_multi_unit_sequence(quadrupoles, sequence));
  testsupport::TempDir dir;
  const std::string path = dir.file("pd.txt");
  ASSERT_TRUE(write_syscal_multi_sequence(wstring_from_narrow(path.c_str()), electrodes, sequence));
  EXPECT_EQ(testsupport::read_file_bytes(path),
            testsupport::read_file_bytes(testsupport::data_path("code/ert/sequences/pole_dipole_two_units.txt")));
}

// The table needs nothing but the electrodes, so no sequence is built here.
TEST_F(MultiUnitExport, ConversionTableListsEveryElectrode) {
  EXPECT_EQ(narrow(conversion_table_text(electrodes)),
            testsupport::read_file_bytes(
                testsupport::data_path("code/ert/sequences/pole_dipole_two_units_ConvTab.txt")));
}

TEST_F(MultiUnitExport, RowsOfOneMeasurementWithDifferentPotentialPairsStopTheExport) {
  // Both rows have id 1, but one measures 1-2 and the other 1-3. Simultaneous sources share one
  // reading, so no single potential pair could be written for them.
  fill_quadrupoles(quadrupoles, {{1, 0, -1, 1, 2}, {1, 5, -1, 1, 3}});
  EXPECT_FALSE(build_multi_unit_sequence(quadrupoles, sequence));
  // A skipped row does not count.
  fill_quadrupoles(quadrupoles, {{1, 0, -1, 1, 2}, {1, 5, -1, 1, 3, true}});
  // Marking the second row as skipped removes the conflict, and the remaining row is enough to
  // build a sequence.
  EXPECT_TRUE(build_multi_unit_sequence(quadrupoles, sequence));
}

TEST_F(MultiUnitExport, RowsSpanningTwoUnitsOrNamingNoElectrodeArePassedOver) {
  // Current pair across units; potential pair across units; both ends at
  // infinity; an index past the table; then a row that is written.
  fill_quadrupoles(quadrupoles, {{1, 0, 5, 1, 2}, {2, 0, 1, 2, 6}, {3, -1, -1, 1, 2}, {4, 0, 77, 1, 2},
                                 {5, 0, -1, 1, 2}});
  ASSERT_TRUE(build_multi_unit_sequence(quadrupoles, sequence));
  // Electrodes 0 to 4 are on one unit and 5 to 8 on the other, which rules out 0-5 and 2-6; 77
  // lies past the 9 electrodes. Only row 5 remains, and dropped rows use up no step, so it gets
  // step 1.
  EXPECT_EQ(sequence.rows, (std::vector<std::array<int64_t, 4>>{{0, -1, 1, 2}}));
  EXPECT_EQ(sequence.steps, (std::vector<int64_t>{1}));
}

TEST_F(MultiUnitExport, UnwritablePathIsReportedInEnglish) {
  fill_quadrupoles(quadrupoles, pole_dipole_rows());
  ASSERT_TRUE(build_multi_unit_sequence(quadrupoles, sequence));
  testsupport::TempDir dir;
  // A file where a folder of the path should be.
  const std::string blocker = dir.file("file");
  testsupport::write_file_bytes(blocker, "x");
  // Treating a plain file as a folder makes opening fail whatever rights the user running the
  // tests has.
  const std::string path = blocker + "/seq.txt";
  // Has to exist before the write, so that the error raised there is the one read back below.
  ReportCapture capture;
  EXPECT_FALSE(write_syscal_multi_sequence(wstring_from_narrow(path.c_str()), electrodes, sequence));
  ASSERT_EQ(ReportCapture::errors().size(), 1u);
  // Widening the path byte by byte is only right for ASCII paths, which the test folder is assumed
  // to have.
  EXPECT_EQ(ReportCapture::errors()[0], u"Error: Can not save the file " + std::u16string(path.begin(), path.end()));
}

}  // namespace

}  // namespace sequence_export_test
