// The multi-transmitter merge of three ".rpp"-sized files of 50 000
// measurements each on 96 shared electrodes: taking the files in, pooling
// the coincident electrodes and the reorder by sequence id and current pair
// (which must stay n log n).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "code/ert/data_in/multi_transmitter_merge.h"

namespace {

constexpr int64_t kElectrodes = 96;
constexpr uint64_t kRows = 50000;
constexpr int kFiles = 3;

void build(ElectrodeTable& e, QuadrupoleTable& q, InstrumentNumberPairs& pairs, int file) {
  e.cable_names.push_back_copy(wstring_from_utf16(u"Cable_1"));
  for (int64_t i = 0; i < kElectrodes; ++i) {
    ElectrodeRow r;
    r.x = static_cast<double>(i);
    r.electrode_id = i;
    add_electrode(e, r);
  }
  init_quadrupole_ids(q, kRows);
  pairs.first.resize(kRows);
  pairs.second.resize(kRows);
  for (uint64_t k = 0; k < kRows; ++k) {
    // Each file drives its own current pair; the receivers follow the sequence.
    const int64_t m = static_cast<int64_t>(k % (kElectrodes - 10)) + 4;
    QuadrupoleRow r;
    r.id = 1;
    r.a = file, r.b = file + 1 + static_cast<int64_t>(k % 2), r.m = m, r.n = m + 1 + static_cast<int64_t>(k % 5);
    set_quadrupole(q, k, r);
    pairs.first.data[k] = static_cast<int64_t>(k / 4);
    pairs.second.data[k] = static_cast<int64_t>(k % 7);
  }
  truncate_quadrupoles(q, kRows);
}

void BM_MergeThreeFiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ElectrodeTable e[kFiles];
    QuadrupoleTable q[kFiles];
    InstrumentNumberPairs p[kFiles];
    for (int f = 0; f < kFiles; ++f) build(e[f], q[f], p[f], f);
    MultiTransmitterMerge merge;
    state.ResumeTiming();
    for (int f = 0; f < kFiles; ++f) add_transmitter_file(merge, e[f], q[f], p[f]);
    benchmark::DoNotOptimize(finish_transmitter_merge(merge));
    state.counters["rows"] = static_cast<double>(merge.quadrupoles.count);
  }
}

void BM_ReorderOnly(benchmark::State& state) {
  ElectrodeTable e;
  QuadrupoleTable q;
  InstrumentNumberPairs p;
  build(e, q, p, 0);
  MultiTransmitterMerge merge;
  add_transmitter_file(merge, e, q, p);
  for (auto _ : state) {
    state.PauseTiming();
    QuadrupoleTable copy;
    copy.copy_from(merge.quadrupoles);
    state.ResumeTiming();
    benchmark::DoNotOptimize(group_by_sequence_and_current_pair(copy));
  }
}

BENCHMARK(BM_MergeThreeFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReorderOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
