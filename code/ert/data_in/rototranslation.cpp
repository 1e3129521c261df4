/*
 * Moves a dataset by one rotation and one translation, and supplies the values, texts and checks
 * around that step. apply_rototranslation passes the same four values to the electrodes, layers
 * and mesh nodes, then adjusts the settings that depend on position or direction. Angles are held
 * in degrees and turned into radians at the point of use. The history and the last local
 * translation live in a RototranslationMemory that the caller passes in; this code keeps no state
 * of its own.
 */
#include "code/ert/data_in/rototranslation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/number_format.h"
#include "core/point_groups.h"
#include "core/text_builder.h"
#include "ert/editing/electrode_editing.h"

namespace {

// The first limit applies to the sum of the centre's x and y, the second to that sum divided by
// the plan extent.
constexpr double kBigCoordinateSum = 10000;
constexpr double kBigToExtentRatio = 100;
constexpr double kLocalOriginStep = 1000;
constexpr int kDataRotationDigits = 2;

double radians(double degrees) noexcept { return degrees * std::numbers::pi / 180.0; }

// Non-zero values change sign; zeros stay +0 (a typed 0 must not print "-0").
double negated_unless_zero(double v) noexcept { return v == 0 ? v : -v; }

void add_values(TextBuilder& b, const Rototranslation& r, const char16_t* const labels[4]) {
  const double values[4] = {r.angle, r.x, r.y, r.z};
  for (int i = 0; i < 4; ++i) {
    b.add(labels[i]);
    b.add(format_double(values[i]).view());
  }
}

}  // namespace

