/*
 * Thins, moves and tests sets of 3D points. Thinning works group by group on plan distance alone:
 * it marks points in a byte array, then compacts the three coordinate arrays with one shared index
 * list so that they stay parallel. The z values take no part in choosing points; they only follow
 * their x and y.
 */
#include "core/point_groups.h"

#include <cmath>

namespace {

// The kept points of one group in their order; false when memory runs out.
bool keep_points(DoubleArray& x, DoubleArray& y, DoubleArray& z, const ByteArray& keep) noexcept {
  // All three gathered copies must exist before the first one is installed, so running out of
  // memory leaves the group whole.
  const Int64Array kept = keep.true_indices();
  if (!kept.has_data()) return false;
  DoubleArray kx = x.gather_by_index(kept);
  DoubleArray ky = y.gather_by_index(kept);
  DoubleArray kz = z.gather_by_index(kept);
  if (!kx.has_data() || !ky.has_data() || !kz.has_data()) return false;
  x = std::move(kx);
  y = std::move(ky);
  z = std::move(kz);
  return true;
}

// A greedy pass: each point still kept when visited drops the later ones too close to it. With
// min_distance 5 and points on a line at 0, 3, 5 and 6, the point at 0 drops 3 but not 5 (25 < 25
// is false), then 5 drops 6, leaving 0 and 5.
bool decimate_group(DoubleArray& x, DoubleArray& y, DoubleArray& z, double min_distance) noexcept {
  const uint64_t n = x.has_data() ? x.count : 0;
  if (n < 2) return true;
  ByteArray keep;
  DoubleArray d;
  if (!keep.resize(n) || !d.resize(n)) return false;
  keep.fill(1);
  for (uint64_t i = 0; i < n; ++i) {
    const double dy = y.data[i] - y.data[0];
    const double dx = x.data[i] - x.data[0];
    d.data[i] = std::sqrt(dy * dy + dx * dx);
  }
  Int64Array visit;
  DoubleArray sorted = DoubleArray::sorted_copy(d.slice(0, n - 1), visit);
  if (!sorted.has_data()) return false;
  const double limit = min_distance * min_distance;
  for (uint64_t k = 0; k + 1 < n; ++k) {
    const uint64_t c = static_cast<uint64_t>(visit.data[k]);
    // A dropped point must not drop others, or gaps wider than needed would open.
    if (!keep.data[c]) continue;
    for (uint64_t m = k + 1; m < n; ++m) {
      const uint64_t o = static_cast<uint64_t>(visit.data[m]);
      if (!keep.data[o]) continue;
      // Points farther from the first point than d[c] + min_distance cannot
      // lie within min_distance of c.
      if (d.data[o] - d.data[c] > min_distance) break;
      const double dy = y.data[c] - y.data[o];
      const double dx = x.data[c] - x.data[o];
      if (dy * dy + dx * dx < limit) keep.data[o] = 0;
    }
  }
  if (keep.all_set()) return true;
  return keep_points(x, y, z, keep);
}

}  // namespace

bool PointGroups::append_group(DoubleArray gx, DoubleArray gy, DoubleArray gz, ByteArray flag) noexcept {
  return x.append(std::move(gx)) && y.append(std::move(gy)) && z.append(std::move(gz)) && flags.append_array(flag);
}

void PointGroups::rotate_translate(double angle, double dx, double dy, double dz) noexcept {
  for (uint64_t g = 0; g < x.count; ++g) {
    DoubleArray& gx = x.data[g];
    // The x count bounds the y and z accesses too, so the three arrays must be equally long.
    for (uint64_t p = 0; gx.has_data() && p < gx.count; ++p) {
      rotate_point(gx.data[p], y.data[g].data[p], z.data[g].data[p], angle, dx, dy, dz);
    }
  }
}

double rotate_point(double& x, double& y, double& z, double angle, double dx, double dy, double dz) noexcept {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // The new y needs the old x, which the next line overwrites.
  const double x0 = x;
  x = c * x0 - s * y + dx;
  y = s * x0 + c * y + dy;
  z = z + dz;
  return z;
}

bool decimate_point_groups(PointGroups& groups, double min_distance) noexcept {
  // Squared, a negative or NaN distance would still thin the points.
  if (!std::isfinite(min_distance) || !(min_distance > 0)) return true;
  bool ok = true;
  for (uint64_t g = 0; g < groups.x.count; ++g) {
    // The call stands left of && so that a failure in one group does not keep the later groups
    // from being thinned.
    ok = decimate_group(groups.x.data[g], groups.y.data[g], groups.z.data[g], min_distance) && ok;
  }
  return ok;
}

bool point_inside_convex_hull(double px, double py, double pz, const Surface& surface) noexcept {
  const Int64Matrix& t = surface.triangles;
  for (uint64_t r = 0; !t.is_empty() && r < t.rows; ++r) {
    const uint64_t a = static_cast<uint64_t>(t.at(r, 0));
    const uint64_t b = static_cast<uint64_t>(t.at(r, 1));
    const uint64_t c = static_cast<uint64_t>(t.at(r, 2));
    const double ax = surface.x.data[a], ay = surface.y.data[a], az = surface.z.data[a];
    const double ux = surface.x.data[b] - ax, uy = surface.y.data[b] - ay, uz = surface.z.data[b] - az;
    const double wx = surface.x.data[c] - ax, wy = surface.y.data[c] - ay, wz = surface.z.data[c] - az;
    const double qx = px - ax, qy = py - ay, qz = pz - az;
    // Q . (U x W) > 0: on the outer side of this face.
    const double outward = qx * (uy * wz - uz * wy) + qy * (uz * wx - ux * wz) + qz * (ux * wy - uy * wx);
    // For a = (0,0,0), b = (1,0,0), c = (0,1,0), a point at z = 2 gives 2 and is outside; one in
    // the plane gives 0 and passes.
    if (outward > 0.0) return false;
  }
  return true;
}
