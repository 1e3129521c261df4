/*
 * Exercises the update of a later ERT survey from a background survey: measurements of both are
 * matched by their electrodes, and the background's calculated values are moved by the measured
 * change. Most tests build the two surveys in memory, give each a source path in a temporary
 * folder, run the update and read the written files back. The source paths must be set before the
 * run, since each input's reduced copy is written beside its own path and the output only
 * afterwards. Refusals are checked through the messages that a ReportCapture collects while it is
 * in scope, so it has to be created before the call under test.
 */
#include "code/home/background_update.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code/ert/ert_project_data.h"
#include "code/i18n/untranslated_texts.h"
#include "core/report.h"
#include "support/test_support.h"
#include "tests/code/ert/report_capture.h"
#include "tests/code/home/home_fixture.h"

namespace background_update_test {

using homefixture::Quad;
using homefixture::text;

namespace {

// I = 100 mA throughout: R = 10 V, Rc = 10 calc V.
constexpr double kI = 100;

// A background of six electrodes on a line: three single measurements and
// one of two rows sharing M and N, each with calculated values.
void background_survey(ErtDataset& b) {
  homefixture::line_of_electrodes(b, 6);
  // A row holds the id, four electrode indices, current, voltage, IP voltage and the calculated
  // pair of both. Each IP voltage is chosen to give 10 mV/V: -(1000 * -0.010 / 1.0) = 10, and the
  // same for -0.012 / 1.2. Changes in the IP thus come from the later survey alone.
  homefixture::set_quadrupoles(b, {
                                      {1, 0, 1, 2, 3, kI, 1.0, -0.010, 1.2, -0.012},
                                      {2, 1, 2, 3, 4, kI, 0.5, -0.005, 0.6, -0.006},
                                      {3, 2, 3, 4, 5, kI, 0.25, -0.0025, 0.3, -0.003},
                                      {4, 0, 1, 4, 5, kI, 0.2, -0.002, 0.22, -0.0022},
                                      {4, 2, 3, 4, 5, kI, 0.4, -0.004, 0.44, -0.0044},
                                  });
  // The cell's conductivity of 0.01 and chargeability of 0.002 come back as 100 and 2 in the
  // output's time-lapse columns. Only the background gets a mesh, so the output's mesh can come
  // from nowhere else.
  homefixture::one_cell_mesh(b, 0.01, 0.002);
}

// The later survey: the same measurements with changed voltages, IP and
// no calculated values.
void later_survey(ErtDataset& m) {
  homefixture::line_of_electrodes(m, 6);
  // Ids 1 and 3 have an IP of 20 mV/V, from -0.030 / 1.5 and -0.004 / 0.2, and the others stay at
  // 10. A -1 marks a calculated value that is absent.
  homefixture::set_quadrupoles(m, {
                                      {1, 0, 1, 2, 3, kI, 1.5, -0.030, -1, -1},
                                      {2, 1, 2, 3, 4, kI, 0.5, -0.005, -1, -1},
                                      {3, 2, 3, 4, 5, kI, 0.2, -0.004, -1, -1},
                                      {4, 0, 1, 4, 5, kI, 0.3, -0.003, -1, -1},
                                      {4, 2, 3, 4, 5, kI, 0.4, -0.004, -1, -1},
                                  });
}

// The two inputs lie in different folders, so a reduced copy written beside the wrong input would
// not be found. The .txt name also shows that the copy gets the extension .data.
struct Files {
  testsupport::TempDir dir;
  std::string background() const { return dir.file("a/bg.data"); }
  std::string measurements() const { return dir.file("b/new.txt"); }
  std::string output() const { return dir.file("out.data"); }
};

// Only the folder is created and the path noted; the dataset itself is not written to disk.
void place(ErtDataset& data, const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  data.source_path = text(path);
}

// Returns the dataset it was given, so a caller can read and inspect in one expression. A failed
// read is recorded but does not stop the test.
ErtDataset& read_back(ErtDataset& data, const std::string& path) {
  EXPECT_TRUE(read_dataset_file(data, text(path))) << path;
  return data;
}

std::vector<int64_t> ids(const QuadrupoleTable& q) {
  return std::vector<int64_t>(q.quadrupole_id.data, q.quadrupole_id.data + q.count);
}

// The standard pair, changed, placed in the folders of f.
void standard_pair(const Files& f, ErtDataset& b, ErtDataset& m, void (*change)(ErtDataset&, ErtDataset&)) {
  background_survey(b);
  later_survey(m);
  // The change runs after both surveys are built and before their paths are set, so it can alter
  // data freely but would have a source path overwritten. A null pointer leaves the pair as it is.
  if (change) change(b, m);
  place(b, f.background());
  place(m, f.measurements());
}

// The writer's date line is the day's.
std::string without_date(std::string bytes) {
  // Cuts from the marker through the end of its line, so files written on different days compare
  // equal in everything else. Text without the marker is returned whole.
  const size_t start = bytes.find("#date= ");
  if (start == std::string::npos) return bytes;
  return bytes.erase(start, bytes.find('\n', start) + 1 - start);
}

}  // namespace

TEST(BackgroundGrouping, AnEmptyTableIsDataNotFoundAndNothingIsAppended) {
  ReportCapture capture;
  ErtDataset data;
  homefixture::line_of_electrodes(data, 4);
  Int64ArrayArray groups, l1, l2;
  Int64Array k1, k2;
  EXPECT_FALSE(gather_quadrupole_columns(data, groups, k1, k2, l1, l2));
  // The counts cannot be negative, so a sum of 0 means that each of the five lists is still empty.
  EXPECT_EQ(groups.count + k1.count + k2.count + l1.count + l2.count, 0u);
  ASSERT_EQ(ReportCapture::errors().size(), 1u);
  EXPECT_EQ(ReportCapture::errors()[0], u"Error: Data not Found");
}

TEST(BackgroundGrouping, SingleGroupsComeFirstInCanonicalFormThenTheSharedPotentialGroups) {
  ErtDataset data;
  homefixture::line_of_electrodes(data, 6);
  // Row 0 written as a reciprocal with reversed pairs; rows 1 and 2 share M, N.
  homefixture::set_quadrupoles(data, {
                                         {1, 3, 2, 1, 0, kI, 1, -1, -1, -1},
                                         {5, 3, 2, 5, 4, kI, 1, -1, -1, -1},
                                         {5, 1, 0, 5, 4, kI, 1, -1, -1, -1},
                                     });
  GatheredGroups g;
  ASSERT_TRUE(gather_groups(data, g));
  ASSERT_EQ(g.groups.count, 2u);
  // Row 0 is 3 2 1 0. Ordering each pair gives 2 3 and 0 1, and putting the lower pair first gives
  // 0 1 2 3: the key is 0 1 and the list entry 2 3. A reciprocal therefore gets the same key as
  // its normal measurement.
  EXPECT_EQ(g.key_first.data[0], 0);
  EXPECT_EQ(g.key_second.data[0], 1);
  EXPECT_EQ(g.list_first.data[0].data[0], 2);
  EXPECT_EQ(g.list_second.data[0].data[0], 3);
  // The shared pair is the key; the A electrodes ascending, members in that order.
  EXPECT_EQ(g.key_first.data[1], 4);
  EXPECT_EQ(g.key_second.data[1], 5);
  ASSERT_EQ(g.groups.data[1].count, 2u);
  // Members are row indices into the table. Row 2 has the pair 1 0, ordered 0 1, and row 1 has 3
  // 2, ordered 2 3, so row 2 comes first.
  EXPECT_EQ(g.groups.data[1].data[0], 2);
  EXPECT_EQ(g.groups.data[1].data[1], 1);
}

TEST(BackgroundUpdate, UpdatedValuesAreTheBackgroundModelMovedByTheMeasuredChange) {
  Files f;
  ErtDataset b, m;
  standard_pair(f, b, m, nullptr);
  ReportCapture capture;
  ASSERT_TRUE(update_from_background(b, m, text(f.output()), 2));
  EXPECT_TRUE(ReportCapture::errors().empty());

  ErtDataset out;
  read_back(out, f.output());
  const QuadrupoleTable& q = out.quadrupoles;
  ASSERT_EQ(q.count, 5u);
  EXPECT_EQ(ids(q), (std::vector<int64_t>{1, 2, 3, 4, 4}));
  // V' = I (R_M - R_B + Rc_B) / 1000.
  const std::vector<double> expected_v = {1.7, 0.6, 0.25, 0.32, 0.44};
  // Row 0: the resistances are 15 measured later, 10 in the background and 12 calculated, so 100 *
  // (15 - 10 + 12) / 1000 = 1.7. Row 2 falls from 2.5 to 2 and gives 2 - 2.5 + 3 = 2.5, hence
  // 0.25.
  for (uint64_t i = 0; i < 5; ++i) EXPECT_NEAR(q.voltage.data[i], expected_v[i], 1e-9) << i;
  // The IP moves the same way, c = IP_M - IP_B + IPcalc_B in mV/V, and is
  // held against the row's new voltage so that it reads back as c.
  // Row 0: 20 - 10 + 10 = 20; row 2: 20 - 10 + 10 = 20; row 3: 10 - 10 + 10.
  const std::vector<double> expected_ip = {20, 10, 20, 10, 10};
  // The file stores the IP as a voltage, so it is turned back into mV/V with the new voltage. For
  // row 0 an IP of 20 at 1.7 is stored as -0.034; holding it against the measured 1.5 would read
  // back as about 17.6.
  for (uint64_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(-(1000 * q.ip_voltage.data[i] / q.voltage.data[i]), expected_ip[i], 1e-9) << i;
  }
  // The other columns are the later survey's.
  EXPECT_NEAR(q.current.data[0], kI, 1e-9);
  // The four time-lapse columns, the background resistivity in REF.
  const MeshModel& mesh = out.mesh;
  ASSERT_EQ(mesh.entity_names.count, 4u);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(mesh.entity_names.data[k].view(), time_lapse_column_names[k]);
  // The reference resistivity is 1 / 0.01 = 100. The chargeability reference two columns on is
  // scaled by 1000, and the variation column after each reference starts at 0.
  EXPECT_NEAR(mesh.entity_values.at(0, 0), 100, 1e-6);
  EXPECT_EQ(mesh.entity_values.at(0, 1), 0);
  EXPECT_NEAR(mesh.entity_values.at(0, 2), 0.002 * 1000, 1e-9);
  EXPECT_EQ(mesh.entity_values.at(0, 3), 0);

  // Both inputs reduced to their common measurements beside their files.
  ErtDataset reduced_b, reduced_m;
  // Each measurement has a counterpart here, so both reduced copies keep their five rows,
  // including the two that share id 4.
  EXPECT_EQ(ids(read_back(reduced_b, f.dir.file("a/bg_Updated.data")).quadrupoles),
            (std::vector<int64_t>{1, 2, 3, 4, 4}));
  EXPECT_EQ(ids(read_back(reduced_m, f.dir.file("b/new_Updated.data")).quadrupoles),
            (std::vector<int64_t>{1, 2, 3, 4, 4}));
}

TEST(BackgroundUpdate, OutputsMatchTheStoredFilesByteForByte) {
  Files f;
  ErtDataset b, m;
  standard_pair(f, b, m, nullptr);
  ASSERT_TRUE(update_from_background(b, m, text(f.output()), 1));
  const std::pair<std::string, std::string> files[] = {
      {f.output(), "out.data"},
      {f.dir.file("a/bg_Updated.data"), "bg_Updated.data"},
      {f.dir.file("b/new_Updated.data"), "new_Updated.data"},
  };
  for (const auto& [written, stored] : files) {
    // The date line is cut from both sides. What remains must agree to the byte, so a change of
    // number format, column order or line ends fails here even if the values still read back the
    // same. An intended change of format needs new stored files.
    EXPECT_EQ(without_date(testsupport::read_file_bytes(written)),
              without_date(testsupport::read_file_bytes(testsupport::data_path("code/home/background/" + stored))))
        << stored;
  }
}

TEST(BackgroundUpdate, ElectrodesInAnotherOrderAreBroughtIntoTheLaterSurveysOrder) {
  Files f;
  ErtDataset b, m;
  background_survey(b);
  later_survey(m);
  // The background lists its electrodes backwards: index i is x = 5 - i.
  homefixture::set_electrodes(b, {{5, 0, 0}, {4, 0, 0}, {3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  // The rows name the same positions as the standard survey through the reversed list: 5 4 3 2 is
  // the line's 0 1 2 3. Without mapping the indices it would be taken for 2 3 4 5 and matched with
  // id 3. Id 1 would then get 15 - 2.5 + 3 = 15.5 and a voltage of 1.55, not 1.7.
  homefixture::set_quadrupoles(b, {
                                      {1, 5, 4, 3, 2, kI, 1.0, -0.010, 1.2, -0.012},
                                      {2, 4, 3, 2, 1, kI, 0.5, -0.005, 0.6, -0.006},
                                      {3, 3, 2, 1, 0, kI, 0.25, -0.0025, 0.3, -0.003},
                                      {4, 5, 4, 1, 0, kI, 0.2, -0.002, 0.22, -0.0022},
                                      {4, 3, 2, 1, 0, kI, 0.4, -0.004, 0.44, -0.0044},
                                  });
  place(b, f.background());
  place(m, f.measurements());
  ASSERT_TRUE(update_from_background(b, m, text(f.output()), 1));
  ErtDataset out;
  read_back(out, f.output());
  ASSERT_EQ(out.electrodes.count, 6u);
  // The output lists the electrodes by the later survey, so index i is again at x = i.
  for (uint64_t i = 0; i < 6; ++i) EXPECT_EQ(out.electrodes.x.data[i], static_cast<double>(i));
  const std::vector<double> expected_v = {1.7, 0.6, 0.25, 0.32, 0.44};
  ASSERT_EQ(out.quadrupoles.count, 5u);
  for (uint64_t i = 0; i < 5; ++i) EXPECT_NEAR(out.quadrupoles.voltage.data[i], expected_v[i], 1e-9) << i;
}

TEST(BackgroundUpdate, EdgeCasesOfMatchingAndValues) {
  struct Case {
    const char* name;
    void (*change)(ErtDataset& b, ErtDataset& m);
    std::vector<int64_t> ids;
    // One value for each row of the output. A background row without calculated voltage keeps its
    // place and is marked with -1; it does not drop out and leaves the other rows' values alone.
    std::vector<double> voltage;
    // The IP needs both the later survey's measured column and the background's calculated one. If
    // either is blank throughout, each output IP is exactly 0 while the voltages are still
    // updated.
    bool ip_zero;
    // This is the later survey's count. An electrode stays in the output even when its only
    // measurement is dropped for lack of a counterpart, hence 7 in the first case.
    uint64_t electrodes;
  };
  const Case cases[] = {
      {"an electrode of the later survey only: its measurement has no counterpart",
       [](ErtDataset&, ErtDataset& m) {
         ElectrodeRow row;
         row.x = 6;
         row.electrode_id = 6;
         add_electrode(m.electrodes, row);
         QuadrupoleRow q{9, 3, 4, 5, 6, 1, 0, kI, 0.1, -0.001, 0, 0, -1, -1, -1, -1};
         add_quadrupole(m.quadrupoles, q);
       },
       {1, 2, 3, 4, 4}, {1.7, 0.6, 0.25, 0.32, 0.44}, false, 7},
      {"a reciprocal in the later survey matches the background",
       [](ErtDataset&, ErtDataset& m) {
         // Row 1 (id 2) as its reciprocal with reversed pairs: 4 3 2 1.
         m.quadrupoles.electrodes.at(1, 0) = 4;
         m.quadrupoles.electrodes.at(1, 1) = 3;
         m.quadrupoles.electrodes.at(1, 2) = 2;
         m.quadrupoles.electrodes.at(1, 3) = 1;
       },
       {1, 2, 3, 4, 4}, {1.7, 0.6, 0.25, 0.32, 0.44}, false, 6},
      {"a background row without calculated value gives V -1",
       [](ErtDataset& b, ErtDataset&) { b.quadrupoles.calc_voltage.data[2] = -1; },
       {1, 2, 3, 4, 4}, {1.7, 0.6, -1, 0.32, 0.44}, false, 6},
      {"IP of the later survey all -1: every IP is 0",
       [](ErtDataset&, ErtDataset& m) { m.quadrupoles.ip_voltage.fill(-1); },
       {1, 2, 3, 4, 4}, {1.7, 0.6, 0.25, 0.32, 0.44}, true, 6},
      {"calculated IP of the background all 0: every IP is 0",
       [](ErtDataset& b, ErtDataset&) { b.quadrupoles.calc_ip_voltage.fill(0); },
       {1, 2, 3, 4, 4}, {1.7, 0.6, 0.25, 0.32, 0.44}, true, 6},
      {"a position within the tolerance takes that background electrode",
       [](ErtDataset&, ErtDataset& m) { m.electrodes.x.data[2] = 2.0004; },
       {1, 2, 3, 4, 4}, {1.7, 0.6, 0.25, 0.32, 0.44}, false, 6},
      {"no common measurement",
       [](ErtDataset&, ErtDataset& m) {
         // The electrodes 0 2 3 5 match no background row in either order of the pairs. That is a
         // valid result with an empty table, unlike an input that has no measurements to begin
         // with, which is refused.
         homefixture::set_quadrupoles(m, {{7, 0, 2, 3, 5, kI, 1, -0.01, -1, -1}});
       },
       {}, {}, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files f;
    ErtDataset b, m;
    standard_pair(f, b, m, c.change);
    ReportCapture capture;
    ASSERT_TRUE(update_from_background(b, m, text(f.output()), 1));
    EXPECT_TRUE(ReportCapture::errors().empty());
    ErtDataset out;
    read_back(out, f.output());
    EXPECT_EQ(ids(out.quadrupoles), c.ids);
    EXPECT_EQ(out.electrodes.count, c.electrodes);
    // Stops the case on a wrong count, because the loop below indexes the columns by the expected
    // size.
    ASSERT_EQ(out.quadrupoles.count, c.voltage.size());
    for (uint64_t i = 0; i < c.voltage.size(); ++i) {
      EXPECT_NEAR(out.quadrupoles.voltage.data[i], c.voltage[i], 1e-9) << i;
      if (c.ip_zero) {
        EXPECT_EQ(out.quadrupoles.ip_voltage.data[i], 0) << i;
      }
    }
    ErtDataset reduced;
    // The later survey's reduced copy holds as many rows as the output, down to a written file
    // with none.
    EXPECT_EQ(read_back(reduced, f.dir.file("b/new_Updated.data")).quadrupoles.count, c.ids.size());
  }
}

TEST(BackgroundUpdate, AMeshWithoutModelValuesGetsNoTimeLapseColumns) {
  Files f;
  ErtDataset b, m;
  // Only the three value columns are released. The mesh itself remains, so the update is not
  // refused for a missing mesh, and the measurements are still processed in full.
  standard_pair(f, b, m, [](ErtDataset& b, ErtDataset&) {
    b.mesh.conductivity.release();
    b.mesh.chargeability.release();
    b.mesh.sensitivity.release();
  });
  ASSERT_TRUE(update_from_background(b, m, text(f.output()), 1));
  ErtDataset out;
  read_back(out, f.output());
  EXPECT_EQ(out.mesh.entity_names.count, 0u);
  EXPECT_EQ(out.mesh.entity_values.column_count(), 0u);
  EXPECT_EQ(out.quadrupoles.count, 5u);
}

TEST(BackgroundUpdate, AGroupOfSeveralRowsIsFoundBehindALargerSingleKey) {
  // The background's single group (4, 5)+(6, 7) sorts after the shared
  // group (2, 3) by key but stands before it in the gathered order.
  Files f;
  ErtDataset b, m;
  homefixture::line_of_electrodes(b, 8);
  // Single groups are gathered before shared ones, so the keys run (4, 5), then (2, 3) and are not
  // ascending over the whole list. A search that relies on one sorted run could miss the shared
  // group.
  homefixture::set_quadrupoles(b, {
                                      {1, 4, 5, 6, 7, kI, 1.0, -0.01, 1.2, -0.012},
                                      {2, 0, 1, 2, 3, kI, 1.0, -0.01, 1.1, -0.011},
                                      {2, 4, 5, 2, 3, kI, 2.0, -0.02, 2.2, -0.022},
                                  });
  homefixture::one_cell_mesh(b, 0.01, 0.002);
  homefixture::line_of_electrodes(m, 8);
  homefixture::set_quadrupoles(m, {
                                      {2, 0, 1, 2, 3, kI, 1.5, -0.01, -1, -1},
                                      {2, 4, 5, 2, 3, kI, 2.5, -0.02, -1, -1},
                                  });
  place(b, f.background());
  place(m, f.measurements());
  ASSERT_TRUE(update_from_background(b, m, text(f.output()), 1));
  ErtDataset out;
  read_back(out, f.output());
  // The background's single measurement has no counterpart and drops out. The two rows left give
  // 15 - 10 + 11 = 16 and 25 - 20 + 22 = 27, so 1.6 and 2.7.
  ASSERT_EQ(out.quadrupoles.count, 2u);
  EXPECT_NEAR(out.quadrupoles.voltage.data[0], 1.6, 1e-9);
  EXPECT_NEAR(out.quadrupoles.voltage.data[1], 2.7, 1e-9);
}

TEST(BackgroundUpdate, EachFailureIsReportedAndWritesNothing) {
  struct Case {
    const char* name;
    void (*change)(ErtDataset& b, ErtDataset& m);
    // The complete message. A survey in which each background row is marked as skipped ends with
    // the same text as an empty table does in the grouping test.
    std::u16string message;
  };
  const Case cases[] = {
      {"two later electrodes within the tolerance of one",
       [](ErtDataset&, ErtDataset& m) {
         ElectrodeRow row;
         // Half a millimetre beside the electrode at x = 0 if the unit is metres, and within the
         // tolerance either way, so two later electrodes would claim the same background
         // electrode.
         row.x = 0.0005;
         row.electrode_id = 6;
         add_electrode(m.electrodes, row);
       },
       u"Electrodes mismatch"},
      {"no background quadrupoles", [](ErtDataset& b, ErtDataset&) { b.quadrupoles.clear(); },
       u"Quadrupoles not found"},
      {"no later quadrupoles", [](ErtDataset&, ErtDataset& m) { m.quadrupoles.clear(); }, u"Quadrupoles not found"},
      {"no calculated data", [](ErtDataset& b, ErtDataset&) { b.quadrupoles.calc_voltage.fill(-1); },
       u"Background DATA must contain calculated measurements"},
      {"every background row skipped",
       [](ErtDataset& b, ErtDataset&) { b.quadrupoles.skip.fill(1); }, u"Error: Data not Found"},
      {"no mesh", [](ErtDataset& b, ErtDataset&) { b.mesh.clear(); }, u"Background DATA must contain a mesh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Files f;
    ErtDataset b, m;
    standard_pair(f, b, m, c.change);
    ReportCapture capture;
    EXPECT_FALSE(update_from_background(b, m, text(f.output()), 1));
    // Exactly one message per failure: the step that fails reports it, and no caller may add a
    // second.
    ASSERT_EQ(ReportCapture::errors().size(), 1u);
    EXPECT_EQ(ReportCapture::errors()[0], c.message);
    // None of the three files may exist, so these conditions have to be checked before the first
    // write. A new check belongs there as well, or a refused run would leave a reduced copy
    // behind.
    EXPECT_FALSE(std::filesystem::exists(f.output()));
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("a/bg_Updated.data")));
    EXPECT_FALSE(std::filesystem::exists(f.dir.file("b/new_Updated.data")));
  }
}

TEST(BackgroundUpdate, AnUnwritableUpdatedFileIsReportedAndStopsBeforeTheOutput) {
  Files f;
  ErtDataset b, m;
  background_survey(b);
  later_survey(m);
  place(b, f.background());
  // The later survey's folder is a file: its "_Updated.data" cannot be written.
  testsupport::write_file_bytes(f.dir.file("blocked"), "x");
  // The path is set by hand because place() would try to create the folder, and a plain file
  // already has that name.
  m.source_path = text(f.dir.file("blocked/new.txt"));
  ReportCapture capture;
  EXPECT_FALSE(update_from_background(b, m, text(f.output()), 1));
  ASSERT_FALSE(ReportCapture::errors().empty());
  // Only the start of the first message is compared, as it goes on with a path that depends on the
  // temporary folder.
  EXPECT_NE(ReportCapture::errors()[0].find(u"Error: Can not save the file "), std::u16string::npos);
  EXPECT_FALSE(std::filesystem::exists(f.output()));
}

TEST(BackgroundUpdate, FilesThatDoNotLoadAreNamed) {
  Files f;
  ErtDataset b;
  background_survey(b);
  place(b, f.background());
  // The background is written as a real file, so that loading it succeeds and the junk file alone
  // causes the failure.
  ASSERT_TRUE(write_dataset_file(b, b.source_path));
  testsupport::write_file_bytes(f.dir.file("junk.txt"), "nothing to read\r\n");
  ReportCapture capture;
  EXPECT_FALSE(update_from_background_files(text(f.background()), text(f.dir.file("junk.txt")), text(f.output()), 1));
  ASSERT_FALSE(ReportCapture::errors().empty());
  // The message naming the file is the last one; others may come before it, so neither their
  // number nor their text is fixed here.
  const std::u16string last = ReportCapture::errors().back();
  const std::string junk = f.dir.file("junk.txt");
  EXPECT_EQ(last, u"Error: Can not load the file " + std::u16string(junk.begin(), junk.end()));
  EXPECT_FALSE(std::filesystem::exists(f.output()));
}

TEST(BackgroundUpdate, UpdatedNamesStandBesideTheirInputs) {
  // The extension is replaced whatever it was, and a name without one just gets the ending. The
  // folder is kept, so two inputs with the same name in different folders do not collide.
  EXPECT_EQ(updated_data_path(text("/d/a/bg.data")).view(), u"/d/a/bg_Updated.data");
  EXPECT_EQ(updated_data_path(text("/d/b/new.txt")).view(), u"/d/b/new_Updated.data");
  EXPECT_EQ(updated_data_path(text("/d/b/plain")).view(), u"/d/b/plain_Updated.data");
}

}  // namespace background_update_test
