#include "code/seismic/engine/seismic_anomaly_boxes.h"

#include "core/alloc.h"

namespace {

// A cut cell is split into 30 parts per direction of which the first 29
// are sampled (24389 sub-cells), so the last thirtieth along each direction
// is never seen.
constexpr uint64_t kSplit = 30;

}  // namespace

void cell_point_at_fraction(uint64_t a, uint64_t b, uint64_t c, unsigned code, const CellPoint corners[8],
                            CellPoint& out) noexcept {
  CellPoint all[8];
  subcell_corner_position(a, b, c, kSplit, kSplit, kSplit, code, corners, all);
  out = all[code];
}

bool apply_anomaly_boxes(const SeismicGrid& grid, uint64_t cx, uint64_t cy, uint64_t cz, const DoubleArray& x_axis,
                         const DoubleArray& y_axis, const DoubleArray& z_axis, const ByteArray& flat,
                         const Matrix& boxes, const DoubleArray& values, DoubleArray& target) noexcept {
  const uint64_t n = values.count;
  if (n == 0 || flat.count < n || boxes.rows < n || boxes.cols < 6) return true;
  const uint64_t cells = cx * cy * cz;
  if (x_axis.count <= cx || y_axis.count <= cy || z_axis.count <= cz || target.count < cells ||
      grid.cells.rows < cells || grid.cells.cols < 8) {
    return true;
  }
  return settle_anomaly_cells(grid.nodes, grid.cells, cx, cy, cz, x_axis, y_axis, z_axis, flat, boxes, values, target,
                              kSplit);
}
