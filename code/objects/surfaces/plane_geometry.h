#pragma once
// Geometry in the x-y plane: vectors (PlaneVector), lines through an origin
// along a direction that need not be a unit vector (PlaneLine), their
// crossing, sideways offset, projection, triangle area and side test.
#include "ert/exchange/geodesy.h"

struct PlaneLine {
  double ox = 0, oy = 0;  // origin
  double dx = 0, dy = 0;  // direction
};

// v divided by its length, also in place; a zero vector stays zero.
inline PlaneVector normalize_vector2(PlaneVector& v) noexcept { return normalize_plane_vector(v); }
// p + s d / |d|; p + s d when d has length 0.
PlaneVector point_along_direction2(const PlaneVector& p, const PlaneVector& d, double s) noexcept;
// (y, -x): v turned by -90 degrees.
PlaneVector perpendicular_vector2(const PlaneVector& v) noexcept;
// The line from p towards q (direction q - p).
PlaneLine make_line2(const PlaneVector& p, const PlaneVector& q) noexcept;
// The crossing of the two infinite lines; (NaN, NaN) when parallel.
PlaneVector intersect_lines2(const PlaneLine& l1, const PlaneLine& l2) noexcept;
// The line moved sideways by s times its right-hand unit normal (dy, -dx) /
// |d| (by (dy, -dx) itself when |d| is 0); line is moved too.
PlaneLine offset_line2(PlaneLine& line, double s) noexcept;
// The foot of the perpendicular from p and its line parameter t. A line
// without direction gives p itself with t = 0.
PlaneVector project_point_on_line2(const PlaneVector& p, const PlaneLine& line, double& t) noexcept;
// The absolute area of the triangle.
double triangle_area2(const PlaneVector& a, const PlaneVector& b, const PlaneVector& c) noexcept;
// 1 when p is left of the line's direction, 0 when right, 2 when on it.
int side_of_line2(const PlaneLine& line, const PlaneVector& p) noexcept;
