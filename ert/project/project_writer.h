#pragma once
// The project file writer: the records of a project as one "#Sorvane_Vell"
// keyword file (key lines, then the electrode, data, topography, layer,
// mesh-node and model blocks), in the current form or the version-1.0.0
// form. Lines end with CR LF; yes/no values are 1 and 2; column keys are
// 1-based with -1 for an absent column; reals never show an exponent.
//
// A file whose name (the part after the last '/') ends with ".tight" before
// its extension, in any letter case, leaves out the position and resistance
// columns of its data section and block.
//
// Failures: an aborted node at entry gives false at once, with no file
// touched and no message. A file that cannot be opened, a write that falls
// short and a close that fails print "Error: Can not save the file " and the
// path, abort the node and give false; the lines written before stay.
#include <cstdint>
#include <string_view>

#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// The program version that the current form writes on its version line.
inline constexpr std::u16string_view kProjectFileVersion = u"2.39.5";
inline constexpr std::u16string_view kProjectFileVersionV1 = u"1.0.0";

// What one file is written from. The writer changes only two things: with
// no mesh conductivities, settings.mesh_node_*_size become 0; with entity
// names, the mesh's names are trimmed and copied into
// settings.model_entity_name (set flag set). The electrode table may get
// its remote poles computed.
struct ProjectFileRecords {
  RunSettings& settings;
  ElectrodeTable& electrodes;
  const QuadrupoleTable* quadrupoles;  // null: no data section, no data block
  const SurfaceSet& surfaces;
  MeshModel& mesh;
  bool has_forward_record;  // false: no "! Forward solver parameters" section
};

// Writes one project file. true when every line was written and the node
// completed (an abort during the write gives false, silently, with the file
// complete).
bool write_project_file(ProgressNode& progress, const WString& path, bool legacy_v1,
                        const ProjectFileRecords& records) noexcept;

// SAVECONFIGURATION: the project's records (settings, electrodes,
// quadrupoles, surfaces, mesh), with the forward section.
bool save_configuration(ProgressNode& progress, const WString& path, bool legacy_v1, RunSettings& settings,
                        ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, const SurfaceSet& surfaces,
                        MeshModel& mesh) noexcept;

// One file of an inversion iteration: the project's settings, electrodes,
// surfaces and mesh with the iteration's quadrupole table.
bool save_iteration_configuration(ProgressNode& progress, const WString& path, bool legacy_v1, RunSettings& settings,
                                  ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                                  const SurfaceSet& surfaces, MeshModel& mesh) noexcept;

// The path of an iteration file: the folder and name of base_path, "_Rho"
// or "_IP", "_Iter_", the iteration number, ".data".
WString iteration_file_path(const WString& base_path, bool ip_inversion, uint64_t iteration) noexcept;

// true when the file name of path ends with ".tight" before its extension.
bool is_tight_project_path(const WString& path) noexcept;
