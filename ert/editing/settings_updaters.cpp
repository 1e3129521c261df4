/*
 * Derives mesh, starting-model and inversion settings from the loaded electrodes and quadrupoles.
 * A command first refreshes the derived-data cache, then a dispatcher picks one updater by type
 * and aborts the progress node if it fails. The mesh path runs from cable spacings to grid steps,
 * foreground box and depth, writes those into the settings, and only then builds a trial grid from
 * them to see how far the padding must grow toward remote electrodes. The inversion updater reads
 * the foreground and depth that the mesh updater writes, so the mesh has to be updated first for
 * its plot box to match.
 */
#include "ert/editing/settings_updaters.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "core/message_table.h"
#include "core/report.h"
#include "ert/mesh/grid_axes.h"
#include "ert/model/column_length.h"
#include "ert/model/data_columns.h"
#include "ert/model/derived_data.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

namespace {

constexpr std::u16string_view kTextUpdaterNotImplemented = u"Error: Setting Type Updater not implemented";

// Below this the survey counts as lying on the surface, metres.
constexpr double kSurfaceTolerance = 1e-5;
// Padding lists longer than this grow by doubling steps toward far remote electrodes.
constexpr uint64_t kPadsBeforeDoubling = 100;
// A padding step this large means the remote electrode is out of any grid's reach.
constexpr int64_t kLargestPadStep = int64_t{1} << 40;

// Looks at the root of the progress tree, not at the node a caller passes in, so an abort raised
// there stops the updaters whichever node they run under.
bool run_aborted() noexcept { return progress_root().aborted.load(); }

// floor(1000 x) / 1000, one thousandth more when the rest is at least a half.
double round_to_3_decimals(double x) noexcept {
  // For 1.2346, t is 1234.6 and f is 1234, so the rest of 0.6 lifts 1.234 to 1.235. Because floor
  // rounds downward, a negative half also moves up: -1.2345 gives -1.234.
  const double t = 1000.0 * x;
  const double f = std::floor(t);
  double r = f / 1000.0;
  if (t - f >= 0.5) r += 1.0 / 1000.0;
  return r;
}

// 3 significant digits, then 3 decimals.
double round_step(double x) noexcept { return round_to_3_decimals(round_to_significant_digits(x, 3)); }

// A list of one value; empty when it cannot be allocated.
DoubleArray one_value(double v) noexcept { return make_array<double>({v}); }

// Offsets count outward and must increase: extend_side takes the last difference, here 64 - 56 =
// 8, as the step with which it continues the list.
Int64Array default_pads() noexcept { return make_array<int64_t>({1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64}); }

// ---- MESH: spacings along the cables ----

struct Spacings {
  // Only the first used entries hold spacings; the arrays may be longer, which is why half_median
  // takes the number of entries separately.
  DoubleArray dx, dy, dz;
  uint64_t used = 0;

