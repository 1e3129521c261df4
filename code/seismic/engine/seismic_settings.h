#pragma once
// SeismicSettings: every setting of a seismic project, one member per
// project-file key and named after it, in the order of the project file.
// Column members are zero-based column numbers, -1 when the table has no
// such column (the project file counts from 1). Switches are bools (the
// project file writes 1 for true and 2 for false). Times are in seconds,
// frequencies in Hz, velocities in m/s, lengths in metres.
//
// The member list is kept once, in SEISMIC_SETTINGS_MEMBERS: the record, its
// defaults and its copy are made from it, and readers and writers that need
// every member by name walk it too.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

// Anomaly table: one row per box, columns to-flat-grid flag (1.0 or 0.0),
// x1, x2, y1, y2, z1, z2 and the value.
using AnomalyTable = Matrix;
inline constexpr uint64_t kAnomalyColumns = 8;

// X(type, member, default values...): a list type takes its default values
// as its elements (none: empty).
#define SEISMIC_SETTINGS_MEMBERS(X)            \
  X(int64_t, sources_group_col, -1)            \
  X(int64_t, sources_id_col, -1)               \
  X(int64_t, sources_x_pos_col, 0)             \
  X(int64_t, sources_y_pos_col, 1)             \
  X(int64_t, sources_z_pos_col, 2)             \
  X(int64_t, sources_elev_col, -1)             \
  X(int64_t, sources_borehole_col, -1)         \
  X(int64_t, sources_x_dir_col, -1)            \
  X(int64_t, sources_y_dir_col, -1)            \
  X(int64_t, sources_z_dir_col, -1)            \
  X(int64_t, receivers_group_col, -1)          \
  X(int64_t, receivers_id_col, -1)             \
  X(int64_t, receivers_ch_col, -1)             \
  X(int64_t, receivers_x_pos_col, 0)           \
  X(int64_t, receivers_y_pos_col, 1)           \
  X(int64_t, receivers_z_pos_col, 2)           \
  X(int64_t, receivers_elev_col, -1)           \
  X(int64_t, receivers_borehole_col, -1)       \
  X(int64_t, receivers_x_dir_col, -1)          \
  X(int64_t, receivers_y_dir_col, -1)          \
  X(int64_t, receivers_z_dir_col, -1)          \
  X(int64_t, seism_name_col, 0)                \
  X(int64_t, seism_src_group_col, 1)           \
  X(int64_t, seism_src_id_col, 2)              \
  X(int64_t, seism_rec_group_col, 3)           \
  X(double, seism_default_sampling, 0.001)     \
  X(int64_t, arrivaltime_src_group_col, 0)     \
  X(int64_t, arrivaltime_src_id_col, 1)        \
  X(int64_t, arrivaltime_rec_group_col, 2)     \
  X(int64_t, arrivaltime_rec_id_col, 3)        \
  X(int64_t, arrivaltime_time_ex_col, -1)      \
  X(int64_t, arrivaltime_time_th_col, -1)      \
  X(int64_t, topo_x_col, 0)                    \
  X(int64_t, topo_y_col, 1)                    \
  X(int64_t, topo_z_col, 2)                    \
  X(int64_t, layer_x_col, 0)                   \
  X(int64_t, layer_y_col, 1)                   \
  X(int64_t, layer_z_col, 2)                   \
  X(DoubleArray, layer_ref)                    \
  X(DoubleArray, dim_grid_x, 0.5)              \
  X(DoubleArray, dim_grid_y, 0.5)              \
  X(DoubleArray, dim_grid_z, 0.5)              \
  X(double, foreground_x_min, 0)               \
  X(DoubleArray, foreground_x_max, 10)         \
  X(double, foreground_y_min, 0)               \
  X(DoubleArray, foreground_y_max, 10)         \
  X(double, foreground_z_min, -5)              \
  X(DoubleArray, foreground_z_max, 0)          \
  X(uint64_t, adsorbing_layer_num, 0)          \
  X(bool, flat_grid, false)                    \
  X(bool, use_obj_in_topography, true)         \
  X(bool, update_z_surface_obj, true)          \
  X(bool, flat_z_bottom, true)                 \
  X(DoubleArray, depth_of_investigation, 10)   \
  X(bool, adapt_grid_to_obj, true)             \
  X(uint64_t, mesh_node_x_size, 0)             \
  X(uint64_t, mesh_node_y_size, 0)             \
  X(uint64_t, mesh_node_z_size, 0)             \
  X(int64_t, mesh_node_x_col, 0)               \
  X(int64_t, mesh_node_y_col, 1)               \
  X(int64_t, mesh_node_z_col, 2)               \
  X(int64_t, mesh_node_type_col, -1)           \
  X(DoubleArray, background_vs, 100)           \
  X(DoubleArray, background_vp, 200)           \
  X(DoubleArray, background_dens, 1500)        \
  X(AnomalyTable, vs_anomaly)                  \
  X(AnomalyTable, vp_anomaly)                  \
  X(AnomalyTable, dens_anomaly)                \
  X(bool, add_anomalies_to_flat_grid, false)   \
  X(int64_t, model_vs_col, 0)                  \
  X(int64_t, model_vp_col, 1)                  \
  X(int64_t, model_dens_col, 2)                \
  X(Int64Array, model_entity_col)              \
  X(WStringArray, model_entity_name)           \
  X(Int64Array, boundary_conds, 1, 1, 1, 1, 1, 2) \
  X(double, source_central_freq, 50)           \
  X(double, source_amplitude, 1000)            \
  X(double, record_length, 1)                  \
  X(double, time_step, 0.000025)               \
  X(uint64_t, addictional_gaussing_nodes, 0)   \
  X(bool, use_high_resolution, true)           \
  X(bool, use_parallel_computation, true)      \
  X(uint64_t, max_num_iterations, 10)          \
  X(double, inv_initial_time, 0)               \
  X(double, inv_final_time, 1)                 \
  X(double, inv_triad_angle, 30)               \
  X(bool, inv_filterdata, true)                \
  X(bool, inv_computedefaultmodel, true)       \
  X(double, inv_smooth_factor, 1)              \
  X(double, inv_freq_min, 10)                  \
  X(double, inv_freq_max, 70)                  \
  X(double, inv_freq_step, 1)                  \
  X(double, inv_vs_min, 500)                   \
  X(double, inv_vs_max, 200)                   \
  X(bool, inv_autoadjust_vs_min_max, true)     \
  X(bool, atinv_initializemodel, false)        \
  X(bool, atinv_usesourcedelay, false)         \
  X(bool, atinv_usefastevolution, false)       \
  X(uint64_t, atinv_max_num_iterations, 10)    \
  X(uint64_t, atinv_smooth_factor, 30)         \
  X(double, atinv_therror, 3.0)                \
  X(Int64Array, rough_trials_iter, 4, 1)       \
  X(bool, constrain_to_starting, true)         \
  X(bool, constrain_to_ref, false)             \
  X(uint64_t, max_num_iterations_ip, 15)       \
  X(uint64_t, max_internal_pcg_rho, 15)        \
  X(uint64_t, max_internal_pcg_ip, 15)         \
  X(double, inv_pcg_tolerance_rho, 0.001)      \
  X(double, inv_pcg_tolerance_ip, 0.001)       \
  X(double, optimal_rough_factor_rho, 0.9)     \
  X(double, optimal_rough_factor_ip, 0.9)      \
  X(double, rough_multiplier_rho, 10)          \
  X(double, rough_multiplier_ip, 10)           \
  X(double, initial_rough_rho, 10)             \
  X(double, initial_rough_ip, 10)              \
  X(double, x_rough_weight, 1)                 \
  X(double, y_rough_weight, 1)                 \
  X(double, z_rough_weight, 0.1)               \
  X(double, res_noise_percent, 1)              \
  X(double, res_noise_constant, 0.0001)        \
  X(double, ip_noise_percent, 5)               \
  X(double, ip_noise_constant, 0.00001)        \
  X(bool, use_robust_inv, true)                \
  X(uint64_t, reweight_iterations_rho, 3)      \
  X(uint64_t, reweight_iterations_ip, 3)       \
  X(int64_t, fl_anis, 0)                       \
  X(int64_t, fl_diss, 0)                       \
  X(int64_t, fl_hrmp, 0)                       \
  X(int64_t, fl_fti, 1)                        \
  X(int64_t, fl_ips, 0)                        \
  X(int64_t, fl_dsc, 0)                        \
  X(Int64Array, ips, 1, 0, 0)                  \
  X(double, descent_step, 1)                   \
  X(int64_t, M_tX, 1)                          \
  X(double, f_fmin_desired, 0)                 \
  X(double, f_fmax_desired, 0)                 \
  X(int64_t, pad, 0)                           \
  X(int64_t, wnd, 0)                           \
  X(double, wndp, 0.001)                       \
  X(double, misfit_perc_limit, 5)              \
  X(int64_t, maximum_number_of_checkpoints, 200) \
  X(int64_t, maximum_checkpoints_buffer_dim, 200)

