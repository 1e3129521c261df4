#pragma once
// RunSettings: one field per project-file key, each followed by its set flag.
// Columns are stored 0-based (-1 = the column is absent); files show them
// 1-based. A set flag is true once a project file gave the key a valid
// value; nothing clears it while the program runs. Users of a setting take
// its value whether or not the flag is set, so an absent key means its
// default. Field order follows the project file's key order.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

struct RunSettings {
  // ---- electrode block layout ----
  bool elec_no_cable;  // file: 1 true, -1 false
  bool elec_no_cable_set;
  int64_t elec_cable_col;
  bool elec_cable_col_set;
  int64_t elec_id_col;
  bool elec_id_col_set;
  int64_t elec_x_col;
  bool elec_x_col_set;
  int64_t elec_y_col;
  bool elec_y_col_set;
  int64_t elec_z_col;
  bool elec_z_col_set;
  int64_t elec_elev_col;
  bool elec_elev_col_set;
  int64_t elec_type_col;
  bool elec_type_col_set;
  int64_t elec_tx_col;
  bool elec_tx_col_set;
  int64_t elec_rx_col;
  bool elec_rx_col_set;
  int64_t elec_skip_col;
  bool elec_skip_col_set;
  int64_t elec_roll_col;
  bool elec_roll_col_set;

  // ---- data block layout ----
  int64_t data_id_col;
  bool data_id_col_set;
  int64_t data_a_cable_col;
  bool data_a_cable_col_set;
  int64_t data_a_elec_col;
  bool data_a_elec_col_set;
  int64_t data_b_cable_col;
  bool data_b_cable_col_set;
  int64_t data_b_elec_col;
  bool data_b_elec_col_set;
  int64_t data_m_cable_col;
  bool data_m_cable_col_set;
  int64_t data_m_elec_col;
  bool data_m_elec_col_set;
  int64_t data_n_cable_col;
  bool data_n_cable_col_set;
  int64_t data_n_elec_col;
  bool data_n_elec_col_set;
  int64_t data_quad_x_col;
  bool data_quad_x_col_set;
  int64_t data_quad_y_col;
  bool data_quad_y_col_set;
  int64_t data_quad_z_col;
  bool data_quad_z_col_set;
  int64_t data_geom_fact_col;
  bool data_geom_fact_col_set;
  int64_t data_v_col;
  bool data_v_col_set;
  int64_t data_res_col;
  bool data_res_col_set;
  int64_t data_ip_wind_col;
  bool data_ip_wind_col_set;
  double data_ip_scale;  // IP values in files are in mV/V; this turns them into V/V
  bool data_ip_scale_set;
  int64_t data_std_v_col;
  bool data_std_v_col_set;
  int64_t data_std_res_col;
  bool data_std_res_col_set;
  int64_t data_std_ip_col;
  bool data_std_ip_col_set;
  int64_t data_calc_v_col;
  bool data_calc_v_col_set;
  int64_t data_calc_res_col;
  bool data_calc_res_col_set;
  int64_t data_calc_ip_col;
  bool data_calc_ip_col_set;
  int64_t data_calc_std_v_col;
  bool data_calc_std_v_col_set;
  int64_t data_calc_std_res_col;
  bool data_calc_std_res_col_set;
  int64_t data_calc_std_ip_col;
  bool data_calc_std_ip_col_set;
  int64_t data_skip_col;
  bool data_skip_col_set;
  int64_t data_i_curr_col;
  bool data_i_curr_col_set;
  bool data_appres;  // false: the data block holds resistances, not apparent resistivities
  bool data_appres_set;

  // ---- topography and layer block layout ----
  int64_t topo_x_col;
  bool topo_x_col_set;
  int64_t topo_y_col;
  bool topo_y_col_set;
  int64_t topo_z_col;
  bool topo_z_col_set;
  int64_t layer_x_col;
  bool layer_x_col_set;
  int64_t layer_y_col;
  bool layer_y_col_set;
  int64_t layer_z_col;
  bool layer_z_col_set;
  DoubleArray layer_ref;  // x, y of the layer reference point, or empty
  bool layer_ref_set;

  // ---- mesh settings ----
  int64_t mesh_type;
  bool mesh_type_set;
  DoubleArray dim_grid_x;  // cell sizes, metres
  bool dim_grid_x_set;
  DoubleArray dim_grid_y;
  bool dim_grid_y_set;
  DoubleArray dim_grid_z;
  bool dim_grid_z_set;
  double foreground_x_min;
  bool foreground_x_min_set;
  DoubleArray foreground_x_max;
  bool foreground_x_max_set;
  double foreground_y_min;
  bool foreground_y_min_set;
  DoubleArray foreground_y_max;
  bool foreground_y_max_set;
  double foreground_z_min;
  bool foreground_z_min_set;
  DoubleArray foreground_z_max;
  bool foreground_z_max_set;
  Int64Array pads_x_min;
  bool pads_x_min_set;
  Int64Array pads_x_max;
  bool pads_x_max_set;
  Int64Array pads_y_min;
  bool pads_y_min_set;
  Int64Array pads_y_max;
  bool pads_y_max_set;
  Int64Array pads_z_min;
  bool pads_z_min_set;
  Int64Array pads_z_max;
  bool pads_z_max_set;
  bool flat_grid;
  bool flat_grid_set;
  bool use_elec_in_topography;
  bool use_elec_in_topography_set;
  bool update_z_surface_electrodes;
  bool update_z_surface_electrodes_set;
  bool flat_z_bottom;
  bool flat_z_bottom_set;
  DoubleArray depth_of_investigation;
  bool depth_of_investigation_set;
  bool adapt_grid_to_electrodes;
  bool adapt_grid_to_electrodes_set;
  uint64_t mesh_node_x_size;
  bool mesh_node_x_size_set;
  uint64_t mesh_node_y_size;
  bool mesh_node_y_size_set;
  uint64_t mesh_node_z_size;
  bool mesh_node_z_size_set;
  int64_t mesh_node_x_col;
  bool mesh_node_x_col_set;
  int64_t mesh_node_y_col;
  bool mesh_node_y_col_set;
  int64_t mesh_node_z_col;
  bool mesh_node_z_col_set;
  int64_t mesh_node_type_col;
  bool mesh_node_type_col_set;

