// One step of the developer test pane's grid fitting with 200 electrodes on
// its first 20 x 20 grid: the assignment compares every electrode with every
// interior node, so this is the step's worst moment. It must stay well
// inside the pane's 50 ms timer period.
#include <benchmark/benchmark.h>

#include <cmath>

#include "code/extras/point_cloud_mesh_test.h"

namespace {

constexpr int kElectrodes = 200;

Matrix electrode_table() {
  Matrix table;
  table.resize(kElectrodes, 3);
  for (int i = 0; i < kElectrodes; ++i) {
    // A jittered 20 x 10 layout, 5 m apart.
    table.at(i, 0) = (i % 20) * 5.0 + 1.3 * std::sin(i * 0.7);
    table.at(i, 1) = (i / 20) * 5.0 + 1.1 * std::cos(i * 1.3);
    table.at(i, 2) = 100;
  }
  return table;
}

void BM_MeshTestStep(benchmark::State& state) {
  const Matrix table = electrode_table();
  MeshTestGrid start;
  MeshTestValues values;
  mesh_test_start(start, values, table);
  for (auto _ : state) {
    state.PauseTiming();
    MeshTestGrid grid;
    grid.points.assign(start.points);
    grid.grid_x.assign(start.grid_x);
    grid.grid_y.assign(start.grid_y);
    grid.prev_x.assign(start.prev_x);
    grid.prev_y.assign(start.prev_y);
    values.step_count = 0;
    values.motion_history.release();
    state.ResumeTiming();
    benchmark::DoNotOptimize(run_point_cloud_mesh_test(grid, values));
  }
}
BENCHMARK(BM_MeshTestStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
