#pragma once
// The geometry of the seismogram plot and of the arrival-time curves,
// without the toolkit.
//
// A wiggle of n samples has 3n + 1 points: for sample l the points
// (zero, y_l), (a', y_l), (a', y_(l+1)), then (zero, y_n), so each sample
// holds its value over one sample interval. Its cells: one quad per sample
// (collapsed onto the zero line when the fill rule does not select the
// sample), the zero line and the wiggle line.
#include <cstdint>

#include "code/seismic/engine/seismic_points.h"
#include "code/seismic/engine/seismic_project.h"
#include "core/dyn_array.h"
#include "core/matrix.h"

inline constexpr uint64_t kMaxPlottedSamples = 1000;

// "Area Mode": 0 "Positive" (a >= 0), 1 "Negative" (a <= 0), 2 "Both", 3 "Null".
bool fills_sample(int area_mode, double a);

struct WiggleGeometry {
  DoubleArray x, y;     // points (plane coordinates)
  Int64Array quads;     // 4 point ids per sample
  Int64Array zero_line; // 2 point ids
  Int64Array wiggle;    // point ids of the wiggle polyline
};

// The trace's samples (at most kMaxPlottedSamples of them are used):
// 3D: y_l = -l / n, a' = a, the wiggle through 3l + 1, 3l + 2 and 3n.
WiggleGeometry wiggle_3d(const DoubleArray& samples, int area_mode);
// 2D over the viewport: trace k of m at x_k = (k + 1) / m, y_l = 1 - l / n,
// a' = x_k + (a / A) / m with A the largest absolute sample of the plot (0:
// flat lines); the wiggle from point 0 through 3l + 1, 3l + 2 to 3n.
WiggleGeometry wiggle_2d(const DoubleArray& samples, uint64_t k, uint64_t m, double largest, int area_mode);
// The largest absolute value of the first kMaxPlottedSamples columns.
double largest_absolute_sample(const Matrix& traces);

// The position of each trace row (m x 3): the receiver of group whose
// channel is the row; rows with no such receiver stay at the origin.
Matrix trace_positions(const SeismicPointSet& receivers, int64_t group, uint64_t m);

// The arrival-time curves: every row whose receiver exists gives a point
// below its receiver (500 m per second, negative times at the receiver);
// one polyline per source (in order of first appearance) through its
// points by ascending receiver index.
struct ArrivalCurves {
  DoubleArray x, y, z;
  Int64ArrayArray lines;  // point ids
};
ArrivalCurves arrival_time_curves(const ArrivalTimeTable& table, const SeismicPointSet& receivers, bool picked);
