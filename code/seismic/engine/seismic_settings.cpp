/*
 * Looks up the set flag of an arrival-time key by name and copies a whole settings record through
 * the shared member list.
 */
#include "code/seismic/engine/seismic_settings.h"

#include "core/ascii_text.h"

bool* arrival_time_set_flag(ArrivalTimeKeysSet& flags, std::u16string_view key) noexcept {
  struct Key {
    std::u16string_view name;
    bool ArrivalTimeKeysSet::*flag;
  };
  using F = ArrivalTimeKeysSet;
  // A key added to ArrivalTimeKeysSet needs a row here, or its lookup returns null.
  static constexpr Key kKeys[] = {
      {u"atinv_initializemodel", &F::atinv_initializemodel},
      {u"atinv_usesourcedelay", &F::atinv_usesourcedelay},
      {u"atinv_usefastevolution", &F::atinv_usefastevolution},
      {u"atinv_max_num_iterations", &F::atinv_max_num_iterations},
      {u"atinv_smooth_factor", &F::atinv_smooth_factor},
      {u"atinv_therror", &F::atinv_therror},
  };
  for (const Key& k : kKeys) {
    if (same_text_ignoring_case(key, k.name)) return &(flags.*k.flag);
  }
  return nullptr;
}

bool SeismicSettings::assign(const SeismicSettings& source) noexcept {
  if (this == &source) return true;
  bool ok = true;
// Expands to one copy per listed member, so new settings are covered automatically; atinv_set is
// outside the list and is copied by hand.
#define SEISMIC_SETTINGS_COPY(type, name, ...) \
  ok = seismic_settings_detail::copy_member(name, source.name) && ok;
  SEISMIC_SETTINGS_MEMBERS(SEISMIC_SETTINGS_COPY)
#undef SEISMIC_SETTINGS_COPY
  atinv_set = source.atinv_set;
  return ok;
}
