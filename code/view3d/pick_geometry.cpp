/*
 * Intersects a pick ray with an axis-aligned plane. The plane's mode first becomes axis indices,
 * so one piece of code serves the three planes; the hit is then snapped and tested against the
 * clipping range and view angle.
 */
#include "code/view3d/pick_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

double length(const double v[3]) noexcept { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The axis the plane of mode is normal to, and the two axes in it.
bool plane_axes(int mode, int& normal, int& a, int& b) noexcept {
  switch (mode) {
    case kPickPlaneXY: normal = 2, a = 0, b = 1; return true;
    case kPickPlaneYZ: normal = 0, a = 1, b = 2; return true;
    case kPickPlaneZX: normal = 1, a = 2, b = 0; return true;
    default: return false;
  }
}

}  // namespace

// For example, 0.26 with step 0.1 gives round(2.6) = 3, so about 0.3. Step 0 is taken out first
// because it would divide by zero.
double snap_to_step(double v, double step) noexcept { return step == 0 ? v : std::round(v / step) * step; }

bool display_position_pickable(int x, int y, int width, int height) noexcept {
  if (x < 0 || y < 0 || width <= 0 || height <= 0) return false;
  if (x >= width || y >= height) return false;
  return !(x == 0 && y == 0);
}

bool pick_on_plane(const PickCamera& camera, const double near_point[3], int mode, double offset, double step,
                   double out[3]) noexcept {
  int normal = 0, a = 0, b = 0;
  if (!plane_axes(mode, normal, a, b)) return false;
  const double* p = camera.position;
  const double* f = camera.focal_point;
  double origin[3], d[3];
  for (int k = 0; k < 3; ++k) {
    origin[k] = camera.parallel ? near_point[k] : p[k];
    d[k] = camera.parallel ? f[k] - p[k] : near_point[k] - p[k];
  }
  // The ray runs parallel to the plane, and the division below would have no finite result.
  if (d[normal] == 0) return false;
  const double t = (offset - origin[normal]) / d[normal];
  double point[3];
  point[a] = snap_to_step(origin[a] + t * d[a], step);
  point[b] = snap_to_step(origin[b] + t * d[b], step);
  // The normal coordinate is the offset itself, not snapped, so the point stays on the plane even
  // when the offset is no multiple of the step.
  point[normal] = offset;

  const double to_near[3] = {near_point[0] - p[0], near_point[1] - p[1], near_point[2] - p[2]};
  const double dist = length(to_near);
  if (camera.near_distance > dist || dist > camera.far_distance) return false;

  const double axis[3] = {p[0] - f[0], p[1] - f[1], p[2] - f[2]};
  const double to_point[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
  const double la = length(axis), lp = length(to_point);
  // A camera on its focal point, or a point on the camera, has no angle.
  if (!(la > 0) || !(lp > 0)) return false;
  const double cosine = (axis[0] * to_point[0] + axis[1] * to_point[1] + axis[2] * to_point[2]) / (la * lp);
  // Rounding can push the cosine of a point on the axis just past 1.
  const double angle = std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegreesPerRadian;
  // A point behind the camera has a negative cosine, hence an angle above 90 degrees. The negated
  // test also rejects NaN.
  if (!(angle <= camera.view_angle)) return false;
  for (int k = 0; k < 3; ++k) out[k] = point[k];
  return true;
}
