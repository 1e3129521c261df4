#include "code/objects/matrix/matrix3d_model.h"

#include <algorithm>
#include <cmath>

#include "code/vtk/chunk_workers.h"
#include "code/vtk/huge_pages.h"
#include "core/alloc.h"

namespace {

constexpr uint64_t kTableColumns = 4;  // x, y, z, value
// Half the unit cell of a plain matrix: the corner layers of a single-cell
// axis lie this far on either side of the centre.
constexpr double kSingleCellHalfWidth = 0.5;

// What one corner index j of an axis of n cells touches: the cells lo..hi
// around it, and for a boundary corner the cells around the corner one step
// inwards (q_lo..q_hi). A single-cell axis has no inward corner; its two
// layers are shifted by offset instead.
struct CornerSpan {
  uint64_t lo = 0;
  uint64_t hi = 0;
  uint64_t q_lo = 0;
  uint64_t q_hi = 0;
  bool boundary = false;
  double offset = 0;
};

CornerSpan corner_span(uint64_t j, uint64_t n) noexcept {
  CornerSpan s;
  if (n == 1) {
    s.offset = j == 0 ? -kSingleCellHalfWidth : kSingleCellHalfWidth;
    return s;
  }
  s.lo = j == 0 ? 0 : j - 1;
  s.hi = j == n ? n - 1 : j;
  s.q_lo = s.lo;
  s.q_hi = s.hi;
  if (j == 0) {
    s.boundary = true;
    s.q_lo = 0;
    s.q_hi = 1;
  } else if (j == n) {
    s.boundary = true;
    s.q_lo = n - 2;
    s.q_hi = n - 1;
  }
  return s;
}

struct CentreGrid {
  const double* column[3];
  uint64_t nx;
  uint64_t ny;

  // Mean of the three coordinates over a box of cells.
  void box_mean(uint64_t x0, uint64_t x1, uint64_t y0, uint64_t y1, uint64_t z0, uint64_t z1,
                double out[3]) const noexcept {
    double sum[3] = {0, 0, 0};
    uint64_t count = 0;
    for (uint64_t iz = z0; iz <= z1; ++iz) {
      for (uint64_t iy = y0; iy <= y1; ++iy) {
        const uint64_t row = x0 + nx * (iy + ny * iz);
        for (uint64_t ix = x0; ix <= x1; ++ix) {
          const uint64_t r = row + (ix - x0);
          sum[0] += column[0][r];
          sum[1] += column[1][r];
          sum[2] += column[2][r];
          ++count;
        }
      }
    }
    for (int c = 0; c < 3; ++c) out[c] = sum[c] / static_cast<double>(count);
  }
};

// Rows of a big model are worth a worker thread from this many elements on.
constexpr int64_t kMinChunkElements = 1 << 15;

// A matrix of rows x cols the caller writes whole at once: no zero fill
// first, so that the pages are first touched by the workers that write them.
bool resize_unfilled(Matrix& m, uint64_t rows, uint64_t cols) noexcept {
  m.release();
  uint64_t n = 0;
  if (!checked_element_count(rows, cols, n) || n == 0) return false;
  m.adopt(alloc_array_uninit<double>(n), n);
  if (m.data == nullptr) return false;
  advise_huge_pages(m.data, n * sizeof(double));
  m.rows = rows;
  m.cols = cols;
  return true;
}

// The fewest lines of line_length elements worth a worker thread.
int64_t min_chunk_lines(uint64_t line_length) noexcept {
  return std::max<int64_t>(1, kMinChunkElements / static_cast<int64_t>(std::max<uint64_t>(line_length, 1)));
}

bool make_spans(uint64_t n, DynArray<CornerSpan>& spans) noexcept {
  if (!spans.resize(n + 1)) return false;
  for (uint64_t j = 0; j <= n; ++j) spans.data[j] = corner_span(j, n);
  return true;
}

}  // namespace

