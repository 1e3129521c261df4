// A 3D point set of 1M points (x, y, z and two value columns) turned into
// its VTK data and its point view (polydata, mapper, colours mapped through
// the colour source's function), and the sphere view of 10 000 points (one
// sphere source per point), built and resized. Each step is timed, with the
// peak resident memory. Nothing is rendered.
//
//   bench_point_set          small smoke size (CI)
//   bench_point_set --full   the sizes above
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/full_size_flag.h"
#include "bench/step_timing.h"
#include "code/objects/point_sets/ui/point_set_pipeline.h"

#include <vtkCellArray.h>
#include <vtkColorTransferFunction.h>
#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

namespace {

Matrix cloud(uint64_t n) {
  Matrix m;
  m.resize(n, 5);
  for (uint64_t i = 0; i < n; ++i) {
    const double t = 0.001 * static_cast<double>(i);
    m.at(i, 0) = 100 * std::cos(t);
    m.at(i, 1) = 100 * std::sin(t);
    m.at(i, 2) = -0.01 * static_cast<double>(i % 1000);
    m.at(i, 3) = std::sin(7 * t);
    m.at(i, 4) = static_cast<double>(i);
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  const uint64_t n = full ? 1000000 : 10000;
  const uint64_t sphere_n = full ? 10000 : 500;

  const Matrix matrix = cloud(n);
  auto t0 = std::chrono::steady_clock::now();
  const Point3DColumns columns = point3d_columns(matrix);
  double low = 0, high = 0;
  point3d_value_range(matrix, columns, low, high);
  PointSetData data;
  create_point_set_data(data);
  fill_point_set_data(matrix, columns, data);
  auto colours = vtkSmartPointer<vtkColorTransferFunction>::New();
  colours->AddRGBPoint(low, 0, 0, 1);
  colours->AddRGBPoint(high, 1, 0, 0);
  auto polydata = vtkSmartPointer<vtkPolyData>::New();
  polydata->SetPoints(data.points);
  polydata->SetVerts(data.cells);
  polydata->GetPointData()->SetScalars(data.scalars);
  auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  mapper->SetInputData(polydata);
  mapper->SetLookupTable(colours);
  mapper->SetScalarRange(low, high);
  mapper->ScalarVisibilityOn();
  mapper->Update();
  vtkUnsignedCharArray* mapped = mapper->MapScalars(1.0);
  std::printf("point set of %llu points with its point view: %.3f s (target < 3 s), %lld colours, peak %ld MB\n",
              static_cast<unsigned long long>(n), seconds_since(t0),
              static_cast<long long>(mapped != nullptr ? mapped->GetNumberOfTuples() : 0), peak_resident_mb());

  const Matrix few = cloud(sphere_n);
  PointSetData sphere_data;
  create_point_set_data(sphere_data);
  fill_point_set_data(few, point3d_columns(few), sphere_data);
  SphereBlocks spheres;
  t0 = std::chrono::steady_clock::now();
  build_sphere_blocks(sphere_data, 1, spheres);
  std::printf("sphere view of %llu points built: %.3f s, peak %ld MB\n", static_cast<unsigned long long>(sphere_n),
              seconds_since(t0), peak_resident_mb());
  t0 = std::chrono::steady_clock::now();
  resize_spheres(spheres, 5);
  std::printf("sphere view resized: %.3f s\n", seconds_since(t0));
  return 0;
}
