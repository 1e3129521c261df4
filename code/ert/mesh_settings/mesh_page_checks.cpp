/*
 * Judges the mesh settings against the electrode table and words the result as status rows with a
 * text, an icon and a button flag. mesh_page_status runs the checks in sequence; mesh_size comes
 * before the size and foreground rows because both use its counts. The near electrodes are held
 * against the foreground box and the remote ones against the padded background. The checks read
 * the settings without changing them, while correct_foreground writes a new foreground box into
 * them. Smaller helpers turn input into pad lists and choose the mesh kind and the state of the
 * elevation check.
 */
#include "code/ert/mesh_settings/mesh_page_checks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "code/widgets/value_list.h"
#include "core/number_format.h"
#include "core/report.h"
#include "core/report_scope.h"
#include "ert/mesh/grid_axes.h"
#include "ert/model/electrode_table.h"
#include "ert/model/run_settings.h"

namespace {

// The checks run on every refresh: lists that do not build are shown as
// such on the page, never as a message box per keystroke.
class QuietReports : public ThreadReportScope {
 public:
  // Works through its lifetime: the object has to be declared before the first call that builds an
  // axis and stays in force until the function returns.
  QuietReports() : ThreadReportScope({nullptr, nullptr, nullptr}) {}
};

// Tests by division before multiplying, so the product cannot wrap to a small number and pass the
// size limits. A zero first factor skips the division.
uint64_t saturating_product(uint64_t a, uint64_t b) noexcept {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

void append(std::u16string& out, const WString& text) { out.append(text.view()); }
void append_number(std::u16string& out, double value) { append(out, format_double(value)); }
void append_count(std::u16string& out, uint64_t value) {
  append(out, format_value(static_cast<int64_t>(value), u"", u"I64u"));
}

WString to_wstring(const std::u16string& text) { return wstring_from_utf16(text); }

// The last zone end is the upper bound of an axis; an axis without ends falls back to the given
// value.
double last_or(const DoubleArray& values, double fallback) noexcept {
  return values.has_data() ? values.data[values.count - 1] : fallback;
}

// The remote list may be shorter than the table; electrodes past its end count as near ones.
bool is_remote(const ElectrodeTable& electrodes, uint64_t i) noexcept {
  return i < electrodes.remote.count && electrodes.remote.data[i] != 0;
}

// Node count of one axis from start to one end, without keeping the nodes;
// 0 when it does not build or would be absurdly long.
uint64_t single_zone_nodes(double start, const DoubleArray& sizes, double end) {
  // Written as a negated comparison so that a NaN size is turned away along with zero and negative
  // ones.
  if (!sizes.has_data() || !(sizes.data[0] > 0)) return 0;
  // Estimates the step count before building: 1000 m at size 0.5 is 2000 steps. Without this a
  // tiny size would fill memory with nodes; NaN and infinite lengths end here too.
  if (!(std::fabs(end - start) / sizes.data[0] <= static_cast<double>(kRefreshMaxAxisNodes))) return 0;
  DoubleArray ends, nodes;
  if (!ends.push_back(end)) return 0;
  if (!axis_nodes_from_sizes(start, sizes, ends, nodes)) return 0;
  return nodes.count;
}

bool foreground_nodes(double start, const DoubleArray& sizes, const DoubleArray& ends, DoubleArray& nodes) {
  return axis_nodes_from_sizes(start, sizes, ends, nodes);
}

}  // namespace

// Zones of the three axes cross each other, so the sizes are compared in every combination. An
// empty list on one axis leaves no combination and therefore no warning.
bool cells_need_homogeneity_warning(const DoubleArray& dx, const DoubleArray& dy, const DoubleArray& dz) noexcept {
  double ratio = 0;
  for (uint64_t i = 0; i < dx.count; ++i) {
    for (uint64_t j = 0; j < dy.count; ++j) {
      for (uint64_t k = 0; k < dz.count; ++k) {
        const double a = dx.data[i], b = dy.data[j], c = dz.data[k];
        // Comes before the divisions below; a size that is zero, negative or NaN is itself reason
        // to warn.
        if (!(a > 0) || !(b > 0) || !(c > 0)) return true;
        // Both quotients of a pair are taken, so it does not matter which side is longer: 2
        // against 0.5 gives 4 and 0.25, and 4 counts.
        ratio = std::max({ratio, a / b, b / a, a / c, c / a, b / c, c / b});
        if (ratio > kMaxCellRatio) return true;
      }
    }
  }
  return false;
}

StatusRow homogeneity_row(const RunSettings& settings) {
  StatusRow row;
  if (cells_need_homogeneity_warning(settings.dim_grid_x, settings.dim_grid_y, settings.dim_grid_z)) {
    row.icon = StatusIcon::warning;
    row.text = wstring_from_utf16(u"Suggested more homogeneous cell dimensions");
  }
  return row;
}

// Turns the near electrodes through whole degrees and picks the angle whose bounding box needs the
// fewest x-y nodes at the current sizes. It applies to a single zone on x and y, as one size has
// to hold for the whole box. angle is written on success alone.
bool suggest_rotation(const RunSettings& settings, const ElectrodeTable& electrodes, double& angle) {
  if (settings.dim_grid_x.count > 1 || settings.dim_grid_y.count > 1 || settings.foreground_x_max.count > 1 ||
      settings.foreground_y_max.count > 1) {
    return false;
  }
  QuietReports quiet;
  DoubleArray nodes;
  // The nodes are built for their count; a foreground that fails to build or is too long ends the
  // search before the electrodes are read.
  if (!foreground_nodes(settings.foreground_x_min, settings.dim_grid_x, settings.foreground_x_max, nodes) ||
      nodes.count > kRotationSearchMaxNodes) {
    return false;
  }
  if (!foreground_nodes(settings.foreground_y_min, settings.dim_grid_y, settings.foreground_y_max, nodes) ||
      nodes.count > kRotationSearchMaxNodes) {
    return false;
  }
  std::vector<double> xs, ys;
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    // A remote electrode would stretch the box and hide the gain from turning the others.
    if (is_remote(electrodes, i)) continue;
    xs.push_back(electrodes.x.data[i]);
    ys.push_back(electrodes.y.data[i]);
  }
  if (xs.empty()) return false;
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  bool found = false;
  uint64_t best_nodes = 0;
  double best = 0;
  // Ninety degrees merely swaps the two box sides, so -45 to 45 covers the distinct orientations.
  for (int a = -45; a <= 45; ++a) {
    const double c = std::cos(a * kDegree), s = std::sin(a * kDegree);
    double x_lo = INFINITY, x_hi = -INFINITY, y_lo = INFINITY, y_hi = -INFINITY;
    for (size_t i = 0; i < xs.size(); ++i) {
      // Rotates about the origin; the choice of centre shifts the box but leaves its extents
      // alone.
      const double x = xs[i] * c - ys[i] * s, y = xs[i] * s + ys[i] * c;
      x_lo = std::min(x_lo, x);
      x_hi = std::max(x_hi, x);
      y_lo = std::min(y_lo, y);
      y_hi = std::max(y_hi, y);
    }
    const uint64_t nx = single_zone_nodes(x_lo, settings.dim_grid_x, x_hi);
    const uint64_t ny = single_zone_nodes(y_lo, settings.dim_grid_y, y_hi);
    if (nx == 0 || ny == 0) continue;
    const uint64_t n = saturating_product(nx, ny);
    // On equal counts the earlier angle stays, except that 0 displaces it. If -3, 0 and 5 all need
    // 400 nodes, -3 is taken first, 0 replaces it and 5 does not, so no needless turn is
    // suggested.
    if (!found || n < best_nodes || (a == 0 && n == best_nodes)) {
      found = true;
      best_nodes = n;
      best = a;
    }
  }
  if (!found) return false;
  angle = std::round(best * 10.0) / 10.0;
  return true;
}

