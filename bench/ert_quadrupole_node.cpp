// Updates of the measurements node of an ERT project with 200,000
// quadrupoles: a plain update (the shown rows and their values refreshed,
// every point kept), and the update after the quadrupoles changed (derived
// values recomputed and every point rebuilt). The node is a real panel: the
// program needs an X display.
#include <vtkDoubleArray.h>
#include <vtkPoints.h>

#include "bench/ert_bench_scene.h"
#include "code/ert/ui/quadrupole_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

namespace {

constexpr int kLines = 12;
constexpr int kPerLine = 48;
constexpr uint64_t kQuadrupoles = 200000;

// Twelve lines of 48 surface electrodes 2 m apart and dipole-dipole rows
// along them with voltages, so the node shows apparent resistivities.
void fill(ErtDataset& data) {
  for (int line = 0; line < kLines; ++line) {
    data.electrodes.cable_names.push_back_copy(wstring_from_narrow("L"));
    for (int i = 0; i < kPerLine; ++i) {
      ElectrodeRow e;
      e.x = 2.0 * i;
      e.y = 5.0 * line;
      e.cable_index = line;
      e.electrode_id = i;
      add_electrode(data.electrodes, e);
    }
  }
  QuadrupoleTable& table = data.quadrupoles;
  init_quadrupole_ids(table, kQuadrupoles);
  for (uint64_t q = 0; q < kQuadrupoles; ++q) {
    const int64_t line = static_cast<int64_t>(q % kLines);
    const int64_t a = 1 + static_cast<int64_t>(q / kLines % 4);
    const int64_t start = static_cast<int64_t>(q / 48 % (kPerLine - 4 * a));
    QuadrupoleRow r;
    r.id = static_cast<int64_t>(q + 1);
    r.a = line * kPerLine + start;
    r.b = r.a + a;
    r.m = r.b + a;
    r.n = r.m + a;
    r.current = 500.0;
    r.voltage = 0.01 * (1.0 + static_cast<double>(q % 97) / 97.0);
    set_quadrupole(table, q, r);
  }
  truncate_quadrupoles(table, kQuadrupoles);
}

ErtBenchScene& scene() {
  static ErtBenchScene* s = [] {
    ErtDataset data;
    fill(data);
    return new ErtBenchScene(data, {&register_quadrupole_node});
  }();
  return *s;
}

dv_GUIPanel_ER_Quad* node() {
  static dv_GUIPanel_ER_Quad* n = scene().find<dv_GUIPanel_ER_Quad>(scene().root);
  return n;
}

void count_points(benchmark::State& state) {
  state.counters["points"] = static_cast<double>(node()->points->GetNumberOfPoints());
  state.counters["values"] = static_cast<double>(node()->scalars->GetNumberOfTuples());
}

void BM_QuadrupoleNodeUpdate(benchmark::State& state) {
  node()->update_view();
  for (auto _ : state) node()->update_view();
  count_points(state);
}

void BM_QuadrupoleNodeUpdateAfterChange(benchmark::State& state) {
  for (auto _ : state) {
    take_change_stamp(scene().root->data.quadrupole_stamp);
    node()->update_view();
  }
  count_points(state);
}

}  // namespace

BENCHMARK(BM_QuadrupoleNodeUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuadrupoleNodeUpdateAfterChange)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return run_node_benchmarks(argc, argv, "the updates of the measurements node were");
}
