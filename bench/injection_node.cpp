// The injection node with 5,000 points: its first update (every bulb, pipe
// and label made), an update after one point moved (only that point
// touched), and the fill of its table's grid. The node is a real panel: the
// program needs an X display.
#include <wx/grid.h>

#include "bench/ert_bench_scene.h"
#include "code/geotech/ui/injection_node.h"
#include "code/geotech/ui/injection_tools.h"
#include "code/geotech/ui/pradel_node.h"

namespace {

constexpr uint64_t kPoints = 5000;

struct InjectionScene {
  BenchServices services;  // outlives the tree
  wxFrame* frame = nullptr;
  wxMyTreeCtrl* tree = nullptr;
  vtkNew<vtkRenderer> renderer;
  dv_GUIPanel_Inj* node = nullptr;

  InjectionScene() {
    register_injection_job_nodes(services.node_types);
    frame = new wxFrame(nullptr, wxID_ANY, "bench");
    tree = new wxMyTreeCtrl(services, frame, wxID_ANY, "tree", "/nonexistent/TreeIcons.bmp");
    tree->AddRoot("scene");
    node = dynamic_cast<dv_GUIPanel_Inj*>(
        create_scene_node(frame, tree, renderer, kInjectionNodeType, tree->GetRootItem(), nullptr));
    InjectionPoints& p = node->points;
    for (uint64_t i = 0; i < kPoints; ++i) {
      p.sequence.push_back(i % 4);
      p.x.push_back(static_cast<double>(i % 100));
      p.y.push_back(static_cast<double>(i / 100));
      p.z.push_back(-2);
      p.z_surf.push_back(0);
      p.level.push_back(0);
      p.foundation_base.push_back(0);
      p.foundation_depth.push_back(0);
      p.shots.push_back(10 + i % 50);
      p.kg_shots.push_back(2.5);
      p.max_subsidence.push_back(0);
    }
  }
  ~InjectionScene() { frame->Destroy(); }
};

InjectionScene& scene() {
  static InjectionScene* s = new InjectionScene;
  return *s;
}

void BM_FirstUpdate(benchmark::State& state) {
  dv_GUIPanel_Inj* node = scene().node;
  for (auto _ : state) {
    state.PauseTiming();
    // As when the node has just been made: no VTK objects yet.
    node->destroy_view();
    node->sphere_actors.clear();
    state.ResumeTiming();
    node->update_view();
  }
}
BENCHMARK(BM_FirstUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UpdateAfterOnePointMoved(benchmark::State& state) {
  dv_GUIPanel_Inj* node = scene().node;
  node->update_view();
  double x = 0;
  for (auto _ : state) {
    node->points.x.data[kPoints / 2] = (x += 0.5);
    node->update_view();
  }
  if (node->last_update_touched != 1) state.SkipWithError("more than the moved point was touched");
}
BENCHMARK(BM_UpdateAfterOnePointMoved)->Unit(benchmark::kMillisecond);

void BM_TableFill(benchmark::State& state) {
  InjectionScene& s = scene();
  auto* grid = new wxGrid(s.frame, wxID_ANY);
  const InjectionPoints* records[] = {&s.node->points};
  for (auto _ : state) wxInj_Table::fill_grid(grid, records, 1, 1);
  grid->Destroy();
}
BENCHMARK(BM_TableFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return run_node_benchmarks(argc, argv, "the injection node"); }