StatusRow rotation_row(double angle, const WString& prefix) {
  StatusRow row;
  // The search yields whole degrees, so the exact comparison holds; an angle of 0 leaves the row
  // empty.
  if (angle == 0) return row;
  std::u16string text(prefix.view());
  append_number(text, angle);
  row.icon = StatusIcon::warning;
  row.text = to_wstring(text);
  row.button = true;
  return row;
}

// Counts the real axes when they are short enough and otherwise reports the estimate. A total of 0
// tells mesh_size_row that there is no size to show.
MeshSize mesh_size(const RunSettings& settings) {
  MeshSize size;
  QuietReports quiet;
  MeshRegion region;
  if (!mesh_region_from_settings(region, settings)) return size;
  // Taken before any axis is built, as it decides whether building is affordable. From here on
  // each return must first release the region with destroy_grid_axes.
  const GridEstimate estimate = estimate_grid_nodes(region, settings);
  if (estimate.nodes[0] > kRefreshMaxAxisNodes || estimate.nodes[1] > kRefreshMaxAxisNodes ||
      estimate.nodes[2] > kRefreshMaxAxisNodes) {
    // Too long to build on every refresh: the foreground counts stand for the mesh.
    size.estimated = true;
    size.foreground_nx = estimate.nodes[0];
    size.foreground_ny = estimate.nodes[1];
    for (int k = 0; k < 3; ++k) size.nodes[k] = estimate.nodes[k];
    size.total = saturating_product(saturating_product(estimate.nodes[0], estimate.nodes[1]), estimate.nodes[2]);
    destroy_grid_axes(region);
    return size;
  }
  DoubleArray x_fg, y_fg;
  if (foreground_nodes(settings.foreground_x_min, settings.dim_grid_x, settings.foreground_x_max, x_fg) &&
      foreground_nodes(settings.foreground_y_min, settings.dim_grid_y, settings.foreground_y_max, y_fg)) {
    // Stored before the padded axes are tried, so the foreground row has its counts even when the
    // full mesh does not build.
    size.foreground_nx = x_fg.count;
    size.foreground_ny = y_fg.count;
    DoubleArray x, y, z;
    // The chain builds z after x and y have succeeded, and the total is set once all three axes
    // have nodes.
    if (build_axis(x, y, region, settings) && build_padded_axis(z, region, settings) && x.count > 0 &&
        y.count > 0 && z.count > 0) {
      size.nodes[0] = x.count;
      size.nodes[1] = y.count;
      size.nodes[2] = z.count;
      size.total = saturating_product(saturating_product(x.count, y.count), z.count);
    }
  }
  destroy_grid_axes(region);
  return size;
}

