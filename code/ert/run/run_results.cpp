/*
 * Brings a finished run's output file back into the project. read_run_result loads the file into a
 * separate dataset and returns the number of the reader that took it, which apply_run_result needs
 * to know which records were really read. apply_run_result makes its checks before it changes the
 * target, so a refused result leaves the project as it was. An accepted one is moved out of the
 * read dataset, which should not be used as a result afterwards.
 */
#include "code/ert/run/run_results.h"

#include <utility>

#include "code/ert/run/run_folder.h"
#include "core/progress_node.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/project/project_loading.h"

int read_run_result(const WString& path, ErtDataset& read) noexcept {
  ProgressNode progress;
  int reader = 0;
  if (!read_configuration_telling_reader(progress, path, read.settings, read.electrodes, read.quadrupoles,
                                         read.topography, read.mesh, read.sequence, read.extra_columns, reader)) {
    return 0;
  }
  return reader;
}

namespace {

// A zero count in one direction is enough to mean no mesh.
bool has_mesh(const MeshModel& mesh) noexcept {
  return mesh.node_count_x != 0 && mesh.node_count_y != 0 && mesh.node_count_z != 0;
}

bool same_node_counts(const MeshModel& a, const MeshModel& b) noexcept {
  return a.node_count_x == b.node_count_x && a.node_count_y == b.node_count_y && a.node_count_z == b.node_count_z;
}

// The survey readers put a new survey's (empty) solver state in place; the
// keyword reader leaves those records alone, so they carry nothing read.
bool reader_fills_model_records(int reader) noexcept { return reader == 1 || reader == 3; }

}  // namespace

RunResultOutcome apply_run_result(const RunResultTarget& target, ErtDataset& read, int reader, uint64_t mode,
                                  RunResultChanges& changes) noexcept {
  // Cleared before the checks, so the flags describe this call even when the result is refused.
  changes = RunResultChanges{};
  if (reader == 0) return RunResultOutcome::unreadable;
  const bool takes_mesh = mode == sensitivity || mode == inversion;
  // A project without a mesh takes whatever mesh was read; a forward model skips the test because
  // its mesh is not taken over.
  if (takes_mesh && has_mesh(target.mesh) && !same_node_counts(target.mesh, read.mesh)) {
    return RunResultOutcome::mesh_mismatch;
  }
  // Only the row counts are compared; the columns are then taken over by row position.
  if (read.quadrupoles.count != target.quadrupoles.count) return RunResultOutcome::quadrupole_mismatch;

  if (takes_mesh) {
    // Has to be tested before the mesh is taken, because afterwards the target's own state no
    // longer tells whether it had one. The swap leaves the project's former electrodes in read.
    if (!has_mesh(target.mesh)) {
      swap_table_contents(target.electrodes, read.electrodes);
      changes.electrodes = true;
    }
    target.mesh.take(read.mesh);
    changes.mesh = true;
  }
  QuadrupoleTable& q = read.quadrupoles;
  // Zeroed in the read table first, so the moves below carry the zeros into the project.
  if (mode == forward_model) {
    q.calc_voltage_weight.fill(0.0);
    q.calc_ip_weight.fill(0.0);
  }
  // Exact copies of the columns read: an empty column empties the project's.
  target.quadrupoles.current = std::move(q.current);
  target.quadrupoles.calc_voltage = std::move(q.calc_voltage);
  target.quadrupoles.calc_voltage_weight = std::move(q.calc_voltage_weight);
  target.quadrupoles.calc_ip_voltage = std::move(q.calc_ip_voltage);
  target.quadrupoles.calc_ip_weight = std::move(q.calc_ip_weight);
  // For other readers the project's model_block and model_extras keep what they held.
  if (reader_fills_model_records(reader)) {
    target.model_block.assign(read.sequence);
    take_extra_columns(target.model_extras, read.extra_columns);
    changes.model_records = true;
  }
  return RunResultOutcome::applied;
}
