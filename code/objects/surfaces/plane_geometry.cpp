/*
 * Stateless helpers for vectors and lines in the plane. Line directions keep their length, so a
 * line parameter counts multiples of the direction, not distance. Tests for zero are exact,
 * without a tolerance.
 */
#include "code/objects/surfaces/plane_geometry.h"

#include <cmath>
#include <limits>

PlaneVector point_along_direction2(const PlaneVector& p, const PlaneVector& d, double s) noexcept {
  const double length = std::sqrt(d.x * d.x + d.y * d.y);
  if (length == 0.0) return {p.x + s * d.x, p.y + s * d.y};
  return {p.x + s * d.x / length, p.y + s * d.y / length};
}

PlaneVector perpendicular_vector2(const PlaneVector& v) noexcept { return {v.y, -v.x}; }

PlaneLine make_line2(const PlaneVector& p, const PlaneVector& q) noexcept { return {p.x, p.y, q.x - p.x, q.y - p.y}; }

PlaneVector intersect_lines2(const PlaneLine& l1, const PlaneLine& l2) noexcept {
  // Cross product of the directions, zero when parallel. For origin (0, 0) direction (1, 0) and
  // origin (3, -1) direction (0, 2), c is 2 and t is 3, giving (3, 0).
  const double c = l2.dy * l1.dx - l2.dx * l1.dy;
  if (c == 0.0) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  const double t = ((l2.ox - l1.ox) * l2.dy - (l2.oy - l1.oy) * l2.dx) / c;
  return {l1.ox + t * l1.dx, l1.oy + t * l1.dy};
}

PlaneLine offset_line2(PlaneLine& line, double s) noexcept {
  PlaneVector normal{line.dy, -line.dx};
  normalize_plane_vector(normal);
  // Only the origin moves, so repeated calls on the same line add up.
  line.ox += s * normal.x;
  line.oy += s * normal.y;
  return line;
}

PlaneVector project_point_on_line2(const PlaneVector& p, const PlaneLine& line, double& t) noexcept {
  const double length2 = line.dx * line.dx + line.dy * line.dy;
  if (length2 == 0.0) {
    t = 0.0;
    return p;
  }
  // Dividing by the squared length spares a root: direction (2, 0) from the origin and p (3, 4)
  // give t = 1.5, foot (3, 0).
  t = ((p.y - line.oy) * line.dy + (p.x - line.ox) * line.dx) / length2;
  return {line.ox + line.dx * t, line.oy + line.dy * t};
}

double triangle_area2(const PlaneVector& a, const PlaneVector& b, const PlaneVector& c) noexcept {
  return std::fabs(((c.y - a.y) * b.x + (b.y - c.y) * a.x + (a.y - b.y) * c.x) * 0.5);
}

int side_of_line2(const PlaneLine& line, const PlaneVector& p) noexcept {
  const double ex = line.ox + line.dx, ey = line.oy + line.dy;
  const double w = (ex - line.ox) * (p.y - line.oy) - (ey - line.oy) * (p.x - line.ox);
  if (w == 0.0) return 2;
  return w > 0.0 ? 1 : 0;
}
