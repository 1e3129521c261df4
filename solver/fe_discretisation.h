#pragma once
// Linear finite elements on the hexahedral grid: every cell is split into
// five tetrahedra by one of two mirrored patterns (chosen by the parity flag
// of the cell's corner 0) so that neighbouring cells share face diagonals.
// This file holds the unit-conductivity cell coefficients and the boundary
// terms; conductivities enter later, in the assembly.
#include <cstdint>

// Read-only view of the node grid of a mesh: nx * ny * nz nodes with one
// extra border node on each side of every axis, (nx-3)(ny-3)(nz-3) cells.
struct GridView {
  uint64_t nx = 0, ny = 0, nz = 0;
  const double* node_xyz = nullptr;  // N x 3, column-major (x column, y, z)
  const int64_t* cells = nullptr;    // NC x 8, column-major (corner columns)
  const uint8_t* parity = nullptr;   // N, 1 when i + j + k is odd

  uint64_t node_count() const { return nx * ny * nz; }
  uint64_t cells_x() const { return nx >= 4 ? nx - 3 : 0; }
  uint64_t cells_y() const { return ny >= 4 ? ny - 3 : 0; }
  uint64_t cells_z() const { return nz >= 4 ? nz - 3 : 0; }
  uint64_t cell_count() const { return cells_x() * cells_y() * cells_z(); }
  double x(uint64_t n) const { return node_xyz[n]; }
  double y(uint64_t n) const { return node_xyz[n + node_count()]; }
  double z(uint64_t n) const { return node_xyz[n + 2 * node_count()]; }
  int64_t corner(uint64_t cell, int c) const { return cells[cell + static_cast<uint64_t>(c) * cell_count()]; }
};

// Number of stored unit-conductivity coefficients per cell.
constexpr int kCellCoefficients = 26;
// Value that a Dirichlet face puts on its corners' diagonal coefficients.
constexpr double kDirichletDiagonal = 1e9;

enum class TetraPattern { A, B };  // A when corner 0's parity flag is set

// The five tetrahedra of a pattern, as cell corner numbers.
extern const int kTetrahedra[2][5][4];
// The 26 (row corner, column corner) pairs of a pattern, row <= column.
extern const int kCoefficientPairs[2][kCellCoefficients][2];
// Position of corner c's diagonal among the 26 coefficients.
extern const int kDiagonalPosition[2][8];
// Coefficient -> (corner whose node stores it, stencil slot).
extern const int kCoefficientSlot[2][kCellCoefficients][2];

inline int pattern_index(TetraPattern p) { return p == TetraPattern::A ? 0 : 1; }

// Stiffness of one tetrahedron for unit conductivity. False (out untouched
// beyond clearing) when the tetrahedron is degenerate (determinant exactly 0).
bool tetrahedron_stiffness(const double x[4], const double y[4], const double z[4], double out[4][4]);

// Sum of the pattern's five tetrahedra. On failure, bad_tetra (when given)
// receives the index of the degenerate tetrahedron.
bool cell_stiffness(const double x[8], const double y[8], const double z[8], TetraPattern pattern,
                    double out[8][8], int* bad_tetra = nullptr);

// Where a degenerate tetrahedron lies (means of its four corners).
struct DegenerateTetrahedron {
  double x = 0, y = 0, z = 0;
};

// Fills coefficients (26 x cell count, column = cell) from the grid, cells in
// k, j, i order. False on a degenerate tetrahedron, whose position is returned.
bool compute_cell_coefficients(const GridView& grid, double* coefficients, DegenerateTetrahedron* bad);
// The same for the cells first .. last - 1 only.
bool compute_cell_coefficients(const GridView& grid, double* coefficients, DegenerateTetrahedron* bad,
                               uint64_t first, uint64_t last);

// Cells between two looks at the abort flag in the per-cell passes of the
// set-up: a few milliseconds of work on an idle core, so that a starved
// thread still notices an abort within a second or so.
constexpr uint64_t kCellsPerAbortCheck = 1u << 14;

