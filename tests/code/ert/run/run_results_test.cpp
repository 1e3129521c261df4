// Reading a run's results back: what is copied per mode, and results that
// are refused leave every part of the project as it was.
#include "code/ert/run/run_results.h"

#include <gtest/gtest.h>

#include <string>

#include "code/ert/ert_project_data.h"
#include "code/ert/run/run_folder.h"
#include "core/utf8_text.h"
#include "tests/code/ert/ert_test_survey.h"
#include "tests/code/ert/report_capture.h"
#include "tests/support/test_support.h"

namespace run_results_test {

namespace {

// A project of 8 electrodes and 5 measurements with measured values, a
// model block and model extras of its own.
void fill_project(ErtProjectData& p, uint64_t mesh_nodes) {
  // Electrode and measurement counts go together: 8 electrodes give 5 measurements, the count a
  // result has to bring back to be accepted.
  fill_line_electrodes(p.electrodes, 8);
  fill_dipole_quadrupoles(p.quadrupoles, 8);
  // A value no result holds: calculated voltages there start at 0.5, so a copied row can be told
  // from one left alone.
  p.quadrupoles.calc_voltage.fill(-1.0);
  p.quadrupoles.calc_ip_voltage.fill(-1.0);
  // Zero nodes leaves the mesh table empty, which is how the cases express a project without a
  // mesh.
  if (mesh_nodes > 0) fill_box_mesh(p.mesh, mesh_nodes, 5, 5);
  // The 7 groups and the single axis weight are markers. A result built by fill_result has
  // neither, so taking over its model records shows as a drop to 0.
  p.sequence.group_count = 7;
  p.extra_columns.axis_weights[1].push_back(2.5);
}

// A result: 9 electrodes, the same or another measurement count, calculated
// values, a mesh of nx nodes along x.
void fill_result(ErtDataset& r, uint64_t electrodes, uint64_t nx) {
  fill_line_electrodes(r.electrodes, electrodes);
  fill_dipole_quadrupoles(r.quadrupoles, electrodes);
  QuadrupoleTable& q = r.quadrupoles;
  for (uint64_t i = 0; i < q.count; ++i) {
    // One current for all rows, checked later on the last one, so a copy that stops early is
    // noticed.
    q.current.data[i] = 250;
    q.voltage.data[i] = 99;  // never copied
    // The value depends on the row, so a shifted copy shows: row 0 gets 0.5 and row 4 gets 4.5.
    q.calc_voltage.data[i] = 0.5 + static_cast<double>(i);
    q.calc_ip_voltage.data[i] = -0.1;
    // Both weights are nonzero, so the 0 expected after a forward model can't come from a plain
    // copy.
    q.calc_voltage_weight.data[i] = 3;
    q.calc_ip_weight.data[i] = 4;
  }
  fill_box_mesh(r.mesh, nx, 5, 5);
}

// Holds a few values from each of the five tables a result may touch. It reads row 0 of the
// measurement columns, so the project needs at least one measurement.
struct Snapshot {
  uint64_t electrodes, nx;
  double v0, calc_v0, current0;
  uint64_t groups, weights;
  explicit Snapshot(const ErtProjectData& p)
      : electrodes(p.electrodes.count),
        nx(p.mesh.node_count_x),
        v0(p.quadrupoles.voltage.data[0]),
        calc_v0(p.quadrupoles.calc_voltage.data[0]),
        current0(p.quadrupoles.current.data[0]),
        groups(p.sequence.group_count),
        weights(p.extra_columns.axis_weights[1].count) {}
  // Compares member by member and exactly, doubles included. That fits here because an untouched
  // value must be identical, not merely close.
  bool operator==(const Snapshot&) const = default;
};

TEST(RunResults, EachModeCopiesItsPartsAndRefusedResultsChangeNothing) {
  struct Case {
    const char* what;
    uint64_t mode;
    uint64_t project_mesh;  // nodes along x, 0: no mesh
    // result_electrodes is used only by the quadrupole_mismatch row; every other row builds its
    // result from 8 electrodes and so from 5 measurements. result_nx always applies.
    uint64_t result_electrodes, result_nx;
    // The number read_run_result returns: 2 for the keyword reader, 1 for a survey reader, 0 when
    // nothing could be read.
    int reader;
    RunResultOutcome outcome;
    // These flags serve twice: they are compared with the reported changes and they select which
    // project tables must differ afterwards.
    bool electrodes, mesh, model_records;
  };
  // The mode decides how a mesh is treated. With 5 nodes in the project and 6 in the result, a
  // forward model is applied and leaves the mesh alone, while an inversion is refused. An
  // inversion with no project mesh has nothing to disagree with and takes both electrodes and mesh
  // from the result.
  const Case cases[] = {
      {"forward without mesh: no mesh back", forward_model, 0, 9, 6, 2, RunResultOutcome::applied, false, false, false},
      {"forward with mesh of another size", forward_model, 5, 8, 6, 2, RunResultOutcome::applied, false, false, false},
      {"inversion without mesh: electrodes and mesh", inversion, 0, 8, 6, 2, RunResultOutcome::applied, true, true,
       false},
      {"sensitivity, same mesh", sensitivity, 6, 8, 6, 2, RunResultOutcome::applied, false, true, false},
      {"inversion, mesh of another size", inversion, 5, 8, 6, 2, RunResultOutcome::mesh_mismatch, false, false, false},
      {"sensitivity, mesh of another size", sensitivity, 6, 8, 5, 2, RunResultOutcome::mesh_mismatch, false, false,
       false},
      {"another measurement count", forward_model, 0, 9, 6, 2, RunResultOutcome::quadrupole_mismatch, false, false,
       false},
      {"nothing read", inversion, 0, 8, 6, 0, RunResultOutcome::unreadable, false, false, false},
      {"a survey reader's result", sensitivity, 6, 8, 6, 1, RunResultOutcome::applied, false, true, true},
  };
  for (const Case& c : cases) {
    ErtProjectData p;
    fill_project(p, c.project_mesh);
    ErtDataset read;
    // The same measurement count unless the case wants another one.
    const uint64_t electrodes =
        c.outcome == RunResultOutcome::quadrupole_mismatch ? c.result_electrodes : 8;
    fill_result(read, electrodes, c.result_nx);
    // Nine electrodes against the project's 8 make the replaced table visible in the count check
    // below.
    if (c.outcome == RunResultOutcome::applied && c.electrodes) fill_line_electrodes(read.electrodes, 9);
    if (c.outcome == RunResultOutcome::applied && c.electrodes) {
      // Electrodes come back with the mesh; the measurements stay 5.
      fill_dipole_quadrupoles(read.quadrupoles, 8);
      // Refilling the table discards what fill_result wrote, so the calculated values have to be
      // set again for the shared checks below.
      for (uint64_t i = 0; i < read.quadrupoles.count; ++i) {
        read.quadrupoles.current.data[i] = 250;
        read.quadrupoles.calc_voltage.data[i] = 0.5 + static_cast<double>(i);
        read.quadrupoles.calc_ip_voltage.data[i] = -0.1;
        read.quadrupoles.calc_voltage_weight.data[i] = 3;
        read.quadrupoles.calc_ip_weight.data[i] = 4;
      }
    }
    // Must be taken before the call, since the target leads to the tables of p itself and applying
    // changes them in place.
    const Snapshot before(p);
    RunResultChanges changes;
    const RunResultTarget target{p.electrodes, p.quadrupoles, p.mesh, p.sequence, p.extra_columns};
    EXPECT_EQ(apply_run_result(target, read, c.reader, c.mode, changes), c.outcome) << c.what;
    EXPECT_EQ(changes.electrodes, c.electrodes) << c.what;
    EXPECT_EQ(changes.mesh, c.mesh) << c.what;
    EXPECT_EQ(changes.model_records, c.model_records) << c.what;
    // A refused result ends here: the value checks below hold only for applied ones, and the
    // snapshot has to match even where just the mesh was at fault.
    if (c.outcome != RunResultOutcome::applied) {
      EXPECT_TRUE(Snapshot(p) == before) << c.what;
      continue;
    }
    const QuadrupoleTable& q = p.quadrupoles;
    EXPECT_EQ(q.count, 5u) << c.what;
    EXPECT_EQ(q.voltage.data[0], before.v0) << c.what;  // measured values stay
    EXPECT_EQ(q.current.data[4], 250) << c.what;
    // Exact comparison is sound: 4 + 0.5 has an exact binary form, and the -0.1 below is the same
    // literal on both sides.
    EXPECT_EQ(q.calc_voltage.data[4], 4.5) << c.what;
    EXPECT_EQ(q.calc_ip_voltage.data[4], -0.1) << c.what;
    const double weight = c.mode == forward_model ? 0.0 : 3.0;  // a forward model's deviations are 0
    EXPECT_EQ(q.calc_voltage_weight.data[2], weight) << c.what;
    EXPECT_EQ(p.electrodes.count, c.electrodes ? 9u : 8u) << c.what;
    EXPECT_EQ(p.mesh.node_count_x, c.mesh ? c.result_nx : c.project_mesh) << c.what;
    // The keyword reader fills neither: the project keeps its own.
    EXPECT_EQ(p.sequence.group_count, c.model_records ? 0u : 7u) << c.what;
    // The survey reader case replaces the records with the result's empty ones, so 1 becomes 0.
    EXPECT_EQ(p.extra_columns.axis_weights[1].count, c.model_records ? 0u : 1u) << c.what;
  }
}

TEST(RunResults, ResultFileIsReadByTheKeywordReaderAndAMissingOneByNone) {
  testsupport::TempDir dir;
  ErtProjectData written;
  fill_project(written, 6);
  const WString path = wstring_from_utf8(dir.file("Output.data"));
  // Writes the input for the read below; without the file the later checks would mean nothing, so
  // a failure ends the test.
  ASSERT_TRUE(write_project_data_file(written, path));
  ErtDataset read;
  EXPECT_EQ(read_run_result(path, read), 2);
  EXPECT_EQ(read.quadrupoles.count, 5u);
  EXPECT_EQ(read.mesh.node_count_x, 6u);

  ReportCapture capture;
  ErtDataset none;
  // Reading fails with the return value 0, the same number the "nothing read" case passes on as
  // its reader.
  EXPECT_EQ(read_run_result(wstring_from_utf8(dir.file("missing.data")), none), 0);
}

}  // namespace

}  // namespace run_results_test
