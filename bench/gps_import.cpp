// IMPORT of a GPS "bin" file of 100 000 and 500 000 records: a towed
// dipole-dipole array (electrodes 5 m apart, n 1 to 6) walked east along a
// parallel, one fix for every eight records, 5 m on from the last. The
// electrodes are laid on the track, snapped to a 1 m grid, ordered along
// the profile and stored, as the solver's IMPORT does; the time should grow
// linearly (or as n log n) with the records.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/scratch_folder.h"
#include "core/progress_node.h"
#include "core/wstring.h"
#include "ert/exchange/import_pipeline.h"
#include "tests/ert/instrument_fixtures.h"

namespace {

constexpr int64_t kRecordsPerFix = 8;
// 5 m east along 45.5 degrees north, in minutes of longitude.
constexpr double kFixStepMinutes = 5.0 / 1299.6;

std::string g_dir;

std::string gps_bin_path(int64_t records) {
  const std::string path = g_dir + "/track_" + std::to_string(records) + ".bin";
  if (std::filesystem::exists(path)) return path;
  fixture::Bytes file;
  file.u32(0x80000003).u8(9).zeros(1024).u32(1).u32(2).u32(3);  // layout 4 records follow
  for (int64_t i = 0; i < records; ++i) {
    fixture::Measurement m;
    const int n = 1 + static_cast<int>(i % 6);
    const double x[4] = {0, 5, 5.0 + 5 * n, 10.0 + 5 * n};
    for (int k = 0; k < 4; ++k) m.e[k].x = x[k];
    m.v = 10 + static_cast<double>(i % 13);
    m.dev1 = 1;
    m.kind = 12;
    // ddmm.mmmm: whole degrees times 100 plus the minutes below 60.
    const double minutes = static_cast<double>(i / kRecordsPerFix) * kFixStepMinutes;
    m.lat = 4530;
    m.lon = 700 + std::floor(minutes / 60) * 100 + std::fmod(minutes, 60);
    file.append(fixture::bin_record(m, 4));
  }
  std::ofstream(path, std::ios::binary) << file.b;
  return path;
}

void BM_import_gps_bin(benchmark::State& state) {
  ImportRequest request;
  request.ConfigFilePath = wstring_from_narrow(gps_bin_path(state.range(0)).c_str());
  request.ImportLevel = 3;
  uint64_t electrodes = 0;
  for (auto _ : state) {
    RunSettings settings;
    ElectrodeTable table;
    QuadrupoleTable quadrupoles;
    ProgressNode node;
    if (!import_dataset(node, request, settings, table, quadrupoles) || quadrupoles.count == 0) {
      state.SkipWithError("the import failed");
    }
    electrodes = table.count;
  }
  state.counters["electrodes"] = static_cast<double>(electrodes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_import_gps_bin)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return run_benchmarks_in_scratch_folder(argc, argv, "bench_gps_import", g_dir); }
