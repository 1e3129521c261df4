// Updates of the nodes that show an ERT project: the electrode node with
// 2,000 electrodes (every per-point VTK object rebuilt) and the terrain
// layer of 100,000 points (point set and triangulated surface). The nodes are real panels: the
// program needs an X display (./dev bench runs it under its own server).
#include <cmath>

#include <vtkPoints.h>

#include "bench/ert_bench_scene.h"
#include "code/ert/ui/electrode_node.h"
#include "code/ert/ui/ert_topography_node.h"
#include "code/ert/ui/mesh_nodes.h"
#include "code/ert/ui/topography_nodes.h"
#include "ert/model/electrode_table.h"

namespace {

constexpr uint64_t kElectrodes = 2000;
constexpr uint64_t kLayerPoints = 100000;

// Electrodes 1 m apart on 20 cables of 100; a terrain of 100,000 points on a gently curved grid.
void fill(ErtDataset& data) {
  for (int c = 0; c < 20; ++c) data.electrodes.cable_names.push_back_copy(wstring_from_narrow("L"));
  for (uint64_t i = 0; i < kElectrodes; ++i) {
    ElectrodeRow row;
    row.x = static_cast<double>(i % 100);
    row.y = 5.0 * static_cast<double>(i / 100);
    row.cable_index = static_cast<int64_t>(i / 100);
    row.electrode_id = static_cast<int64_t>(i % 100);
    add_electrode(data.electrodes, row);
  }
  SurfaceSet& layers = data.topography;
  layers.surface_x.resize(1);
  layers.surface_y.resize(1);
  layers.surface_z.resize(1);
  layers.is_topography = make_array<uint8_t>({1});
  const uint64_t side = static_cast<uint64_t>(std::sqrt(static_cast<double>(kLayerPoints)));
  for (uint64_t p = 0; p < side * side; ++p) {
    const double x = static_cast<double>(p % side), y = static_cast<double>(p / side);
    layers.surface_x.data[0].push_back(x);
    layers.surface_y.data[0].push_back(y);
    layers.surface_z.data[0].push_back(std::sin(0.05 * x) + std::cos(0.03 * y));
  }
}

ErtBenchScene& scene() {
  static ErtBenchScene* s = [] {
    ErtDataset data;
    fill(data);
    return new ErtBenchScene(data, {&register_electrode_node, &register_topography_nodes,
                                    &register_ert_topography_node, &register_mesh_nodes});
  }();
  return *s;
}

void BM_ElectrodeNodeUpdate(benchmark::State& state) {
  auto* node = scene().find<dv_GUIPanel_ER_Elec>(scene().root);
  for (auto _ : state) node->update_view();
  state.counters["electrodes"] = static_cast<double>(node->marker_actors.size());
}

void BM_TerrainSurfaceUpdate(benchmark::State& state) {
  auto* layer = scene().find<dv_GUIPanel_SR_TopoLayer>(scene().root);
  for (auto _ : state) {
    take_change_stamp(scene().root->data.topography_stamp);
    layer->update_view();
  }
  state.counters["points"] = static_cast<double>(layer->points->GetNumberOfPoints());
}

}  // namespace

BENCHMARK(BM_ElectrodeNodeUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainSurfaceUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return run_node_benchmarks(argc, argv, "the node updates were"); }
