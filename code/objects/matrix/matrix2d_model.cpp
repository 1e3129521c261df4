/*
 * Turns a record into a model in one of two forms, a point table with centres and corners or a
 * plain matrix on unit axes, and looks up grid coordinates in either. Whether cell_centres holds
 * data decides which form the lookups read, so a model must never mix the two.
 */
#include "code/objects/matrix/matrix2d_model.h"

#include <algorithm>

#include "code/objects/matrix/matrix3d_model.h"

namespace {

constexpr uint64_t kTableColumns = 4;  // x, y, z, value
constexpr double kHalfCell = 0.5;

// n centres 0 .. n - 1 and the n + 1 edges -0.5 .. n - 0.5 between them.
bool unit_axis(uint64_t n, DoubleArray& centres, DoubleArray& edges) noexcept {
  if (!centres.resize(n) || !edges.resize(n + 1)) return false;
  for (uint64_t i = 0; i < n; ++i) centres.data[i] = static_cast<double>(i);
  for (uint64_t i = 0; i <= n; ++i) edges.data[i] = static_cast<double>(i) - kHalfCell;
  return true;
}

bool from_point_table(const MatrixRecord2D& record, Matrix2DModel& model) noexcept {
  const uint64_t nr = record.row_count;
  const uint64_t nc = record.column_count;
  uint64_t cells = 0;
  const Matrix& table = record.matrix;
  // This check bounds the raw copies and reads below, which rely on exactly cells rows and four
  // columns.
  if (!model_cell_count(nr, nc, 1, cells) || cells == 0 || table.is_empty() || table.rows != cells ||
      table.cols != kTableColumns) {
    return false;
  }
  if (!model.values.resize(nr, nc) || !model.cell_centres.resize(cells, 3)) return false;
  for (int k = 0; k < 3; ++k) {
    // Columns of the table are contiguous, so x, y and z are its first three runs of cells
    // numbers.
    std::copy(table.data + k * cells, table.data + (k + 1) * cells, model.cell_centres.data + k * cells);
  }
  const double* value = table.data + 3 * cells;
  for (uint64_t r = 0; r < nr; ++r) {
    // Table rows run along the columns of the grid, while values stores rows fastest. In a 2 x 3
    // grid, cell (1, 0) comes from table row 3 and lands in element 1.
    for (uint64_t c = 0; c < nc; ++c) model.values.at(r, c) = value[r * nc + c];
  }
  return compute_surface_corners(nr, nc, model.cell_centres, model.cell_corners);
}

bool from_plain_matrix(const MatrixRecord2D& record, Matrix2DModel& model) noexcept {
  const Matrix& m = record.matrix;
  if (m.is_empty()) return false;
  return model.values.assign(m) && unit_axis(m.rows, model.row_axis, model.row_edges) &&
         unit_axis(m.cols, model.column_axis, model.column_edges);
}

}  // namespace

void clear_matrix2d(Matrix2DModel& model) noexcept {
  model.values.release();
  model.row_axis.release();
  model.column_axis.release();
  model.row_edges.release();
  model.column_edges.release();
  model.cell_centres.release();
  model.cell_corners.release();
  model.value_min = 0;
  model.value_max = 1;
}

bool matrix2d_from_record(const MatrixRecord2D& record, Matrix2DModel& model) noexcept {
  // Clearing first matters when a model is reused: centres left from a point table would make a
  // plain matrix look like one with coordinates.
  clear_matrix2d(model);
  const bool ok = record.has_coordinates ? from_point_table(record, model) : from_plain_matrix(record, model);
  if (!ok) {
    // A failure may come after some arrays were filled, so the partial model is emptied again.
    clear_matrix2d(model);
    return false;
  }
  finite_value_range(model.values, model.value_min, model.value_max);
  return true;
}

// The indices are not checked here; r must be below rows() and c below columns().
void matrix2d_centre(const Matrix2DModel& model, uint64_t r, uint64_t c, double xyz[3]) noexcept {
  if (model.has_coordinates()) {
    const uint64_t row = r * model.columns() + c;
    for (int k = 0; k < 3; ++k) xyz[k] = model.cell_centres.at(row, k);
    return;
  }
  xyz[0] = model.row_axis.data[r];
  xyz[1] = model.column_axis.data[c];
  xyz[2] = 0;
}

void matrix2d_corner(const Matrix2DModel& model, uint64_t jr, uint64_t jc, double xyz[3]) noexcept {
  if (model.has_coordinates()) {
    // Each corner row has one entry more than the cells: with 3 columns, corner (1, 0) is table
    // row 4.
    const uint64_t row = jr * (model.columns() + 1) + jc;
    for (int k = 0; k < 3; ++k) xyz[k] = model.cell_corners.at(row, k);
    return;
  }
  xyz[0] = model.row_edges.data[jr];
  xyz[1] = model.column_edges.data[jc];
  xyz[2] = 0;
}
