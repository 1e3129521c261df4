#include "ert/project/settings_mask.h"

#include <string_view>

#include "core/number_format.h"
#include "core/report.h"
#include "core/text_buffer.h"
#include "core/text_file.h"
#include "ert/editing/settings_updaters.h"
#include "ert/model/program_records.h"

namespace {

constexpr std::u16string_view kMaskTypeNotImplemented = u"Error: Mask Type not implemented";

WString name_of(std::u16string_view name) noexcept { return wstring_from_utf16(name); }

// Member setters of the mask: every member replaces one of its name. A
// member that cannot be set is left out; the others are still written.
struct MaskMembers {
  JsonValue& doc;
  void integer(std::u16string_view name, int64_t v) noexcept {
    set_json_member_integer(doc, name_of(name), static_cast<uint64_t>(v));
  }
  void number(std::u16string_view name, double v) noexcept { set_json_member_number(doc, name_of(name), v, true); }
  void numbers(std::u16string_view name, const DoubleArray& v) noexcept {
    set_json_member_number_list(doc, name_of(name), v, true);
  }
  void integers(std::u16string_view name, const Int64Array& v) noexcept {
    write_int_array_json(doc, name_of(name), v, true);
  }
  void boolean(std::u16string_view name, bool v) noexcept { set_json_member_bool(doc, name_of(name), v, true); }
  // Every row of the matrix, whole, as one element.
  void rows(std::u16string_view name, const Matrix& m) noexcept {
    DynArray<DoubleArray> rows;
    const uint64_t n = m.is_empty() ? 0 : m.rows;
    if (n != 0 && !rows.resize(n)) return;
    for (uint64_t r = 0; r < n; ++r) {
      if (!rows.data[r].resize(m.cols)) return;
      for (uint64_t c = 0; c < m.cols; ++c) rows.data[r].data[c] = m.at(r, c);
    }
    write_real_array_json(doc, name_of(name), rows, true);
  }
};

void mesh_members(MaskMembers& m, const RunSettings& s) noexcept {
  m.integer(u"mesh_type", s.mesh_type);
  m.numbers(u"dim_grid_x", s.dim_grid_x);
  m.numbers(u"dim_grid_y", s.dim_grid_y);
  m.numbers(u"dim_grid_z", s.dim_grid_z);
  m.number(u"foreground_x_min", s.foreground_x_min);
  m.numbers(u"foreground_x_max", s.foreground_x_max);
  m.number(u"foreground_y_min", s.foreground_y_min);
  m.numbers(u"foreground_y_max", s.foreground_y_max);
  m.number(u"foreground_z_min", s.foreground_z_min);
  m.numbers(u"foreground_z_max", s.foreground_z_max);
  m.integers(u"pads_x_min", s.pads_x_min);
  m.integers(u"pads_x_max", s.pads_x_max);
  m.integers(u"pads_y_min", s.pads_y_min);
  m.integers(u"pads_y_max", s.pads_y_max);
  m.integers(u"pads_z_min", s.pads_z_min);
  m.integers(u"pads_z_max", s.pads_z_max);
  m.boolean(u"flat_grid", s.flat_grid);
  m.boolean(u"use_elec_in_topography", s.use_elec_in_topography);
  m.boolean(u"update_z_surface_electrodes", s.update_z_surface_electrodes);
  m.boolean(u"flat_z_bottom", s.flat_z_bottom);
  m.numbers(u"depth_of_investigation", s.depth_of_investigation);
  m.boolean(u"adapt_grid_to_electrodes", s.adapt_grid_to_electrodes);
}

void model_members(MaskMembers& m, const RunSettings& s) noexcept {
  m.integer(u"resistivity_model_type", s.resistivity_model_type);
  m.numbers(u"background_res", s.background_res);
  m.integer(u"ip_model_type", s.ip_model_type);
  m.numbers(u"background_ip", s.background_ip);
  m.rows(u"res_anomaly_private", s.res_anomaly);
  m.rows(u"ip_anomaly_private", s.ip_anomaly);
  m.boolean(u"add_anomalies_to_flat_grid", s.add_anomalies_to_flat_grid);
  m.rows(u"borehole_res_anomaly", s.borehole_res_anomaly);
}

void forward_members(MaskMembers& m, const RunSettings& s) noexcept {
  m.integers(u"boundary_conds", s.boundary_conds);
  m.number(u"forw_ssor_omega", s.forw_ssor_omega);
  m.number(u"forw_tolerance", s.forw_tolerance);
  m.integer(u"forw_max_iterations", s.forw_max_iterations);
  m.boolean(u"skip_tx_electrodes_with_no_rx", s.skip_tx_electrodes_with_no_rx);
  m.boolean(u"model_ip", s.model_ip);
}

void inversion_members(MaskMembers& m, const RunSettings& s) noexcept {
  m.boolean(u"simple_inversion", s.simple_inversion);
  m.integers(u"rough_trials_iter", s.rough_trials_iter);
  m.boolean(u"constrain_to_starting", s.constrain_to_starting);
  m.boolean(u"constrain_to_ref", s.constrain_to_ref);
  m.integer(u"max_num_iterations_rho", s.max_num_iterations_rho);
  m.integer(u"max_num_iterations_ip", s.max_num_iterations_ip);
  m.integer(u"max_internal_pcg_rho", s.max_internal_pcg_rho);
  m.integer(u"max_internal_pcg_ip", s.max_internal_pcg_ip);
  m.number(u"inv_pcg_tolerance_rho", s.inv_pcg_tolerance_rho);
  m.number(u"inv_pcg_tolerance_ip", s.inv_pcg_tolerance_ip);
  m.number(u"optimal_rough_factor_rho", s.optimal_rough_factor_rho);
  m.number(u"optimal_rough_factor_ip", s.optimal_rough_factor_ip);
  m.number(u"rough_multiplier_rho", s.rough_multiplier_rho);
  m.number(u"rough_multiplier_ip", s.rough_multiplier_ip);
  m.number(u"initial_rough_rho", s.initial_rough_rho);
  m.number(u"initial_rough_ip", s.initial_rough_ip);
  m.number(u"x_rough_weight", s.x_rough_weight);
  m.number(u"y_rough_weight", s.y_rough_weight);
  m.number(u"z_rough_weight", s.z_rough_weight);
  m.numbers(u"rough_anomaly", s.rough_anomaly);
  m.number(u"res_noise_percent", s.res_noise_percent);
  m.number(u"res_noise_constant", s.res_noise_constant);
  m.number(u"ip_noise_percent", s.ip_noise_percent);
  m.number(u"ip_noise_constant", s.ip_noise_constant);
  m.boolean(u"use_robust_inv", s.use_robust_inv);
  m.integer(u"reweight_iterations_rho", s.reweight_iterations_rho);
  m.integer(u"reweight_iterations_ip", s.reweight_iterations_ip);
  m.boolean(u"use_exp_std_dev", s.use_exp_std_dev);
  m.numbers(u"plot_bounds", s.plot_bounds);
  m.boolean(u"save_iterations", s.save_iterations);
  m.boolean(u"save_full_mesh", s.save_full_mesh);
}

// One block: the settings of its kind brought up to date, then its members.
// The updater's result does not stop the mask.
void run_block(ProgressNode& progress, uint64_t type, const SettingsMaskRecords& r, MaskMembers& m) noexcept {
  ProgressNode block;
  create_child_progress(block, &progress, 1.0);
  update_dataset_statistics(r.cache, r.settings, r.electrodes, r.quadrupoles, 1);
  update_settings(progress, type, r.settings, r.electrodes, r.quadrupoles, r.cache);
  switch (type) {
    case kMaskMesh: mesh_members(m, r.settings); break;
    case kMaskModel: model_members(m, r.settings); break;
    case kMaskForwardModel: forward_members(m, r.settings); break;
    case kMaskInversion: inversion_members(m, r.settings); break;
    default: break;
  }
  destroy_progress_node(block);
}

// The bracketed list of already formatted elements; the empty text when
// memory runs out.
template <class Element>
WString bracketed_list(uint64_t count, Element element) noexcept {
  if (count == 0) return wstring_from_utf16(u"[]");
  TextBuffer text;
  bool ok = text.append(wstring_from_utf16(u"["));
  for (uint64_t i = 0; i < count && ok; ++i) {
    ok = text.append(wstring_from_utf16(u"\r\n\t")) && text.append(element(i)) &&
         (i + 1 == count || text.append(wstring_from_utf16(u",")));
  }
  ok = ok && text.append(wstring_from_utf16(u"\r\n\t]"));
  return ok ? text.to_wstring() : WString();
}

bool store_list_member(JsonValue& document, const WString& name, WString text, bool replace) noexcept {
  if (text.is_empty_text()) return false;
  WString escaped = escape_json_string(name);
  if (!name.is_empty_text() && escaped.is_empty_text()) return false;
  const int64_t index = find_json_member_index(document, name, replace);
  if (index < 0) return false;
  document.names.data[index] = std::move(escaped);
  document.values.data[index] = std::move(text);
  return true;
}

}  // namespace

