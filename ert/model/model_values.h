#pragma once
// Index helpers of the mesh and model grids and the model analyses the
// model tool shows: resistivity as conductivity and the deviation of each
// cell from its diagonal neighbours.
#include <cstdint>

#include "core/dyn_array.h"
#include "ert/mesh/grid_axes.h"
#include "ert/model/mesh_model.h"

// Node (a, b, c) of the stored grid: a + nx (b + ny c). Not checked.
inline uint64_t grid_index(const MeshModel& mesh, uint64_t a, uint64_t b, uint64_t c) noexcept {
  return mesh.node_index(a, b, c);
}
// The same grid shifted by one node along every axis (past the border nodes).
inline uint64_t grid_index_offset1(const MeshModel& mesh, uint64_t a, uint64_t b, uint64_t c) noexcept {
  return mesh.node_index(a + 1, b + 1, c + 1);
}

inline double squared_distance3(double x1, double x2, double y1, double y2, double z1, double z2) noexcept {
  return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2);
}

// Conductivity (S/m) from resistivity (ohm·m), values consumed: 0 stays 0;
// otherwise 1 / v limited to [1e-8, 1e8] (a negative or NaN resistivity
// gives 1e-8). Empty when memory runs out.
DoubleArray reciprocal_clamped_values(DoubleArray values) noexcept;

// For every cell of the model grid (nx - 3) x (ny - 3) x (nz - 3), at
// cell_index(i, j, k), the deviation in percent of its value from the mean
// of its diagonal neighbours (every offset -1 or +1, within the grid):
// 100 (v - mean) / |v|; with v = 0, 100 (v - mean) / |mean|, or +-100 when
// the neighbours sum to 0 too (-100 only below the mean); 0 for a cell
// without neighbours. values (consumed) must hold one value per model cell
// and the mesh's cell counts along x and y must be those of the model grid;
// otherwise the result is empty.
DoubleArray model_neighbour_deviation(const MeshModel& mesh, DoubleArray values) noexcept;

// Empties the foreground break lists and anomaly matrices of a grid-axis
// record; the start values are left for the caller to set.
MeshRegion& init_grid_axes(MeshRegion& region) noexcept;
