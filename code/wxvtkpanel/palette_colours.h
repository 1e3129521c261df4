#pragma once
// The rules of the palette dialog, without the toolkit: which text colour
// keeps a row readable on its colour, which row "Grow" blends, and when
// "Delete Selected" may remove a row.
#include <cstdint>

struct PaletteColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const PaletteColour&) const = default;
};

// Black on mid tones (every channel within 78..176); otherwise the inverse
// colour (255 - channel).
PaletteColour palette_text_colour(const PaletteColour& background) noexcept;

// Each channel the integer part of (a + b) x 0.5.
PaletteColour palette_blend(const PaletteColour& a, const PaletteColour& b) noexcept;

// The row "Grow" inserts after: the selected one, or the last (count - 1)
// when none is selected (selected < 0); -1 for an empty list.
int64_t palette_grow_row(int64_t selected, uint64_t count) noexcept;
// The row blended with row e: the next one, or e itself when e is the last.
int64_t palette_grow_partner(int64_t e, uint64_t count) noexcept;

// "Delete Selected" removes a row only when one is selected and it is not
// the last colour left.
bool palette_can_delete(int64_t selected, uint64_t count) noexcept;
