/*
 * Builds the node coordinates and cell corner lists of a structured hexahedral grid from three
 * axes and a set of surface offsets, then can move single nodes onto point objects.
 * build_grid_geometry checks its input first, because the helpers after it index the arrays
 * without checks of their own. adapt_grid_to_objects works on nodes already placed, so it has to
 * come second; it changes coordinates only and leaves the cells' node numbers valid. Both matrices
 * are stored column by column, so entry (row, c) sits at row + c * rows.
 */
#include "code/seismic/engine/seismic_grid_geometry.h"

#include "code/seismic/engine/engine_texts.h"
#include "core/number_format.h"
#include "core/program_log.h"
#include "core/progress_node.h"

namespace {

// Always returns false, so a caller can log, abort and leave in one return statement.
bool fail_with(ProgressNode& progress, const WString& text) noexcept {
  program_log_error(text);
  abort_progress(progress);
  return false;
}

// Guards the unchecked indexing further down: at least two nodes per axis, one level per offset
// matrix, levels strictly rising and inside the z axis, and matrices of nx by ny. Without surfaces
// the levels are not looked at.
bool surfaces_fit(const DoubleArray& x_axis, const DoubleArray& y_axis, const DoubleArray& z_axis,
                  const Int64Array& levels, const MatrixArray& offsets) noexcept {
  if (x_axis.count < 2 || y_axis.count < 2 || z_axis.count < 2) return false;
  if (offsets.count == 0) return true;
  if (levels.count != offsets.count) return false;
  for (uint64_t s = 0; s < levels.count; ++s) {
    if (levels.data[s] < 0 || static_cast<uint64_t>(levels.data[s]) >= z_axis.count) return false;
    // Strictly rising levels keep the divisor in offset_at above zero.
    if (s > 0 && levels.data[s] <= levels.data[s - 1]) return false;
    if (offsets.data[s].rows != x_axis.count || offsets.data[s].cols != y_axis.count) return false;
  }
  return true;
}

// Needs input that passed surfaces_fit. Compares each surface with the next one column by column;
// touching counts as crossing, since it would give cells of zero height. For example, levels at z
// 0 and 10 with offsets 6 and -4 both land at 6 and are refused.
bool surfaces_cross(const DoubleArray& z_axis, const Int64Array& levels, const MatrixArray& offsets) noexcept {
  for (uint64_t s = 1; s < offsets.count; ++s) {
    const Matrix& lower = offsets.data[s - 1];
    const Matrix& upper = offsets.data[s];
    const double z_lower = z_axis.data[levels.data[s - 1]];
    const double z_upper = z_axis.data[levels.data[s]];
    for (uint64_t c = 0; c < lower.count; ++c) {
      if (z_lower + lower.data[c] >= z_upper + upper.data[c]) return true;
    }
  }
  return false;
}

// Offset of node level k at column c: the first surface's below it, the
// last surface's above it, linear in k between two surfaces.
double offset_at(const Int64Array& levels, const MatrixArray& offsets, uint64_t c, uint64_t k) noexcept {
  const uint64_t n = offsets.count;
  if (n == 0) return 0.0;
  const int64_t level = static_cast<int64_t>(k);
  if (level <= levels.data[0]) return offsets.data[0].data[c];
  if (level >= levels.data[n - 1]) return offsets.data[n - 1].data[c];
  // The search needs no bound: the level is below the last surface's here, so the loop stops at n
  // - 1 at the latest.
  uint64_t s = 1;
  while (levels.data[s] < level) ++s;
  const double lo = offsets.data[s - 1].data[c];
  const double hi = offsets.data[s].data[c];
  // With surfaces at levels 2 and 6, offsets 10 and 30 and k = 3, t is 1/4 and the result 15. The
  // weight counts node levels, not distances along z.
  const double t = static_cast<double>(level - levels.data[s - 1]) /
                   static_cast<double>(levels.data[s] - levels.data[s - 1]);
  return lo + (hi - lo) * t;
}

void place_nodes(SeismicGrid& grid, const DoubleArray& x_axis, const DoubleArray& y_axis, const DoubleArray& z_axis,
                 const Int64Array& levels, const MatrixArray& offsets) noexcept {
  const uint64_t rows = grid.nodes.rows;
  for (uint64_t k = 0; k < grid.nz; ++k) {
    for (uint64_t j = 0; j < grid.ny; ++j) {
      for (uint64_t i = 0; i < grid.nx; ++i) {
        const uint64_t n = grid.node_index(i, j, k);
        grid.nodes.data[n] = x_axis.data[i];
        grid.nodes.data[n + rows] = y_axis.data[j];
        // Offset matrices are nx x ny: column (i, j) at i + j nx.
        grid.nodes.data[n + 2 * rows] = z_axis.data[k] + offset_at(levels, offsets, i + j * grid.nx, k);
      }
    }
  }
}

// Upper face (k + 1) first, then the lower face, each in x-then-y order.
void fill_cells(SeismicGrid& grid) noexcept {
  const uint64_t rows = grid.cells.rows;
  for (uint64_t k = 0; k < grid.cz; ++k) {
    for (uint64_t j = 0; j < grid.cy; ++j) {
      for (uint64_t i = 0; i < grid.cx; ++i) {
        const uint64_t cell = grid.cell_index(i, j, k);
        for (unsigned slot = 0; slot < 8; ++slot) {
          const uint64_t kk = slot < 4 ? k + 1 : k;
          // Bit 0 of the slot steps in i and bit 1 in j, so slot 5 is node (i + 1, j, k) and slot
          // 2 is node (i, j + 1, k + 1).
          const uint64_t node = grid.node_index(i + (slot & 1u), j + ((slot >> 1) & 1u), kk);
          // Node numbers are stored as doubles, which hold integers exactly up to 2^53.
          grid.cells.data[cell + slot * rows] = static_cast<double>(node);
        }
      }
    }
  }
}

double node_x(const SeismicGrid& g, uint64_t n) noexcept { return g.nodes.data[n]; }
double node_y(const SeismicGrid& g, uint64_t n) noexcept { return g.nodes.data[n + g.nodes.rows]; }
double node_z(const SeismicGrid& g, uint64_t n) noexcept { return g.nodes.data[n + 2 * g.nodes.rows]; }

// A column shorter than the point set reads as 0 instead of running past its end.
double point_value(const DoubleArray& a, uint64_t i) noexcept { return i < a.count ? a.data[i] : 0.0; }

// Full search of the box with both corners included; lo and hi must lie inside the grid. Squared
// distances are enough for comparing. On a tie the node met first stays, which is the one with the
// lowest i, then j, then k.
uint64_t nearest_node_in_box(const SeismicGrid& grid, double x, double y, double z, const uint64_t lo[3],
                             const uint64_t hi[3]) noexcept {
  uint64_t best = grid.node_index(lo[0], lo[1], lo[2]);
  // A negative value marks that nothing has been measured yet, as a squared distance can't be
  // below zero.
  double best_d = -1.0;
  for (uint64_t i = lo[0]; i <= hi[0]; ++i) {
    for (uint64_t j = lo[1]; j <= hi[1]; ++j) {
      for (uint64_t k = lo[2]; k <= hi[2]; ++k) {
        const uint64_t n = grid.node_index(i, j, k);
        const double dx = node_x(grid, n) - x, dy = node_y(grid, n) - y, dz = node_z(grid, n) - z;
        const double d = dx * dx + dy * dy + dz * dz;
        if (best_d < 0.0 || d < best_d) {
          best_d = d;
          best = n;
        }
      }
    }
  }
  return best;
}

// NaN counts as different.
bool same_position(const SeismicPointSet& o, uint64_t a, uint64_t b) noexcept {
  return point_value(o.x, a) == point_value(o.x, b) && point_value(o.y, a) == point_value(o.y, b) &&
         point_value(o.z, a) == point_value(o.z, b);
}

// The name stays empty when the group index is missing or out of range.
void log_object_left(const SeismicPointSet& objects, uint64_t o) noexcept {
  WString name;
  if (o < objects.group.count) {
    const int64_t g = objects.group.data[o];
    if (g >= 0 && static_cast<uint64_t>(g) < objects.group_names.count) {
      name = copy_wstring(objects.group_names.data[static_cast<uint64_t>(g)]);
    }
  }
  // Ids count from 0 and are logged from 1, so id 4 prints as 5; a missing id prints as 1.
  const int64_t number = (o < objects.id.count ? objects.id.data[o] : 0) + 1;
  WString line = concat_wstring(wstring_from_narrow("Group: "), name);
  line = concat_wstring(std::move(line), wstring_from_narrow(", Electrode: "));
  line = concat_wstring(std::move(line), format_value(number, u"", u"I64u"));
  program_log_message(line);
}

}  // namespace