// A mesh of 101 by 51 by 21 nodes shows the total 108171 followed by [101x51x21].
StatusRow mesh_size_row(const MeshSize& size) {
  StatusRow row;
  if (size.total == 0) return row;
  std::u16string text = u"The total mesh size will be ";
  append_count(text, size.total);
  text += u" [";
  append_count(text, size.nodes[0]);
  text += u"x";
  append_count(text, size.nodes[1]);
  text += u"x";
  append_count(text, size.nodes[2]);
  text += u"]";
  row.text = to_wstring(text);
  // The higher limit is tested first, since a total above it would also meet the warning limit.
  row.icon = size.total > kMeshSizeError     ? StatusIcon::error
             : size.total > kMeshSizeWarning ? StatusIcon::warning
                                             : StatusIcon::hidden;
  return row;
}

// nx and ny are the foreground counts from mesh_size. They are 0 when an axis did not build, which
// lands in the branch for too few nodes and gives an error icon.
StatusRow foreground_bounds_row(const RunSettings& settings, const ElectrodeTable& electrodes, uint64_t nx,
                                uint64_t ny) {
  const double x_lo = settings.foreground_x_min, y_lo = settings.foreground_y_min;
  const double x_hi = last_or(settings.foreground_x_max, x_lo), y_hi = last_or(settings.foreground_y_max, y_lo);
  bool fail[4] = {false, false, false, false};  // x min, x max, y min, y max
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (is_remote(electrodes, i)) continue;
    const double x = electrodes.x.data[i], y = electrodes.y.data[i];
    // A failure sticks once one electrode lies outside. The tolerance lets an electrode on the
    // bound pass despite rounding.
    fail[0] = fail[0] || x < x_lo - kBoundTolerance;
    fail[1] = fail[1] || x > x_hi + kBoundTolerance;
    fail[2] = fail[2] || y < y_lo - kBoundTolerance;
    fail[3] = fail[3] || y > y_hi + kBoundTolerance;
  }
  std::u16string text = u"Bounds [m]: X=(";
  const double bounds[4] = {x_lo, x_hi, y_lo, y_hi};
  // Entry k follows bound k, after its star if it has one, so the brackets close in the right
  // place.
  const char16_t* between[4] = {u", ", u") Y=(", u", ", u")"};
  for (int k = 0; k < 4; ++k) {
    append_number(text, bounds[k]);
    if (fail[k]) text += u"*";
    text += between[k];
  }
  const bool few_nodes = nx < 3 || ny < 3;
  if (few_nodes) {
    auto count_text = [&text](uint64_t n) {
      if (n >= 3) {
        append_count(text, n);
      } else {
        // Stars mark the count that is too low: 2 by 51 nodes reads " [ *2* x51 nodes]".
        text += u" *";
        append_count(text, n);
        text += u"* ";
      }
    };
    text += u" [";
    count_text(nx);
    text += u"x";
    count_text(ny);
    text += u" nodes]";
  }
  StatusRow row;
  row.text = to_wstring(text);
  const bool any_fail = fail[0] || fail[1] || fail[2] || fail[3];
  row.icon = few_nodes || any_fail ? StatusIcon::error : StatusIcon::ok;
  // The button is offered for electrodes outside the box; with too few nodes it stays off even if
  // a bound fails as well.
  row.button = !few_nodes && any_fail;
  return row;
}

