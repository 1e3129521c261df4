/*
 * Computes the numbers behind a section's drawing from plain arrays. The contour offset, extent
 * sums and label format stand alone. The axes build on each other: section_axes projects the axis
 * point onto the plane, measures each cut point from there with section_axis_coordinate, and turns
 * the extremes into two lines. No state is kept between calls.
 */
#include "code/objects/matrix/section_geometry.h"

#include <cmath>

#include "core/number_format.h"

namespace {

double dot(const double a[3], const double b[3]) noexcept { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double squared_distance(const double a[3], const double b[3]) noexcept {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot(d, d);
}

constexpr int kMaxLabelDecimals = 2;

}  // namespace

void contour_offset_vector(const double direction[3], double size, double offset[3]) noexcept {
  const double length = std::sqrt(dot(direction, direction));
  // Written as a negated test so that a NaN length also takes the fallback.
  if (!(length > 0) || !std::isfinite(length)) {
    offset[0] = 1;
    offset[1] = offset[2] = 0;
  } else {
    for (int c = 0; c < 3; ++c) offset[c] = direction[c] / length;
  }
  // Divided, not multiplied: the lines sit a hair off the faces of a large
  // model as of a small one.
  if (size > 0) {
    // Direction (0, 0, 2) with size 50 becomes (0, 0, 1) and then (0, 0, 0.0002). A size of 0 or
    // less keeps the unit length.
    for (int c = 0; c < 3; ++c) offset[c] /= 100 * size;
  }
}

double box_extent_sum(const double bounds[6]) noexcept {
  return std::fabs(bounds[1] - bounds[0]) + std::fabs(bounds[3] - bounds[2]) + std::fabs(bounds[5] - bounds[4]);
}

double points_extent_sum(const double* xyz, uint64_t count) noexcept {
  if (xyz == nullptr || count == 0) return 0;
  // Seeded from the first point, not from 0: x values 100 and 103 give an extent of 3, not 103.
  double bounds[6] = {xyz[0], xyz[0], xyz[1], xyz[1], xyz[2], xyz[2]};
  for (uint64_t i = 1; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      const double v = xyz[3 * i + c];
      if (v < bounds[2 * c]) bounds[2 * c] = v;
      if (v > bounds[2 * c + 1]) bounds[2 * c + 1] = v;
    }
  }
  return box_extent_sum(bounds);
}

WString section_label_format(double decimals) noexcept {
  // 1.9 gives "%3.1f", 7 gives "%3.2f" and NaN gives "%3.0f".
  double whole = std::isfinite(decimals) ? std::trunc(decimals) : 0;
  if (whole < 0) whole = 0;
  if (whole > kMaxLabelDecimals) whole = kMaxLabelDecimals;
  WString format = wstring_from_utf16(u"%3.");
  format.append(format_double(whole));
  format.append(wstring_from_utf16(u"f"));
  return format;
}

void project_onto_plane(const double point[3], const double origin[3], const double normal[3],
                        double out[3]) noexcept {
  const double nn = dot(normal, normal);
  const double d[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
  // Dividing by the squared length allows any normal length: normal (0, 0, 2) and a height of 3
  // give t = 6 / 4 = 1.5, and 1.5 * 2 removes exactly 3.
  const double t = nn != 0 ? dot(normal, d) / nn : 0;
  for (int c = 0; c < 3; ++c) out[c] = point[c] - t * normal[c];
}

double section_axis_coordinate(const double p[3], const double q[3], const double a_k[3],
                               const double a_w[3]) noexcept {
  double projected[3];
  // Takes out the part along a_w. With q at 0, a_k = (1, 0, 0) and a_w = (0, 1, 0), the point (-3,
  // 4, 0) becomes (-3, 0, 0), at distance 3. It is nearer minus (squared 4) than plus (squared
  // 16), so the result is -3.
  project_onto_plane(p, q, a_w, projected);
  const double plus[3] = {q[0] + a_k[0], q[1] + a_k[1], q[2] + a_k[2]};
  const double minus[3] = {q[0] - a_k[0], q[1] - a_k[1], q[2] - a_k[2]};
  double d = std::sqrt(squared_distance(projected, q));
  if (squared_distance(projected, plus) > squared_distance(projected, minus)) d = -d;
  return round_decimal(d);
}

SectionAxes section_axes(const double origin[3], const double a1[3], const double a2[3], const double normal[3],
                         const double axis_point[3], const double* xyz, uint64_t count, bool flip1,
                         bool flip2) noexcept {
  SectionAxes axes;
  project_onto_plane(axis_point, origin, normal, axes.q);
  if (xyz == nullptr || count == 0) return axes;
  axes.has_points = true;
  const double* a[2] = {a1, a2};
  for (int k = 0; k < 2; ++k) {
    const double* ak = a[k];
    const double* aw = a[1 - k];
    for (uint64_t i = 0; i < count; ++i) {
      const double d = section_axis_coordinate(xyz + 3 * i, axes.q, ak, aw);
      // The first point sets both extremes, so coordinates 5 to 8 do not stretch down to 0.
      if (i == 0 || d < axes.low[k]) axes.low[k] = d;
      if (i == 0 || d > axes.high[k]) axes.high[k] = d;
    }
  }
  const bool flip[2] = {flip1, flip2};
  // A second pass, because each line also needs the low value of the other axis, known only once
  // both are measured.
  for (int k = 0; k < 2; ++k) {
    const double* ak = a[k];
    const double* aw = a[1 - k];
    const double lw = axes.low[1 - k];
    double from[3];
    double to[3];
    for (int c = 0; c < 3; ++c) {
      // Both unflipped lines start at the same corner, q + low[0] * a1 + low[1] * a2.
      from[c] = axes.q[c] + axes.low[k] * ak[c] + lw * aw[c];
      to[c] = axes.q[c] + axes.high[k] * ak[c] + lw * aw[c];
    }
    SectionAxisLine& line = axes.axis[k];
    for (int c = 0; c < 3; ++c) {
      line.first[c] = flip[k] ? to[c] : from[c];
      line.second[c] = flip[k] ? from[c] : to[c];
    }
    // Swapped together with the ends, so each label value stays at its own place on the line.
    line.range[0] = flip[k] ? axes.high[k] : axes.low[k];
    line.range[1] = flip[k] ? axes.low[k] : axes.high[k];
  }
  return axes;
}
