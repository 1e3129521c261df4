// The pseudosection of 50 000 measurements: the three chart columns (with
// the pseudo-positions and depth ranks behind them), the cell size and the
// colour range, as the window builds them once when it opens.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "code/ert/measurement_plots/pseudosection_columns.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

namespace {

constexpr int64_t kElectrodes = 512;
constexpr uint64_t kMeasurements = 50000;

// Dipole-dipole rows on a line of electrodes 1 m apart: dipole lengths 1 ..
// and separations n = 1 .. 8, until the count is reached.
void build_survey(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles) {
  electrodes.cable_names.push_back_copy(wstring_from_utf16(u"Line"));
  for (int64_t i = 0; i < kElectrodes; ++i) {
    ElectrodeRow e;
    e.x = static_cast<double>(i);
    e.electrode_id = i;
    add_electrode(electrodes, e);
  }
  init_quadrupole_ids(quadrupoles, kMeasurements);
  uint64_t q = 0;
  for (int64_t s = 1; q < kMeasurements && 3 * s < kElectrodes; ++s) {
    for (int64_t n = 1; n <= 8 && q < kMeasurements; ++n) {
      for (int64_t a = 0; a + s * (n + 2) < kElectrodes && q < kMeasurements; ++a, ++q) {
        QuadrupoleRow r;
        r.id = static_cast<int64_t>(q + 1);
        r.a = a, r.b = a + s, r.m = a + s * (n + 1), r.n = a + s * (n + 2);
        r.current = 100.0;
        r.voltage = 0.01 * (1.0 + static_cast<double>(q % 17));
        set_quadrupole(quadrupoles, q, r);
      }
    }
  }
  truncate_quadrupoles(quadrupoles, q);
}

void BM_PseudosectionColumns(benchmark::State& state) {
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  build_survey(electrodes, quadrupoles);
  for (auto _ : state) {
    PseudosectionColumns columns;
    pseudosection_columns(electrodes, quadrupoles, columns);
    const PseudosectionCellSize size = pseudosection_cell_size(columns);
    const PseudosectionColourRange range = pseudosection_colour_range(columns.resistance);
    benchmark::DoNotOptimize(size.width + range.high);
    benchmark::DoNotOptimize(columns.depth.data);
  }
  state.counters["measurements"] = static_cast<double>(quadrupoles.count);
}
BENCHMARK(BM_PseudosectionColumns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
