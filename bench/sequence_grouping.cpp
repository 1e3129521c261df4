// Acquisition sequences: regrouping a generated sequence of about 20 000
// quadrupoles on four parallel cables into two-source measurements, and
// building the multi-unit export (four units, one per cable, 8 channels) of
// a 10 000-row multisource table.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "code/ert/sequences/multisource_grouping.h"
#include "code/ert/sequences/sequence_export.h"
#include "core/progress_node.h"
#include "ert/sequence/sequence_generation.h"

namespace {

// Times two stages of multi-source sequence work on one shared survey: regrouping the generated
// quadrupoles, and turning a grouped table into export text. The survey is built once, on first
// use, with the electrodes before the quadrupoles because the generator takes them as input. Both
// benchmarks work on copies of the generated table, so the shared one stays intact as the input of
// later passes.
constexpr int64_t kCables = 4;
constexpr int64_t kPerCable = 48;

void build_electrodes(ElectrodeTable& e) {
  for (int64_t c = 0; c < kCables; ++c) {
    char16_t name[] = u"C0";
    // Cable indices 0 to 3 give the names C1 to C4; one character is enough for at most nine
    // cables.
    name[1] = static_cast<char16_t>(u'1' + c);
    e.cable_names.push_back_copy(wstring_from_utf16(name));
    for (int64_t i = 0; i < kPerCable; ++i) {
      ElectrodeRow r;
      r.x = static_cast<double>(i);
      r.y = 5.0 * static_cast<double>(c);
      r.cable_index = c;
      // Ids start again at 0 on each cable, so an electrode is identified by its cable index and
      // id together.
      r.electrode_id = i;
      add_electrode(e, r);
    }
  }
}

// Line D-D, both pairs on one cable (any cable for each pair), a = 1 .. 5,
// n = 1 .. 9: about 20 000 rows.
void generate(ElectrodeTable& e, QuadrupoleTable& q) {
  SequenceParameters p;
  p.ArrayType_DD = true;
  for (uint64_t a = 1; a <= 5; ++a) p.ArrayPar_A.push_back(a);
  for (int64_t n = 1; n <= 9; ++n) p.ArrayPar_N.push_back(n);
  p.ArrayPar_TXIncr = 1;
  p.ModeCable_TX_CC = true;
  p.ModeCable_RX_CC = true;
  p.ModeCable_TXs.push_n(1, kCables);
  p.ModeCable_RXs.push_n(1, kCables);
  ProgressNode node;
  SolverWorkRecord work;
  generate_sequence(node, p, e, q, work);
  destroy_sequence_parameters(p);
}

struct Survey {
  ElectrodeTable electrodes;
  QuadrupoleTable generated;
  Survey() {
    build_electrodes(electrodes);
    generate(electrodes, generated);
  }
};

Survey& survey() {
  static Survey s;
  return s;
}

void BM_RegroupGeneratedSequence(benchmark::State& state) {
  Survey& s = survey();
  uint64_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QuadrupoleTable q;
    // Grouping changes the table in place, so each pass needs a fresh copy, made while the clock
    // is stopped.
    q.copy_from(s.generated);
    state.ResumeTiming();
    group_multisource_measurements(2, s.electrodes, q);
    rows = q.count;
    benchmark::DoNotOptimize(q.count);
  }
  state.counters["input_rows"] = static_cast<double>(s.generated.count);
  state.counters["output_rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RegroupGeneratedSequence)->Unit(benchmark::kMillisecond);

void BM_BuildMultiUnitExport(benchmark::State& state) {
  Survey& s = survey();
  QuadrupoleTable q;
  q.copy_from(s.generated);
  group_multisource_measurements(2, s.electrodes, q);
  // The cut comes after grouping, so the limit applies to grouped rows; a shorter table is kept
  // whole.
  if (q.count > 10000) truncate_quadrupoles(q, 10000);
  uint64_t written = 0;
  for (auto _ : state) {
    MultiUnitSequence seq;
    seq.channel_counts.assign(kCables, 8);
    // Units are listed in the order of the electrode table, with the cable index as the unit:
    // electrode 48, the first on the second cable, gets unit 1.
    for (uint64_t i = 0; i < s.electrodes.count; ++i)
      seq.electrode_units.push_back(static_cast<uint64_t>(s.electrodes.cable_index.data[i]));
    build_multi_unit_sequence(q, seq);
    const WString text = multi_unit_sequence_text(s.electrodes, seq);
    written = seq.rows.size();
    benchmark::DoNotOptimize(text.count);
  }
  state.counters["input_rows"] = static_cast<double>(q.count);
  state.counters["file_rows"] = static_cast<double>(written);
}
BENCHMARK(BM_BuildMultiUnitExport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
