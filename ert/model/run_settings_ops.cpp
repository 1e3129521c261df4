#include "ert/model/run_settings_ops.h"

// Every key of the record whose value is a number, a flag or a column.
#define BRELITH_RUN_SETTINGS_SCALAR_KEYS(SCALAR_KEY) \
  SCALAR_KEY(elec_no_cable) SCALAR_KEY(elec_cable_col) SCALAR_KEY(elec_id_col) SCALAR_KEY(elec_x_col) \
  SCALAR_KEY(elec_y_col) SCALAR_KEY(elec_z_col) SCALAR_KEY(elec_elev_col) SCALAR_KEY(elec_type_col) \
  SCALAR_KEY(elec_tx_col) SCALAR_KEY(elec_rx_col) SCALAR_KEY(elec_skip_col) SCALAR_KEY(elec_roll_col) \
  SCALAR_KEY(data_id_col) SCALAR_KEY(data_a_cable_col) SCALAR_KEY(data_a_elec_col) \
  SCALAR_KEY(data_b_cable_col) SCALAR_KEY(data_b_elec_col) SCALAR_KEY(data_m_cable_col) \
  SCALAR_KEY(data_m_elec_col) SCALAR_KEY(data_n_cable_col) SCALAR_KEY(data_n_elec_col) \
  SCALAR_KEY(data_quad_x_col) SCALAR_KEY(data_quad_y_col) SCALAR_KEY(data_quad_z_col) \
  SCALAR_KEY(data_geom_fact_col) SCALAR_KEY(data_v_col) SCALAR_KEY(data_res_col) SCALAR_KEY(data_ip_wind_col) \
  SCALAR_KEY(data_ip_scale) SCALAR_KEY(data_std_v_col) SCALAR_KEY(data_std_res_col) \
  SCALAR_KEY(data_std_ip_col) SCALAR_KEY(data_calc_v_col) SCALAR_KEY(data_calc_res_col) \
  SCALAR_KEY(data_calc_ip_col) SCALAR_KEY(data_calc_std_v_col) SCALAR_KEY(data_calc_std_res_col) \
  SCALAR_KEY(data_calc_std_ip_col) SCALAR_KEY(data_skip_col) SCALAR_KEY(data_i_curr_col) \
  SCALAR_KEY(data_appres) SCALAR_KEY(topo_x_col) SCALAR_KEY(topo_y_col) SCALAR_KEY(topo_z_col) \
  SCALAR_KEY(layer_x_col) SCALAR_KEY(layer_y_col) SCALAR_KEY(layer_z_col) SCALAR_KEY(mesh_type) \
  SCALAR_KEY(foreground_x_min) SCALAR_KEY(foreground_y_min) SCALAR_KEY(foreground_z_min) \
  SCALAR_KEY(flat_grid) SCALAR_KEY(use_elec_in_topography) SCALAR_KEY(update_z_surface_electrodes) \
  SCALAR_KEY(flat_z_bottom) SCALAR_KEY(adapt_grid_to_electrodes) SCALAR_KEY(mesh_node_x_size) \
  SCALAR_KEY(mesh_node_y_size) SCALAR_KEY(mesh_node_z_size) SCALAR_KEY(mesh_node_x_col) \
  SCALAR_KEY(mesh_node_y_col) SCALAR_KEY(mesh_node_z_col) SCALAR_KEY(mesh_node_type_col) \
  SCALAR_KEY(resistivity_model_type) SCALAR_KEY(ip_model_type) SCALAR_KEY(add_anomalies_to_flat_grid) \
  SCALAR_KEY(model_res_col) SCALAR_KEY(model_ip_col) SCALAR_KEY(model_sensitivity_col) \
  SCALAR_KEY(pc_num_core) SCALAR_KEY(forw_ssor_omega) SCALAR_KEY(forw_tolerance) \
  SCALAR_KEY(forw_max_iterations) SCALAR_KEY(skip_tx_electrodes_with_no_rx) SCALAR_KEY(model_ip) \
  SCALAR_KEY(simple_inversion) SCALAR_KEY(constrain_to_starting) SCALAR_KEY(constrain_to_ref) \
  SCALAR_KEY(max_num_iterations_rho) SCALAR_KEY(max_num_iterations_ip) SCALAR_KEY(max_internal_pcg_rho) \
  SCALAR_KEY(max_internal_pcg_ip) SCALAR_KEY(inv_pcg_tolerance_rho) SCALAR_KEY(inv_pcg_tolerance_ip) \
  SCALAR_KEY(optimal_rough_factor_rho) SCALAR_KEY(optimal_rough_factor_ip) SCALAR_KEY(rough_multiplier_rho) \
  SCALAR_KEY(rough_multiplier_ip) SCALAR_KEY(initial_rough_rho) SCALAR_KEY(initial_rough_ip) \
  SCALAR_KEY(x_rough_weight) SCALAR_KEY(y_rough_weight) SCALAR_KEY(z_rough_weight) \
  SCALAR_KEY(res_noise_percent) SCALAR_KEY(res_noise_constant) SCALAR_KEY(ip_noise_percent) \
  SCALAR_KEY(ip_noise_constant) SCALAR_KEY(use_robust_inv) SCALAR_KEY(reweight_iterations_rho) \
  SCALAR_KEY(reweight_iterations_ip) SCALAR_KEY(use_exp_std_dev) SCALAR_KEY(save_iterations) \
  SCALAR_KEY(save_full_mesh)

