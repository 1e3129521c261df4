#include "ert/model/run_settings_ops.h"

#include "ert/model/data_set.h"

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

}  // namespace

bool copy_run_settings(RunSettings& target, const RunSettings& source) noexcept {
  if (&target == &source) return true;
  bool ok = true;
#define BRELITH_COPY_SETTING(type, key, ...) ok = copy_setting(target.key, source.key) && ok;
  BRELITH_RUN_SETTINGS_KEYS(BRELITH_COPY_SETTING)
#undef BRELITH_COPY_SETTING
  return ok;
}

void destroy_run_settings(RunSettings& settings) noexcept { release_settings_lists(settings); }
