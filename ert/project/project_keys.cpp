// The settings keys of the keyword project file: each key with the rule
// that validates its value and the field of the run settings that keeps it.
#include "ert/project/project_keys.h"

#include <string_view>
#include <type_traits>

#include "core/message_table.h"
#include "core/report.h"
#include "ert/project/project_validators.h"

namespace {

enum class Rule : uint8_t {
  kColumn,          // parse_column_index; stored 0-based (-1 stays -1)
  kPositiveColumn,  // parse_positive_int; stored 0-based
  kPositiveInt,
  kNonnegativeInt,
  kCount,  // parse_nonnegative_int into an unsigned field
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
  kEntityColumns,  // parse_positive_list; every element stored 0-based
  kNameList,
  kLayerRef,
  kResAnomaly,         // box rows to res_anomaly, borehole rows to borehole_res_anomaly
  kResAnomalyFlat,     // box rows (marker 1) to res_anomaly, borehole rows dropped
  kIpAnomaly,          // box rows to ip_anomaly
  kIpAnomalyFlat,      // box rows (marker 1) to ip_anomaly
  kBoreholeAnomaly,    // borehole rows to borehole_res_anomaly
  kIgnored,
};

// One key: its rule and the field (one of the pointers, by the rule's kind).
struct KeySpec {
  std::u16string_view key;
  Rule rule;
  int64_t RunSettings::*integer = nullptr;
  uint64_t RunSettings::*count = nullptr;
  double RunSettings::*real = nullptr;
  bool RunSettings::*flag = nullptr;
  DoubleArray RunSettings::*reals = nullptr;
  Int64Array RunSettings::*integers = nullptr;
  WStringArray RunSettings::*names = nullptr;
  bool RunSettings::*set = nullptr;
};

template <class T>
constexpr KeySpec field(std::u16string_view key, Rule rule, T RunSettings::*f, bool RunSettings::*set) {
  KeySpec s{key, rule};
  if constexpr (std::is_same_v<T, int64_t>) s.integer = f;
  if constexpr (std::is_same_v<T, uint64_t>) s.count = f;
  if constexpr (std::is_same_v<T, double>) s.real = f;
  if constexpr (std::is_same_v<T, bool>) s.flag = f;
  if constexpr (std::is_same_v<T, DoubleArray>) s.reals = f;
  if constexpr (std::is_same_v<T, Int64Array>) s.integers = f;
  if constexpr (std::is_same_v<T, WStringArray>) s.names = f;
  s.set = set;
  return s;
}
constexpr KeySpec rule_only(std::u16string_view key, Rule rule) { return KeySpec{key, rule}; }

#define KEY(rule, name) field(u## #name, Rule::rule, &RunSettings::name, &RunSettings::name##_set)

const KeySpec kKeys[] = {
    // electrode block layout
    KEY(kPlusMinusOne, elec_no_cable),
    KEY(kColumn, elec_cable_col),
    KEY(kPositiveColumn, elec_id_col),
    KEY(kPositiveColumn, elec_x_col),
    KEY(kPositiveColumn, elec_y_col),
    KEY(kPositiveColumn, elec_z_col),
    KEY(kColumn, elec_elev_col),
    KEY(kColumn, elec_type_col),
    KEY(kColumn, elec_tx_col),
    KEY(kColumn, elec_rx_col),
    KEY(kColumn, elec_skip_col),
    KEY(kColumn, elec_roll_col),
    // data block layout
    KEY(kColumn, data_id_col),
    KEY(kColumn, data_a_cable_col),
    KEY(kColumn, data_a_elec_col),
    KEY(kColumn, data_b_cable_col),
    KEY(kColumn, data_b_elec_col),
    KEY(kColumn, data_m_cable_col),
    KEY(kColumn, data_m_elec_col),
    KEY(kColumn, data_n_cable_col),
    KEY(kColumn, data_n_elec_col),
    KEY(kColumn, data_quad_x_col),
    KEY(kColumn, data_quad_y_col),
    KEY(kColumn, data_quad_z_col),
    KEY(kColumn, data_geom_fact_col),
    KEY(kColumn, data_v_col),
    KEY(kColumn, data_res_col),
    KEY(kColumn, data_ip_wind_col),
    KEY(kPositiveReal, data_ip_scale),
    KEY(kColumn, data_std_v_col),
    KEY(kColumn, data_std_res_col),
    KEY(kColumn, data_std_ip_col),
    KEY(kColumn, data_calc_v_col),
    KEY(kColumn, data_calc_res_col),
    KEY(kColumn, data_calc_ip_col),
    KEY(kColumn, data_calc_std_v_col),
    KEY(kColumn, data_calc_std_res_col),
    KEY(kColumn, data_calc_std_ip_col),
    KEY(kColumn, data_skip_col),
    KEY(kColumn, data_i_curr_col),
    KEY(kYesNo, data_appres),
    // topography and layer block layout
    KEY(kPositiveColumn, topo_x_col),
    KEY(kPositiveColumn, topo_y_col),
    KEY(kPositiveColumn, topo_z_col),
    KEY(kPositiveColumn, layer_x_col),
    KEY(kPositiveColumn, layer_y_col),
    KEY(kPositiveColumn, layer_z_col),
    KEY(kLayerRef, layer_ref),
    // mesh settings
    KEY(kNonnegativeRealList, dim_grid_x),
    KEY(kNonnegativeRealList, dim_grid_y),
    KEY(kNonnegativeRealList, dim_grid_z),
    KEY(kReal, foreground_x_min),
    KEY(kRealList, foreground_x_max),
    KEY(kReal, foreground_y_min),
    KEY(kRealList, foreground_y_max),
    KEY(kReal, foreground_z_min),
    KEY(kRealList, foreground_z_max),
    KEY(kNonnegativeList, pads_x_min),
    KEY(kNonnegativeList, pads_x_max),
    KEY(kNonnegativeList, pads_y_min),
    KEY(kNonnegativeList, pads_y_max),
    KEY(kNonnegativeList, pads_z_min),
    KEY(kNonnegativeList, pads_z_max),
    KEY(kYesNo, flat_grid),
    KEY(kYesNo, use_elec_in_topography),
    KEY(kYesNo, update_z_surface_electrodes),
    KEY(kYesNo, flat_z_bottom),
    KEY(kNonnegativeRealList, depth_of_investigation),
    KEY(kYesNo, adapt_grid_to_electrodes),
    KEY(kCount, mesh_node_x_size),
    KEY(kCount, mesh_node_y_size),
    KEY(kCount, mesh_node_z_size),
    KEY(kPositiveColumn, mesh_node_x_col),
    KEY(kPositiveColumn, mesh_node_y_col),
    KEY(kPositiveColumn, mesh_node_z_col),
    KEY(kPositiveColumn, mesh_node_type_col),
    // starting model
    KEY(kNonnegativeRealList, background_res),
    KEY(kNonnegativeRealList, background_ip),
    rule_only(u"res_anomaly", Rule::kResAnomaly),
    rule_only(u"res_anomaly_to_flat_grid", Rule::kResAnomalyFlat),
    rule_only(u"ip_anomaly", Rule::kIpAnomaly),
    rule_only(u"ip_anomaly_to_flat_grid", Rule::kIpAnomalyFlat),
    KEY(kYesNo, add_anomalies_to_flat_grid),
    rule_only(u"borehole_res_anomaly", Rule::kBoreholeAnomaly),
    // model block layout
    KEY(kColumn, model_res_col),
    KEY(kColumn, model_ip_col),
    KEY(kColumn, model_sensitivity_col),
    KEY(kEntityColumns, model_entity_col),
    KEY(kNameList, model_entity_name),
    // processing and forward solver
    KEY(kNonnegativeInt, pc_num_core),
    KEY(kBoundaryConditions, boundary_conds),
    KEY(kRelaxation, forw_ssor_omega),
    KEY(kPositiveReal, forw_tolerance),
    KEY(kPositiveInt, forw_max_iterations),
    KEY(kYesNo, skip_tx_electrodes_with_no_rx),
    KEY(kYesNo, model_ip),
    // inversion
    KEY(kYesNo, simple_inversion),
    KEY(kNonnegativeList, rough_trials_iter),
    KEY(kYesNo, constrain_to_starting),
    KEY(kYesNo, constrain_to_ref),
    KEY(kNonnegativeInt, max_num_iterations_rho),
    KEY(kNonnegativeInt, max_num_iterations_ip),
    KEY(kPositiveInt, max_internal_pcg_rho),
    KEY(kPositiveInt, max_internal_pcg_ip),
    KEY(kPositiveReal, inv_pcg_tolerance_rho),
    KEY(kPositiveReal, inv_pcg_tolerance_ip),
    KEY(kPositiveReal, optimal_rough_factor_rho),
    KEY(kPositiveReal, optimal_rough_factor_ip),
    KEY(kPositiveReal, rough_multiplier_rho),
    KEY(kPositiveReal, rough_multiplier_ip),
    KEY(kPositiveReal, initial_rough_rho),
    KEY(kPositiveReal, initial_rough_ip),
    KEY(kPositiveReal, x_rough_weight),
    KEY(kPositiveReal, y_rough_weight),
    KEY(kPositiveReal, z_rough_weight),
    // noise, robust inversion and saving
    KEY(kPositiveReal, res_noise_percent),
    KEY(kPositiveReal, res_noise_constant),
    KEY(kPositiveReal, ip_noise_percent),
    KEY(kPositiveReal, ip_noise_constant),
    KEY(kYesNo, use_robust_inv),
    KEY(kPositiveInt, reweight_iterations_rho),
    KEY(kPositiveInt, reweight_iterations_ip),
    KEY(kYesNo, use_exp_std_dev),
    KEY(kBoundsList, plot_bounds),
    KEY(kYesNo, save_iterations),
    KEY(kYesNo, save_full_mesh),
    // written by other programs and by the settings masks; not kept here
    rule_only(u"mesh_type", Rule::kIgnored),
    rule_only(u"resistivity_model_type", Rule::kIgnored),
    rule_only(u"ip_model_type", Rule::kIgnored),
    rule_only(u"elec_cable_id_col", Rule::kIgnored),
    rule_only(u"elec_count", Rule::kIgnored),
    rule_only(u"data_count", Rule::kIgnored),
    rule_only(u"topo_id", Rule::kIgnored),
    rule_only(u"topo_count", Rule::kIgnored),
};

#undef KEY

constexpr std::u16string_view kNeedTwoValues = u"Error: Needed 2 values (coordinate x and y) for ";

SettingResult refused_memory() {
  report_memory_error();
  return SettingResult::kRefused;
}

// Files number columns from 1; memory from 0, with -1 kept for "absent".
int64_t zero_based(int64_t column) { return column == -1 ? -1 : column - 1; }

SettingResult store_anomaly(RunSettings& s, const KeySpec& spec, const WString& key, const WString& value) {
  const bool borehole_key = spec.rule == Rule::kResAnomaly || spec.rule == Rule::kResAnomalyFlat ||
                            spec.rule == Rule::kBoreholeAnomaly;
  Matrix box, borehole;
  if (!parse_anomaly(key, value, box, borehole_key ? &borehole : nullptr)) return SettingResult::kRefused;
  if (box.has_data()) {
    if (spec.rule == Rule::kBoreholeAnomaly) {
      // A box given for a borehole key adds no row.
      s.borehole_res_anomaly_set = true;
      return SettingResult::kStored;
    }
    const bool flat = spec.rule == Rule::kResAnomalyFlat || spec.rule == Rule::kIpAnomalyFlat;
    box.at(0, 0) = flat ? 1.0 : 0.0;
    const bool res = spec.rule == Rule::kResAnomaly || spec.rule == Rule::kResAnomalyFlat;
    Matrix& target = res ? s.res_anomaly : s.ip_anomaly;
    if (!target.append_matrix_rows(box)) return refused_memory();
    (res ? s.res_anomaly_set : s.ip_anomaly_set) = true;
    return SettingResult::kStored;
  }
  // A borehole under the flat-grid key is accepted and kept nowhere.
  if (spec.rule == Rule::kResAnomalyFlat) return SettingResult::kStored;
  if (!s.borehole_res_anomaly.append_matrix_rows(borehole)) return refused_memory();
  s.borehole_res_anomaly_set = true;
  return SettingResult::kStored;
}

SettingResult store_layer_ref(RunSettings& s, const WString& key, const WString& value) {
  DoubleArray v;
  if (!parse_real_list(key, value, v)) return SettingResult::kRefused;
  if (v.count == 1 && v.data[0] == -1.0) {
    v.release();  // -1: no reference point
  } else if (v.count != 0 && v.count != 2) {
    report_error(concat_wstring(wstring_from_utf16(kNeedTwoValues), key));
    return SettingResult::kRefused;
  }
  s.layer_ref = std::move(v);
  s.layer_ref_set = true;
  return SettingResult::kStored;
}

template <class T, class Validate>
SettingResult store_scalar(RunSettings& s, T RunSettings::*f, bool RunSettings::*set, const WString& key,
                           const WString& value, Validate validate) {
  T v{};
  if (!validate(key, value, v)) return SettingResult::kRefused;
  s.*f = v;
  s.*set = true;
  return SettingResult::kStored;
}

template <class T, class Validate>
SettingResult store_list(RunSettings& s, T RunSettings::*f, bool RunSettings::*set, const WString& key,
                         const WString& value, Validate validate) {
  T v;
  if (!validate(key, value, v)) return SettingResult::kRefused;
  s.*f = std::move(v);
  s.*set = true;
  return SettingResult::kStored;
}

SettingResult store(RunSettings& s, const KeySpec& k, const WString& key, const WString& value) {
  switch (k.rule) {
    case Rule::kColumn:
    case Rule::kPositiveColumn: {
      int64_t v = 0;
      const bool ok = k.rule == Rule::kColumn ? parse_column_index(key, value, v) : parse_positive_int(key, value, v);
      if (!ok) return SettingResult::kRefused;
      s.*k.integer = zero_based(v);
      s.*k.set = true;
      return SettingResult::kStored;
    }
    case Rule::kPositiveInt:
      return store_scalar(s, k.integer, k.set, key, value, parse_positive_int);
    case Rule::kNonnegativeInt:
      return store_scalar(s, k.integer, k.set, key, value, parse_nonnegative_int);
    case Rule::kCount: {
      int64_t v = 0;
      if (!parse_nonnegative_int(key, value, v)) return SettingResult::kRefused;
      s.*k.count = static_cast<uint64_t>(v);
      s.*k.set = true;
      return SettingResult::kStored;
    }
    case Rule::kReal:
      return store_scalar(s, k.real, k.set, key, value, parse_real);
    case Rule::kPositiveReal:
      return store_scalar(s, k.real, k.set, key, value, parse_positive_real);
    case Rule::kRelaxation:
      return store_scalar(s, k.real, k.set, key, value, parse_relaxation_factor);
    case Rule::kYesNo:
      return store_scalar(s, k.flag, k.set, key, value, parse_yes_no);
    case Rule::kPlusMinusOne:
      return store_scalar(s, k.flag, k.set, key, value, parse_plus_minus_one);
    case Rule::kRealList:
      return store_list(s, k.reals, k.set, key, value, parse_real_list);
    case Rule::kNonnegativeRealList:
      return store_list(s, k.reals, k.set, key, value, parse_nonnegative_real_list);
    case Rule::kBoundsList:
      return store_list(s, k.reals, k.set, key, value, parse_bounds_list);
    case Rule::kBoundaryConditions:
      return store_list(s, k.integers, k.set, key, value, parse_boundary_conditions);
    case Rule::kNonnegativeList:
      return store_list(s, k.integers, k.set, key, value, parse_nonnegative_list);
    case Rule::kEntityColumns: {
      Int64Array v;
      if (!parse_positive_list(key, value, v)) return SettingResult::kRefused;
      for (uint64_t i = 0; i < v.count; ++i) v.data[i] = zero_based(v.data[i]);
      s.*k.integers = std::move(v);
      s.*k.set = true;
      return SettingResult::kStored;
    }
    case Rule::kNameList:
      return store_list(s, k.names, k.set, key, value, parse_name_list);
    case Rule::kLayerRef:
      return store_layer_ref(s, key, value);
    case Rule::kResAnomaly:
    case Rule::kResAnomalyFlat:
    case Rule::kIpAnomaly:
    case Rule::kIpAnomalyFlat:
    case Rule::kBoreholeAnomaly:
      return store_anomaly(s, k, key, value);
    case Rule::kIgnored:
      return SettingResult::kIgnored;
  }
  return SettingResult::kUnknown;
}

}  // namespace

SettingResult store_project_setting(RunSettings& settings, const WString& key, const WString& value) noexcept {
  for (const KeySpec& k : kKeys) {
    if (k.key == key.view()) return store(settings, k, key, value);
  }
  return SettingResult::kUnknown;
}