  // ---- starting model ----
  int64_t resistivity_model_type;
  bool resistivity_model_type_set;
  DoubleArray background_res;  // ohm·m
  bool background_res_set;
  int64_t ip_model_type;
  bool ip_model_type_set;
  DoubleArray background_ip;
  bool background_ip_set;
  // Rows of 8: flat-grid marker, x min, x max, y min, y max, z min, z max, value.
  Matrix res_anomaly;
  bool res_anomaly_set;
  Matrix ip_anomaly;
  bool ip_anomaly_set;
  bool add_anomalies_to_flat_grid;
  bool add_anomalies_to_flat_grid_set;
  // Rows of 8: x min, x max, y min, y max, z min, z max, value, radius.
  Matrix borehole_res_anomaly;
  bool borehole_res_anomaly_set;

  // ---- model block layout ----
  int64_t model_res_col;
  bool model_res_col_set;
  int64_t model_ip_col;
  bool model_ip_col_set;
  int64_t model_sensitivity_col;
  bool model_sensitivity_col_set;
  Int64Array model_entity_col;  // 0-based, one per entity name
  bool model_entity_col_set;
  WStringArray model_entity_name;
  bool model_entity_name_set;

  // ---- processing and forward solver ----
  int64_t pc_num_core;
  bool pc_num_core_set;
  Int64Array boundary_conds;  // six codes, each 0, 1 or 2
  bool boundary_conds_set;
  double forw_ssor_omega;
  bool forw_ssor_omega_set;
  double forw_tolerance;
  bool forw_tolerance_set;
  int64_t forw_max_iterations;
  bool forw_max_iterations_set;
  bool skip_tx_electrodes_with_no_rx;
  bool skip_tx_electrodes_with_no_rx_set;
  bool model_ip;
  bool model_ip_set;

  // ---- inversion ----
  bool simple_inversion;
  bool simple_inversion_set;
  Int64Array rough_trials_iter;
  bool rough_trials_iter_set;
  bool constrain_to_starting;
  bool constrain_to_starting_set;
  bool constrain_to_ref;
  bool constrain_to_ref_set;
  int64_t max_num_iterations_rho;
  bool max_num_iterations_rho_set;
  int64_t max_num_iterations_ip;
  bool max_num_iterations_ip_set;
  int64_t max_internal_pcg_rho;
  bool max_internal_pcg_rho_set;
  int64_t max_internal_pcg_ip;
  bool max_internal_pcg_ip_set;
  double inv_pcg_tolerance_rho;
  bool inv_pcg_tolerance_rho_set;
  double inv_pcg_tolerance_ip;
  bool inv_pcg_tolerance_ip_set;
  double optimal_rough_factor_rho;
  bool optimal_rough_factor_rho_set;
  double optimal_rough_factor_ip;
  bool optimal_rough_factor_ip_set;
  double rough_multiplier_rho;
  bool rough_multiplier_rho_set;
  double rough_multiplier_ip;
  bool rough_multiplier_ip_set;
  double initial_rough_rho;
  bool initial_rough_rho_set;
  double initial_rough_ip;
  bool initial_rough_ip_set;
  double x_rough_weight;
  bool x_rough_weight_set;
  double y_rough_weight;
  bool y_rough_weight_set;
  double z_rough_weight;
  bool z_rough_weight_set;
  DoubleArray rough_anomaly;
  bool rough_anomaly_set;

  // ---- noise, robust inversion and saving ----
  double res_noise_percent;
  bool res_noise_percent_set;
  double res_noise_constant;
  bool res_noise_constant_set;
  double ip_noise_percent;
  bool ip_noise_percent_set;
  double ip_noise_constant;
  bool ip_noise_constant_set;
  bool use_robust_inv;
  bool use_robust_inv_set;
  int64_t reweight_iterations_rho;
  bool reweight_iterations_rho_set;
  int64_t reweight_iterations_ip;
  bool reweight_iterations_ip_set;
  bool use_exp_std_dev;
  bool use_exp_std_dev_set;
  DoubleArray plot_bounds;  // x min, x max, y min, y max, z min, z max
  bool plot_bounds_set;
  bool save_iterations;
  bool save_iterations_set;
  bool save_full_mesh;
  bool save_full_mesh_set;

  // A record holding every default, every set flag false.
  RunSettings() noexcept;
  RunSettings(const RunSettings&) = delete;
  RunSettings& operator=(const RunSettings&) = delete;
};

// Every value back to its default, every set flag false; list fields get
// fresh arrays holding exactly the default elements, matrices and the name
// list are emptied. Returns the record.
RunSettings& construct_run_settings(RunSettings& record) noexcept;
