#pragma once
// Where a number field's pop-up opens. Toolkit-free.
#include <span>

#include "code/wxvtkpanel/screen_rect.h"

inline constexpr int kFieldPopupGap = 5;

// The pop-up's rectangle for a field shown at field on a panel shown at
// panel, whose other fields are shown at others: below the field, else
// above it, right of it, right of the panel or left of the panel (beside
// the field's row), the first place that lies on the screen and covers no
// other field; below the field when none does.
ScreenRect place_field_popup(const ScreenRect& field, int width, int height, const ScreenRect& panel,
                             std::span<const ScreenRect> others, const ScreenRect& screen) noexcept;
