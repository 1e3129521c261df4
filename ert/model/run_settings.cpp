/*
 * Resets a settings record by expanding the key list into one reset_setting call per key, with the
 * value type choosing the treatment at compile time. The constructor uses the same reset, so new
 * and reused records end up alike.
 */
#include "ert/model/run_settings.h"

#include <initializer_list>

namespace {

// The element type a key's default is written in.
template <class T>
struct DefaultElement {
  using type = T;
};
template <class E>
struct DefaultElement<DynArray<E>> {
  using type = E;
};
// Matrix is no DynArray, so its element type is named here to give the default list a type.
template <>
struct DefaultElement<Matrix> {
  using type = double;
};

constexpr bool is_column_rule(KeyRule rule) { return rule == KeyRule::kColumn || rule == KeyRule::kPositiveColumn; }

template <KeyRule R, class T>
void reset_setting(Setting<T>& setting, std::initializer_list<typename DefaultElement<T>::type> defaults) noexcept {
  if constexpr (!std::is_class_v<T>) {
    static_assert(!is_column_rule(R) || std::is_same_v<T, int64_t>);
    // Needs at least one default, so every scalar key must list one. A column default of 3 is
    // stored as 2, while -1 stays -1.
    const T value = *defaults.begin();
    if constexpr (is_column_rule(R)) {
      setting.value = stored_column(value);
    } else {
      setting.value = value;
    }
  } else if constexpr (std::is_arithmetic_v<typename DefaultElement<T>::type> && !std::is_same_v<T, Matrix>) {
    // A fresh array per record, so that no two records share a default list.
    setting.get() = make_array(defaults);
  } else {
    setting.release();
  }
  setting.set = false;
}

}  // namespace

RunSettings::RunSettings() noexcept { construct_run_settings(*this); }

RunSettings& construct_run_settings(RunSettings& record) noexcept {
#define BRELITH_RESET_SETTING(type, key, rule, write, mask, ...) \
  reset_setting<KeyRule::rule>(record.key, {__VA_ARGS__});
  BRELITH_RUN_SETTINGS_KEYS(BRELITH_RESET_SETTING)
#undef BRELITH_RESET_SETTING
  record.data_rotation_angle.value = 0.0;
  record.data_rotation_angle.set = false;
  return record;
}

uint64_t thread_count(const RunSettings& settings) noexcept {
  const int64_t requested = settings.pc_num_core;
  // Testing before the cast keeps a negative request from wrapping to a huge count.
  return requested < 1 ? 1 : static_cast<uint64_t>(requested);
}
