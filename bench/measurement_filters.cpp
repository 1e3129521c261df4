// The measurement filters: one preview (copy, worker start, limit rule and
// the id counts) and one applied limit filter on 200k measurements, and the
// computing part of one scatter refresh (two transformed columns, the box
// count on a copy, both statistics) on 100k points.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>

#include "code/ert/data_checks/quad_filters.h"
#include "code/ert/ert_project_data.h"
#include "code/ert/measurement_filters/filter_preview.h"
#include "code/ert/measurement_filters/filter_rules.h"
#include "bench/ert_line_electrodes.h"
#include "ert/editing/quadrupole_maintenance.h"

namespace {

constexpr int64_t kElectrodes = 192;

int one_processor() { return 1; }

// Rows of four electrodes on a line, currents 1 .. 1000 mA.
void build_survey(ErtProjectData& p, uint64_t n) {
  // The electrodes and rows are filled in before the geometric factors, which take both tables,
  // and the derived values come last.
  add_bench_line_electrodes(p.electrodes, kElectrodes);
  init_quadrupole_ids(p.quadrupoles, n);
  for (uint64_t q = 0; q < n; ++q) {
    // a runs from 0 to 39 and the spacing s from 1 to 37, so the largest index is 39 + 3 * 37 =
    // 150, below the 192 electrodes. Row q = 45 has a = 5 and s = 2, giving electrodes 5, 7, 9 and
    // 11. The pattern repeats after 40 * 37 = 1480 rows.
    const int64_t a = static_cast<int64_t>(q % 40), s = 1 + static_cast<int64_t>(q / 40 % 37);
    QuadrupoleRow r;
    r.id = static_cast<int64_t>(q + 1);
    r.a = a, r.b = a + s, r.m = a + 2 * s, r.n = a + 3 * s;
    r.current = 1.0 + static_cast<double>(q % 1000);
    r.voltage = 0.01 * (1.0 + static_cast<double>(q % 7) / 100.0);
    set_quadrupole(p.quadrupoles, q, r);
  }
  truncate_quadrupoles(p.quadrupoles, n);
  update_geometric_factors(p.quadrupoles, p.electrodes);
  take_change_stamp(p.quadrupole_stamp);
  refresh_quad_derived_values(p, one_processor);
}

const WString& current_label() {
  // Converted on the first call only; later calls return the same string.
  static const WString label = wstring_from_utf16(u"I [mA]");
  return label;
}

void BM_HistogramPreview(benchmark::State& state) {
  ErtProjectData p;
  build_survey(p, 200000);
  // Computed once outside the loop, so only copying the values into each request is timed, not
  // deriving them.
  const DoubleArray values = filter_values(p, current_label(), false, false, false);
  // Atomic because the callback may store from the worker while this thread reads. Declared before
  // preview, so it is destroyed after it and outlives the callback that refers to it.
  std::atomic<int64_t> removed{0};
  FilterPreview preview([&](const FilterPreviewResult& r) { removed = r.removed; });
  for (auto _ : state) {
    FilterPreviewRequest request;
    request.values.assign(values);
    request.mode = kFilterOutside;
    request.min = 100;
    request.max = 900;
    preview.start(std::move(request), p.quadrupoles);
    preview.finish();
    benchmark::DoNotOptimize(removed.load());
  }
}
// Real time, because the default CPU time covers just the calling thread and would leave out the
// worker's share.
BENCHMARK(BM_HistogramPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistogramApply(benchmark::State& state) {
  ErtProjectData p;
  build_survey(p, 200000);
  const std::atomic<bool> never{false};
  for (auto _ : state) {
    state.PauseTiming();
    // Clears the marks of the previous iteration so that each one starts with no row skipped; the
    // pause keeps this reset out of the measured time.
    p.quadrupoles.skip.fill(0);
    state.ResumeTiming();
    const DoubleArray values = filter_values(p, current_label(), true, true, false);
    // The two true flags repeat those given to filter_values above; change them together.
    benchmark::DoNotOptimize(
        mark_quads_by_limits(values, true, true, kFilterOutside, 0.002, 0.5, p.quadrupoles, never));
  }
}
BENCHMARK(BM_HistogramApply)->Unit(benchmark::kMillisecond);

void BM_ScatterRefresh(benchmark::State& state) {
  ErtProjectData p;
  build_survey(p, 100000);
  const WString y_label = wstring_from_utf16(u"App Res [Ohm*m]");
  for (auto _ : state) {
    const DoubleArray x = filter_values(p, current_label(), false, true, true);
    const DoubleArray y = filter_values(p, y_label, false, false, false);
    QuadrupoleTable copy;
    // The box marks rows in this copy alone. The statistics and counts below read the project's
    // own skip flags, which therefore stay the same from one iteration to the next.
    copy.copy_from(p.quadrupoles);
    const uint64_t n = mark_quads_in_box(x, y, FilterBox{1, 2, -1e9, 1e9}, copy);
    const ValueStatistics sx = active_value_statistics(x, p.quadrupoles.skip);
    const ValueStatistics sy = active_value_statistics(y, p.quadrupoles.skip);
    const int64_t total = count_distinct_quadrupole_ids(p.quadrupoles);
    const int64_t skipped = count_distinct_skipped_ids(p.quadrupoles);
    WString text = scatter_statistics_text(sx, sy, total, skipped);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(text.count);
  }
}
BENCHMARK(BM_ScatterRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
