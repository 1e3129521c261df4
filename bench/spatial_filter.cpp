// The spatial sequence filter on 20k quadrupoles of a 3-D survey: a local
// radius (a few electrode spacings), a radius that takes in a large part of
// the survey, and one that takes in all of it (every pair compared).
#include "ert/sequence/spatial_filter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "ert/model/solver_work_record.h"

namespace {

constexpr int kLines = 12;
constexpr int kPerLine = 48;
constexpr uint64_t kQuadrupoles = 20000;

struct Survey {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
};

// Twelve lines of 48 surface electrodes (2 m apart, lines 5 m apart) and
// dipole-dipole quadrupoles along the lines with measured values (Wenner
// spacings and starts drawn at random, so many share a position). With
// distinct set, the dipoles' lengths and separation are drawn apart, so
// that hardly two quadrupoles share a position.
void build_survey(Survey &s, uint64_t n, bool distinct = false) {
  for (int line = 0; line < kLines; ++line) {
    for (int i = 0; i < kPerLine; ++i) {
      ElectrodeRow e;
      e.x = 2.0 * i, e.y = 5.0 * line, e.z = e.terrain_elevation = 0.01 * i;
      e.cable_index = line, e.electrode_id = i;
      add_electrode(s.electrodes, e);
    }
  }
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> line_of(0, kLines - 1), start(0, kPerLine - 4), spacing(1, 8);
  std::uniform_real_distribution<double> volts(0.01, 1.0);
  init_quadrupole_ids(s.quadrupoles, n);
  for (uint64_t q = 0; q < n; ++q) {
    const int line = line_of(rng);
    const int a = spacing(rng);
    const int first = start(rng) % (kPerLine - 3 * a > 0 ? kPerLine - 3 * a : 1);
    const int64_t base = line * kPerLine + first;
    QuadrupoleRow row;
    row.id = static_cast<int64_t>(q) + 1;
    row.a = base, row.b = base + a, row.m = base + 2 * a, row.n = base + 3 * a;
    if (distinct) {
      // Four different electrodes of the line, drawn at random.
      std::uniform_int_distribution<int> pick(0, kPerLine - 1);
      int e[4] = {pick(rng), 0, 0, 0};
      do {
        e[1] = pick(rng), e[2] = pick(rng), e[3] = pick(rng);
      } while (e[1] == e[0] || e[2] == e[0] || e[2] == e[1] || e[3] == e[0] || e[3] == e[1] || e[3] == e[2]);
      row.a = line * kPerLine + e[0], row.b = line * kPerLine + e[1];
      row.m = line * kPerLine + e[2], row.n = line * kPerLine + e[3];
    }
    row.current = 100.0;
    row.voltage = volts(rng);
    set_quadrupole(s.quadrupoles, q, row);
  }
  truncate_quadrupoles(s.quadrupoles, n);
}

void BM_SpatialLocalMeans(benchmark::State &state) {
  Survey s;
  build_survey(s, kQuadrupoles);
  const double radius = static_cast<double>(state.range(0));
  for (auto _ : state) {
    DoubleArray rho, means;
    benchmark::DoNotOptimize(spatial_local_means(s.settings, s.electrodes, s.quadrupoles, radius, rho, means));
    benchmark::DoNotOptimize(means.data);
  }
  state.SetLabel("20k quadrupoles, radius " + std::to_string(state.range(0)) + " m");
}
BENCHMARK(BM_SpatialLocalMeans)->Arg(0)->Arg(3)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same with quadrupoles of four random electrodes of a line (positions
// almost all distinct), on 1 and 8 threads.
void BM_SpatialLocalMeansDistinctPositions(benchmark::State &state) {
  Survey s;
  build_survey(s, kQuadrupoles, true);
  const double radius = static_cast<double>(state.range(0));
  s.settings.pc_num_core = state.range(1);
  for (auto _ : state) {
    DoubleArray rho, means;
    benchmark::DoNotOptimize(spatial_local_means(s.settings, s.electrodes, s.quadrupoles, radius, rho, means));
    benchmark::DoNotOptimize(means.data);
  }
  state.SetLabel("20k quadrupoles, radius " + std::to_string(state.range(0)) + " m, " +
                 std::to_string(state.range(1)) + " threads");
}
BENCHMARK(BM_SpatialLocalMeansDistinctPositions)
    ->ArgsProduct({{3, 20, 1000}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
