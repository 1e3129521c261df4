#pragma once
// The geometry of the transform gizmo, without the view: the handles'
// shapes in their plane of the widget's own frame, the in-plane coordinates
// of picked points, and what one drag step does to the widget's nine values
// (transform_values.h: position x, y, z, rotation x, y, z, scale x, y, z).
//
// Planes: 1 "YZ", 2 "ZX", 3 "XY". Handle coordinates (u, v) are fractions of
// the object's extent along the plane's u and v axes, centred on the
// object's centre in the widget's own frame.
#include <cstdint>
#include <vector>

#include "code/wxvtkpanel/transform_values.h"

inline constexpr int kGizmoHandleCount = 11;
inline constexpr int kGizmoRingSegments = 100;

// Which axes and entries of the nine values a plane works on.
struct GizmoPlaneAxes {
  int u;               // axis index 0 x, 1 y, 2 z
  int v;
  int normal;
  int rotation_entry;  // entry turned by the ring
  int move_u_entry;    // entries moved along u and v by the disc
  int move_v_entry;
  int scale_u_entry;
  int scale_v_entry;
};
// plane outside 1..3 gives the "XY" plane's axes.
const GizmoPlaneAxes& gizmo_plane_axes(int plane) noexcept;

// Handle index: 0 the drag plane, 1 the disc (move), 2 the ring (rotate),
// 3..6 the side bars (scale along v, v, u, u), 7..10 the corners.
enum GizmoDragMode : int32_t {
  kGizmoIdle = 0,
  kGizmoMove = 1,
  kGizmoRotate = 2,
  kGizmoScaleV1 = 3,
  kGizmoScaleV2 = 4,
  kGizmoScaleU1 = 5,
  kGizmoScaleU2 = 6,
  kGizmoCorner1 = 7,
  kGizmoCorner4 = 10,
};

// A handle's shape: its points (u, v pairs) and the point ids of its one
// triangle strip. A ring has 200 points, 2j at the inner and 2j + 1 at the
// outer radius at the angle 2 pi j / 100, and a strip through 0..199, 0, 1;
// a rectangle is a strip of its four corners. Empty for an index outside
// 0..10.
struct GizmoHandleShape {
  std::vector<double> uv;
  std::vector<int64_t> strip;
};
GizmoHandleShape gizmo_handle_shape(int index);

// A handle point in the widget's own frame: centre + u x size along the
// plane's u axis + v x size along its v axis.
void gizmo_local_point(int plane, const double centre[3], const double size[3], double u, double v,
                       double out[3]) noexcept;

// The centre and extent, in the widget's own frame, of world bounds (x min,
// x max, y min, y max, z min, z max) seen through the inverse of the
// widget's full matrix. A matrix that cannot be inverted measures the
// object as a point at the frame's origin (false).
bool measure_local_box(const TransformMatrix& full, const double bounds[6], double centre[3],
                       double size[3]) noexcept;

// |(P - A) x (P - B)| / |B - A|.
double distance_to_line(const double p[3], const double a[3], const double b[3]) noexcept;
// (p, q): q's distances from the lines O-D and O-B, each negative when q
// lies nearer to the mirror of B (of D) through O than to B (to D). For B
// and D on perpendicular axes through O: q's coordinates along O->B and
// O->D in world units.
void plane_coordinates(const double q[3], const double o[3], const double b[3], const double d[3],
                       double out[2]) noexcept;
// The same in a plane of the widget: frame holds the world images of the
// widget's local origin and unit points (1,0,0), (0,1,0), (0,0,1).
void gizmo_plane_coordinates(int plane, const double frame[4][3], const double point[3], double out[2]) noexcept;

// One drag step. Every ratio and angle is taken against the values at the
// press (start), so steps never accumulate rounding.
struct GizmoDragStep {
  int32_t mode = kGizmoIdle;
  int plane = 3;
  double press_uv[2] = {0, 0};
  double drag_uv[2] = {0, 0};
  bool lock_ratio = false;
};
// Writes the changed entries into values (the current nine values). A step
// whose ratio or angle is not finite (a press on an axis line, an object of
// zero extent, a negative corner product under lock ratio) changes nothing
// and gives false, as does a mode without a handle.
bool apply_gizmo_drag(const GizmoDragStep& step, const double start[9], double values[9]) noexcept;
