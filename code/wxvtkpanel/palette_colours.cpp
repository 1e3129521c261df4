/*
 * Computes the palette dialog's text colours, blends and row choices from plain numbers, keeping
 * no state. For growing, the row from palette_grow_row is meant to be passed to
 * palette_grow_partner.
 */
#include "code/wxvtkpanel/palette_colours.h"

namespace {

constexpr uint8_t kMidToneLow = 78;
constexpr uint8_t kMidToneHigh = 176;

bool mid_tone(uint8_t channel) { return channel >= kMidToneLow && channel <= kMidToneHigh; }

// The sum is made in int and cannot wrap: 255 and 254 give 254.5, stored as 254.
uint8_t blend_channel(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a + b) * 0.5); }

}  // namespace

PaletteColour palette_text_colour(const PaletteColour& c) noexcept {
  // The inverse of a mid tone is nearly the same tone (120 gives 135), hence black.
  if (mid_tone(c.red) && mid_tone(c.green) && mid_tone(c.blue)) return {0, 0, 0};
  return {static_cast<uint8_t>(255 - c.red), static_cast<uint8_t>(255 - c.green), static_cast<uint8_t>(255 - c.blue)};
}

PaletteColour palette_blend(const PaletteColour& a, const PaletteColour& b) noexcept {
  return {blend_channel(a.red, b.red), blend_channel(a.green, b.green), blend_channel(a.blue, b.blue)};
}

int64_t palette_grow_row(int64_t selected, uint64_t count) noexcept {
  if (selected >= 0 && static_cast<uint64_t>(selected) < count) return selected;
  // A stale selection also lands here: row 7 of 5 gives 4.
  return static_cast<int64_t>(count) - 1;
}

int64_t palette_grow_partner(int64_t e, uint64_t count) noexcept {
  // For an empty list, e = -1 comes back as -1.
  return e + 1 < static_cast<int64_t>(count) ? e + 1 : e;
}

bool palette_can_delete(int64_t selected, uint64_t count) noexcept {
  return selected >= 0 && static_cast<uint64_t>(selected) < count && count > 1;
}
