#pragma once
// RunSettings: one Setting per project-file key, each a value with its set
// flag. Columns are stored 0-based (-1 = the column is absent); files show
// them 1-based. A set flag is true once a project file gave the key a valid
// value; nothing clears it while the program runs. Users of a setting take
// its value whether or not the flag is set, so an absent key means its
// default.
//
// BRELITH_RUN_SETTINGS_KEYS below is the one list of the keys: the record's
// fields, their defaults, the copy, the release, the reader's validation,
// the project writer and the settings masks are all expanded from it.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

// A key's value and its set flag, side by side. Reading converts to the
// value. Plain assignment, from a value or from another setting, changes the
// value only: the settings updaters refine values the file did not give, and
// that must not look as if a file had given them. store() is how a file gives
// a value: value and flag together.
template <class T>
struct Setting {
  T value{};
  bool set = false;

  Setting() = default;
  Setting(const Setting&) = default;
  Setting& operator=(const Setting& other) noexcept {
    value = other.value;
    return *this;
  }
  Setting& operator=(const T& v) noexcept {
    value = v;
    return *this;
  }
  operator const T&() const noexcept { return value; }

  T& get() noexcept { return value; }
  const T& get() const noexcept { return value; }
  void store(T v) noexcept {
    value = v;
    set = true;
  }
};

// Lists, matrices and name lists: the setting is the list itself, so its
// members (count, data, release, ...) are used as they are.
template <class T>
  requires std::is_class_v<T>
struct Setting<T> : T {
  bool set = false;

  Setting() = default;
  Setting(Setting&&) noexcept = default;
  using T::operator=;
  Setting& operator=(Setting&& other) noexcept {
    T::operator=(std::move(other.get()));
    return *this;
  }

  T& get() noexcept { return *this; }
  const T& get() const noexcept { return *this; }
  void store(T v) noexcept {
    T::operator=(std::move(v));
    set = true;
  }
};

// A column as a project file gives it (1-based, -1 = absent), as it is
// stored: 0-based, -1 kept.
constexpr int64_t stored_column(int64_t file_column) noexcept { return file_column == -1 ? -1 : file_column - 1; }

// How the keyword reader takes a key's value (the validator; columns and
// entity columns are stored 0-based).
enum class KeyRule : uint8_t {
  kColumn,          // parse_column_index
  kPositiveColumn,  // parse_positive_int
  kPositiveInt,
  kNonnegativeInt,
  kCount,  // parse_nonnegative_int into an unsigned value
  kReal,
  kPositiveReal,
  kRelaxation,
  kYesNo,
  kPlusMinusOne,
  kRealList,
  kNonnegativeRealList,
  kBoundsList,
  kBoundaryConditions,
  kNonnegativeList,
  kEntityColumns,  // parse_positive_list
  kNameList,
  kLayerRef,
  kResAnomaly,       // box rows to res_anomaly, borehole rows to borehole_res_anomaly
  kIpAnomaly,        // box rows to ip_anomaly
  kBoreholeAnomaly,  // borehole rows to borehole_res_anomaly
  kIgnored,          // accepted and not kept
  kNotRead,          // an unknown key to the reader, though the writer writes it
};

// How the project writer writes a key.
enum class KeyWrite : uint8_t {
  kLayout,        // by its section's own code, from what the file holds
  kValue,         // from the value, in list order within its section
  kStandardType,  // the fixed line "#key= 0-Standard"
  kLegacyOnly,    // from the value, in first-version files only
  kUnlessEmpty,   // from the value, left out when the list is empty
  kNever,
};

// The settings mask (1 mesh, 2 model, 3 forward model, 4 inversion) that
// holds a key, under its own name or, kModelPrivate, with "_private" added.
enum class KeyMask : uint8_t { kNone, kMesh, kModel, kModelPrivate, kForward, kInversion };

