/*
 * Computes the per-cell figures shown for a model: conductivity from resistivity, and how far each
 * cell departs from its diagonal neighbours. For the latter, diagonal_neighbours gathers sum and
 * count, and deviation_percent turns them into a percentage. Results go into a new array, and an
 * empty one signals unusable input or lack of memory.
 */
#include "ert/model/model_values.h"

#include <cmath>

namespace {

constexpr double kMinConductivity = 1e-8;  // S/m
constexpr double kMaxConductivity = 1e8;

// Sum and count of the diagonal neighbours of cell (i, j, k) within n.
void diagonal_neighbours(const MeshModel& mesh, const DoubleArray& values, const uint64_t n[3], uint64_t i,
                         uint64_t j, uint64_t k, double& sum, uint64_t& count) {
  sum = 0.0;
  count = 0;
  const uint64_t at[3] = {i, j, k};
  // Each bit of corner picks the direction on one axis: corner 5 (binary 101) is +1 in x, -1 in y
  // and +1 in z. A cell in a corner of a larger grid keeps just one of the eight.
  for (unsigned corner = 0; corner < 8; ++corner) {
    uint64_t p[3];
    bool inside = true;
    for (unsigned axis = 0; axis < 3 && inside; ++axis) {
      const bool up = ((corner >> axis) & 1u) != 0;
      inside = up ? at[axis] + 1 < n[axis] : at[axis] > 0;
      // For index 0 the subtraction wraps, but inside is then false and p is not used.
      p[axis] = up ? at[axis] + 1 : at[axis] - 1;
    }
    if (!inside) continue;
    sum += values.data[mesh.cell_index(p[0], p[1], p[2])];
    ++count;
  }
}

double deviation_percent(double v, double sum, uint64_t count) {
  if (count == 0) return 0.0;
  // With v = 4 and eight neighbours summing to 24, the mean is 3 and the result 100 * 1 / 4 = 25.
  const double mean = sum / static_cast<double>(count);
  const double d = v - mean;
  if (v != 0.0) return 100.0 * d / std::fabs(v);
  if (sum != 0.0) return 100.0 * d / std::fabs(mean);
  return d < 0.0 ? -100.0 : 100.0;
}

}  // namespace

DoubleArray reciprocal_clamped_values(DoubleArray values) noexcept {
  DoubleArray out;
  if (!values.has_data() || !out.resize(values.count)) return out;
  for (uint64_t i = 0; i < values.count; ++i) {
    const double v = values.data[i];
    // Zero is kept apart because 1 / 0 is infinite and would be clamped to the upper limit.
    if (v == 0.0) {
      out.data[i] = 0.0;
      continue;
    }
    double w = 1.0 / v;
    if (!(w > kMinConductivity)) w = kMinConductivity;
    if (!(w < kMaxConductivity)) w = kMaxConductivity;
    out.data[i] = w;
  }
  return out;
}

DoubleArray model_neighbour_deviation(const MeshModel& mesh, DoubleArray values) noexcept {
  DoubleArray out;
  const uint64_t n[3] = {mesh.model_cells_x(), mesh.model_cells_y(), mesh.model_cells_z()};
  // With fewer than three nodes the model cell counts above have wrapped, so they must not be used
  // before this test.
  if (mesh.node_count_x < 3 || mesh.node_count_y < 3 || mesh.node_count_z < 3) return out;
  // The cell index must stay inside the values.
  if (mesh.cell_count_x != n[0] || mesh.cell_count_y != n[1]) return out;
  // The z count needs no such match: cell_index uses only the x and y counts as strides, and the
  // length test on values bounds z.
  uint64_t cells = 0;
  if (!checked_element_count(n[0], n[1], cells) || !checked_element_count(cells, n[2], cells)) return out;
  if (cells == 0 || values.count != cells || !out.resize(cells)) return out;
  for (uint64_t i = 0; i < n[0]; ++i) {
    for (uint64_t j = 0; j < n[1]; ++j) {
      for (uint64_t k = 0; k < n[2]; ++k) {
        double sum = 0.0;
        uint64_t count = 0;
        // Neighbours are read from values, not from out, so the order of the loops does not affect
        // the result.
        diagonal_neighbours(mesh, values, n, i, j, k, sum, count);
        const uint64_t at = mesh.cell_index(i, j, k);
        out.data[at] = deviation_percent(values.data[at], sum, count);
      }
    }
  }
  return out;
}

MeshRegion& init_grid_axes(MeshRegion& region) noexcept {
  destroy_grid_axes(region);
  return region;
}
