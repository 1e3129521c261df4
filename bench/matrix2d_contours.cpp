// 2D matrices and their contour views: a plain matrix of 2000 x 2000 values
// and a point-table matrix of 1000 x 1000 cells on a curved surface, each
// turned from its record into the model (values, axes or centres and
// corners) and the two VTK grids, then 30 contour levels drawn as lines and
// as bands, from the point scalars and from the cell scalars averaged to
// the corners. Each step is timed, with the peak resident memory. Nothing
// is rendered.
//
//   bench_matrix2d_contours          small smoke size (CI)
//   bench_matrix2d_contours --full   the sizes above
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/full_size_flag.h"
#include "bench/step_timing.h"
#include "code/objects/matrix/ui/contour_pipeline.h"
#include "code/objects/matrix/ui/matrix2d_grids.h"
#include "code/objects/matrix/matrix2d_model.h"

#include <vtkBandedPolyDataContourFilter.h>
#include <vtkContourFilter.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredGrid.h>

namespace {

double field(double x, double y) { return 100 + 50 * std::sin(x / 40) * std::cos(y / 30); }

MatrixRecord2D plain_record(uint64_t n) {
  MatrixRecord2D record;
  record.matrix.resize(n, n);
  for (uint64_t c = 0; c < n; ++c)
    for (uint64_t r = 0; r < n; ++r) record.matrix.at(r, c) = field(static_cast<double>(r), static_cast<double>(c));
  return record;
}

// Cells of 2 m on a gently bent surface, in the table's order (column
// fastest).
MatrixRecord2D table_record(uint64_t n) {
  MatrixRecord2D record;
  record.has_coordinates = true;
  record.row_count = record.column_count = n;
  record.matrix.resize(n * n, 4);
  uint64_t row = 0;
  for (uint64_t r = 0; r < n; ++r)
    for (uint64_t c = 0; c < n; ++c, ++row) {
      const double x = 2.0 * r;
      const double y = 2.0 * c + 0.001 * x * x;
      record.matrix.at(row, 0) = x;
      record.matrix.at(row, 1) = y;
      record.matrix.at(row, 2) = 0.02 * x - 0.01 * y;
      record.matrix.at(row, 3) = field(x, y);
    }
  return record;
}

// Record to grids, then the contour view's lines and bands, both ways.
bool run(const char* what, const MatrixRecord2D& record) {
  auto t0 = std::chrono::steady_clock::now();
  Matrix2DModel model;
  if (!matrix2d_from_record(record, model)) {
    std::printf("%s: record to model FAILED\n", what);
    return false;
  }
  Matrix2DGrids grids;
  build_matrix2d_grids(model, grids);
  std::printf("%s: %llu x %llu, both grids built: %.3f s (target < 3 s), peak %ld MB\n", what,
              static_cast<unsigned long long>(model.rows()), static_cast<unsigned long long>(model.columns()),
              seconds_since(t0), peak_resident_mb());

  constexpr int kLevels = 30;
  DoubleArray levels;
  levels.resize(kLevels);
  for (int i = 0; i < kLevels; ++i) {
    levels.data[i] = model.value_min + (model.value_max - model.value_min) * (i + 0.5) / kLevels;
  }
  for (bool cells : {false, true}) {
    ContourPipeline p;
    build_contour_pipeline(p, grids.point_grid, grids.cell_grid, nullptr, model.value_min, model.value_max);
    t0 = std::chrono::steady_clock::now();
    route_contour_lines(p, grids.point_grid, cells);
    route_contour_bands(p, grids.point_grid, cells);
    set_contour_levels(p.contour_filter, levels);
    set_band_levels(p.band_filter, levels);
    p.contour_filter->Update();
    const double lines_s = seconds_since(t0);
    p.band_filter->Update();
    std::printf("%s, %s scalars: %d levels, lines and bands: %.3f s (target < 5 s; lines %.3f s), %lld line cells, "
                "%lld band cells, peak %ld MB\n",
                what, cells ? "cell" : "point", kLevels, seconds_since(t0), lines_s,
                static_cast<long long>(p.contour_filter->GetOutput()->GetNumberOfCells()),
                static_cast<long long>(p.band_filter->GetOutput()->GetNumberOfCells()), peak_resident_mb());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  const uint64_t plain_n = full ? 2000 : 200;
  const uint64_t table_n = full ? 1000 : 100;
  if (!run("plain matrix", plain_record(plain_n))) return 1;
  if (!run("point-table matrix", table_record(table_n))) return 1;
  return 0;
}
