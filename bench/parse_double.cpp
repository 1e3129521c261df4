// Parsing real numbers: the consuming token API, the in-place scanner, a
// whole number list, and the C library's strtod as a reference, each over
// the same 1M values.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/number_scan.h"

namespace {

// Compares four ways of reading the same million numbers. The corpus is made on first use, before
// the timed loop of whichever benchmark asks first, and is only read afterwards. Each benchmark
// reports items per second over the same count, so the rates can be set side by side.
constexpr int kValues = 1000000;

// The same values in three forms: separate wide tokens, narrow strings for strtod, and one long
// text.
struct Corpus {
  WStringArray tokens;
  std::vector<std::string> narrow;
  WString list;  // every value in one text, separated by tabs
};

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus out;
    std::mt19937_64 rng(7);
    // A factor between -10 and 10 times a power of ten from -8 to 8 keeps the size of each value
    // at or below 1e9, with many small fractions.
    std::uniform_real_distribution<double> mant(-10, 10);
    std::uniform_int_distribution<int> ex(-8, 8);
    out.tokens.resize(kValues);
    DoubleArray values;
    values.resize(kValues);
    for (int i = 0; i < kValues; ++i) {
      // Mixed lengths: plain integers, short decimals and 15-digit values.
      double v = mant(rng) * std::pow(10.0, ex(rng));
      // Rounding takes small values to zero: at i = 3, a value of 0.0004 would become 0.
      if (i % 3 == 0) v = std::round(v);
      values.data[i] = v;
      out.tokens.data[i] = format_double(v);
      const auto view = out.tokens.data[i].view();
      // Copies the token unit by unit into chars, which works because number text is plain ASCII.
      out.narrow.emplace_back(view.begin(), view.end());
    }
    out.list = format_vector(values);
    return out;
  }();
  return c;
}

void BM_parse_double_token(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    double sum = 0;
    for (uint64_t i = 0; i < c.tokens.count; ++i) {
      double v = 0;
      // The copy is inside the timed loop, so this figure includes it, while the in-place scan
      // below has no such cost.
      parse_double(copy_wstring(c.tokens.data[i]), v);  // callers hand over a copy
      // The sum uses each parsed value, which keeps the compiler from dropping the calls.
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_scan_double_in_place(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    double sum = 0;
    for (uint64_t i = 0; i < c.tokens.count; ++i) {
      double v = 0;
      scan_double(c.tokens.data[i].data, c.tokens.data[i].length(), v);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_parse_double_list(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    DoubleArray values;
    // The whole list is copied in each iteration too, and the result array starts empty, so its
    // growth is measured as well.
    parse_double_list(copy_wstring(c.list), values);
    benchmark::DoNotOptimize(values.data);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_strtod_reference(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& s : c.narrow) sum += std::strtod(s.c_str(), nullptr);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

}  // namespace

BENCHMARK(BM_parse_double_token)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scan_double_in_place)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_parse_double_list)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_strtod_reference)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
