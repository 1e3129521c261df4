#pragma once
// What the seismic model nodes and the "Mesh and Model" node compute from a
// project's SeismicGrid, without the toolkit: the per-cell quantity of a
// model node (the three stored properties and the elastic moduli derived
// from them), the cells, centres and corner nodes of the shown model, the
// XYZ export table and the "Compute Difference" arithmetic.
//
// Cell order of everything shown or exported: the top layer of cells first,
// then y, then x fastest. Which end of the grid's z index is the top is read
// from the node heights (the mesh generator puts level 0 on top; a grid
// read from elsewhere may count from the bottom), so that every value, its
// centre and its corners always belong to the same cell.
#include <cstdint>

#include "code/seismic/engine/seismic_grid.h"
#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

// The quantities of the model nodes, by property code.
enum SeismicQuantity : int {
  kQuantityVs = 0,
  kQuantityVp = 1,
  kQuantityDensity = 2,
  kQuantityShearModulus = 3,    // G = rho Vs^2
  kQuantityBulkModulus = 4,     // K = rho Vp^2 - 4/3 G
  kQuantityPoissonRatio = 5,    // (3K - 2G) / (6K + 2G)
  kQuantityLameFirst = 6,       // K - 2/3 G
  kQuantityYoungModulus = 7,    // 9 K G / (3K + G)
  kQuantityPWaveModulus = 8,    // K + 4/3 G
};
inline constexpr int kSeismicQuantityCount = 9;
// Moduli are shown in units of 1e5 Pa.
inline constexpr double kModulusScale = 1e-5;

// The value a model node shows for one cell. A ratio whose denominator is 0
// (zero-velocity cells) is NaN; an unknown code gives NaN.
double seismic_cell_quantity(int code, double vs, double vp, double density) noexcept;

// Whether the grid's tables cover its counts: at least 2 nodes per axis,
// nx*ny*nz node rows of 3 columns and one Vs, Vp and density per cell.
bool seismic_grid_has_cells(const SeismicGrid& grid) noexcept;

// true when node level 0 lies above the last level (the mean z of the
// level's nodes; equal heights count as level 0 on top).
bool seismic_grid_top_first(const SeismicGrid& grid) noexcept;

// The grid's k index of shown layer l (0 the top) of count layers.
inline uint64_t seismic_layer_index(bool top_first, uint64_t l, uint64_t count) noexcept {
  return top_first ? l : count - 1 - l;
}

// The shown model of one quantity: cell counts, one value per cell, the
// cell centres and the corner nodes ((cx+1)(cy+1)(cz+1) rows, x fastest),
// all in the order above. value_min/value_max: the range of the finite
// values; 0 and 1 without one.
struct SeismicModelView {
  uint64_t cells_x = 0, cells_y = 0, cells_z = 0;
  DoubleArray values;
  Matrix centres;
  Matrix corners;
  double value_min = 0;
  double value_max = 1;
};

// Fills view from grid. A grid without cells (see seismic_grid_has_cells)
// gives the empty view (counts 0, range 0 and 1) and true; false, with the
// empty view, only when memory runs out.
bool fill_seismic_model_view(const SeismicGrid& grid, int code, SeismicModelView& view) noexcept;

// The export table: one row per cell in the order above, columns x, y, z of
// the centre, Vs, Vp, density. Empty for a grid without cells; false when
// memory runs out.
bool seismic_xyz_table(const SeismicGrid& grid, Matrix& table) noexcept;

// Writes the table as text (values separated by TAB, lines by CR LF, none
// after the last) to path, replacing a file there only when whole. nothing
// (true) for a grid without cells: no file is created. false when the file
// cannot be written (an existing file stays as it was).
bool write_seismic_xyz_file(const SeismicGrid& grid, const WString& path) noexcept;

// "Compute Difference": with equal node counts (each above 1) Vs, then Vp,
// each only when both arrays hold exactly one value per cell, become the
// percentage difference from the loaded values, (a - b) / b * 100, and 0
// where the loaded value is 0 (NaN counts as not 0). Density is left.
// Returns whether the node counts matched (the model then counts as changed).
bool compute_model_difference(SeismicGrid& model, const SeismicGrid& loaded) noexcept;
