/*
 * Builds the handle shapes of the transform gizmo and turns pointer positions into new placement
 * values. Shapes are made in fractions of the object's extent; measure_local_box supplies the
 * centre and size with which gizmo_local_point places them. For a drag, gizmo_plane_coordinates
 * gives signed in-plane coordinates, and apply_gizmo_drag compares those of the press with the
 * current ones. The plane table links both halves, so a handle and the entries it changes use the
 * same axes.
 */
#include "code/wxvtkpanel/transform_gizmo_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// In each row u, v and normal follow one another cyclically, which makes a positive turn run from
// u towards v. The entries derive from the axes: rotation is 3 + normal, moves are u and v, scales
// are 6 + u and 6 + v. For "ZX" (2, 0, 1) that gives 4, 2, 0, 8, 6.
constexpr GizmoPlaneAxes kPlanes[3] = {
    {1, 2, 0, 3, 1, 2, 7, 8},  // "YZ"
    {2, 0, 1, 4, 2, 0, 8, 6},  // "ZX"
    {0, 1, 2, 5, 0, 1, 6, 7},  // "XY"
};

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kDragPlaneHalfSide = 3.5;

struct Rectangle {
  double u0, u1, v0, v1;
};
struct Ring {
  double inner, outer;
};

// Shapes of handles 0..10: rings for 1 and 2, rectangles for the rest.
constexpr Rectangle kRectangles[kGizmoHandleCount] = {
    {-kDragPlaneHalfSide, kDragPlaneHalfSide, -kDragPlaneHalfSide, kDragPlaneHalfSide},
    {},
    {},
    {-0.7, 0.7, 0.8, 1.0},
    {-0.7, 0.7, -1.0, -0.8},
    {-1.0, -0.8, -0.7, 0.7},
    {0.8, 1.0, -0.7, 0.7},
    {-1.0, -0.8, 0.8, 1.0},
    {0.8, 1.0, 0.8, 1.0},
    {-1.0, -0.8, -1.0, -0.8},
    {0.8, 1.0, -1.0, -0.8},
};
constexpr Ring kDisc = {0.0, 0.1};
constexpr Ring kRing = {0.5, 0.6};

void subtract(const double a[3], const double b[3], double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = a[k] - b[k];
}

double length(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

double distance(const double a[3], const double b[3]) {
  double d[3];
  subtract(a, b, d);
  return length(d);
}

// Inner and outer points alternate, so consecutive ids zigzag across the band. With the disc's
// inner radius of 0, all inner points coincide at the centre and the band becomes a filled circle.
GizmoHandleShape ring_shape(const Ring& ring) {
  GizmoHandleShape shape;
  shape.uv.reserve(4 * kGizmoRingSegments);
  for (int j = 0; j < kGizmoRingSegments; ++j) {
    const double angle = 2 * std::numbers::pi * j / kGizmoRingSegments;
    for (double radius : {ring.inner, ring.outer}) {
      shape.uv.push_back(radius * std::cos(angle));
      shape.uv.push_back(radius * std::sin(angle));
    }
  }
  for (int64_t id = 0; id < 2 * kGizmoRingSegments; ++id) shape.strip.push_back(id);
  // Repeating the first pair closes the gap between the last angle and angle 0.
  shape.strip.push_back(0);
  shape.strip.push_back(1);
  return shape;
}

GizmoHandleShape rectangle_shape(const Rectangle& r) {
  // Strip order: both corners of one side, then both of the other, so the
  // two triangles cover the rectangle without crossing.
  return {{r.u0, r.v0, r.u1, r.v0, r.u0, r.v1, r.u1, r.v1}, {0, 1, 2, 3}};
}

}  // namespace

const GizmoPlaneAxes& gizmo_plane_axes(int plane) noexcept {
  return plane >= 1 && plane <= 3 ? kPlanes[plane - 1] : kPlanes[2];
}

GizmoHandleShape gizmo_handle_shape(int index) {
  // The disc and ring must be handled before the table lookup, because their rows in kRectangles
  // are empty placeholders.
  if (index == kGizmoMove) return ring_shape(kDisc);
  if (index == kGizmoRotate) return ring_shape(kRing);
  if (index < 0 || index >= kGizmoHandleCount) return {};
  return rectangle_shape(kRectangles[index]);
}

void gizmo_local_point(int plane, const double centre[3], const double size[3], double u, double v,
                       double out[3]) noexcept {
  const GizmoPlaneAxes& axes = gizmo_plane_axes(plane);
  // Starting from the centre leaves the coordinate along the plane's normal at the centre.
  for (int k = 0; k < 3; ++k) out[k] = centre[k];
  out[axes.u] += u * size[axes.u];
  out[axes.v] += v * size[axes.v];
}

bool measure_local_box(const TransformMatrix& full, const double bounds[6], double centre[3],
                       double size[3]) noexcept {
  TransformMatrix inverse;
  if (!invert_transform_matrix(full, inverse)) {
    for (int k = 0; k < 3; ++k) centre[k] = size[k] = 0;
    return false;
  }
  for (int k = 0; k < 3; ++k) centre[k] = (bounds[2 * k] + bounds[2 * k + 1]) / 2;
  transform_point(inverse, centre);
  double low[3];
  double high[3];
  // The bits of corner choose minimum or maximum for x, y and z: corner 5 (binary 101) takes x
  // max, y min, z max. All eight are needed, since after a rotation any of them can be the extreme
  // along a local axis.
  for (int corner = 0; corner < 8; ++corner) {
    double p[3] = {bounds[corner & 1], bounds[2 + ((corner >> 1) & 1)], bounds[4 + ((corner >> 2) & 1)]};
    transform_point(inverse, p);
    for (int k = 0; k < 3; ++k) {
      low[k] = corner == 0 ? p[k] : std::min(low[k], p[k]);
      high[k] = corner == 0 ? p[k] : std::max(high[k], p[k]);
    }
  }
  for (int k = 0; k < 3; ++k) size[k] = high[k] - low[k];
  return true;
}

