// The surface-wave inversion's hot paths: one model-update iteration on a
// 40 x 40 x 20 cell grid (1 m cells) with 4 shots of 24 receivers and 61
// frequencies, for 1, 2, 4 and all threads; and the time-variant band-pass
// of one shot of 48 traces of 4000 samples.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <thread>

#include "code/seismic/engine/sasw_inversion.h"
#include "core/program_log.h"

namespace {

constexpr double kInterval = 0.001;  // s
constexpr uint64_t kShots = 4;
constexpr uint64_t kReceivers = 24;

double line_velocity(double f) { return 400.0 - 3.0 * (f - 10.0); }

void fill_points(SeismicPointSet& set, uint64_t n) {
  set.x.resize(n);
  set.y.resize(n);
  set.z.resize(n);
  set.group.resize(n);
  set.channel.resize(n);
  set.id.resize(n);
  set.count = n;
}

// Sines at every integer frequency from 5 to 80 Hz with the line's phase
// velocity, as a receiver at distance d records them.
void record_trace(Matrix& traces, uint64_t row, double d) {
  for (uint64_t i = 0; i < traces.cols; ++i) traces.at(row, i) = 0.0;
  for (int f = 5; f <= 80; ++f) {
    for (uint64_t i = 0; i < traces.cols; ++i) {
      const double t = static_cast<double>(i) * kInterval;
      traces.at(row, i) += std::sin(2.0 * std::numbers::pi * f * (t - d / line_velocity(f))) / std::sqrt(1.0 + d);
    }
  }
}

struct Survey {
  SeismicSettings settings;
  SeismicPointSet sources, receivers;
  SeismogramList seismograms;
  SeismicGrid grid;
  DoubleArray frequencies;
  SaswPairTable pairs;
  Matrix velocities;

  // Shots at both ends of two receiver lines (y = -10 and y = 10), receivers
  // 1 m apart from x = 0; the grid spans x -4..36, y -20..20, z -20..0.
  Survey(uint64_t samples, uint64_t receivers_per_shot) {
    settings.inv_filterdata = false;
    settings.inv_computedefaultmodel = true;
    settings.inv_vs_min = 380.0;
    settings.inv_vs_max = 240.0;
    fill_points(sources, kShots);
    fill_points(receivers, kShots * receivers_per_shot);
    seismograms.source.resize(kShots);
    seismograms.receiver_group.resize(kShots);
    seismograms.traces.resize(kShots);
    seismograms.sampling.resize(kShots);
    for (uint64_t s = 0; s < kShots; ++s) {
      const double y = s < 2 ? -10.0 : 10.0;
      const double x = s % 2 == 0 ? -2.0 : static_cast<double>(receivers_per_shot) + 1.0;
      sources.x.data[s] = x;
      sources.y.data[s] = y;
      sources.z.data[s] = 0.0;
      seismograms.source.data[s] = static_cast<int64_t>(s);
      seismograms.receiver_group.data[s] = static_cast<int64_t>(s);
      seismograms.sampling.data[s] = kInterval;
      seismograms.traces.data[s].resize(receivers_per_shot, samples);
      for (uint64_t r = 0; r < receivers_per_shot; ++r) {
        const uint64_t i = s * receivers_per_shot + r;
        receivers.x.data[i] = static_cast<double>(r);
        receivers.y.data[i] = y;
        receivers.z.data[i] = 0.0;
        receivers.group.data[i] = static_cast<int64_t>(s);
        receivers.channel.data[i] = static_cast<int64_t>(r);
        record_trace(seismograms.traces.data[s], r, std::fabs(receivers.x.data[i] - x));
      }
    }
    grid.allocate(41, 41, 21, 40, 40, 20);
    for (uint64_t k = 0; k < 21; ++k) {
      for (uint64_t j = 0; j < 41; ++j) {
        for (uint64_t i = 0; i < 41; ++i) {
          const uint64_t n = grid.node_index(i, j, k);
          grid.nodes.at(n, 0) = -4.0 + static_cast<double>(i);
          grid.nodes.at(n, 1) = -20.0 + static_cast<double>(j);
          grid.nodes.at(n, 2) = -20.0 + static_cast<double>(k);
        }
      }
    }
    grid.vs.fill(300.0);
    frequencies.resize(61);
    for (uint64_t k = 0; k < 61; ++k) frequencies.data[k] = 10.0 + static_cast<double>(k);
  }
};

// Measured once: the kept pairs and velocities, and the layered starting model.
Survey& iteration_survey() {
  static Survey s(2000, kReceivers);
  static const bool measured = compute_sasw_phase_velocities(s.settings, s.sources, s.receivers, s.seismograms,
                                                             s.grid, s.frequencies, s.pairs, s.velocities, nullptr);
  (void)measured;
  return s;
}

void quiet(ProgramLogKind, const WString&) {}

void BM_SaswIteration(benchmark::State& state) {
  set_program_log_sink(quiet);
  Survey& s = iteration_survey();
  const uint64_t threads = static_cast<uint64_t>(state.range(0));
  SeismicGrid grid;
  for (auto _ : state) {
    state.PauseTiming();
    grid.assign(s.grid);
    state.ResumeTiming();
    if (!run_sasw_iteration(threads, s.settings, s.sources, s.receivers, grid, s.pairs, s.frequencies,
                            s.velocities)) {
      state.SkipWithError("iteration failed");
    }
  }
  uint64_t kept = 0;
  for (uint64_t i = 0; i < s.velocities.count; ++i) kept += s.velocities.data[i] > 0.0;
  state.counters["pairs"] = static_cast<double>(s.pairs.count);
  state.counters["velocities"] = static_cast<double>(kept);
}

void BM_FilterSeismogramTraces(benchmark::State& state) {
  static Survey s(4000, 48);
  for (auto _ : state) {
    Matrix out = filter_seismogram_traces(s.sources, s.receivers, s.seismograms, 0);
    benchmark::DoNotOptimize(out.data);
  }
}

}  // namespace

// The slots of the task runner are fixed by the first run of the process:
// the all-threads case runs first so that every case gets its thread count.
BENCHMARK(BM_SaswIteration)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Arg(4)
    ->Arg(2)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FilterSeismogramTraces)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
