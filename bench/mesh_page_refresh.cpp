// One refresh of the mesh settings page's checks on the main thread:
// homogeneity, the rotation search over 91 angles, the padded mesh size and
// the foreground and background bounds, for a foreground of 1000 x nodes
// and 1000 electrodes (ten lines of 100, one of them remote poles).
#include <benchmark/benchmark.h>

#include "code/ert/mesh_settings/mesh_page_checks.h"
#include "ert/model/electrode_table.h"
#include "ert/model/run_settings.h"

namespace {

void build(RunSettings& settings, ElectrodeTable& electrodes) {
  settings.foreground_x_max.get().data[0] = 499.5;  // 0..499.5 m at 0.5 m: 1000 nodes
  settings.foreground_y_max.get().data[0] = 45;
  for (int line = 0; line < 10; ++line) {
    for (int i = 0; i < 100; ++i) {
      ElectrodeRow e;
      e.x = 5.0 * i + 0.5 * line;
      e.y = 5.0 * line;
      e.remote = line == 9 && i % 10 == 0 ? 1 : 0;
      if (e.remote) e.x = 2000.0 + i;
      e.electrode_id = i;
      e.cable_index = 0;
      add_electrode(electrodes, e);
    }
  }
}

void BM_MeshPageRefresh(benchmark::State& state) {
  RunSettings settings;
  ElectrodeTable electrodes;
  build(settings, electrodes);
  const WString prefix = wstring_from_utf16(u"rotate: ");
  for (auto _ : state) {
    MeshPageStatus status = mesh_page_status(settings, electrodes, prefix);
    benchmark::DoNotOptimize(status.size.total);
    benchmark::DoNotOptimize(surface_elevation_check(true, electrodes));
  }
}
BENCHMARK(BM_MeshPageRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
