#include "ert/model/run_settings.h"

namespace {

// A column as a project file writes it (1-based, -1 = absent), stored 0-based.
constexpr int64_t stored_column(int64_t file_column) { return file_column == -1 ? -1 : file_column - 1; }

constexpr int64_t kAbsent = -1;

template <class T>
void set_default(T& value, bool& set_flag, T default_value) {
  value = default_value;
  set_flag = false;
}

void set_column(int64_t& value, bool& set_flag, int64_t file_column) {
  set_default(value, set_flag, stored_column(file_column));
}

template <class T>
void set_list(DynArray<T>& list, bool& set_flag, std::initializer_list<T> values) {
  list = make_array<T>(values);
  set_flag = false;
}

void set_empty(Matrix& m, bool& set_flag) {
  m.release();
  set_flag = false;
}

void set_pads(Int64Array& list, bool& set_flag) {
  set_list<int64_t>(list, set_flag, {1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64});
}

void electrode_block_defaults(RunSettings& s) {
  set_default(s.elec_no_cable, s.elec_no_cable_set, true);
  set_column(s.elec_cable_col, s.elec_cable_col_set, 1);
  set_column(s.elec_id_col, s.elec_id_col_set, 2);
  set_column(s.elec_x_col, s.elec_x_col_set, 3);
  set_column(s.elec_y_col, s.elec_y_col_set, 4);
  set_column(s.elec_z_col, s.elec_z_col_set, 5);
  set_column(s.elec_elev_col, s.elec_elev_col_set, kAbsent);
  set_column(s.elec_type_col, s.elec_type_col_set, kAbsent);
  set_column(s.elec_tx_col, s.elec_tx_col_set, kAbsent);
  set_column(s.elec_rx_col, s.elec_rx_col_set, kAbsent);
  set_column(s.elec_skip_col, s.elec_skip_col_set, kAbsent);
  set_column(s.elec_roll_col, s.elec_roll_col_set, kAbsent);
}

void data_block_defaults(RunSettings& s) {
  set_column(s.data_id_col, s.data_id_col_set, 1);
  set_column(s.data_a_cable_col, s.data_a_cable_col_set, 2);
  set_column(s.data_a_elec_col, s.data_a_elec_col_set, 3);
  set_column(s.data_b_cable_col, s.data_b_cable_col_set, 4);
  set_column(s.data_b_elec_col, s.data_b_elec_col_set, 5);
  set_column(s.data_m_cable_col, s.data_m_cable_col_set, 6);
  set_column(s.data_m_elec_col, s.data_m_elec_col_set, 7);
  set_column(s.data_n_cable_col, s.data_n_cable_col_set, 8);
  set_column(s.data_n_elec_col, s.data_n_elec_col_set, 9);
  set_column(s.data_quad_x_col, s.data_quad_x_col_set, kAbsent);
  set_column(s.data_quad_y_col, s.data_quad_y_col_set, kAbsent);
  set_column(s.data_quad_z_col, s.data_quad_z_col_set, kAbsent);
  set_column(s.data_geom_fact_col, s.data_geom_fact_col_set, kAbsent);
  set_column(s.data_v_col, s.data_v_col_set, kAbsent);
  set_column(s.data_res_col, s.data_res_col_set, 10);
  set_column(s.data_ip_wind_col, s.data_ip_wind_col_set, kAbsent);
  set_default(s.data_ip_scale, s.data_ip_scale_set, 1000.0);
  set_column(s.data_std_v_col, s.data_std_v_col_set, kAbsent);
  set_column(s.data_std_res_col, s.data_std_res_col_set, kAbsent);
  set_column(s.data_std_ip_col, s.data_std_ip_col_set, kAbsent);
  set_column(s.data_calc_v_col, s.data_calc_v_col_set, kAbsent);
  set_column(s.data_calc_res_col, s.data_calc_res_col_set, kAbsent);
  set_column(s.data_calc_ip_col, s.data_calc_ip_col_set, kAbsent);
  set_column(s.data_calc_std_v_col, s.data_calc_std_v_col_set, kAbsent);
  set_column(s.data_calc_std_res_col, s.data_calc_std_res_col_set, kAbsent);
  set_column(s.data_calc_std_ip_col, s.data_calc_std_ip_col_set, kAbsent);
  set_column(s.data_skip_col, s.data_skip_col_set, kAbsent);
  set_column(s.data_i_curr_col, s.data_i_curr_col_set, kAbsent);
  set_default(s.data_appres, s.data_appres_set, true);
}

void surface_block_defaults(RunSettings& s) {
  set_column(s.topo_x_col, s.topo_x_col_set, 1);
  set_column(s.topo_y_col, s.topo_y_col_set, 2);
  set_column(s.topo_z_col, s.topo_z_col_set, 3);
  set_column(s.layer_x_col, s.layer_x_col_set, 1);
  set_column(s.layer_y_col, s.layer_y_col_set, 2);
  set_column(s.layer_z_col, s.layer_z_col_set, 3);
  set_list<double>(s.layer_ref, s.layer_ref_set, {});
}

void mesh_defaults(RunSettings& s) {
  set_default<int64_t>(s.mesh_type, s.mesh_type_set, 0);
  set_list(s.dim_grid_x, s.dim_grid_x_set, {0.5});
  set_list(s.dim_grid_y, s.dim_grid_y_set, {0.5});
  set_list(s.dim_grid_z, s.dim_grid_z_set, {0.5});
  set_default(s.foreground_x_min, s.foreground_x_min_set, 0.0);
  set_list(s.foreground_x_max, s.foreground_x_max_set, {10.0});
  set_default(s.foreground_y_min, s.foreground_y_min_set, 0.0);
  set_list(s.foreground_y_max, s.foreground_y_max_set, {10.0});
  set_default(s.foreground_z_min, s.foreground_z_min_set, -5.0);
  set_list(s.foreground_z_max, s.foreground_z_max_set, {0.0});
  set_pads(s.pads_x_min, s.pads_x_min_set);
  set_pads(s.pads_x_max, s.pads_x_max_set);
  set_pads(s.pads_y_min, s.pads_y_min_set);
  set_pads(s.pads_y_max, s.pads_y_max_set);
  set_pads(s.pads_z_min, s.pads_z_min_set);
  set_list<int64_t>(s.pads_z_max, s.pads_z_max_set, {0});
  set_default(s.flat_grid, s.flat_grid_set, false);
  set_default(s.use_elec_in_topography, s.use_elec_in_topography_set, true);
  set_default(s.update_z_surface_electrodes, s.update_z_surface_electrodes_set, false);
  set_default(s.flat_z_bottom, s.flat_z_bottom_set, true);
  set_list(s.depth_of_investigation, s.depth_of_investigation_set, {10.0});
  set_default(s.adapt_grid_to_electrodes, s.adapt_grid_to_electrodes_set, false);
  set_default<uint64_t>(s.mesh_node_x_size, s.mesh_node_x_size_set, 0);
  set_default<uint64_t>(s.mesh_node_y_size, s.mesh_node_y_size_set, 0);
  set_default<uint64_t>(s.mesh_node_z_size, s.mesh_node_z_size_set, 0);
  set_column(s.mesh_node_x_col, s.mesh_node_x_col_set, 1);
  set_column(s.mesh_node_y_col, s.mesh_node_y_col_set, 2);
  set_column(s.mesh_node_z_col, s.mesh_node_z_col_set, 3);
  set_column(s.mesh_node_type_col, s.mesh_node_type_col_set, kAbsent);
}

void model_defaults(RunSettings& s) {
  set_default<int64_t>(s.resistivity_model_type, s.resistivity_model_type_set, 0);
  set_list(s.background_res, s.background_res_set, {100.0});
  set_default<int64_t>(s.ip_model_type, s.ip_model_type_set, 0);
  set_list(s.background_ip, s.background_ip_set, {0.01});
  set_empty(s.res_anomaly, s.res_anomaly_set);
  set_empty(s.ip_anomaly, s.ip_anomaly_set);
  set_default(s.add_anomalies_to_flat_grid, s.add_anomalies_to_flat_grid_set, false);
  set_empty(s.borehole_res_anomaly, s.borehole_res_anomaly_set);
  set_column(s.model_res_col, s.model_res_col_set, 1);
  set_column(s.model_ip_col, s.model_ip_col_set, 2);
  set_column(s.model_sensitivity_col, s.model_sensitivity_col_set, 3);
  set_list<int64_t>(s.model_entity_col, s.model_entity_col_set, {});
  s.model_entity_name.release();
  s.model_entity_name_set = false;
}

void solver_defaults(RunSettings& s) {
  set_default<int64_t>(s.pc_num_core, s.pc_num_core_set, 0);
  set_list<int64_t>(s.boundary_conds, s.boundary_conds_set, {1, 1, 1, 1, 1, 2});
  set_default(s.forw_ssor_omega, s.forw_ssor_omega_set, 1.6);
  set_default(s.forw_tolerance, s.forw_tolerance_set, 1e-7);
  set_default<int64_t>(s.forw_max_iterations, s.forw_max_iterations_set, 4000);
  set_default(s.skip_tx_electrodes_with_no_rx, s.skip_tx_electrodes_with_no_rx_set, false);
  set_default(s.model_ip, s.model_ip_set, false);
}

void inversion_defaults(RunSettings& s) {
  set_default(s.simple_inversion, s.simple_inversion_set, false);
  set_list<int64_t>(s.rough_trials_iter, s.rough_trials_iter_set, {4, 1, 1, 1, 1, 4});
  set_default(s.constrain_to_starting, s.constrain_to_starting_set, true);
  set_default(s.constrain_to_ref, s.constrain_to_ref_set, false);
  set_default<int64_t>(s.max_num_iterations_rho, s.max_num_iterations_rho_set, 15);
  set_default<int64_t>(s.max_num_iterations_ip, s.max_num_iterations_ip_set, 15);
  set_default<int64_t>(s.max_internal_pcg_rho, s.max_internal_pcg_rho_set, 15);
  set_default<int64_t>(s.max_internal_pcg_ip, s.max_internal_pcg_ip_set, 15);
  set_default(s.inv_pcg_tolerance_rho, s.inv_pcg_tolerance_rho_set, 0.001);
  set_default(s.inv_pcg_tolerance_ip, s.inv_pcg_tolerance_ip_set, 0.001);
  set_default(s.optimal_rough_factor_rho, s.optimal_rough_factor_rho_set, 0.9);
  set_default(s.optimal_rough_factor_ip, s.optimal_rough_factor_ip_set, 0.9);
  set_default(s.rough_multiplier_rho, s.rough_multiplier_rho_set, 10.0);
  set_default(s.rough_multiplier_ip, s.rough_multiplier_ip_set, 10.0);
  set_default(s.initial_rough_rho, s.initial_rough_rho_set, 10.0);
  set_default(s.initial_rough_ip, s.initial_rough_ip_set, 10.0);
  set_default(s.x_rough_weight, s.x_rough_weight_set, 1.0);
  set_default(s.y_rough_weight, s.y_rough_weight_set, 1.0);
  set_default(s.z_rough_weight, s.z_rough_weight_set, 0.1);
  set_list<double>(s.rough_anomaly, s.rough_anomaly_set, {});
}

void noise_and_saving_defaults(RunSettings& s) {
  set_default(s.res_noise_percent, s.res_noise_percent_set, 1.0);
  set_default(s.res_noise_constant, s.res_noise_constant_set, 0.0001);
  set_default(s.ip_noise_percent, s.ip_noise_percent_set, 5.0);
  set_default(s.ip_noise_constant, s.ip_noise_constant_set, 1e-5);
  set_default(s.use_robust_inv, s.use_robust_inv_set, true);
  set_default<int64_t>(s.reweight_iterations_rho, s.reweight_iterations_rho_set, 3);
  set_default<int64_t>(s.reweight_iterations_ip, s.reweight_iterations_ip_set, 3);
  set_default(s.use_exp_std_dev, s.use_exp_std_dev_set, true);
  set_list(s.plot_bounds, s.plot_bounds_set, {0.0, 10.0, 0.0, 10.0, -5.0, 0.0});
  set_default(s.save_iterations, s.save_iterations_set, true);
  set_default(s.save_full_mesh, s.save_full_mesh_set, true);
}

}  // namespace

RunSettings::RunSettings() noexcept { construct_run_settings(*this); }

RunSettings& construct_run_settings(RunSettings& record) noexcept {
  electrode_block_defaults(record);
  data_block_defaults(record);
  surface_block_defaults(record);
  mesh_defaults(record);
  model_defaults(record);
  solver_defaults(record);
  inversion_defaults(record);
  noise_and_saving_defaults(record);
  return record;
}
