#pragma once
// The live data of one ERT project, as its root node holds them: the parts
// of an ErtDataset, each watched part with its change stamp, plus the
// derived per-quadrupole values, the foreground box, the plot flag and the
// project log. Views and tools borrow the parts by reference and compare
// stamps: a part is newer for a view when its stamp is greater than the one
// the view recorded.
//
// Construction takes the stamps in member order, each after its part, so
// topography < mesh < settings < electrodes < quadrupoles < derived values.
// The settings stamp is taken only then: settings changes are picked up by
// readers that look at the values.
#include <cstdint>
#include <functional>

#include "code/ert/ert_dataset.h"
#include "code/ert/node_grid.h"
#include "core/change_stamp.h"
#include "core/wstring.h"
#include "ert/model/derived_data.h"

struct ErtProjectData {
  // The project-root parts, shared with every kind of project.
  WString source_path;
  SurfaceSet topography;
  uint32_t topography_stamp = new_change_stamp();
  uint32_t mesh_stamp = new_change_stamp();
  // The ERT parts.
  RunSettings settings;
  uint32_t settings_stamp = new_change_stamp();
  ElectrodeTable electrodes;
  uint32_t electrode_stamp = new_change_stamp();
  QuadrupoleTable quadrupoles;
  uint32_t quadrupole_stamp = new_change_stamp();
  DerivedDataCache derived;
  uint32_t derived_stamp = new_change_stamp();
  MeshModel mesh;
  ForegroundBox foreground;
  SolverWorkRecord sequence;
  ExtraColumns extra_columns;
  bool plot_only_foreground = true;  // the grid covers the foreground box only
  WString log;                       // dated entries; see project_log.h

  ErtProjectData() noexcept = default;
  ErtProjectData(const ErtProjectData&) = delete;
  ErtProjectData& operator=(const ErtProjectData&) = delete;
};

// The worker count of a recomputation: the processors reported, at least 1.
uint64_t derived_worker_count(int processors) noexcept;
// Asked only when a recomputation is due: asking the system costs more than
// the whole test of an unchanged project.
using ProcessorCount = std::function<int()>;

// The derived values are stale when their stamp is older than the electrode
// or the quadrupole stamp (compared as signed clock values).
bool derived_values_stale(const ErtProjectData& project) noexcept;

// The derived values, recomputed first (on derived_worker_count(processors())
// workers, with a new stamp) when they are stale; free otherwise.
const DerivedDataCache& refresh_quad_derived_values(ErtProjectData& project, const ProcessorCount& processors) noexcept;

// A copy of every part of data into the project, with new stamps in this
// order: electrodes, quadrupoles (their geometric factors recomputed from the
// electrodes), derived values (recomputed), topography, mesh. The settings
// take no stamp. false when a part could not be copied (reported; that part
// is empty).
bool install_dataset(ErtProjectData& project, const ErtDataset& data, const ProcessorCount& processors) noexcept;

// Reads a project file with the three project readers into a fresh dataset
// and only when that succeeds installs it in place of the project's parts
// (settings, electrodes, quadrupoles, topography, mesh, sequence record,
// extra columns); the source path becomes path and the electrode,
// quadrupole, topography and mesh stamps are renewed in this order. A file
// that fails to read leaves the project as it was.
bool read_project_data_file(ErtProjectData& project, const WString& path) noexcept;
// Its two steps: the read into a fresh dataset (false, read then holds
// whatever the readers left) and the installation of what was read.
bool read_dataset_file(ErtDataset& read, const WString& path) noexcept;
// The dataset's settings, electrodes, quadrupoles, topography and mesh as a
// project file (missing folders created); false when it cannot be written.
bool write_dataset_file(ErtDataset& data, const WString& path) noexcept;
void install_read_dataset(ErtProjectData& project, ErtDataset& read, const WString& path) noexcept;

// Writes the project's data as a project file at path. false (after the
// writer's message) when it cannot be written.
bool write_project_data_file(ErtProjectData& project, const WString& path) noexcept;

// Model views a project shows, by kind: 0 resistivity, 2 IP, 3 sensitivity,
// 4 metal factor, 5 entity (index = entity column).
enum ModelKind : int { kModelResistivity = 0, kModelConductivity = 1, kModelIp = 2, kModelSensitivity = 3,
                       kModelMetalFactor = 4, kModelEntity = 5 };
struct ModelNodeKey {
  int kind = 0;
  int64_t index = 0;
};
using ModelNodeKeys = PlainRecordArray<ModelNodeKey>;

// The model views the mesh's values call for, in creation order: always
// resistivity; with at least 3 stored nodes on every axis, IP when the
// chargeability column holds a value other than its first, sensitivity the
// same, metal factor exactly with IP; then one entity view per entity
// column. An empty column counts as absent. false when memory ran out.
bool model_nodes_to_ensure(const MeshModel& mesh, ModelNodeKeys& keys) noexcept;
