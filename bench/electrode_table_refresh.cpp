// The electrode table's refresh on a project of 10,000 electrodes (every
// cell rewritten from the project, as each update cycle of the root does),
// unsorted and sorted by a coordinate. The table is a real grid: the program
// needs an X display (./dev bench runs it under its own server).
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/init.h>

#include <vtkNew.h>
#include <vtkRenderer.h>

#include "code/ert/electrode_table_tool.h"
#include "code/ert/ert_root_node.h"
#include "code/wxvtkpanel/my_tree_ctrl.h"
#include "code/wxvtkpanel/node_factory.h"
#include "ert/model/electrode_table.h"

namespace {

constexpr uint64_t kElectrodes = 10000;

struct Scene {
  wxFrame* frame = nullptr;
  wxMyTreeCtrl* tree = nullptr;
  vtkNew<vtkRenderer> renderer;
  dv_GUIPanel_ErtRoot* root = nullptr;
  wxErtET_ElecTable* table = nullptr;

  Scene() {
    register_ert_root_node();
    frame = new wxFrame(nullptr, wxID_ANY, "bench");
    tree = new wxMyTreeCtrl(frame, wxID_ANY, "tree", "/nonexistent/TreeIcons.bmp");
    tree->AddRoot("scene");
    ErtDataset data;
    // 100 cables of 100 electrodes, 1 m apart, 5 m between cables.
    for (int c = 0; c < 100; ++c) data.electrodes.cable_names.push_back_copy(wstring_from_narrow("L"));
    for (uint64_t i = 0; i < kElectrodes; ++i) {
      ElectrodeRow row;
      row.x = static_cast<double>(i % 100) + 0.123456;
      row.y = 5.0 * static_cast<double>(i / 100);
      row.z = 0.001 * static_cast<double>(i);
      row.terrain_elevation = row.z;
      row.cable_index = static_cast<int64_t>(i / 100);
      row.electrode_id = static_cast<int64_t>(i % 100);
      add_electrode(data.electrodes, row);
    }
    root = dynamic_cast<dv_GUIPanel_ErtRoot*>(
        create_scene_node(frame, tree, renderer, kErtRootNodeType, tree->GetRootItem(), &data));
    auto* host = new wxFrame(nullptr, wxID_ANY, "table");
    table = new wxErtET_ElecTable(host, root, root);
  }
};

Scene& scene() {
  static Scene* s = new Scene;
  return *s;
}

void BM_TableRefresh(benchmark::State& state) {
  wxErtET_ElecTable* table = scene().table;
  table->sort = TableSort();
  for (auto _ : state) table->fill_table();
  state.counters["rows"] = static_cast<double>(table->grid->GetNumberRows());
}

void BM_TableRefreshSortedByX(benchmark::State& state) {
  wxErtET_ElecTable* table = scene().table;
  table->sort = TableSort{kColX, false, false};
  for (auto _ : state) table->fill_table();
  state.counters["rows"] = static_cast<double>(table->grid->GetNumberRows());
}

}  // namespace

BENCHMARK(BM_TableRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRefreshSortedByX)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  wxApp::SetInstance(new wxApp);
  int wx_argc = 1;
  if (!wxEntryStart(wx_argc, argv)) {
    std::fputs("no X display: the table refresh was not measured\n", stderr);
    return 0;
  }
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxEntryCleanup();
  return 0;
}
