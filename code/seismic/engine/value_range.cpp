/*
 * Settles the length of a stepped range in floating point and checks it before converting it to an
 * integer and allocating.
 */
#include "code/seismic/engine/value_range.h"

#include <cmath>

namespace {

// Counts at or above 2^63 cannot be an element count of any block.
constexpr double kCountLimit = 9.2233720368547758e18;

}  // namespace

DoubleArray make_value_range(double first, double last, double step) noexcept {
  DoubleArray out;
  if (!std::isfinite(first) || !std::isfinite(last) || !std::isfinite(step) || step == 0.0) return out;
  if (first == last) return make_array<double>({first});
  // From 0 to 1 by 0.3 gives 3 steps, so 4 values ending near 0.9.
  const double steps = std::floor(std::fabs((last - first) / step));
  // Finite inputs can still overflow to infinity above.
  if (!std::isfinite(steps) || steps + 1.0 >= kCountLimit) return out;
  const uint64_t n = static_cast<uint64_t>(steps) + 1;
  if (!out.resize(n)) return out;
  double value = first;
  for (uint64_t i = 0; i < n; ++i) {
    out.data[i] = value;
    value += step;
  }
  return out;
}
