/*
 * Works out how to walk a structured grid that is one point thick, and checks that field data is
 * purely floating point.
 */
#include "code/vtk/ui/flat_grid.h"

#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkStructuredGrid.h>

bool flat_grid_plane(vtkStructuredGrid* grid, FlatGrid& p) {
  int d[3];
  grid->GetDimensions(d);
  int flat = -1;
  for (int a = 0; a < 3; ++a) {
    if (d[a] != 1) continue;
    // A second dimension of 1 makes the grid a line or a point, not a plane.
    if (flat >= 0) return false;
    flat = a;
  }
  if (flat < 0) return false;
  const vtkIdType stride[3] = {1, d[0], static_cast<vtkIdType>(d[0]) * d[1]};
  const int u = flat == 0 ? 1 : 0;
  const int w = flat == 2 ? 1 : 2;
  // Dimensions 5, 1, 4 give nu = 5, nw = 4, su = 1 and sw = 5.
  p = FlatGrid{d[u], d[w], stride[u], stride[w]};
  return p.nu >= 2 && p.nw >= 2;
}

// Data without arrays passes; a non-numeric array, for which GetArray returns null, fails.
bool all_floating_arrays(vtkFieldData* data) {
  for (int i = 0; i < data->GetNumberOfArrays(); ++i) {
    vtkDataArray* a = data->GetArray(i);
    if (a == nullptr || (!vtkDoubleArray::FastDownCast(a) && !vtkFloatArray::FastDownCast(a))) return false;
  }
  return true;
}
