// The settings sections of the project file: mesh settings, starting model,
// processing, forward solver, inversion, noise, saving and plotting.
#include "core/ascii_text.h"
#include "ert/project/project_writer_settings.h"

#include "core/matrix.h"
#include "ert/project/project_blocks.h"

bool write_mesh_setting_keys(ProjectLineWriter& out, const RunSettings& settings) noexcept {
  SettingLines lines{out, false};
  return true BRELITH_MESH_SETTING_KEYS(BRELITH_SETTING_LINE);
}

namespace {

bool write_mesh_settings(ProjectLineWriter& out, const RunSettings& s) noexcept {
  return out.line(u"! Mesh settings") && write_mesh_setting_keys(out, s);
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

// The inner node counts of the mesh. Without model values (or with a model
// the file cannot hold whole) the settings are cleared and written as ordinary key lines; with them, the lines have no
// blank after the equals sign.
bool write_mesh_node_sizes(ProjectWrite& w) noexcept {
  RunSettings& s = w.records.settings;
  const MeshModel& mesh = w.records.mesh;
  ProjectLineWriter& out = w.out;
  if (mesh.conductivity.count == 0 || (!w.legacy_v1 && !mesh_blocks_complete(w))) {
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
    const std::u16string_view t = trimmed(v);
    if (t.size() == v.size()) continue;
    WString trimmed = wstring_from_utf16(t);
    if (!t.empty() && trimmed.is_empty_text()) return false;
    names.data[i] = std::move(trimmed);
  }
  RunSettings& s = w.records.settings;
  WStringArray copy;
  if (!copy.assign(names)) return false;
  s.model_entity_name.store(std::move(copy));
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
  const RunSettings& settings = w.records.settings;
  SettingLines lines{out, w.legacy_v1};
  if (!out.line(u"! Starting model") || !(true BRELITH_STARTING_MODEL_KEYS(BRELITH_SETTING_LINE)) ||
      !write_anomalies(w)) {
    return false;
  }
  if (w.legacy_v1) return true;
  return write_mesh_node_sizes(w) && out.key_integer(u"mesh_node_x_col", 1) &&
         out.key_integer(u"mesh_node_y_col", 2) && out.key_integer(u"mesh_node_z_col", 3) &&
         out.key_integer(u"mesh_node_type_col", 4) && write_model_columns(w);
}

}  // namespace

bool write_settings_sections(ProjectWrite& w) noexcept {
  const RunSettings& settings = w.records.settings;
  ProjectLineWriter& out = w.out;
  SettingLines lines{out, w.legacy_v1};
  if (!write_mesh_settings(out, settings) || !write_starting_model(w)) return false;
  if (!out.line(u"! Processing parameters") || !(true BRELITH_PROCESSING_KEYS(BRELITH_SETTING_LINE))) return false;
  if (w.records.has_forward_record &&
      !(out.line(u"! Forward solver parameters") BRELITH_FORWARD_SOLVER_KEYS(BRELITH_SETTING_LINE))) {
    return false;
  }
  return out.line(u"! Inversion parameters") BRELITH_INVERSION_KEYS(BRELITH_SETTING_LINE) &&
         out.line(u"! Noise parameters") BRELITH_NOISE_KEYS(BRELITH_SETTING_LINE) &&
         out.line(u"! Saving and Plotting parameters") BRELITH_SAVING_KEYS(BRELITH_SETTING_LINE);
}