// The cross product's length is the area of the parallelogram on PA and PB; divided by the base AB
// it leaves the height. When A equals B this is 0 / 0, so the result is not a number.
double distance_to_line(const double p[3], const double a[3], const double b[3]) noexcept {
  double pa[3];
  double pb[3];
  double ab[3];
  subtract(p, a, pa);
  subtract(p, b, pb);
  subtract(b, a, ab);
  const double cross[3] = {pa[1] * pb[2] - pa[2] * pb[1], pa[2] * pb[0] - pa[0] * pb[2],
                           pa[0] * pb[1] - pa[1] * pb[0]};
  return length(cross) / length(ab);
}

// A distance has no sign, so the mirrored points supply it. With O at the origin, B (1,0,0), D
// (0,1,0) and q (-2,3,0), the distance to O-D is 2 and q is nearer to (-1,0,0) than to B, giving
// -2; the second coordinate stays 3.
void plane_coordinates(const double q[3], const double o[3], const double b[3], const double d[3],
                       double out[2]) noexcept {
  double mirror_b[3];
  double mirror_d[3];
  for (int k = 0; k < 3; ++k) {
    mirror_b[k] = 2 * o[k] - b[k];
    mirror_d[k] = 2 * o[k] - d[k];
  }
  out[0] = distance_to_line(q, o, d);
  if (distance(q, mirror_b) < distance(q, b)) out[0] = -out[0];
  out[1] = distance_to_line(q, o, b);
  if (distance(q, mirror_d) < distance(q, d)) out[1] = -out[1];
}

void gizmo_plane_coordinates(int plane, const double frame[4][3], const double point[3], double out[2]) noexcept {
  const GizmoPlaneAxes& axes = gizmo_plane_axes(plane);
  // Entry 0 of frame is the origin, so the unit point of axis k sits at 1 + k.
  plane_coordinates(point, frame[0], frame[1 + axes.u], frame[1 + axes.v], out);
}

bool apply_gizmo_drag(const GizmoDragStep& step, const double start[9], double values[9]) noexcept {
  const GizmoPlaneAxes& axes = gizmo_plane_axes(step.plane);
  const double ua = step.press_uv[0];
  const double va = step.press_uv[1];
  const double ub = step.drag_uv[0];
  const double vb = step.drag_uv[1];
  double out[9];
  // The step works on a copy, so entries the mode doesn't touch keep their current values and a
  // refused step leaves values as it was.
  std::copy(values, values + 9, out);
  switch (step.mode) {
    case kGizmoMove: {
      // The in-plane movement is turned by the plane's rotation angle before it is added to the
      // position: at 90 degrees a drag of 1 along u moves the object by 1 along v.
      const double theta = start[axes.rotation_entry] * std::numbers::pi / 180;
      const double du = ub - ua;
      const double dv = vb - va;
      out[axes.move_u_entry] = start[axes.move_u_entry] + du * std::cos(theta) - dv * std::sin(theta);
      out[axes.move_v_entry] = start[axes.move_v_entry] + du * std::sin(theta) + dv * std::cos(theta);
      break;
    }
    case kGizmoRotate:
      // Crossing the negative u axis makes the difference jump by 360 degrees: from 170 to -170 it
      // adds -340 instead of 20, which is the same orientation.
      out[axes.rotation_entry] =
          start[axes.rotation_entry] + (std::atan2(vb, ub) - std::atan2(va, ua)) * kDegreesPerRadian;
      break;
    case kGizmoScaleV1:
    case kGizmoScaleV2: {
      // Scaling is relative to the press: pressed at 0.9 and dragged to 1.8, the factor is 2.
      // Dragging past the axis makes it negative.
      const double f = vb / va;
      out[axes.scale_v_entry] = f * start[axes.scale_v_entry];
      if (step.lock_ratio) out[axes.scale_u_entry] = f * start[axes.scale_u_entry];
      break;
    }
    case kGizmoScaleU1:
    case kGizmoScaleU2: {
      const double f = ub / ua;
      out[axes.scale_u_entry] = f * start[axes.scale_u_entry];
      if (step.lock_ratio) out[axes.scale_v_entry] = f * start[axes.scale_v_entry];
      break;
    }
    default: {
      // The enum names only the first and last corner, so all four are matched here by range; idle
      // and unknown modes are refused.
      if (step.mode < kGizmoCorner1 || step.mode > kGizmoCorner4) return false;
      double fu = ub / ua;
      double fv = vb / va;
      // The geometric mean gives both axes one factor: 4 and 1 become 2 and 2. Factors of opposite
      // sign give a NaN, which the check below rejects.
      if (step.lock_ratio) fu = fv = std::sqrt(fu * fv);
      out[axes.scale_u_entry] = fu * start[axes.scale_u_entry];
      out[axes.scale_v_entry] = fv * start[axes.scale_v_entry];
      break;
    }
  }
  for (double x : out) {
    if (!std::isfinite(x)) return false;
  }
  std::copy(out, out + 9, values);
  return true;
}
