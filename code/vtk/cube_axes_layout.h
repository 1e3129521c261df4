#pragma once
// The geometry of the cube axes actor without VTK: which corner of the
// projected box carries the three axes (by fly mode), when that choice is
// redone (inertia), where each axis is drawn on the view and which range it
// is labelled with, and the clamps of the actor's settings.
//
// Corners are numbered i + 2j + 4k, i, j and k being 0 for the minimum and
// 1 for the maximum of x, y and z. Display corners are (x, y, depth).
#include <cstdint>

inline constexpr int kFlyOuterEdges = 0;
inline constexpr int kFlyClosestTriad = 1;
inline constexpr int kFlyFixed = 2;

inline constexpr int kMaxAxisLabels = 50;
inline constexpr double kMinFontFactor = 0.1;
inline constexpr double kMaxFontFactor = 2.0;
// The font factor the axis actors get is this share of the actor's.
inline constexpr double kAxisFontShare = 0.75;

int clamp_fly_mode(int mode) noexcept;
int clamp_label_count(int count) noexcept;
double clamp_font_factor(double factor) noexcept;
int clamp_inertia(int inertia) noexcept;
inline double axis_font_factor(double font_factor) noexcept { return kAxisFontShare * font_factor; }

// The corner of the box sharing an edge along axis (0 x, 1 y, 2 z).
int cube_corner_neighbour(int corner, int axis) noexcept;

// The choice: corner c, the ends e1 and e2 of the first and second edge, the
// third edge from s3 to t3, and the world axes a1, a2, a3 of the three
// edges. Stored by the actor as its eight inertia values in this order.
struct CubeAxesChoice {
  int corner = 0, e1 = 0, e2 = 0, s3 = 0, t3 = 0, a1 = 0, a2 = 1, a3 = 2;
};
CubeAxesChoice choose_cube_axes_corner(int fly_mode, const double display[8][3]) noexcept;

// Whether render number render_count (counted from 1) makes a new choice:
// the first render and every multiple of inertia.
inline bool cube_axes_choice_due(int render_count, int inertia) noexcept {
  return render_count == 1 || (inertia > 0 && render_count % inertia == 0);
}

// One drawn axis: display points from and to, label range, the world axis.
struct CubeAxisEdge {
  double from[2] = {0, 0};
  double to[2] = {0, 0};
  double range[2] = {0, 0};
  int axis = 0;
};

// The three edges of a choice, in the order first, second, third: ranges
// from the given bounds (or the user ranges), ordered along the edge; the
// ends pulled towards the edge's middle by corner_offset and, unless the
// actual bounds are shown, the ranges likewise. The second edge comes back
// as drawn: from its far end to the corner, its range reversed.
void adjust_cube_axes(const CubeAxesChoice& choice, const double display[8][3], const double ranges[6],
                      double corner_offset, bool show_actual_bounds, CubeAxisEdge edges[3]) noexcept;
