/*
 * Holds the arithmetic behind an object's placement: composing the nine values into a matrix,
 * carrying points through it, inverting it, and moving the values to and from a flat list.
 * Matrices start as the identity and grow by multiplication on the right, so chained widgets must
 * be appended parent first. Rounding happens only when a list is taken in by set_transform_values;
 * composing uses the stored values as they are.
 */
#include "code/wxvtkpanel/transform_values.h"

#include <cmath>
#include <utility>
#include <numbers>

namespace {

// a = a · b
void multiply_right(TransformMatrix& a, const TransformMatrix& b) {
  // The product needs its own storage, because each row of a is still read while that row's result
  // is being formed.
  TransformMatrix out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[4 * r + k] * b.m[4 * k + c];
      out.m[4 * r + c] = s;
    }
  }
  a = out;
}

TransformMatrix translation(const double t[3]) {
  TransformMatrix m;
  m.m[3] = t[0];
  m.m[7] = t[1];
  m.m[11] = t[2];
  return m;
}

// Right-handed rotation by degrees about axis 0 (x), 1 (y) or 2 (z).
TransformMatrix rotation_about(int axis, double degrees) {
  TransformMatrix m;
  const double a = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  // The two axes that turn are the next ones in cyclic order. For y, i is z and j is x, which puts
  // -s at row 2, column 0 and +s at row 0, column 2.
  const int i = (axis + 1) % 3;
  const int j = (axis + 2) % 3;
  m.m[4 * i + i] = c;
  m.m[4 * i + j] = -s;
  m.m[4 * j + i] = s;
  m.m[4 * j + j] = c;
  return m;
}

TransformMatrix scaling(const double s[3]) {
  TransformMatrix m;
  m.m[0] = s[0];
  m.m[5] = s[1];
  m.m[10] = s[2];
  return m;
}

}  // namespace

double round_to_thousandth(double value) noexcept { return std::round(value * 1000.0) / 1000.0; }

void append_own_transform(TransformMatrix& matrix, const TransformValues& values, bool position_only) noexcept {
  multiply_right(matrix, translation(values.position));
  if (position_only) return;
  // The factor appended last acts on a point first, so this order of x, y, z turns a point about z
  // first.
  for (int axis = 0; axis < 3; ++axis) multiply_right(matrix, rotation_about(axis, values.rotation[axis]));
  multiply_right(matrix, scaling(values.scale));
}

void transform_point(const TransformMatrix& matrix, double point[3]) noexcept {
  double out[4];
  for (int r = 0; r < 4; ++r) {
    out[r] = matrix.m[4 * r] * point[0] + matrix.m[4 * r + 1] * point[1] + matrix.m[4 * r + 2] * point[2] +
             matrix.m[4 * r + 3];
  }
  // Dividing by the fourth coordinate matters only for a projective matrix; a value of 0 is left
  // undivided.
  for (int k = 0; k < 3; ++k) point[k] = out[3] != 0 && out[3] != 1 ? out[k] / out[3] : out[k];
}

bool invert_transform_matrix(const TransformMatrix& matrix, TransformMatrix& inverse) noexcept {
  // Gauss-Jordan with partial pivoting on [matrix | identity].
  double a[4][8];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      a[r][c] = matrix.m[4 * r + c];
      a[r][4 + c] = r == c ? 1 : 0;
    }
  }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    }
    // Written as a negated comparison so that a NaN pivot is refused along with zero.
    if (!(std::fabs(a[pivot][col]) > 0) || !std::isfinite(a[pivot][col])) return false;
    if (pivot != col) {
      for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
    }
    const double p = a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] /= p;
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0) continue;
      const double f = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  TransformMatrix out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      out.m[4 * r + c] = a[r][4 + c];
      // Finite input can still overflow during elimination, so the result is checked too. The
      // inverse is assigned only after every entry passes, and may be the same object as matrix.
      if (!std::isfinite(out.m[4 * r + c])) return false;
    }
  }
  inverse = out;
  return true;
}

void get_transform_values(const TransformValues& values, DoubleArray& list) noexcept {
  if (!list.resize(kTransformValueCount)) return;
  for (int k = 0; k < 3; ++k) {
    list.data[k] = values.position[k];
    list.data[3 + k] = values.rotation[k];
    list.data[6 + k] = values.scale[k];
  }
}

bool set_transform_values(TransformValues& values, const DoubleArray& list) noexcept {
  if (list.count != kTransformValueCount || list.data == nullptr) return false;
  for (int k = 0; k < 3; ++k) {
    values.position[k] = round_to_thousandth(list.data[k]);
    values.rotation[k] = round_to_thousandth(list.data[3 + k]);
    // A scale of -1.2346 is stored as 1.235. One below 0.0005 in size becomes 0, and the resulting
    // matrix can't be inverted.
    values.scale[k] = round_to_thousandth(std::fabs(list.data[6 + k]));
  }
  return true;
}

// Zero angles and unit scales are the neutral values, so only the position still has an effect.
void drop_rotation_and_scale(DoubleArray& list) noexcept {
  if (list.count != kTransformValueCount || list.data == nullptr) return;
  for (int k = 0; k < 3; ++k) {
    list.data[3 + k] = 0;
    list.data[6 + k] = 1;
  }
}
