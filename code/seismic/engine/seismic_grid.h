#pragma once
// SeismicGrid: the structured hexahedral grid of a seismic project with one
// model value per cell. Node (i, j, k) is row i + (j + k*ny)*nx of nodes;
// cell (i, j, k) is row i + (j + k*cy)*cx of cells, whose eight columns hold
// the node rows of its corners in the order (i,j,k), (i+1,j,k), (i,j+1,k),
// (i+1,j+1,k), then the same four at k+1. Velocities in m/s; -1 marks an
// unset cell value.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

struct SeismicGrid {
  Matrix nodes;        // one row per node: x, y, z
  Matrix cells;        // one row per cell: 8 node rows
  DoubleArray vs;      // shear-wave velocity per cell
  DoubleArray vp;      // compression-wave velocity per cell
  DoubleArray density; // per cell
  Matrix entities;     // one row per cell, one column per further quantity
  WStringArray entity_names;
  uint64_t nx = 0, ny = 0, nz = 0;  // node counts
  uint64_t cx = 0, cy = 0, cz = 0;  // cell counts
  ByteArray foreground;             // one flag per node

  SeismicGrid() noexcept = default;
  SeismicGrid(const SeismicGrid&) = delete;
  SeismicGrid& operator=(const SeismicGrid&) = delete;

  // Frees every array and matrix; the six counts become 0.
  void clear() noexcept;
  // Sizes nodes (nx*ny*nz rows of 3, values not set), cells (cx*cy*cz rows
  // of 8), vs, vp and density (filled with -1) and foreground (filled with
  // 1), then stores the counts; entities are not touched. Refused (false,
  // grid unchanged) when a node count is 0, a cell count exceeds its node
  // count - 1 or a size overflows; false too when memory runs out (the grid
  // is then partly sized).
  bool allocate(uint64_t nx, uint64_t ny, uint64_t nz, uint64_t cx, uint64_t cy, uint64_t cz) noexcept;
  // Copies every member; false when memory ran out.
  bool assign(const SeismicGrid& source) noexcept;

  uint64_t node_count_x() const noexcept { return nx; }
  uint64_t node_count_y() const noexcept { return ny; }
  uint64_t node_count_z() const noexcept { return nz; }
  uint64_t cell_count_x() const noexcept { return nx == 0 ? 0 : nx - 1; }
  uint64_t cell_count_y() const noexcept { return ny == 0 ? 0 : ny - 1; }
  uint64_t cell_count_z() const noexcept { return nz == 0 ? 0 : nz - 1; }
  uint64_t node_index(uint64_t i, uint64_t j, uint64_t k) const noexcept { return i + (j + k * ny) * nx; }
  uint64_t cell_index(uint64_t i, uint64_t j, uint64_t k) const noexcept { return i + (j + k * cy) * cx; }

  // The mean of the cell's eight corner nodes (cell (i, j, k) spans nodes i..i+1,
  // j..j+1, k..k+1).
  void cell_centre(uint64_t i, uint64_t j, uint64_t k, double& x, double& y, double& z) const noexcept;
  // Layered Vs from scattered points (one row each: x, y, z, value): every
  // point counts in the cell whose centre is nearest, each layer (one z
  // index) gets the mean of its points, and a layer without points takes
  // the value of the last layer with one before it in index order, else of
  // the first after it. No point at all makes every Vs 0. A grid with fewer than two nodes along
  // an axis is left alone. false when memory runs out.
  bool set_layered_vs(const Matrix& points) noexcept;
};