bool finite_min_max(const double* values, uint64_t count, double& low, double& high) noexcept {
  bool any = false;
  double lo = 0;
  double hi = 0;
  for (uint64_t i = 0; values != nullptr && i < count; ++i) {
    const double v = values[i];
    if (!std::isfinite(v)) continue;
    if (!any) {
      lo = hi = v;
      any = true;
    } else if (v < lo) {
      lo = v;
    } else if (v > hi) {
      hi = v;
    }
  }
  if (any) {
    low = lo;
    high = hi;
  }
  return any;
}

void finite_value_range(const DoubleArray& values, double& low, double& high) noexcept {
  if (!finite_min_max(values.data, values.has_data() ? values.count : 0, low, high)) {
    low = 0.0;
    high = 1.0;
  }
}

bool model_cell_count(uint64_t cells_x, uint64_t cells_y, uint64_t cells_z, uint64_t& count) noexcept {
  uint64_t xy = 0;
  return checked_element_count(cells_x, cells_y, xy) && checked_element_count(xy, cells_z, count);
}

void clear_model(Matrix3DModel& model) noexcept {
  model.model_values.release();
  model.cell_centres.release();
  model.cell_corners.release();
  model.cells_x = model.cells_y = model.cells_z = 0;
  model.value_min = 0;
  model.value_max = 1;
}

namespace {

// The corners of the centre grid, layer by layer (spans[0] fastest); a
// single-cell axis k shifts coordinate offset_axis[k]. Each corner depends
// on the centres only, so lines of corners are shared out to the workers.
bool corners_from_spans(const CentreGrid& grid, const DynArray<CornerSpan>* spans[3], const int offset_axis[3],
                        Matrix& corners) noexcept {
  uint64_t corner_count = 0;
  if (!model_cell_count(spans[0]->count, spans[1]->count, spans[2]->count, corner_count) ||
      !resize_unfilled(corners, corner_count, 3)) {
    corners.release();
    return false;
  }
  double* out[3] = {corners.data, corners.data + corner_count, corners.data + 2 * corner_count};
  const uint64_t line_length = spans[0]->count;
  const uint64_t lines_per_layer = spans[1]->count;
  const auto lines = static_cast<int64_t>(lines_per_layer * spans[2]->count);
  run_in_chunks(lines, min_chunk_lines(line_length), [&](uint64_t first, uint64_t end) {
    for (uint64_t line = first; line < end; ++line) {
      const CornerSpan& z = spans[2]->data[line / lines_per_layer];
      const CornerSpan& y = spans[1]->data[line % lines_per_layer];
      uint64_t row = line * line_length;
      for (uint64_t jx = 0; jx < line_length; ++jx, ++row) {
        const CornerSpan& x = spans[0]->data[jx];
        double m[3];
        grid.box_mean(x.lo, x.hi, y.lo, y.hi, z.lo, z.hi, m);
        if (x.boundary || y.boundary || z.boundary) {
          double q[3];
          grid.box_mean(x.q_lo, x.q_hi, y.q_lo, y.q_hi, z.q_lo, z.q_hi, q);
          for (int c = 0; c < 3; ++c) m[c] = 2 * m[c] - q[c];
        }
        m[offset_axis[0]] += x.offset;
        m[offset_axis[1]] += y.offset;
        m[offset_axis[2]] += z.offset;
        for (int c = 0; c < 3; ++c) out[c][row] = m[c];
      }
    }
  });
  return true;
}

bool centres_fit(uint64_t cells, const Matrix& centres) noexcept {
  return cells != 0 && centres.rows == cells && centres.cols >= 3 && centres.data != nullptr;
}

}  // namespace

