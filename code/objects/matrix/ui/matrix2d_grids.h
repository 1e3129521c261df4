#pragma once
// The VTK data of a 2D matrix (matrix2d_model.h): one value array shared by
// a point grid at the cell centres (point scalars) and a cell grid at the
// corners (cell scalars). No window is involved: the 2D matrix node calls
// it, and so does the benchmark.
#include <vtkSmartPointer.h>

#include "code/objects/matrix/matrix2d_model.h"

class vtkDoubleArray;
class vtkPoints;
class vtkStructuredGrid;

struct Matrix2DGrids {
  vtkSmartPointer<vtkDoubleArray> values;
  vtkSmartPointer<vtkPoints> centre_points;
  vtkSmartPointer<vtkStructuredGrid> point_grid;
  vtkSmartPointer<vtkPoints> corner_points;
  vtkSmartPointer<vtkStructuredGrid> cell_grid;
};

// Creates every object anew and fills them from the model: grid point r +
// rows * c is cell (r, c), corner point jr + (rows + 1) * jc is corner (jr,
// jc). An empty model gives empty grids.
void build_matrix2d_grids(const Matrix2DModel& model, Matrix2DGrids& grids);
