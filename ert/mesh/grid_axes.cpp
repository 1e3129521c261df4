#include "ert/mesh/grid_axes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <unistd.h>

#include "core/grow_buffer.h"
#include "core/message_table.h"
#include "core/progress_node.h"
#include "core/report.h"
#include "ert/model/run_settings.h"

namespace {

void report_bad_parameter() noexcept { report_error(message_text(msg_error_bad_parameter)); }

// A node size of 0 or below would never reach the next break.
bool valid_sizes(const DoubleArray& sizes) noexcept {
  if (!sizes.has_data()) return false;
  for (uint64_t i = 0; i < sizes.count; ++i) {
    if (!(sizes.data[i] > 0.0)) return false;
  }
  return true;
}

double size_at(const DoubleArray& sizes, uint64_t i) noexcept {
  return i < sizes.count ? sizes.data[i] : sizes.data[sizes.count - 1];
}

double last_of(const GrowBuffer<double>& nodes) noexcept { return nodes.storage.data[nodes.used - 1]; }

enum class StepResult { ok, memory, stuck };

// No usable grid has this many nodes along one axis; a step that would need
// more is as good as one that never arrives.
constexpr double kMaxSegmentNodes = 1e8;

// Appends nodes one step s apart from the last node toward the target (up
// when dir is 1, down when -1) while they stay more than half a step short of
// it, then the target itself.
StepResult step_toward(GrowBuffer<double>& nodes, double target, double s, double dir) noexcept {
  if (std::fabs(target - last_of(nodes)) / s > kMaxSegmentNodes) return StepResult::stuck;
  for (;;) {
    const double last = last_of(nodes);
    const double f = last + dir * s;
    if (dir > 0 ? f > target : f < target) break;
    if (std::fabs(f - target) < s / 2.0) break;
    if (!(dir > 0 ? f > last : f < last)) return StepResult::stuck;  // the step vanishes in rounding
    if (!nodes.push_double(f)) return StepResult::memory;
  }
  return nodes.push_double(target) ? StepResult::ok : StepResult::memory;
}

// Lack of memory is reported by the caller, which knows what it was building.
bool finish_nodes(GrowBuffer<double>& nodes, StepResult r, DoubleArray& out) noexcept {
  if (r == StepResult::stuck) report_bad_parameter();
  if (r != StepResult::ok) return false;
  out = nodes.used_part();
  return out.count == nodes.used;
}

bool grow_by(DoubleArray& axis, double value) noexcept { return push_double(axis, value, 1); }

bool copy_shifted(DoubleArray& out, const DoubleArray& source, double shift) noexcept {
  if (!out.assign(source)) return false;
  for (uint64_t i = 0; i < out.count; ++i) out.data[i] -= shift;
  return true;
}

}  // namespace

void destroy_grid_axes(MeshRegion& region) noexcept {
  region.x_breaks.release();
  region.y_breaks.release();
  region.z_breaks.release();
  region.res_anomalies.release();
  region.ip_anomalies.release();
}

bool mesh_region_from_settings(MeshRegion& region, const RunSettings& settings) noexcept {
  region.x_min = settings.foreground_x_min;
  region.y_min = settings.foreground_y_min;
  region.z_min = settings.foreground_z_min;
  region.origin_x = region.origin_y = region.origin_z = 0.0;
  return region.x_breaks.assign(settings.foreground_x_max) && region.y_breaks.assign(settings.foreground_y_max) &&
         region.z_breaks.assign(settings.foreground_z_max) && region.res_anomalies.assign(settings.res_anomaly) &&
         region.ip_anomalies.assign(settings.ip_anomaly);
}

void shift_mesh_region(MeshRegion& region, double dx, double dy, double dz) noexcept {
  region.x_min -= dx;
  region.y_min -= dy;
  region.z_min -= dz;
  copy_shifted(region.x_breaks, region.x_breaks, dx);
  copy_shifted(region.y_breaks, region.y_breaks, dy);
  copy_shifted(region.z_breaks, region.z_breaks, dz);
  const double shift[3] = {dx, dy, dz};
  for (Matrix* boxes : {&region.res_anomalies, &region.ip_anomalies}) {
    if (boxes->cols < 7) continue;
    for (uint64_t r = 0; r < boxes->rows; ++r) {
      for (uint64_t c = 1; c <= 6; ++c) boxes->at(r, c) -= shift[(c - 1) / 2];
    }
  }
  region.origin_x += dx;
  region.origin_y += dy;
  region.origin_z += dz;
}

