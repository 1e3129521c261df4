/*
 * Translates pick modes to labels and back through one table, whose order is the mode number, and
 * checks picker values.
 */
#include "code/view3d/view_settings.h"

#include "code/i18n/message_catalog.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"

// A mode outside the table gets the first label.
const MessageEntry& picker_label(int mode) noexcept {
  static const MessageEntry* const kLabels[kPickModeCount] = {&msg_xy_plane, &msg_yz_plane, &msg_zx_plane,
                                                              &msg_objects};
  return *kLabels[mode >= 0 && mode < kPickModeCount ? mode : 0];
}

int picker_mode_from_label(std::u16string_view text) noexcept {
  for (int mode = 0; mode < kPickModeCount; ++mode)
    if (text == tr(picker_label(mode))) return mode;
  return -1;
}

// A NaN step fails the comparison and is refused.
bool picker_values_apply(int mode, double step) noexcept { return mode >= 0 && mode < kPickModeCount && step >= 0; }
