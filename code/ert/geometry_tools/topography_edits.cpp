/*
 * Computes the edits and queries of a topography held as a SurfaceSet, whose x, y, z and flag
 * lists run in step by surface index. Merge and crop fill a working copy and swap it in as the
 * last step, so a failure on the way leaves the caller's set as it was. Imported columns pass
 * through kept_rows, which crop shares, and become a single flagged surface that merge_topography
 * can then add to the project. The electrode update likewise interpolates into its own array
 * before it writes to the table.
 */
#include "code/ert/geometry_tools/topography_edits.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "core/number_format.h"
#include "core/point_groups.h"
#include "ert/mesh/surface_grid.h"

namespace {

constexpr double kDecimationShare = 100.0;  // default distance: this part of the smaller extent
constexpr int kDecimationDigits = 2;
constexpr double kMillimetre = 1000.0;

// A surface without data counts as 0 points, so loops bounded by this never touch its arrays.
uint64_t point_count(const SurfaceSet& set, uint64_t s) noexcept {
  return set.surface_x.data[s].has_data() ? set.surface_x.data[s].count : 0;
}

// Flags for every surface, so that appending one more keeps them in step.
bool complete_flags(SurfaceSet& set) noexcept {
  if (set.is_topography.count == set.surface_count()) return true;
  ByteArray flags;
  if (!flags.resize(set.surface_count())) return false;
  // topography_flag still reads the old list here, which is why the new one replaces it only after
  // the loop.
  for (uint64_t s = 0; s < set.surface_count(); ++s) flags.data[s] = set.topography_flag(s) ? 1 : 0;
  set.is_topography = std::move(flags);
  return true;
}

// The rows of one surface for which keep(i) holds, in their order.
template <class Keep>
bool kept_rows(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z, Keep&& keep, DoubleArray& ox,
               DoubleArray& oy, DoubleArray& oz) noexcept {
  // The length comes from x alone. Where y or z may be shorter, keep must refuse the rows beyond
  // their ends, as the predicate in surface_of_numeric_rows does.
  const uint64_t n = x.has_data() ? x.count : 0;
  // The outputs are emptied before any row is read, so they must not be the input arrays
  // themselves.
  ox = DoubleArray();
  oy = DoubleArray();
  oz = DoubleArray();
  if (n == 0) return true;
  if (!ox.resize(n) || !oy.resize(n) || !oz.resize(n)) return false;
  uint64_t k = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (!keep(i)) continue;
    ox.data[k] = x.data[i];
    oy.data[k] = y.data[i];
    oz.data[k] = z.data[i];
    ++k;
  }
  // With no row kept the arrays go back to the default state, the same result as for an empty
  // input.
  if (k == 0) {
    ox = DoubleArray();
    oy = DoubleArray();
    oz = DoubleArray();
    return true;
  }
  ox.keep_first(k);
  oy.keep_first(k);
  oz.keep_first(k);
  return true;
}

// Swapping allocates nothing, which makes it fit as the final step of an edit. The old contents
// end up in the working set and are released with it.
void swap_sets(SurfaceSet& a, SurfaceSet& b) noexcept {
  std::swap(a.surface_x, b.surface_x);
  std::swap(a.surface_y, b.surface_y);
  std::swap(a.surface_z, b.surface_z);
  std::swap(a.is_topography, b.is_topography);
}

