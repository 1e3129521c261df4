// A right-button pick on the objects of the 3D view: the camera style's
// objects-mode pick (cell picker, tolerance 0.0005) on a wavy surface of
// 1,000,000 triangles seen from above, at pixels spread over the view, and
// a pick on empty background beside it. Nothing is rendered: the picker
// works from the camera and the data, so no display is needed.
#include <benchmark/benchmark.h>

#include <cmath>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkFloatArray.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTriangleFilter.h>

#include "code/view3d/ui/camera_interaction_style.h"

namespace {

constexpr int kCellsX = 1000;
constexpr int kCellsY = 500;  // 2 triangles per cell: 1,000,000 triangles
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

struct PickScene {
  vtkSmartPointer<vtkRenderWindow> window = vtkSmartPointer<vtkRenderWindow>::New();
  vtkSmartPointer<vtkRenderer> renderer = vtkSmartPointer<vtkRenderer>::New();
  vtkSmartPointer<vtkMyInteractorStyleTrackballCamera> style =
      vtkSmartPointer<vtkMyInteractorStyleTrackballCamera>::New();
  vtkIdType triangles = 0;

  PickScene() {
    auto plane = vtkSmartPointer<vtkPlaneSource>::New();
    plane->SetOrigin(0, 0, 0);
    plane->SetPoint1(1000, 0, 0);
    plane->SetPoint2(0, 500, 0);
    plane->SetResolution(kCellsX, kCellsY);
    auto triangulate = vtkSmartPointer<vtkTriangleFilter>::New();
    triangulate->SetInputConnection(plane->GetOutputPort());
    triangulate->Update();
    vtkPolyData* surface = triangulate->GetOutput();
    // A wavy topography, so the picker meets a real relief.
    vtkPoints* points = surface->GetPoints();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
      double p[3];
      points->GetPoint(i, p);
      points->SetPoint(i, p[0], p[1], 5 * std::sin(p[0] / 40) * std::cos(p[1] / 30));
    }
    triangles = surface->GetNumberOfCells();
    auto mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputData(surface);
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    renderer->AddActor(actor);
    window->SetSize(kViewWidth, kViewHeight);
    window->AddRenderer(renderer);
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->SetPosition(500, 250, 2000);
    camera->SetFocalPoint(500, 250, 0);
    camera->SetViewUp(0, 1, 0);
    renderer->ResetCamera();
    style->SetCurrentRenderer(renderer);
    style->pick_mode = 3;
    style->pick_step = 0;
  }
};

PickScene& scene() {
  static PickScene s;
  return s;
}

void BM_ObjectsPickOnSurface(benchmark::State& state) {
  PickScene& s = scene();
  int k = 0, hits = 0;
  for (auto _ : state) {
    // Pixels over the middle of the view, where the surface is.
    const int x = 200 + (k * 37) % 400;
    const int y = 250 + (k * 53) % 100;
    ++k;
    double point[3];
    hits += s.style->pick_point(x, y, point) ? 1 : 0;
    benchmark::DoNotOptimize(point);
  }
  state.counters["triangles"] = static_cast<double>(s.triangles);
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(k);
}
BENCHMARK(BM_ObjectsPickOnSurface)->Unit(benchmark::kMillisecond);

void BM_ObjectsPickOnBackground(benchmark::State& state) {
  PickScene& s = scene();
  int hits = 0;
  for (auto _ : state) {
    double point[3];
    hits += s.style->pick_point(5, 5, point) ? 1 : 0;
    benchmark::DoNotOptimize(point);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_ObjectsPickOnBackground)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