  bool reserve(uint64_t n) noexcept {
    used = 0;
    return n == 0 || (dx.resize(n) && dy.resize(n) && dz.resize(n));
  }
  // Absolute differences make the result independent of the direction in which a cable's ids run.
  void add(const ElectrodeTable& t, int64_t a, int64_t b) noexcept {
    const uint64_t i = static_cast<uint64_t>(a), j = static_cast<uint64_t>(b);
    dx.data[used] = std::fabs(t.x.data[j] - t.x.data[i]);
    dy.data[used] = std::fabs(t.y.data[j] - t.y.data[i]);
    dz.data[used] = std::fabs(t.z.data[j] - t.z.data[i]);
    ++used;
  }
};

// Non-remote electrodes with a cable and an id (both 0 or more), ordered by
// cable then id (by id only when by_id_only), table order within equal keys.
bool ordered_electrodes(const ElectrodeTable& t, bool by_id_only, Int64Array& rows) noexcept {
  uint64_t n = 0;
  // The same test drives the counting and the filling pass, so rows is sized exactly. Changing it
  // for one pass alone would break that match.
  auto eligible = [&](uint64_t i) {
    return t.remote.data[i] == 0 && t.electrode_id.data[i] >= 0 && (by_id_only || t.cable_index.data[i] >= 0);
  };
  for (uint64_t i = 0; i < t.count; ++i) n += eligible(i) ? 1 : 0;
  rows.release();
  if (n == 0) return true;
  if (!rows.resize(n)) return false;
  uint64_t k = 0;
  for (uint64_t i = 0; i < t.count; ++i) {
    if (eligible(i)) rows.data[k++] = static_cast<int64_t>(i);
  }
  // std::sort is not stable, so the final comparison by table index is what keeps rows with equal
  // keys in table order and the result repeatable.
  std::sort(rows.data, rows.data + n, [&](int64_t a, int64_t b) {
    const int64_t ca = by_id_only ? 0 : t.cable_index.data[a], cb = by_id_only ? 0 : t.cable_index.data[b];
    if (ca != cb) return ca < cb;
    if (t.electrode_id.data[a] != t.electrode_id.data[b]) return t.electrode_id.data[a] < t.electrode_id.data[b];
    return a < b;
  });
  return true;
}

// Coordinate differences of consecutive electrodes along every cable; when
// no cable has two electrodes, along all electrodes in id order (three or
// more of them). false when memory runs short.
bool cable_spacings(const ElectrodeTable& t, Spacings& s) noexcept {
  Int64Array rows;
  if (!ordered_electrodes(t, false, rows) || !s.reserve(rows.count)) return false;
  // The rows are sorted by cable, so comparing neighbours is enough to find the pairs on one
  // cable; the step from one cable to the next is left out.
  for (uint64_t k = 1; k < rows.count; ++k) {
    if (t.cable_index.data[rows.data[k]] == t.cable_index.data[rows.data[k - 1]]) s.add(t, rows.data[k - 1], rows.data[k]);
  }
  if (s.used != 0) return true;
  if (!ordered_electrodes(t, true, rows)) return false;
  if (rows.count < 3) return true;
  for (uint64_t k = 1; k < rows.count; ++k) s.add(t, rows.data[k - 1], rows.data[k]);
  return true;
}

// Half the upper median of the positive values among the first n; 0 without any.
double half_median(const DoubleArray& values, uint64_t n, bool& ok) noexcept {
  // Zero spacings are dropped so that a straight line along x does not pull its y step to 0.
  // Spacings of 5, 5, 5 and 10 have an upper median of 5 and give 2.5. ok is only ever cleared
  // here, so one flag can collect failures over several calls.
  DoubleArray kept;
  for (uint64_t i = 0; i < n; ++i) {
    if (values.data[i] > 0.0 && !kept.push_back(values.data[i])) ok = false;
  }
  return DoubleArray::median(std::move(kept)) / 2.0;
}

struct Extents {
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0, z_min = 0, terrain_max = 0;
};

// Over the non-remote electrodes (all of them when every one is remote),
// each rounded to 3 decimals.
Extents electrode_extents(const ElectrodeTable& t) noexcept {
  bool any_near = false;
  // Remote electrodes would stretch the box far past the survey, so they count only when there is
  // nothing else to measure.
  for (uint64_t i = 0; i < t.count; ++i) any_near = any_near || t.remote.data[i] == 0;
  Extents e;
  bool first = true;
  for (uint64_t i = 0; i < t.count; ++i) {
    if (any_near && t.remote.data[i] != 0) continue;
    const double x = t.x.data[i], y = t.y.data[i], z = t.z.data[i], h = t.terrain_elevation.data[i];
    if (first || x < e.x_min) e.x_min = x;
    if (first || x > e.x_max) e.x_max = x;
    if (first || y < e.y_min) e.y_min = y;
    if (first || y > e.y_max) e.y_max = y;
    if (first || z < e.z_min) e.z_min = z;
    if (first || h > e.terrain_max) e.terrain_max = h;
    first = false;
  }
  for (double* v : {&e.x_min, &e.x_max, &e.y_min, &e.y_max, &e.z_min, &e.terrain_max}) *v = round_to_3_decimals(*v);
  return e;
}

struct Steps {
  double x, y, z;
};

// An axis without positive spacings borrows the smallest nonzero half median, or 1.0 when no axis
// has one. A flat line along x with 5 m spacing therefore gets 2.5 on all three axes.
Steps grid_steps(const ElectrodeTable& t, const Spacings& s, bool& ok) noexcept {
  double h[3] = {half_median(s.dx, s.used, ok), half_median(s.dy, s.used, ok), half_median(s.dz, s.used, ok)};
  double smallest = 0.0;
  for (double v : h) {
    if (v != 0.0 && (smallest == 0.0 || v < smallest)) smallest = v;
  }
  for (double& v : h) {
    if (v == 0.0) v = smallest == 0.0 ? 1.0 : smallest;
  }
  Steps st{round_step(h[0]), round_step(h[1]), round_step(h[2])};
  // Remote electrodes are tested too: a single one away from its terrain elevation selects the
  // branch for buried layouts.
  bool on_surface = true;
  for (uint64_t i = 0; i < t.count; ++i) {
    if (std::fabs(t.z.data[i] - t.terrain_elevation.data[i]) > kSurfaceTolerance) on_surface = false;
  }
  if (on_surface || st.z <= kSurfaceTolerance) {
    // A horizontal step under a tenth of the other is raised to it: x = 0.1 with y = 5 becomes 5
    // and 5. The second test then sees the updated x and changes nothing.
    if (st.x < st.y / 10.0) st.x = st.y;
    if (st.y < st.x / 10.0) st.y = st.x;
    st.z = std::min(st.x, st.y);
  } else {
    // With electrodes below the surface the vertical spacing sets the resolution, and the cells
    // become cubes of that size.
    st.x = st.y = st.z;
  }
  return st;
}

// A foreground narrower than two steps grows by a step at its max, then at its min.
void widen_foreground(double& lo, double& hi, double step) noexcept {
  // The second test uses the hi just moved. A line of zero width at y = 0 with step 2.5 becomes 0
  // to 2.5, then -2.5 to 2.5; a width of 3 grows only at its max, to 5.5.
  if (2.0 * step > hi - lo) hi += step;
  if (2.0 * step > hi - lo) lo -= step;
}

double investigation_depth(const ElectrodeTable& t, const Extents& e) noexcept {
  double buried = 0.0;
  for (uint64_t i = 0; i < t.count; ++i) {
    const double d = t.terrain_elevation.data[i] - t.z.data[i];
    if (t.remote.data[i] == 0 && d > buried) buried = d;
  }
  // Uses the widened box: 235 m by 5 m has a diagonal of about 235.05, a sixth of that is 39.18,
  // and rounding gives 39.2. A deeper buried electrode takes precedence.
  const double spread = std::sqrt((e.x_max - e.x_min) * (e.x_max - e.x_min) + (e.y_max - e.y_min) * (e.y_max - e.y_min));
  return round_step(std::max(spread / 6.0, buried));
}

// Bottom of the vertical foreground, from where the electrodes lie.
double foreground_bottom(const ElectrodeTable& t, const Extents& e, double depth) noexcept {
  uint64_t off = 0;
  for (uint64_t i = 0; i < t.count; ++i) off += electrode_off_surface(t, i) ? 1 : 0;
  if (off == 0) return e.z_min - depth;
  if (off == t.count) return e.z_min;
  // In a mixed layout the box must hold the deepest electrode and also reach the investigation
  // depth below the highest terrain: z_min -20, terrain 5 and depth 39.2 give -34.2.
  return std::min(e.z_min, e.terrain_max - depth);
}

// ---- padding toward remote electrodes ----

struct RemoteExtent {
  bool any = false;
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0, z_min = 0;
};

// When any stays false the limits are meaningless zeros, so callers must test it first. No z
// maximum is kept because the top side is not extended.
RemoteExtent remote_extent(const ElectrodeTable& t) noexcept {
  RemoteExtent r;
  for (uint64_t i = 0; i < t.count; ++i) {
    if (t.remote.data[i] == 0) continue;
    const double x = t.x.data[i], y = t.y.data[i], z = t.z.data[i];
    if (!r.any || x < r.x_min) r.x_min = x;
    if (!r.any || x > r.x_max) r.x_max = x;
    if (!r.any || y < r.y_min) r.y_min = y;
    if (!r.any || y > r.y_max) r.y_max = y;
    if (!r.any || z < r.z_min) r.z_min = z;
    r.any = true;
  }
  return r;
}

// Appends pad offsets to one side (outward = +1 at the max end of the axis,
// -1 at the min end) until the grid reaches two outer cells beyond target.
// false when memory runs short.
bool extend_side(Int64Array& pads, const DoubleArray& axis, double target, double outward, bool& changed) noexcept {
  // A side that cannot be extended is left as it is and counts as success; false is kept for a
  // failed allocation.
  const uint64_t n = length_of(axis);
  if (n < 2 || length_of(pads) < 2 || !std::isfinite(target)) return true;
  double edge = outward > 0 ? axis.data[n - 1] : axis.data[0];
  const double width = outward > 0 ? axis.data[n - 1] - axis.data[n - 2] : axis.data[1] - axis.data[0];
  int64_t inc = pads.data[pads.count - 1] - pads.data[pads.count - 2];
  // Without a growing step the edge would never move.
  if (inc <= 0 || !(width > 0.0)) return true;
  // Ties offsets to metres through the outermost cell. With last offsets 56 and 64, a cell 8 m
  // wide, the edge at 100 and a target of 120, the loop appends 72, 80, 88, 96 and 104. The edge
  // ends at 140, more than two 8 m cells past the target.
  const double unit = width / static_cast<double>(inc);  // one pad offset in metres
  auto short_of = [&] { return outward * (target - edge) + 2.0 * static_cast<double>(inc) * unit > 0.0; };
  while (short_of()) {
    // Doubling stops once the edge has passed the target, so the closing cells keep a constant
    // step. Without doubling, a very distant electrode would need an enormous list.
    if (outward * (target - edge) > 0.0 && pads.count > kPadsBeforeDoubling) inc *= 2;
    // Gives up without an error; the offsets appended so far stay in the list.
    if (inc > kLargestPadStep) return true;
    if (!pads.push_back(pads.data[pads.count - 1] + inc)) return false;
    changed = true;
    edge += outward * unit * static_cast<double>(inc);
  }
  return true;
}

// The padded axes of the grid as the settings now stand.
bool padded_axes(const RunSettings& settings, DoubleArray& x, DoubleArray& y, DoubleArray& z) noexcept {
  MeshRegion region;
  bool ok = mesh_region_from_settings(region, settings);
  if (!ok) report_memory_error();
  // The size estimate comes before the axes are built, and the short circuit skips the building
  // when it refuses the grid.
  ok = ok && check_grid_estimate(region, settings) && build_axis(x, y, region, settings) &&
       build_padded_axis(z, region, settings);
  // Runs after failures as well, so a partly built region is released too.
  destroy_grid_axes(region);
  return ok;
}

}  // namespace

