// The settings sections of the project file: mesh settings, starting model,
// processing, forward solver, inversion, noise, saving and plotting.
#include "ert/project/project_writer_settings.h"

#include "core/matrix.h"
#include "ert/project/project_blocks.h"

bool write_mesh_setting_keys(ProjectLineWriter& out, const RunSettings& s) noexcept {
  return out.key_reals(u"dim_grid_x", s.dim_grid_x) && out.key_reals(u"dim_grid_y", s.dim_grid_y) &&
         out.key_reals(u"dim_grid_z", s.dim_grid_z) && out.key_real(u"foreground_x_min", s.foreground_x_min) &&
         out.key_reals(u"foreground_x_max", s.foreground_x_max) &&
         out.key_real(u"foreground_y_min", s.foreground_y_min) &&
         out.key_reals(u"foreground_y_max", s.foreground_y_max) &&
         out.key_real(u"foreground_z_min", s.foreground_z_min) &&
         out.key_reals(u"foreground_z_max", s.foreground_z_max) &&
         out.key_unsigned_list(u"pads_x_min", s.pads_x_min) && out.key_unsigned_list(u"pads_x_max", s.pads_x_max) &&
         out.key_unsigned_list(u"pads_y_min", s.pads_y_min) && out.key_unsigned_list(u"pads_y_max", s.pads_y_max) &&
         out.key_unsigned_list(u"pads_z_min", s.pads_z_min) && out.key_unsigned_list(u"pads_z_max", s.pads_z_max) &&
         out.key_yes_no(u"flat_grid", s.flat_grid) &&
         out.key_yes_no(u"use_elec_in_topography", s.use_elec_in_topography) &&
         out.key_yes_no(u"update_z_surface_electrodes", s.update_z_surface_electrodes) &&
         out.key_yes_no(u"flat_z_bottom", s.flat_z_bottom) &&
         out.key_reals(u"depth_of_investigation", s.depth_of_investigation) &&
         out.key_yes_no(u"adapt_grid_to_electrodes", s.adapt_grid_to_electrodes);
}

