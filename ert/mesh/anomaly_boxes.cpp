#include "ert/mesh/anomaly_boxes.h"

#include "core/message_table.h"
#include "core/report.h"
#include "ert/model/mesh_model.h"

namespace {

// A cut cell is split into 10 parts per axis and the first 9 of each are
// sampled: 729 sub-cells, the last tenth along each axis left out.
constexpr uint64_t kSplit = 10;
constexpr uint64_t kSampled = 9;
constexpr uint64_t kSubcells = kSampled * kSampled * kSampled;
// Sub-cell corners lie on a lattice of kSplit points per axis (fractions 0 .. 0.9).
constexpr uint64_t kLattice = kSplit;
constexpr uint64_t kLatticePoints = kLattice * kLattice * kLattice;

// Trilinear position at fractions (u, v, w) of one coordinate, the cell's
// corners p[0..7] in corner order.
double trilinear(const double p[8], double u, double v, double w) noexcept {
  const double l = p[4] + (p[5] - p[4]) * u;
  const double l2 = p[6] + (p[7] - p[6]) * u;
  const double lower = l + (l2 - l) * v;
  const double up = p[0] + (p[1] - p[0]) * u;
  const double up2 = p[2] + (p[3] - p[2]) * u;
  const double upper = up + (up2 - up) * v;
  return lower + (upper - lower) * w;
}

struct CornerColumns {
  double x[8], y[8], z[8];
};

CornerColumns columns_of(const CellPoint corners[8]) noexcept {
  CornerColumns c;
  for (unsigned t = 0; t < 8; ++t) {
    c.x[t] = corners[t].x;
    c.y[t] = corners[t].y;
    c.z[t] = corners[t].z;
  }
  return c;
}

CellPoint point_at(const CornerColumns& c, double u, double v, double w) noexcept {
  return {trilinear(c.x, u, v, w), trilinear(c.y, u, v, w), trilinear(c.z, u, v, w)};
}

// Limits x min, x max, y min, y max, z min, z max of one box.
struct Box {
  double lim[6];
  double value;
  bool flat;
};

bool inside(const CellPoint& p, const double* lim) noexcept {
  return lim[0] <= p.x && p.x <= lim[1] && lim[2] <= p.y && p.y <= lim[3] && lim[4] <= p.z && p.z <= lim[5];
}

// The two corner sets of one cell: flat (from the axes) and actual (nodes).
struct CellCorners {
  CellPoint flat[8];
  CellPoint actual[8];
  const CellPoint* of(const Box& b) const noexcept { return b.flat ? flat : actual; }
};

// Every corner of the cell on the outer side of one face plane of every box.
bool beyond_every_box(const CellCorners& cc, const Box* boxes, uint64_t n, int axis, bool below) noexcept {
  const int lim_index = 2 * axis + (below ? 0 : 1);
  for (uint64_t b = 0; b < n; ++b) {
    const CellPoint* p = cc.of(boxes[b]);
    const double lim = boxes[b].lim[lim_index];
    for (unsigned t = 0; t < 8; ++t) {
      const double v = axis == 0 ? p[t].x : axis == 1 ? p[t].y : p[t].z;
      if (below ? !(v <= lim) : !(v >= lim)) return false;
    }
  }
  return true;
}

bool missed_by_every_box(const CellCorners& cc, const Box* boxes, uint64_t n) noexcept {
  for (int axis = 0; axis < 3; ++axis) {
    if (beyond_every_box(cc, boxes, n, axis, true) || beyond_every_box(cc, boxes, n, axis, false)) return true;
  }
  return false;
}

bool inside_every_box(const CellCorners& cc, const Box* boxes, uint64_t n) noexcept {
  for (uint64_t b = 0; b < n; ++b) {
    const CellPoint* p = cc.of(boxes[b]);
    for (unsigned t = 0; t < 8; ++t) {
      if (!inside(p[t], boxes[b].lim)) return false;
    }
  }
  return true;
}

uint64_t lattice_index(uint64_t a, uint64_t b, uint64_t c) noexcept { return a + kLattice * (b + kLattice * c); }

// Lattice positions of the sampled sub-cell corners of one corner set.
void fill_lattice(const CellPoint corners[8], CellPoint* lattice) noexcept {
  const CornerColumns cols = columns_of(corners);
  const double n = static_cast<double>(kSplit);
  for (uint64_t c = 0; c < kLattice; ++c) {
    for (uint64_t b = 0; b < kLattice; ++b) {
      for (uint64_t a = 0; a < kLattice; ++a) {
        lattice[lattice_index(a, b, c)] =
            point_at(cols, static_cast<double>(a) / n, static_cast<double>(b) / n, static_cast<double>(c) / n);
      }
    }
  }
}

// Lattice point of corner t of sampled sub-cell (a, b, c).
uint64_t corner_lattice_index(uint64_t a, uint64_t b, uint64_t c, unsigned t) noexcept {
  return lattice_index(a + (t & 1u), b + ((t >> 1) & 1u), c + 1 - ((t >> 2) & 1u));
}

// Mean over the sampled sub-cells; each takes the value of the last box that
// holds all its corners, else the cell's previous value.
double sampled_value(const CellCorners& cc, const Box* boxes, uint64_t n, bool any_flat, bool any_actual,
                     double previous) noexcept {
  CellPoint flat[kLatticePoints];
  CellPoint actual[kLatticePoints];
  if (any_flat) fill_lattice(cc.flat, flat);
  if (any_actual) fill_lattice(cc.actual, actual);
  double value[kSubcells];
  bool decided[kSubcells] = {};
  bool in_box[kLatticePoints];
  for (uint64_t b = n; b-- > 0;) {
    const CellPoint* lattice = boxes[b].flat ? flat : actual;
    for (uint64_t p = 0; p < kLatticePoints; ++p) in_box[p] = inside(lattice[p], boxes[b].lim);
    for (uint64_t a = 0, s = 0; a < kSampled; ++a) {
      for (uint64_t bb = 0; bb < kSampled; ++bb) {
        for (uint64_t c = 0; c < kSampled; ++c, ++s) {
          if (decided[s]) continue;
          bool all = true;
          for (unsigned t = 0; t < 8 && all; ++t) all = in_box[corner_lattice_index(a, bb, c, t)];
          if (all) {
            decided[s] = true;
            value[s] = boxes[b].value;
          }
        }
      }
    }
  }
  double sum = 0.0;
  for (uint64_t s = 0; s < kSubcells; ++s) sum += decided[s] ? value[s] : previous;
  return sum / static_cast<double>(kSubcells);
}

bool set_fits(const MeshModel& mesh, uint64_t cx, uint64_t cy, uint64_t cz, const DoubleArray& x_axis,
              const DoubleArray& y_axis, const DoubleArray& z_axis, const ByteArray& flags, const Matrix& limits,
              const DoubleArray& values, const DoubleArray& cell_values) noexcept {
  const uint64_t n = values.count;
  const uint64_t cells = cx * cy * cz;
  return flags.count == n && limits.rows == n && limits.cols >= 6 && x_axis.count > cx && y_axis.count > cy &&
         z_axis.count > cz && cell_values.count == cells && mesh.cells.rows == cells && mesh.cells.cols == 8;
}

}  // namespace

