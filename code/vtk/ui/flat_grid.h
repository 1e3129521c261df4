#pragma once
// The plane of a flat structured grid (one dimension of 1, the other two
// at least 2) as the fast contour, surface and cell-to-point filters walk
// it: nu x nw points, point (iu, iw) at id iu * su + iw * sw, cell (iu, iw)
// at iu + iw * (nu - 1). Edges along u come first, row by row, then the
// edges along w.
#include <vtkType.h>

class vtkFieldData;
class vtkStructuredGrid;

struct FlatGrid {
  vtkIdType nu = 0, nw = 0, su = 0, sw = 0;
  vtkIdType point(vtkIdType iu, vtkIdType iw) const { return iu * su + iw * sw; }
  vtkIdType u_edge(vtkIdType iu, vtkIdType iw) const { return iw * (nu - 1) + iu; }
  vtkIdType w_edge(vtkIdType iu, vtkIdType iw) const { return (nu - 1) * nw + iw * nu + iu; }
  vtkIdType edge_count() const { return (nu - 1) * nw + nu * (nw - 1); }
};

// False when the grid is not flat that way.
bool flat_grid_plane(vtkStructuredGrid* grid, FlatGrid& plane);

// Whether every array of the data is a float or double array.
bool all_floating_arrays(vtkFieldData* data);
