/*
 * Thicknesses are summed afresh on each call: with 2 and 3 metres, layer 1 spans -2 to -5.
 */
#include "code/geotech/layer_depths.h"

double layer_start_depth(const double* thicknesses, uint64_t i) noexcept {
  double s = 0;
  for (uint64_t k = 0; k < i; ++k) s -= thicknesses[k];
  return s;
}

double layer_end_depth(const double* thicknesses, uint64_t i) noexcept {
  return layer_start_depth(thicknesses, i) - thicknesses[i];
}