namespace {

bool write_mesh_settings(ProjectLineWriter& out, const RunSettings& s) noexcept {
  return out.line(u"! Mesh settings") && out.line(u"#mesh_type= 0-Standard") && write_mesh_setting_keys(out, s);
}

// One row of an anomaly matrix from column `first` on, as a real list.
bool write_matrix_row(ProjectLineWriter& out, std::u16string_view key, const Matrix& m, uint64_t row,
                      uint64_t first) noexcept {
  out.text(u"#");
  out.text(key);
  out.text(u"= ");
  for (uint64_t c = first; c < m.cols; ++c) {
    if (c > first) out.tab();
    out.real(m.at(row, c));
  }
  return out.end_line();
}

// Resistivity or IP anomaly rows: the first value, truncated, says whether
// the row goes to the flat grid; the rest is the anomaly.
bool write_flagged_anomalies(ProjectLineWriter& out, const Matrix& m, std::u16string_view plain_key,
                             std::u16string_view flat_key) noexcept {
  if (m.is_empty()) return true;
  for (uint64_t r = 0; r < m.rows; ++r) {
    const bool flat = static_cast<int64_t>(m.at(r, 0)) != 0;
    if (!write_matrix_row(out, flat ? flat_key : plain_key, m, r, 1)) return false;
  }
  return true;
}

bool write_anomalies(ProjectWrite& w) noexcept {
  const RunSettings& s = w.records.settings;
  if (!write_flagged_anomalies(w.out, s.res_anomaly, u"res_anomaly", u"res_anomaly_to_flat_grid") ||
      !write_flagged_anomalies(w.out, s.ip_anomaly, u"ip_anomaly", u"ip_anomaly_to_flat_grid")) {
    return false;
  }
  const Matrix& b = s.borehole_res_anomaly;
  if (b.is_empty()) return true;
  const std::u16string_view key = w.legacy_v1 ? u"res_anomaly" : u"borehole_res_anomaly";
  for (uint64_t r = 0; r < b.rows; ++r) {
    if (!write_matrix_row(w.out, key, b, r, 0)) return false;
  }
  return true;
}

// The inner node counts of the mesh. Without model values the settings are
// cleared and written as ordinary key lines; with them, the lines have no
// blank after the equals sign.
bool write_mesh_node_sizes(ProjectWrite& w) noexcept {
  RunSettings& s = w.records.settings;
  const MeshModel& mesh = w.records.mesh;
  ProjectLineWriter& out = w.out;
  if (mesh.conductivity.count == 0) {
    s.mesh_node_x_size = s.mesh_node_y_size = s.mesh_node_z_size = 0;
    return out.key_unsigned(u"mesh_node_x_size", 0) && out.key_unsigned(u"mesh_node_y_size", 0) &&
           out.key_unsigned(u"mesh_node_z_size", 0);
  }
  const uint64_t sizes[3] = {mesh.inner_nodes_x(), mesh.inner_nodes_y(), mesh.inner_nodes_z()};
  constexpr std::u16string_view kKeys[3] = {u"mesh_node_x_size", u"mesh_node_y_size", u"mesh_node_z_size"};
  for (int a = 0; a < 3; ++a) {
    out.key_start_without_blank(kKeys[a]);
    out.unsigned_value(sizes[a]);
    if (!out.end_line()) return false;
  }
  return true;
}

// Trims the mesh's entity names in place and copies them into the settings.
// false when memory runs out.
bool adopt_entity_names(ProjectWrite& w) noexcept {
  WStringArray& names = w.records.mesh.entity_names;
  for (uint64_t i = 0; i < names.count; ++i) {
    const std::u16string_view v = names.data[i].view();
    const std::u16string_view t = trimmed_line(v);
    if (t.size() == v.size()) continue;
    WString trimmed = wstring_from_utf16(t);
    if (!t.empty() && trimmed.is_empty_text()) return false;
    names.data[i] = std::move(trimmed);
  }
  RunSettings& s = w.records.settings;
  WStringArray copy;
  if (!copy.assign(names)) return false;
  s.model_entity_name = std::move(copy);
  s.model_entity_name_set = true;
  return true;
}

// Model column numbers: the present quantities are numbered from 1 in the
// order of the model block, then the entity columns.
bool write_model_columns(ProjectWrite& w) noexcept {
  ProjectLineWriter& out = w.out;
  int64_t column = 1;
  const bool present[3] = {w.model.resistivity, w.model.ip, w.model.sensitivity};
  constexpr std::u16string_view kKeys[3] = {u"model_res_col", u"model_ip_col", u"model_sensitivity_col"};
  for (int q = 0; q < 3; ++q) {
    if (!out.key_integer(kKeys[q], present[q] ? column : -1)) return false;
    if (present[q]) ++column;
  }
  const uint64_t entities = w.records.mesh.entity_names.count;
  if (entities == 0) return true;
  Int64Array columns;
  if (!columns.resize(entities) || !adopt_entity_names(w)) return false;
  for (uint64_t e = 0; e < entities; ++e) columns.data[e] = column + static_cast<int64_t>(e);
  return out.key_unsigned_list(u"model_entity_col", columns) &&
         out.key_texts(u"model_entity_name", w.records.settings.model_entity_name);
}

bool write_starting_model(ProjectWrite& w) noexcept {
  ProjectLineWriter& out = w.out;
  const RunSettings& s = w.records.settings;
  if (!out.line(u"! Starting model") || !out.line(u"#resistivity_model_type= 0-Standard") ||
      !out.key_reals(u"background_res", s.background_res) || !out.line(u"#ip_model_type= 0-Standard") ||
      !out.key_reals(u"background_ip", s.background_ip) || !write_anomalies(w)) {
    return false;
  }
  if (w.legacy_v1) return true;
  return write_mesh_node_sizes(w) && out.key_integer(u"mesh_node_x_col", 1) &&
         out.key_integer(u"mesh_node_y_col", 2) && out.key_integer(u"mesh_node_z_col", 3) &&
         out.key_integer(u"mesh_node_type_col", 4) && write_model_columns(w);
}

bool write_forward_solver(ProjectLineWriter& out, const RunSettings& s) noexcept {
  return out.line(u"! Forward solver parameters") && out.key_unsigned_list(u"boundary_conds", s.boundary_conds) &&
         out.key_real(u"forw_ssor_omega", s.forw_ssor_omega) && out.key_real(u"forw_tolerance", s.forw_tolerance) &&
         out.key_unsigned(u"forw_max_iterations", static_cast<uint64_t>(s.forw_max_iterations)) &&
         out.key_yes_no(u"skip_tx_electrodes_with_no_rx", s.skip_tx_electrodes_with_no_rx) &&
         out.key_yes_no(u"model_ip", s.model_ip);
}

bool write_inversion(ProjectWrite& w) noexcept {
  ProjectLineWriter& out = w.out;
  const RunSettings& s = w.records.settings;
  if (!out.line(u"! Inversion parameters")) return false;
  if (w.legacy_v1 && !out.key_yes_no(u"simple_inversion", s.simple_inversion)) return false;
  const bool ok =
      out.key_unsigned_list(u"rough_trials_iter", s.rough_trials_iter) &&
      out.key_yes_no(u"constrain_to_starting", s.constrain_to_starting) &&
      out.key_yes_no(u"constrain_to_ref", s.constrain_to_ref) &&
      out.key_unsigned(u"max_num_iterations_rho", static_cast<uint64_t>(s.max_num_iterations_rho)) &&
      out.key_unsigned(u"max_num_iterations_ip", static_cast<uint64_t>(s.max_num_iterations_ip)) &&
      out.key_unsigned(u"max_internal_pcg_rho", static_cast<uint64_t>(s.max_internal_pcg_rho)) &&
      out.key_unsigned(u"max_internal_pcg_ip", static_cast<uint64_t>(s.max_internal_pcg_ip)) &&
      out.key_real(u"inv_pcg_tolerance_rho", s.inv_pcg_tolerance_rho) &&
      out.key_real(u"inv_pcg_tolerance_ip", s.inv_pcg_tolerance_ip) &&
      out.key_real(u"optimal_rough_factor_rho", s.optimal_rough_factor_rho) &&
      out.key_real(u"optimal_rough_factor_ip", s.optimal_rough_factor_ip) &&
      out.key_real(u"rough_multiplier_rho", s.rough_multiplier_rho) &&
      out.key_real(u"rough_multiplier_ip", s.rough_multiplier_ip) &&
      out.key_real(u"initial_rough_rho", s.initial_rough_rho) &&
      out.key_real(u"initial_rough_ip", s.initial_rough_ip) && out.key_real(u"x_rough_weight", s.x_rough_weight) &&
      out.key_real(u"y_rough_weight", s.y_rough_weight) && out.key_real(u"z_rough_weight", s.z_rough_weight);
  if (!ok) return false;
  // The one list key left out when empty.
  return s.rough_anomaly.count == 0 || out.key_reals(u"rough_anomaly", s.rough_anomaly);
}

bool write_noise(ProjectLineWriter& out, const RunSettings& s) noexcept {
  return out.line(u"! Noise parameters") && out.key_real(u"res_noise_percent", s.res_noise_percent) &&
         out.key_real(u"res_noise_constant", s.res_noise_constant) &&
         out.key_real(u"ip_noise_percent", s.ip_noise_percent) &&
         out.key_real(u"ip_noise_constant", s.ip_noise_constant) &&
         out.key_yes_no(u"use_robust_inv", s.use_robust_inv) &&
         out.key_unsigned(u"reweight_iterations_rho", static_cast<uint64_t>(s.reweight_iterations_rho)) &&
         out.key_unsigned(u"reweight_iterations_ip", static_cast<uint64_t>(s.reweight_iterations_ip)) &&
         out.key_yes_no(u"use_exp_std_dev", s.use_exp_std_dev);
}

bool write_saving(ProjectLineWriter& out, const RunSettings& s) noexcept {
  return out.line(u"! Saving and Plotting parameters") && out.key_reals(u"plot_bounds", s.plot_bounds) &&
         out.key_yes_no(u"save_iterations", s.save_iterations) &&
         out.key_yes_no(u"save_full_mesh", s.save_full_mesh);
}

}  // namespace

bool write_settings_sections(ProjectWrite& w) noexcept {
  const RunSettings& s = w.records.settings;
  ProjectLineWriter& out = w.out;
  if (!write_mesh_settings(out, s) || !write_starting_model(w)) return false;
  if (!out.line(u"! Processing parameters") ||
      !out.key_unsigned(u"pc_num_core", static_cast<uint64_t>(s.pc_num_core))) {
    return false;
  }
  if (w.records.has_forward_record && !write_forward_solver(out, s)) return false;
  return write_inversion(w) && write_noise(out, s) && write_saving(out, s);
}
