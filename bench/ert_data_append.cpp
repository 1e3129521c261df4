// Appending a data file of 10 000 electrodes onto a project of 10 000: the
// electrode matching (every electrode found again: the quadrupoles-only
// road, the search's worst case) and the new-cables road of a file lying
// elsewhere, each with 20 000 quadrupoles.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "code/ert/data_in/data_append.h"

namespace {

constexpr int64_t kCables = 20;
constexpr int64_t kPerCable = 500;  // 10 000 electrodes
constexpr uint64_t kQuadrupoles = 20000;

// Twenty parallel lines of 500 electrodes 1 m apart, shifted by dx.
void build(ElectrodeTable& e, QuadrupoleTable& q, double dx) {
  e.clear();
  q.clear();
  for (int64_t c = 0; c < kCables; ++c) {
    e.cable_names.push_back_copy(wstring_from_narrow(("Line" + std::to_string(c)).c_str()));
    for (int64_t i = 0; i < kPerCable; ++i) {
      ElectrodeRow r;
      r.x = static_cast<double>(i) + dx, r.y = 5.0 * static_cast<double>(c);
      r.cable_index = c, r.electrode_id = i;
      add_electrode(e, r);
    }
  }
  init_quadrupole_ids(q, kQuadrupoles);
  for (uint64_t k = 0; k < kQuadrupoles; ++k) {
    const int64_t a = static_cast<int64_t>(k % (kCables * kPerCable - 3));
    QuadrupoleRow r;
    r.id = static_cast<int64_t>(k + 1);
    r.a = a, r.b = a + 1, r.m = a + 2, r.n = a + 3;
    r.current = 100, r.voltage = 0.01;
    set_quadrupole(q, k, r);
  }
  truncate_quadrupoles(q, kQuadrupoles);
}

void append_file(benchmark::State& state, double file_shift) {
  for (auto _ : state) {
    state.PauseTiming();
    ElectrodeTable project_e, file_e;
    QuadrupoleTable project_q, file_q;
    build(project_e, project_q, 0);
    build(file_e, file_q, file_shift);
    AppendCableNaming naming;
    state.ResumeTiming();
    benchmark::DoNotOptimize(merge_appended_file(project_e, project_q, file_e, file_q, naming));
  }
}

void BM_AppendMatchingElectrodes(benchmark::State& state) { append_file(state, 0.00005); }
void BM_AppendOnNewCables(benchmark::State& state) { append_file(state, 10000); }

BENCHMARK(BM_AppendMatchingElectrodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendOnNewCables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