bool build_grid_geometry(ProgressNode& progress, SeismicGrid& grid, const DoubleArray& x_axis,
                         const DoubleArray& y_axis, const DoubleArray& z_axis, const Int64Array& levels,
                         const MatrixArray& offsets) noexcept {
  if (progress.aborted.load()) return false;
  reset_progress(progress);
  if (!surfaces_fit(x_axis, y_axis, z_axis, levels, offsets)) return fail_with(progress, bad_parameter_text());
  if (surfaces_cross(z_axis, levels, offsets)) {
    return fail_with(progress, wstring_from_narrow("Error: Topographic Surfuces are Crossing"));
  }
  if (!start_progress_steps(progress, 4)) return false;
  const uint64_t nx = x_axis.count, ny = y_axis.count, nz = z_axis.count;
  // The axes have at least two nodes each by now, so the unsigned subtractions can't wrap and
  // there is at least one cell each way.
  if (!grid.allocate(nx, ny, nz, nx - 1, ny - 1, nz - 1)) return fail_with(progress, memory_error_text());
  if (!advance_progress_step(progress)) return false;
  place_nodes(grid, x_axis, y_axis, z_axis, levels, offsets);
  if (!advance_progress_step(progress) || !advance_progress_step(progress)) return false;
  fill_cells(grid);
  return complete_progress(progress);
}

