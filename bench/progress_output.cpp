// The progress window's hot path: one data line of an inversion over
// 100 000 measurements (four numbers each, about 6 MB) taken from the
// solver's output in pipe-sized blocks, split into its line, dispatched
// into data pairs with their RMS, and the count grid of one chart update.
// Throughput is reported in bytes per second of solver output.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "code/ert/run/convergence_chart_data.h"
#include "code/ert/run/progress_lines.h"
#include "core/number_format.h"

namespace {

constexpr int kMeasurements = 100000;

const std::string& data_line() {
  static const std::string line = [] {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> v(-0.9, -0.001);
    std::string out = "IDP: ";
    for (int i = 0; i < kMeasurements; ++i) {
      const double measured = v(rng), calculated = measured * (1.0 + 0.05 * (v(rng) + 0.45));
      for (double x : {measured, -1.0, calculated, -1.0}) {
        const WString text = format_double(x);
        for (char16_t c : text.view()) out.push_back(static_cast<char>(c));
        out.push_back('\t');
      }
      out.push_back('\t');
    }
    out += "\r\n";
    return out;
  }();
  return line;
}

void BM_ReadAndDispatchDataLine(benchmark::State& state) {
  const std::string& bytes = data_line();
  for (auto _ : state) {
    OutputLineSplitter splitter;
    ProgressState progress;
    progress.run_kind = 2;
    dispatch_progress_line(progress, WString(wstring_from_utf16(u"IIT: 1 1 10")), 0);
    for (size_t at = 0; at < bytes.size(); at += 65536) splitter.append(std::string_view(bytes).substr(at, 65536));
    WString line;
    while (splitter.next_line(line)) dispatch_progress_line(progress, line, 0);
    benchmark::DoNotOptimize(progress.data_pairs.rows);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["line_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadAndDispatchDataLine)->Unit(benchmark::kMillisecond);

void BM_ChartUpdateCountGrid(benchmark::State& state) {
  ProgressState progress;
  OutputLineSplitter splitter;
  splitter.append(data_line());
  WString line;
  splitter.next_line(line);
  dispatch_progress_line(progress, line, 0);
  for (auto _ : state) {
    const DataHistogram h = data_histogram(progress.data_pairs, true);
    benchmark::DoNotOptimize(h.cmax);
  }
}
BENCHMARK(BM_ChartUpdateCountGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
