#pragma once
// What an ERT model view shows, without the toolkit: one value per model
// cell for the view's quantity, the cells' sample points and the node grid
// of the cells, read from the project's mesh through its node grid.
//
// Orders: the view's cell (l, k, j) is row l + nx (k + ny j), x fastest; its
// z runs the other way round from the mesh's, so view layer j is mesh layer
// nz - 1 - j (the top of the mesh is drawn last). While only the foreground
// is shown, the box's first position on each axis is added to the mesh
// cell indices.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

struct MeshModel;

// The node grid of a project as a model view reads it: points per axis, the
// mesh node of grid point (i, j, k) and that node's coordinates.
class NodeGridSource {
 public:
  virtual ~NodeGridSource() = default;
  virtual void grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) = 0;
  virtual uint64_t grid_point_index(uint64_t i, uint64_t j, uint64_t k) = 0;
  virtual void grid_point(uint64_t index, double& x, double& y, double& z) = 0;
};

// The quantities: 0 resistivity 1 / min(max(s, 1e-8), 1e8), 1 conductivity
// s * 1000, 2 IP (chargeability * ip scale), 3 sensitivity, 4 metal factor,
// 5 one entity column.
struct ModelQuantity {
  int kind = 0;
  int64_t entity_index = 0;
  double ip_scale = 1000.0;
};

struct ModelCells {
  uint64_t nx = 0, ny = 0, nz = 0;
  uint64_t offset[3] = {0, 0, 0};  // foreground box minimum, or zeros
};

// One value per view cell. false, values empty, when the mesh's array of
// the quantity does not cover every cell asked for (an IP view on a mesh
// without IP, an empty metal-factor array, an entity index beyond the
// columns, cells beyond the mesh) or memory ran out: nothing is read past
// an array.
bool ert_model_values(const MeshModel& mesh, const ModelQuantity& quantity, const ModelCells& cells,
                      DoubleArray& values) noexcept;

// The sample point of grid cell (i, j, k) of nx x ny x nz cells: the
// trilinear blend of its eight corner nodes with weights i / (nx - 1),
// j / (ny - 1), k / (nz - 1), so the samples span the node grid from its
// first node to its last. An axis of one cell has weight 0 there (the
// sample on the cell's first node).
void model_sample_point(NodeGridSource& grid, uint64_t i, uint64_t j, uint64_t k, uint64_t nx, uint64_t ny,
                        uint64_t nz, double& x, double& y, double& z) noexcept;

// The sample points of every view cell (rows in view order, columns x, y,
// z) and the node grid (ni nj nk rows, x fastest, z reversed like the
// cells). false when memory ran out (both emptied).
bool ert_model_points(NodeGridSource& grid, uint64_t ni, uint64_t nj, uint64_t nk, Matrix& samples,
                      Matrix& nodes) noexcept;

// The entity column named name (letter case ignored), else the one named
// name with its blanks turned into '_' (as rename_entity stores them); -1
// when none.
int64_t find_entity_index(const MeshModel& mesh, const WString& name) noexcept;
// The entity at index takes name with every blank turned into '_'; nothing
// happens past the entity names. true when renamed.
bool rename_entity(MeshModel& mesh, int64_t index, WString name) noexcept;