bool derive_grid_settings(RunSettings& settings, const ElectrodeTable& electrodes, Int64Array& pads_x_min,
                          Int64Array& pads_x_max, Int64Array& pads_y_min, Int64Array& pads_y_max,
                          Int64Array& pads_z_min, Int64Array& pads_z_max, bool& changed) noexcept {
  Int64Array* outputs[6] = {&pads_x_min, &pads_x_max, &pads_y_min, &pads_y_max, &pads_z_min, &pads_z_max};
  Int64Array* keys[6] = {&settings.pads_x_min, &settings.pads_x_max, &settings.pads_y_min,
                         &settings.pads_y_max, &settings.pads_z_min, &settings.pads_z_max};
  // Both copies of the defaults are made before settings is touched, so a shortage of memory here
  // leaves the settings as they were.
  Int64Array defaults[6];
  bool ok = true;
  for (int k = 0; k < 6; ++k) {
    defaults[k] = k < 5 ? default_pads() : make_array<int64_t>({0});
    ok = ok && defaults[k].has_data() && outputs[k]->assign(defaults[k]);
  }
  if (!ok) {
    report_memory_error();
    return false;
  }
  // The settings must hold the defaults before padded_axes reads them, since extend_side measures
  // from the edge of the grid padded that way. changed is only ever set, so the caller has to
  // clear it beforehand.
  for (int k = 0; k < 6; ++k) {
    if (!keys[k]->equals(defaults[k])) changed = true;
    *keys[k] = std::move(defaults[k]);
  }
  const RemoteExtent remote = remote_extent(electrodes);
  if (!remote.any) return true;
  DoubleArray x, y, z;
  if (!padded_axes(settings, x, y, z)) return false;
  ok = extend_side(pads_x_max, x, remote.x_max, 1.0, changed) && extend_side(pads_x_min, x, remote.x_min, -1.0, changed) &&
       extend_side(pads_y_max, y, remote.y_max, 1.0, changed) && extend_side(pads_y_min, y, remote.y_min, -1.0, changed) &&
       extend_side(pads_z_min, z, remote.z_min, -1.0, changed);
  if (!ok) report_memory_error();
  return ok;
}

