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

// One box: limits x min, x max, y min, y max, z min, z max (inclusive), its
// value, and whether it is tested against the flat grid positions from the
// axes (flat) or against the node coordinates.
struct AnomalyBox {
  double lim[6];
  double value;
  bool flat;
};

// The two corner sets of one cell, in corner order.
struct CellCornerSets {
  CellPoint flat[8];
  CellPoint actual[8];
  const CellPoint* of(const AnomalyBox& b) const noexcept { return b.flat ? flat : actual; }
};

// Corner t of cell (i, j, k) of the flat grid of three axes whose z index
// grows upward (corners 0 to 3 on z_axis[k + 1]).
CellPoint flat_cell_corner(const DoubleArray& x_axis, const DoubleArray& y_axis, const DoubleArray& z_axis,
                           uint64_t i, uint64_t j, uint64_t k, unsigned t) noexcept;
// Row r of an N x 3 coordinate matrix; the origin when r is not below N.
CellPoint node_point(const Matrix& nodes, uint64_t r) noexcept;

// Settles cells under a list of boxes: a cell with every corner beyond the
// same face of every box keeps its value, a cell with every corner in every
// box takes the last box's value, any other cell is split into `split`
// parts per axis of which the first split - 1 are sampled, each sub-cell
// holding the value of the last box that contains its eight corners (else
// the cell's value), and takes their mean. The working room is taken once.
class AnomalyCellSampler {
 public:
  explicit AnomalyCellSampler(uint64_t split) noexcept;
  ~AnomalyCellSampler();
  AnomalyCellSampler(const AnomalyCellSampler&) = delete;
  AnomalyCellSampler& operator=(const AnomalyCellSampler&) = delete;

  // false when the working room could not be had (settle must not be called).
  bool ready() const noexcept { return flat_ != nullptr; }
  // The new value of the cell with corners cc, `previous` its value now.
  double settle(const CellCornerSets& cc, const AnomalyBox* boxes, uint64_t n, double previous) noexcept;

 private:
  double sampled_value(const CellCornerSets& cc, const AnomalyBox* boxes, uint64_t n, double previous) noexcept;

  uint64_t split_;
  uint64_t sampled_;
  CellPoint* flat_ = nullptr;  // lattice of split^3 points
  CellPoint* actual_ = nullptr;
  uint8_t* in_box_ = nullptr;  // per lattice point
  double* value_ = nullptr;    // per sampled sub-cell
  uint8_t* decided_ = nullptr;
};

// The box loop shared by the ERT and seismic grids: every cell (i, j, k) of
// cx x cy x cz (z index growing upward, cell i + (j + k cy) cx) settled by
// an AnomalyCellSampler of `split` parts under the boxes of flags, limits
// and values (as apply_anomaly_boxes below). cells holds eight corner node
// rows of `nodes` per cell. The sizes must fit; false, values untouched,
// only when the working room cannot be had.
template <class CellMatrix>
bool settle_anomaly_cells(const Matrix& nodes, const CellMatrix& cells, uint64_t cx, uint64_t cy, uint64_t cz,
                          const DoubleArray& x_axis, const DoubleArray& y_axis, const DoubleArray& z_axis,
                          const ByteArray& flags, const Matrix& limits, const DoubleArray& values,
                          DoubleArray& cell_values, uint64_t split) noexcept {
  const uint64_t n = values.count;
  if (n == 0) return true;
  AnomalyCellSampler sampler(split);
  AnomalyBox* boxes = alloc_array<AnomalyBox>(n);
  if (boxes == nullptr || !sampler.ready()) {
    free_array(boxes);
    return false;
  }
  for (uint64_t b = 0; b < n; ++b) {
    for (uint64_t l = 0; l < 6; ++l) boxes[b].lim[l] = limits.at(b, l);
    boxes[b].value = values.data[b];
    boxes[b].flat = flags.data[b] != 0;
  }
  CellCornerSets cc;
  // Every cell is settled on its own, so the walk follows the storage order.
  for (uint64_t k = 0; k < cz; ++k) {
    for (uint64_t j = 0; j < cy; ++j) {
      for (uint64_t i = 0; i < cx; ++i) {
        const uint64_t cell = i + (j + k * cy) * cx;
        for (unsigned t = 0; t < 8; ++t) {
          cc.flat[t] = flat_cell_corner(x_axis, y_axis, z_axis, i, j, k, t);
          cc.actual[t] = node_point(nodes, static_cast<uint64_t>(cells.at(cell, t)));
        }
        cell_values.data[cell] = sampler.settle(cc, boxes, n, cell_values.data[cell]);
      }
    }
  }
  free_array(boxes);
  return true;
}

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
