#pragma once
// Box anomalies of a seismic starting model written into one per-cell
// property. While this runs the grid's vertical index counts from the
// bottom: cell layer k lies between z_axis[k] and z_axis[k + 1] and corner
// slots 0 to 3 are its upper face.
#include <cstdint>

#include "code/seismic/engine/seismic_grid.h"
#include "core/dyn_array.h"
#include "core/matrix.h"
#include "ert/mesh/anomaly_boxes.h"  // CellPoint

// Corner `code` (0 .. 7) of sub-cell (a, b, c) of a cell split into 30
// parts per direction, by trilinear interpolation of the cell's eight
// corners (slot order); c counts from the lower face.
void cell_point_at_fraction(uint64_t a, uint64_t b, uint64_t c, unsigned code, const CellPoint corners[8],
                            CellPoint& out) noexcept;

// Box n: flat[n] (1: tested against the axis coordinates, 0: against the
// nodes), limits row n of boxes (x1, x2, y1, y2, z1, z2, inclusive), value
// values[n]. A cell inside every box takes the last box's value; a cell cut
// by a box takes the mean over 29 x 29 x 29 sub-cells (the fractions 0 ..
// 29/30 of it), each holding the value of the last box that contains it
// whole, else the cell's value. Cells missed by every box keep theirs.
// false, target untouched, only when the working room cannot be had.
bool apply_anomaly_boxes(const SeismicGrid& grid, uint64_t cx, uint64_t cy, uint64_t cz, const DoubleArray& x_axis,
                         const DoubleArray& y_axis, const DoubleArray& z_axis, const ByteArray& flat,
                         const Matrix& boxes, const DoubleArray& values, DoubleArray& target) noexcept;
