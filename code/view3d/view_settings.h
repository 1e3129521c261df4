#pragma once
// The view settings of a main window: mouse-position readout, picker
// defaults, custom capture size, transparent PNG and the two perspective
// controls. Kept in the session memory of the window's services (never
// saved); they start with the defaults below at every run.
#include <cstdint>
#include <string_view>

#include "code/i18n/message_entry.h"
#include "code/wxvtkpanel/nodes/program_services.h"

class wxCheckBox;

struct ViewSettings {
  bool show_mouse_position = false;
  int32_t pick_mode = 0;  // 0 XY plane, 1 YZ plane, 2 ZX plane, 3 objects
  double plane_offset = 0;
  double pick_step = 0.1;  // 0 = no snapping
  uint64_t capture_width = 0;  // pixels; see capture_size_applies
  uint64_t capture_height = 0;
  bool transparent_png = false;
  // The camera node's check box and the main window's toggle; set by their
  // builders, kept in step by set_perspective_view. Not owned.
  wxCheckBox* perspective_check = nullptr;
  wxCheckBox* perspective_toggle = nullptr;
};

inline constexpr SessionKey<ViewSettings> kViewSettings{"view settings"};
inline ViewSettings& view_settings(ProgramServices& services) { return services.session.at(kViewSettings); }

// The picker's labels by pick mode 0..3 ("XY Plane" .. "Objects").
inline constexpr int kPickModeCount = 4;
const MessageEntry& picker_label(int mode) noexcept;
// The mode whose label (current language) is text exactly; -1 for none.
int picker_mode_from_label(std::u16string_view text) noexcept;
// Picker values reach a camera style only as a known mode and a step that is
// not negative.
bool picker_values_apply(int mode, double step) noexcept;
