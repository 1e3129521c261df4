// Formatting real numbers: format_double (the standard text of the files)
// and format_number with the JSON conversion, against snprintf "%.15g" as a
// reference, each over the same 1M values.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "core/number_format.h"

namespace {

// Runs three ways of turning doubles into text over one shared list. Each benchmark fetches the
// list before its timed loop, so generating it is not measured. The text lengths are summed and
// handed to the benchmark library, which keeps the compiler from dropping the conversions.
constexpr int kValues = 1000000;

const std::vector<double>& values() {
  static const std::vector<double> v = [] {
    std::vector<double> out;
    out.reserve(kValues);
    // The fixed seed gives the same sequence in every run of the same build, so timings can be
    // compared.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> mant(-10, 10);
    std::uniform_int_distribution<int> ex(-20, 20);  // some need the fixed-notation rewrite
    for (int i = 0; i < kValues; ++i) {
      double x = mant(rng) * std::pow(10.0, ex(rng));
      // Every third value becomes whole, which mixes short texts with long ones; small ones such
      // as 3.2e-5 collapse to zero.
      if (i % 3 == 0) x = std::round(x);
      out.push_back(x);
    }
    return out;
  }();
  return v;
}

void BM_format_double(benchmark::State& state) {
  const auto& v = values();
  for (auto _ : state) {
    uint64_t chars = 0;
    for (double x : v) chars += format_double(x).length();
    benchmark::DoNotOptimize(chars);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_format_number_json(benchmark::State& state) {
  const auto& v = values();
  for (auto _ : state) {
    uint64_t chars = 0;
    for (double x : v) chars += format_number(x, u".15", u"g").length();
    benchmark::DoNotOptimize(chars);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_snprintf_reference(benchmark::State& state) {
  const auto& v = values();
  // Ample for "%.15g", whose longest finite result has 22 characters: sign, 15 digits, point and
  // an exponent such as e-308.
  char buf[64];
  for (auto _ : state) {
    uint64_t chars = 0;
    for (double x : v) chars += static_cast<uint64_t>(std::snprintf(buf, sizeof buf, "%.15g", x));
    benchmark::DoNotOptimize(chars);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

}  // namespace

BENCHMARK(BM_format_double)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_format_number_json)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_snprintf_reference)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
