// The two-station Vs estimate: 20 shots recorded by 48 receivers on a line
// (1024 samples, a pulse at 500 m/s), over a 40 x 40 x 15 node model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "code/seismic/two_station.h"

namespace {

// Times the two-station estimate on a synthetic survey whose wave speed is known. The constructor
// places the receivers first, because the traces of each shot are computed from the source and
// receiver positions, and then lays out the model nodes. The survey is built once, outside the
// timed loop, and the passes write to the same model.
constexpr uint64_t kShots = 20, kReceivers = 48, kSamples = 1024;
constexpr uint64_t kNx = 40, kNy = 40, kNz = 15;

struct Survey {
  SeismicPointSet sources, receivers;
  SeismogramList seismograms;
  SeismicGrid model;

  Survey() {
    for (uint64_t r = 0; r < kReceivers; ++r) {
      receivers.append_copy_of_last(true);
      receivers.x.data[r] = 2.0 + 1.5 * static_cast<double>(r);
      receivers.y.data[r] = 40;
    }
    for (uint64_t s = 0; s < kShots; ++s) {
      sources.append_copy_of_last(false);
      // Even shots lie left of the receiver line (-5, -7, ... -23) and odd ones right of it (81,
      // 83, ... 99), so waves cross the line both ways.
      sources.x.data[s] = s % 2 == 0 ? -5.0 - static_cast<double>(s) : 80.0 + static_cast<double>(s);
      sources.y.data[s] = 40 + static_cast<double>(s % 5);
      Matrix traces;
      traces.resize(kReceivers, kSamples);
      for (uint64_t r = 0; r < kReceivers; ++r) {
        const double dx = receivers.x.data[r] - sources.x.data[s], dy = receivers.y.data[r] - sources.y.data[s];
        const double arrival = 0.05 + std::sqrt(dx * dx + dy * dy) / 500.0;
        for (uint64_t n = 0; n < kSamples; ++n) {
          // A 40 Hz Ricker pulse that peaks with value 1 at the arrival time. Shot 0 is 7 m from
          // receiver 0, so it arrives at 0.05 + 7 / 500 = 0.064 s, sample 64.
          const double a = std::numbers::pi * 40 * (static_cast<double>(n) * 0.001 - arrival);
          traces.at(r, n) = (1 - 2 * a * a) * std::exp(-a * a);
        }
      }
      seismograms.names.push_back_copy(wstring_from_narrow("shot.sg2"));
      seismograms.source.push_back(static_cast<int64_t>(s));
      seismograms.receiver_group.push_back(0);
      seismograms.traces.append(std::move(traces));
      // The lists run in parallel, one entry per shot; this interval must match the 0.001 s step
      // used to compute the traces.
      seismograms.sampling.push_back(0.001);
    }
    model.allocate(kNx, kNy, kNz, kNx - 1, kNy - 1, kNz - 1);
    for (uint64_t k = 0; k < kNz; ++k)
      for (uint64_t j = 0; j < kNy; ++j)
        for (uint64_t i = 0; i < kNx; ++i) {
          const uint64_t n = model.node_index(i, j, k);
          model.nodes.at(n, 0) = 2.0 * static_cast<double>(i);
          model.nodes.at(n, 1) = 2.0 * static_cast<double>(j);
          model.nodes.at(n, 2) = -1.0 * static_cast<double>(k);
        }
  }
};

void BM_TwoStation(benchmark::State& state) {
  static Survey survey;
  uint64_t reached = 0;
  for (auto _ : state) {
    run_two_station(TwoStationSettings(), survey.sources, survey.receivers, survey.seismograms, survey.model);
    // Reset on each pass, so the counter reports the nonzero cells after the last run and not a
    // sum over the passes.
    reached = 0;
    for (uint64_t c = 0; c < survey.model.vs.count; ++c) reached += survey.model.vs.data[c] != 0;
  }
  state.counters["cells_reached"] = static_cast<double>(reached);
}

}  // namespace

BENCHMARK(BM_TwoStation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
