#pragma once
// Axis-aligned boxes of a starting model written into the per-cell values of
// a hexahedral mesh, and the point-in-cell rule that places points inside a
// cell by trilinear interpolation of its eight corners.
//
// Corner order of a cell, with fractions (u, v, w) along x, y and z: corner
// t has u = bit 0 of t, v = bit 1, w = 1 - bit 2; corners 0 to 3 form the
// face w = 1, corners 4 to 7 the face w = 0.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"

struct MeshModel;

struct CellPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Corner t (0 .. 7) of sub-cell (a, b, c) of a cell split into nx x ny x nz
// equal parts in its own fraction space (c counts from the face w = 0),
// written to out[t]. corners: the cell's eight corners in corner order.
void subcell_corner_position(uint64_t a, uint64_t b, uint64_t c, uint64_t nx, uint64_t ny, uint64_t nz, unsigned t,
                             const CellPoint corners[8], CellPoint out[8]) noexcept;

// Writes the boxes into cell_values (cell (i, j, k) at i + (j + k cy) cx).
// While this runs the z index grows upward: cell layer k lies between
// z_axis[k] and z_axis[k + 1], and corners 0 to 3 are its upper face.
// Box b: limits row b (x min, x max, y min, y max, z min, z max, inclusive),
// values[b]; flags[b] nonzero tests it against the flat grid positions from
// the axes, zero against the node coordinates. Later boxes win. A cell cut by
// a box face gets the mean over 9 x 9 x 9 sampled sub-cells. false, without
// a message, when the pieces do not fit the mesh; false after "Error: Memory".
bool apply_anomaly_boxes(const MeshModel& mesh, uint64_t cx, uint64_t cy, uint64_t cz, const DoubleArray& x_axis,
                         const DoubleArray& y_axis, const DoubleArray& z_axis, const ByteArray& flags,
                         const Matrix& limits, const DoubleArray& values, DoubleArray& cell_values) noexcept;