// Any pair of one surface closer than the dense distance. The points are
// swept along the axis of the larger extent: a pair that close is never
// farther apart than that along the axis, so the sweep meets every such
// pair and stops comparing as soon as the axis gap is larger.
bool surface_is_dense(const DoubleArray& x, const DoubleArray& y) {
  const uint64_t n = x.has_data() ? x.count : 0;
  if (n < 2) return false;
  // Squared distances are compared with the squared limit, which spares a square root per pair.
  const double limit = kDenseTopographyDistance * kDenseTopographyDistance;
  double x_lo = x.data[0], x_hi = x.data[0], y_lo = y.data[0], y_hi = y.data[0];
  for (uint64_t i = 1; i < n; ++i) {
    x_lo = std::min(x_lo, x.data[i]);
    x_hi = std::max(x_hi, x.data[i]);
    y_lo = std::min(y_lo, y.data[i]);
    y_hi = std::max(y_hi, y.data[i]);
  }
  const bool along_x = !(y_hi - y_lo > x_hi - x_lo);
  const DoubleArray& a = along_x ? x : y;
  const DoubleArray& b = along_x ? y : x;
  // This allocation can throw; topography_is_dense catches it.
  std::vector<std::pair<double, double>> p(n);
  for (uint64_t i = 0; i < n; ++i) p[i] = {a.data[i], b.data[i]};
  std::sort(p.begin(), p.end());
  for (uint64_t k = 0; k + 1 < n; ++k) {
    for (uint64_t m = k + 1; m < n; ++m) {
      const double da = p[m].first - p[k].first;
      // The pairs are sorted by axis value, so every later m is at least as far away. With axis
      // values 0, 0.05 and 0.3, the point at 0 is compared with the one at 0.05, and the gap of
      // 0.3 then ends the inner loop.
      if (da > kDenseTopographyDistance) break;
      const double db = p[m].second - p[k].second;
      if (da * da + db * db < limit) return true;
    }
  }
  return false;
}

}  // namespace

// The flags are completed before the new one is pushed; with a shorter list the new flag would
// land at the index of an earlier surface.
bool append_topography_surface(SurfaceSet& set, DoubleArray x, DoubleArray y, DoubleArray z, uint8_t flag) noexcept {
  if (!complete_flags(set)) return false;
  if (!set.is_topography.push_back(flag)) return false;
  if (!set.surface_x.append(std::move(x)) || !set.surface_y.append(std::move(y)) || !set.surface_z.append(std::move(z))) {
    // Keep the four lists equally long.
    const uint64_t n = std::min({set.surface_x.count, set.surface_y.count, set.surface_z.count});
    // If, say, x and y were appended and z was not, the shortest list gives the old count, and the
    // new flag and the two arrays are dropped again.
    set.surface_x.keep_first(n);
    set.surface_y.keep_first(n);
    set.surface_z.keep_first(n);
    set.is_topography.keep_first(n);
    return false;
  }
  return true;
}

bool merge_topography(SurfaceSet& project, const SurfaceSet& imported) noexcept {
  SurfaceSet work;
  if (!work.assign(project) || !complete_flags(work)) return false;
  while (work.surface_count() < imported.surface_count()) {
    // Only the first surface of an empty project is flagged. Importing three surfaces into an
    // empty project gives flags 1, 0, 0; importing three into a project with two adds one surface
    // with flag 0.
    const uint8_t flag = work.surface_count() == 0 ? 1 : 0;
    if (!append_topography_surface(work, DoubleArray(), DoubleArray(), DoubleArray(), flag)) return false;
  }
  for (uint64_t s = 0; s < imported.surface_count(); ++s) {
    // Surfaces are matched by index, so an empty imported one is passed over without shifting
    // those after it.
    if (point_count(imported, s) == 0) continue;
    if (!work.surface_x.data[s].append_array(imported.surface_x.data[s]) ||
        !work.surface_y.data[s].append_array(imported.surface_y.data[s]) ||
        !work.surface_z.data[s].append_array(imported.surface_z.data[s])) {
      return false;
    }
  }
  swap_sets(project, work);
  return true;
}

TopographyColumns surface_from_columns(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                                       SurfaceSet& out) noexcept {
  out.clear();
  if (!x.has_data()) return TopographyColumns::kNoData;
  // The lengths are compared here because surface_of_numeric_rows would quietly cut the columns to
  // the shortest one.
  if (x.count != y.count || x.count != z.count) return TopographyColumns::kLengthsDiffer;
  if (!surface_of_numeric_rows(x, y, z, out) || point_count(out, 0) == 0) {
    out.clear();
    return TopographyColumns::kNoData;
  }
  return TopographyColumns::kDone;
}

