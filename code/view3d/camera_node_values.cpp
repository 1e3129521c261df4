/*
 * Converts the capture size and background colour into the form the view needs.
 */
#include "code/view3d/camera_node_values.h"

#include <cmath>

#include "code/widgets/colour_values.h"

uint64_t capture_size_from_value(double value) noexcept {
  // 2^64: the first value that has no unsigned 64-bit integer.
  constexpr double kBeyond = 18446744073709551616.0;
  // Written as negations so that NaN also gives 0; the cast below is defined only inside this
  // range.
  if (!(value >= 0) || !(value < kBeyond)) return 0;
  return static_cast<uint64_t>(value);
}

bool background_differs(const uint64_t rgb[3], const double current[3], double wanted[3]) noexcept {
  bool differs = false;
  for (int k = 0; k < 3; ++k) {
    wanted[k] = vtk_colour_channel(colour_channel(rgb[k]));
    if (wanted[k] != current[k]) differs = true;
  }
  return differs;
}