bool update_mesh_settings(RunSettings& settings, const ElectrodeTable& electrodes) noexcept {
  if (run_aborted()) return false;
  const ElectrodeTable& t = electrodes;
  if (t.count == 0) return true;
  Spacings spacings;
  bool ok = cable_spacings(t, spacings);
  Extents e = electrode_extents(t);
  // After a failure the zero steps merely let the arithmetic below run through; the results are
  // dropped at the check of ok.
  const Steps step = ok ? grid_steps(t, spacings, ok) : Steps{};
  widen_foreground(e.x_min, e.x_max, step.x);
  widen_foreground(e.y_min, e.y_max, step.y);
  const double depth = investigation_depth(t, e);
  const double bottom = foreground_bottom(t, e, depth);
  DoubleArray lists[7] = {one_value(step.x), one_value(step.y),        one_value(step.z), one_value(e.x_max),
                          one_value(e.y_max), one_value(e.terrain_max), one_value(depth)};
  // All seven lists are allocated before the first one is moved into settings, so a failed
  // allocation cannot leave a mixture of old and new mesh values.
  for (const DoubleArray& l : lists) ok = ok && l.has_data();
  if (!ok) {
    report_memory_error();
    return false;
  }
  settings.dim_grid_x = std::move(lists[0]);
  settings.dim_grid_y = std::move(lists[1]);
  settings.dim_grid_z = std::move(lists[2]);
  settings.foreground_x_min = e.x_min;
  settings.foreground_x_max = std::move(lists[3]);
  settings.foreground_y_min = e.y_min;
  settings.foreground_y_max = std::move(lists[4]);
  settings.foreground_z_min = bottom;
  settings.foreground_z_max = std::move(lists[5]);
  settings.depth_of_investigation = std::move(lists[6]);

  Int64Array pads[6];
  bool changed = false;
  // Needs the steps and foreground written above, because the trial grid is built from settings.
  // If it fails, those new values stay in place.
  if (!derive_grid_settings(settings, electrodes, pads[0], pads[1], pads[2], pads[3], pads[4], pads[5], changed)) {
    return false;
  }
  Int64Array* keys[6] = {&settings.pads_x_min, &settings.pads_x_max, &settings.pads_y_min,
                         &settings.pads_y_max, &settings.pads_z_min, &settings.pads_z_max};
  for (int k = 0; k < 6; ++k) {
    if (!keys[k]->equals(pads[k])) *keys[k] = std::move(pads[k]);
  }
  return true;
}

