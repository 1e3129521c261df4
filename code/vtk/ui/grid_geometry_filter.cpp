/*
 * Turns a flat structured grid into quads by index arithmetic, without searching for the surface.
 * RequestData first rules out every input and setting the direct route does not cover and hands
 * those to the superclass. Otherwise it sizes all arrays up front, lets the workers fill points
 * and quads row by row, and passes the data arrays on unchanged, which works because points and
 * cells keep their input ids.
 */
#include "code/vtk/ui/grid_geometry_filter.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkStructuredGrid.h>

#include "code/vtk/chunk_workers.h"
#include "code/vtk/ui/flat_grid.h"

vtkStandardNewMacro(vtkGridGeometryFilter);

namespace {

constexpr int64_t kMinRowsPerChunk = 16;

}  // namespace

int vtkGridGeometryFilter::RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                                       vtkInformationVector* outputVector) {
  LastUpdateWasFast = false;
  auto* input = vtkStructuredGrid::GetData(inputVector[0], 0);
  vtkPolyData* output = vtkPolyData::GetData(outputVector, 0);
  FlatGrid p;
  if (input == nullptr || output == nullptr || input->GetPoints() == nullptr || !flat_grid_plane(input, p) ||
      PointClipping || CellClipping || ExtentClipping ||
      OutputPointsPrecision == vtkAlgorithm::DOUBLE_PRECISION || PassThroughCellIds || PassThroughPointIds ||
      input->HasAnyBlankPoints() || input->HasAnyBlankCells() || input->GetPointGhostArray() != nullptr ||
      input->GetCellGhostArray() != nullptr) {
    return Superclass::RequestData(request, inputVector, outputVector);
  }
  output->Initialize();
  const vtkIdType point_count = p.nu * p.nw;
  const vtkIdType cu = p.nu - 1, cw = p.nw - 1;
  vtkNew<vtkPoints> points;
  points->SetDataTypeToFloat();
  points->SetNumberOfPoints(point_count);
  // The cast holds because the type was set to float just above.
  float* xyz = static_cast<vtkFloatArray*>(points->GetData())->GetPointer(0);
  vtkPoints* in_points = input->GetPoints();
  vtkNew<vtkIdTypeArray> offsets;
  vtkNew<vtkIdTypeArray> connectivity;
  offsets->SetNumberOfValues(cu * cw + 1);
  connectivity->SetNumberOfValues(4 * cu * cw);
  vtkIdType* off = offsets->GetPointer(0);
  vtkIdType* conn = connectivity->GetPointer(0);
  run_in_chunks(p.nw, kMinRowsPerChunk, [&](int64_t begin, int64_t end) {
    for (vtkIdType iw = begin; iw < end; ++iw) {
      for (vtkIdType iu = 0; iu < p.nu; ++iu) {
        // With su = 1 and sw = 5, iu = 2 and iw = 1 give point 7, and the quad starting there has
        // corners 7, 8, 13, 12.
        const vtkIdType id = iu * p.su + iw * p.sw;
        double x[3];
        in_points->GetPoint(id, x);
        for (int j = 0; j < 3; ++j) xyz[3 * id + j] = static_cast<float>(x[j]);
      }
      // There is one more row of points than of cells, so the last row only copies its points.
      if (iw >= cw) continue;
      for (vtkIdType iu = 0; iu < cu; ++iu) {
        const vtkIdType cell = iu + iw * cu;
        const vtkIdType corner = iu * p.su + iw * p.sw;
        // Each cell's place follows from its id alone, so chunks never write the same entries.
        off[cell] = 4 * cell;
        vtkIdType* q = conn + 4 * cell;
        q[0] = corner;
        q[1] = corner + p.su;
        q[2] = corner + p.su + p.sw;
        q[3] = corner + p.sw;
      }
    }
  });
  // The closing offset belongs to no cell, so no worker writes it.
  off[cu * cw] = 4 * cu * cw;
  vtkNew<vtkCellArray> polys;
  polys->SetData(offsets, connectivity);
  output->SetPoints(points);
  output->SetPolys(polys);
  output->GetPointData()->PassData(input->GetPointData());
  output->GetCellData()->PassData(input->GetCellData());
  output->GetFieldData()->PassData(input->GetFieldData());
  LastUpdateWasFast = true;
  return 1;
}
