#pragma once
// The arithmetic of a section's drawing, without the toolkit: the offset
// that lifts its contour lines off both faces of the cut, the label format
// and the two section-related axes measured inside the plane.
//
// Points are handed over interleaved (x0, y0, z0, x1, ...), as VTK keeps
// them.
#include <cstdint>

#include "core/wstring.h"

// The contour lines' offset: the direction normalised (a zero or
// non-finite direction becomes (1, 0, 0)), divided by 100 * size when size
// is above 0. The lines are drawn at +offset and -offset.
void contour_offset_vector(const double direction[3], double size, double offset[3]) noexcept;

// The sum of the absolute extents along x, y and z of a box (x_min, x_max,
// y_min, ...).
double box_extent_sum(const double bounds[6]) noexcept;

// The sum of the absolute extents along x, y and z of a set of points; 0
// when there are none.
double points_extent_sum(const double* xyz, uint64_t count) noexcept;

// The label format "%3." + decimals + "f" for 0, 1 or 2 decimals; the
// slider value is cut to a whole number and kept within 0..2, so the format
// always holds one plain conversion.
WString section_label_format(double decimals) noexcept;

// One section-related axis as drawn: its two ends (before the node's
// placement) and the range its labels run over, ends and range swapped when
// its labels are flipped to the other side.
struct SectionAxisLine {
  double first[3] = {0, 0, 0};
  double second[3] = {0, 0, 0};
  double range[2] = {0, 0};
};

struct SectionAxes {
  bool has_points = false;  // no cut point: nothing to measure, the axes stay hidden
  double q[3] = {0, 0, 0};  // the axis origin point projected onto the plane
  double low[2] = {0, 0};   // smallest in-plane coordinate along axis 1 and axis 2
  double high[2] = {0, 0};  // largest
  SectionAxisLine axis[2];
};

// The point projected onto the plane through origin with that normal, for a
// normal of any length (a zero normal leaves the point as it is).
void project_onto_plane(const double point[3], const double origin[3], const double normal[3],
                        double out[3]) noexcept;

// The signed in-plane coordinate of p along axis a_k from q, measured in
// the plane through q across the other axis a_w: the distance from q of p
// projected onto that plane, negative when it lies nearer q - a_k than
// q + a_k (ties positive), rounded to 3 decimals.
double section_axis_coordinate(const double p[3], const double q[3], const double a_k[3],
                               const double a_w[3]) noexcept;

// Both axes of a section: origin, in-plane axes a1 and a2 and normal of the
// plane; axis_point, the section's "Origin point"; the cut's points; the two
// "Flip Labels Side" flags. Axis k runs from Q + low_k a_k + low_w a_w to
// Q + high_k a_k + low_w a_w, range (low_k, high_k), both swapped when
// flipped.
SectionAxes section_axes(const double origin[3], const double a1[3], const double a2[3], const double normal[3],
                         const double axis_point[3], const double* xyz, uint64_t count, bool flip1,
                         bool flip2) noexcept;