// Every key, in the project file's order, section by section:
//   KEY(type, key, rule, write, mask, default...)
// A column's default is given as the file gives it (1-based, -1 absent); a
// list's default is its elements (none: empty).
#define BRELITH_ELECTRODE_LAYOUT_KEYS(KEY)                                 \
  KEY(bool, elec_no_cable, kPlusMinusOne, kLayout, kNone, true)            \
  KEY(int64_t, elec_cable_col, kColumn, kLayout, kNone, 1)                 \
  KEY(int64_t, elec_id_col, kPositiveColumn, kLayout, kNone, 2)            \
  KEY(int64_t, elec_x_col, kPositiveColumn, kLayout, kNone, 3)             \
  KEY(int64_t, elec_y_col, kPositiveColumn, kLayout, kNone, 4)             \
  KEY(int64_t, elec_z_col, kPositiveColumn, kLayout, kNone, 5)             \
  KEY(int64_t, elec_elev_col, kColumn, kLayout, kNone, -1)                 \
  KEY(int64_t, elec_type_col, kColumn, kLayout, kNone, -1)                 \
  KEY(int64_t, elec_tx_col, kColumn, kLayout, kNone, -1)                   \
  KEY(int64_t, elec_rx_col, kColumn, kLayout, kNone, -1)                   \
  KEY(int64_t, elec_skip_col, kColumn, kLayout, kNone, -1)                 \
  KEY(int64_t, elec_roll_col, kColumn, kLayout, kNone, -1)

// data_ip_scale: IP values in files are in mV/V, this turns them into V/V.
// data_appres false: the data block holds resistances.
#define BRELITH_DATA_LAYOUT_KEYS(KEY)                                      \
  KEY(int64_t, data_id_col, kColumn, kLayout, kNone, 1)                    \
  KEY(int64_t, data_a_cable_col, kColumn, kLayout, kNone, 2)               \
  KEY(int64_t, data_a_elec_col, kColumn, kLayout, kNone, 3)                \
  KEY(int64_t, data_b_cable_col, kColumn, kLayout, kNone, 4)               \
  KEY(int64_t, data_b_elec_col, kColumn, kLayout, kNone, 5)                \
  KEY(int64_t, data_m_cable_col, kColumn, kLayout, kNone, 6)               \
  KEY(int64_t, data_m_elec_col, kColumn, kLayout, kNone, 7)                \
  KEY(int64_t, data_n_cable_col, kColumn, kLayout, kNone, 8)               \
  KEY(int64_t, data_n_elec_col, kColumn, kLayout, kNone, 9)                \
  KEY(int64_t, data_quad_x_col, kColumn, kLayout, kNone, -1)               \
  KEY(int64_t, data_quad_y_col, kColumn, kLayout, kNone, -1)               \
  KEY(int64_t, data_quad_z_col, kColumn, kLayout, kNone, -1)               \
  KEY(int64_t, data_geom_fact_col, kColumn, kLayout, kNone, -1)            \
  KEY(int64_t, data_v_col, kColumn, kLayout, kNone, -1)                    \
  KEY(int64_t, data_res_col, kColumn, kLayout, kNone, 10)                  \
  KEY(int64_t, data_ip_wind_col, kColumn, kLayout, kNone, -1)              \
  KEY(double, data_ip_scale, kPositiveReal, kValue, kNone, 1000.0)         \
  KEY(int64_t, data_std_v_col, kColumn, kLayout, kNone, -1)                \
  KEY(int64_t, data_std_res_col, kColumn, kLayout, kNone, -1)              \
  KEY(int64_t, data_std_ip_col, kColumn, kLayout, kNone, -1)               \
  KEY(int64_t, data_calc_v_col, kColumn, kLayout, kNone, -1)               \
  KEY(int64_t, data_calc_res_col, kColumn, kLayout, kNone, -1)             \
  KEY(int64_t, data_calc_ip_col, kColumn, kLayout, kNone, -1)              \
  KEY(int64_t, data_calc_std_v_col, kColumn, kLayout, kNone, -1)           \
  KEY(int64_t, data_calc_std_res_col, kColumn, kLayout, kNone, -1)         \
  KEY(int64_t, data_calc_std_ip_col, kColumn, kLayout, kNone, -1)          \
  KEY(int64_t, data_skip_col, kColumn, kLayout, kNone, -1)                 \
  KEY(int64_t, data_i_curr_col, kColumn, kLayout, kNone, -1)               \
  KEY(bool, data_appres, kYesNo, kValue, kNone, true)

