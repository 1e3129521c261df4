// The settings keys of the keyword project file: each key of the run
// settings' list validated by its rule and stored with its set flag, and the
// few keys kept in another key's setting or not kept at all.
#include "ert/project/project_keys.h"

#include <string_view>
#include <type_traits>

#include "core/message_table.h"
#include "core/report.h"
#include "ert/project/project_validators.h"

namespace {

// The anomaly keys: the two of the matrix list and their flat-grid forms.
enum class AnomalyKey : uint8_t { kRes, kResFlat, kIp, kIpFlat, kBorehole };

// Keys a file may carry that have no setting of their own: the flat-grid
// anomaly keys, and keys written by other programs that are not kept.
constexpr std::u16string_view kResAnomalyFlatKey = u"res_anomaly_to_flat_grid";
constexpr std::u16string_view kIpAnomalyFlatKey = u"ip_anomaly_to_flat_grid";
constexpr std::u16string_view kIgnoredKeys[] = {u"elec_cable_id_col", u"elec_count", u"data_count", u"topo_id",
                                                u"topo_count"};

constexpr std::u16string_view kNeedTwoValues = u"Error: Needed 2 values (coordinate x and y) for ";

SettingResult refused_memory() {
  report_memory_error();
  return SettingResult::kRefused;
}

SettingResult store_anomaly(RunSettings& s, AnomalyKey kind, const WString& key, const WString& value) {
  const bool borehole_key = kind == AnomalyKey::kRes || kind == AnomalyKey::kResFlat || kind == AnomalyKey::kBorehole;
  Matrix box, borehole;
  if (!parse_anomaly(key, value, box, borehole_key ? &borehole : nullptr)) return SettingResult::kRefused;
  if (box.has_data()) {
    if (kind == AnomalyKey::kBorehole) {
      // A box given for a borehole key adds no row.
      s.borehole_res_anomaly.set = true;
      return SettingResult::kStored;
    }
    const bool flat = kind == AnomalyKey::kResFlat || kind == AnomalyKey::kIpFlat;
    box.at(0, 0) = flat ? 1.0 : 0.0;
    const bool res = kind == AnomalyKey::kRes || kind == AnomalyKey::kResFlat;
    Setting<Matrix>& target = res ? s.res_anomaly : s.ip_anomaly;
    if (!target.append_matrix_rows(box)) return refused_memory();
    target.set = true;
    return SettingResult::kStored;
  }
  // A borehole under the flat-grid key is accepted and kept nowhere.
  if (kind == AnomalyKey::kResFlat) return SettingResult::kStored;
  if (!s.borehole_res_anomaly.append_matrix_rows(borehole)) return refused_memory();
  s.borehole_res_anomaly.set = true;
  return SettingResult::kStored;
}

SettingResult store_layer_ref(Setting<DoubleArray>& layer_ref, const WString& key, const WString& value) {
  DoubleArray v;
  if (!parse_real_list(key, value, v)) return SettingResult::kRefused;
  if (v.count == 1 && v.data[0] == -1.0) {
    v.release();  // -1: no reference point
  } else if (v.count != 0 && v.count != 2) {
    report_error(concat_wstring(wstring_from_utf16(kNeedTwoValues), key));
    return SettingResult::kRefused;
  }
  layer_ref.store(std::move(v));
  return SettingResult::kStored;
}

// The validator of a rule that parses straight into the value.
template <KeyRule R>
constexpr auto validator() {
  if constexpr (R == KeyRule::kColumn) return parse_column_index;
  if constexpr (R == KeyRule::kPositiveColumn || R == KeyRule::kPositiveInt) return parse_positive_int;
  if constexpr (R == KeyRule::kNonnegativeInt || R == KeyRule::kCount) return parse_nonnegative_int;
  if constexpr (R == KeyRule::kReal) return parse_real;
  if constexpr (R == KeyRule::kPositiveReal) return parse_positive_real;
  if constexpr (R == KeyRule::kRelaxation) return parse_relaxation_factor;
  if constexpr (R == KeyRule::kYesNo) return parse_yes_no;
  if constexpr (R == KeyRule::kPlusMinusOne) return parse_plus_minus_one;
  if constexpr (R == KeyRule::kRealList) return parse_real_list;
  if constexpr (R == KeyRule::kNonnegativeRealList) return parse_nonnegative_real_list;
  if constexpr (R == KeyRule::kBoundsList) return parse_bounds_list;
  if constexpr (R == KeyRule::kBoundaryConditions) return parse_boundary_conditions;
  if constexpr (R == KeyRule::kNonnegativeList) return parse_nonnegative_list;
  if constexpr (R == KeyRule::kEntityColumns) return parse_positive_list;
  if constexpr (R == KeyRule::kNameList) return parse_name_list;
}

// One key of the list: its value validated by its rule and stored with its
// set flag.
template <KeyRule R, class T>
SettingResult store(RunSettings& s, Setting<T>& setting, const WString& key, const WString& value) {
  if constexpr (R == KeyRule::kIgnored) {
    return SettingResult::kIgnored;
  } else if constexpr (R == KeyRule::kNotRead) {
    return SettingResult::kUnknown;
  } else if constexpr (R == KeyRule::kLayerRef) {
    return store_layer_ref(setting, key, value);
  } else if constexpr (R == KeyRule::kResAnomaly) {
    return store_anomaly(s, AnomalyKey::kRes, key, value);
  } else if constexpr (R == KeyRule::kIpAnomaly) {
    return store_anomaly(s, AnomalyKey::kIp, key, value);
  } else if constexpr (R == KeyRule::kBoreholeAnomaly) {
    return store_anomaly(s, AnomalyKey::kBorehole, key, value);
  } else {
    // Counts parse as signed integers; every other rule parses into the value's own type.
    using Parsed = std::conditional_t<R == KeyRule::kCount, int64_t, T>;
    Parsed v{};
    if (!validator<R>()(key, value, v)) return SettingResult::kRefused;
    if constexpr (R == KeyRule::kColumn || R == KeyRule::kPositiveColumn) {
      setting.store(stored_column(v));
    } else if constexpr (R == KeyRule::kEntityColumns) {
      for (uint64_t i = 0; i < v.count; ++i) v.data[i] = stored_column(v.data[i]);
      setting.store(std::move(v));
    } else if constexpr (R == KeyRule::kCount) {
      setting.store(static_cast<uint64_t>(v));
    } else {
      setting.store(std::move(v));
    }
    return SettingResult::kStored;
  }
}

}  // namespace

SettingResult store_project_setting(RunSettings& settings, const WString& key, const WString& value) noexcept {
  const std::u16string_view name = key.view();
#define BRELITH_STORE_SETTING(type, setting_key, rule, ...) \
  if (name == u## #setting_key) return store<KeyRule::rule>(settings, settings.setting_key, key, value);
  BRELITH_RUN_SETTINGS_KEYS(BRELITH_STORE_SETTING)
#undef BRELITH_STORE_SETTING
  if (name == kResAnomalyFlatKey) return store_anomaly(settings, AnomalyKey::kResFlat, key, value);
  if (name == kIpAnomalyFlatKey) return store_anomaly(settings, AnomalyKey::kIpFlat, key, value);
  for (std::u16string_view ignored : kIgnoredKeys) {
    if (name == ignored) return SettingResult::kIgnored;
  }
  return SettingResult::kUnknown;
}
