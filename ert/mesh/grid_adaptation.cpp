/*
 * Builds a hexahedral grid in a fixed chain of steps, then moves single nodes onto the electrodes
 * and fills in the cell values. The padded horizontal axes come first, the surface stack is built
 * on them, and the node coordinates are placed from both. Work carries the axes, the stack and the
 * foreground index range from step to step, while mesh, electrodes and region are changed in
 * place. Until the last step z indices count from the bottom, and the foreground flags, layer
 * filling and node search depend on that. A failing step ends the chain with false.
 */
#include "ert/mesh/grid_adaptation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/matrix.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/progress_node.h"
#include "core/report.h"
#include "ert/mesh/anomaly_boxes.h"
#include "ert/mesh/grid_axes.h"
#include "ert/mesh/surface_grid.h"
#include "ert/mesh/surface_stack.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"

namespace {

// Weight of node placement inside mesh generation's progress.
constexpr double kNodePlacementWeight = 0.01;
// Anomaly rows: flat-grid flag, x min, x max, y min, y max, z min, z max, value.
constexpr uint64_t kAnomalyColumns = 8;
// The last of the kAnomalyColumns columns; apply_box_rows refuses narrower rows before it reads
// this one.
constexpr uint64_t kAnomalyValueColumn = 7;

// Temporaries of one call; freed with it on every exit.
struct Work {
  // Copies of the region's rows, so that the flat-grid flag can be overwritten without changing
  // the region.
  Matrix res_boxes;
  Matrix ip_boxes;
  // Both axes include the pads and are sorted without duplicates, so an index into them is not an
  // index into the unpadded foreground nodes.
  DoubleArray x_axis;
  DoubleArray y_axis;
  SurfaceStack stack;
  // Indices into x_axis and y_axis, each one less than the stored node index that foreground_box
  // derives from it.
  uint64_t ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;
};

bool copy_anomalies(const RunSettings& settings, const MeshRegion& region, Work& w) noexcept {
  if (!w.res_boxes.assign(region.res_anomalies) || !w.ip_boxes.assign(region.ip_anomalies)) return false;
  if (settings.add_anomalies_to_flat_grid) {
    for (Matrix* boxes : {&w.res_boxes, &w.ip_boxes}) {
      // The flag is set to exactly 1.0 because apply_box_rows tests for that value. A matrix
      // without columns has no flag to set, even if it counts rows.
      for (uint64_t r = 0; boxes->cols != 0 && r < boxes->rows; ++r) boxes->at(r, 0) = 1.0;
    }
  }
  return true;
}

// Needs at least one value. It scans them all because the ends need not be the extremes: a break
// that lies below the previous one is appended as it stands.
void value_range(const DoubleArray& values, double& lo, double& hi) noexcept {
  lo = hi = values.data[0];
  for (uint64_t i = 1; i < values.count; ++i) {
    lo = std::min(lo, values.data[i]);
    hi = std::max(hi, values.data[i]);
  }
}

// The padded axes and the index range of the foreground on each.
bool horizontal_axes(ProgressNode& progress, const RunSettings& settings, const MeshRegion& region, Work& w) noexcept {
  if (!build_axis(w.x_axis, w.y_axis, region, settings)) return fail_quietly(progress);
  DoubleArray fx, fy;
  // The axes are built a second time without pads, since the foreground's ends can no longer be
  // told from the padded axes. Success gives at least three nodes, which value_range relies on.
  if (!axis_nodes_from_sizes(region.x_min, settings.dim_grid_x, region.x_breaks, fx) ||
      !axis_nodes_from_sizes(region.y_min, settings.dim_grid_y, region.y_breaks, fy)) {
    return fail_quietly(progress);
  }
  double lo = 0.0, hi = 0.0;
  value_range(fx, lo, hi);
  w.ix0 = nearest_value_index(w.x_axis, lo);
  w.ix1 = nearest_value_index(w.x_axis, hi);
  value_range(fy, lo, hi);
  w.iy0 = nearest_value_index(w.y_axis, lo);
  w.iy1 = nearest_value_index(w.y_axis, hi);
  // Equal indices leave no element between the two ends. A start of 0 with breaks 0 and 0 does
  // this: the foreground nodes are all 0, so both ends find the same axis node.
  if (w.ix0 == w.ix1) return fail_with_error(progress, msg_error_mesh_x_elements);
  if (w.iy0 == w.iy1) return fail_with_error(progress, msg_error_mesh_y_elements);
  return true;
}

// Stored node index ranges (inclusive) of the foreground box.
void foreground_box(const Work& w, uint64_t lo[3], uint64_t hi[3]) noexcept {
  // The stored grid has one extra node at each end of every axis, so axis index 3 is stored node
  // 4. The stack's z indices are shifted in the same way.
  lo[0] = w.ix0 + 1;
  hi[0] = w.ix1 + 1;
  lo[1] = w.iy0 + 1;
  hi[1] = w.iy1 + 1;
  lo[2] = w.stack.bottom_index + 1;
  hi[2] = w.stack.top_index + 1;
}

void mark_foreground(const Work& w, MeshModel& mesh) noexcept {
  uint64_t lo[3], hi[3];
  foreground_box(w, lo, hi);
  for (uint64_t c = 0; c < mesh.node_count_z; ++c) {
    for (uint64_t b = 0; b < mesh.node_count_y; ++b) {
      for (uint64_t a = 0; a < mesh.node_count_x; ++a) {
        // Both ends belong to the box. The lower bounds start at 1, so the outermost layer at
        // index 0 stays 0.
        const bool in = lo[0] <= a && a <= hi[0] && lo[1] <= b && b <= hi[1] && lo[2] <= c && c <= hi[2];
        mesh.node_type.data[mesh.node_index(a, b, c)] = in ? 1 : 0;
      }
    }
  }
}

// Terrain elevation of another electrode at exactly e's x and y that lies
// above e's; the group lists the electrodes at e's position.
bool higher_neighbour(const ElectrodeTable& t, const int64_t* group, uint64_t n, uint64_t e) noexcept {
  for (uint64_t g = 0; g < n; ++g) {
    const uint64_t f = static_cast<uint64_t>(group[g]);
    // The comparison is strict: electrodes of equal elevation at one spot do not push each other
    // below ground, and a NaN elevation never counts as higher.
    if (f != e && t.terrain_elevation.data[f] > t.terrain_elevation.data[e]) return true;
  }
  return false;
}

// Electrodes on the ground take its elevation at their (rounded) position;
// buried ones, and one below another at the same spot, only as terrain.
bool settle_electrodes(ProgressNode& progress, const Work& w, ElectrodeTable& t) noexcept {
  const uint64_t n = t.count;
  if (n == 0) return true;
  DoubleArray ex, ey, ez;
  Int64Array order, group_of, group_start;
  uint64_t m = 0;
  // The extra entry in group_start holds the end of the last group, so a group's size is always
  // the next start minus its own.
  if (!ex.resize(n) || !ey.resize(n) || !order_by_position(t.x, t.y, order, m) || !group_of.resize(n) ||
      !group_start.resize(m + 1)) {
    return fail_with_memory_error(progress);
  }
  for (uint64_t e = 0; e < n; ++e) {
    // The rounded positions serve the interpolation alone; the table keeps its exact x and y,
    // which the grouping below compares.
    ex.data[e] = round_decimal(t.x.data[e]);
    ey.data[e] = round_decimal(t.y.data[e]);
  }
  if (!interpolate_surface_z(progress, w.stack.column_x, w.stack.column_y, w.stack.column_topography, ex, ey, ez)) {
    return fail_quietly(progress);
  }
  // Runs of equal positions in the sorted order; a NaN position is in none.
  group_of.fill(-1);
  uint64_t groups = 0;
  for (uint64_t k = 0; k < m; ++k) {
    const uint64_t e = static_cast<uint64_t>(order.data[k]);
    const uint64_t prev = k == 0 ? 0 : static_cast<uint64_t>(order.data[k - 1]);
    // Equal positions are adjacent in the sorted order, so comparing with the predecessor finds
    // each new group. Sorted positions A, A, B give starts 0 and 2, and the closing entry 3.
    if (k == 0 || t.x.data[e] != t.x.data[prev] || t.y.data[e] != t.y.data[prev]) group_start.data[groups++] = static_cast<int64_t>(k);
    group_of.data[e] = static_cast<int64_t>(groups - 1);
  }
  group_start.data[groups] = static_cast<int64_t>(m);
  for (uint64_t e = 0; e < n; ++e) {
    // An electrode off the surface keeps its z whatever its neighbours are, so the group is not
    // searched for it.
    bool terrain_only = electrode_off_surface(t, e);
    if (!terrain_only && group_of.data[e] >= 0) {
      const uint64_t g = static_cast<uint64_t>(group_of.data[e]);
      const uint64_t first = static_cast<uint64_t>(group_start.data[g]);
      const uint64_t size = static_cast<uint64_t>(group_start.data[g + 1]) - first;
      terrain_only = higher_neighbour(t, order.data + first, size, e);
    }
    if (!terrain_only) t.z.data[e] = ez.data[e];
    t.terrain_elevation.data[e] = ez.data[e];
  }
  return true;
}

// Compares exactly and includes z, so electrodes at different depths of one spot differ. A NaN
// coordinate matches nothing.
bool same_position(const ElectrodeTable& t, uint64_t a, uint64_t b) noexcept {
  return t.x.data[a] == t.x.data[b] && t.y.data[a] == t.y.data[b] && t.z.data[a] == t.z.data[b];
}

// Gives an empty name when the electrode has no cable entry, or its index is negative or past the
// end of the names.
WString cable_name_of(const ElectrodeTable& t, uint64_t e) noexcept {
  const int64_t c = t.cable_index.count > e ? t.cable_index.data[e] : -1;
  if (c < 0 || static_cast<uint64_t>(c) >= t.cable_names.count) return WString();
  return copy_wstring(t.cable_names.data[c]);
}

// Every electrode takes the nearest inner node (a foreground one unless it
// is remote) and moves it onto itself, unless another electrode elsewhere
// claims the same node.
bool adapt_nodes(ProgressNode& progress, const Work& w, const ElectrodeTable& t, MeshModel& mesh) noexcept {
  const uint64_t n = t.count;
  if (n == 0) return true;
  Int64Array nearest, order;
  ByteArray adaptable;
  if (!nearest.resize(n) || !order.resize(n) || !adaptable.resize(n)) return fail_with_memory_error(progress);
  uint64_t fg_lo[3], fg_hi[3];
  foreground_box(w, fg_lo, fg_hi);
  const uint64_t inner_lo[3] = {1, 1, 1};
  // Leaves out the outermost node layer on each side: with 10 nodes along an axis the range is 1
  // to 8.
  const uint64_t inner_hi[3] = {mesh.node_count_x - 2, mesh.node_count_y - 2, mesh.node_count_z - 2};
  // All nearest nodes are found before the first one is moved, because nearest_grid_node takes x
  // and y for a whole column from a single node.
  for (uint64_t e = 0; e < n; ++e) {
    const bool remote = t.remote.count > e && t.remote.data[e] != 0;
    nearest.data[e] = static_cast<int64_t>(nearest_grid_node(mesh, remote ? inner_lo : fg_lo, remote ? inner_hi : fg_hi,
                                                             t.x.data[e], t.y.data[e], t.z.data[e]));
  }
  if (mark_shared_nodes(t, nearest, adaptable, order)) {
    report_message(u"Warning: Electrodes are too close to adapt grid to electrodes or their arrangement could cause "
                  u"numerical instability!");
    report_message(u"Following electrodes will be adapted to grid:");
  }
  Matrix& xyz = mesh.node_coordinates;
  for (uint64_t e = 0; e < n; ++e) {
    // A node claimed from different positions stays where the grid put it. Electrodes at one
    // identical position all pass and write the same coordinates to their common node.
    if (!adaptable.data[e]) {
      print_electrode_line(t, e);
      continue;
    }
    const uint64_t r = static_cast<uint64_t>(nearest.data[e]);
    xyz.at(r, 0) = t.x.data[e];
    xyz.at(r, 1) = t.y.data[e];
    xyz.at(r, 2) = t.z.data[e];
  }
  return true;
}

// Cells below node level `level` (z counted from the bottom) take the value.
void fill_below(DoubleArray& values, uint64_t level, const MeshModel& mesh, double value) noexcept {
  // Cells are stored layer by layer from the bottom, so the cells below a level form one block at
  // the front. Level 3 with 10 by 5 cells per layer fills the first 150; a level above the grid is
  // cut to the cell layers there are.
  const uint64_t layers = std::min(level, mesh.cell_count_z);
  const uint64_t end = layers * mesh.cell_count_x * mesh.cell_count_y;
  for (uint64_t c = 0; c < end; ++c) values.data[c] = value;
}

// value(m) for background entry m; the first fills the whole grid, entry m
// the cells below the m-th surface counted down from the ground surface.
template <class ValueOf>
void fill_layers(DoubleArray& values, const DoubleArray& background, const Work& w, const MeshModel& mesh,
                 ValueOf value_of) noexcept {
  // Without background entries the values stay as they were.
  if (!background.has_data()) return;
  values.fill(value_of(background.data[0]));
  const Int64Array& levels = w.stack.levels;
  const uint64_t s_count = levels.count;
  if (s_count == 0) return;
  // If the last level is not the foreground top, it lies outside the count and is skipped. Levels
  // 2, 5, 8 with top 8 put entries 0, 1, 2 below 8, 5, 2; with top 5, entries 0 and 1 go below 5
  // and 2, and entry 2 is unused.
  const uint64_t above = static_cast<uint64_t>(levels.data[s_count - 1]) != w.stack.top_index ? 1 : 0;
  for (uint64_t m = 0; m < background.count && m + above < s_count; ++m) {
    const uint64_t s = s_count - 1 - above - m;
    // Each later entry overwrites the lower part of the one before, so the order from the top down
    // must be kept.
    fill_below(values, static_cast<uint64_t>(levels.data[s]), mesh, value_of(background.data[m]));
  }
}

// One anomaly set in the form the box writer takes; value_of turns the last column into a cell value.
template <class ValueOf>
bool apply_box_rows(ProgressNode& progress, const Work& w, const Matrix& rows, const MeshModel& mesh,
                    DoubleArray& cell_values, ValueOf value_of) noexcept {
  const uint64_t n = rows.rows;
  // An empty anomaly set is a success and leaves the cell values alone.
  if (n == 0 || rows.cols == 0) return true;
  if (rows.cols < kAnomalyColumns) return fail_with_error(progress, msg_error_bad_parameter);
  ByteArray flags;
  Matrix limits;
  DoubleArray values;
  if (!flags.resize(n) || !limits.resize(n, 6) || !values.resize(n)) return fail_with_memory_error(progress);
  for (uint64_t r = 0; r < n; ++r) {
    flags.data[r] = rows.at(r, 0) == 1.0 ? 1 : 0;
    // Drops the flag column: x min moves from column 1 to 0, and z max from 6 to 5.
    for (uint64_t l = 0; l < 6; ++l) limits.at(r, l) = rows.at(r, l + 1);
    values.data[r] = value_of(rows.at(r, kAnomalyValueColumn));
  }
  if (!apply_anomaly_boxes(mesh, mesh.cell_count_x, mesh.cell_count_y, mesh.cell_count_z, w.x_axis, w.y_axis,
                           w.stack.z_axis, flags, limits, values, cell_values)) {
    return fail_quietly(progress);
  }
  return true;
}

bool starting_model(ProgressNode& progress, const RunSettings& settings, const Work& w, MeshModel& mesh) noexcept {
  const double ip_scale = settings.data_ip_scale;
  // The cells hold conductivity, so a resistivity of 100 is stored as 0.01, for background and
  // boxes alike.
  const auto resistivity = [](double v) { return 1.0 / v; };
  const auto ip = [ip_scale](double v) { return v / ip_scale; };
  mesh.sensitivity.fill(-1.0);
  // The layers go in before the boxes, because fill_layers overwrites the whole grid and would
  // wipe out the anomalies.
  fill_layers(mesh.conductivity, settings.background_res, w, mesh, resistivity);
  fill_layers(mesh.chargeability, settings.background_ip, w, mesh, ip);
  return apply_box_rows(progress, w, w.res_boxes, mesh, mesh.conductivity, resistivity) &&
         apply_box_rows(progress, w, w.ip_boxes, mesh, mesh.chargeability, ip);
}

// The two layers must differ, since std::swap_ranges does not allow overlapping ranges. Callers
// stop at half the layer count: with 5 layers they swap 0 with 4 and 1 with 3, and the middle one
// stays.
template <class T>
void swap_layers(T* data, uint64_t layer_size, uint64_t a, uint64_t b) noexcept {
  std::swap_ranges(data + a * layer_size, data + (a + 1) * layer_size, data + b * layer_size);
}

// Reverses the order of the z layers of every per-node and per-cell table in
// place and points the cell corners at the renumbered nodes.
void renumber_from_top(MeshModel& mesh) noexcept {
  const uint64_t plane = mesh.node_count_x * mesh.node_count_y;
  const uint64_t nz = mesh.node_count_z;
  const uint64_t nodes = mesh.node_count();
  for (uint64_t c = 0; c < nz / 2; ++c) {
    // Coordinates are stored column after column, so x, y and z are each reversed as a block of
    // their own.
    for (uint64_t col = 0; col < 3; ++col) swap_layers(mesh.node_coordinates.data + col * nodes, plane, c, nz - 1 - c);
    swap_layers(mesh.node_type.data, plane, c, nz - 1 - c);
  }
  const uint64_t cell_plane = mesh.cell_count_x * mesh.cell_count_y;
  const uint64_t cz = mesh.cell_count_z;
  const uint64_t cells = mesh.cell_count();
  for (uint64_t k = 0; k < cz / 2; ++k) {
    // All eight corner columns and the cell values get the same exchange, so a row still describes
    // one cell. The corner columns are not swapped with each other.
    for (uint64_t col = 0; col < 8; ++col) swap_layers(mesh.cells.data + col * cells, cell_plane, k, cz - 1 - k);
    for (DoubleArray* values : {&mesh.conductivity, &mesh.chargeability, &mesh.sensitivity}) {
      swap_layers(values->data, cell_plane, k, cz - 1 - k);
    }
  }
  for (uint64_t e = 0; e < mesh.cells.count; ++e) {
    const uint64_t r = static_cast<uint64_t>(mesh.cells.data[e]);
    const uint64_t c = r / plane;
    // Keeps the place within the plane and mirrors the layer. With 20 nodes per plane and 5
    // layers, node 27 is place 7 of layer 1 and becomes 3 * 20 + 7 = 67.
    mesh.cells.data[e] = static_cast<int64_t>(r - c * plane + (nz - 1 - c) * plane);
  }
}

}  // namespace