bool update_model_settings(RunSettings& settings, const ElectrodeTable& electrodes,
                           const QuadrupoleTable& quadrupoles, const DerivedDataCache& cache) noexcept {
  if (run_aborted()) return false;
  // key refers straight to the setting, so assigning through a target changes settings. floor is
  // the lowest value that may be stored: an IP median of 0.004 is written as 0.01.
  struct Target {
    MessageId label;
    DoubleArray& key;
    double floor;
  };
  const Target targets[2] = {{msg_col_app_res, settings.background_res, 0.0},
                             {msg_col_ip, settings.background_ip, 0.01}};
  for (const Target& target : targets) {
    DoubleArray values, kept;
    column_values_by_label(message_text(target.label), settings, electrodes, quadrupoles, cache, values);
    for (uint64_t i = 0; i < length_of(values); ++i) {
      // A row beyond the end of the skip column counts as not skipped.
      const bool skipped = i < length_of(quadrupoles.skip) && quadrupoles.skip.data[i] != 0;
      if (!skipped && values.data[i] > 0.0) kept.push_back(values.data[i]);
    }
    if (!kept.has_data()) continue;
    const double median = round_to_significant_digits(DoubleArray::median(std::move(kept)), 4);
    DoubleArray value = one_value(std::max(median, target.floor));
    if (value.has_data()) target.key = std::move(value);
  }
  return true;
}