// Moves the nearest node in the inclusive box i0..i1, j0..j1, k0..k1 onto each object, except
// where objects at different positions compete for one node. Those objects are logged and their
// node stays put, and the call still returns true; only failed memory gives false.
bool adapt_grid_to_objects(ProgressNode& progress, const SeismicPointSet& objects, SeismicGrid& grid, uint64_t i0,
                           uint64_t i1, uint64_t j0, uint64_t j1, uint64_t k0, uint64_t k1) noexcept {
  const uint64_t n = objects.point_count();
  if (n == 0) return true;
  Int64Array nearest;
  ByteArray marked;
  if (!nearest.resize(n) || !marked.resize(n)) return fail_with(progress, memory_error_text());
  marked.fill(0);
  const uint64_t lo[3] = {i0, j0, k0};
  const uint64_t hi[3] = {i1, j1, k1};
  // All nearest nodes are found before any node moves, so the result doesn't depend on the order
  // of the objects.
  for (uint64_t o = 0; o < n; ++o) {
    nearest.data[o] = static_cast<int64_t>(nearest_node_in_box(grid, point_value(objects.x, o),
                                                               point_value(objects.y, o),
                                                               point_value(objects.z, o), lo, hi));
  }
  bool any = false;
  for (uint64_t a = 0; a < n; ++a) {
    for (uint64_t b = a + 1; b < n; ++b) {
      // Objects at the same position may share a node, since they would write the same
      // coordinates. If a third one elsewhere has that node too, all three get marked.
      if (nearest.data[a] == nearest.data[b] && !same_position(objects, a, b)) {
        marked.data[a] = marked.data[b] = 1;
        any = true;
      }
    }
  }
  if (any) {
    program_log_message(wstring_from_narrow(
        "Warning: Object are too close to adapt grid to electrodes or their arrangement could cause numerical "
        "instability!"));
    program_log_message(wstring_from_narrow("Following Object will be adapted to grid:"));
  }
  const uint64_t rows = grid.nodes.rows;
  for (uint64_t o = 0; o < n; ++o) {
    if (marked.data[o] != 0) {
      log_object_left(objects, o);
      continue;
    }
    const uint64_t node = static_cast<uint64_t>(nearest.data[o]);
    grid.nodes.data[node] = point_value(objects.x, o);
    grid.nodes.data[node + rows] = point_value(objects.y, o);
    grid.nodes.data[node + 2 * rows] = point_value(objects.z, o);
  }
  return true;
}
