/*
 * Turns a 2D matrix into two VTK structured grids that share one value array, one with a point per
 * value and one with a cell per value. Points are written straight into VTK's buffers, so type,
 * size and order must be settled before the first write.
 */
#include "code/objects/matrix/ui/matrix2d_grids.h"

#include <algorithm>

#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkStructuredGrid.h>

namespace {

// n_fast x n_slow points, the first index fastest, from a coordinate
// function of (fast, slow).
template <class Coordinates>
void fill_grid_points(uint64_t n_fast, uint64_t n_slow, vtkPoints* points, Coordinates at) {
  // vtkPoints stores floats by default, while the loop writes through a double pointer, so the
  // type must be set before the buffer is sized and fetched.
  points->SetDataTypeToDouble();
  points->SetNumberOfPoints(static_cast<vtkIdType>(n_fast * n_slow));
  auto* out = static_cast<double*>(points->GetData()->GetVoidPointer(0));
  // Each point takes three doubles. With n_fast = 4, the point f = 1, s = 2 is number 1 + 4 * 2 =
  // 9 and starts at double 27.
  for (uint64_t s = 0; s < n_slow; ++s) {
    for (uint64_t f = 0; f < n_fast; ++f, out += 3) at(f, s, out);
  }
}

}  // namespace

void build_matrix2d_grids(const Matrix2DModel& model, Matrix2DGrids& g) {
  g.values = vtkSmartPointer<vtkDoubleArray>::New();
  g.centre_points = vtkSmartPointer<vtkPoints>::New();
  g.point_grid = vtkSmartPointer<vtkStructuredGrid>::New();
  g.corner_points = vtkSmartPointer<vtkPoints>::New();
  g.cell_grid = vtkSmartPointer<vtkStructuredGrid>::New();
  const uint64_t nr = model.rows();
  const uint64_t nc = model.columns();
  // The objects above are already made, so an empty matrix leaves valid grids without points
  // instead of null pointers.
  if (nr == 0 || nc == 0) return;

  // The value storage is already in grid order (rows fastest).
  g.values->SetNumberOfComponents(1);
  g.values->SetNumberOfTuples(static_cast<vtkIdType>(nr * nc));
  std::copy(model.values.data, model.values.data + nr * nc, g.values->GetPointer(0));
  fill_grid_points(nr, nc, g.centre_points,
                   [&model](uint64_t r, uint64_t c, double* xyz) { matrix2d_centre(model, r, c, xyz); });
  fill_grid_points(nr + 1, nc + 1, g.corner_points,
                   [&model](uint64_t jr, uint64_t jc, double* xyz) { matrix2d_corner(model, jr, jc, xyz); });

  // For 3 rows and 4 columns this grid has 12 points, one per value; the cell grid has 4 * 5 = 20
  // corners, which enclose 3 * 4 = 12 cells. That equal count, in the same order, is what lets
  // both use one array.
  g.point_grid->SetDimensions(static_cast<int>(nr), static_cast<int>(nc), 1);
  g.point_grid->SetPoints(g.centre_points);
  g.point_grid->GetPointData()->SetScalars(g.values);
  g.cell_grid->SetDimensions(static_cast<int>(nr + 1), static_cast<int>(nc + 1), 1);
  g.cell_grid->SetPoints(g.corner_points);
  g.cell_grid->GetCellData()->SetScalars(g.values);
}