// Folds the boundary conditions of the six box faces (x min, x max, y min,
// y max, bottom, top: 0 Dirichlet, 1 mixed, 2 Neumann; the top always stays
// Neumann) into the cell coefficients. ref is the mixed condition's
// reference point.
void add_boundary_conditions(const GridView& grid, const uint64_t conds[6], const double ref[3],
                             double* coefficients);

// Mixed term of one face of one cell, added to the four corners' diagonals.
// axis 0, 1, 2 selects the face's normal (x, y, z).
bool add_mixed_boundary(int axis, const GridView& grid, const double ref[3], double* cell_coefficients,
                        const int positions[4], const int64_t face_nodes[4]);
inline bool add_mixed_boundary_x(const GridView& g, const double r[3], double* c, const int p[4], const int64_t f[4]) {
  return add_mixed_boundary(0, g, r, c, p, f);
}
inline bool add_mixed_boundary_y(const GridView& g, const double r[3], double* c, const int p[4], const int64_t f[4]) {
  return add_mixed_boundary(1, g, r, c, p, f);
}
inline bool add_mixed_boundary_z(const GridView& g, const double r[3], double* c, const int p[4], const int64_t f[4]) {
  return add_mixed_boundary(2, g, r, c, p, f);
}

// ---- set-up of a forward run on the data model ----

#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/forward_work.h"

struct SurfaceSet;

GridView grid_view(const MeshModel& mesh);

// Values between two looks at the abort flag while a large block is zeroed.
constexpr uint64_t kValuesPerAbortCheck = 1u << 20;

// Calls step(first, last) over 0 .. n - 1 in slices of `slice` items, looking
// at the abort flag before each and after the last. False when the run is
// aborted or a step returns false.
template <class Step>
bool run_in_slices(const ProgressNode& node, uint64_t n, uint64_t slice, Step step) {
  for (uint64_t first = 0; first < n; first += slice) {
    if (progress_run_aborted(node)) return false;
    if (!step(first, n - first > slice ? first + slice : n)) return false;
  }
  return !progress_run_aborted(node);
}

// m becomes rows x cols for a caller that writes every value: the block is
// kept when the size is the same (its old values stay) and otherwise taken
// uninitialised. False when memory is short (m empty).
bool size_matrix_for_overwrite(Matrix& m, uint64_t rows, uint64_t cols);

// m becomes rows x cols of zeros, sized as size_matrix_for_overwrite and
// zeroed in slices with a look at the abort flag between them, so that
// paging in a large block on a starved thread does not hide an abort. False
// when memory is short (m empty) or the run is aborted.
bool zero_matrix_in_slices(const ProgressNode& node, Matrix& m, uint64_t rows, uint64_t cols);

// The mesh checks of a forward run: at least 2 real nodes on every axis and
// node, cell and model arrays of the sizes the node counts imply. Prints the
// error and returns false otherwise.
bool check_forward_mesh(const MeshModel& mesh, const DoubleArray& conductivity);

// A mesh when there is none, default chargeability when IP is modelled and
// missing, and 1 / background resistivity for every negative conductivity.
bool ensure_forward_mesh(ProgressNode& node, RunSettings& settings, const SurfaceSet& surfaces,
                         ElectrodeTable& electrodes, MeshModel& mesh);

// Everything of a run that does not depend on the conductivities: default
// currents, measurement groups and source table, the mesh, the reference
// point, the unit-conductivity cell coefficients with the boundary terms,
// and the sizes of the calculated columns. Refused before any of it:
// "Error: No quadrupoles, nothing to solve", and "Error: All electrodes are
// at one point, nothing to solve" (every computed voltage would be 0).
bool set_up_forward_model(ProgressNode& node, RunSettings& settings, const SurfaceSet& surfaces,
                          ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, MeshModel& mesh,
                          ForwardWorkRecord& work);
