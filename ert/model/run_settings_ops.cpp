/*
 * Copies and releases run settings by expanding one key list macro per operation, so a key added
 * to that list is handled without an edit here. Values of class type go through their own assign
 * and release; plain ones are assigned directly or left alone.
 */
#include "ert/model/run_settings_ops.h"

namespace {

template <class T>
bool copy_setting(Setting<T>& target, const Setting<T>& source) noexcept {
  bool ok = true;
  if constexpr (std::is_class_v<T>) {
    ok = target.assign(source);
  } else {
    target.value = source.value;
  }
  target.set = source.set;
  return ok;
}

// Lists, name lists and matrices give their storage back; scalars stay.
template <class T>
void release_setting(Setting<T>& setting) noexcept {
  if constexpr (std::is_class_v<T>) setting.release();
}

}  // namespace

bool copy_run_settings(RunSettings& target, const RunSettings& source) noexcept {
  if (&target == &source) return true;
  bool ok = true;
// The copy stands left of && ok, so a list that fails does not stop the later keys from being
// copied.
#define BRELITH_COPY_SETTING(type, key, ...) ok = copy_setting(target.key, source.key) && ok;
  BRELITH_RUN_SETTINGS_KEYS(BRELITH_COPY_SETTING)
#undef BRELITH_COPY_SETTING
  copy_setting(target.data_rotation_angle, source.data_rotation_angle);
  return ok;
}

void destroy_run_settings(RunSettings& settings) noexcept { release_settings_lists(settings); }

void release_settings_lists(RunSettings& settings) noexcept {
#define BRELITH_RELEASE_SETTING(type, key, ...) release_setting(settings.key);
  BRELITH_RUN_SETTINGS_KEYS(BRELITH_RELEASE_SETTING)
#undef BRELITH_RELEASE_SETTING
}
