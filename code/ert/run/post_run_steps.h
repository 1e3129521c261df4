#pragma once
// What follows a run that brought results: synthetic noise on the
// calculated data and "Make calculated data real" after a forward model,
// the percentage-difference models after an inversion, and the list of run
// files that "Iterations only" deletes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

// Noise below this size (in percent) is not added.
inline constexpr double kSmallestNoisePercent = 0.0001;

// Adds gaussian noise of rho_percent to the calculated voltages and of
// ip_percent to the calculated chargeabilities, one draw of the project's
// generator per measurement id (rows sharing an id get the same values). An
// unset calculated value (-1) stays unset. true when any noise was added.
bool add_calculated_noise(QuadrupoleTable& quadrupoles, double rho_percent, double ip_percent,
                          double ip_scale) noexcept;

// V, StdDev V, IP, StdDev IP become the calculated columns, which become 0.
void make_calculated_data_real(QuadrupoleTable& quadrupoles) noexcept;

// The mesh and the starting-model anomalies go.
void delete_run_mesh(MeshModel& mesh, RunSettings& settings) noexcept;

// One model of the difference step: a fixed model (kind 0 resistivity,
// 1 conductivity, 2 IP, 3 sensitivity, 4 metal factor) or an entity.
struct ModelListEntry {
  WString name;
  int64_t entity = -1;  // the entity column; -1 for the fixed models
};
using ModelList = DynArray<ModelListEntry>;

// The five fixed entries with their default names, in kind order.
ModelList default_model_list() noexcept;

// For every entry with both an entity "<name>_REF" and "<name>_VAR" (names
// compared with case, a blank of either side taken as '_' as entity names
// keep it; the last match wins): the _VAR entity becomes (value - ref) / ref
// x 100 per element, 0 where ref is 0 or no value is there. Returns how many
// entities were written.
uint64_t apply_difference_models(MeshModel& mesh, const ModelList& models, double ip_scale) noexcept;

// The name of a chart image of an inversion (kind 0 bar chart, 1 data
// chart, 2 both side by side) for iteration and trial.
WString make_chart_file_name(const WString& folder, bool voltage_mode, int kind, double iteration,
                             double trial) noexcept;

// The files "Iterations only" deletes from a run folder (ending with '/'):
// the iteration files, "Progress.txt" and "Script.txt", and every chart
// image but the last of each family; never "Input.data" or "Output.data".
WStringArray iteration_cleanup_files(const WString& folder, uint64_t iterations, uint64_t trials) noexcept;

// What a run folder holds at one moment: every file below it (by its path's
// bytes, as the folder holds them: a name need not be UTF-8) with the
// identity and time of its contents. A file replaced
// through a temporary gets another identity, one written in place another
// time, so a save shows up even within one tick of the clock.
struct RunFolderSnapshot {
  struct Stamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::map<std::string, Stamp> files;
  bool complete = true;  // false when some of the folder could not be read
};
RunFolderSnapshot snapshot_run_folder(const WString& folder) noexcept;
// Paths as the bytes the folder holds, in the snapshot's order.
using FileBytePaths = std::vector<std::string>;
// The files below folder that are new or changed since before: what a step
// between the two moments wrote there. false when the folder cannot be read
// whole now: what the step wrote is then unknown.
bool files_written_since(const WString& folder, const RunFolderSnapshot& before, FileBytePaths& written) noexcept;

// Deletes the files but the kept ones (those that cannot be deleted stay).
void delete_files(const WStringArray& files, const FileBytePaths& kept = FileBytePaths()) noexcept;
// Deletes the run folder with everything in it but the kept files: the
// folders on their way stay, and so the run folder stays while it holds one
// of them. A link is removed, never followed. false when something that
// should go stays.
bool remove_run_folder(const WString& folder, const FileBytePaths& kept = FileBytePaths()) noexcept;