// layer_ref: x, y of the layer reference point, or empty.
#define BRELITH_SURFACE_LAYOUT_KEYS(KEY)                                   \
  KEY(int64_t, topo_x_col, kPositiveColumn, kLayout, kNone, 1)             \
  KEY(int64_t, topo_y_col, kPositiveColumn, kLayout, kNone, 2)             \
  KEY(int64_t, topo_z_col, kPositiveColumn, kLayout, kNone, 3)             \
  KEY(int64_t, layer_x_col, kPositiveColumn, kLayout, kNone, 1)            \
  KEY(int64_t, layer_y_col, kPositiveColumn, kLayout, kNone, 2)            \
  KEY(int64_t, layer_z_col, kPositiveColumn, kLayout, kNone, 3)            \
  KEY(DoubleArray, layer_ref, kLayerRef, kLayout, kNone)

// Cell sizes and foreground limits in metres.
#define BRELITH_MESH_SETTING_KEYS(KEY)                                                            \
  KEY(int64_t, mesh_type, kIgnored, kStandardType, kMesh, 0)                                      \
  KEY(DoubleArray, dim_grid_x, kNonnegativeRealList, kValue, kMesh, 0.5)                          \
  KEY(DoubleArray, dim_grid_y, kNonnegativeRealList, kValue, kMesh, 0.5)                          \
  KEY(DoubleArray, dim_grid_z, kNonnegativeRealList, kValue, kMesh, 0.5)                          \
  KEY(double, foreground_x_min, kReal, kValue, kMesh, 0.0)                                        \
  KEY(DoubleArray, foreground_x_max, kRealList, kValue, kMesh, 10.0)                              \
  KEY(double, foreground_y_min, kReal, kValue, kMesh, 0.0)                                        \
  KEY(DoubleArray, foreground_y_max, kRealList, kValue, kMesh, 10.0)                              \
  KEY(double, foreground_z_min, kReal, kValue, kMesh, -5.0)                                       \
  KEY(DoubleArray, foreground_z_max, kRealList, kValue, kMesh, 0.0)                               \
  KEY(Int64Array, pads_x_min, kNonnegativeList, kValue, kMesh, 1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64) \
  KEY(Int64Array, pads_x_max, kNonnegativeList, kValue, kMesh, 1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64) \
  KEY(Int64Array, pads_y_min, kNonnegativeList, kValue, kMesh, 1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64) \
  KEY(Int64Array, pads_y_max, kNonnegativeList, kValue, kMesh, 1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64) \
  KEY(Int64Array, pads_z_min, kNonnegativeList, kValue, kMesh, 1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64) \
  KEY(Int64Array, pads_z_max, kNonnegativeList, kValue, kMesh, 0)                                 \
  KEY(bool, flat_grid, kYesNo, kValue, kMesh, false)                                              \
  KEY(bool, use_elec_in_topography, kYesNo, kValue, kMesh, true)                                  \
  KEY(bool, update_z_surface_electrodes, kYesNo, kValue, kMesh, false)                            \
  KEY(bool, flat_z_bottom, kYesNo, kValue, kMesh, true)                                           \
  KEY(DoubleArray, depth_of_investigation, kNonnegativeRealList, kValue, kMesh, 10.0)             \
  KEY(bool, adapt_grid_to_electrodes, kYesNo, kValue, kMesh, false)

// The inner node counts and the node-block columns of a stored mesh.
#define BRELITH_MESH_NODE_KEYS(KEY)                                        \
  KEY(uint64_t, mesh_node_x_size, kCount, kLayout, kNone, 0)               \
  KEY(uint64_t, mesh_node_y_size, kCount, kLayout, kNone, 0)               \
  KEY(uint64_t, mesh_node_z_size, kCount, kLayout, kNone, 0)               \
  KEY(int64_t, mesh_node_x_col, kPositiveColumn, kLayout, kNone, 1)        \
  KEY(int64_t, mesh_node_y_col, kPositiveColumn, kLayout, kNone, 2)        \
  KEY(int64_t, mesh_node_z_col, kPositiveColumn, kLayout, kNone, 3)        \
  KEY(int64_t, mesh_node_type_col, kPositiveColumn, kLayout, kNone, -1)