bool axis_nodes_from_sizes(double start, const DoubleArray& sizes, const DoubleArray& breaks,
                           DoubleArray& out) noexcept {
  if (!valid_sizes(sizes) || !std::isfinite(start) || !all_finite(breaks)) {
    report_bad_parameter();
    return false;
  }
  GrowBuffer<double> nodes;
  StepResult r = nodes.push_double(start) ? StepResult::ok : StepResult::memory;
  for (uint64_t i = 0; i < breaks.count && r == StepResult::ok; ++i) {
    r = step_toward(nodes, breaks.data[i], size_at(sizes, i), 1.0);
  }
  const double first_size = sizes.data[0];
  const double last_size = sizes.data[sizes.count - 1];
  if (r == StepResult::ok && nodes.used == 1) {
    nodes.storage.data[0] = start - first_size;
    r = nodes.push_double(start) && nodes.push_double(start + last_size) ? StepResult::ok : StepResult::memory;
  } else if (r == StepResult::ok && nodes.used == 2) {
    r = nodes.push_double(last_of(nodes) + last_size) ? StepResult::ok : StepResult::memory;
  }
  return finish_nodes(nodes, r, out);
}

bool axis_nodes_repeat_last(double start, const DoubleArray& sizes, const DoubleArray& depths,
                            DoubleArray& out) noexcept {
  if (!valid_sizes(sizes) || !std::isfinite(start) || !all_finite(depths)) {
    report_bad_parameter();
    return false;
  }
  GrowBuffer<double> nodes;
  StepResult r = nodes.push_double(start) ? StepResult::ok : StepResult::memory;
  double level = start;
  for (uint64_t i = 0; i < depths.count && r == StepResult::ok; ++i) {
    level -= depths.data[i];
    r = step_toward(nodes, level, size_at(sizes, i), -1.0);
  }
  if (!finish_nodes(nodes, r, out)) return false;
  out.reverse();
  return true;
}

bool merge_axis_breaks(Int64Array pads_min, Int64Array pads_max, const DoubleArray& sizes,
                       DoubleArray& axis) noexcept {
  if (!valid_sizes(sizes)) {
    report_bad_parameter();
    return false;
  }
  if (!axis.has_data()) return true;
  const double first = axis.data[0];
  const double last = axis.data[axis.count - 1];
  const double first_size = sizes.data[0];
  const double last_size = sizes.data[sizes.count - 1];
  for (uint64_t i = 0; i < pads_max.count; ++i) {
    const uint64_t p = static_cast<uint64_t>(pads_max.data[i]);
    if (p != 0 && !grow_by(axis, last + static_cast<double>(p) * last_size)) return false;
  }
  for (uint64_t i = 0; i < pads_min.count; ++i) {
    const uint64_t p = static_cast<uint64_t>(pads_min.data[i]);
    if (p != 0 && !grow_by(axis, first - static_cast<double>(p) * first_size)) return false;
  }
  std::sort(axis.data, axis.data + axis.count);
  axis.count = static_cast<uint64_t>(std::unique(axis.data, axis.data + axis.count) - axis.data);
  return true;
}

namespace {

// A node record of the generated grid: three coordinates, parity and type;
// a cell: eight corner numbers and three per-cell values.
constexpr uint64_t kGridBytesPerNode = 3 * sizeof(double) + 2;
constexpr uint64_t kGridBytesPerCell = 8 * sizeof(int64_t) + 3 * sizeof(double);
// The grid is built in a record of its own and then copied into the project.
constexpr uint64_t kGridCopiesHeld = 2;

uint64_t saturating_add(uint64_t a, uint64_t b) noexcept { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

uint64_t saturating_mul(uint64_t a, uint64_t b) noexcept {
  if (a != 0 && b > UINT64_MAX / a) return UINT64_MAX;
  return a * b;
}

// Whole steps of size s that fit in `length` beyond the half step that
// step_toward leaves short of a target: floor(length / s) - 1 at least.
uint64_t steps_in(double length, double s) noexcept {
  if (!std::isfinite(length) || !std::isfinite(s) || !(length > 0.0) || !(s > 0.0)) return 0;
  const double ratio = length / s;
  // What the axis builders refuse at once as a bad parameter is left to them.
  if (!(ratio <= kMaxSegmentNodes)) return 0;
  const double steps = std::floor(ratio) - 1.0;
  return steps > 0.0 ? static_cast<uint64_t>(steps) : 0;
}

// Nodes of axis_nodes_from_sizes (dir 1) or axis_nodes_repeat_last (dir -1)
// without building them: the start, each target, and the steps toward it.
uint64_t axis_node_estimate(double start, const DoubleArray& sizes, const DoubleArray& targets, double dir,
                            bool cumulative) noexcept {
  if (!sizes.has_data()) return 0;
  uint64_t n = 1;
  double last = start;
  for (uint64_t i = 0; i < targets.count; ++i) {
    const double target = cumulative ? last - targets.data[i] : targets.data[i];
    n = saturating_add(n, saturating_add(1, steps_in(dir * (target - last), size_at(sizes, i))));
    last = target;
  }
  return n < 3 && dir > 0 ? 3 : n;
}

uint64_t physical_memory_bytes() noexcept {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page <= 0) return UINT64_MAX;
  return saturating_mul(static_cast<uint64_t>(pages), static_cast<uint64_t>(page));
}

}  // namespace