WString format_json_integer(const JsonValue&, int64_t value) noexcept { return format_value(value, u"", u"I64u"); }

WString format_json_number_row(const JsonValue&, const DoubleArray& row) noexcept {
  TextBuffer text;
  for (uint64_t i = 0; i < row.count && row.data != nullptr; ++i) {
    if ((i > 0 && !text.append(wstring_from_utf16(u"\t"))) || !text.append(format_number(row.data[i], u"15.6", u"f"))) {
      return WString();
    }
  }
  return text.to_wstring();
}

bool write_int_array_json(JsonValue& document, const WString& name, const Int64Array& values, bool replace) noexcept {
  const uint64_t n = values.has_data() ? values.count : 0;
  return store_list_member(
      document, name, bracketed_list(n, [&](uint64_t i) { return format_json_integer(document, values.data[i]); }),
      replace);
}

bool write_real_array_json(JsonValue& document, const WString& name, const DynArray<DoubleArray>& rows,
                           bool replace) noexcept {
  const uint64_t n = rows.has_data() ? rows.count : 0;
  return store_list_member(
      document, name, bracketed_list(n, [&](uint64_t i) { return format_json_number_row(document, rows.data[i]); }),
      replace);
}

bool write_settings_mask(ProgressNode& progress, uint64_t mask_type, const WString& path,
                         const SettingsMaskRecords& records) noexcept {
  JsonValue doc;
  JsonValue::set_number_format(doc, wstring_from_utf16(u".15"), wstring_from_utf16(u"g"));
  if (mask_type < kMaskMesh || mask_type > kMaskInversion) {
    report_error(kMaskTypeNotImplemented);
    abort_progress(progress);
    return false;
  }
  MaskMembers members{doc};
  if (mask_type == kMaskMesh) run_block(progress, kMaskMesh, records, members);
  const uint64_t second = mask_type == kMaskMesh ? kMaskModel : mask_type;
  run_block(progress, second, records, members);
  return write_text_file(write_json_value(doc), copy_wstring(path));
}

bool save_settings_mask(ProgressNode& progress, uint64_t mask_type, const WString& path) noexcept {
  const SettingsMaskRecords records{program_settings(), program_electrodes(), program_quadrupoles(),
                                    program_derived_data()};
  return write_settings_mask(progress, mask_type, path, records);
}
