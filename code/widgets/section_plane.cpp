/*
 * Keeps a cutting plane (centre, normal and two in-plane axes) in step with a slider. Orientations
 * 0 to 2 move the plane along z, y or x, 3 to 5 turn it about x, y or z, and higher ones move it
 * along a diagonal of the bounding box. section_refresh derives the slider state from the plane
 * and may adjust the plane to a slider step, while section_set_from_value goes from a value to the
 * plane. Typed values are checked before the plane changes. A typed value or a loaded record
 * clears first_bounds, after which new bounds no longer recentre the plane.
 */
#include "code/widgets/section_plane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/number_format.h"
#include "core/path.h"

namespace {

constexpr double kHalfTurnDegrees = 180;
constexpr double kFullPercent = 100;

// The axis an orientation 0..2 moves along, and the axis 3..5 turn about.
int moved_axis(uint64_t orientation) { return orientation == 0 ? 2 : orientation == 1 ? 1 : 0; }
// Valid for orientations 3..5 only; a smaller one would give a negative index.
int turning_axis(uint64_t orientation) { return static_cast<int>(orientation) - 3; }

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void set3(double out[3], double x, double y, double z) {
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// The normal of orientations 3..5 at angle a (radians).
void turned_normal(uint64_t orientation, double a, double normal[3]) {
  const double s = std::sin(a);
  const double c = std::cos(a);
  // Angle 0 points along z for orientations 3 and 4 and along y for 5. refresh_turned reads the
  // angle back with atan2 on the same two components, so both must change together.
  if (orientation == 3) set3(normal, 0, s, c);
  if (orientation == 4) set3(normal, s, 0, c);
  if (orientation == 5) set3(normal, s, c, 0);
}

// Corners A (at z min) and B (at z max) of diagonal i.
void diagonal_corners(const double b[6], uint64_t i, double a_out[3], double b_out[3]) {
  // Diagonal 0 runs from the low to the high end in x, y and z; 1 reverses y, 2 reverses x and 3
  // reverses both.
  const bool x_high = i >= 2;
  const bool y_high = i == 1 || i == 3;
  set3(a_out, x_high ? b[1] : b[0], y_high ? b[3] : b[2], b[4]);
  set3(b_out, x_high ? b[0] : b[1], y_high ? b[2] : b[3], b[5]);
}

uint64_t clamp_position(double s, uint64_t resolution) {
  // Written as a negation so that NaN also gives 0 and does not reach the cast.
  if (!(s > 0)) return 0;
  if (s >= static_cast<double>(resolution)) return resolution;
  return static_cast<uint64_t>(s);
}

double plane_distance(const double c[3], const double corner[3], const double n[3], double n_length) {
  const double d[3] = {c[0] - corner[0], c[1] - corner[1], c[2] - corner[2]};
  return std::fabs(dot(d, n)) / n_length;
}

// Only the slider position is clamped, not the centre. With bounds 0..10 and resolution 100, a
// centre of 2.5 gives position 25; a centre of 12 gives position 100 while the value stays 12.
SectionSliderState refresh_across_axis(SectionPlane& plane) {
  const int axis = moved_axis(plane.orientation);
  set3(plane.normal, 0, 0, 0);
  plane.normal[axis] = 1;
  const double low = plane.bounds[2 * axis];
  const double extent = plane.bounds[2 * axis + 1] - low;
  const double c = plane.centre[axis];
  SectionSliderState state;
  state.value = c;
  if (extent != 0 && std::isfinite(extent)) {
    state.position =
        clamp_position(std::trunc(static_cast<double>(plane.resolution) * (c - low) / extent), plane.resolution);
  }
  return state;
}

// A normal and its opposite describe the same plane, so the angle is folded into half a turn. For
// orientation 3 the normal (0, -1, 1) gives -45 degrees, folded to 135. With resolution 10 that is
// step 7.5, cut to 7, and the normal is set to 126 degrees while the returned value stays 135.
SectionSliderState refresh_turned(SectionPlane& plane) {
  const double* n = plane.normal;
  double theta = 0;
  if (plane.orientation == 3) theta = std::atan2(n[1], n[2]);
  if (plane.orientation == 4) theta = std::atan2(n[0], n[2]);
  if (plane.orientation == 5) theta = std::atan2(n[0], n[1]);
  if (theta < 0) theta += std::numbers::pi;
  // Exactly pi, or a tiny negative angle that the addition rounded to pi, wraps to 0, so t stays
  // below 1.
  if (theta >= std::numbers::pi) theta -= std::numbers::pi;
  const double t = theta / std::numbers::pi;
  const double steps = static_cast<double>(plane.resolution);
  SectionSliderState state;
  state.value = kHalfTurnDegrees * t;
  state.position = clamp_position(std::trunc(steps * t), plane.resolution);
  // The normal always matches a slider step.
  turned_normal(plane.orientation, std::numbers::pi * static_cast<double>(state.position) / steps, plane.normal);
  return state;
}

SectionSliderState refresh_along_diagonal(SectionPlane& plane) {
  const double* n = plane.normal;
  double* c = plane.centre;
  const double n_length = std::sqrt(dot(n, n));
  double best_score = 0;
  plane.diagonal = 0;
  for (uint64_t i = 0; i < 4; ++i) {
    double a[3];
    double b[3];
    diagonal_corners(plane.bounds, i, a, b);
    // While the plane passes between the two corners, the distances add up to the diagonal's
    // extent along the normal. The largest sum therefore picks the diagonal best aligned with the
    // normal.
    const double score = plane_distance(c, a, n, n_length) + plane_distance(c, b, n, n_length);
    // With a zero normal the scores are NaN, the comparison fails and diagonal 0 stays; ties keep
    // the earlier diagonal.
    if (i == 0 || score > best_score) {
      if (i > 0) plane.diagonal = i;
      best_score = score;
    }
  }
  double a[3];
  double b[3];
  diagonal_corners(plane.bounds, plane.diagonal, a, b);
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double ca[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  // Solves for the point A + t * d on the plane. In a box of 0..1 with normal (1, 1, 1) and centre
  // (0.5, 0.25, 0), t is 0.75 / 3 = 0.25. With resolution 10 the position is 2 and the centre
  // moves to (0.2, 0.2, 0.2).
  double t = dot(ca, n) / dot(d, n);
  if (!std::isfinite(t) || t < 0) t = 0;  // a plane parallel to the diagonal crosses it at 0
  if (t > 1) t = 1;
  const double steps = static_cast<double>(plane.resolution);
  SectionSliderState state;
  state.value = kFullPercent * t;
  state.position = clamp_position(std::trunc(steps * t), plane.resolution);
  // False for ordered bounds, since A lies at z min. True, for instance, on diagonal 0 when each
  // low exceeds its high; the centre then stays where it is.
  const bool reversed = a[0] > b[0] && a[1] > b[1] && a[2] > b[2];
  if (!reversed && plane.bounds_known) {
    const double f = static_cast<double>(state.position) / steps;
    for (int k = 0; k < 3; ++k) c[k] = a[k] + f * d[k];
  }
  return state;
}

}  // namespace

const char16_t* section_value_label(uint64_t orientation) noexcept {
  static const char16_t* const kLabels[kSectionOrientationCount] = {
      u"Z (m)", u"Y (m)", u"X (m)", u"YZ Angle (degrees)", u"XZ Angle (degrees)", u"XY Angle (degrees)",
      u"Escursion %"};
  return orientation < kSectionOrientationCount ? kLabels[orientation] : u" ";
}

// The first differing bounds put the centre in the middle of the box, -2..6 giving 2, if
// first_bounds is still set. Later ones leave the centre alone.
bool section_set_bounds(SectionPlane& plane, const double bounds[6]) noexcept {
  if (std::equal(bounds, bounds + 6, plane.bounds)) return false;
  std::copy(bounds, bounds + 6, plane.bounds);
  plane.bounds_known = 1;
  if (plane.first_bounds) {
    plane.first_bounds = 0;
    for (int k = 0; k < 3; ++k) plane.centre[k] = (bounds[2 * k] + bounds[2 * k + 1]) / 2;
  }
  return true;
}

SectionSliderState section_refresh(SectionPlane& plane) noexcept {
  SectionSliderState state;
  if (plane.orientation <= 2) {
    state = refresh_across_axis(plane);
  } else if (plane.orientation <= 5) {
    state = refresh_turned(plane);
  } else {
    state = refresh_along_diagonal(plane);
  }
  // Must follow the refresh, which may have replaced the normal the axes are built from.
  section_update_axes(plane);
  return state;
}

void section_update_axes(SectionPlane& plane) noexcept {
  switch (plane.orientation) {
    case 0: set3(plane.axis_u, 1, 0, 0), set3(plane.axis_v, 0, 1, 0); return;
    case 1: set3(plane.axis_u, 0, 0, 1), set3(plane.axis_v, 1, 0, 0); return;
    case 2: set3(plane.axis_u, 0, 1, 0), set3(plane.axis_v, 0, 0, 1); return;
    case 3:
    case 4:
    case 5: {
      double u[3] = {0, 0, 0};
      u[turning_axis(plane.orientation)] = 1;
      const double* n = plane.normal;
      // v is normal x u, so u x v points along a normal perpendicular to u, as it does in the
      // fixed cases above.
      double v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
      const double len = std::sqrt(dot(v, v));
      if (!(len > 0) || !std::isfinite(len)) return;  // normal along the axis: keep the previous axes
      for (double& x : v) x /= len;
      std::copy(u, u + 3, plane.axis_u);
      std::copy(v, v + 3, plane.axis_v);
      return;
    }
    default: return;
  }
}

// The resolution must not be 0. Position 25 of 100 on bounds -2..6 gives 0.
double section_value_of_position(const SectionPlane& plane, uint64_t position) noexcept {
  const double f = static_cast<double>(position) / static_cast<double>(plane.resolution);
  if (plane.orientation <= 2) {
    const int axis = moved_axis(plane.orientation);
    const double low = plane.bounds[2 * axis];
    return low + (plane.bounds[2 * axis + 1] - low) * f;
  }
  return plane.orientation <= 5 ? kHalfTurnDegrees * f : kFullPercent * f;
}

bool section_position_of_typed_value(const SectionPlane& plane, double value, uint64_t& position) noexcept {
  if (!std::isfinite(value)) return false;
  const double steps = static_cast<double>(plane.resolution);
  double s = 0;
  if (plane.orientation <= 2) {
    const int axis = moved_axis(plane.orientation);
    const double low = plane.bounds[2 * axis];
    const double extent = plane.bounds[2 * axis + 1] - low;
    // No extent (no data yet, as for a global section): any coordinate, the
    // slider at 0 as a refresh puts it.
    if (extent == 0 || !std::isfinite(extent)) {
      position = 0;
      return true;
    }
    s = steps * (value - low) / extent;
  } else if (plane.orientation <= 5) {
    s = value / kHalfTurnDegrees * steps;
  } else {
    s = value / kFullPercent * steps;
  }
  // Truncating comes before the range test, so a value less than one step outside is accepted: on
  // 0..10 with resolution 100, 10.05 gives step 100 and 10.2 is refused.
  s = std::trunc(s);
  if (!std::isfinite(s) || s < 0 || s > steps) return false;
  position = static_cast<uint64_t>(s);
  return true;
}

bool section_apply_typed_value(SectionPlane& plane, double value, uint64_t& position) noexcept {
  if (!section_position_of_typed_value(plane, value, position)) return false;
  // The plane takes the typed value itself, not that of the step. A later refresh keeps it for
  // orientations 0 to 2 but snaps an angle to a step.
  section_set_from_value(plane, value);
  plane.first_bounds = 0;
  return true;
}

bool section_apply_typed_point(SectionPlane& plane, int axis, double value) noexcept {
  if (axis < 0 || axis > 2 || !std::isfinite(value)) return false;
  const double low = plane.bounds[2 * axis];
  const double high = plane.bounds[2 * axis + 1];
  // The range counts only when the box has an extent on this axis; otherwise any finite coordinate
  // is accepted.
  if (low < high && (value < low || value > high)) return false;
  plane.centre[axis] = value;
  plane.first_bounds = 0;
  return true;
}

void section_typed_value_range(const SectionPlane& plane, double& low, double& high) noexcept {
  low = section_value_of_position(plane, 0);
  high = section_value_of_position(plane, plane.resolution);
}

// Leaves axis_u and axis_v as they are, so section_update_axes or section_refresh has to follow a
// change of angle. Along a diagonal it uses the one the last such refresh chose.
void section_set_from_value(SectionPlane& plane, double value) noexcept {
  if (plane.orientation <= 2) {
    plane.centre[moved_axis(plane.orientation)] = value;
  } else if (plane.orientation <= 5) {
    turned_normal(plane.orientation, value * std::numbers::pi / kHalfTurnDegrees, plane.normal);
  } else {
    double a[3];
    double b[3];
    diagonal_corners(plane.bounds, plane.diagonal, a, b);
    for (int k = 0; k < 3; ++k) plane.centre[k] = a[k] + value / kFullPercent * (b[k] - a[k]);
  }
}

// Clamps a copy axis by axis, 12 on 0..10 giving 10. plane.centre is not changed, so it counts
// again once the bounds grow.
void section_plane_origin(const SectionPlane& plane, double origin[3]) noexcept {
  for (int k = 0; k < 3; ++k) {
    const double low = plane.bounds[2 * k];
    const double high = plane.bounds[2 * k + 1];
    const double c = plane.centre[k];
    origin[k] = c <= low ? low : std::min(c, high);
  }
}

bool section_load_record(SectionPlane& plane, double orientation, const DoubleArray& point,
                         const DoubleArray& normal) noexcept {
  // The negated test refuses NaN as well, and a fraction is cut, 2.9 giving 2. All checks come
  // before the first write, so a refused record leaves the plane as it was.
  if (!(orientation >= 0) || std::trunc(orientation) > static_cast<double>(kSectionOrientationCount - 1))
    return false;
  if (point.count != 3 || normal.count != 3 || point.data == nullptr || normal.data == nullptr) return false;
  plane.orientation = static_cast<uint64_t>(orientation);
  std::copy(point.data, point.data + 3, plane.centre);
  std::copy(normal.data, normal.data + 3, plane.normal);
  plane.first_bounds = 0;
  return true;
}

WString section_series_file_name(const WString& chosen_path, double value) noexcept {
  WString value_text = format_double(value);
  for (uint64_t i = 0; i < value_text.length(); ++i) {
    // 2.5 becomes 2_5, so the number brings no dot into the name that could be read as the start
    // of an extension.
    if (value_text.data[i] == u'.') value_text.data[i] = u'_';
  }
  WString path = file_folder(chosen_path);
  path.append(file_name(chosen_path));
  path.append(wstring_from_utf16(u" "));
  path.append(value_text);
  WString extension = file_extension(chosen_path);
  if (!extension.is_empty_text()) {
    path.append(wstring_from_utf16(u"."));
    path.append(extension);
  }
  return normalize_path(path);
}
