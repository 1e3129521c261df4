// The electrode table's refresh on a project of 10,000 electrodes (every
// cell rewritten from the project, as each update cycle of the root does),
// unsorted and sorted by a coordinate. The table is a real grid: the program
// needs an X display (./dev bench runs it under its own server).
#include <wx/grid.h>

#include "bench/ert_bench_scene.h"
#include "code/ert/ui/electrode_table_tool.h"
#include "ert/model/electrode_table.h"

namespace {

constexpr uint64_t kElectrodes = 10000;

// 100 cables of 100 electrodes, 1 m apart, 5 m between cables.
ErtDataset& dataset() {
  static ErtDataset* data = [] {
    auto* d = new ErtDataset;
    for (int c = 0; c < 100; ++c) d->electrodes.cable_names.push_back_copy(wstring_from_narrow("L"));
    for (uint64_t i = 0; i < kElectrodes; ++i) {
      ElectrodeRow row;
      row.x = static_cast<double>(i % 100) + 0.123456;
      row.y = 5.0 * static_cast<double>(i / 100);
      row.z = 0.001 * static_cast<double>(i);
      row.terrain_elevation = row.z;
      row.cable_index = static_cast<int64_t>(i / 100);
      row.electrode_id = static_cast<int64_t>(i % 100);
      add_electrode(d->electrodes, row);
    }
    return d;
  }();
  return *data;
}

wxErtET_ElecTable* table() {
  static wxErtET_ElecTable* t = [] {
    auto* scene = new ErtBenchScene(dataset());
    auto* host = new wxFrame(nullptr, wxID_ANY, "table");
    return new wxErtET_ElecTable(host, scene->root, scene->root);
  }();
  return t;
}

void BM_TableRefresh(benchmark::State& state) {
  wxErtET_ElecTable* t = table();
  t->sort = TableSort();
  for (auto _ : state) t->fill_table();
  state.counters["rows"] = static_cast<double>(t->grid->GetNumberRows());
}

void BM_TableRefreshSortedByX(benchmark::State& state) {
  wxErtET_ElecTable* t = table();
  t->sort = TableSort{kColX, false, false};
  for (auto _ : state) t->fill_table();
  state.counters["rows"] = static_cast<double>(t->grid->GetNumberRows());
}

}  // namespace

BENCHMARK(BM_TableRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRefreshSortedByX)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return run_node_benchmarks(argc, argv, "the electrode table refresh was"); }