// background_res in ohm·m. Anomaly rows of res_anomaly and ip_anomaly hold
// 8 values: flat-grid marker, x min, x max, y min, y max, z min, z max,
// value; those of borehole_res_anomaly x min, x max, y min, y max, z min,
// z max, value, radius.
#define BRELITH_STARTING_MODEL_KEYS(KEY)                                               \
  KEY(int64_t, resistivity_model_type, kIgnored, kStandardType, kModel, 0)            \
  KEY(DoubleArray, background_res, kNonnegativeRealList, kValue, kModel, 100.0)       \
  KEY(int64_t, ip_model_type, kIgnored, kStandardType, kModel, 0)                     \
  KEY(DoubleArray, background_ip, kNonnegativeRealList, kValue, kModel, 0.01)         \
  KEY(Matrix, res_anomaly, kResAnomaly, kLayout, kModelPrivate)                       \
  KEY(Matrix, ip_anomaly, kIpAnomaly, kLayout, kModelPrivate)                         \
  KEY(bool, add_anomalies_to_flat_grid, kYesNo, kNever, kModel, false)                \
  KEY(Matrix, borehole_res_anomaly, kBoreholeAnomaly, kLayout, kModel)

// The model block's columns; model_entity_col holds one per entity name.
#define BRELITH_MODEL_LAYOUT_KEYS(KEY)                                     \
  KEY(int64_t, model_res_col, kColumn, kLayout, kNone, 1)                  \
  KEY(int64_t, model_ip_col, kColumn, kLayout, kNone, 2)                   \
  KEY(int64_t, model_sensitivity_col, kColumn, kLayout, kNone, 3)          \
  KEY(Int64Array, model_entity_col, kEntityColumns, kLayout, kNone)        \
  KEY(WStringArray, model_entity_name, kNameList, kLayout, kNone)

#define BRELITH_PROCESSING_KEYS(KEY) KEY(int64_t, pc_num_core, kNonnegativeInt, kValue, kNone, 0)

// boundary_conds: six codes, each 0, 1 or 2.
#define BRELITH_FORWARD_SOLVER_KEYS(KEY)                                                   \
  KEY(Int64Array, boundary_conds, kBoundaryConditions, kValue, kForward, 1, 1, 1, 1, 1, 2) \
  KEY(double, forw_ssor_omega, kRelaxation, kValue, kForward, 1.6)                        \
  KEY(double, forw_tolerance, kPositiveReal, kValue, kForward, 1e-7)                      \
  KEY(int64_t, forw_max_iterations, kPositiveInt, kValue, kForward, 4000)                 \
  KEY(bool, skip_tx_electrodes_with_no_rx, kYesNo, kValue, kForward, false)               \
  KEY(bool, model_ip, kYesNo, kValue, kForward, false)

#define BRELITH_INVERSION_KEYS(KEY)                                                         \
  KEY(bool, simple_inversion, kYesNo, kLegacyOnly, kInversion, false)                      \
  KEY(Int64Array, rough_trials_iter, kNonnegativeList, kValue, kInversion, 4, 1, 1, 1, 1, 4) \
  KEY(bool, constrain_to_starting, kYesNo, kValue, kInversion, true)                       \
  KEY(bool, constrain_to_ref, kYesNo, kValue, kInversion, false)                           \
  KEY(int64_t, max_num_iterations_rho, kNonnegativeInt, kValue, kInversion, 15)            \
  KEY(int64_t, max_num_iterations_ip, kNonnegativeInt, kValue, kInversion, 15)             \
  KEY(int64_t, max_internal_pcg_rho, kPositiveInt, kValue, kInversion, 15)                 \
  KEY(int64_t, max_internal_pcg_ip, kPositiveInt, kValue, kInversion, 15)                  \
  KEY(double, inv_pcg_tolerance_rho, kPositiveReal, kValue, kInversion, 0.001)             \
  KEY(double, inv_pcg_tolerance_ip, kPositiveReal, kValue, kInversion, 0.001)              \
  KEY(double, optimal_rough_factor_rho, kPositiveReal, kValue, kInversion, 0.9)            \
  KEY(double, optimal_rough_factor_ip, kPositiveReal, kValue, kInversion, 0.9)             \
  KEY(double, rough_multiplier_rho, kPositiveReal, kValue, kInversion, 10.0)               \
  KEY(double, rough_multiplier_ip, kPositiveReal, kValue, kInversion, 10.0)                \
  KEY(double, initial_rough_rho, kPositiveReal, kValue, kInversion, 10.0)                  \
  KEY(double, initial_rough_ip, kPositiveReal, kValue, kInversion, 10.0)                   \
  KEY(double, x_rough_weight, kPositiveReal, kValue, kInversion, 1.0)                      \
  KEY(double, y_rough_weight, kPositiveReal, kValue, kInversion, 1.0)                      \
  KEY(double, z_rough_weight, kPositiveReal, kValue, kInversion, 0.1)                      \
  KEY(DoubleArray, rough_anomaly, kNotRead, kUnlessEmpty, kInversion)