namespace {

// Values outside this list are treated by side_bounds as the user's own pads.
bool is_default_pad(int64_t v) noexcept {
  static constexpr int64_t kDefaults[] = {1, 2, 4, 8, 16, 24, 32, 40, 48, 56, 64};
  return std::find(std::begin(kDefaults), std::end(kDefaults), v) != std::end(kDefaults);
}

// The distinct values of a pad list, largest first.
std::vector<int64_t> distinct_descending(const Int64Array& pads) {
  std::vector<int64_t> v(pads.data, pads.data + pads.count);
  // unique removes neighbouring duplicates, so the sort must come first: 8, 32, 64, 32 becomes 64,
  // 32, 8.
  std::sort(v.begin(), v.end(), std::greater<>());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

// Coordinates of one side at three pad widths: outer uses the largest pad, third the third
// largest, and reduced the fourth largest of the non-default pads, or the same as third when there
// are fewer than four of those.
struct SideBounds {
  double outer;
  double third;
  double reduced;
};

// sign -1 on the minimum sides, +1 on the maximum sides.
SideBounds side_bounds(double bound, const Int64Array& pads, const DoubleArray& sizes, bool first_size, double sign) {
  // Without pads or sizes the three coordinates stay on the foreground bound.
  SideBounds b{bound, bound, bound};
  if (!pads.has_data() || !sizes.has_data()) return b;
  // Padding continues the cell next to it: the first zone's size on a minimum side, the last
  // zone's on a maximum side.
  const double edge = first_size ? sizes.data[0] : sizes.data[sizes.count - 1];
  const std::vector<int64_t> distinct = distinct_descending(pads);
  // Bound 0, cell size 2 and sign -1: pads 100, 50, 20, 10 give outer -200, third -40 and reduced
  // -20. Pads 64, 32, 16, 8 give outer -128 and third -32, and reduced stays at -32 because they
  // are all defaults.
  b.outer = bound + sign * static_cast<double>(distinct.front()) * edge;
  if (distinct.size() > 2) b.third = bound + sign * static_cast<double>(distinct[2]) * edge;
  std::vector<int64_t> own;
  for (int64_t v : distinct) {
    if (!is_default_pad(v)) own.push_back(v);
  }
  b.reduced = own.size() > 3 ? bound + sign * static_cast<double>(own[3]) * edge : b.third;
  return b;
}

}  // namespace

// Shows the outer bounds but tests the remote electrodes against the third and reduced ones. A
// star marks a side that some remote electrode passes; "<<" marks a side where the reduced pads
// would still hold them.
StatusRow background_bounds_row(const RunSettings& settings, const ElectrodeTable& electrodes) {
  const double x_hi = last_or(settings.foreground_x_max, settings.foreground_x_min);
  const double y_hi = last_or(settings.foreground_y_max, settings.foreground_y_min);
  const SideBounds sides[4] = {
      side_bounds(settings.foreground_x_min, settings.pads_x_min, settings.dim_grid_x, true, -1),
      side_bounds(x_hi, settings.pads_x_max, settings.dim_grid_x, false, +1),
      side_bounds(settings.foreground_y_min, settings.pads_y_min, settings.dim_grid_y, true, -1),
      side_bounds(y_hi, settings.pads_y_max, settings.dim_grid_y, false, +1)};
  bool fail[4] = {false, false, false, false};
  bool within_reduced[4] = {true, true, true, true};
  bool any_remote = false;
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (!is_remote(electrodes, i)) continue;
    any_remote = true;
    for (int k = 0; k < 4; ++k) {
      const double v = k < 2 ? electrodes.x.data[i] : electrodes.y.data[i];
      // Even sides are minimums. The sign turns both directions into one test: bound -40 and
      // electrode -41 give -1 * (-41 + 40) = 1, which is beyond.
      const double sign = (k % 2 == 0) ? -1.0 : 1.0;
      // Beyond a bound: past it on the outward side by more than the tolerance.
      if (sign * (v - sides[k].third) > kBoundTolerance) fail[k] = true;
      if (sign * (v - sides[k].reduced) > kBoundTolerance) within_reduced[k] = false;
    }
  }
  bool reducible[4];
  bool any_fail = false, any_reducible = false;
  for (int k = 0; k < 4; ++k) {
    // Needs at least one remote electrode, as within_reduced starts out true and would otherwise
    // mark sides that nothing was tested on.
    reducible[k] = !fail[k] && any_remote && within_reduced[k] && sides[k].reduced != sides[k].third;
    any_fail = any_fail || fail[k];
    any_reducible = any_reducible || reducible[k];
  }
  std::u16string text = u"Bounds [m]: X=(";
  const char16_t* between[4] = {u", ", u") Y=(", u", ", u") "};
  for (int k = 0; k < 4; ++k) {
    append_number(text, sides[k].outer);
    if (fail[k]) text += u"*";
    if (reducible[k]) text += u"<<";
    text += between[k];
  }
  StatusRow row;
  row.text = to_wstring(text);
  // A failing side outranks a reducible one for the icon; the button is on in both cases.
  if (any_fail) {
    row.icon = StatusIcon::error;
    row.button = true;
  } else if (!any_reducible) {
    row.icon = StatusIcon::ok;
  } else {
    row.icon = StatusIcon::warning;
    row.button = true;
  }
  return row;
}