uint64_t nearest_grid_node(const MeshModel& mesh, const uint64_t lo[3], const uint64_t hi[3], double x, double y,
                           double z) noexcept {
  const Matrix& xyz = mesh.node_coordinates;
  // This node is returned when no distance compares as smaller, as with a NaN coordinate, so the
  // result is always an index inside the range.
  uint64_t best_node = mesh.node_index(lo[0], lo[1], lo[2]);
  double best = INFINITY;
  for (uint64_t a = lo[0]; a <= hi[0]; ++a) {
    for (uint64_t b = lo[1]; b <= hi[1]; ++b) {
      // One node stands for the x and y of its whole column, which lets a column be rejected
      // without visiting its nodes.
      const uint64_t column = mesh.node_index(a, b, lo[2]);
      const double dx = x - xyz.at(column, 0);
      const double dy = y - xyz.at(column, 1);
      const double dxy = dx * dx + dy * dy;
      // Adding dz² never lowers the sum, so this column cannot hold a closer node.
      if (!(dxy < best)) continue;
      for (uint64_t c = lo[2]; c <= hi[2]; ++c) {
        const uint64_t r = mesh.node_index(a, b, c);
        const double dz = z - xyz.at(r, 2);
        const double d = dxy + dz * dz;
        if (d < best) {
          best = d;
          best_node = r;
        }
      }
    }
  }
  return best_node;
}

