/*
 * Builds the node axes of a grid from cell sizes and break points and widens them at both ends by
 * the absorbing layers. Before that, the estimate functions give an upper node count from the same
 * inputs, which lets a caller turn down an oversized grid without building it. The estimates
 * choose between the upward and the downward vertical axis by the same flags as the builder, so
 * the two must be changed together.
 */
#include "code/seismic/engine/seismic_grid_axes.h"

#include <cmath>

#include "core/alloc.h"
#include "ert/mesh/grid_axes.h"

namespace {

// A size list shorter than the segment list repeats its last size: with sizes {10, 5}, segment 4
// uses 5. The list must not be empty.
double size_at(const DoubleArray& sizes, uint64_t m) noexcept {
  return m < sizes.count ? sizes.data[m] : sizes.data[sizes.count - 1];
}

bool usable_sizes(const DoubleArray& sizes) noexcept {
  if (!sizes.has_data()) return false;
  for (uint64_t i = 0; i < sizes.count; ++i) {
    // Written as a negated comparison so that NaN is refused as well.
    if (!(sizes.data[i] > 0.0) || !std::isfinite(sizes.data[i])) return false;
  }
  return true;
}

// Counts are summed in double: a count past this is as good as endless.
constexpr double kCountCeiling = 4.0e18;

uint64_t to_count(double n) noexcept {
  // NaN also ends here. The test precedes the cast because converting a double beyond the integer
  // range is undefined.
  if (!(n < kCountCeiling)) return UINT64_MAX;
  return static_cast<uint64_t>(n);
}

// Nodes of the segments start -> breaks[0] -> breaks[1] ... (or of the
// thicknesses, going down): each segment at most ceil(length / size) + 1.
double segment_nodes(double start, const DoubleArray& sizes, const DoubleArray& marks, bool thicknesses) noexcept {
  // The count starts with the node at start. From 0 with size 10 and breaks {25, 60} it becomes 1
  // + (3 + 1) + (4 + 1) = 10.
  double n = 1.0;
  double previous = start;
  for (uint64_t m = 0; m < marks.count; ++m) {
    const double length = thicknesses ? marks.data[m] : marks.data[m] - previous;
    // The negative result marks an unusable length; padded_estimate turns it into 0.
    if (!std::isfinite(length)) return -1.0;
    n += std::ceil(std::fabs(length) / size_at(sizes, m)) + 1.0;
    if (!thicknesses) previous = marks.data[m];
  }
  return n;
}

// The axis builders give every axis at least three nodes; padding adds two
// ends' worth.
uint64_t padded_estimate(double nodes, uint64_t pad) noexcept {
  if (nodes < 0.0) return 0;
  if (nodes < 3.0) nodes = 3.0;
  // The padding is added in double, so a huge layer count cannot wrap before to_count limits it.
  // Ten nodes with a padding of 5 give 20.
  return to_count(nodes + 2.0 * static_cast<double>(pad));
}

}  // namespace

