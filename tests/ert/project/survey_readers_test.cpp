/*
 * Checks two survey readers, one for comma-separated text under a fixed header and one for rows of
 * plain numbers, by the records they fill from small inline texts. ProjectRecords::read writes the
 * text to a file in a temporary folder and runs the reader on it; the tests then inspect the
 * electrode and quadrupole tables. fill_records and expect_cleared_except_tables work as a pair
 * around a load and must be kept in step. The closing test repeats sample loads with one
 * allocation failing per pass.
 */
#include "ert/project/survey_readers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/project_test_records.h"

namespace survey_readers_test {

namespace {

const std::string kCsvHeader =
    "xA,yA,zA,xB,yB,zB,xM,yM,zM,xN,yN,zN,xReportPoint,yReportPoint,zReportPoint\r\n";

bool load_csv(ProjectRecords& r, const std::string& body) { return r.read(read_project_csv, kCsvHeader + body, "s.csv"); }

// Leaves something in every record that a survey reader replaces.
void fill_records(ProjectRecords& r) {
  ElectrodeRow e;
  add_electrode(r.electrodes, e);
  r.electrodes.cable_names.push_back(wstring_from_narrow("old"));
  r.surfaces.surface_x.resize(1);
  r.mesh.allocate_grid(3, 3, 3, 1, 1, 1);
  r.work.group_count = 5;
  r.inversion.axis_weights[1].push_back(1.0);
  r.settings.forw_max_iterations = 77;
}

// Makes sense only after fill_records, which plants the values tested here. The electrode and
// quadrupole tables are left to the caller, as a load fills them anew, while the settings must
// survive it: hence 77.
void expect_cleared_except_tables(const ProjectRecords& r) {
  EXPECT_EQ(r.surfaces.surface_x.count, 0u);
  EXPECT_EQ(r.mesh.node_count(), 0u);
  EXPECT_EQ(r.work.group_count, 0u);
  EXPECT_EQ(r.inversion.axis_weights[1].count, 0u);
  EXPECT_EQ(r.settings.forw_max_iterations, 77);
}

TEST(CsvSurvey, HeaderOnlyLoadsAnEmptySurveyAndClearsTheRecords) {
  ProjectRecords r;
  fill_records(r);
  ProgressNode node;
  ASSERT_TRUE(r.read(read_project_csv, kCsvHeader, "s.csv", node));
  EXPECT_EQ(r.electrodes.count, 0u);
  EXPECT_EQ(r.electrodes.cable_names.count, 0u);
  EXPECT_EQ(r.quadrupoles.count, 0u);
  expect_cleared_except_tables(r);
  EXPECT_TRUE(progress_is_complete(node));
}

TEST(CsvSurvey, PoleDipoleOnALineGetsOneRemoteFarAlongX) {
  ProjectRecords r;
  // x = 1 is M in the first line and A in the second, so it joins the Elec group. The differently
  // spelled infinities of both lines lead to one shared remote.
  ASSERT_TRUE(load_csv(r, "0,0,0,inf,INF,Inf,1,0,0,2,0,0,1.5,0,0\r\n"
                          "1,0,0,inf,INF,Inf,2,0,0,3,0,0,2.5,0,0\r\n"));
  const ElectrodeTable& e = r.electrodes;
  // Groups: Elec (used as A and as M: x 1), Tx (A only: x 0), Rx (M or N only: x 2, 3), Rem.
  EXPECT_EQ(texts_of(e.cable_names), (std::vector<std::u16string>{u"Elec", u"Tx", u"Rx", u"Rem"}));
  ASSERT_EQ(e.count, 5u);
  EXPECT_EQ(values_of(e.cable_index), (std::vector<int64_t>{0, 1, 2, 2, 3}));
  EXPECT_EQ(values_of(e.electrode_id), (std::vector<int64_t>{0, 0, 0, 1, 0}));
  EXPECT_EQ(values_of(e.remote), (std::vector<uint8_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(values_of(e.terrain_elevation), values_of(e.z));
  // All electrodes on y = 0: the remote stands at x mean - 1000000.
  EXPECT_DOUBLE_EQ(e.x.data[4], 1.5 - 1000000.0);
  EXPECT_EQ(e.y.data[4], 0.0);
  EXPECT_EQ(e.z.data[4], 0.0);
  ASSERT_EQ(r.quadrupoles.count, 2u);
  EXPECT_EQ(values_of(r.quadrupoles.quadrupole_id), (std::vector<int64_t>{0, 1}));
  // The columns are A, B, M, N as row indices of the electrode table: A at x 0 is row 1, B is the
  // remote in row 4, M at x 1 is row 0 and N at x 2 is row 2.
  EXPECT_EQ(values_of(r.quadrupoles.electrodes.get_row(0)), (std::vector<int64_t>{1, 4, 0, 2}));
  EXPECT_EQ(r.quadrupoles.geometric_factors.data[0], -1.0);
  EXPECT_EQ(r.quadrupoles.voltage.data[0], -1.0);
  EXPECT_EQ(r.quadrupoles.current.data[0], 0.0);
}

TEST(CsvSurvey, RemotesOfASpreadSurveyGoAroundIt) {
  ProjectRecords r;
  // The three remotes differ in their text (inf,inf,inf then inf,inf,1 then inf,2,2), so they stay
  // three electrodes. The last one shows that a single infinite coordinate is enough to make an
  // electrode remote.
  ASSERT_TRUE(load_csv(r, "0,0,0,inf,inf,inf,100,50,0,50,0,0,0,0,0\r\n"
                          "0,0,0,inf,inf,inf,100,50,0,inf,inf,1,0,0,0\r\n"
                          "0,0,0,inf,inf,inf,inf,2,2,50,0,0,0,0,0\r\n"));
  const ElectrodeTable& e = r.electrodes;
  std::vector<std::pair<double, double>> remotes;
  for (uint64_t i = 0; i < e.count; ++i) {
    if (e.remote.data[i]) remotes.emplace_back(e.x.data[i], e.y.data[i]);
  }
  // In order of first use around x 0..100, y 0..50: -x, +x, -y (the
  // table lists them in profile order).
  std::sort(remotes.begin(), remotes.end());
  EXPECT_EQ(remotes, (std::vector<std::pair<double, double>>{{-1500, 0}, {0, -1500}, {1500, 0}}));
}

TEST(CsvSurvey, ElectrodesAreToldApartByTheirText) {
  ProjectRecords r;
  // 10 and 10.0 are equal numbers but different texts, so 10, 10.0, 20, 30 and 40 make five
  // electrodes.
  ASSERT_TRUE(load_csv(r, "10,0,0,20,0,0,30,0,0,40,0,0,0,0,0\r\n"
                          "10.0,0,0,20,0,0,30,0,0,40,0,0,0,0,0\r\n"));
  EXPECT_EQ(r.electrodes.count, 5u);
}

TEST(CsvSurvey, LinesWithoutExactlyFifteenFieldsAreSkipped) {
  ProjectRecords r;
  // The first line has 14 fields, the second 16, and the third has 15 places of which one is
  // empty; the fourth is blank.
  ASSERT_TRUE(load_csv(r, "0,0,0,1,0,0,2,0,0,3,0,0,0,0\r\n"
                          "0,0,0,1,0,0,2,0,0,3,0,0,0,0,0,0\r\n"
                          "0,0,0,1,0,0,2,0,0,,3,0,0,0,0\r\n"
                          "\r\n"
                          "0,0,0,1,0,0,2,0,0,3,0,0,0,0,0\r\n"
                          "0,0,0,1,0,0,1,0,0,3,0,0,0,0,0\r\n"));
  // Both accepted lines number the quadrupoles; the second names one electrode twice and is dropped.
  ASSERT_EQ(r.quadrupoles.count, 1u);
  EXPECT_EQ(r.quadrupoles.quadrupole_id.data[0], 0);
}

TEST(CsvSurvey, WrongShapesAreTurnedDownSilently) {
  // In order: a comma after the last name, a name in the wrong letter case, a coordinate that is
  // no number, and infinity with a blank before it. A wrong field count costs one line, but a bad
  // coordinate among fifteen fields refuses the file.
  const std::string cases[] = {
      kCsvHeader.substr(0, kCsvHeader.size() - 2) + ",\r\nrest",
      "XA" + kCsvHeader.substr(2),
      kCsvHeader + "0,0,0,1,0,0,2,0,0,3,0,x,0,0,0\r\n",
      kCsvHeader + "0,0,0,1,0,0,2,0,0,3,0, inf,0,0,0\r\n",
  };
  for (const std::string& text : cases) {
    ProjectRecords r;
    ErrorCapture capture;
    ProgressNode node;
    EXPECT_FALSE(r.read(read_project_csv, text, "s.csv", node));
    EXPECT_EQ(capture.text(), "");
    EXPECT_FALSE(node.aborted.load());
  }
}

TEST(CsvSurvey, GroupsAreOrderedAlongTheirProfile) {
  ProjectRecords r;
  // A and B at x 3 and 1 form Tx, M and N at x 4 and 2 form Rx. Groups without members get no
  // cable name, so Elec and Rem are absent.
  ASSERT_TRUE(load_csv(r, "3,0,0,1,0,0,4,0,0,2,0,0,0,0,0\r\n"));
  EXPECT_EQ(texts_of(r.electrodes.cable_names), (std::vector<std::u16string>{u"Tx", u"Rx"}));
  EXPECT_EQ(values_of(r.electrodes.cable_index), (std::vector<int64_t>{0, 0, 1, 1}));
  // Within each cable the electrodes follow one another along x.
  const double x0 = r.electrodes.x.data[0], x1 = r.electrodes.x.data[1];
  EXPECT_EQ(std::abs(x0 - x1), 2.0);
}

bool load_table(ProjectRecords& r, const std::string& text) { return r.read(read_project_table, text, "t.txt"); }

TEST(TabularSurvey, UnknownIdsBecomeRemoteElectrodesOnASecondCable) {
  ProjectRecords r;
  fill_records(r);
  // Rows of four numbers are electrodes (id, x, y, z), rows of five are measurements (id, A, B, M,
  // N). Id 9 has no electrode row and becomes a remote; its use as N and later as B gives one row,
  // not two. The closing row of two numbers adds nothing.
  ASSERT_TRUE(load_table(r, "# electrodes\r\n1 0 0 0\r\n2 5 0 0\r\n3 10 0 0\r\n\r\n7 1 2 3 9\r\n8 1 9 3 2\r\n"
                            "0.5 1\r\n"));
  expect_cleared_except_tables(r);
  const ElectrodeTable& e = r.electrodes;
  EXPECT_EQ(texts_of(e.cable_names), (std::vector<std::u16string>{u"1", u"Rem_1"}));
  ASSERT_EQ(e.count, 4u);
  EXPECT_EQ(values_of(e.cable_index), (std::vector<int64_t>{0, 0, 0, 1}));
  EXPECT_EQ(values_of(e.electrode_id), (std::vector<int64_t>{0, 1, 2, 0}));
  EXPECT_EQ(values_of(e.remote), (std::vector<uint8_t>{0, 0, 0, 1}));
  EXPECT_LT(e.x.data[3], 0.0);  // placed on the -x side
  ASSERT_EQ(r.quadrupoles.count, 2u);
  EXPECT_EQ(values_of(r.quadrupoles.quadrupole_id), (std::vector<int64_t>{7, 8}));
  EXPECT_EQ(values_of(r.quadrupoles.electrodes.get_row(0)), (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(values_of(r.quadrupoles.electrodes.get_row(1)), (std::vector<int64_t>{0, 3, 2, 1}));
}

// Ids are compared as reals and the first electrode row of an id wins: -0
// is the id 0, 2.5 is no id a measurement can name.
TEST(TabularSurvey, MeasurementsNameTheFirstRowOfEqualRealId) {
  ProjectRecords r;
  // The second row of id 3 and the row of id 2.5 stay in the table though no measurement reaches
  // them. Ids 2 and 9 are unknown and add remote rows 4 and 5, so the measurement 1 3 0 2 9
  // becomes rows 0, 2, 4, 5.
  ASSERT_TRUE(load_table(r, "3 0 0 0\n3 5 0 0\n-0 9 0 0\n2.5 1 0 0\n1 3 0 2 9\n2 9 2 3 0\n"));
  ASSERT_EQ(r.electrodes.count, 6u);
  EXPECT_EQ(values_of(r.electrodes.remote), (std::vector<uint8_t>{0, 0, 0, 0, 1, 1}));
  ASSERT_EQ(r.quadrupoles.count, 2u);
  EXPECT_EQ(values_of(r.quadrupoles.electrodes.get_row(0)), (std::vector<int64_t>{0, 2, 4, 5}));
  EXPECT_EQ(values_of(r.quadrupoles.electrodes.get_row(1)), (std::vector<int64_t>{5, 4, 0, 2}));
}

TEST(TabularSurvey, MeasurementRowsOnlyMakeEveryElectrodeRemote) {
  ProjectRecords r;
  ASSERT_TRUE(load_table(r, "1 1 2 3 4\n"));
  EXPECT_EQ(r.electrodes.count, 4u);
  EXPECT_EQ(values_of(r.electrodes.x), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(values_of(r.electrodes.electrode_id), (std::vector<int64_t>{0, 1, 2, 3}));
}

TEST(TabularSurvey, ElectrodeRowsOnlyLoadWithoutQuadrupoles) {
  ProjectRecords r;
  // The literal is split after the byte order mark because a hex escape takes in all hex digits
  // that follow it, and the 1 of the first id would be swallowed.
  ASSERT_TRUE(load_table(r, "\xEF\xBB\xBF" "1 0 0 0\r\n2 1 0 0\r\n"));
  EXPECT_EQ(r.electrodes.count, 2u);
  EXPECT_EQ(r.quadrupoles.count, 0u);
}

TEST(TabularSurvey, LinesThatFitNoSectionAreTurnedDownSilently) {
  // Electrodes come first, then measurements, then closing rows. The cases break this with a row
  // of three numbers, an electrode after a measurement, a measurement after a closing row, a short
  // row at the start, and texts without any row of numbers.
  const std::string cases[] = {
      "1 0 0\n",
      "1 0 0 0\n1 1 2 3 4\n2 0 0 0\n",
      "1 0 0 0\n1 1 2 3 4\n1 2\n1 1 2 3 4\n",
      "1 0\n1 1 2 3 4\n",
      "# only comments\n\n",
      "#Sorvane_Vell\r\n! Electrodes input/output format\r\n",
      "#elec_start\r\nL1 1 0 0 0\r\n",  // a cable name is no number
      "1 0 0 0\n1.5 1 2 3 4\n",           // nor is a measurement id with decimals
  };
  for (const std::string& text : cases) {
    ProjectRecords r;
    ErrorCapture capture;
    ProgressNode node;
    EXPECT_FALSE(r.read(read_project_table, text, "t.txt", node)) << text;
    EXPECT_EQ(capture.text(), "");
    EXPECT_FALSE(node.aborted.load());
  }
}

TEST(TabularSurvey, BlockKeepsClosingRowsOut) {
  testsupport::TempDir dir;
  const std::string path = dir.file("t.txt");
  testsupport::write_file_bytes(path, "1 0 0 0\n2 1 0 0\n5 1 2 1 2\n1.5 2\n3 4\n");
  ProgressNode node;
  Matrix electrodes;
  Int64Matrix measurements;
  // Calls the block parser directly, before ids are turned into electrode rows, so the measurement
  // comes back with the ids of the file. The rows 1.5 2 and 3 4 land in neither matrix.
  ASSERT_TRUE(read_tab_block(node, wstring_from_narrow(path.c_str()), electrodes, measurements));
  EXPECT_EQ(electrodes.rows, 2u);
  EXPECT_EQ(electrodes.cols, 4u);
  ASSERT_EQ(measurements.rows, 1u);
  EXPECT_EQ(values_of(measurements.get_row(0)), (std::vector<int64_t>{5, 1, 2, 1, 2}));
}

}  // namespace

namespace {

TEST(SurveyReaders, EveryAllocationFailureFailsTheLoadCleanly) {
  NoInjectedFailures guard;
  struct Case {
    ProjectRecords::Reader reader;
    std::string text;
    uint64_t electrodes, quadrupoles;
  };
  const Case cases[] = {
      {read_project_csv, kCsvHeader + "0,0,0,inf,inf,inf,1,0,0,2,0,0,1.5,0,0\r\n1,0,0,inf,inf,inf,2,0,0,3,0,0,0,0,0\r\n",
       5, 2},
      {read_project_table, "1 0 0 0\n2 5 0 0\n3 10 0 0\n7 1 2 3 9\n8 1 9 3 2\n", 4, 2},
  };
  for (const Case& c : cases) {
    ProjectRecords reference;
    // The unhindered read supplies the number of allocations and so the range of k for the sweep.
    // reference stays in scope because the sweep reads the file in its folder again.
    const uint64_t before = alloc_count();
    ASSERT_TRUE(reference.read(c.reader, c.text, "s.csv"));
    const uint64_t used = alloc_count() - before;
    ErrorCapture capture;
    sweep_allocation_failures(c.reader, reference.last_path, used,
                              [&c](uint64_t k, bool loaded, const ProjectModel& r, const ProgressNode&) {
                                const ElectrodeTable& e = r.electrodes;
                                // Holds for failed loads as well: the columns must agree with
                                // count whichever allocation failed.
                                EXPECT_TRUE(e.x.count == e.count && e.remote.count == e.count &&
                                            e.cable_index.count == e.count)
                                    << k;
                                if (loaded) {
                                  EXPECT_EQ(e.count, c.electrodes) << k;
                                  EXPECT_EQ(r.quadrupoles.count, c.quadrupoles) << k;
                                }
                              });
  }
}

}  // namespace

}  // namespace survey_readers_test
