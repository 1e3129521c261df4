/*
 * Builds the VTK grids of a model and hands out the data set that its views draw, clipped or
 * whole. build_model_pipeline must run first: it copies the model's columns into VTK arrays on
 * worker threads and connects the clipper and the extractor to the grids. model_output then
 * chooses a grid or runs one of the two filters on each call. Both grids share one value array,
 * and both filters share one region, either the selection loop or the box.
 */
#include "code/objects/matrix/ui/matrix3d_pipeline.h"

#include <algorithm>

#include <vtkBox.h>
#include <vtkClipDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkExtractGeometry.h>
#include <vtkImplicitSelectionLoop.h>
#include <vtkPointData.h>
#include <vtkCellData.h>
#include <vtkPoints.h>
#include <vtkStructuredGrid.h>
#include <vtkUnstructuredGrid.h>

#include "code/vtk/chunk_workers.h"
#include "code/vtk/huge_pages.h"

namespace {

// Points of a big model are worth a worker thread from this many on.
constexpr int64_t kMinChunkPoints = 1 << 14;

// Interleaves the three columns of a model matrix into VTK's point array
// (allocated unfilled: the workers touch its pages first).
void fill_points(const Matrix& columns, vtkPoints* points) {
  // The matrix holds whole columns one after another, and VTK wants the points interleaved. With n
  // = 2, x0 x1 y0 y1 z0 z1 becomes x0 y0 z0 x1 y1 z1, so the matrix needs at least three columns.
  const uint64_t n = columns.rows;
  points->SetDataTypeToDouble();
  points->SetNumberOfPoints(static_cast<vtkIdType>(n));
  // The pointer is taken only after the type and size are set, since either call can replace the
  // storage.
  auto* out = static_cast<double*>(points->GetData()->GetVoidPointer(0));
  advise_huge_pages(out, 3 * n * sizeof(double));
  const double* x = columns.data;
  const double* y = columns.data + n;
  const double* z = columns.data + 2 * n;
  // Chunks cover separate ranges of i and so write separate parts of out, which is why no lock is
  // needed.
  run_in_chunks(static_cast<int64_t>(n), kMinChunkPoints, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) {
      out[3 * i] = x[i];
      out[3 * i + 1] = y[i];
      out[3 * i + 2] = z[i];
    }
  });
}

vtkImplicitFunction* region(Matrix3DPipeline& p, bool by_loop) {
  return by_loop ? static_cast<vtkImplicitFunction*>(p.selection_loop) : static_cast<vtkImplicitFunction*>(p.box);
}

}  // namespace

void build_model_pipeline(const Matrix3DModel& model, bool clip_by_loop, Matrix3DPipeline& p) {
  p.values = vtkSmartPointer<vtkDoubleArray>::New();
  p.centre_points = vtkSmartPointer<vtkPoints>::New();
  p.point_grid = vtkSmartPointer<vtkStructuredGrid>::New();
  p.corner_points = vtkSmartPointer<vtkPoints>::New();
  p.cell_grid = vtkSmartPointer<vtkStructuredGrid>::New();
  p.loop_points = vtkSmartPointer<vtkPoints>::New();
  p.selection_loop = vtkSmartPointer<vtkImplicitSelectionLoop>::New();
  p.box = vtkSmartPointer<vtkBox>::New();
  p.extractor = vtkSmartPointer<vtkExtractGeometry>::New();
  p.clipper = vtkSmartPointer<vtkClipDataSet>::New();
  // For a model without values the objects exist but stay empty and unconnected, so model_output
  // can still return a grid, one with no points.
  if (!model.model_values.has_data()) return;

  const uint64_t n = model.model_values.count;
  p.values->SetNumberOfComponents(1);
  p.values->SetNumberOfTuples(static_cast<vtkIdType>(n));
  const double* values = model.model_values.data;
  double* into = p.values->GetPointer(0);
  advise_huge_pages(into, n * sizeof(double));
  run_in_chunks(static_cast<int64_t>(n), kMinChunkPoints,
                [&](int64_t begin, int64_t end) { std::copy(values + begin, values + end, into + begin); });
  fill_points(model.cell_centres, p.centre_points);
  fill_points(model.cell_corners, p.corner_points);

  const int nx = static_cast<int>(model.cells_x);
  const int ny = static_cast<int>(model.cells_y);
  const int nz = static_cast<int>(model.cells_z);
  p.point_grid->SetDimensions(nx, ny, nz);
  p.point_grid->SetPoints(p.centre_points);
  p.point_grid->GetPointData()->SetScalars(p.values);
  // Corners number one more than cells along each axis. A model of 2 x 3 x 4 cells has 24 centres
  // and 3 x 4 x 5 = 60 corners, and its cell grid has 24 cells again, so the same 24 values fit
  // both grids.
  p.cell_grid->SetDimensions(nx + 1, ny + 1, nz + 1);
  p.cell_grid->SetPoints(p.corner_points);
  p.cell_grid->GetCellData()->SetScalars(p.values);

  // The loop keeps a reference to loop_points, so points put there later change the region without
  // connecting it again.
  p.selection_loop->SetLoop(p.loop_points);
  p.box->SetBounds(0, 1, 0, 1, 0, 1);
  p.clipper->SetInputData(p.point_grid);
  p.clipper->SetClipFunction(region(p, clip_by_loop));
  p.extractor->SetInputData(p.cell_grid);
  p.extractor->SetImplicitFunction(region(p, clip_by_loop));
}

vtkDataSet* model_output(Matrix3DPipeline& p, const ModelClip& clip, bool show_as_cell) {
  if (p.point_grid == nullptr) return nullptr;
  // After a build from an empty model no loop was set, and it counts as 0 points.
  const vtkIdType loop_points = p.selection_loop->GetLoop() != nullptr
                                    ? p.selection_loop->GetLoop()->GetNumberOfPoints()
                                    : 0;
  if (!model_clip_applies(clip.enabled, clip.by_loop, static_cast<uint64_t>(loop_points))) {
    return show_as_cell ? static_cast<vtkDataSet*>(p.cell_grid) : static_cast<vtkDataSet*>(p.point_grid);
  }
  // The region may have changed between loop and box since the last call, so both filters are
  // given it again.
  p.clipper->SetClipFunction(region(p, clip.by_loop));
  p.extractor->SetImplicitFunction(region(p, clip.by_loop));
  if (show_as_cell) {
    p.extractor->SetExtractInside(clip.reverse ? 0 : 1);
    p.extractor->Update();
    return p.extractor->GetOutput();
  }
  // Implicit functions are negative inside, and InsideOut keeps the negative side, so 1 keeps the
  // inside. Unlike the extractor, the clipper cuts through cells at the border.
  p.clipper->SetInsideOut(clip.reverse ? 0 : 1);
  p.clipper->Update();
  return p.clipper->GetOutput();
}
