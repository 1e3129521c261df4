// Refresh of the derived per-quadrupole values (positions, apparent
// resistivities, distances) of a 3-D survey, with and without recomputing
// the positions, on one worker (the solver) and on every core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <thread>

#include "ert/model/derived_data.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

namespace {

constexpr int kLines = 12;
constexpr int kPerLine = 48;

struct Survey {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
};

// Twelve lines of 48 surface electrodes (2 m apart, lines 5 m apart) and n
// dipole-dipole quadrupoles along the lines; one row in ten shares its id
// with the row before it (two current injections of one measurement).
void build_survey(Survey& s, uint64_t n) {
  for (int line = 0; line < kLines; ++line) {
    for (int i = 0; i < kPerLine; ++i) {
      ElectrodeRow e;
      e.x = 2.0 * i, e.y = 5.0 * line, e.z = e.terrain_elevation = 0.01 * i;
      e.cable_index = line, e.electrode_id = i;
      add_electrode(s.electrodes, e);
    }
  }
  std::mt19937 rng(7);
  init_quadrupole_ids(s.quadrupoles, n);
  for (uint64_t q = 0; q < n; ++q) {
    const int line = static_cast<int>(rng() % kLines);
    const int a = 1 + static_cast<int>(rng() % 4);  // (k + 2) a stays below the line length
    const int k = 1 + static_cast<int>(rng() % 6);
    const int start = static_cast<int>(rng() % static_cast<uint32_t>(kPerLine - (k + 2) * a));
    const int64_t base = line * kPerLine;
    QuadrupoleRow r;
    r.id = q % 10 == 1 ? static_cast<int64_t>(q) - 1 : static_cast<int64_t>(q);
    r.a = base + start, r.b = base + start + a, r.m = base + start + (k + 1) * a, r.n = base + start + (k + 2) * a;
    r.k = 3.14159 * k * (k + 1) * (k + 2) * 2.0 * a;
    r.current = 500.0, r.voltage = 0.01 / k, r.std_voltage = 0.0001, r.calc_voltage = 0.009 / k;
    set_quadrupole(s.quadrupoles, q, r);
  }
  truncate_quadrupoles(s.quadrupoles, n);
}

int64_t workers_of(int64_t arg) {
  return arg > 0 ? arg : static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency()));
}

// Arguments: quadrupoles, recompute positions (1) or not (0), workers (0 = every core).
void BM_DatasetStatistics(benchmark::State& state) {
  Survey s;
  build_survey(s, static_cast<uint64_t>(state.range(0)));
  const bool recompute = state.range(1) != 0;
  const uint64_t workers = static_cast<uint64_t>(workers_of(state.range(2)));
  DerivedDataCache cache;
  update_dataset_statistics(cache, s.settings, s.electrodes, s.quadrupoles, workers);
  for (auto _ : state) {
    // Without position arrays the refresh must recompute them.
    if (recompute) cache.pos_x.release();
    if (!update_dataset_statistics(cache, s.settings, s.electrodes, s.quadrupoles, workers)) {
      state.SkipWithError("refresh failed");
      break;
    }
    benchmark::DoNotOptimize(cache.pos_z.data);
  }
  state.counters["workers"] = static_cast<double>(workers);
  state.counters["quadrupoles/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// Grouping by id alone: the index that replaces the scan of the whole table per quadrupole.
void BM_QuadrupoleGroups(benchmark::State& state) {
  Survey s;
  build_survey(s, static_cast<uint64_t>(state.range(0)));
  for (auto _ : state) {
    QuadrupoleGroups groups;
    build_quadrupole_groups(groups, s.quadrupoles);
    benchmark::DoNotOptimize(groups.order.data);
  }
}

}  // namespace

BENCHMARK(BM_DatasetStatistics)
    ->ArgsProduct({{10000, 50000}, {0, 1}, {1, 0}})
    ->ArgNames({"quadrupoles", "recompute", "workers"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_QuadrupoleGroups)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