Int64Array pads_from_values(const DoubleArray& values) {
  Int64Array pads;
  for (uint64_t i = 0; i < values.count; ++i) {
    const double v = values.data[i];
    // Values out of range are dropped, not clamped, and fractions are cut off, so 8.7 within the
    // range becomes 8. NaN fails both comparisons and does not reach the cast.
    if (v >= kPadMin && v <= kPadMax) pads.push_back(static_cast<int64_t>(v));
  }
  return pads;
}

Int64Array pads_from_text(const WString& text) {
  return pads_from_values(expand_value_list(copy_wstring(text), kPadMin, kPadMax, 0, 0, 1));
}

// Without topography from electrodes the check is available. With it, the check is kept if some
// electrode may lie below the surface, and is otherwise disabled and cleared, as it is for an
// empty table.
ElevationCheck surface_elevation_check(bool use_elec_in_topography, const ElectrodeTable& electrodes) {
  if (!use_elec_in_topography) return ElevationCheck::enable;
  if (electrodes.count == 0) return ElevationCheck::disable_and_clear;
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    const bool borehole = i < electrodes.borehole.count && electrodes.borehole.data[i] != 0;
    // One borehole electrode, or one whose height differs at all from the terrain, settles the
    // answer.
    if (borehole || electrodes.z.data[i] != electrodes.terrain_elevation.data[i]) return ElevationCheck::keep;
  }
  // Electrodes stacked on one spot at different terrain heights: some lie
  // below the surface there, so the check stays meaningful.
  std::vector<uint64_t> order(electrodes.count);
  // Sorts indices and leaves the table columns in place; electrodes on the same spot end up next
  // to each other.
  std::iota(order.begin(), order.end(), uint64_t{0});
  const double* x = electrodes.x.data;
  const double* y = electrodes.y.data;
  std::sort(order.begin(), order.end(), [x, y](uint64_t a, uint64_t b) {
    return x[a] < x[b] || (x[a] == x[b] && y[a] < y[b]);
  });
  // Comparing neighbours is enough: if heights differ within a group on one spot, some adjacent
  // pair in it differs.
  for (size_t k = 1; k < order.size(); ++k) {
    const uint64_t a = order[k - 1], b = order[k];
    if (x[a] == x[b] && y[a] == y[b] &&
        electrodes.terrain_elevation.data[a] != electrodes.terrain_elevation.data[b]) {
      return ElevationCheck::keep;
    }
  }
  return ElevationCheck::disable_and_clear;
}

