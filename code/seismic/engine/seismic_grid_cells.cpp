// Cell operations of the seismic grid: centres and the layered Vs model.
#include <cmath>

#include "code/seismic/engine/seismic_grid.h"

// Sums the nodes at both ends of the cell along each axis, so i, j and k must each be at least one
// below the node count.
void SeismicGrid::cell_centre(uint64_t i, uint64_t j, uint64_t k, double& x, double& y, double& z) const noexcept {
  double sx = 0.0, sy = 0.0, sz = 0.0;
  for (uint64_t dk = 0; dk < 2; ++dk) {
    for (uint64_t dj = 0; dj < 2; ++dj) {
      for (uint64_t di = 0; di < 2; ++di) {
        const uint64_t n = node_index(i + di, j + dj, k + dk);
        sx += nodes.at(n, 0);
        sy += nodes.at(n, 1);
        sz += nodes.at(n, 2);
      }
    }
  }
  x = sx / 8.0;
  y = sy / 8.0;
  z = sz / 8.0;
}

// Works in three passes: each point is added to its nearest cell, the cells are summed per layer,
// and the gaps between layers are filled. The search compares every point with every cell, so the
// time grows with the product of both counts.
bool SeismicGrid::set_layered_vs(const Matrix& points) noexcept {
  if (nx < 2 || ny < 2 || nz < 2 || cx == 0 || cy == 0 || cz == 0) return true;
  const uint64_t cells_total = cx * cy * cz;
  if (vs.count < cells_total) return false;
  Matrix centres;
  DoubleArray sums;
  Int64Array counts;
  if (!centres.resize(cells_total, 3) || !sums.resize(cells_total) || !counts.resize(cells_total)) return false;
  sums.fill(0.0);
  counts.fill(0);
  for (uint64_t k = 0; k < cz; ++k) {
    for (uint64_t j = 0; j < cy; ++j) {
      for (uint64_t i = 0; i < cx; ++i) {
        const uint64_t c = cell_index(i, j, k);
        cell_centre(i, j, k, centres.at(c, 0), centres.at(c, 1), centres.at(c, 2));
      }
    }
  }
  for (uint64_t p = 0; p < points.rows; ++p) {
    const double px = points.at(p, 0), py = points.at(p, 1), pz = points.at(p, 2);
    // Cells in index order (z outermost): the first at the smallest distance
    // wins (squared distances order the cells alike).
    uint64_t best = 0;
    // A point with a NaN coordinate never passes the comparison below and is therefore counted in
    // cell 0.
    double best_distance = INFINITY;
    for (uint64_t c = 0; c < cells_total; ++c) {
      const double dx = centres.at(c, 0) - px, dy = centres.at(c, 1) - py, dz = centres.at(c, 2) - pz;
      const double d = dx * dx + dy * dy + dz * dz;
      if (d < best_distance) {
        best_distance = d;
        best = c;
      }
    }
    sums.data[best] += points.at(p, 3);
    counts.data[best] += 1;
  }
  DoubleArray layer;
  if (!layer.resize(cz)) return false;
  for (uint64_t k = 0; k < cz; ++k) {
    double sum = 0.0;
    int64_t count = 0;
    // The vertical index varies slowest in cell_index, so a layer is one unbroken run: with cx = 4
    // and cy = 3, layer 2 is cells 24 to 35.
    for (uint64_t c = k * cx * cy; c < (k + 1) * cx * cy; ++c) {
      sum += sums.data[c];
      count += counts.data[c];
    }
    // The mean is over points, not cells: 200 and 300 in one cell and 400 in another give 900 / 3
    // = 300.
    layer.data[k] = count == 0 ? 0.0 : sum / static_cast<double>(count);
  }
  double last = 0.0;
  for (uint64_t k = 0; k < cz; ++k) {
    // Zero stands for a layer without points, so a layer whose mean is exactly 0 is filled too.
    // {0, 300, 0, 500, 0} becomes {0, 300, 300, 500, 500} here, and the backward pass then sets
    // the first layer to 300.
    if (layer.data[k] == 0.0) layer.data[k] = last;
    else last = layer.data[k];
  }
  last = 0.0;
  for (uint64_t k = cz; k-- > 0;) {
    if (layer.data[k] == 0.0) layer.data[k] = last;
    else last = layer.data[k];
  }
  for (uint64_t k = 0; k < cz; ++k) {
    for (uint64_t c = k * cx * cy; c < (k + 1) * cx * cy; ++c) vs.data[c] = layer.data[k];
  }
  return true;
}
