/*
 * Prepares the geometry and values of a 2D report without drawing anything. report_point_sets
 * sorts the measurements into three point sets. Separately, the electrode line's direction gives a
 * viewing azimuth, which serves both to pick the vertical section facing the viewer and to place
 * the camera. The functions share no state, so the caller carries each result to the next.
 */
#include "code/ert/measurement_plots/report_2d_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ert/model/electrode_table.h"

namespace {

// A section counts as vertical when its normal lies this close to horizontal.
constexpr double kVerticalNormalRatio = 100.0;

double value_or(const DoubleArray* values, uint64_t i, double fallback) noexcept {
  return values != nullptr && i < values->count ? values->data[i] : fallback;
}

// A null or empty column counts as missing throughout, since value_or then falls back to -1.
bool all_missing(const DoubleArray* values, uint64_t count) noexcept {
  for (uint64_t i = 0; i < count; ++i)
    if (value_or(values, i, -1.0) != -1.0) return false;
  return true;
}

// The chain stops at the first failed push, which can leave the four arrays unequal;
// report_point_sets discards all sets in that case.
bool add_point(ReportPointSet& set, const ReportData& data, uint64_t q, double value) noexcept {
  return set.x.push_back(value_or(data.pos_x, q, 0.0)) && set.y.push_back(value_or(data.pos_y, q, 0.0)) &&
         set.z.push_back(value_or(data.pos_z, q, 0.0)) && set.value.push_back(value);
}

}  // namespace

bool report_point_sets(const ReportData& data, ReportPointSets& sets) noexcept {
  sets = ReportPointSets();
  const bool no_measured = all_missing(data.measured, data.count);
  const bool no_calculated = all_missing(data.calculated, data.count);
  bool ok = true;
  for (uint64_t q = 0; ok && q < data.count; ++q) {
    const double measured = value_or(data.measured, q, -1.0);
    ok = add_point(sets.field, data, q, measured);
    const bool skipped = data.skip != nullptr && q < data.skip->count && data.skip->data[q] != 0;
    if (!ok || skipped) continue;
    // Zero replaces -1 only when the whole column is missing; a single gap in a column with data
    // keeps its -1.
    ok = add_point(sets.filtered, data, q, no_measured ? 0.0 : measured) &&
         add_point(sets.calculated, data, q, no_calculated ? 0.0 : value_or(data.calculated, q, -1.0));
  }
  if (!ok) sets = ReportPointSets();
  return ok;
}

double electrode_line_direction(const ElectrodeTable& electrodes) noexcept {
  const uint64_t n = std::min({electrodes.count, electrodes.x.count, electrodes.y.count});
  double sum_cos = 0, sum_sin = 0;
  uint64_t pairs = 0;
  bool have_previous = false;
  double px = 0, py = 0;
  for (uint64_t i = 0; i < n; ++i) {
    // A remote electrode leaves the previous position untouched, so the next step joins its two
    // non-remote neighbours directly.
    if (i < electrodes.remote.count && electrodes.remote.data[i] != 0) continue;
    const double x = electrodes.x.data[i], y = electrodes.y.data[i];
    if (have_previous) {
      double theta = std::atan2(y - py, x - px);
      if (theta < 0) theta += std::numbers::pi;
      // Doubling makes opposite directions coincide: steps at 10 and 170 degrees become 20 and
      // 340, which average to 0, where a plain mean would give 90. Each step weighs the same
      // whatever its length.
      sum_cos += std::cos(2 * theta);
      sum_sin += std::sin(2 * theta);
      ++pairs;
    }
    px = x;
    py = y;
    have_previous = true;
  }
  return pairs == 0 ? 0.0 : std::atan2(sum_sin, sum_cos) / 2;
}

// A line along +x has direction 0, which puts the camera at -π/2, on the negative y side.
double report_viewing_azimuth(double line_direction) noexcept { return line_direction - std::numbers::pi / 2; }

int64_t nearest_vertical_section(const DynArray<SectionNormal>& normals, double azimuth) noexcept {
  int64_t best = -1;
  double best_difference = 0;
  for (uint64_t i = 0; i < normals.count; ++i) {
    const SectionNormal& n = normals.data[i];
    if (std::hypot(n.x, n.y) < kVerticalNormalRatio * std::fabs(n.z)) continue;
    // The sign of a normal matters: for azimuth -π/2, the normal (0, -1, 0) differs by 0 but (0,
    // 1, 0) by π, although both describe the same plane orientation.
    const double difference = std::fabs(std::atan2(n.y, n.x) - azimuth);
    if (best < 0 || difference < best_difference) {
      best = static_cast<int64_t>(i);
      best_difference = difference;
    }
  }
  return best;
}

int64_t model_section_for_report(uint64_t section_count) noexcept { return section_count >= 2 ? 1 : -1; }

ReportCamera report_camera(const double bounds[6], int width, int height, double azimuth) noexcept {
  ReportCamera camera;
  const double centre[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, (bounds[4] + bounds[5]) / 2};
  // The horizontal diagonal is used as the width, so the fit does not depend on the azimuth.
  const double across = std::hypot(bounds[1] - bounds[0], bounds[3] - bounds[2]);
  const double up = std::fabs(bounds[5] - bounds[4]);
  double distance = 1;
  if (width > 0 && height > 0) {
    camera.parallel = true;
    // Compares the units each pixel must cover in both directions. Extents of 100 across and 20 up
    // in 800 by 400 pixels give 0.125 against 0.05, so the width decides and the scale is 100 *
    // 400 / 800 = 50.
    if (across / width > up / height) {
      distance = across;
      camera.parallel_scale = across * height / width;
    } else {
      distance = up;
      camera.parallel_scale = up;
    }
  }
  // A survey without extent would put the camera on its focal point.
  if (!(distance > 0)) distance = 1;
  camera.position[0] = centre[0] + distance * std::cos(azimuth);
  camera.position[1] = centre[1] + distance * std::sin(azimuth);
  camera.position[2] = centre[2];
  for (int k = 0; k < 3; ++k) camera.focal_point[k] = centre[k];
  return camera;
}