// flat_grid takes precedence, so flat_z_bottom matters only while it is off.
MeshKind mesh_kind(bool flat_grid, bool flat_z_bottom) noexcept {
  if (flat_grid) return MeshKind::flat_grid;
  return flat_z_bottom ? MeshKind::flat_bottom : MeshKind::topography;
}

// Steps through flat grid, flat bottom and topography and back to flat grid, leaving at most one
// flag raised after each step.
void next_mesh_kind(bool& flat_grid, bool& flat_z_bottom) noexcept {
  if (flat_grid) {
    flat_grid = false;
    flat_z_bottom = true;
  } else if (flat_z_bottom) {
    flat_z_bottom = false;
  } else {
    flat_grid = true;
  }
}

// Fits the foreground box to the electrodes that are not remote. The result is true when there is
// at least one such electrode, even if the box already fitted, and false leaves the settings
// alone.
bool correct_foreground(RunSettings& settings, const ElectrodeTable& electrodes) {
  double x_lo = INFINITY, x_hi = -INFINITY, y_lo = INFINITY, y_hi = -INFINITY;
  bool any = false;
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (is_remote(electrodes, i)) continue;
    any = true;
    x_lo = std::min(x_lo, electrodes.x.data[i]);
    x_hi = std::max(x_hi, electrodes.x.data[i]);
    y_lo = std::min(y_lo, electrodes.y.data[i]);
    y_hi = std::max(y_hi, electrodes.y.data[i]);
  }
  if (!any) return false;
  const DoubleArray& dx = settings.dim_grid_x;
  const DoubleArray& dy = settings.dim_grid_y;
  // Electrodes in a line give a box of no width, so it is widened by one cell per side: all at x =
  // 5 with sizes 1 and 2 gives 4 to 7.
  if (x_lo == x_hi && dx.has_data()) {
    x_lo -= dx.data[0];
    x_hi += dx.data[dx.count - 1];
  }
  if (y_lo == y_hi && dy.has_data()) {
    y_lo -= dy.data[0];
    y_hi += dy.data[dy.count - 1];
  }
  // Stores on a real difference alone, so a value that already fits is not written again.
  if (settings.foreground_x_min != x_lo) settings.foreground_x_min.store(x_lo);
  if (settings.foreground_y_min != y_lo) settings.foreground_y_min.store(y_lo);
  DoubleArray single;
  // A new upper bound replaces the whole list with a single zone end; if the last end already
  // matches, the inner ends are kept.
  if (!settings.foreground_x_max.has_data() || last_or(settings.foreground_x_max, 0) != x_hi) {
    if (single.push_back(x_hi)) settings.foreground_x_max.store(std::move(single));
  }
  DoubleArray single_y;
  if (!settings.foreground_y_max.has_data() || last_or(settings.foreground_y_max, 0) != y_hi) {
    if (single_y.push_back(y_hi)) settings.foreground_y_max.store(std::move(single_y));
  }
  return true;
}

MeshPageStatus mesh_page_status(const RunSettings& settings, const ElectrodeTable& electrodes,
                                const WString& rotation_prefix) {
  MeshPageStatus status;
  status.homogeneity = homogeneity_row(settings);
  // The angle is meaningful when the search succeeded, so the rotation row is made in that case
  // and otherwise keeps its defaults.
  status.rotation_searched = suggest_rotation(settings, electrodes, status.rotation);
  if (status.rotation_searched) status.rotation_row = rotation_row(status.rotation, rotation_prefix);
  status.size = mesh_size(settings);
  status.size_row = mesh_size_row(status.size);
  status.foreground = foreground_bounds_row(settings, electrodes, status.size.foreground_nx, status.size.foreground_ny);
  status.background = background_bounds_row(settings, electrodes);
  return status;
}
