#pragma once
// Settings derived from a loaded data set instead of the project file: a
// mesh that fits the electrode layout, a homogeneous starting model from the
// typical apparent resistivity and IP, and the plot box and noise floor of
// the inversion. The updaters change setting values only; the set flags
// stay as they are.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/progress_node.h"

struct RunSettings;
struct ElectrodeTable;
struct QuadrupoleTable;
struct DerivedDataCache;

// The updater codes (the parameter words of UPDATESETTINGS and SAVEDIALOGMASK).
enum SettingType : uint64_t {
  kSettingMesh = 1,
  kSettingModel = 2,
  kSettingForwardModel = 3,  // nothing to derive
  kSettingInversion = 4,
  kSettingSensitivity = 5,   // refused
};

// UPDATESETTINGS on the given records: false at once when the run is
// aborted; otherwise refreshes the derived-data cache (one worker) and runs
// update_settings. A refresh that runs out of memory reports it, aborts node
// and fails.
bool update_settings_command(ProgressNode& node, uint64_t type, RunSettings& settings, ElectrodeTable& electrodes,
                             QuadrupoleTable& quadrupoles, DerivedDataCache& cache) noexcept;

// Runs the updater of type on the given records; FORWARDMODEL succeeds
// without a change. The cache must be fresh (update_dataset_statistics).
// Any other type: "Error: Setting Type Updater not implemented", node
// aborted, false. A failing updater aborts node too.
bool update_settings(ProgressNode& node, uint64_t type, RunSettings& settings, const ElectrodeTable& electrodes,
                     const QuadrupoleTable& quadrupoles, const DerivedDataCache& cache) noexcept;

// Grid steps, foreground box, depth of investigation and padding from the
// electrode layout. Nothing changes without electrodes. false when the run
// is aborted, when the work arrays cannot be allocated ("Error: Memory",
// before any setting is written) or when the padded grid cannot be built.
bool update_mesh_settings(RunSettings& settings, const ElectrodeTable& electrodes) noexcept;

// background_res and background_ip: the medians (4 significant digits) of
// the positive apparent resistivities and IP values of the quadrupoles not
// skipped; the IP at least 0.01. A list without values leaves its key.
// false only when the run is aborted.
bool update_model_settings(RunSettings& settings, const ElectrodeTable& electrodes,
                           const QuadrupoleTable& quadrupoles, const DerivedDataCache& cache) noexcept;

// plot_bounds from the foreground (five values ending with the depth of
// investigation unless flat_grid or flat_z_bottom) and res_noise_constant
// from the median |V/I| of the quadrupoles not skipped. false only when the
// run is aborted.
bool update_inversion_settings(RunSettings& settings, const QuadrupoleTable& quadrupoles) noexcept;

// The six padding lists: the defaults, then extended on the x max, x min,
// y max, y min and z min sides until the padded grid reaches beyond the
// remote electrodes. The defaults are also written into settings; changed
// is set when a list differs from what settings held. false when the
// padded grid cannot be built (reported by the grid code unless the run
// was aborted) or memory runs short.
bool derive_grid_settings(RunSettings& settings, const ElectrodeTable& electrodes, Int64Array& pads_x_min,
                          Int64Array& pads_x_max, Int64Array& pads_y_min, Int64Array& pads_y_max,
                          Int64Array& pads_z_min, Int64Array& pads_z_max, bool& changed) noexcept;
