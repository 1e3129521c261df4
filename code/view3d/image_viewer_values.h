#pragma once
// The grey levels of the matrix viewer: every element scaled so that the
// largest one becomes 255.
#include "core/dyn_array.h"
#include "core/matrix.h"

// values receives rows x cols levels in the matrix's column-major order. A
// matrix whose largest element is 0 or not a finite number has no scale and
// shows as zeros. False only when memory runs out (values then empty).
bool image_viewer_values(const Matrix& matrix, DoubleArray& values) noexcept;

// The readout of a matrix index along one axis: the axis value at index
// (indexes past the end read the last value), or the index itself when the
// axis has no values. Negative indexes read the first value.
double axis_readout(const DoubleArray& values, int64_t index) noexcept;
// A pick coordinate as a matrix index, halves away from zero.
int64_t pixel_index(double coordinate) noexcept;