double normalised_angle(double degrees) noexcept {
  // Infinity minus 360 is still infinity, so without this exit the loops below would not end. For
  // finite input, 270 becomes -90, while 180 and -180 both stay as they are.
  if (!std::isfinite(degrees)) return degrees;
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

void remember_rototranslation(RototranslationMemory& memory, const Rototranslation& r) noexcept {
  DynArray<Rototranslation>& rows = memory.history;
  // Equality is exact on all four values; a repeated row keeps its old place in the history.
  for (uint64_t i = 0; i < rows.count; ++i) {
    if (rows.data[i] == r) return;
  }
  rows.push_back(r);
}

WString history_entry_text(const Rototranslation& r) noexcept {
  static const char16_t* const labels[4] = {u"A=", u"   X=", u"   Y=", u"   Z="};
  TextBuilder b;
  add_values(b, r, labels);
  return b.finish();
}

bool history_values_for_entry(const RototranslationMemory& memory, std::u16string_view text, bool reverse,
                              Rototranslation& out) noexcept {
  const DynArray<Rototranslation>& rows = memory.history;
  // Runs from the newest row back, so if two rows print the same text the later one wins.
  for (uint64_t i = rows.count; i-- > 0;) {
    if (history_entry_text(rows.data[i]).view() != text) continue;
    out = rows.data[i];
    if (reverse) {
      out.angle = negated_unless_zero(out.angle);
      out.x = negated_unless_zero(out.x);
      out.y = negated_unless_zero(out.y);
      out.z = negated_unless_zero(out.z);
    }
    return true;
  }
  return false;
}

double next_data_rotation_angle(double d, const Rototranslation& r) noexcept {
  if (d == kNoDataRotationAngle) return d;
  if (r.x != 0 || r.y != 0) return d == 0 ? d : kNoDataRotationAngle;
  d += r.angle;
  // Rounding comes before wrapping, and the order changes the result: 350 + 17 = 367 rounds to 370
  // and wraps to 10, whereas wrapping first would give 7.
  if (d != 0) d = round_to_significant_digits(d, kDataRotationDigits);
  // Has to precede the wrapping loops, which would not end on an infinite value.
  if (!std::isfinite(d)) return kNoDataRotationAngle;
  while (d < 0) d += 360;
  while (d >= 360) d -= 360;
  return d;
}

void shift_foreground_and_anomalies(RunSettings& s, double dx, double dy) noexcept {
  s.foreground_x_min.store(s.foreground_x_min.value + dx);
  s.foreground_y_min.store(s.foreground_y_min.value + dy);
  // The x and y maxima are lists, unlike the single minima above. Their elements are changed in
  // place, so the set flags are raised by hand afterwards.
  for (uint64_t i = 0; i < s.foreground_x_max.count; ++i) s.foreground_x_max.data[i] += dx;
  for (uint64_t i = 0; i < s.foreground_y_max.count; ++i) s.foreground_y_max.data[i] += dy;
  s.foreground_x_max.set = true;
  s.foreground_y_max.set = true;
  // Box rows: x limits in columns 1-2, y limits in 3-4; borehole rows: 0-1, 2-3.
  auto shift_rows = [dx, dy](Setting<Matrix>& m, uint64_t first_x) {
    // Anomaly boxes need at least 5 columns and borehole boxes 4; a narrower matrix, such as an
    // empty one, keeps its values but is still marked set.
    if (m.cols >= first_x + 4) {
      for (uint64_t r = 0; r < m.rows; ++r) {
        m.at(r, first_x) += dx;
        m.at(r, first_x + 1) += dx;
        m.at(r, first_x + 2) += dy;
        m.at(r, first_x + 3) += dy;
      }
    }
    m.set = true;
  };
  shift_rows(s.res_anomaly, 1);
  shift_rows(s.ip_anomaly, 1);
  shift_rows(s.borehole_res_anomaly, 0);
}

void rotate_translate_mesh_nodes(MeshModel& mesh, const Rototranslation& r) noexcept {
  Matrix& c = mesh.node_coordinates;
  // A node needs x, y and z columns; a matrix without them is left as it is.
  if (c.cols < 3) return;
  const double a = radians(r.angle);
  for (uint64_t n = 0; n < c.rows; ++n) rotate_point(c.at(n, 0), c.at(n, 1), c.at(n, 2), a, r.x, r.y, r.z);
}

void rotate_translate_layers(SurfaceSet& topography, const Rototranslation& r) noexcept {
  PointGroups groups;
  // The three arrays travel together and must all be moved back below, or the topography would
  // lose its points.
  groups.x = std::move(topography.surface_x);
  groups.y = std::move(topography.surface_y);
  groups.z = std::move(topography.surface_z);
  groups.rotate_translate(radians(r.angle), r.x, r.y, r.z);
  topography.surface_x = std::move(groups.x);
  topography.surface_y = std::move(groups.y);
  topography.surface_z = std::move(groups.z);
}

void apply_rototranslation(RunSettings& settings, ElectrodeTable& electrodes, SurfaceSet& topography, MeshModel& mesh,
                           const Rototranslation& r, bool topography_only) noexcept {
  if (topography_only) {
    rotate_translate_layers(topography, r);
    return;
  }
  // The empty selection stands for the whole table.
  rotate_translate_electrodes(electrodes, radians(r.angle), r.x, r.y, r.z, ByteArray());
  rotate_translate_layers(topography, r);
  rotate_translate_mesh_nodes(mesh, r);
  // The limits are ranges along x and y, and a turned box can no longer be written that way, so a
  // rotation leaves them alone.
  if (r.angle == 0 && r.z == 0) shift_foreground_and_anomalies(settings, r.x, r.y);
  settings.data_rotation_angle.store(next_data_rotation_angle(settings.data_rotation_angle.value, r));
}

WString rototranslation_log_text(const Rototranslation& r) noexcept {
  static const char16_t* const labels[4] = {u"Roto-translation: Angle= ", u"; X= ", u"; Y= ", u"; Z= "};
  TextBuilder b;
  add_values(b, r, labels);
  return b.finish();
}

// Example: x from 500000 to 500100 and y from 4000000 to 4000050 give a centre sum of 4500075 and
// an extent of 150. The ratio is about 30000, so the coordinates are big. With x and y both from 0
// to 200 the sum is 200 and the first test already says no.
bool has_big_coordinates(const ElectrodeTable& e) noexcept {
  if (e.count == 0) return false;
  const double min_x = *std::min_element(e.x.data, e.x.data + e.count);
  const double max_x = *std::max_element(e.x.data, e.x.data + e.count);
  const double min_y = *std::min_element(e.y.data, e.y.data + e.count);
  const double max_y = *std::max_element(e.y.data, e.y.data + e.count);
  const double s = (min_x + max_x) / 2 + (min_y + max_y) / 2;
  const double w = std::fabs(max_x - min_x) + std::fabs(max_y - min_y);
  if (!(s >= kBigCoordinateSum)) return false;
  // w = 0 (one electrode, one spot) gives an infinite ratio: big.
  return !(std::fabs(s / w) < kBigToExtentRatio);
}

Rototranslation local_coordinates_proposal(const ElectrodeTable& e, LocalTranslation last) noexcept {
  Rototranslation r;
  // Reusing the last translation puts a further file into the same local system as the one before
  // it.
  if (last.x != 0 || last.y != 0) {
    r.x = last.x;
    r.y = last.y;
    return r;
  }
  if (e.count == 0) return r;
  const double min_x = *std::min_element(e.x.data, e.x.data + e.count);
  const double min_y = *std::min_element(e.y.data, e.y.data + e.count);
  // A smallest x of 512345 gives -512000, which leaves 345. floor rounds down for negative values
  // too: -1500 goes to -2000, the proposal is +2000, and the electrode lands at 500.
  r.x = negated_unless_zero(std::floor(min_x / kLocalOriginStep) * kLocalOriginStep);
  r.y = negated_unless_zero(std::floor(min_y / kLocalOriginStep) * kLocalOriginStep);
  return r;
}

uint64_t bad_z_surface_count(const ElectrodeTable& e) noexcept {
  // Electrodes sorted by (x, y): those of one exact spot stand together, and
  // a spot is bad as a whole when its elevations are not all one number.
  Int64Array order;
  if (!order.resize(e.count)) return 0;
  uint64_t n = 0;
  for (uint64_t i = 0; i < e.count; ++i) {
    // Positions with NaN are left out because NaN compares false with everything, which would
    // break the ordering that std::sort relies on.
    if (!std::isnan(e.x.data[i]) && !std::isnan(e.y.data[i])) order.data[n++] = static_cast<int64_t>(i);
  }
  std::sort(order.data, order.data + n, [&e](int64_t a, int64_t b) {
    if (e.x.data[a] != e.x.data[b]) return e.x.data[a] < e.x.data[b];
    return e.y.data[a] < e.y.data[b];
  });
  uint64_t bad = 0;
  for (uint64_t first = 0; first < n;) {
    const int64_t f = order.data[first];
    uint64_t end = first + 1;
    bool uneven = false;
    for (; end < n && e.x.data[order.data[end]] == e.x.data[f] && e.y.data[order.data[end]] == e.y.data[f]; ++end) {
      const double t = e.terrain_elevation.data[order.data[end]];
      const double t0 = e.terrain_elevation.data[f];
      // Written as a negated equality so that NaN counts as uneven: it is not equal even to
      // another NaN.
      uneven = uneven || !(t == t0);
    }
    // The whole group is counted, not just the odd one out: elevations 10, 10 and 12 at one spot
    // add 3.
    if (end - first >= 2 && uneven) bad += end - first;
    first = end;
  }
  return bad;
}

WString bad_z_surface_warning(uint64_t n) noexcept {
  TextBuilder b;
  b.add(u"Warning: Found ");
  b.add(format_double(static_cast<double>(n)).view());
  b.add(u" electrodes with bad Z-Surface\nPlease check!");
  return b.finish();
}