bool surface_of_numeric_rows(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                             SurfaceSet& out) noexcept {
  out.clear();
  const uint64_t n = std::min({x.has_data() ? x.count : 0, y.has_data() ? y.count : 0, z.has_data() ? z.count : 0});
  DoubleArray ox, oy, oz;
  // The test i < n must come first: kept_rows counts up to the length of x, and y or z may end
  // earlier.
  const auto numeric = [&](uint64_t i) {
    return i < n && !std::isnan(x.data[i]) && !std::isnan(y.data[i]) && !std::isnan(z.data[i]);
  };
  if (!kept_rows(x, y, z, numeric, ox, oy, oz)) return false;
  return append_topography_surface(out, std::move(ox), std::move(oy), std::move(oz), 1);
}

bool topography_is_dense(const SurfaceSet& set) noexcept {
  // An exception leaving a noexcept function would end the program, so a failed allocation in the
  // sweep is caught and the answer is false.
  try {
    for (uint64_t s = 0; s < set.surface_count(); ++s) {
      if (surface_is_dense(set.surface_x.data[s], set.surface_y.data[s])) return true;
    }
  } catch (const std::bad_alloc&) {
  }
  return false;
}

bool topography_plan_bounds(const SurfaceSet& set, PlanBounds& bounds) noexcept {
  bool any = false;
  for (uint64_t s = 0; s < set.surface_count(); ++s) {
    for (uint64_t p = 0; p < point_count(set, s); ++p) {
      const double x = set.point_x(s, p), y = set.point_y(s, p);
      // The first point sets all four bounds. Starting from the zeros of PlanBounds would pull the
      // origin into the box: x values from 500 to 600 would give x_min 0. Without any point,
      // bounds keeps what the caller had in it.
      if (!any) {
        bounds = PlanBounds{x, x, y, y};
        any = true;
        continue;
      }
      bounds.x_min = std::min(bounds.x_min, x);
      bounds.x_max = std::max(bounds.x_max, x);
      bounds.y_min = std::min(bounds.y_min, y);
      bounds.y_max = std::max(bounds.y_max, y);
    }
  }
  return any;
}

double default_decimation_distance(const PlanBounds& b) noexcept {
  // Extents of 437 and 1260 give min(4.37, 12.6) = 4.37, which rounds to 4.4.
  const double d = std::min((b.x_max - b.x_min) / kDecimationShare, (b.y_max - b.y_min) / kDecimationShare);
  return round_to_significant_digits(d, kDecimationDigits);
}

bool decimate_topography(SurfaceSet& set, double min_distance) noexcept {
  if (!std::isfinite(min_distance) || !(min_distance > 0)) return true;
  PointGroups groups;
  // The coordinate lists are moved into the groups and moved back whatever the result, so set
  // never stays without them. The flags remain in set throughout.
  groups.x = std::move(set.surface_x);
  groups.y = std::move(set.surface_y);
  groups.z = std::move(set.surface_z);
  const bool thinned = decimate_point_groups(groups, min_distance);
  set.surface_x = std::move(groups.x);
  set.surface_y = std::move(groups.y);
  set.surface_z = std::move(groups.z);
  return thinned;
}

bool crop_topography(SurfaceSet& set, const PlanBounds& box, bool keep_inside) noexcept {
  // The copy supplies the flags and the list lengths; its coordinate arrays are overwritten
  // surface by surface while set stays the source.
  SurfaceSet work;
  if (!work.assign(set)) return false;
  for (uint64_t s = 0; s < set.surface_count(); ++s) {
    const DoubleArray& x = set.surface_x.data[s];
    const DoubleArray& y = set.surface_y.data[s];
    const auto keep = [&](uint64_t i) {
      const double px = x.data[i], py = y.data[i];
      // Both tests include the border. With x from 0 to 10, a point at x = 10 and a y within the
      // box passes either one, so cropping inside and then outside leaves the border points.
      if (keep_inside) return box.x_min <= px && px <= box.x_max && box.y_min <= py && py <= box.y_max;
      return px <= box.x_min || px >= box.x_max || py <= box.y_min || py >= box.y_max;
    };
    if (!kept_rows(x, y, set.surface_z.data[s], keep, work.surface_x.data[s], work.surface_y.data[s],
                   work.surface_z.data[s])) {
      return false;
    }
  }
  swap_sets(set, work);
  return true;
}