bool update_inversion_settings(RunSettings& settings, const QuadrupoleTable& quadrupoles) noexcept {
  if (run_aborted()) return false;
  // The foreground maxima and the depth are lists; their last value closes the box, and an empty
  // list contributes 0.
  auto last_of = [](const DoubleArray& a) { return length_of(a) != 0 ? a.data[a.count - 1] : 0.0; };
  DoubleArray bounds =
      settings.flat_grid || settings.flat_z_bottom
          ? make_array<double>({settings.foreground_x_min, last_of(settings.foreground_x_max), settings.foreground_y_min,
                                last_of(settings.foreground_y_max), settings.foreground_z_min,
                                last_of(settings.foreground_z_max)})
          : make_array<double>({settings.foreground_x_min, last_of(settings.foreground_x_max), settings.foreground_y_min,
                                last_of(settings.foreground_y_max), last_of(settings.depth_of_investigation)});
  if (bounds.has_data()) settings.plot_bounds = std::move(bounds);

  DoubleArray kept;
  for (uint64_t i = 0; i < quadrupoles.count; ++i) {
    if (i < length_of(quadrupoles.skip) && quadrupoles.skip.data[i] != 0) continue;
    // -1 when V is unset or I is not set.
    const double r = quadrupole_resistance(quadrupoles, i);
    if (is_set_value(r)) kept.push_back(std::fabs(r));
  }
  if (!kept.has_data()) return true;
  const double d = DoubleArray::median(std::move(kept));
  // A zero median gives no scale for the noise, so the previous constant is kept.
  if (d == 0.0) return true;
  // The constant follows the size of the typical resistance in steps: a median of 0.2 gives 1e-4,
  // 0.005 gives 1e-5 and 0.0005 gives 1e-6.
  settings.res_noise_constant = d >= 0.01 ? 1e-4 : (d >= 0.001 ? 1e-5 : 1e-6);
  return true;
}

bool update_settings(ProgressNode& node, uint64_t type, RunSettings& settings, const ElectrodeTable& electrodes,
                     const QuadrupoleTable& quadrupoles, const DerivedDataCache& cache) noexcept {
  bool ok = true;
  switch (type) {
    case kSettingMesh:
      ok = update_mesh_settings(settings, electrodes);
      break;
    case kSettingModel:
      ok = update_model_settings(settings, electrodes, quadrupoles, cache);
      break;
    case kSettingForwardModel:
      break;
    case kSettingInversion:
      ok = update_inversion_settings(settings, quadrupoles);
      break;
    default:
      report_error(kTextUpdaterNotImplemented);
      ok = false;
      break;
  }
  // An updater that returned false because the run was already aborted also passes through here
  // and aborts node.
  if (!ok) abort_progress(node);
  return ok;
}

bool update_settings_command(ProgressNode& node, uint64_t type, RunSettings& settings, ElectrodeTable& electrodes,
                             QuadrupoleTable& quadrupoles, DerivedDataCache& cache) noexcept {
  // Tested before the refresh so that an aborted run does not recompute the statistics; this path
  // returns without touching node.
  if (run_aborted()) return false;
  // The cache reports its own shortage of memory.
  if (!update_dataset_statistics(cache, settings, electrodes, quadrupoles, 1)) return fail_quietly(node);
  return update_settings(node, type, settings, electrodes, quadrupoles, cache);
}