bool pad_axis(uint64_t before, uint64_t after, const DoubleArray& sizes, DoubleArray& axis) noexcept {
  // Without sizes the call fails; an empty axis with sizes present has nothing to extend and
  // succeeds unchanged.
  if (!sizes.has_data() || !axis.has_data()) return sizes.has_data();
  const double last_size = sizes.data[sizes.count - 1];
  const double first_size = sizes.data[0];
  // Both tests run before the sum, so total cannot wrap.
  if (before > UINT64_MAX - axis.count || after > UINT64_MAX - axis.count - before) return false;
  const uint64_t total = axis.count + before + after;
  DoubleArray padded;
  if (!padded.resize(total)) return false;
  // The front nodes step down from the first node, the back nodes up from
  // the last, each from the one before it.
  double value = axis.data[0];
  // Filled from the inside out. For the axis {0, 10, 20}, before = 2 and a first size of 5, slot 1
  // gets -5 and slot 0 gets -10.
  for (uint64_t b = before; b-- > 0;) {
    value -= first_size;
    padded.data[b] = value;
  }
  for (uint64_t i = 0; i < axis.count; ++i) padded.data[before + i] = axis.data[i];
  value = axis.data[axis.count - 1];
  for (uint64_t a = 0; a < after; ++a) {
    value += last_size;
    padded.data[before + axis.count + a] = value;
  }
  // Sorting puts equal values side by side, which the removal below depends on as it looks only at
  // the last value kept. Equality is exact, so nodes that differ by rounding both stay.
  padded.heap_sort();
  uint64_t kept = 0;
  for (uint64_t i = 0; i < padded.count; ++i) {
    if (kept == 0 || padded.data[i] != padded.data[kept - 1]) padded.data[kept++] = padded.data[i];
  }
  padded.keep_first(kept);
  // The caller's axis is replaced at the very end and keeps its old nodes when memory runs out.
  axis = std::move(padded);
  return true;
}

bool build_horizontal_axes(const SeismicSettings& settings, DoubleArray& x_axis, DoubleArray& y_axis,
                           const GridBounds& bounds) noexcept {
  const uint64_t pad = settings.adsorbing_layer_num;
  return axis_nodes_from_sizes(bounds.x_min, settings.dim_grid_x, bounds.x_max, x_axis) &&
         pad_axis(pad, pad, settings.dim_grid_x, x_axis) &&
         axis_nodes_from_sizes(bounds.y_min, settings.dim_grid_y, bounds.y_max, y_axis) &&
         pad_axis(pad, pad, settings.dim_grid_y, y_axis);
}

bool build_vertical_axis(const SeismicSettings& settings, DoubleArray& z_axis, const GridBounds& bounds) noexcept {
  const uint64_t pad = settings.adsorbing_layer_num;
  if (settings.flat_grid || settings.flat_z_bottom) {
    if (!axis_nodes_from_sizes(bounds.z_min, settings.dim_grid_z, bounds.z_max, z_axis)) return false;
  } else {
    // The downward axis hangs from the first break point; without any, the foreground minimum
    // serves as the top.
    const double top = bounds.z_max.has_data() ? bounds.z_max.data[0] : bounds.z_min;
    if (!axis_nodes_repeat_last(top, settings.dim_grid_z, settings.depth_of_investigation, z_axis)) return false;
  }
  return pad_axis(pad, pad, settings.dim_grid_z, z_axis);
}

uint64_t estimate_horizontal_nodes(const SeismicSettings& settings, const GridBounds& bounds, bool along_y) noexcept {
  const DoubleArray& sizes = along_y ? settings.dim_grid_y : settings.dim_grid_x;
  if (!usable_sizes(sizes)) return 0;
  const double start = along_y ? bounds.y_min : bounds.x_min;
  const DoubleArray& breaks = along_y ? bounds.y_max : bounds.x_max;
  return padded_estimate(segment_nodes(start, sizes, breaks, false), settings.adsorbing_layer_num);
}

uint64_t estimate_vertical_nodes(const SeismicSettings& settings, const GridBounds& bounds) noexcept {
  if (!usable_sizes(settings.dim_grid_z)) return 0;
  const bool upward = settings.flat_grid || settings.flat_z_bottom;
  const double nodes = upward ? segment_nodes(bounds.z_min, settings.dim_grid_z, bounds.z_max, false)
                              : segment_nodes(0.0, settings.dim_grid_z, settings.depth_of_investigation, true);
  return padded_estimate(nodes, settings.adsorbing_layer_num);
}

bool grid_size_can_be_had(uint64_t nx, uint64_t ny, uint64_t nz) noexcept {
  uint64_t nxy = 0, n = 0;
  return checked_element_count(nx, ny, nxy) && checked_element_count(nxy, nz, n) && n <= kMaxSeismicGridNodes;
}
