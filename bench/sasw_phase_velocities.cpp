// The surface-wave inversion's phase-velocity step: one shot recorded by
// 96 receivers 1 m apart (2 s records at 1 ms, sines every 0.5 Hz from 5
// to 80 Hz on a curve no straight line follows), measured from 10 to 70 Hz
// in steps of 0.5 Hz with the reference line refined. CPU time of the
// calling thread, which runs the whole step.
//
// The step's time is also given per time of the shot's 96 spectra alone
// (the part every version of the step shares), a ratio that the machine's
// load moves far less than either time; it must stay within 1.2 times the
// ratio the step had before its branches were voted on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <numbers>

#include "code/seismic/engine/sasw_inversion.h"
#include "core/program_log.h"

namespace {

constexpr double kInterval = 0.001;  // s
constexpr uint64_t kSamples = 2000;
constexpr uint64_t kReceivers = 96;
constexpr double kStep = 0.5;  // Hz, of the traces' sines and of the axis
// Step time per spectra time before the vote (measured 1.29 to 1.33).
constexpr double kRatioBeforeVote = 1.33;
constexpr double kAllowedSlowdown = 1.2;

// Falls from about 370 m/s at 5 Hz to 186 m/s above 40 Hz.
double curve_velocity(double f) { return 186.0 + 186.0 / (1.0 + std::pow(f / 15.0, 4.0)); }

struct Shot {
  SeismicSettings settings;
  SeismicPointSet sources, receivers;
  SeismogramList seismograms;
  SeismicGrid grid;
  DoubleArray frequencies;

  Shot() {
    settings.inv_filterdata = false;
    settings.inv_computedefaultmodel = false;
    settings.inv_vs_min = 500.0;
    settings.inv_vs_max = 200.0;
    // One group: the shot's receivers, channels 0, 1, 2, ... at x = 0.
    sources.append_copy_of_last(false);
    for (uint64_t r = 0; r < kReceivers; ++r) receivers.append_copy_of_last(true);
    seismograms.source.resize(1);
    seismograms.receiver_group.resize(1);
    seismograms.traces.resize(1);
    seismograms.sampling.resize(1);
    seismograms.source.data[0] = 0;
    seismograms.receiver_group.data[0] = 0;
    seismograms.sampling.data[0] = kInterval;
    Matrix& traces = seismograms.traces.data[0];
    traces.resize(kReceivers, kSamples);
    traces.fill(0.0);
    for (uint64_t r = 0; r < kReceivers; ++r) {
      const double d = 2.0 + static_cast<double>(r);
      receivers.x.data[r] = d;
      for (double f = 5.0; f <= 80.0; f += kStep) {
        const double delay = d / curve_velocity(f);
        for (uint64_t i = 0; i < kSamples; ++i) {
          const double t = static_cast<double>(i) * kInterval;
          traces.at(r, i) += std::sin(2.0 * std::numbers::pi * f * (t - delay)) / std::sqrt(1.0 + d);
        }
      }
    }
    const uint64_t n = static_cast<uint64_t>(std::lround((70.0 - 10.0) / kStep)) + 1;
    frequencies.resize(n);
    for (uint64_t k = 0; k < n; ++k) frequencies.data[k] = 10.0 + kStep * static_cast<double>(k);
  }
};

void quiet(ProgramLogKind, const WString&) {}

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// CPU seconds of computing the spectra of the shot's traces, as the step
// does first.
double spectra_seconds(const Shot& shot) {
  const Matrix& traces = shot.seismograms.traces.data[0];
  DoubleArray times;
  times.resize(traces.cols);
  for (uint64_t i = 0; i < traces.cols; ++i) times.data[i] = static_cast<double>(i) * kInterval;
  const double t0 = cpu_seconds();
  for (uint64_t r = 0; r < traces.rows; ++r) {
    const ComplexArray x = compute_trace_spectrum(times, traces.get_row(r), shot.frequencies);
    benchmark::DoNotOptimize(x.data);
  }
  return cpu_seconds() - t0;
}

void BM_SaswPhaseVelocities(benchmark::State& state) {
  set_program_log_sink(quiet);
  static Shot shot;
  SaswPairTable pairs;
  Matrix velocities;
  double step = 0.0, spectra = 0.0;
  for (auto _ : state) {
    const double t0 = cpu_seconds();
    if (!compute_sasw_phase_velocities(shot.settings, shot.sources, shot.receivers, shot.seismograms, shot.grid,
                                       shot.frequencies, pairs, velocities, nullptr)) {
      state.SkipWithError("phase velocities failed");
    }
    step += cpu_seconds() - t0;
    state.PauseTiming();
    spectra += spectra_seconds(shot);
    state.ResumeTiming();
  }
  // What the step keeps, and how much of it is within 5 % of the curve.
  uint64_t kept = 0, right = 0;
  for (uint64_t p = 0; p < velocities.rows; ++p) {
    for (uint64_t k = 0; k < velocities.cols; ++k) {
      const double c = velocities.at(p, k), truth = curve_velocity(shot.frequencies.data[k]);
      kept += c > 0.0;
      right += c > 0.0 && std::fabs(c - truth) <= 0.05 * truth;
    }
  }
  state.counters["pairs"] = static_cast<double>(pairs.count);
  state.counters["velocities"] = static_cast<double>(kept);
  state.counters["right"] = static_cast<double>(right);
  const double ratio = step / spectra;
  state.counters["per_spectra"] = ratio;
  if (ratio > kAllowedSlowdown * kRatioBeforeVote) state.SkipWithError("the step is slower than allowed");
}

}  // namespace

BENCHMARK(BM_SaswPhaseVelocities)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
