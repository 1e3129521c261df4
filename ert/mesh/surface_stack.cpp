/*
 * Turns scattered surface points into a stack of elevation matrices over the grid columns and ties
 * each surface to a node of the z axis. The surfaces are evaluated first, then reduced to one
 * reference elevation apiece and sorted by depth. The ground's reference may then move the
 * region's z breaks, so the z axis is built after that and levels are picked on it. Bounding
 * surfaces are added next and the order is checked at every column. Elevations stay absolute until
 * the last step, which turns them into offsets from their level's node. Layers carries the
 * surfaces between the steps, and a failing step ends the build with false.
 */
#include "ert/mesh/surface_stack.h"

#include <cmath>
#include <utility>

#include "core/message_table.h"
#include "core/number_format.h"
#include "core/progress_node.h"
#include "core/report.h"
#include "ert/mesh/grid_axes.h"
#include "ert/mesh/surface_grid.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"

namespace {

// Serves both as "no ground found yet" in choose_ground and, cast to int64_t (-1), as the
// unassigned mark in assign_levels, where it can't equal a real node index.
constexpr uint64_t kNoLevel = UINT64_MAX;

// The surfaces while the stack is built; the ground surface is followed by index.
struct Layers {
  MatrixArray elevation;  // nx x ny per surface
  DoubleArray reference;  // one reference elevation per surface
  // Index into elevation and reference. sort_by_corner updates it, but dropping or prepending
  // surfaces later does not, so it must not be used as an index after assign_levels has read it.
  uint64_t ground = 0;
};

// Inputs shared by the build steps. It holds references, so it must not outlive the arguments of
// build_surface_stack; nx and ny are the counts of the two axes.
struct Frame {
  ProgressNode& progress;
  const RunSettings& settings;
  const DoubleArray& x_axis;
  const DoubleArray& y_axis;
  uint64_t nx;
  uint64_t ny;
};

// Needs at least one break, since count - 1 would wrap on an empty list; build_surface_stack
// rejects that case before anything calls this.
double last_break(const MeshRegion& region) noexcept { return region.z_breaks.data[region.z_breaks.count - 1]; }

// A surface with no flag of its own counts as marked, so a flag list shorter than the surface list
// makes the remaining surfaces candidates for the ground.
bool marked_as_ground(const SurfaceSet& set, uint64_t s) noexcept {
  return s >= set.is_topography.count || set.is_topography.data[s] != 0;
}

// Which surfaces enter the stack and which one is the ground surface. A
// ground surface without points of its own gets index ground == count.
void choose_ground(const RunSettings& settings, const SurfaceSet& set, uint64_t& count, uint64_t& ground) noexcept {
  // A flat grid ignores the surface set altogether: one surface, which is the ground, later filled
  // with the top z break.
  if (settings.flat_grid) {
    count = 1;
    ground = 0;
    return;
  }
  const uint64_t n = set.surface_x.count;
  ground = kNoLevel;
  for (uint64_t s = 0; s < n; ++s) {
    if (!marked_as_ground(set, s)) continue;
    // The first marked surface wins. Later marked ones are reported and stay in the stack as
    // ordinary layers.
    if (ground == kNoLevel) {
      ground = s;
    } else {
      report_error(message_text(msg_warning_surface_topography_defined));
    }
  }
  count = n;
  // With three surfaces and none marked, ground becomes 3 and count 4. Index 3 has no entry in the
  // set, which copy_points relies on to leave its points empty.
  if (ground == kNoLevel) {
    ground = n;
    count = n + 1;
  }
}

bool copy_points(const SurfaceSet& set, uint64_t s, DoubleArray& x, DoubleArray& y, DoubleArray& z) noexcept {
  if (s >= set.surface_x.count) return true;  // the appended ground surface
  const DoubleArray empty;
  return x.assign(set.surface_x.data[s]) && y.assign(s < set.surface_y.count ? set.surface_y.data[s] : empty) &&
         z.assign(s < set.surface_z.count ? set.surface_z.data[s] : empty);
}

bool append_electrodes(const ElectrodeTable& electrodes, DoubleArray& x, DoubleArray& y, DoubleArray& z) noexcept {
  const uint64_t n = electrodes.count;
  // Returning here also keeps n - 1 below from wrapping. Having no electrodes is not a failure.
  if (n == 0) return true;
  // If a column is shorter than the electrode count, the electrodes are left out and the call
  // still succeeds.
  if (electrodes.x.count < n || electrodes.y.count < n || electrodes.terrain_elevation.count < n) return true;
  // The end index of slice is inclusive, hence n - 1. The count checks below turn a short slice
  // into a failure, which the caller reports as lack of memory.
  const DoubleArray ex = electrodes.x.slice(0, n - 1);
  const DoubleArray ey = electrodes.y.slice(0, n - 1);
  const DoubleArray ez = electrodes.terrain_elevation.slice(0, n - 1);
  return ex.count == n && ey.count == n && ez.count == n && x.insert_array_at(x.count, ex) &&
         y.insert_array_at(y.count, ey) && z.insert_array_at(z.count, ez);
}

// Fills the surface's matrix at every column; the ground surface also gives
// the column topography.
bool evaluate_surface(Frame& f, const SurfaceSet& set, const ElectrodeTable& electrodes, const MeshRegion& region,
                      uint64_t s, bool ground, Matrix& m, SurfaceStack& stack) noexcept {
  DoubleArray x, y, z;
  if (!copy_points(set, s, x, y, z)) return fail_with_memory_error(f.progress);
  if (ground) {
    if (f.settings.use_elec_in_topography && !append_electrodes(electrodes, x, y, z)) {
      return fail_with_memory_error(f.progress);
    }
    // Runs after the electrodes are appended, so an electrode at exactly the position of a surface
    // point collapses with it and the higher z survives.
    if (!merge_coincident_points(x, y, z)) return fail_with_memory_error(f.progress);
    // Ground with no points at all, neither its own nor from electrodes, becomes a horizontal
    // plane at the top z break. Layers other than the ground don't get this fallback.
    if (x.count == 0) {
      m.fill(last_break(region));
      if (!stack.column_topography.resize(f.nx * f.ny)) return fail_with_memory_error(f.progress);
      stack.column_topography.fill(last_break(region));
      return true;
    }
  }
  DoubleArray out;
  // The interpolation prints its own error line but leaves aborting the node to its caller.
  if (!interpolate_surface_z(f.progress, x, y, z, stack.column_x, stack.column_y, out)) return fail_quietly(f.progress);
  for (uint64_t i = 0; i < f.nx; ++i) {
    // The queries were laid out with column (i, j) at i * ny + j, so the results must be read back
    // with the same index.
    for (uint64_t j = 0; j < f.ny; ++j) m.at(i, j) = out.data[i * f.ny + j];
  }
  // Has to follow the copy into m, because the move gives up out's contents.
  if (ground) stack.column_topography = std::move(out);
  return true;
}

bool evaluate_surfaces(Frame& f, const SurfaceSet& set, const ElectrodeTable& electrodes, const MeshRegion& region,
                       Layers& layers, SurfaceStack& stack) noexcept {
  uint64_t count = 0;
  choose_ground(f.settings, set, count, layers.ground);
  if (!layers.elevation.resize(count) || !layers.reference.resize(count) || !stack.column_x.resize(f.nx * f.ny) ||
      !stack.column_y.resize(f.nx * f.ny)) {
    return fail_with_memory_error(f.progress);
  }
  // Filled before the loop over the surfaces because every interpolation uses these columns as its
  // query points.
  for (uint64_t i = 0; i < f.nx; ++i) {
    for (uint64_t j = 0; j < f.ny; ++j) {
      stack.column_x.data[i * f.ny + j] = f.x_axis.data[i];
      stack.column_y.data[i * f.ny + j] = f.y_axis.data[j];
    }
  }
  for (uint64_t s = 0; s < count; ++s) {
    Matrix& m = layers.elevation.data[s];
    if (!m.resize(f.nx, f.ny)) return fail_with_memory_error(f.progress);
    if (f.settings.flat_grid) {
      m.fill(last_break(region));
      if (!stack.column_topography.resize(f.nx * f.ny)) return fail_with_memory_error(f.progress);
      for (uint64_t i = 0; i < f.nx; ++i) {
        for (uint64_t j = 0; j < f.ny; ++j) stack.column_topography.data[i * f.ny + j] = m.at(i, j);
      }
      continue;
    }
    if (!evaluate_surface(f, set, electrodes, region, s, s == layers.ground, m, stack)) return false;
  }
  return true;
}

// The value at the column nearest to the reference point, else the median.
bool reference_elevations(Frame& f, const MeshRegion& region, Layers& layers) noexcept {
  const DoubleArray& ref = f.settings.layer_ref;
  // Fewer than two values in layer_ref can't give a position, so the median of the matrix is used
  // instead.
  const bool at_point = ref.count >= 2;
  uint64_t bi = 0, bj = 0;
  if (at_point) {
    // layer_ref is in project coordinates; the grid is in the region's frame.
    const double x = ref.data[0] - region.origin_x;
    const double y = ref.data[1] - region.origin_y;
    double best = 0.0;
    for (uint64_t i = 0; i < f.nx; ++i) {
      for (uint64_t j = 0; j < f.ny; ++j) {
        const double dx = f.x_axis.data[i] - x, dy = f.y_axis.data[j] - y;
        const double d2 = dx * dx + dy * dy;
        // The first column seeds best, so its initial 0.0 is never compared. The strict comparison
        // keeps the earlier column on a tie, and squared distances are enough to rank the columns.
        if ((i == 0 && j == 0) || d2 < best) {
          best = d2;
          bi = i;
          bj = j;
        }
      }
    }
  }
  for (uint64_t s = 0; s < layers.elevation.count; ++s) {
    const Matrix& m = layers.elevation.data[s];
    if (at_point) {
      layers.reference.data[s] = m.at(bi, bj);
      continue;
    }
    // median takes its array by move, so it works on a copy and the surface matrix keeps its
    // layout.
    DoubleArray values;
    if (!values.assign(m)) return fail_with_memory_error(f.progress);
    layers.reference.data[s] = DoubleArray::median(std::move(values));
  }
  return true;
}

// Deepest first by the elevation at the corner of smallest x and y.
bool sort_by_corner(Frame& f, Layers& layers) noexcept {
  const uint64_t n = layers.elevation.count;
  DoubleArray corner;
  Int64Array order;
  MatrixArray sorted;
  DoubleArray refs;
  if (!corner.resize(n) || !sorted.resize(n) || !refs.resize(n)) return fail_with_memory_error(f.progress);
  // The corners are read before any matrix is moved out below.
  for (uint64_t s = 0; s < n; ++s) corner.data[s] = layers.elevation.data[s].at(0, 0);
  if (!corner.sort_permutation(order)) return fail_with_memory_error(f.progress);
  uint64_t ground = layers.ground;
  for (uint64_t s = 0; s < n; ++s) {
    const uint64_t from = static_cast<uint64_t>(order.data[s]);
    sorted.data[s] = std::move(layers.elevation.data[from]);
    refs.data[s] = layers.reference.data[from];
    // Follows the ground to its new place. Corner elevations {5, 12, 3} with ground 1 give the
    // order {2, 0, 1}, so ground becomes 2.
    if (from == layers.ground) ground = s;
  }
  layers.elevation = std::move(sorted);
  layers.reference = std::move(refs);
  layers.ground = ground;
  return true;
}

// The z foreground follows the ground surface's reference elevation.
void align_foreground(const RunSettings& settings, MeshRegion& region, double ground) noexcept {
  DoubleArray& breaks = region.z_breaks;
  if (settings.flat_z_bottom) {
    const uint64_t last = breaks.count - 1;
    // The top break already lies on the ground, so nothing below it needs to move.
    if (breaks.data[last] == ground) return;
    const double d = breaks.data[last] - ground;
    breaks.data[last] = ground;
    // When the ground is above the old top, the last interval just grows and the lower breaks keep
    // their order.
    if (!(d > 0.0)) return;
    // The top dropped by d, so breaks that are no longer below their upper neighbour drop by d
    // too. Breaks {6, 9, 10} with ground 7 give d = 3: 10 becomes 7, 9 becomes 6, and 6 becomes 3
    // because it now equals its neighbour. Going downwards matters, as each test uses the already
    // moved value above.
    for (uint64_t k = last; k-- > 0;) {
      if (breaks.data[k] >= breaks.data[k + 1]) breaks.data[k] -= d;
    }
    // z_min gets the same treatment, so that it stays below the lowest break.
    if (!(region.z_min < breaks.data[0])) region.z_min -= d;
    return;
  }
  if (breaks.data[0] != ground) {
    DoubleArray one;
    if (push_double(one, ground, 1)) breaks = std::move(one);
  }
}

double sum_of(const DoubleArray& values) noexcept {
  double sum = 0.0;
  for (uint64_t i = 0; i < values.count; ++i) sum += values.data[i];
  return sum;
}

bool settle_z_axis(Frame& f, const MeshRegion& region, SurfaceStack& stack) noexcept {
  if (!build_padded_axis(stack.z_axis, region, f.settings)) return fail_quietly(f.progress);
  // Read after align_foreground has run, so outside flat grids this is the top break as adjusted
  // to the ground, not the one the caller passed in.
  const double top = last_break(region);
  stack.top_index = nearest_value_index(stack.z_axis, top);
  const bool flat = f.settings.flat_grid || f.settings.flat_z_bottom;
  const double bottom = flat ? region.z_min : top - sum_of(f.settings.depth_of_investigation);
  stack.bottom_index = nearest_value_index(stack.z_axis, bottom);
  // At least one cell must lie between bottom and top. assign_levels depends on it: its clamp to
  // top - 1 would otherwise fall below the bottom.
  if (stack.bottom_index >= stack.top_index) return fail_with_error(f.progress, msg_error_mesh_z_elements);
  return true;
}

// Drops the first k surfaces.
bool drop_lowest(Frame& f, Layers& layers, Int64Array& levels, uint64_t k) noexcept {
  // Surfaces k to n - 1 move to positions 0 to n - k - 1 in all three lists, which keeps matrix,
  // reference and level in step.
  const uint64_t n = layers.elevation.count;
  MatrixArray kept;
  DoubleArray refs;
  Int64Array lv;
  if (!kept.resize(n - k) || !refs.resize(n - k) || !lv.resize(n - k)) return fail_with_memory_error(f.progress);
  for (uint64_t s = k; s < n; ++s) {
    kept.data[s - k] = std::move(layers.elevation.data[s]);
    refs.data[s - k] = layers.reference.data[s];
    lv.data[s - k] = levels.data[s];
  }
  layers.elevation = std::move(kept);
  layers.reference = std::move(refs);
  levels = std::move(lv);
  return true;
}

// Levels from the highest surface down, at least one cell apart; layers
// that find no room above the foreground bottom go with every deeper one.
bool assign_levels(Frame& f, Layers& layers, SurfaceStack& stack) noexcept {
  const uint64_t n = layers.elevation.count;
  Int64Array& levels = stack.levels;
  if (!levels.resize(n)) return fail_with_memory_error(f.progress);
  levels.fill(static_cast<int64_t>(kNoLevel));
  // The ground is pinned to the top node before the loop, so its reference elevation isn't looked
  // up again.
  levels.data[layers.ground] = static_cast<int64_t>(stack.top_index);
  const int64_t bottom = static_cast<int64_t>(stack.bottom_index);
  const int64_t top = static_cast<int64_t>(stack.top_index);
  for (uint64_t s = n; s-- > 0;) {
    // Matches the ground alone, because the other levels are clamped to top - 1 or lower.
    if (levels.data[s] == top) continue;
    int64_t p = static_cast<int64_t>(nearest_value_index(stack.z_axis, layers.reference.data[s]));
    // Layers deeper than the foreground are pulled up to its bottom node, and layers at or above
    // the ground go one node below it.
    if (p <= bottom) {
      p = bottom;
    } else if (p >= top - 1) {
      p = top - 1;
    }
    // Takes the next free node when the one above is taken. With bottom 4, top 10 and the ground
    // highest, two layers that both sit nearest node 9 get 9 and then 8.
    if (s + 1 < n && p >= levels.data[s + 1]) p = levels.data[s + 1] - 1;
    // If the surface above already holds bottom node 4, p becomes 3 and there is no room left.
    // Surfaces 0 to s are dropped; those above s already have their levels.
    if (p < bottom) return drop_lowest(f, layers, levels, s + 1);
    levels.data[s] = p;
  }
  return true;
}

// Works on a copy, so the source surface stays where it is in the stack.
bool shifted_copy(const Matrix& source, double shift, Matrix& out) noexcept {
  if (!out.assign(source)) return false;
  for (uint64_t k = 0; k < out.count; ++k) out.data[k] += shift;
  return true;
}

// A failure here fails the whole stack, so the two lists need not stay in step.
bool put_surface(Layers& layers, Int64Array& levels, Matrix m, uint64_t level, bool first) noexcept {
  const int64_t lv = static_cast<int64_t>(level);
  if (first) return levels.insert_value(0, lv) && layers.elevation.push_front_copy(std::move(m));
  return levels.push_back(lv) && layers.elevation.append(std::move(m));
}

bool add_bounding_surfaces(Frame& f, Layers& layers, SurfaceStack& stack) noexcept {
  const uint64_t nz = stack.z_axis.count;
  const double* z = stack.z_axis.data;
  Int64Array& levels = stack.levels;
  bool has_bottom = false;
  for (uint64_t s = 0; s < levels.count; ++s) {
    if (levels.data[s] == static_cast<int64_t>(stack.bottom_index)) has_bottom = true;
  }
  // The levels lie at or above bottom_index, so if none equals it they are all greater and the new
  // surface belongs in front.
  if (!has_bottom) {
    Matrix m;
    bool ok = false;
    if (f.settings.flat_grid || f.settings.flat_z_bottom) {
      ok = m.resize(f.nx, f.ny);
      m.fill(z[stack.bottom_index]);
    } else {
      const DoubleArray& depths = f.settings.depth_of_investigation;
      const double lower = depths.count == 0 ? 0.0 : depths.data[depths.count - 1];
      ok = shifted_copy(layers.elevation.data[layers.elevation.count - 1], -lower, m);
    }
    if (!ok || !put_surface(layers, levels, std::move(m), stack.bottom_index, true)) {
      return fail_with_memory_error(f.progress);
    }
  }
  const uint64_t last = static_cast<uint64_t>(levels.data[levels.count - 1]);
  if (last != nz - 1) {
    Matrix m;
    // Continues the highest surface to the end of the axis. If its node is at z = 10 and the axis
    // ends at 25, the copy is raised by 15. Once the node elevations are subtracted, both have the
    // same offsets, so the nodes between them shift in parallel.
    if (!shifted_copy(layers.elevation.data[layers.elevation.count - 1], z[nz - 1] - z[last], m) ||
        !put_surface(layers, levels, std::move(m), nz - 1, false)) {
      return fail_with_memory_error(f.progress);
    }
  }
  const uint64_t first = static_cast<uint64_t>(levels.data[0]);
  // Same idea downwards, with a negative shift: z[0] = -50 and a lowest node at -20 lower the copy
  // by 30. This comes after the bottom surface is inserted, since that may have become the lowest
  // one.
  if (first != 0) {
    Matrix m;
    if (!shifted_copy(layers.elevation.data[0], z[0] - z[first], m) || !put_surface(layers, levels, std::move(m), 0, true)) {
      return fail_with_memory_error(f.progress);
    }
  }
  return true;
}

// x and y are axis values in the grid's frame, without the region's origin added back, and z is
// the elevation of the lower surface.
WString crossing_message(double x, double y, double z) noexcept {
  WString text = message_text(msg_error_topography_crossing);
  text = concat_wstring(std::move(text), wstring_from_utf16(u" [x="));
  text = concat_wstring(std::move(text), format_double(x));
  text = concat_wstring(std::move(text), wstring_from_utf16(u" y="));
  text = concat_wstring(std::move(text), format_double(y));
  text = concat_wstring(std::move(text), wstring_from_utf16(u" z="));
  text = concat_wstring(std::move(text), format_double(z));
  text = concat_wstring(std::move(text), wstring_from_utf16(u" ]"));
  return concat_wstring(std::move(text), message_text(msg_hint_flat_z_bottom));
}

// Consecutive surfaces must be strictly ordered at every column.
bool check_crossing(Frame& f, const Layers& layers) noexcept {
  for (uint64_t k = 0; k + 1 < layers.elevation.count; ++k) {
    const Matrix& lower = layers.elevation.data[k];
    const Matrix& upper = layers.elevation.data[k + 1];
    for (uint64_t i = 0; i < f.nx; ++i) {
      for (uint64_t j = 0; j < f.ny; ++j) {
        // Equal elevations count as crossing too, as the cells between the two surfaces would have
        // no height there. The first such column ends the check, so a single position is reported.
        if (lower.at(i, j) >= upper.at(i, j)) {
          report_error(crossing_message(f.x_axis.data[i], f.y_axis.data[j], lower.at(i, j)));
          abort_progress(f.progress);
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

bool merge_coincident_points(DoubleArray& x, DoubleArray& y, DoubleArray& z) noexcept {
  const uint64_t n = x.count;
  if (n == 0) return true;
  Int64Array order;
  ByteArray keep;
  uint64_t m = 0;
  if (!keep.resize(n) || !order_by_position(x, y, order, m)) return false;
  // Points with a NaN coordinate don't appear in order, so they are kept unless marked otherwise
  // here.
  keep.fill(1);
  // Within a run of equal positions the order is by index: the first keeps.
  for (uint64_t k = 0; k < m;) {
    const uint64_t first = static_cast<uint64_t>(order.data[k]);
    uint64_t e = k + 1;
    for (; e < m; ++e) {
      const uint64_t other = static_cast<uint64_t>(order.data[e]);
      if (x.data[other] != x.data[first] || y.data[other] != y.data[first]) break;
      if (z.data[other] > z.data[first]) z.data[first] = z.data[other];
      keep.data[other] = 0;
    }
    k = e;
  }
  // Compacts in place. kept never exceeds i, so no point is overwritten before it has been read.
  uint64_t kept = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (!keep.data[i]) continue;
    x.data[kept] = x.data[i];
    y.data[kept] = y.data[i];
    z.data[kept] = z.data[i];
    ++kept;
  }
  x.count = y.count = z.count = kept;
  return true;
}

bool build_surface_stack(ProgressNode& progress, const RunSettings& settings, const SurfaceSet& surfaces,
                         const ElectrodeTable& electrodes, MeshRegion& region, const DoubleArray& x_axis,
                         const DoubleArray& y_axis, SurfaceStack& stack) noexcept {
  Frame f{progress, settings, x_axis, y_axis, x_axis.count, y_axis.count};
  // Without a foreground top or any grid column there is nothing to hang the stack from.
  if (!region.z_breaks.has_data() || f.nx == 0 || f.ny == 0) return fail_with_error(progress, msg_error_bad_parameter);
  Layers layers;
  if (!evaluate_surfaces(f, surfaces, electrodes, region, layers, stack)) return false;
  // References are taken before sorting, and the sort carries them along with their matrices.
  if (!reference_elevations(f, region, layers) || !sort_by_corner(f, layers)) return false;
  // On a flat grid the ground's reference already equals the top break, so there is nothing to
  // align.
  if (!settings.flat_grid) align_foreground(settings, region, layers.reference.data[layers.ground]);
  if (!settle_z_axis(f, region, stack) || !assign_levels(f, layers, stack) ||
      !add_bounding_surfaces(f, layers, stack) || !check_crossing(f, layers)) {
    return false;
  }
  // Comes last because the bounding surfaces and the crossing check need absolute elevations. A
  // surface at 103 in some column, tied to a node at 100, is stored there as 3.
  for (uint64_t s = 0; s < layers.elevation.count; ++s) {
    layers.elevation.data[s].subtract_scalar(stack.z_axis.data[stack.levels.data[s]]);
  }
  stack.offsets = std::move(layers.elevation);
  return true;
}
