/*
 * Copies the settings member by member, driven by the SEISMIC_SETTINGS_MEMBERS list.
 */
#include "code/seismic/seismic_settings.h"

bool SeismicSettings::assign(const SeismicSettings& source) noexcept {
  if (this == &source) return true;
  bool ok = true;
// The copy stands left of && so that the remaining members are still copied after one has failed.
#define SEISMIC_SETTINGS_COPY(type, name, ...) \
  ok = seismic_settings_detail::copy_member(name, source.name) && ok;
  SEISMIC_SETTINGS_MEMBERS(SEISMIC_SETTINGS_COPY)
#undef SEISMIC_SETTINGS_COPY
  return ok;
}
