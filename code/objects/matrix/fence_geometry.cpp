/*
 * Derives two things from a fence's interleaved points: the padded height range, and a horizontal
 * vector at right angles to a line fitted in x and y. The direction goes through distinct_xy
 * first, so that points stacked at one x and y weigh only once in the fit.
 */
#include "code/objects/matrix/fence_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/dyn_array.h"

namespace {

constexpr double kSteepestYOnXSlope = 10;
constexpr double kHeightMargin = 10;  // the range grows by 1/10 of itself at each end

// The x and y of the points, each pair once, in order of first appearance
// (exact comparison).
bool distinct_xy(const double* xyz, uint64_t count, DoubleArray& xs, DoubleArray& ys) noexcept {
  Int64Array order;
  if (!order.resize(count)) return false;
  for (uint64_t i = 0; i < count; ++i) order.data[i] = static_cast<int64_t>(i);
  // Sorted by bit pattern (a total order even with NaN), -0 read as 0 so
  // that equal coordinates lie side by side.
  auto bits = [](double v) {
    uint64_t u = 0;
    if (v == 0) v = 0;
    std::memcpy(&u, &v, sizeof u);
    return u;
  };
  // The index breaks ties, so the first entry of a run of equal pairs is the point that appeared
  // earliest.
  auto key_less = [xyz, bits](int64_t a, int64_t b) {
    const double* p = xyz + 3 * a;
    const double* q = xyz + 3 * b;
    if (bits(p[0]) != bits(q[0])) return bits(p[0]) < bits(q[0]);
    if (bits(p[1]) != bits(q[1])) return bits(p[1]) < bits(q[1]);
    return a < b;
  };
  std::sort(order.data, order.data + count, key_less);
  ByteArray keep;
  if (!keep.resize(count)) return false;
  keep.fill(0);
  for (uint64_t k = 0; k < count; ++k) {
    const double* p = xyz + 3 * order.data[k];
    const double* q = k > 0 ? xyz + 3 * order.data[k - 1] : nullptr;
    // Compared as numbers, so a pair containing NaN equals nothing and is kept every time.
    const bool same = q != nullptr && p[0] == q[0] && p[1] == q[1];
    if (!same) keep.data[order.data[k]] = 1;
  }
  // Walking the original indices, not the sorted ones, restores the order of first appearance.
  for (uint64_t i = 0; i < count; ++i) {
    if (keep.data[i] && (!xs.push_back(xyz[3 * i]) || !ys.push_back(xyz[3 * i + 1]))) return false;
  }
  return true;
}

}  // namespace

FenceHeight fence_height_range(const double* xyz, uint64_t count) noexcept {
  FenceHeight h;
  if (xyz == nullptr || count == 0) return h;
  h.z_min = h.z_max = xyz[2];
  for (uint64_t i = 1; i < count; ++i) {
    h.z_min = std::min(h.z_min, xyz[3 * i + 2]);
    h.z_max = std::max(h.z_max, xyz[3 * i + 2]);
  }
  if (h.z_max > h.z_min) {
    // For z from 0 to 10 the margin is 1, giving -1 to 11 and a height of 12.
    const double margin = (h.z_max - h.z_min) / kHeightMargin;
    h.z_min -= margin;
    h.z_max += margin;
  }
  h.height = h.z_max - h.z_min;
  return h;
}

void fence_offset_direction(const double* xyz, uint64_t count, double direction[3]) noexcept {
  direction[0] = 0;
  direction[1] = 1;
  direction[2] = 0;
  DoubleArray xs, ys;
  // When storage runs out, the default (0, 1, 0) set above stands.
  if (xyz != nullptr && count > 0 && !distinct_xy(xyz, count, xs, ys)) return;
  double a = 0, b = 0;
  if (linear_regression(xs, ys, a, b) && std::fabs(a) <= kSteepestYOnXSlope) {
    if (a != 0) {
      direction[0] = 1;
      // Slope 2 gives (1, -0.5, 0), whose dot product with the line's direction (1, 2) is 0.
      direction[1] = -1 / a;
    }
    return;
  }
  // Steep or vertical lines are fitted with the axes swapped, which keeps the slope small: x =
  // 0.05 y gives (-20, 1, 0).
  double c = 0, d = 0;
  if (!linear_regression(ys, xs, c, d)) return;
  if (c == 0) {
    direction[0] = 1;
    direction[1] = 0;
  } else {
    direction[0] = -1 / c;
    direction[1] = 1;
  }
}
