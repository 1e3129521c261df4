// "Filter And Stack" on a field folder: 200 SEG-2 files of 48 traces x 4000
// samples (40 shot positions x 5 repetitions of one line), summed per shot
// and band-pass filtered 20..150 Hz on one thread per processor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "code/seismic/engine/seg2_file.h"
#include "code/seismic/trace_batch.h"

namespace {

// Writes a folder of synthetic shot files once, then times the filter and stack call on it. The
// folder object creates the files in its constructor and deletes them in its destructor, so they
// last from the first benchmark call to the program's exit.
constexpr int kShots = 40, kRepetitions = 5;
constexpr uint64_t kTraces = 48, kSamples = 4000;

WString narrow_text(const std::string& s) { return wstring_from_narrow(s.c_str()); }

struct Folder {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "brelith_bench_filter_and_stack";
  Folder() {
    // Clears what an interrupted earlier run may have left, so that the folder starts with exactly
    // the 200 files written below.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    Matrix traces;
    traces.resize(kTraces, kSamples);
    DoubleArray offsets;
    for (uint64_t r = 0; r < kTraces; ++r) offsets.push_back(static_cast<double>(r + 1));
    for (int shot = 0; shot < kShots; ++shot) {
      for (int rep = 1; rep <= kRepetitions; ++rep) {
        for (uint64_t c = 0; c < kSamples; ++c) {
          for (uint64_t r = 0; r < kTraces; ++r) {
            // The repetition shifts the phase and the shot adds a constant, so no two files hold
            // the same samples.
            traces.at(r, c) = std::sin(0.05 * static_cast<double>(c + r) + rep) + 0.01 * static_cast<double>(shot);
          }
        }
        char name[64];
        // Starting at 100 keeps the shot at three digits and the repetition at one: shot 3,
        // repetition 2 becomes L_1032_01.sg2.
        std::snprintf(name, sizeof name, "L_%d%d_01.sg2", 100 + shot, rep);
        write_seg2(narrow_text((path / name).string()), traces, offsets, 0.0005);
      }
    }
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

void BM_FilterAndStack(benchmark::State& state) {
  static Folder folder;
  // hardware_concurrency may return 0 when the count is unknown; at least one thread is asked for.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  uint64_t written = 0;
  for (auto _ : state) {
    written = filter_and_stack_folder(narrow_text(folder.path.string() + "/"), 20, 150, threads);
  }
  state.counters["stacks"] = static_cast<double>(written);
  state.counters["threads"] = threads;
  state.SetItemsProcessed(state.iterations() * kShots * kRepetitions);
}

}  // namespace

BENCHMARK(BM_FilterAndStack)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