// Every key whose value is a list, a text list or a matrix.
#define BRELITH_RUN_SETTINGS_LIST_KEYS(LIST_KEY) \
  LIST_KEY(layer_ref) LIST_KEY(dim_grid_x) LIST_KEY(dim_grid_y) LIST_KEY(dim_grid_z) \
  LIST_KEY(foreground_x_max) LIST_KEY(foreground_y_max) LIST_KEY(foreground_z_max) LIST_KEY(pads_x_min) \
  LIST_KEY(pads_x_max) LIST_KEY(pads_y_min) LIST_KEY(pads_y_max) LIST_KEY(pads_z_min) LIST_KEY(pads_z_max) \
  LIST_KEY(depth_of_investigation) LIST_KEY(background_res) LIST_KEY(background_ip) LIST_KEY(res_anomaly) \
  LIST_KEY(ip_anomaly) LIST_KEY(borehole_res_anomaly) LIST_KEY(model_entity_col) LIST_KEY(model_entity_name) \
  LIST_KEY(boundary_conds) LIST_KEY(rough_trials_iter) LIST_KEY(rough_anomaly) LIST_KEY(plot_bounds)

bool copy_run_settings(RunSettings& target, const RunSettings& source) noexcept {
  if (&target == &source) return true;
  bool ok = true;
#define COPY_SCALAR(key)  \
  target.key = source.key; \
  target.key##_set = source.key##_set;
#define COPY_LIST(key)                            \
  ok = target.key.assign(source.key) && ok;       \
  target.key##_set = source.key##_set;
  BRELITH_RUN_SETTINGS_SCALAR_KEYS(COPY_SCALAR)
  BRELITH_RUN_SETTINGS_LIST_KEYS(COPY_LIST)
#undef COPY_SCALAR
#undef COPY_LIST
  return ok;
}

void destroy_run_settings(RunSettings& settings) noexcept { release_settings_lists(settings); }

void release_settings_lists(RunSettings& s) noexcept {
  s.layer_ref.release();
  s.dim_grid_x.release();
  s.dim_grid_y.release();
  s.dim_grid_z.release();
  s.foreground_x_max.release();
  s.foreground_y_max.release();
  s.foreground_z_max.release();
  s.pads_x_min.release();
  s.pads_x_max.release();
  s.pads_y_min.release();
  s.pads_y_max.release();
  s.pads_z_min.release();
  s.pads_z_max.release();
  s.depth_of_investigation.release();
  s.background_res.release();
  s.background_ip.release();
  s.res_anomaly.release();
  s.ip_anomaly.release();
  s.borehole_res_anomaly.release();
  s.model_entity_col.release();
  s.model_entity_name.release();
  s.boundary_conds.release();
  s.rough_trials_iter.release();
  s.rough_anomaly.release();
  s.plot_bounds.release();
}
