// Sequence generation in direction mode for 96 and 256 electrodes (on a
// straight line and on a square-ish grid) and in cable mode for 2 to 4
// cables: the whole command (generators, reciprocals, filters, duplicate
// removal, remote poles, ids), and the
// duplicate removal alone on a table whose rows all come twice, beside the
// pairwise comparison that it replaces.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/message_log.h"
#include "ert/sequence/duplicate_removal.h"
#include "ert/model/quadrupole_accumulation.h"
#include "ert/sequence/sequence_generation.h"

namespace {

// Electrodes 1 m apart, `cols` per row, on one cable.
void fill_survey(ElectrodeTable& t, uint64_t count, uint64_t cols) {
  t.clear();
  if (!t.cable_names.resize(1)) std::abort();
  t.cable_names.data[0] = wstring_from_narrow("L1");
  for (uint64_t i = 0; i < count; ++i) {
    ElectrodeRow row;
    row.x = static_cast<double>(i % cols);
    row.y = static_cast<double>(i / cols);
    row.electrode_id = static_cast<int64_t>(i);
    if (!add_electrode(t, row)) std::abort();
  }
}

// All seven array types with spacings and factors 1 .. 8 (pole-pole and
// the gradient with n = 0 give poles at infinity), reciprocals added.
void fill_parameters(SequenceParameters& p, bool grid) {
  p.ArrayType_PP = p.ArrayType_PD = p.ArrayType_DD = p.ArrayType_EqDD = true;
  p.ArrayType_Wn = p.ArrayType_Ws = p.ArrayType_Gr = true;
  for (uint64_t a = 1; a <= 8; ++a) p.ArrayPar_A.push_back(a);
  for (int64_t n = 0; n <= 8; ++n) p.ArrayPar_N.push_back(n);
  p.ArrayPar_TXIncr = 1;
  p.ModeDir_Hor = true;
  p.ModeDir_Vert = p.ModeDir_Diag1 = p.ModeDir_Diag2 = grid;
  p.ModeCable_TXs.push_back(0);
  p.ModeCable_RXs.push_back(0);
  p.CreateReciprocals = 1;
}

// The console lines (GSN) go nowhere while the benchmarks run.
void silence_console() {
  static FILE* null_file = std::fopen("/dev/null", "w");
  shutdown_message_log(message_log());
  message_log().console = null_file;
}

// Times generate_sequence on a fresh copy of the survey per iteration.
void time_generation(benchmark::State& state, const ElectrodeTable& survey, const SequenceParameters& params) {
  uint64_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ElectrodeTable electrodes;
    if (!assign_electrode_table(electrodes, survey)) std::abort();
    QuadrupoleTable quadrupoles;
    SolverWorkRecord work;
    ProgressNode node;
    state.ResumeTiming();
    if (!generate_sequence(node, params, electrodes, quadrupoles, work)) state.SkipWithError("generation failed");
    rows = quadrupoles.count;
  }
  state.counters["quadrupoles"] = static_cast<double>(rows);
  state.counters["quads_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_generate_sequence(benchmark::State& state) {
  silence_console();
  const uint64_t count = static_cast<uint64_t>(state.range(0));
  const bool grid = state.range(1) != 0;
  const uint64_t cols = grid ? (count == 96 ? 12 : 16) : count;
  ElectrodeTable survey;
  fill_survey(survey, count, cols);
  SequenceParameters params;
  fill_parameters(params, grid);
  time_generation(state, survey, params);
  destroy_sequence_parameters(params);
}
BENCHMARK(BM_generate_sequence)
    ->ArgsProduct({{96, 256}, {0, 1}})
    ->ArgNames({"electrodes", "grid"})
    ->Unit(benchmark::kMillisecond);

// Cable mode: parallel cables of 48 electrodes (2 m apart, cables 5 m
// apart), every cable for current and potential, pairs on one cable and
// across two, path renumbering on; cables^4 combinations.
void BM_generate_cable_sequence(benchmark::State& state) {
  silence_console();
  const uint64_t cables = static_cast<uint64_t>(state.range(0));
  ElectrodeTable survey;
  if (!survey.cable_names.resize(cables)) std::abort();
  for (uint64_t c = 0; c < cables; ++c) {
    char name[24];
    std::snprintf(name, sizeof name, "C%u", static_cast<unsigned>(c + 1));
    survey.cable_names.data[c] = wstring_from_narrow(name);
    for (uint64_t i = 0; i < 48; ++i) {
      ElectrodeRow row;
      row.x = 2.0 * static_cast<double>(i);
      row.y = 5.0 * static_cast<double>(c);
      row.cable_index = static_cast<int64_t>(c);
      row.electrode_id = static_cast<int64_t>(i);
      if (!add_electrode(survey, row)) std::abort();
    }
  }
  SequenceParameters params;
  params.ArrayType_PD = params.ArrayType_DD = params.ArrayType_Ws = params.ArrayType_Gr = true;
  for (uint64_t a : {1, 2, 4}) params.ArrayPar_A.push_back(a);
  for (int64_t n = 1; n <= 6; ++n) params.ArrayPar_N.push_back(n);
  params.ArrayPar_TXIncr = 1;
  params.ModeCable_TX_CC = params.ModeCable_TX_XC = params.ModeCable_RX_CC = params.ModeCable_RX_XC = true;
  params.ModeCable_OptimElName = true;
  params.channel_count = 20;
  for (uint64_t c = 0; c < cables; ++c) {
    params.ModeCable_TXs.push_back(1);
    params.ModeCable_RXs.push_back(1);
  }
  time_generation(state, survey, params);
  destroy_sequence_parameters(params);
}
BENCHMARK(BM_generate_cable_sequence)->ArgName("cables")->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// A generated sequence appended to itself: every row of the second half
// repeats one of the first.
void doubled_sequence(uint64_t count, QuadrupoleTable& table) {
  silence_console();
  ElectrodeTable electrodes;
  fill_survey(electrodes, count, count);
  SequenceParameters params;
  fill_parameters(params, false);
  SolverWorkRecord work;
  ProgressNode node;
  QuadrupoleTable once;
  if (!generate_sequence(node, params, electrodes, once, work)) std::abort();
  // Distinct ids, so that only the repeats go.
  if (!add_generator_quadrupoles(table, table_rows(once)) || !add_generator_quadrupoles(table, table_rows(once))) {
    std::abort();
  }
  for (uint64_t i = 0; i < table.count; ++i) table.quadrupole_id.data[i] = static_cast<int64_t>(i + 1);
  destroy_sequence_parameters(params);
}

void BM_remove_duplicates(benchmark::State& state) {
  QuadrupoleTable doubled;
  doubled_sequence(static_cast<uint64_t>(state.range(0)), doubled);
  SolverWorkRecord work;
  uint64_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QuadrupoleTable table;
    if (!table.copy_from(doubled)) std::abort();
    ProgressNode node;
    state.ResumeTiming();
    if (!remove_duplicate_quadrupoles(node, table, work)) state.SkipWithError("removal failed");
    kept = table.count;
  }
  state.counters["rows_in"] = static_cast<double>(doubled.count);
  state.counters["rows_kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_remove_duplicates)->ArgName("electrodes")->Arg(96)->Arg(256)->Unit(benchmark::kMillisecond);

// The comparison of every row with every earlier row still kept, over the
// four exchange forms: what the hashed removal must match, for scale (96
// electrodes only: 256 take minutes).
void BM_pairwise_duplicate_search(benchmark::State& state) {
  QuadrupoleTable doubled;
  doubled_sequence(static_cast<uint64_t>(state.range(0)), doubled);
  const Int64Matrix& e = doubled.electrodes;
  const uint64_t n = doubled.count;
  uint64_t kept = 0;
  for (auto _ : state) {
    std::vector<uint8_t> keep(n, 1);
    for (uint64_t i = 0; i < n; ++i) {
      for (uint64_t j = 0; j < i && keep[i]; ++j) {
        if (!keep[j]) continue;
        const bool ab = (e.at(j, 0) == e.at(i, 0) && e.at(j, 1) == e.at(i, 1)) ||
                        (e.at(j, 0) == e.at(i, 1) && e.at(j, 1) == e.at(i, 0));
        const bool mn = (e.at(j, 2) == e.at(i, 2) && e.at(j, 3) == e.at(i, 3)) ||
                        (e.at(j, 2) == e.at(i, 3) && e.at(j, 3) == e.at(i, 2));
        if (ab && mn) keep[i] = 0;
      }
    }
    kept = static_cast<uint64_t>(std::count(keep.begin(), keep.end(), 1));
    benchmark::DoNotOptimize(kept);
  }
  state.counters["rows_in"] = static_cast<double>(n);
  state.counters["rows_kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_pairwise_duplicate_search)->ArgName("electrodes")->Arg(96)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