GridEstimate estimate_grid_nodes(const MeshRegion& region, const RunSettings& settings) noexcept {
  GridEstimate e;
  e.nodes[0] = axis_node_estimate(region.x_min, settings.dim_grid_x, region.x_breaks, 1.0, false);
  e.nodes[1] = axis_node_estimate(region.y_min, settings.dim_grid_y, region.y_breaks, 1.0, false);
  if (settings.flat_grid || settings.flat_z_bottom) {
    e.nodes[2] = axis_node_estimate(region.z_min, settings.dim_grid_z, region.z_breaks, 1.0, false);
  } else if (region.z_breaks.has_data()) {
    e.nodes[2] = axis_node_estimate(region.z_breaks.data[0], settings.dim_grid_z, settings.depth_of_investigation,
                                    -1.0, true);
  }
  return e;
}

uint64_t grid_bytes_estimate(const GridEstimate& estimate) noexcept {
  uint64_t nodes = 1, cells = 1;
  for (uint64_t n : estimate.nodes) {
    // The stored grid has one more node at each end of every axis.
    nodes = saturating_mul(nodes, saturating_add(n, 2));
    cells = saturating_mul(cells, n > 1 ? n - 1 : 0);
  }
  const uint64_t one = saturating_add(saturating_mul(nodes, kGridBytesPerNode), saturating_mul(cells, kGridBytesPerCell));
  return saturating_mul(one, kGridCopiesHeld);
}

bool check_grid_estimate(const MeshRegion& region, const RunSettings& settings) noexcept {
  const uint64_t bytes = grid_bytes_estimate(estimate_grid_nodes(region, settings));
  if (bytes <= static_cast<uint64_t>(SIZE_MAX) && bytes <= physical_memory_bytes()) return true;
  report_error(kTextNodeSizeBeyondMemory);
  return false;
}

bool build_axis(DoubleArray& x_axis, DoubleArray& y_axis, const MeshRegion& region,
                const RunSettings& settings) noexcept {
  if (progress_root().aborted.load()) return false;
  Int64Array x_min_pads, x_max_pads, y_min_pads, y_max_pads;
  return axis_nodes_from_sizes(region.x_min, settings.dim_grid_x, region.x_breaks, x_axis) &&
         axis_nodes_from_sizes(region.y_min, settings.dim_grid_y, region.y_breaks, y_axis) &&
         x_min_pads.assign(settings.pads_x_min) && x_max_pads.assign(settings.pads_x_max) &&
         merge_axis_breaks(std::move(x_min_pads), std::move(x_max_pads), settings.dim_grid_x, x_axis) &&
         y_min_pads.assign(settings.pads_y_min) && y_max_pads.assign(settings.pads_y_max) &&
         merge_axis_breaks(std::move(y_min_pads), std::move(y_max_pads), settings.dim_grid_y, y_axis);
}

bool build_padded_axis(DoubleArray& z_axis, const MeshRegion& region, const RunSettings& settings) noexcept {
  if (progress_root().aborted.load()) return false;
  DoubleArray reversed;
  const DoubleArray* pad_sizes = &settings.dim_grid_z;
  if (settings.flat_grid || settings.flat_z_bottom) {
    if (!axis_nodes_from_sizes(region.z_min, settings.dim_grid_z, region.z_breaks, z_axis)) return false;
  } else {
    // Without a top the axis has nothing to hang from.
    if (!region.z_breaks.has_data()) {
      report_bad_parameter();
      return false;
    }
    if (!axis_nodes_repeat_last(region.z_breaks.data[0], settings.dim_grid_z, settings.depth_of_investigation,
                                z_axis)) {
      return false;
    }
    // Pads below use the deepest segment's size, pads above the top one's.
    if (!reversed.assign(settings.dim_grid_z)) return false;
    reversed.reverse();
    pad_sizes = &reversed;
  }
  Int64Array min_pads, max_pads;
  return min_pads.assign(settings.pads_z_min) && max_pads.assign(settings.pads_z_max) &&
         merge_axis_breaks(std::move(min_pads), std::move(max_pads), *pad_sizes, z_axis);
}
