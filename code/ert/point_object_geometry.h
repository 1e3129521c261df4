#pragma once
// The geometry a point-object node builds from its shown points, without
// the toolkit: the automatic marker size, the points a pick on the grid
// adds, the label placement and the polylines that join each group.
#include <cstdint>

#include "core/dyn_array.h"

struct ScenePoint {
  double x = 0, y = 0, z = 0;
};
using ScenePointArray = PlainRecordArray<ScenePoint>;

// The automatic marker size: the smallest distance between two points that
// differ in x, y or z, divided by 5 and rounded to 4 decimals. false (size
// untouched) when no two points differ. Compares every pair.
bool auto_marker_size(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z, double& size) noexcept;

// The points a pick adds after the last point (has_last false: the node has
// none, and the pick itself is added). step is "Step [m]", count "Num"
// (both taken as absolute values, count rounded):
//   step and count: count points every step metres along the pick's direction;
//   step only: points every step metres up to the pick;
//   count only: count points evenly dividing the segment, the last at the pick;
//   neither: the pick.
// A pick that is not finite, or that lies on the last point while step is
// not 0 (no direction), adds nothing. false when memory ran out.
bool picked_points(bool has_last, const ScenePoint& last, const ScenePoint& pick, double step, double count,
                   ScenePointArray& added) noexcept;

// One step of a label's transform, applied in order (each in the frame the
// previous ones left).
struct LabelStep {
  enum Kind : uint8_t { kTranslate, kRotateX, kRotateY, kRotateZ, kScale };
  Kind kind = kTranslate;
  double a = 0, b = 0, c = 0;  // translate or scale x, y, z; a rotation's degrees in a
};
struct LabelPlacement {
  LabelStep steps[8];
  int count = 0;
};

// Planes of the "Plane" choice: 0 XY, 1 YZ, 2 ZX, 3 -XY, 4 -YZ, 5 -ZX.
// The label's lift above its point: 1.2 x size with markers, else 0.3 x
// size with lines only, else 0.
double label_lift(double size, bool show_marker, bool show_line) noexcept;
LabelPlacement label_placement(const ScenePoint& point, int plane, double angle, double size, bool show_marker,
                               bool show_line) noexcept;

// One polyline per group, in order of the group's first point, each through
// its points in table order.
Int64ArrayArray group_polylines(const Int64Array& groups) noexcept;
