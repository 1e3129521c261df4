/*
 * Turns point tables and settings into plain geometry: a marker size from the closest pair, new
 * points from a pick, transform steps for a label and index lists for the lines of each group. The
 * functions share no state and need no order of calls; label_placement takes its lift from
 * label_lift.
 */
#include "code/ert/point_object_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAutoSizeDivisor = 5.0;
constexpr double kAutoSizeRounding = 10000.0;  // four decimals
constexpr double kLiftWithMarker = 1.2;
constexpr double kLiftWithLine = 0.3;

bool is_finite_point(const ScenePoint& p) noexcept {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

ScenePoint along(const ScenePoint& from, const ScenePoint& d, double factor) noexcept {
  return {from.x + d.x * factor, from.y + d.y * factor, from.z + d.z * factor};
}

}  // namespace

bool auto_marker_size(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z, double& size) noexcept {
  const uint64_t n = std::min({x.count, y.count, z.count});
  double best = 0;
  bool found = false;
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = i + 1; j < n; ++j) {
      const double dx = x.data[i] - x.data[j], dy = y.data[i] - y.data[j], dz = z.data[i] - z.data[j];
      // Coincident points are skipped, since their distance of 0 would give a marker size of 0.
      if (dx == 0 && dy == 0 && dz == 0) continue;
      const double d2 = dx * dx + dy * dy + dz * dz;
      if (!found || d2 < best) {
        best = d2;
        found = true;
      }
    }
  }
  if (!found) return false;
  // A closest distance of 1.23456 gives 2469.12, rounded to 2469, so the size is 0.2469. Distances
  // below 0.00025 round to a size of 0.
  size = std::round(kAutoSizeRounding * std::sqrt(best) / kAutoSizeDivisor) / kAutoSizeRounding;
  return true;
}

bool picked_points(bool has_last, const ScenePoint& last, const ScenePoint& pick, double step, double count,
                   ScenePointArray& added) noexcept {
  added.clear();
  if (!is_finite_point(pick)) return true;
  if (!has_last) return added.push_back(pick);
  const double s = std::fabs(step);
  // A count below 0.5 rounds to 0 and is treated as not given.
  const double k = std::round(std::fabs(count));
  const ScenePoint d{pick.x - last.x, pick.y - last.y, pick.z - last.z};
  const double f = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (s != 0 && f == 0) return true;  // no direction to step along
  if (s != 0) {
    // Without a count, the distance over the step is rounded to the nearest whole number: a pick
    // 10 m away with step 3 gives 3 points, the last at 9 m.
    const double n = k > 0 ? k : std::round(f / s);
    ScenePoint p = last;
    for (double i = 0; i < n; ++i) {
      // d has length f, so the factor s / f moves p by exactly one step; f is not 0 here.
      p = along(p, d, s / f);
      if (!added.push_back(p)) return false;
    }
    return true;
  }
  if (k > 0) {
    // Starts at 1 because the last point already exists; at i = k the factor is 1, which lands on
    // the pick.
    for (double i = 1; i <= k; ++i) {
      if (!added.push_back(along(last, d, i / k))) return false;
    }
    return true;
  }
  return added.push_back(pick);
}

double label_lift(double size, bool show_marker, bool show_line) noexcept {
  if (show_marker) return kLiftWithMarker * size;
  if (show_line) return kLiftWithLine * size;
  return 0;
}

LabelPlacement label_placement(const ScenePoint& point, int plane, double angle, double size, bool show_marker,
                               bool show_line) noexcept {
  LabelPlacement placement;
  // Does not check the array's bound: the longest sequence has 7 steps (point, two plane
  // rotations, half turn, angle, lift, scale) and steps holds 8.
  auto add = [&placement](LabelStep::Kind kind, double a, double b = 0, double c = 0) {
    placement.steps[placement.count++] = LabelStep{kind, a, b, c};
  };
  add(LabelStep::kTranslate, point.x, point.y, point.z);
  // Planes 3 to 5 reuse the rotations of 0 to 2 and differ by the half turn about y.
  if (plane % 3 == 1) {
    add(LabelStep::kRotateZ, 90);
    add(LabelStep::kRotateX, 90);
  } else if (plane % 3 == 2) {
    add(LabelStep::kRotateZ, 180);
    add(LabelStep::kRotateX, 90);
  }
  if (plane >= 3) add(LabelStep::kRotateY, 180);
  add(LabelStep::kRotateZ, angle);
  // The lift follows the rotations, so it runs along the label's own y axis, and precedes the
  // scale, which would otherwise multiply it by size again.
  add(LabelStep::kTranslate, 0, label_lift(size, show_marker, show_line), 0);
  add(LabelStep::kScale, size, size, size);
  return placement;
}

Int64ArrayArray group_polylines(const Int64Array& groups) noexcept {
  Int64ArrayArray lines;
  const uint64_t n = groups.count;
  if (n == 0) return lines;
  // Points in group order, stable, so each group's points keep table order.
  Int64Array order;
  if (!order.resize(n)) return lines;
  order.iota();
  std::stable_sort(order.data, order.data + n,
                   [&groups](int64_t a, int64_t b) { return groups.data[a] < groups.data[b]; });
  Int64ArrayArray by_group;
  Int64Array first_point;  // of each group, to order the lines
  // Cuts the sorted order into runs of equal group. Groups {7, 2, 7} give the order {1, 0, 2}, the
  // runs {1} and {0, 2} with first points 1 and 0, and finally the lines {0, 2} and {1}.
  for (uint64_t i = 0; i < n;) {
    uint64_t end = i;
    while (end < n && groups.data[order.data[end]] == groups.data[order.data[i]]) ++end;
    Int64Array line;
    if (!line.resize(end - i)) return Int64ArrayArray();
    for (uint64_t m = i; m < end; ++m) line.data[m - i] = order.data[m];
    // first_point and by_group grow in step, so one index serves both; the first point is read
    // before the line is moved away.
    if (!first_point.push_back(line.data[0]) || !by_group.append(std::move(line))) return Int64ArrayArray();
    i = end;
  }
  Int64Array line_order;
  if (!line_order.resize(by_group.count)) return lines;
  line_order.iota();
  std::sort(line_order.data, line_order.data + line_order.count,
            [&first_point](int64_t a, int64_t b) { return first_point.data[a] < first_point.data[b]; });
  for (uint64_t i = 0; i < line_order.count; ++i) {
    if (!lines.append(std::move(by_group.data[line_order.data[i]]))) return Int64ArrayArray();
  }
  return lines;
}
