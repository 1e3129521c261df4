// A 3D matrix of 200 x 200 x 200 cells (8M cells, 201^3 corners) turned
// from its point table into the model the views draw (values reordered,
// centres, corners by the corner rule, value range), then its VTK data
// (the two grids sharing one value array, the clip objects), plane cuts of
// both grids, each again after a move (a section move), the cell grid's
// point values (isosurfaces of whole cells), one whole-cell threshold (the
// volume with cells shown) and 30 isosurfaces, each timed, with the peak
// resident memory of the process. Nothing is rendered.
//
//   bench_matrix3d_model          small smoke size (CI)
//   bench_matrix3d_model --full   the size above
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/curved_matrix_record.h"
#include "bench/full_size_flag.h"
#include "bench/step_timing.h"
#include "code/objects/matrix/matrix3d_model.h"
#include "code/objects/matrix/ui/matrix3d_pipeline.h"
#include "code/vtk/ui/grid_cell_to_point_filter.h"
#include "code/vtk/ui/grid_contour_filter.h"
#include "code/vtk/ui/grid_plane_cutter.h"

#include <vtkCellDataToPointData.h>
#include <vtkContourFilter.h>
#include <vtkCutter.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredGrid.h>
#include <vtkThreshold.h>
#include <vtkUnstructuredGrid.h>

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  const uint64_t n = full ? 200 : 20;
  const MatrixRecord3D record = curved_matrix_record(n, n, n);
  std::printf("matrix3d_model: %llu^3 cells, table built, peak %ld MB\n", static_cast<unsigned long long>(n),
              peak_resident_mb());

  Matrix3DModel model;
  const auto t0 = std::chrono::steady_clock::now();
  const bool ok = model_from_record(record, model);
  const double seconds = seconds_since(t0);
  if (!ok) {
    std::printf("record to model FAILED\n");
    return 1;
  }
  std::printf("record to model (values, centres, corners): %.3f s, %llu corners, range %.3f..%.3f, peak %ld MB\n",
              seconds, static_cast<unsigned long long>(model.cell_corners.rows), model.value_min, model.value_max,
              peak_resident_mb());

  Matrix3DPipeline pipeline;
  auto t1 = std::chrono::steady_clock::now();
  build_model_pipeline(model, false, pipeline);
  vtkDataSet* points = model_output(pipeline, ModelClip{}, false);
  const double vtk_seconds = seconds_since(t1);
  std::printf("model VTK data (clip_model): %.3f s, peak %ld MB\n", vtk_seconds, peak_resident_mb());
  std::printf("model built (record to model + VTK data): %.3f s\n", seconds + vtk_seconds);

  // Section moves: the sections' cutter against VTK's own on the point grid
  // and on the cell grid (the node shows whole cells by default), along an
  // axis (the node's own sections) and oblique, each cut once and then
  // again after a move. The planes pass through the middle of the model.
  double bounds[6];
  points->GetBounds(bounds);
  const double middle[3] = {0.5 * (bounds[0] + bounds[1]), 0.5 * (bounds[2] + bounds[3]), 0.5 * (bounds[4] + bounds[5])};
  const double x_first = middle[0];
  const double x_moved = middle[0] - (bounds[1] - bounds[0]) / 6;
  struct CutCase {
    const char* what;
    bool cells;
    double normal[3];
  };
  const CutCase cuts[] = {{"point grid, oblique", false, {1, 0.2, 0.1}},
                          {"point grid, along x", false, {1, 0, 0}},
                          {"cell grid, oblique", true, {1, 0.2, 0.1}},
                          {"cell grid, oblique to every axis", true, {1, 0.8, 0.6}},
                          {"cell grid, along x", true, {1, 0, 0}}};
  for (const CutCase& c : cuts) {
    for (const bool ours : {false, true}) {
      auto plane = vtkSmartPointer<vtkPlane>::New();
      plane->SetOrigin(x_first, middle[1], middle[2]);
      plane->SetNormal(c.normal);
      vtkSmartPointer<vtkCutter> cutter = ours ? vtkSmartPointer<vtkCutter>(vtkSmartPointer<vtkGridPlaneCutter>::New())
                                               : vtkSmartPointer<vtkCutter>::New();
      cutter->SetCutFunction(plane);
      cutter->SetInputData(model_output(pipeline, ModelClip{}, c.cells));
      t1 = std::chrono::steady_clock::now();
      cutter->Update();
      const double first = seconds_since(t1);
      plane->SetOrigin(x_moved, middle[1], middle[2]);
      t1 = std::chrono::steady_clock::now();
      cutter->Update();
      const auto* ours_cutter = vtkGridPlaneCutter::SafeDownCast(cutter);
      const char* path = ours_cutter == nullptr                        ? ""
                         : ours_cutter->GetLastUpdateWasInSlabs()      ? ", in slabs"
                         : ours_cutter->GetLastUpdateWasFast()         ? ", crossed box"
                                                                       : ", whole grid";
      std::printf("plane cut of the %s (%s%s): %.3f s, after a move %.3f s, %lld points\n", c.what,
                  ours ? "sections' cutter" : "vtkCutter", path, first, seconds_since(t1),
                  static_cast<long long>(cutter->GetOutput()->GetNumberOfPoints()));
    }
  }

  const double mid = 0.5 * (model.value_min + model.value_max);
  auto threshold = vtkSmartPointer<vtkThreshold>::New();
  threshold->SetInputData(model_output(pipeline, ModelClip{}, true));
  threshold->SetLowerThreshold(mid);
  threshold->SetUpperThreshold(model.value_max);
  threshold->SetThresholdFunction(vtkThreshold::THRESHOLD_BETWEEN);
  t1 = std::chrono::steady_clock::now();
  threshold->Update();
  std::printf("whole-cell threshold: %.3f s, %lld cells, peak %ld MB\n", seconds_since(t1),
              static_cast<long long>(threshold->GetOutput()->GetNumberOfCells()), peak_resident_mb());
  threshold = nullptr;

  // Isosurfaces of whole cells start from the cell grid's point values.
  for (const bool ours : {false, true}) {
    vtkSmartPointer<vtkCellDataToPointData> to_points =
        ours ? vtkSmartPointer<vtkCellDataToPointData>(vtkSmartPointer<vtkGridCellDataToPointData>::New())
             : vtkSmartPointer<vtkCellDataToPointData>::New();
    to_points->SetInputData(model_output(pipeline, ModelClip{}, true));
    t1 = std::chrono::steady_clock::now();
    to_points->Update();
    std::printf("cell grid values to points (%s): %.3f s, peak %ld MB\n",
                ours ? "isosurfaces' filter" : "vtkCellDataToPointData", seconds_since(t1), peak_resident_mb());
  }

  constexpr int kIsosurfaces = 30;
  for (const bool ours : {false, true}) {
    vtkSmartPointer<vtkContourFilter> contour =
        ours ? vtkSmartPointer<vtkContourFilter>(vtkSmartPointer<vtkGridContourFilter>::New())
             : vtkSmartPointer<vtkContourFilter>::New();
    contour->SetInputData(points);
    contour->GenerateValues(kIsosurfaces, model.value_min, model.value_max);
    t1 = std::chrono::steady_clock::now();
    contour->Update();
    std::printf("%d isosurfaces (%s): %.3f s, %lld triangles, peak %ld MB\n", kIsosurfaces,
                ours ? "isosurfaces' filter" : "vtkContourFilter", seconds_since(t1),
                static_cast<long long>(contour->GetOutput()->GetNumberOfCells()), peak_resident_mb());
  }
  return 0;
}
