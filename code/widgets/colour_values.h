#pragma once
// The numbers behind the transparency and colour widgets.
//
// Transparency 0 is opaque; it is saved as a whole percentage. Colours are
// 0..255 per channel; VTK receives channel / 256, not / 255, so white gives
// 0.99609375 (the colour widget's rule; other colour sources divide by 255).
#include <cstdint>

#include "core/dyn_array.h"

// value x 100 rounded to the nearest integer (halves away from zero).
int64_t transparency_record_number(double value) noexcept;
// The saved number back as a transparency.
double transparency_from_record(double number) noexcept;
// What a VTK property's opacity becomes.
double opacity_of_transparency(double transparency) noexcept;

struct ColourRgb {
  uint8_t red = 240;
  uint8_t green = 240;
  uint8_t blue = 240;
};

// A channel given as an unsigned number: values above 254 become 255.
uint8_t colour_channel(uint64_t value) noexcept;
// channel / 256.
double vtk_colour_channel(uint8_t channel) noexcept;
// 1 - channel / 256.
double vtk_inverse_colour_channel(uint8_t channel) noexcept;

// A saved colour list: only exactly three numbers make a colour, each
// clamped to 0..255 (values up to 0 give 0, 255 and above give 255, others
// truncated; a number that is not finite gives 0). false, colour untouched,
// for a list of another length.
bool colour_from_record(const DoubleArray& list, ColourRgb& colour) noexcept;
// The list [red, green, blue] a colour is saved as.
Int64Array colour_record_list(const ColourRgb& colour) noexcept;