bool compute_cell_corners(uint64_t cells_x, uint64_t cells_y, uint64_t cells_z, const Matrix& centres,
                          Matrix& corners) noexcept {
  corners.release();
  uint64_t cells = 0;
  if (!model_cell_count(cells_x, cells_y, cells_z, cells) || !centres_fit(cells, centres)) return false;
  DynArray<CornerSpan> sx, sy, sz;
  if (!make_spans(cells_x, sx) || !make_spans(cells_y, sy) || !make_spans(cells_z, sz)) return false;
  const CentreGrid grid{{centres.data, centres.data + cells, centres.data + 2 * cells}, cells_x, cells_y};
  const DynArray<CornerSpan>* spans[3] = {&sx, &sy, &sz};
  constexpr int kAxes[3] = {0, 1, 2};
  return corners_from_spans(grid, spans, kAxes, corners);
}

bool compute_surface_corners(uint64_t rows, uint64_t columns, const Matrix& centres, Matrix& corners) noexcept {
  corners.release();
  uint64_t cells = 0;
  if (!model_cell_count(rows, columns, 1, cells) || !centres_fit(cells, centres)) return false;
  // Columns run fastest in both tables; the surface has a single corner
  // layer, the mean of its one layer of centres.
  DynArray<CornerSpan> s_columns, s_rows, s_layer;
  if (!make_spans(columns, s_columns) || !make_spans(rows, s_rows) || !s_layer.resize(1)) return false;
  s_layer.data[0] = CornerSpan{};
  const CentreGrid grid{{centres.data, centres.data + cells, centres.data + 2 * cells}, columns, rows};
  const DynArray<CornerSpan>* spans[3] = {&s_columns, &s_rows, &s_layer};
  // A single row lies along x, a single column along y (as a plain matrix).
  constexpr int kAxes[3] = {1, 0, 2};
  return corners_from_spans(grid, spans, kAxes, corners);
}

bool model_from_record(const MatrixRecord3D& record, Matrix3DModel& model) noexcept {
  clear_model(model);
  const uint64_t nx = record.cells_x;
  const uint64_t ny = record.cells_y;
  const uint64_t nz = record.cells_z;
  uint64_t cells = 0;
  const Matrix& table = record.point_table;
  if (!model_cell_count(nx, ny, nz, cells) || cells == 0 || table.is_empty() || table.rows != cells ||
      table.cols != kTableColumns) {
    return false;
  }
  model.model_values.adopt(alloc_array_uninit<double>(cells), cells);
  if (!model.model_values.has_data() || !resize_unfilled(model.cell_centres, cells, 3)) {
    clear_model(model);
    return false;
  }
  advise_huge_pages(model.model_values.data, cells * sizeof(double));
  const double* in[4] = {table.data, table.data + cells, table.data + 2 * cells, table.data + 3 * cells};
  double* centre[3] = {model.cell_centres.data, model.cell_centres.data + cells,
                       model.cell_centres.data + 2 * cells};
  double* values = model.model_values.data;
  // Model order (x fastest) written line by line (one line per iy, iz), the
  // table (z fastest) read with a stride.
  run_in_chunks(static_cast<int64_t>(ny * nz), min_chunk_lines(nx), [&](uint64_t first, uint64_t end) {
    for (uint64_t line = first; line < end; ++line) {
      const uint64_t iy = line % ny;
      const uint64_t iz = line / ny;
      uint64_t m = line * nx;
      uint64_t t = iy * nz + iz;
      for (uint64_t ix = 0; ix < nx; ++ix, ++m, t += ny * nz) {
        values[m] = in[3][t];
        centre[0][m] = in[0][t];
        centre[1][m] = in[1][t];
        centre[2][m] = in[2][t];
      }
    }
  });
  if (!compute_cell_corners(nx, ny, nz, model.cell_centres, model.cell_corners)) {
    clear_model(model);
    return false;
  }
  model.cells_x = nx;
  model.cells_y = ny;
  model.cells_z = nz;
  finite_value_range(model.model_values, model.value_min, model.value_max);
  return true;
}

bool model_clip_applies(bool clip_enabled, bool clip_by_loop, uint64_t loop_point_count) noexcept {
  constexpr uint64_t kLoopMinPoints = 3;
  return clip_enabled && (!clip_by_loop || loop_point_count >= kLoopMinPoints);
}
