/*
 * Keeps an ERT project's live parts and the values computed from them in step by means of change
 * stamps. A dataset enters by copy through install_dataset or by exchange through
 * install_read_dataset; both stamp a part only after it is in place. Copying recomputes the
 * derived values at once, while installing a read file leaves them stale until
 * refresh_quad_derived_values is next called. The mesh's size and columns also decide which model
 * views a project gets.
 */
#include "code/ert/ert_project_data.h"

#include <utility>

#include "core/progress_node.h"
#include "core/report.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/project/project_loading.h"
#include "ert/project/project_writer.h"

uint64_t derived_worker_count(int processors) noexcept {
  // A negative count must not reach the unsigned cast, where -1 would become an enormous number of
  // workers.
  return processors <= 0 ? 1 : static_cast<uint64_t>(processors);
}

bool derived_values_stale(const ErtProjectData& project) noexcept {
  // Equal stamps count as current: derived 12 is fresh against electrodes 12 and stale against
  // quadrupoles 13.
  const auto clock = [](uint32_t stamp) { return static_cast<int32_t>(stamp); };
  return clock(project.derived_stamp) < clock(project.electrode_stamp) ||
         clock(project.derived_stamp) < clock(project.quadrupole_stamp);
}

const DerivedDataCache& refresh_quad_derived_values(ErtProjectData& project, const ProcessorCount& processors) noexcept {
  if (derived_values_stale(project)) {
    update_dataset_statistics(project.derived, project.settings, project.electrodes, project.quadrupoles,
                              derived_worker_count(processors()));
    // Taken after the recomputation, so the stamp is newer than both inputs and the next call
    // returns the cache without work.
    take_change_stamp(project.derived_stamp);
  }
  return project.derived;
}

bool install_dataset(ErtProjectData& project, const ErtDataset& data, const ProcessorCount& processors) noexcept {
  bool ok = project.source_path.assign(data.source_path);
  if (!ok) report_memory_error();
  // The call stands left of && ok so that it runs even after an earlier failure; the other way
  // round, one failed part would leave the later ones holding the old project's data.
  ok = assign_dataset_part(project.settings, data.settings) && ok;
  ok = assign_dataset_part(project.electrodes, data.electrodes) && ok;
  take_change_stamp(project.electrode_stamp);
  ok = assign_dataset_part(project.quadrupoles, data.quadrupoles) && ok;
  // The factors need both new tables, and they belong to the quadrupole data, so they come before
  // the quadrupole stamp.
  update_geometric_factors(project.quadrupoles, project.electrodes);
  take_change_stamp(project.quadrupole_stamp);
  refresh_quad_derived_values(project, processors);  // stale now: recomputed, new stamp
  ok = assign_dataset_part(project.topography, data.topography) && ok;
  take_change_stamp(project.topography_stamp);
  ok = assign_dataset_part(project.mesh, data.mesh) && ok;
  take_change_stamp(project.mesh_stamp);
  ok = assign_dataset_part(project.sequence, data.sequence) && ok;
  ok = assign_dataset_part(project.extra_columns, data.extra_columns) && ok;
  return ok;
}

namespace {

// Hands every part of a dataset that was read over to the project; the
// tables by exchanging contents, so nothing is copied twice.
void take_read_parts(ErtProjectData& project, ErtDataset& read) noexcept {
  assign_dataset_part(project.settings, read.settings);
  // From here on read holds the project's former electrodes and quadrupoles, no longer the file's.
  swap_table_contents(project.electrodes, read.electrodes);
  swap_table_contents(project.quadrupoles, read.quadrupoles);
  project.topography.surface_x = std::move(read.topography.surface_x);
  project.topography.surface_y = std::move(read.topography.surface_y);
  project.topography.surface_z = std::move(read.topography.surface_z);
  project.topography.is_topography = std::move(read.topography.is_topography);
  project.mesh.take(read.mesh);
  assign_dataset_part(project.sequence, read.sequence);
  take_extra_columns(project.extra_columns, read.extra_columns);
}

}  // namespace

bool read_dataset_file(ErtDataset& read, const WString& path) noexcept {
  ProgressNode progress;
  // The readers get the parts but not read.source_path; the project's path comes from
  // install_read_dataset's own argument.
  return read_configuration(progress, path, read.settings, read.electrodes, read.quadrupoles, read.topography,
                            read.mesh, read.sequence, read.extra_columns);
}

bool write_dataset_file(ErtDataset& data, const WString& path) noexcept {
  ProgressNode progress;
  // The sequence record and the extra columns are not handed to the writer.
  return save_configuration(progress, path, false, data.settings, data.electrodes, data.quadrupoles, data.topography,
                            data.mesh);
}

void install_read_dataset(ErtProjectData& project, ErtDataset& read, const WString& path) noexcept {
  // A copy of its own, so that path may also refer to project.source_path.
  WString new_path = copy_wstring(path);
  take_read_parts(project, read);
  project.source_path = std::move(new_path);
  // Nothing is recomputed here: the new electrode and quadrupole stamps make derived_values_stale
  // true, and the next refresh does the work.
  take_change_stamp(project.electrode_stamp);
  take_change_stamp(project.quadrupole_stamp);
  take_change_stamp(project.topography_stamp);
  take_change_stamp(project.mesh_stamp);
}

bool read_project_data_file(ErtProjectData& project, const WString& path) noexcept {
  // The readers empty their targets before they read: a fresh dataset keeps
  // a file that fails to read from wiping the project.
  ErtDataset read;
  if (!read_dataset_file(read, path)) return false;
  install_read_dataset(project, read, path);
  return true;
}

bool write_project_data_file(ErtProjectData& project, const WString& path) noexcept {
  ProgressNode progress;
  return save_configuration(progress, path, false, project.settings, project.electrodes, project.quadrupoles,
                            project.topography, project.mesh);
}

namespace {

// A column holds data when some value differs from its first one.
bool column_varies(const DoubleArray& values) noexcept {
  if (!values.has_data()) return false;
  // Value 0 is the reference: {5, 5, 5} counts as no data, {5, 5, 6} as data, and a single value
  // never varies.
  for (uint64_t i = 1; i < values.count; ++i) {
    if (values.data[i] != values.data[0]) return true;
  }
  return false;
}

}  // namespace

bool model_nodes_to_ensure(const MeshModel& mesh, ModelNodeKeys& keys) noexcept {
  // Emptied first, so a reused array does not collect the keys of an earlier call.
  keys.release();
  bool ok = keys.push_back({kModelResistivity, 0});
  const bool full = mesh.node_count_x >= 3 && mesh.node_count_y >= 3 && mesh.node_count_z >= 3;
  if (full) {
    const bool ip = column_varies(mesh.chargeability);
    const bool sensitivity = column_varies(mesh.sensitivity);
    if (ip) ok = keys.push_back({kModelIp, 0}) && ok;
    if (sensitivity) ok = keys.push_back({kModelSensitivity, 0}) && ok;
    // Depends on IP alone but is pushed after sensitivity, because the order of the keys is the
    // creation order.
    if (ip) ok = keys.push_back({kModelMetalFactor, 0}) && ok;
  }
  // Entity views skip the size test: a mesh with 2 nodes along z and two entity columns yields the
  // keys {0, 0}, {5, 0} and {5, 1}.
  for (uint64_t e = 0; e < mesh.entity_values.cols; ++e) {
    ok = keys.push_back({kModelEntity, static_cast<int64_t>(e)}) && ok;
  }
  return ok;
}
