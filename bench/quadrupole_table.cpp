// One fill of the measurement table for 100 000 measurements: the sort key
// of the sorting column and the row map, for the default column (ID), a
// group-name column, a quantity column and the geometric factor (computed
// from the electrode positions per row). The derived values are current, as
// after a project load. And one screen of cell texts.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "code/ert/ert_project_data.h"
#include "code/ert/measurements/quad_table_model.h"
#include "ert/editing/quadrupole_maintenance.h"

namespace {

constexpr int64_t kElectrodes = 192;
constexpr uint64_t kMeasurements = 100000;

int one_processor() { return 1; }

// 192 electrodes 1 m apart on four cables; rows spread over the line, ids
// in a scrambled order, a few rows sharing an id.
void build_survey(ErtProjectData& p, uint64_t n) {
  for (const char16_t* name : {u"C4", u"C1", u"C3", u"C2"}) p.electrodes.cable_names.push_back_copy(wstring_from_utf16(name));
  for (int64_t i = 0; i < kElectrodes; ++i) {
    ElectrodeRow e;
    e.x = static_cast<double>(i);
    e.cable_index = i / 48;
    e.electrode_id = i % 48;
    add_electrode(p.electrodes, e);
  }
  init_quadrupole_ids(p.quadrupoles, n);
  for (uint64_t q = 0; q < n; ++q) {
    const int64_t a = static_cast<int64_t>(q % 40), spread = 1 + static_cast<int64_t>(q / 40 % 37);
    QuadrupoleRow r;
    r.id = static_cast<int64_t>((q * 7919) % n) / 2 + 1;
    r.a = a, r.b = a + spread, r.m = a + 2 * spread, r.n = a + 2 * spread + 1 + static_cast<int64_t>(q / 1480 % 3);
    r.current = 100.0;
    r.voltage = 0.01 * (1.0 + static_cast<double>(q % 97) / 100.0);
    r.skip = q % 11 == 0 ? 1 : 0;
    set_quadrupole(p.quadrupoles, q, r);
  }
  truncate_quadrupoles(p.quadrupoles, n);
  update_geometric_factors(p.quadrupoles, p.electrodes);
  take_change_stamp(p.quadrupole_stamp);
  table_derived_values(p, one_processor);
}

void BM_TableFill(benchmark::State& state) {
  ErtProjectData p;
  build_survey(p, kMeasurements);
  TableSort sort;
  sort.column = static_cast<int>(state.range(0));
  sort.descending = state.range(0) == 15;
  for (auto _ : state) {
    table_derived_values(p, one_processor);
    Int64Array map;
    build_quad_row_map(p, sort, map);
    benchmark::DoNotOptimize(map.data);
  }
}
BENCHMARK(BM_TableFill)->Arg(0)->Arg(1)->Arg(12)->Arg(15)->Arg(34)->Unit(benchmark::kMillisecond);

// The texts of one screen of the grid: 40 rows of the columns shown at
// opening, computed on demand as the grid draws them.
void BM_ScreenOfCells(benchmark::State& state) {
  ErtProjectData p;
  build_survey(p, kMeasurements);
  const ByteArray shown = initial_quad_columns_shown();
  Int64Array map;
  build_quad_row_map(p, TableSort(), map);
  for (auto _ : state) {
    uint64_t chars = 0;
    for (uint64_t row = 50000; row < 50040; ++row) {
      table_derived_values(p, one_processor);
      for (int c = 0; c < kQuadTableColumnCount; ++c) {
        if (shown.data[c] != 0) chars += quad_table_cell_text(p, static_cast<uint64_t>(map.data[row]), c).count;
      }
    }
    benchmark::DoNotOptimize(chars);
  }
}
BENCHMARK(BM_ScreenOfCells)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
