// One colour-scale update on a coloured node's values: the no-value markers
// left out, the automatic 10 % - 90 % range, the histogram picture and the
// statistics text; and, for comparison, the automatic range by a full sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "code/view3d/colour_scale_values.h"

namespace {

// Log-normal values (resistivities) with one no-value marker in a thousand.
DoubleArray make_values(uint64_t n) {
  DoubleArray values;
  values.resize(n);
  std::mt19937_64 rng(11);
  std::lognormal_distribution<double> dist(4.0, 1.2);
  for (uint64_t i = 0; i < n; ++i) {
    values.data[i] = i % 1000 == 999 ? std::numeric_limits<double>::quiet_NaN() : dist(rng);
  }
  return values;
}

void BM_ColourScaleUpdate(benchmark::State& state) {
  const DoubleArray source = make_values(static_cast<uint64_t>(state.range(0)));
  RgbImage image(kHistogramWidth, kHistogramHeight);
  for (auto _ : state) {
    DoubleArray values = finite_values(source);
    double lo = 0, hi = 0;
    auto_range(values, lo, hi);
    double first = 0, last = 0;
    draw_value_histogram(values, lo, hi, image, first, last);
    WString text = statistics_text(values);
    benchmark::DoNotOptimize(text.data);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ColourScaleUpdate)->Arg(5'000'000)->Unit(benchmark::kMillisecond);

// The automatic range by partial selection (arg 1, what the scale does) or
// by a full sort (arg 0); both give the same two values.
void BM_AutoRange(benchmark::State& state) {
  const DoubleArray source = finite_values(make_values(static_cast<uint64_t>(state.range(0))));
  const bool selection = state.range(1) != 0;
  for (auto _ : state) {
    DoubleArray values;
    values.copy_construct(source);
    double lo = 0, hi = 0;
    if (selection) {
      auto_range(values, lo, hi);
    } else {
      std::sort(values.data, values.data + values.count);
      const auto n = static_cast<double>(values.count - 1);
      lo = values.data[static_cast<uint64_t>(std::round(n * kAutoRangeLowRank))];
      hi = values.data[static_cast<uint64_t>(std::round(n * kAutoRangeHighRank))];
    }
    benchmark::DoNotOptimize(lo + hi);
  }
}
BENCHMARK(BM_AutoRange)->Args({5'000'000, 1})->Args({5'000'000, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