#define BRELITH_NOISE_KEYS(KEY)                                                \
  KEY(double, res_noise_percent, kPositiveReal, kValue, kInversion, 1.0)      \
  KEY(double, res_noise_constant, kPositiveReal, kValue, kInversion, 0.0001)  \
  KEY(double, ip_noise_percent, kPositiveReal, kValue, kInversion, 5.0)       \
  KEY(double, ip_noise_constant, kPositiveReal, kValue, kInversion, 1e-5)     \
  KEY(bool, use_robust_inv, kYesNo, kValue, kInversion, true)                 \
  KEY(int64_t, reweight_iterations_rho, kPositiveInt, kValue, kInversion, 3)  \
  KEY(int64_t, reweight_iterations_ip, kPositiveInt, kValue, kInversion, 3)   \
  KEY(bool, use_exp_std_dev, kYesNo, kValue, kInversion, true)

// plot_bounds: x min, x max, y min, y max, z min, z max.
#define BRELITH_SAVING_KEYS(KEY)                                                                 \
  KEY(DoubleArray, plot_bounds, kBoundsList, kValue, kInversion, 0.0, 10.0, 0.0, 10.0, -5.0, 0.0) \
  KEY(bool, save_iterations, kYesNo, kValue, kInversion, true)                                   \
  KEY(bool, save_full_mesh, kYesNo, kValue, kInversion, true)

#define BRELITH_RUN_SETTINGS_KEYS(KEY) \
  BRELITH_ELECTRODE_LAYOUT_KEYS(KEY)   \
  BRELITH_DATA_LAYOUT_KEYS(KEY)        \
  BRELITH_SURFACE_LAYOUT_KEYS(KEY)     \
  BRELITH_MESH_SETTING_KEYS(KEY)       \
  BRELITH_MESH_NODE_KEYS(KEY)          \
  BRELITH_STARTING_MODEL_KEYS(KEY)     \
  BRELITH_MODEL_LAYOUT_KEYS(KEY)       \
  BRELITH_PROCESSING_KEYS(KEY)         \
  BRELITH_FORWARD_SOLVER_KEYS(KEY)     \
  BRELITH_INVERSION_KEYS(KEY)          \
  BRELITH_NOISE_KEYS(KEY)              \
  BRELITH_SAVING_KEYS(KEY)

struct RunSettings {
#define BRELITH_SETTING_FIELD(type, key, ...) Setting<type> key;
  BRELITH_RUN_SETTINGS_KEYS(BRELITH_SETTING_FIELD)
#undef BRELITH_SETTING_FIELD

  // The angle, in degrees, by which the desktop program last rotated the
  // data; -1000 means no valid value. Held in memory only: no project-file
  // key and no settings-mask entry, so it is outside the key list above
  // (copied by copy_run_settings, reset by construct_run_settings).
  Setting<double> data_rotation_angle;

  // A record holding every default, every set flag false.
  RunSettings() noexcept;
  RunSettings(const RunSettings&) = delete;
  RunSettings& operator=(const RunSettings&) = delete;
};

// Every value back to its default, every set flag false; list fields get
// fresh arrays holding exactly the default elements, matrices and the name
// list are emptied. Returns the record.
RunSettings& construct_run_settings(RunSettings& record) noexcept;

// The worker threads a run may use: pc_num_core, where every value below 1
// (0, the default, included) means one thread.
uint64_t thread_count(const RunSettings& settings) noexcept;
