#pragma once
// The 3D model that every model node shows: cell counts, one value per cell,
// cell centres and grid corners, without the toolkit. The 3D matrix node
// fills it from a point table (MatrixRecord3D); the ERT and seismic model
// nodes fill it from their meshes. The VTK grids are built from it by
// matrix3d_grids.h.
//
// Orders: model cell (ix, iy, iz) is at index ix + cells_x * (iy + cells_y *
// iz) (x fastest); corner (jx, jy, jz) at row jx + (cells_x + 1) * (jy +
// (cells_y + 1) * jz); the point table of a MatrixRecord3D has z fastest:
// row (ix * cells_y + iy) * cells_z + iz.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

struct MatrixRecord3D {
  uint64_t cells_x = 0;
  uint64_t cells_y = 0;
  uint64_t cells_z = 0;
  Matrix point_table;  // one row per cell: x, y, z, value
  WStringArray info_lines;
};

struct Matrix3DModel {
  DoubleArray model_values;
  double value_min = 0;
  double value_max = 1;
  uint64_t cells_x = 0;
  uint64_t cells_y = 0;
  uint64_t cells_z = 0;
  Matrix cell_centres;  // one row per cell: x, y, z
  Matrix cell_corners;  // one row per grid corner: x, y, z
};

// Smallest and largest finite value of count values; false, low and high
// unchanged, when there is none.
bool finite_min_max(const double* values, uint64_t count, double& low, double& high) noexcept;

// Smallest and largest finite value; 0 and 1 when there is none, so that a
// no-value marker (NaN, infinity) never spreads into the colour range.
void finite_value_range(const DoubleArray& values, double& low, double& high) noexcept;

// cells_x * cells_y * cells_z; false when a product overflows.
bool model_cell_count(uint64_t cells_x, uint64_t cells_y, uint64_t cells_z, uint64_t& count) noexcept;

// The model of a point table. A table that does not hold exactly cells_x *
// cells_y * cells_z rows of 4 columns, counts whose products overflow or
// storage that cannot be had give the empty model (counts 0, range 0 and
// 1): nothing is read past the table. true when the model holds the table.
bool model_from_record(const MatrixRecord3D& record, Matrix3DModel& model) noexcept;

// Empties the model: counts 0, no values, range 0 and 1.
void clear_model(Matrix3DModel& model) noexcept;

// The grid corners of the cell centres (one row per cell, model order).
// An interior corner is the mean of the centres of the cells around it; a
// boundary corner mirrors the corner one step inwards (along each axis on
// whose boundary it lies) through the mean of the centres touching it:
// 2 * m - q. Along an axis of a single cell there is no inner corner to
// mirror: there the two corner layers lie at the centre -0.5 and +0.5 of
// that coordinate (x for the first index, y, z), as the cells of a plain
// matrix. Every corner is computed from centres only. false, corners empty,
// when the centres do not match the counts or storage fails.
bool compute_cell_corners(uint64_t cells_x, uint64_t cells_y, uint64_t cells_z, const Matrix& centres,
                          Matrix& corners) noexcept;

// The same rule on a surface of rows x columns cells (centres and corners
// with the column fastest: cell (r, c) at row r * columns + c, corner (jr,
// jc) at row jr * (columns + 1) + jc): one corner layer. A single row has
// its corners at the centre x -0.5 and +0.5, a single column at the centre
// y -0.5 and +0.5.
bool compute_surface_corners(uint64_t rows, uint64_t columns, const Matrix& centres, Matrix& corners) noexcept;

// Whether a delimiter clips the model: enabled, and in loop mode a loop of
// at least 3 points.
bool model_clip_applies(bool clip_enabled, bool clip_by_loop, uint64_t loop_point_count) noexcept;
