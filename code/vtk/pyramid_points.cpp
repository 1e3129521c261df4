/*
 * Places the pyramid's five corners by normalising the direction, turning it into two angles, then
 * scaling, rotating and shifting each local corner in that order.
 */
#include "code/vtk/pyramid_points.h"

#include <cmath>

namespace {

// The row order is fixed by kPyramidTriangles, which refers to these points by index, apex first.
constexpr double kLocalPoints[kPyramidPointCount][3] = {
    {0, 0, 1}, {-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}};

}  // namespace

void pyramid_points(double half_size, const double center[3], const double direction[3],
                    double points[kPyramidPointCount][3]) {
  double d[3] = {direction[0], direction[1], direction[2]};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Written as a negation so that a NaN length also falls back to +z.
  if (!(length > 0) || !std::isfinite(length)) {
    d[0] = d[1] = 0;
    d[2] = 1;
  } else {
    for (double& v : d) v /= length;
  }
  // Rz(phi) * Ry(theta) takes +z onto the direction.
  const double theta = std::acos(std::fmax(-1.0, std::fmin(1.0, d[2])));
  const double phi = std::atan2(d[1], d[0]);
  const double ct = std::cos(theta), st = std::sin(theta), cp = std::cos(phi), sp = std::sin(phi);
  for (int i = 0; i < kPyramidPointCount; ++i) {
    const double x = half_size * kLocalPoints[i][0];
    const double y = half_size * kLocalPoints[i][1];
    const double z = half_size * kLocalPoints[i][2];
    // For direction +x, theta is 90 degrees and phi 0, so the apex lands half_size along x from
    // the centre.
    const double rx = ct * x + st * z;  // about y
    const double rz = -st * x + ct * z;
    points[i][0] = center[0] + cp * rx - sp * y;  // about z
    points[i][1] = center[1] + sp * rx + cp * y;
    points[i][2] = center[2] + rz;
  }
}
