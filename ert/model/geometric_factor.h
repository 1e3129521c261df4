#pragma once
// Geometric factor of a four-electrode array over a half-space whose surface
// passes through each current electrode's terrain elevation.
#include <cstdint>

#include "ert/model/electrode_table.h"

// Geometric factor of a degenerate quadrupole (coincident electrodes).
inline constexpr double kDegenerateGeometricFactor = 1e9;

// K in metres of the quadrupole with electrode rows a, b, m, n (each may be
// -1: the remote pole of its role, computed first when not known yet).
// Current electrodes are mirrored at their terrain elevation; coincident
// electrodes or a vanishing sum give kDegenerateGeometricFactor; a row the
// electrode table does not hold gives NaN.
double geometric_factor(ElectrodeTable& electrodes, int64_t a, int64_t b, int64_t m, int64_t n) noexcept;

// An electrode position, metres.
struct ElectrodePoint {
  double x = 0, y = 0, z = 0;
};
// The same factor from the four positions and the terrain elevations of the
// current electrodes (rows of a table not built yet).
double geometric_factor_at(const ElectrodePoint& a, const ElectrodePoint& b, const ElectrodePoint& m,
                           const ElectrodePoint& n, double elevation_a, double elevation_b) noexcept;
