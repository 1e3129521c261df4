#pragma once
// The Camera node's numbers: the custom capture size handed to the view
// settings and the background colour compared with the renderer's.
#include <cstdint>

// A capture field's value as a pixel count: fractions dropped; negative,
// not finite or beyond 64 bits gives 0 (export at the window's own size).
uint64_t capture_size_from_value(double value) noexcept;

// The background the colour widget asks for (each channel / 256) and
// whether it differs from the renderer's current one in any component.
bool background_differs(const uint64_t rgb[3], const double current[3], double wanted[3]) noexcept;
