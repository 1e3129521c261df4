#include "ert/model/run_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "ert/model/program_records.h"
#include "tests/core/container_test_util.h"

namespace {

template <class T>
struct Key {
  const char* name;
  T RunSettings::*value;
  bool RunSettings::*set;
  T expected;
};

// Columns are seen through their stored 0-based values.
const Key<int64_t> kIntegerKeys[] = {
    {"elec_cable_col", &RunSettings::elec_cable_col, &RunSettings::elec_cable_col_set, 0},
    {"elec_id_col", &RunSettings::elec_id_col, &RunSettings::elec_id_col_set, 1},
    {"elec_x_col", &RunSettings::elec_x_col, &RunSettings::elec_x_col_set, 2},
    {"elec_y_col", &RunSettings::elec_y_col, &RunSettings::elec_y_col_set, 3},
    {"elec_z_col", &RunSettings::elec_z_col, &RunSettings::elec_z_col_set, 4},
    {"elec_elev_col", &RunSettings::elec_elev_col, &RunSettings::elec_elev_col_set, -1},
    {"elec_type_col", &RunSettings::elec_type_col, &RunSettings::elec_type_col_set, -1},
    {"elec_tx_col", &RunSettings::elec_tx_col, &RunSettings::elec_tx_col_set, -1},
    {"elec_rx_col", &RunSettings::elec_rx_col, &RunSettings::elec_rx_col_set, -1},
    {"elec_skip_col", &RunSettings::elec_skip_col, &RunSettings::elec_skip_col_set, -1},
    {"elec_roll_col", &RunSettings::elec_roll_col, &RunSettings::elec_roll_col_set, -1},
    {"data_id_col", &RunSettings::data_id_col, &RunSettings::data_id_col_set, 0},
    {"data_a_cable_col", &RunSettings::data_a_cable_col, &RunSettings::data_a_cable_col_set, 1},
    {"data_a_elec_col", &RunSettings::data_a_elec_col, &RunSettings::data_a_elec_col_set, 2},
    {"data_b_cable_col", &RunSettings::data_b_cable_col, &RunSettings::data_b_cable_col_set, 3},
    {"data_b_elec_col", &RunSettings::data_b_elec_col, &RunSettings::data_b_elec_col_set, 4},
    {"data_m_cable_col", &RunSettings::data_m_cable_col, &RunSettings::data_m_cable_col_set, 5},
    {"data_m_elec_col", &RunSettings::data_m_elec_col, &RunSettings::data_m_elec_col_set, 6},
    {"data_n_cable_col", &RunSettings::data_n_cable_col, &RunSettings::data_n_cable_col_set, 7},
    {"data_n_elec_col", &RunSettings::data_n_elec_col, &RunSettings::data_n_elec_col_set, 8},
    {"data_quad_x_col", &RunSettings::data_quad_x_col, &RunSettings::data_quad_x_col_set, -1},
    {"data_quad_y_col", &RunSettings::data_quad_y_col, &RunSettings::data_quad_y_col_set, -1},
    {"data_quad_z_col", &RunSettings::data_quad_z_col, &RunSettings::data_quad_z_col_set, -1},
    {"data_geom_fact_col", &RunSettings::data_geom_fact_col, &RunSettings::data_geom_fact_col_set, -1},
    {"data_v_col", &RunSettings::data_v_col, &RunSettings::data_v_col_set, -1},
    {"data_res_col", &RunSettings::data_res_col, &RunSettings::data_res_col_set, 9},
    {"data_ip_wind_col", &RunSettings::data_ip_wind_col, &RunSettings::data_ip_wind_col_set, -1},
    {"data_std_v_col", &RunSettings::data_std_v_col, &RunSettings::data_std_v_col_set, -1},
    {"data_std_res_col", &RunSettings::data_std_res_col, &RunSettings::data_std_res_col_set, -1},
    {"data_std_ip_col", &RunSettings::data_std_ip_col, &RunSettings::data_std_ip_col_set, -1},
    {"data_calc_v_col", &RunSettings::data_calc_v_col, &RunSettings::data_calc_v_col_set, -1},
    {"data_calc_res_col", &RunSettings::data_calc_res_col, &RunSettings::data_calc_res_col_set, -1},
    {"data_calc_ip_col", &RunSettings::data_calc_ip_col, &RunSettings::data_calc_ip_col_set, -1},
    {"data_calc_std_v_col", &RunSettings::data_calc_std_v_col, &RunSettings::data_calc_std_v_col_set, -1},
    {"data_calc_std_res_col", &RunSettings::data_calc_std_res_col, &RunSettings::data_calc_std_res_col_set, -1},
    {"data_calc_std_ip_col", &RunSettings::data_calc_std_ip_col, &RunSettings::data_calc_std_ip_col_set, -1},
    {"data_skip_col", &RunSettings::data_skip_col, &RunSettings::data_skip_col_set, -1},
    {"data_i_curr_col", &RunSettings::data_i_curr_col, &RunSettings::data_i_curr_col_set, -1},
    {"topo_x_col", &RunSettings::topo_x_col, &RunSettings::topo_x_col_set, 0},
    {"topo_y_col", &RunSettings::topo_y_col, &RunSettings::topo_y_col_set, 1},
    {"topo_z_col", &RunSettings::topo_z_col, &RunSettings::topo_z_col_set, 2},
    {"layer_x_col", &RunSettings::layer_x_col, &RunSettings::layer_x_col_set, 0},
    {"layer_y_col", &RunSettings::layer_y_col, &RunSettings::layer_y_col_set, 1},
    {"layer_z_col", &RunSettings::layer_z_col, &RunSettings::layer_z_col_set, 2},
    {"mesh_type", &RunSettings::mesh_type, &RunSettings::mesh_type_set, 0},
    {"mesh_node_x_col", &RunSettings::mesh_node_x_col, &RunSettings::mesh_node_x_col_set, 0},
    {"mesh_node_y_col", &RunSettings::mesh_node_y_col, &RunSettings::mesh_node_y_col_set, 1},
    {"mesh_node_z_col", &RunSettings::mesh_node_z_col, &RunSettings::mesh_node_z_col_set, 2},
    {"mesh_node_type_col", &RunSettings::mesh_node_type_col, &RunSettings::mesh_node_type_col_set, -1},
    {"resistivity_model_type", &RunSettings::resistivity_model_type, &RunSettings::resistivity_model_type_set, 0},
    {"ip_model_type", &RunSettings::ip_model_type, &RunSettings::ip_model_type_set, 0},
    {"model_res_col", &RunSettings::model_res_col, &RunSettings::model_res_col_set, 0},
    {"model_ip_col", &RunSettings::model_ip_col, &RunSettings::model_ip_col_set, 1},
    {"model_sensitivity_col", &RunSettings::model_sensitivity_col, &RunSettings::model_sensitivity_col_set, 2},
    {"pc_num_core", &RunSettings::pc_num_core, &RunSettings::pc_num_core_set, 0},
    {"forw_max_iterations", &RunSettings::forw_max_iterations, &RunSettings::forw_max_iterations_set, 4000},
    {"max_num_iterations_rho", &RunSettings::max_num_iterations_rho, &RunSettings::max_num_iterations_rho_set, 15},
    {"max_num_iterations_ip", &RunSettings::max_num_iterations_ip, &RunSettings::max_num_iterations_ip_set, 15},
    {"max_internal_pcg_rho", &RunSettings::max_internal_pcg_rho, &RunSettings::max_internal_pcg_rho_set, 15},
    {"max_internal_pcg_ip", &RunSettings::max_internal_pcg_ip, &RunSettings::max_internal_pcg_ip_set, 15},
    {"reweight_iterations_rho", &RunSettings::reweight_iterations_rho, &RunSettings::reweight_iterations_rho_set, 3},
    {"reweight_iterations_ip", &RunSettings::reweight_iterations_ip, &RunSettings::reweight_iterations_ip_set, 3},
};

const Key<uint64_t> kCountKeys[] = {
    {"mesh_node_x_size", &RunSettings::mesh_node_x_size, &RunSettings::mesh_node_x_size_set, 0},
    {"mesh_node_y_size", &RunSettings::mesh_node_y_size, &RunSettings::mesh_node_y_size_set, 0},
    {"mesh_node_z_size", &RunSettings::mesh_node_z_size, &RunSettings::mesh_node_z_size_set, 0},
};

const Key<double> kRealKeys[] = {
    {"data_ip_scale", &RunSettings::data_ip_scale, &RunSettings::data_ip_scale_set, 1000.0},
    {"foreground_x_min", &RunSettings::foreground_x_min, &RunSettings::foreground_x_min_set, 0.0},
    {"foreground_y_min", &RunSettings::foreground_y_min, &RunSettings::foreground_y_min_set, 0.0},
    {"foreground_z_min", &RunSettings::foreground_z_min, &RunSettings::foreground_z_min_set, -5.0},
    {"forw_ssor_omega", &RunSettings::forw_ssor_omega, &RunSettings::forw_ssor_omega_set, 1.6},
    {"forw_tolerance", &RunSettings::forw_tolerance, &RunSettings::forw_tolerance_set, 1e-7},
    {"inv_pcg_tolerance_rho", &RunSettings::inv_pcg_tolerance_rho, &RunSettings::inv_pcg_tolerance_rho_set, 0.001},
    {"inv_pcg_tolerance_ip", &RunSettings::inv_pcg_tolerance_ip, &RunSettings::inv_pcg_tolerance_ip_set, 0.001},
    {"optimal_rough_factor_rho", &RunSettings::optimal_rough_factor_rho, &RunSettings::optimal_rough_factor_rho_set,
     0.9},
    {"optimal_rough_factor_ip", &RunSettings::optimal_rough_factor_ip, &RunSettings::optimal_rough_factor_ip_set, 0.9},
    {"rough_multiplier_rho", &RunSettings::rough_multiplier_rho, &RunSettings::rough_multiplier_rho_set, 10.0},
    {"rough_multiplier_ip", &RunSettings::rough_multiplier_ip, &RunSettings::rough_multiplier_ip_set, 10.0},
    {"initial_rough_rho", &RunSettings::initial_rough_rho, &RunSettings::initial_rough_rho_set, 10.0},
    {"initial_rough_ip", &RunSettings::initial_rough_ip, &RunSettings::initial_rough_ip_set, 10.0},
    {"x_rough_weight", &RunSettings::x_rough_weight, &RunSettings::x_rough_weight_set, 1.0},
    {"y_rough_weight", &RunSettings::y_rough_weight, &RunSettings::y_rough_weight_set, 1.0},
    {"z_rough_weight", &RunSettings::z_rough_weight, &RunSettings::z_rough_weight_set, 0.1},
    {"res_noise_percent", &RunSettings::res_noise_percent, &RunSettings::res_noise_percent_set, 1.0},
    {"res_noise_constant", &RunSettings::res_noise_constant, &RunSettings::res_noise_constant_set, 0.0001},
    {"ip_noise_percent", &RunSettings::ip_noise_percent, &RunSettings::ip_noise_percent_set, 5.0},
    {"ip_noise_constant", &RunSettings::ip_noise_constant, &RunSettings::ip_noise_constant_set, 1e-5},
};

const Key<bool> kFlagKeys[] = {
    {"elec_no_cable", &RunSettings::elec_no_cable, &RunSettings::elec_no_cable_set, true},
    {"data_appres", &RunSettings::data_appres, &RunSettings::data_appres_set, true},
    {"flat_grid", &RunSettings::flat_grid, &RunSettings::flat_grid_set, false},
    {"use_elec_in_topography", &RunSettings::use_elec_in_topography, &RunSettings::use_elec_in_topography_set, true},
    {"update_z_surface_electrodes", &RunSettings::update_z_surface_electrodes,
     &RunSettings::update_z_surface_electrodes_set, false},
    {"flat_z_bottom", &RunSettings::flat_z_bottom, &RunSettings::flat_z_bottom_set, true},
    {"adapt_grid_to_electrodes", &RunSettings::adapt_grid_to_electrodes, &RunSettings::adapt_grid_to_electrodes_set,
     false},
    {"add_anomalies_to_flat_grid", &RunSettings::add_anomalies_to_flat_grid,
     &RunSettings::add_anomalies_to_flat_grid_set, false},
    {"skip_tx_electrodes_with_no_rx", &RunSettings::skip_tx_electrodes_with_no_rx,
     &RunSettings::skip_tx_electrodes_with_no_rx_set, false},
    {"model_ip", &RunSettings::model_ip, &RunSettings::model_ip_set, false},
    {"simple_inversion", &RunSettings::simple_inversion, &RunSettings::simple_inversion_set, false},
    {"constrain_to_starting", &RunSettings::constrain_to_starting, &RunSettings::constrain_to_starting_set, true},
    {"constrain_to_ref", &RunSettings::constrain_to_ref, &RunSettings::constrain_to_ref_set, false},
    {"use_robust_inv", &RunSettings::use_robust_inv, &RunSettings::use_robust_inv_set, true},
    {"use_exp_std_dev", &RunSettings::use_exp_std_dev, &RunSettings::use_exp_std_dev_set, true},
    {"save_iterations", &RunSettings::save_iterations, &RunSettings::save_iterations_set, true},
    {"save_full_mesh", &RunSettings::save_full_mesh, &RunSettings::save_full_mesh_set, true},
};

const std::vector<int64_t> kPads = {1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64};

const Key<std::vector<int64_t>> kIntegerListKeys[] = {
    {"pads_x_min", nullptr, &RunSettings::pads_x_min_set, kPads},
    {"pads_x_max", nullptr, &RunSettings::pads_x_max_set, kPads},
    {"pads_y_min", nullptr, &RunSettings::pads_y_min_set, kPads},
    {"pads_y_max", nullptr, &RunSettings::pads_y_max_set, kPads},
    {"pads_z_min", nullptr, &RunSettings::pads_z_min_set, kPads},
    {"pads_z_max", nullptr, &RunSettings::pads_z_max_set, {0}},
    {"model_entity_col", nullptr, &RunSettings::model_entity_col_set, {}},
    {"boundary_conds", nullptr, &RunSettings::boundary_conds_set, {1, 1, 1, 1, 1, 2}},
    {"rough_trials_iter", nullptr, &RunSettings::rough_trials_iter_set, {4, 1, 1, 1, 1, 4}},
};
Int64Array RunSettings::* const kIntegerListFields[] = {
    &RunSettings::pads_x_min, &RunSettings::pads_x_max,       &RunSettings::pads_y_min,
    &RunSettings::pads_y_max, &RunSettings::pads_z_min,       &RunSettings::pads_z_max,
    &RunSettings::model_entity_col, &RunSettings::boundary_conds, &RunSettings::rough_trials_iter,
};

const Key<std::vector<double>> kRealListKeys[] = {
    {"layer_ref", nullptr, &RunSettings::layer_ref_set, {}},
    {"dim_grid_x", nullptr, &RunSettings::dim_grid_x_set, {0.5}},
    {"dim_grid_y", nullptr, &RunSettings::dim_grid_y_set, {0.5}},
    {"dim_grid_z", nullptr, &RunSettings::dim_grid_z_set, {0.5}},
    {"foreground_x_max", nullptr, &RunSettings::foreground_x_max_set, {10.0}},
    {"foreground_y_max", nullptr, &RunSettings::foreground_y_max_set, {10.0}},
    {"foreground_z_max", nullptr, &RunSettings::foreground_z_max_set, {0.0}},
    {"depth_of_investigation", nullptr, &RunSettings::depth_of_investigation_set, {10.0}},
    {"background_res", nullptr, &RunSettings::background_res_set, {100.0}},
    {"background_ip", nullptr, &RunSettings::background_ip_set, {0.01}},
    {"rough_anomaly", nullptr, &RunSettings::rough_anomaly_set, {}},
    {"plot_bounds", nullptr, &RunSettings::plot_bounds_set, {0, 10, 0, 10, -5, 0}},
};
DoubleArray RunSettings::* const kRealListFields[] = {
    &RunSettings::layer_ref,        &RunSettings::dim_grid_x,       &RunSettings::dim_grid_y,
    &RunSettings::dim_grid_z,       &RunSettings::foreground_x_max, &RunSettings::foreground_y_max,
    &RunSettings::foreground_z_max, &RunSettings::depth_of_investigation, &RunSettings::background_res,
    &RunSettings::background_ip,    &RunSettings::rough_anomaly,    &RunSettings::plot_bounds,
};

struct MatrixKey {
  const char* name;
  Matrix RunSettings::*value;
  bool RunSettings::*set;
};
const MatrixKey kMatrixKeys[] = {
    {"res_anomaly", &RunSettings::res_anomaly, &RunSettings::res_anomaly_set},
    {"ip_anomaly", &RunSettings::ip_anomaly, &RunSettings::ip_anomaly_set},
    {"borehole_res_anomaly", &RunSettings::borehole_res_anomaly, &RunSettings::borehole_res_anomaly_set},
};

// Every key of the project file, counted: 128 pairs of value and set flag.
constexpr size_t kKeyCount = 128;

void expect_defaults(const RunSettings& s) {
  size_t checked = 0;
  for (const auto& k : kIntegerKeys) {
    EXPECT_EQ(s.*k.value, k.expected) << k.name;
    EXPECT_FALSE(s.*k.set) << k.name;
    ++checked;
  }
  for (const auto& k : kCountKeys) {
    EXPECT_EQ(s.*k.value, k.expected) << k.name;
    EXPECT_FALSE(s.*k.set) << k.name;
    ++checked;
  }
  for (const auto& k : kRealKeys) {
    EXPECT_EQ(s.*k.value, k.expected) << k.name;
    EXPECT_FALSE(s.*k.set) << k.name;
    ++checked;
  }
  for (const auto& k : kFlagKeys) {
    EXPECT_EQ(s.*k.value, k.expected) << k.name;
    EXPECT_FALSE(s.*k.set) << k.name;
    ++checked;
  }
  for (size_t i = 0; i < std::size(kIntegerListKeys); ++i) {
    EXPECT_EQ(values_of(s.*kIntegerListFields[i]), kIntegerListKeys[i].expected) << kIntegerListKeys[i].name;
    EXPECT_FALSE(s.*kIntegerListKeys[i].set) << kIntegerListKeys[i].name;
    ++checked;
  }
  for (size_t i = 0; i < std::size(kRealListKeys); ++i) {
    EXPECT_EQ(values_of(s.*kRealListFields[i]), kRealListKeys[i].expected) << kRealListKeys[i].name;
    EXPECT_FALSE(s.*kRealListKeys[i].set) << kRealListKeys[i].name;
    ++checked;
  }
  for (const auto& k : kMatrixKeys) {
    EXPECT_TRUE((s.*k.value).is_empty()) << k.name;
    EXPECT_EQ((s.*k.value).rows, 0u) << k.name;
    EXPECT_FALSE(s.*k.set) << k.name;
    ++checked;
  }
  EXPECT_FALSE(s.model_entity_name.has_data());
  EXPECT_FALSE(s.model_entity_name_set);
  ++checked;
  EXPECT_EQ(checked, kKeyCount);
}

TEST(RunSettings, NewRecordHoldsEveryDefaultWithNoSetFlag) {
  RunSettings s;
  expect_defaults(s);
}

TEST(RunSettings, ProgramRecordIsBuiltWithDefaults) { expect_defaults(program_settings()); }

TEST(RunSettings, ConstructRestoresDefaultsOverChangedValues) {
  RunSettings s;
  s.elec_x_col = 7;
  s.elec_x_col_set = true;
  s.data_ip_scale = 1.0;
  s.data_ip_scale_set = true;
  s.simple_inversion = true;
  s.simple_inversion_set = true;
  s.pads_z_max = make_array<int64_t>({5, 6, 7});
  s.pads_z_max_set = true;
  s.dim_grid_x.release();
  ASSERT_TRUE(s.res_anomaly.append_row(make_array<double>({0, 1, 2, 3, 4, 5, 6, 7})));
  s.res_anomaly_set = true;
  ASSERT_TRUE(s.model_entity_name.resize(2));
  s.model_entity_name_set = true;

  EXPECT_EQ(&construct_run_settings(s), &s);
  expect_defaults(s);
}

TEST(RunSettings, ListDefaultsAreFreshArraysPerRecord) {
  RunSettings a;
  RunSettings b;
  EXPECT_NE(a.pads_x_min.data, b.pads_x_min.data);
  EXPECT_NE(a.pads_x_min.data, a.pads_x_max.data);
  a.pads_x_min.data[0] = 99;
  EXPECT_EQ(b.pads_x_min.data[0], 1);
  EXPECT_EQ(a.pads_x_max.data[0], 1);
}

}  // namespace