void subcell_corner_position(uint64_t a, uint64_t b, uint64_t c, uint64_t nx, uint64_t ny, uint64_t nz, unsigned t,
                             const CellPoint corners[8], CellPoint out[8]) noexcept {
  const double u = static_cast<double>(a + (t & 1u)) / static_cast<double>(nx);
  const double v = static_cast<double>(b + ((t >> 1) & 1u)) / static_cast<double>(ny);
  const double w = static_cast<double>(c + 1 - ((t >> 2) & 1u)) / static_cast<double>(nz);
  out[t] = point_at(columns_of(corners), u, v, w);
}

bool apply_anomaly_boxes(const MeshModel& mesh, uint64_t cx, uint64_t cy, uint64_t cz, const DoubleArray& x_axis,
                         const DoubleArray& y_axis, const DoubleArray& z_axis, const ByteArray& flags,
                         const Matrix& limits, const DoubleArray& values, DoubleArray& cell_values) noexcept {
  const uint64_t n = values.count;
  if (n == 0) return true;
  if (!set_fits(mesh, cx, cy, cz, x_axis, y_axis, z_axis, flags, limits, values, cell_values)) return false;
  Box* boxes = alloc_array<Box>(n);
  if (boxes == nullptr) {
    report_memory_error();
    return false;
  }
  bool any_flat = false, any_actual = false;
  for (uint64_t b = 0; b < n; ++b) {
    for (uint64_t l = 0; l < 6; ++l) boxes[b].lim[l] = limits.at(b, l);
    boxes[b].value = values.data[b];
    boxes[b].flat = flags.data[b] != 0;
    (boxes[b].flat ? any_flat : any_actual) = true;
  }
  const double* node = mesh.node_coordinates.data;
  const uint64_t rows = mesh.node_coordinates.rows;
  CellCorners cc;
  // Every cell is settled on its own, so the walk follows the storage order.
  for (uint64_t k = 0; k < cz; ++k) {
    for (uint64_t j = 0; j < cy; ++j) {
      for (uint64_t i = 0; i < cx; ++i) {
        const uint64_t cell = i + (j + k * cy) * cx;
        for (unsigned t = 0; t < 8; ++t) {
          cc.flat[t] = {x_axis.data[i + (t & 1u)], y_axis.data[j + ((t >> 1) & 1u)], z_axis.data[k + 1 - ((t >> 2) & 1u)]};
          const uint64_t r = static_cast<uint64_t>(mesh.cells.at(cell, t));
          cc.actual[t] = r < rows ? CellPoint{node[r], node[r + rows], node[r + 2 * rows]} : CellPoint{};
        }
        if (missed_by_every_box(cc, boxes, n)) continue;
        if (inside_every_box(cc, boxes, n)) {
          cell_values.data[cell] = boxes[n - 1].value;
          continue;
        }
        cell_values.data[cell] = sampled_value(cc, boxes, n, any_flat, any_actual, cell_values.data[cell]);
      }
    }
  }
  free_array(boxes);
  return true;
}
