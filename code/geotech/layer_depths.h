#pragma once
// Depths of a column of soil layers stored top first as thicknesses in
// metres: depths are negative, 0 at the surface, and layer i runs from minus
// the sum of the thicknesses above it down by its own thickness. Shared by
// the penetrometer tests and the core samples. Toolkit-free.
#include <cstdint>

// The start (top) depth of layer i of the n thicknesses; 0 for layer 0.
double layer_start_depth(const double* thicknesses, uint64_t i) noexcept;
// The end (bottom) depth of layer i.
double layer_end_depth(const double* thicknesses, uint64_t i) noexcept;