bool build_grid_adapted_to_electrodes(ProgressNode& progress, const RunSettings& settings, const SurfaceSet& surfaces,
                                      ElectrodeTable& electrodes, MeshModel& mesh, MeshRegion& region) noexcept {
  // Runs before the axes are built, so a grid beyond physical memory is refused early. The check
  // reports its own error, hence the quiet failure.
  if (!check_grid_estimate(region, settings)) return fail_quietly(progress);
  Work w;
  if (!copy_anomalies(settings, region, w)) return fail_with_memory_error(progress);
  if (!horizontal_axes(progress, settings, region, w)) return false;
  if (!build_surface_stack(progress, settings, surfaces, electrodes, region, w.x_axis, w.y_axis, w.stack)) return false;
  {
    ProgressNode placing;
    create_child_progress(placing, &progress, kNodePlacementWeight);
    if (!surfaces_to_grid(placing, mesh, w.x_axis, w.y_axis, w.stack.z_axis, w.stack.levels, w.stack.offsets)) {
      // The failure is raised on the caller's progress node, not on the child that covers the
      // placement.
      return fail_with_error(progress, msg_error_mesh_creation);
    }
    mark_foreground(w, mesh);
  }
  // Must come before adapt_nodes, which moves nodes to the electrodes' z and would otherwise use
  // the old elevations.
  if (settings.update_z_surface_electrodes && !settle_electrodes(progress, w, electrodes)) return false;
  if (settings.adapt_grid_to_electrodes && !adapt_nodes(progress, w, electrodes, mesh)) return false;
  if (!starting_model(progress, settings, w, mesh)) return false;
  renumber_from_top(mesh);
  return true;
}

