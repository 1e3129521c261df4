#pragma once
// The 2D matrix that the 2D matrix node shows, without the toolkit: either a
// table of 3D points with a value each (a possibly curved surface) or a plain
// matrix of values drawn on a unit grid in the x-y plane. The VTK grids are
// built from it by matrix2d_grids.h.
//
// Orders: values(r, c) is element r + rows * c of the value storage (rows
// fastest), which is also the order of the grid points; the point table and
// the centre and corner tables have the column fastest: cell (r, c) at row
// r * columns + c, corner (jr, jc) at row jr * (columns + 1) + jc.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"

struct MatrixRecord2D {
  bool has_coordinates = false;  // point-table mode, else plain matrix
  uint64_t row_count = 0;        // point-table mode only
  uint64_t column_count = 0;     // point-table mode only
  // Point-table mode: rows * columns rows of x, y, z, value; plain: the
  // values themselves.
  Matrix matrix;
  WStringArray info_lines;
};

struct Matrix2DModel {
  Matrix values;  // rows x columns
  double value_min = 0;
  double value_max = 1;
  // Plain-matrix mode: centre coordinate of each row / column and the edges
  // between them.
  DoubleArray row_axis;
  DoubleArray column_axis;
  DoubleArray row_edges;
  DoubleArray column_edges;
  // Point-table mode: x, y, z of every cell centre and grid corner.
  Matrix cell_centres;
  Matrix cell_corners;

  uint64_t rows() const noexcept { return values.has_data() ? values.rows : 0; }
  uint64_t columns() const noexcept { return values.has_data() ? values.cols : 0; }
  bool has_coordinates() const noexcept { return cell_centres.has_data(); }
};

// Empties the model: no values, range 0 and 1.
void clear_matrix2d(Matrix2DModel& model) noexcept;

// The model of a record. A point table that does not hold exactly rows *
// columns rows of 4 columns, or storage that cannot be had, gives the empty
// model: nothing is read past the table. The value range covers the finite
// values only (0 and 1 when there is none). true when the model holds the
// record's values.
bool matrix2d_from_record(const MatrixRecord2D& record, Matrix2DModel& model) noexcept;

// Coordinates of the grid point of cell (r, c) and of corner (jr, jc):
// from the tables in point-table mode, else on the plain axes at z 0.
void matrix2d_centre(const Matrix2DModel& model, uint64_t r, uint64_t c, double xyz[3]) noexcept;
void matrix2d_corner(const Matrix2DModel& model, uint64_t jr, uint64_t jc, double xyz[3]) noexcept;
