// The delimited-text import on a 1M-line X Y Z file: opening it (reading the
// lines, guessing the separator, the first preview of 100 rows) and the
// final parse of every line with the three columns taken as numbers. The
// file is made here, in a temp folder, and is in the page cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "code/wxvtkpanel/text_import/delimited_text_import.h"
#include "core/text_file.h"

namespace {

constexpr int kLines = 1000 * 1000;

std::string g_path;

void make_file(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> d(0, 1000);
  for (int i = 0; i < kLines; ++i) std::fprintf(f, "%.3f %.3f %.3f\n", d(rng), 5000 + d(rng), d(rng) / 10);
  std::fclose(f);
}

ImportOptions options_for(const DelimitedTextImport& table) {
  ImportOptions o;
  o.space = guess_separator(table.lines) == ImportSeparator::kSpace;
  o.last_line = static_cast<int64_t>(table.lines.count) - 1;
  return o;
}

bool open_file(DelimitedTextImport& table) {
  if (!read_text_file_lines(table.lines, wstring_from_narrow(g_path.c_str()))) return false;
  return table.split_lines(options_for(table), false);
}

void BM_open_and_first_preview(benchmark::State& state) {
  for (auto _ : state) {
    DelimitedTextImport table;
    if (!open_file(table)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(table.rows.data);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_final_parse_three_columns(benchmark::State& state) {
  DelimitedTextImport table;
  if (!open_file(table)) state.SkipWithError("open failed");
  const ImportOptions o = options_for(table);
  for (auto _ : state) {
    if (!table.split_lines(o, true)) state.SkipWithError("parse failed");
    for (uint64_t k = 0; k < 3; ++k) {
      DoubleArray column = table.column_values(k);
      if (column.count != static_cast<uint64_t>(kLines)) state.SkipWithError("short column");
      benchmark::DoNotOptimize(column.data);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_open_and_first_preview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_final_parse_three_columns)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_import_text_table_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  g_path = (dir / "xyz.txt").string();
  make_file(g_path);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}