// The caller sizes alone and order to the electrode count beforehand; neither is resized here.
bool mark_shared_nodes(const ElectrodeTable& t, const Int64Array& nearest, ByteArray& alone, Int64Array& order) noexcept {
  const uint64_t n = t.count;
  for (uint64_t e = 0; e < n; ++e) order.data[e] = static_cast<int64_t>(e);
  const int64_t* node = nearest.data;
  std::sort(order.data, order.data + n, [node](int64_t a, int64_t b) {
    // Sorting by node puts electrodes that share one side by side; the electrode number settles
    // ties, so the order is the same on every run.
    return node[a] != node[b] ? node[a] < node[b] : a < b;
  });
  alone.fill(1);
  bool shared = false;
  for (uint64_t k = 0; k < n;) {
    const uint64_t first = static_cast<uint64_t>(order.data[k]);
    uint64_t end = k + 1;
    bool mixed = false;
    for (; end < n && node[order.data[end]] == node[first]; ++end) {
      // Comparing with the first of the run is enough: if all equal it, they equal each other.
      if (!same_position(t, first, static_cast<uint64_t>(order.data[end]))) mixed = true;
    }
    if (mixed && node[first] >= 0) {
      shared = true;
      // The whole run loses its node, including members that coincide. Nodes 7, 7, 3 with the
      // first two electrodes apart give 0, 0, 1.
      for (uint64_t g = k; g < end; ++g) alone.data[order.data[g]] = 0;
    }
    k = end;
  }
  return shared;
}

void print_electrode_line(const ElectrodeTable& t, uint64_t e) noexcept {
  WString line = wstring_from_utf16(u"Cable: ");
  line = concat_wstring(std::move(line), cable_name_of(t, e));
  line = concat_wstring(std::move(line), wstring_from_utf16(u", Electrode: "));
  // Stored ids count from 0 and are printed from 1, so a printed 0 means that the table has no id
  // for this electrode.
  const int64_t id = t.electrode_id.count > e ? t.electrode_id.data[e] + 1 : 0;
  line = concat_wstring(std::move(line), format_value(id, u"", u"I64u"));
  report_message(line);
}
