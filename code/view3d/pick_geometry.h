#pragma once
// The geometry of a right-button pick on a coordinate plane: the ray from the
// camera through the pressed pixel, cut with the plane, snapped to the pick
// step and kept only when it lies in front of the camera and inside its
// view cone.
#include <cstdint>

// Pick modes of the camera style (and of the picker settings).
inline constexpr int kPickPlaneXY = 0;  // z = offset
inline constexpr int kPickPlaneYZ = 1;  // x = offset
inline constexpr int kPickPlaneZX = 2;  // y = offset
inline constexpr int kPickObjects = 3;

// v rounded to the nearest multiple of step, halves away from zero; v itself
// for step 0.
double snap_to_step(double v, double step) noexcept;

// A display position (VTK's bottom-up pixels) that a plane pick may use:
// inside the width x height window and not the corner (0, 0).
bool display_position_pickable(int x, int y, int width, int height) noexcept;

struct PickCamera {
  double position[3] = {0, 0, 0};
  double focal_point[3] = {0, 0, 0};
  bool parallel = false;
  double near_distance = 0;
  double far_distance = 0;
  double view_angle = 30;  // degrees
};

// The point where the pick ray meets the plane of mode (0..2) at offset.
// near_point is the pressed pixel's world point on the near clipping plane.
// The ray starts there along the view direction for a parallel camera, and
// at the camera through it for a perspective one. False for a ray parallel
// to the plane, a pressed point outside the clipping range, an intersection
// whose angle from the view axis exceeds the view angle (behind the camera
// or far off the axis), a camera without a view axis, and any other mode.
// out is written only on success.
bool pick_on_plane(const PickCamera& camera, const double near_point[3], int mode, double offset, double step,
                   double out[3]) noexcept;
