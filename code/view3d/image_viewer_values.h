#pragma once
// The grey levels of the matrix viewer: every element scaled so that the
// largest one becomes 255.
#include "core/dyn_array.h"
#include "core/matrix.h"

// values receives rows x cols levels in the matrix's column-major order. A
// matrix whose largest element is 0 or not a finite number has no scale and
// shows as zeros. False only when memory runs out (values then empty).
bool image_viewer_values(const Matrix& matrix, DoubleArray& values) noexcept;
