#pragma once
// Point positions of the surface-wave inversion (metres).
#include <cmath>
#include <cstdint>

#include "code/seismic/engine/seismic_points.h"

struct SaswPoint {
  double x, y, z;
};

// The caller keeps i within all three coordinate arrays.
inline SaswPoint sasw_point(const SeismicPointSet& set, uint64_t i) noexcept {
  return {set.x.data[i], set.y.data[i], set.z.data[i]};
}

inline double sasw_distance(const SaswPoint& a, const SaswPoint& b) noexcept {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
