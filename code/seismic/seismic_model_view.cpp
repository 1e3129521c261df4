/*
 * Turns a seismic grid into the arrays of a model view, a six-column table and a text file of that
 * table, and computes percent differences between two grids. View and table walk the cells through
 * the same helper with the same layer direction, so a given row means the same cell in both. A
 * grid that seismic_grid_has_cells rejects counts as nothing to show: the result is empty and the
 * call succeeds, while false reports a failed allocation or write. The difference works apart from
 * this and overwrites the model's velocities in place.
 */
#include "code/seismic/seismic_model_view.h"

#include <cmath>
#include <limits>

#include "core/alloc.h"
#include "core/number_format.h"
#include "core/text_file.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// NaN instead of infinity marks an undefined ratio; the view's value range skips it.
double ratio(double numerator, double denominator) noexcept {
  return denominator == 0.0 ? kNaN : numerator / denominator;
}

bool product3(uint64_t a, uint64_t b, uint64_t c, uint64_t& out) noexcept {
  uint64_t ab = 0;
  return checked_element_count(a, b, ab) && checked_element_count(ab, c, out);
}

// Walks the cells in shown order: f(i, j, k_grid, row).
template <class F>
void for_each_shown_cell(const SeismicGrid& grid, bool top_first, F&& f) noexcept {
  // row counts in shown order while k stays the grid's own layer, so callers read the grid with k
  // and write their output with row.
  const uint64_t cx = grid.cell_count_x(), cy = grid.cell_count_y(), cz = grid.cell_count_z();
  uint64_t row = 0;
  for (uint64_t l = 0; l < cz; ++l) {
    const uint64_t k = seismic_layer_index(top_first, l, cz);
    for (uint64_t j = 0; j < cy; ++j) {
      for (uint64_t i = 0; i < cx; ++i) f(i, j, k, row++);
    }
  }
}

// x runs fastest, then y, then z: with 4 by 3 cells per layer, cell (1, 2, 1) is 1 + (2 + 1 * 3) *
// 4 = 21.
uint64_t grid_cell(const SeismicGrid& grid, uint64_t i, uint64_t j, uint64_t k) noexcept {
  return i + (j + k * grid.cell_count_y()) * grid.cell_count_x();
}

void empty_view(SeismicModelView& view) noexcept {
  view = SeismicModelView{};
}

}  // namespace

// Everything elastic derives from the shear modulus g and bulk modulus k. With vs 200, vp 400 and
// density 2, g is 80000 and k about 213333, which gives a Poisson ratio of 480000 / 1440000 =
// 0.333. The scale is applied to moduli only, since it would cancel in that ratio.
double seismic_cell_quantity(int code, double vs, double vp, double density) noexcept {
  const double g = density * vs * vs;
  const double k = density * vp * vp - 4.0 / 3.0 * g;
  switch (code) {
    case kQuantityVs: return vs;
    case kQuantityVp: return vp;
    case kQuantityDensity: return density;
    case kQuantityShearModulus: return g * kModulusScale;
    case kQuantityBulkModulus: return k * kModulusScale;
    case kQuantityPoissonRatio: return ratio(3.0 * k - 2.0 * g, 6.0 * k + 2.0 * g);
    case kQuantityLameFirst: return (k - 2.0 / 3.0 * g) * kModulusScale;
    case kQuantityYoungModulus: return ratio(9.0 * k * g, 3.0 * k + g) * kModulusScale;
    case kQuantityPWaveModulus: return (k + 4.0 / 3.0 * g) * kModulusScale;
    default: return kNaN;
  }
}

bool seismic_grid_has_cells(const SeismicGrid& grid) noexcept {
  // This test must precede the subtractions below, because an unsigned count of 0 minus 1 would
  // wrap to a huge number.
  if (grid.nx < 2 || grid.ny < 2 || grid.nz < 2) return false;
  uint64_t nodes = 0, cells = 0;
  if (!product3(grid.nx, grid.ny, grid.nz, nodes)) return false;
  if (!product3(grid.nx - 1, grid.ny - 1, grid.nz - 1, cells)) return false;
  if (grid.nodes.rows != nodes || grid.nodes.cols < 3 || grid.nodes.data == nullptr) return false;
  return grid.vs.count >= cells && grid.vp.count >= cells && grid.density.count >= cells;
}

// Compares the summed heights of the first and last node layers. Both sums cover nx * ny nodes, so
// this equals comparing mean heights, even when single columns are uneven. A tie or an unusable
// node table counts as top first.
bool seismic_grid_top_first(const SeismicGrid& grid) noexcept {
  if (grid.nz < 2 || grid.nodes.rows != grid.nx * grid.ny * grid.nz || grid.nodes.cols < 3) return true;
  double first = 0, last = 0;
  for (uint64_t j = 0; j < grid.ny; ++j) {
    for (uint64_t i = 0; i < grid.nx; ++i) {
      first += grid.nodes.at(grid.node_index(i, j, 0), 2);
      last += grid.nodes.at(grid.node_index(i, j, grid.nz - 1), 2);
    }
  }
  return first >= last;
}

