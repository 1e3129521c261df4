/*
 * Runs sequence generation on a project without any window and checks the tables, change stamps
 * and counts it leaves. Each test starts from the same unsorted two-cable project, builds its
 * parameters through the wizard's request code, and passes them on with a replace flag and a
 * source count. Success must raise the stamps and fill the counts, while a refused run must report
 * an error and leave the project untouched.
 */
#include "code/ert/sequences/sequence_run.h"

#include <gtest/gtest.h>

#include "code/ert/sequences/sequence_wizard.h"
#include "tests/code/ert/report_capture.h"
#include "tests/code/ert/sequences/sequence_survey.h"

namespace sequence_run_test {

namespace {

using namespace seqtest;

// Two straight cables of 8 electrodes listed out of cable order (the
// generator re-sorts them), and two measured quadrupoles.
class SequenceRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<CableElectrode> rows;
    for (int i = 0; i < 8; ++i) {
      // Cable 1 goes in before cable 0 at each position, so even rows belong to cable 1 and odd
      // rows to cable 0.
      rows.push_back({1, static_cast<double>(i), 10, 0});
      rows.push_back({0, static_cast<double>(i), 0, 0});
    }
    fill_cable_electrodes(project.electrodes, {u"A", u"B"}, rows);
    // The ids 7 and 9 do not start at 1, which makes the old rows easy to tell from generated
    // ones. Each row stays on one cable.
    fill_quadrupoles(project.quadrupoles, {{7, 1, 3, 5, 7}, {9, 0, 2, 4, 6}});
  }
  // Builds a cable-mode request with both cables on both sides, a = 1 and n = 1 and 2. The
  // increment is a parameter because 0 passes the request builder and is refused only during
  // generation.
  SequenceParameters request(uint64_t tx_increment) {
    SequenceWizard w;
    w.types[kSeqLineDD] = true;
    w.array_type = kSeqLineDD;
    w.step = 4;
    w.tx_increment = static_cast<double>(tx_increment);
    w.tx_groups = {1, 1};
    w.rx_groups = {1, 1};
    SequenceGeometry g;
    EXPECT_TRUE(read_sequence_geometry(project.electrodes, g));
    DoubleArray a, n;
    a.push_back(1);
    n.push_back(1);
    n.push_back(2);
    SequenceParameters r;
    EXPECT_TRUE(build_sequence_request(w, g, a, n, 0, r));
    return r;
  }
  // Flattens x, y and id for each electrode in row order, so a changed order shows as well as a
  // changed position.
  std::vector<double> electrode_xy() const {
    std::vector<double> out;
    for (uint64_t i = 0; i < project.electrodes.count; ++i) {
      out.push_back(project.electrodes.x.data[i]);
      out.push_back(project.electrodes.y.data[i]);
      out.push_back(static_cast<double>(project.electrodes.electrode_id.data[i]));
    }
    return out;
  }
  ErtProjectData project;
  // Collects the reports made during a test; the tests read them through its static errors().
  ReportCapture capture;
};

TEST_F(SequenceRun, ReplaceKeepsOnlyTheNewQuadrupoles) {
  const uint32_t electrode_stamp = project.electrode_stamp, quadrupole_stamp = project.quadrupole_stamp;
  SequenceRunCounts counts;
  ASSERT_TRUE(generate_project_sequence(request(1), true, 0, project, counts));
  // With replace the counts before are 0 although the project held two rows, so the difference
  // gives the full new number.
  EXPECT_EQ(counts.rows_before, 0u);
  EXPECT_EQ(counts.ids_before, 0u);
  EXPECT_GT(counts.rows_after, 0u);
  EXPECT_EQ(counts.rows_after, project.quadrupoles.count);
  EXPECT_EQ(counts.ids_after, counts.rows_after);
  for (const QuadRow& r : quadrupole_rows(project.quadrupoles)) EXPECT_FALSE(r.id == 7 && r.a == 1 && r.b == 3);
  EXPECT_GT(project.electrode_stamp, electrode_stamp);
  EXPECT_GT(project.quadrupole_stamp, quadrupole_stamp);
  EXPECT_TRUE(ReportCapture::errors().empty());
}

TEST_F(SequenceRun, AppendKeepsThePresentQuadrupolesFirst) {
  SequenceRunCounts counts;
  ASSERT_TRUE(generate_project_sequence(request(1), false, 0, project, counts));
  EXPECT_EQ(counts.rows_before, 2u);
  EXPECT_EQ(counts.ids_before, 2u);
  ASSERT_GT(project.quadrupoles.count, 2u);
  EXPECT_EQ(project.quadrupoles.quadrupole_id.data[0], 7);
  EXPECT_EQ(project.quadrupoles.quadrupole_id.data[1], 9);
  // Without grouping each new row brings its own new id, so rows and ids grow by the same amount.
  EXPECT_EQ(counts.rows_after - counts.rows_before, counts.ids_after - counts.ids_before);
}

TEST_F(SequenceRun, FailedGenerationWithReplaceLeavesTheProjectAsItWas) {
  const std::vector<QuadRow> rows_before = quadrupole_rows(project.quadrupoles);
  const std::vector<double> electrodes_before = electrode_xy();
  const uint32_t electrode_stamp = project.electrode_stamp, quadrupole_stamp = project.quadrupole_stamp;
  SequenceRunCounts counts;
  // A TX increment of 0 is refused by the generator after its re-sort.
  EXPECT_FALSE(generate_project_sequence(request(0), true, 0, project, counts));
  EXPECT_FALSE(ReportCapture::errors().empty());
  EXPECT_EQ(quadrupole_rows(project.quadrupoles), rows_before);
  // The row comparison above does not cover currents, so the measured value of 100 is checked
  // separately.
  EXPECT_EQ(project.quadrupoles.current.data[0], 100);
  EXPECT_EQ(electrode_xy(), electrodes_before);
  EXPECT_EQ(project.electrode_stamp, electrode_stamp);
  EXPECT_EQ(project.quadrupole_stamp, quadrupole_stamp);
}

TEST_F(SequenceRun, MultisourceRunRegroupsTheWholeTable) {
  SequenceRunCounts counts;
  // The 2 asks for two sources in a measurement; the other tests pass 0 and get one id for each
  // row.
  ASSERT_TRUE(generate_project_sequence(request(1), true, 2, project, counts));
  ASSERT_GT(project.quadrupoles.count, 0u);
  // Two cables of the same layout: every measurement holds two sources.
  EXPECT_EQ(counts.rows_after, 2 * counts.ids_after);
  EXPECT_EQ(project.quadrupoles.quadrupole_id.data[0], 1);
  EXPECT_EQ(sequence_closing_message(counts.rows_before, counts.ids_before, counts.rows_after, counts.ids_after)
                .view()
                .ends_with(u" [MultiSource]"),
            true);
}

}  // namespace

}  // namespace sequence_run_test
