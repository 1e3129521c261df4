/*
 * Tries a fixed series of places around a number field and returns the first that fits, keeping no
 * state between calls.
 */
#include "code/widgets/field_popup_place.h"

#include <algorithm>

namespace {

bool covers_one_of(const ScreenRect& r, std::span<const ScreenRect> others) noexcept {
  return std::any_of(others.begin(), others.end(), [&](const ScreenRect& o) { return overlaps(r, o); });
}

}  // namespace

ScreenRect place_field_popup(const ScreenRect& field, int width, int height, const ScreenRect& panel,
                             std::span<const ScreenRect> others, const ScreenRect& screen) noexcept {
  // The panel's edges at the field's row.
  const ScreenRect row{panel.x, field.y, panel.width, field.height};
  // The array order is the order of preference. row spans the panel's width at the field's height,
  // so the last two places are beside the whole panel.
  const struct {
    const ScreenRect& anchor;
    Side side;
  } places[] = {{field, Side::kBelow}, {field, Side::kAbove}, {field, Side::kRight}, {row, Side::kRight},
                {row, Side::kLeft}};
  for (const auto& p : places) {
    const ScreenRect r = beside(p.anchor, p.side, width, height, screen, kFieldPopupGap);
    if (lies_inside(r, screen) && !covers_one_of(r, others)) return r;
  }
  // This last resort is returned without being tested against the screen or the other fields.
  return {field.x, field.bottom() + kFieldPopupGap, width, height};
}
