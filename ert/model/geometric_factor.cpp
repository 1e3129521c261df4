// Geometric factor of a four-electrode array over a half-space whose surface
// passes through each current electrode's terrain elevation: every current
// electrode gets an image mirrored at that elevation, so buried and surface
// electrodes share one formula.
#include "ert/model/geometric_factor.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kFourPi = 12.566370614359172;
// Position of a row the table does not hold: the factor comes out NaN.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

using Point = ElectrodePoint;

bool same_place(const Point& p, const Point& q) { return p.x == q.x && p.y == q.y && p.z == q.z; }

double distance(const Point& p, const Point& q) {
  const double dx = p.x - q.x;
  const double dy = p.y - q.y;
  const double dz = p.z - q.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Position of electrode index in the given role; -1 is the role's remote
// pole, computed first when one of its coordinates is not known yet.
Point electrode_position(ElectrodeTable& t, int64_t index, PoleRole role) {
  if (index == -1) {
    if (std::isnan(t.pole(role, 0)) || std::isnan(t.pole(role, 1)) || std::isnan(t.pole(role, 2))) {
      t.update_remote_poles();
    }
    return {t.pole(role, 0), t.pole(role, 1), t.pole(role, 2)};
  }
  const uint64_t i = static_cast<uint64_t>(index);
  if (i >= t.count) return {kNoValue, kNoValue, kNoValue};
  return {t.x.data[i], t.y.data[i], t.z.data[i]};
}

// Elevation of the mirror plane of a current electrode; 0 at infinity.
double image_elevation(const ElectrodeTable& t, int64_t index) {
  if (index == -1) return 0.0;
  const uint64_t i = static_cast<uint64_t>(index);
  return i < t.count ? t.terrain_elevation.data[i] : kNoValue;
}

}  // namespace

double geometric_factor(ElectrodeTable& electrodes, int64_t a, int64_t b, int64_t m, int64_t n) noexcept {
  const Point pa = electrode_position(electrodes, a, kPoleA);
  const Point pb = electrode_position(electrodes, b, kPoleB);
  const Point pm = electrode_position(electrodes, m, kPoleM);
  const Point pn = electrode_position(electrodes, n, kPoleN);
  return geometric_factor_at(pa, pb, pm, pn, image_elevation(electrodes, a), image_elevation(electrodes, b));
}

double geometric_factor_at(const ElectrodePoint& pa, const ElectrodePoint& pb, const ElectrodePoint& pm,
                           const ElectrodePoint& pn, double ea, double eb) noexcept {
  if (same_place(pa, pb) || same_place(pa, pm) || same_place(pa, pn) || same_place(pb, pm) ||
      same_place(pb, pn) || same_place(pm, pn)) {
    return kDegenerateGeometricFactor;
  }

  const Point ia = {pa.x, pa.y, 2 * ea - pa.z};
  const Point ib = {pb.x, pb.y, 2 * eb - pb.z};
  const double d[8] = {distance(pa, pm), distance(pa, pn), distance(pb, pm), distance(pb, pn),
                       distance(ia, pm), distance(ia, pn), distance(ib, pm), distance(ib, pn)};
  for (double di : d) {
    if (di == 0.0) return kDegenerateGeometricFactor;
  }
  const double s = 1 / d[0] - 1 / d[1] - 1 / d[2] + 1 / d[3] + 1 / d[4] - 1 / d[5] - 1 / d[6] + 1 / d[7];
  if (s == 0.0) return kDegenerateGeometricFactor;
  return kFourPi / s;
}
