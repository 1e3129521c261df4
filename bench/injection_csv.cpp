// The injection CSV text of 100,000 points (the whole-job export's work
// before the file write).
#include <benchmark/benchmark.h>

#include "code/geotech/injection_points.h"

namespace {

// Builds the synthetic points that the benchmark below turns into text. Each pass pushes one value
// to every column used here, so index i names the same point in all of them. The values depend on
// i alone, so repeated runs format the same data.
InjectionPoints make_points(uint64_t n) {
  InjectionPoints p;
  for (uint64_t i = 0; i < n; ++i) {
    p.sequence.push_back(i % 4);
    p.x.push_back(0.25 * static_cast<double>(i));
    p.y.push_back(-3.125 * static_cast<double>(i % 97));
    p.z.push_back(-1.5);
    p.z_surf.push_back(0.3);
    p.level.push_back(i % 16);
    p.foundation_base.push_back(0.6);
    p.foundation_depth.push_back(1.2);
    p.shots.push_back(i % 200);
    // Points 0, 7, 14 and so on get 0.0 and the rest 2.5.
    p.kg_shots.push_back(i % 7 == 0 ? 0.0 : 2.5);
    p.max_subsidence.push_back(static_cast<uint8_t>(i % 2));
  }
  return p;
}

void BM_InjectionCsvText(benchmark::State& state) {
  const InjectionPoints points = make_points(static_cast<uint64_t>(state.range(0)));
  // Built before the loop, so only the formatting is timed.
  const InjectionPoints* records[] = {&points};
  for (auto _ : state) {
    WString text = injections_csv_text(records, 1, 1);
    benchmark::DoNotOptimize(text.data);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InjectionCsvText)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
