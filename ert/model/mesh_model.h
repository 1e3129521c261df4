#pragma once
// MeshModel: a structured grid of hexahedral cells whose nodes may be moved,
// with per-cell model values. SurfaceSet: the topography and layer surfaces
// a grid is shaped from.
//
// Layout: nx, ny, nz nodes per axis are stored, one extra border node on
// each side of every axis (index 0 and n - 1, coordinates 0, in no cell), so
// a grid of s real nodes along an axis stores s + 2 nodes and s - 1 cells.
// Node (i, j, k) is row i + (j + k ny) nx; cell (i, j, k) is row
// i + (j + k cy) cx. Corner c of cell (i, j, k) is node
// (i + 1 + (c & 1), j + 1 + ((c >> 1) & 1), k + 1 + ((c >> 2) & 1)):
// bit 0 steps along x, bit 1 along y, bit 2 along z.
// Per-cell value arrays are empty or hold one value per cell, -1 = unset.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

struct MeshModel {
  Matrix node_coordinates;  // N x 3: x, y, z in metres
  Int64Matrix cells;        // NC x 8 corner nodes
  ByteArray node_parity;    // 1 when i + j + k of the node is odd
  DoubleArray conductivity;   // 1 / (ohm·m)
  DoubleArray chargeability;  // IP / ip scale
  DoubleArray sensitivity;
  Matrix entity_values;  // NC x E
  WStringArray entity_names;
  uint64_t node_count_x = 0, node_count_y = 0, node_count_z = 0;
  uint64_t cell_count_x = 0, cell_count_y = 0, cell_count_z = 0;
  ByteArray node_type;  // 1 = type 1 (every node of a new grid)

  MeshModel() noexcept = default;
  MeshModel(const MeshModel&) = delete;
  MeshModel& operator=(const MeshModel&) = delete;

  // Every array, matrix and the entity names released, counts 0.
  void clear() noexcept;
  // Deep copy of every field; false when a copy cannot be allocated (this
  // record is then cleared).
  bool assign(const MeshModel& source) noexcept;
  // Every field handed over from source, which is left cleared; never fails.
  void take(MeshModel& source) noexcept;
  // Sizes the record for a new grid: coordinates N x 3, cells NC x 8 and
  // parity N (contents for the caller to fill), the three value arrays NC
  // values of -1, node types N values of 1; then the counts. false, nothing
  // changed, when a node count is 0 or a cell count exceeds its node count
  // minus 1; false on allocation failure (counts not recorded). Entity
  // values and names are not touched.
  bool allocate_grid(uint64_t nx, uint64_t ny, uint64_t nz, uint64_t cx, uint64_t cy, uint64_t cz) noexcept;
  // node_parity of every stored node from i + j + k.
  void set_cell_parity() noexcept;

  // Real nodes per axis: the stored count minus the two border nodes.
  uint64_t inner_nodes_x() const noexcept { return node_count_x < 2 ? 0 : node_count_x - 2; }
  uint64_t inner_nodes_y() const noexcept { return node_count_y < 2 ? 0 : node_count_y - 2; }
  uint64_t inner_nodes_z() const noexcept { return node_count_z < 2 ? 0 : node_count_z - 2; }

  // Cells the model tools walk per axis: the stored nodes less three (as
  // unsigned values, so fewer than three nodes wrap).
  uint64_t model_cells_x() const noexcept { return node_count_x - 3; }
  uint64_t model_cells_y() const noexcept { return node_count_y - 3; }
  uint64_t model_cells_z() const noexcept { return node_count_z - 3; }

  uint64_t node_count() const noexcept { return node_count_x * node_count_y * node_count_z; }
  uint64_t cell_count() const noexcept { return cell_count_x * cell_count_y * cell_count_z; }
  uint64_t node_index(uint64_t i, uint64_t j, uint64_t k) const noexcept {
    return i + (j + k * node_count_y) * node_count_x;
  }
  uint64_t cell_index(uint64_t i, uint64_t j, uint64_t k) const noexcept {
    return i + (j + k * cell_count_y) * cell_count_x;
  }
  // Node of corner c (0 .. 7) of cell (i, j, k).
  uint64_t corner_node(uint64_t i, uint64_t j, uint64_t k, unsigned c) const noexcept {
    return node_index(i + 1 + (c & 1u), j + 1 + ((c >> 1) & 1u), k + 1 + ((c >> 2) & 1u));
  }
};

// Mean of the eight corners of cell; false when cell is not below NC.
bool element_centroid(const MeshModel& mesh, uint64_t cell, double& x, double& y, double& z) noexcept;

// Per cell 1000 * chargeability * conductivity, the conductivity clamped to
// [1e-8, 1e8] (NaN -> 1e-8), 0 when either value is 0 or -1. With the
// default ip scale: IP in mV/V over the resistivity. Empty when there are no
// cells or the two arrays differ in length.
DoubleArray model_element_values(const MeshModel& mesh) noexcept;

struct SurfaceSet {
  DynArray<DoubleArray> surface_x;  // one array of point x per surface
  DynArray<DoubleArray> surface_y;
  DynArray<DoubleArray> surface_z;
  ByteArray is_topography;  // 1 = topography, 0 = layer surface

  SurfaceSet() noexcept = default;
  SurfaceSet(const SurfaceSet&) = delete;
  SurfaceSet& operator=(const SurfaceSet&) = delete;

  // Zero surfaces.
  void clear() noexcept;
  // Deep copy; false when memory ran out.
  bool assign(const SurfaceSet& source) noexcept;

  uint64_t surface_count() const noexcept { return surface_x.count; }
  // A copy of the x values of surface s (its point count is their count).
  DoubleArray x_copy(uint64_t s) const noexcept;
  double point_x(uint64_t s, uint64_t p) const noexcept { return surface_x.data[s].data[p]; }
  double point_y(uint64_t s, uint64_t p) const noexcept { return surface_y.data[s].data[p]; }
  double point_z(uint64_t s, uint64_t p) const noexcept { return surface_z.data[s].data[p]; }
  // The flag of surface s; without flags surface 0 is the topography.
  bool topography_flag(uint64_t s) const noexcept;
};
