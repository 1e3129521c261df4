#pragma once
// The nine numbers of an object's placement (position in metres, rotation
// angles about x, y, z in degrees, scale factors) and the 4 x 4 matrix they
// make. Toolkit-free: the position, rotation and scale widget keeps its
// values here and pokes the matrix into the view.
//
// Order: the matrix of one widget is Translate · RotateX · RotateY · RotateZ
// · Scale (a point is scaled, then turned about z, y, x, then moved); a
// chained widget's matrix is appended after its parent's, so the parent's
// transform acts last.
#include <cstdint>

#include "core/dyn_array.h"

inline constexpr uint64_t kTransformValueCount = 9;

struct TransformValues {
  double position[3] = {0, 0, 0};
  double rotation[3] = {0, 0, 0};
  double scale[3] = {1, 1, 1};
};

// Row-major: element (row r, column c) is m[4 * r + c].
struct TransformMatrix {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The nearest multiple of 0.001, halves away from zero.
double round_to_thousandth(double value) noexcept;

// matrix = matrix · (own transform); position_only appends the translation
// alone.
void append_own_transform(TransformMatrix& matrix, const TransformValues& values, bool position_only) noexcept;

// The point carried by the matrix, in place.
void transform_point(const TransformMatrix& matrix, double point[3]) noexcept;

// The inverse matrix; false (inverse untouched) when the matrix is singular
// (a scale of 0) or holds a number that is not finite.
bool invert_transform_matrix(const TransformMatrix& matrix, TransformMatrix& inverse) noexcept;

// The nine values in saved order (position, rotation, scale); the list stays
// empty when it cannot be sized.
void get_transform_values(const TransformValues& values, DoubleArray& list) noexcept;

// Takes position and rotation from entries 0..5 and the absolute values of
// entries 6..8 as scale, each rounded to 0.001. A list whose count is not 9
// changes nothing (false).
bool set_transform_values(TransformValues& values, const DoubleArray& list) noexcept;

// A saved list loaded into a position-only widget: rotation entries become 0
// and scale entries 1 (a list of another length is left as it is).
void drop_rotation_and_scale(DoubleArray& list) noexcept;
