// Updates of the nodes that show an ERT project: the electrode node with
// 2,000 electrodes (every per-point VTK object rebuilt) and the terrain
// layer of 100,000 points (point set and triangulated surface). The nodes are real panels: the
// program needs an X display (./dev bench runs it under its own server).
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cmath>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkRenderer.h>

#include "code/ert/electrode_node.h"
#include "code/ert/ert_root_node.h"
#include "code/ert/ert_topography_node.h"
#include "code/ert/mesh_nodes.h"
#include "code/ert/topography_nodes.h"
#include "code/wxvtkpanel/my_tree_ctrl.h"
#include "code/wxvtkpanel/node_factory.h"
#include "ert/model/electrode_table.h"

namespace {

constexpr uint64_t kElectrodes = 2000;
constexpr uint64_t kLayerPoints = 100000;

struct Scene {
  wxFrame* frame = nullptr;
  wxMyTreeCtrl* tree = nullptr;
  vtkNew<vtkRenderer> renderer;
  dv_GUIPanel_ErtRoot* root = nullptr;

  Scene() {
    register_ert_root_node();
    register_electrode_node();
    register_topography_nodes();
    register_ert_topography_node();
    register_mesh_nodes();
    frame = new wxFrame(nullptr, wxID_ANY, "bench");
    tree = new wxMyTreeCtrl(frame, wxID_ANY, "tree", "/nonexistent/TreeIcons.bmp");
    tree->AddRoot("scene");
    ErtDataset data;
    fill(data);
    root = dynamic_cast<dv_GUIPanel_ErtRoot*>(
        create_scene_node(frame, tree, renderer, kErtRootNodeType, tree->GetRootItem(), &data));
    root->update_view();
  }

  // Electrodes 1 m apart on 20 cables of 100; a terrain of 100,000 points on a gently curved grid.
  static void fill(ErtDataset& data) {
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

  template <class Node>
  Node* find(BoxGUI* under) {
    for (uint64_t i = 0; i < under->children.count; ++i) {
      if (auto* node = dynamic_cast<Node*>(under->children.data[i])) return node;
      if (Node* below = find<Node>(under->children.data[i])) return below;
    }
    return nullptr;
  }
};

Scene& scene() {
  static Scene* s = new Scene;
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

int main(int argc, char** argv) {
  wxApp::SetInstance(new wxApp);
  int wx_argc = 1;
  if (!wxEntryStart(wx_argc, argv)) {
    std::fputs("no X display: the node updates were not measured\n", stderr);
    return 0;
  }
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}
