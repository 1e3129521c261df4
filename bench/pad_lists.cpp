// Adding 100 000 pad nodes on each side of a grid axis (the pad lists of a
// project file whose values are all given), as mesh generation does before
// it builds the grid.
#include <benchmark/benchmark.h>

#include "core/dyn_array.h"
#include "ert/mesh/grid_axes.h"

namespace {

void BM_MergePadLists(benchmark::State& state) {
  const uint64_t n = static_cast<uint64_t>(state.range(0));
  uint64_t nodes = 0;
  for (auto _ : state) {
    Int64Array pads_min, pads_max;
    DoubleArray axis, sizes = make_array<double>({1.0});
    if (!pads_min.resize(n) || !pads_max.resize(n) || !axis.resize(11)) state.SkipWithError("no memory");
    for (uint64_t i = 0; i < n; ++i) pads_min.data[i] = pads_max.data[i] = static_cast<int64_t>(i + 1);
    for (uint64_t i = 0; i < 11; ++i) axis.data[i] = static_cast<double>(i);
    if (!merge_axis_breaks(std::move(pads_min), std::move(pads_max), sizes, axis)) state.SkipWithError("failed");
    nodes = axis.count;
  }
  state.counters["pads"] = static_cast<double>(n);
  state.counters["axis_nodes"] = static_cast<double>(nodes);
}

BENCHMARK(BM_MergePadLists)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