bool delete_topography_points(SurfaceSet& set) noexcept {
  bool any = false;
  for (uint64_t s = 0; s < set.surface_count(); ++s) {
    // The count has to be taken before the arrays of this surface are emptied.
    any = any || point_count(set, s) > 0;
    set.surface_x.data[s] = DoubleArray();
    set.surface_y.data[s] = DoubleArray();
    set.surface_z.data[s] = DoubleArray();
  }
  return any;
}

ElectrodeZUpdate electrode_z_from_topography(ProgressNode& progress, const SurfaceSet& set,
                                             ElectrodeTable& electrodes) noexcept {
  uint64_t terrain = set.surface_count();
  for (uint64_t s = 0; s < set.surface_count(); ++s) {
    // The search stops at the first flagged surface even if it is empty; the result is then
    // kNoTopography and later flagged surfaces are not tried.
    if (set.topography_flag(s)) {
      terrain = s;
      break;
    }
  }
  if (terrain == set.surface_count() || point_count(set, terrain) == 0) return ElectrodeZUpdate::kNoTopography;
  const uint64_t n = electrodes.count;
  if (n == 0) return ElectrodeZUpdate::kNoElectrodes;
  DoubleArray result, ex, ey;
  if (!result.resize(n) || !ex.resize(n) || !ey.resize(n)) return ElectrodeZUpdate::kNoResult;
  result.fill(0);
  for (uint64_t i = 0; i < n; ++i) {
    // For example 12.34567 becomes 12345.67, then 12346, then 12.346. Only these copies are
    // rounded; the electrode's own x and y stay as they are.
    ex.data[i] = std::round(electrodes.x.data[i] * kMillimetre) / kMillimetre;
    ey.data[i] = std::round(electrodes.y.data[i] * kMillimetre) / kMillimetre;
  }
  // The table is written only after this has succeeded with one value per electrode, so no
  // electrode is updated while others are not.
  if (!interpolate_surface_z(progress, set.surface_x.data[terrain], set.surface_y.data[terrain],
                             set.surface_z.data[terrain], ex, ey, result) ||
      result.count != n) {
    return ElectrodeZUpdate::kInterpolationFailed;
  }
  for (uint64_t i = 0; i < n; ++i) {
    // An electrode off the surface keeps its z, and the next line still records the terrain above
    // or below it.
    if (!electrode_off_surface(electrodes, i)) electrodes.z.data[i] = result.data[i];
    electrodes.terrain_elevation.data[i] = result.data[i];
  }
  return ElectrodeZUpdate::kDone;
}

bool topography_export_text(const SurfaceSet& set, WString& text) noexcept {
  if (set.surface_count() == 0 || point_count(set, 0) == 0) return false;
  const uint64_t n = point_count(set, 0);
  Matrix m;
  if (!m.resize(n, 3)) return false;
  for (uint64_t p = 0; p < n; ++p) {
    m.at(p, 0) = set.point_x(0, p);
    m.at(p, 1) = set.point_y(0, p);
    m.at(p, 2) = set.point_z(0, p);
  }
  text = format_matrix(m);
  return true;
}

WString topography_rototranslation_log_text(const Rototranslation& r) noexcept {
  const char* const labels[4] = {"Topo Roto-translation: Angle= ", "; X= ", "; Y= ", "; Z= "};
  const double values[4] = {r.angle, r.x, r.y, r.z};
  WString text;
  for (int k = 0; k < 4; ++k) {
    text = concat_wstring(std::move(text), wstring_from_narrow(labels[k]));
    text = concat_wstring(std::move(text), format_double(values[k]));
  }
  return text;
}
