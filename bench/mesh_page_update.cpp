// One refresh of the real mesh settings page (update_view: widgets written
// into the settings, the element-size table refilled, every status row
// recomputed with the rotation search, the page laid out) for a foreground
// of 1000 x nodes and 1000 electrodes, on the main thread. The program
// needs an X display (./dev bench runs it under its own server).
#include "bench/ert_bench_scene.h"
#include "code/ert/mesh_settings/ui/mesh_settings_page.h"
#include "ert/model/electrode_table.h"

namespace {

// Ten lines of 100 electrodes 5 m apart; ten of them remote poles.
ErtDataset& dataset() {
  static ErtDataset* data = [] {
    auto* d = new ErtDataset;
    d->electrodes.cable_names.push_back_copy(wstring_from_narrow("L"));
    for (int line = 0; line < 10; ++line) {
      for (int i = 0; i < 100; ++i) {
        ElectrodeRow e;
        e.x = 5.0 * i + 0.5 * line;
        e.y = 5.0 * line;
        e.remote = line == 9 && i % 10 == 0 ? 1 : 0;
        if (e.remote) e.x = 2000.0 + i;
        e.electrode_id = i;
        add_electrode(d->electrodes, e);
      }
    }
    d->settings.foreground_x_max.get().data[0] = 499.5;  // 0..499.5 m at 0.5 m: 1000 nodes
    d->settings.foreground_y_max.get().data[0] = 45;
    return d;
  }();
  return *data;
}

ErtAt_CnfgPan_Mesh* page() {
  static ErtAt_CnfgPan_Mesh* p = [] {
    auto* scene = new ErtBenchScene(dataset());
    auto* host = new wxFrame(nullptr, wxID_ANY, "mesh page");
    return new ErtAt_CnfgPan_Mesh(host, scene->root, scene->root, nullptr);
  }();
  return p;
}

void BM_MeshPageUpdate(benchmark::State& state) {
  ErtAt_CnfgPan_Mesh* p = page();
  for (auto _ : state) p->update_view();
  state.counters["rotation"] = p->suggested_rotation;
}

}  // namespace

BENCHMARK(BM_MeshPageUpdate)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return run_node_benchmarks(argc, argv, "the mesh page refresh was"); }