bool fill_seismic_model_view(const SeismicGrid& grid, int code, SeismicModelView& view) noexcept {
  empty_view(view);
  if (!seismic_grid_has_cells(grid)) return true;
  const uint64_t cx = grid.cell_count_x(), cy = grid.cell_count_y(), cz = grid.cell_count_z();
  const uint64_t cells = cx * cy * cz;
  if (!view.values.resize(cells) || !view.centres.resize(cells, 3) ||
      !view.corners.resize((cx + 1) * (cy + 1) * (cz + 1), 3)) {
    // Some arrays may already have their size; dropping them all keeps a failed view from looking
    // partly filled.
    empty_view(view);
    return false;
  }
  const bool top_first = seismic_grid_top_first(grid);
  // The inverted start makes low <= high false when no cell has a finite value, and the range then
  // keeps the empty view's defaults.
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for_each_shown_cell(grid, top_first, [&](uint64_t i, uint64_t j, uint64_t k, uint64_t row) {
    const uint64_t c = grid_cell(grid, i, j, k);
    const double v = seismic_cell_quantity(code, grid.vs.data[c], grid.vp.data[c], grid.density.data[c]);
    view.values.data[row] = v;
    if (std::isfinite(v)) {
      if (v < low) low = v;
      if (v > high) high = v;
    }
    double x = 0, y = 0, z = 0;
    grid.cell_centre(i, j, k, x, y, z);
    view.centres.at(row, 0) = x;
    view.centres.at(row, 1) = y;
    view.centres.at(row, 2) = z;
  });
  if (low <= high) {
    view.value_min = low;
    view.value_max = high;
  }
  // Corners need their own walk, as there is one more node layer, row and column than cells; the
  // same direction flag keeps them aligned with the cell rows.
  uint64_t row = 0;
  for (uint64_t l = 0; l < grid.nz; ++l) {
    const uint64_t k = seismic_layer_index(top_first, l, grid.nz);
    for (uint64_t j = 0; j < grid.ny; ++j) {
      for (uint64_t i = 0; i < grid.nx; ++i, ++row) {
        const uint64_t n = grid.node_index(i, j, k);
        for (uint64_t a = 0; a < 3; ++a) view.corners.at(row, a) = grid.nodes.at(n, a);
      }
    }
  }
  view.cells_x = cx;
  view.cells_y = cy;
  view.cells_z = cz;
  return true;
}

bool seismic_xyz_table(const SeismicGrid& grid, Matrix& table) noexcept {
  table.release();
  if (!seismic_grid_has_cells(grid)) return true;
  const uint64_t cells = grid.cell_count_x() * grid.cell_count_y() * grid.cell_count_z();
  if (!table.resize(cells, 6)) return false;
  for_each_shown_cell(grid, seismic_grid_top_first(grid), [&](uint64_t i, uint64_t j, uint64_t k, uint64_t row) {
    double x = 0, y = 0, z = 0;
    grid.cell_centre(i, j, k, x, y, z);
    const uint64_t c = grid_cell(grid, i, j, k);
    const double line[6] = {x, y, z, grid.vs.data[c], grid.vp.data[c], grid.density.data[c]};
    for (uint64_t a = 0; a < 6; ++a) table.at(row, a) = line[a];
  });
  return true;
}

bool write_seismic_xyz_file(const SeismicGrid& grid, const WString& path) noexcept {
  // Without cells no file is written, and an existing one stays as it is.
  if (!seismic_grid_has_cells(grid)) return true;
  Matrix table;
  if (!seismic_xyz_table(grid, table)) return false;
  WString text = format_matrix(table);
  // The text already holds the numbers, so the table's memory is given back before writing.
  table.release();
  return write_text_file(std::move(text), copy_wstring(path));
}

// The result replaces vs and vp: 550 against a loaded 500 becomes 10 percent. A second call would
// therefore treat percentages as velocities. Density is not touched.
bool compute_model_difference(SeismicGrid& model, const SeismicGrid& loaded) noexcept {
  if (model.nx < 2 || model.ny < 2 || model.nz < 2) return false;
  if (model.nx != loaded.nx || model.ny != loaded.ny || model.nz != loaded.nz) return false;
  uint64_t cells = 0;
  if (!product3(model.nx - 1, model.ny - 1, model.nz - 1, cells)) return false;
  DoubleArray* targets[2] = {&model.vs, &model.vp};
  const DoubleArray* sources[2] = {&loaded.vs, &loaded.vp};
  for (int p = 0; p < 2; ++p) {
    DoubleArray& a = *targets[p];
    const DoubleArray& b = *sources[p];
    // A property whose length does not match the cell count in both grids keeps its values, and
    // the call still returns true.
    if (a.count != cells || b.count != cells) continue;
    for (uint64_t c = 0; c < cells; ++c) {
      // A loaded value of 0 has no relative difference and yields 0.
      a.data[c] = b.data[c] != 0.0 ? (a.data[c] - b.data[c]) / b.data[c] * 100.0 : 0.0;
    }
  }
  return true;
}