namespace seismic_settings_detail {

// The default of a member: a scalar from its one value, a list from its
// values (none: empty), a table or a name list empty.
template <class T, class... V>
T default_value(V... values) noexcept {
  if constexpr (std::is_arithmetic_v<T>) {
    static_assert(sizeof...(V) == 1);
    return static_cast<T>((values, ...));
  } else if constexpr (std::is_same_v<T, DoubleArray> || std::is_same_v<T, Int64Array>) {
    using E = std::remove_pointer_t<decltype(T::data)>;
    if constexpr (sizeof...(V) == 0) {
      return T{};
    } else {
      return make_array<E>({static_cast<E>(values)...});
    }
  } else {
    static_assert(sizeof...(V) == 0);
    return T{};
  }
}

// Deep copy of one member; false when an allocation failed.
template <class T>
bool copy_member(T& target, const T& source) noexcept {
  if constexpr (std::is_arithmetic_v<T>) {
    target = source;
    return true;
  } else {
    return target.assign(source);
  }
}

}  // namespace seismic_settings_detail

// Which of the arrival-time keys ("atinv_...") were set: by the user through
// the arrival-time node, or by a project file that holds the key. The
// project file holds only the keys that were set, so a project whose
// arrival-time settings were never touched is written as before.
struct ArrivalTimeKeysSet {
  bool atinv_initializemodel = false;
  bool atinv_usesourcedelay = false;
  bool atinv_usefastevolution = false;
  bool atinv_max_num_iterations = false;
  bool atinv_smooth_factor = false;
  bool atinv_therror = false;
};

// The set flag of an arrival-time key (its name in any case); null for
// other keys.
bool* arrival_time_set_flag(ArrivalTimeKeysSet& flags, std::u16string_view key) noexcept;

struct SeismicSettings {
#define SEISMIC_SETTINGS_DECLARE(type, name, ...) \
  type name = seismic_settings_detail::default_value<type>(__VA_ARGS__);
  SEISMIC_SETTINGS_MEMBERS(SEISMIC_SETTINGS_DECLARE)
#undef SEISMIC_SETTINGS_DECLARE
  ArrivalTimeKeysSet atinv_set;

  SeismicSettings() noexcept = default;
  SeismicSettings(const SeismicSettings&) = delete;
  SeismicSettings& operator=(const SeismicSettings&) = delete;

  // Copies every member, lists, anomaly tables, name lists and set flags
  // included.
  // false when memory ran out (the members that could not be copied are
  // then empty).
  bool assign(const SeismicSettings& source) noexcept;
};
