// Reading a 100 MB text file into lines, against a plain fread of the same
// file in the same run (the file is made here, in a temp folder, and is in
// the page cache for both). Both report bytes per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "core/number_format.h"
#include "core/text_file.h"

namespace {

constexpr uint64_t kFileBytes = 100ull * 1000 * 1000;

std::string g_path;
int64_t g_size = 0;

// Rows of three numbers as the project and table files hold them, CR LF ended.
void make_file(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> d(-1000, 1000);
  uint64_t written = 0;
  char line[256];
  while (written < kFileBytes) {
    const int n = std::snprintf(line, sizeof line, "%.15g\t%.6g\t%.3f\r\n", d(rng), d(rng), d(rng));
    std::fwrite(line, 1, static_cast<size_t>(n), f);
    written += static_cast<uint64_t>(n);
  }
  std::fclose(f);
  g_size = static_cast<int64_t>(written);
}

void BM_read_text_file_lines(benchmark::State& state) {
  uint64_t lines_read = 0;
  for (auto _ : state) {
    WStringArray lines;
    if (!read_text_file_lines(lines, wstring_from_narrow(g_path.c_str()))) state.SkipWithError("read failed");
    lines_read = lines.count;
    benchmark::DoNotOptimize(lines.data);
  }
  state.counters["lines"] = static_cast<double>(lines_read);
  state.SetBytesProcessed(state.iterations() * g_size);
}

void BM_fread_reference(benchmark::State& state) {
  std::string block(1 << 20, '\0');
  for (auto _ : state) {
    FILE* f = std::fopen(g_path.c_str(), "rb");
    uint64_t total = 0, lf = 0;
    size_t got = 0;
    while ((got = std::fread(block.data(), 1, block.size(), f)) > 0) {
      total += got;
      lf += static_cast<uint64_t>(block[got - 1] == '\n');
    }
    std::fclose(f);
    benchmark::DoNotOptimize(total + lf);
  }
  state.SetBytesProcessed(state.iterations() * g_size);
}

}  // namespace

BENCHMARK(BM_fread_reference)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_read_text_file_lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "bench_lines_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return 1;
  g_path = tmpl + "/lines.txt";
  make_file(g_path);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(tmpl);
  return 0;
}
