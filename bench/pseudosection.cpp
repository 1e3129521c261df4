// The pseudosection of 50 000 measurements as the window builds it when it
// opens: the three chart columns (depth ranks included), the cell size and
// the colour range, from the pseudo-positions the project holds; and the
// same for a project whose positions were never computed, on one worker.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "code/ert/ert_project_data.h"
#include "code/ert/measurement_plots/pseudosection_columns.h"
#include "core/change_stamp.h"

namespace {

constexpr int64_t kElectrodes = 512;
constexpr uint64_t kMeasurements = 50000;

int one_processor() { return 1; }

// Dipole-dipole rows on a line of electrodes 1 m apart: dipole lengths 1 ..
// and separations n = 1 .. 8, until the count is reached.
void build_survey(ErtProjectData& p) {
  p.electrodes.cable_names.push_back_copy(wstring_from_utf16(u"Line"));
  for (int64_t i = 0; i < kElectrodes; ++i) {
    ElectrodeRow e;
    e.x = static_cast<double>(i);
    e.electrode_id = i;
    add_electrode(p.electrodes, e);
  }
  init_quadrupole_ids(p.quadrupoles, kMeasurements);
  uint64_t q = 0;
  for (int64_t s = 1; q < kMeasurements && 3 * s < kElectrodes; ++s) {
    for (int64_t n = 1; n <= 8 && q < kMeasurements; ++n) {
      for (int64_t a = 0; a + s * (n + 2) < kElectrodes && q < kMeasurements; ++a, ++q) {
        QuadrupoleRow r;
        r.id = static_cast<int64_t>(q + 1);
        r.a = a, r.b = a + s, r.m = a + s * (n + 1), r.n = a + s * (n + 2);
        r.current = 100.0;
        r.voltage = 0.01 * (1.0 + static_cast<double>(q % 17));
        set_quadrupole(p.quadrupoles, q, r);
      }
    }
  }
  truncate_quadrupoles(p.quadrupoles, q);
  take_change_stamp(p.quadrupole_stamp);
}

void build_chart_data(const ErtProjectData& p) {
  PseudosectionColumns columns;
  pseudosection_columns(p.quadrupoles, p.derived.pos_z, columns);
  const PseudosectionCellSize size = pseudosection_cell_size(columns);
  const PseudosectionColourRange range = pseudosection_colour_range(columns.resistance);
  benchmark::DoNotOptimize(size.width + range.high);
  benchmark::DoNotOptimize(columns.depth.data);
}

void BM_PseudosectionFromHeldPositions(benchmark::State& state) {
  ErtProjectData p;
  build_survey(p);
  refresh_quad_derived_values(p, one_processor);
  for (auto _ : state) build_chart_data(p);
  state.counters["measurements"] = static_cast<double>(p.quadrupoles.count);
}
BENCHMARK(BM_PseudosectionFromHeldPositions)->Unit(benchmark::kMillisecond);

void BM_PseudosectionOfANewProject(benchmark::State& state) {
  uint64_t count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<ErtProjectData>();
    build_survey(*p);
    state.ResumeTiming();
    refresh_quad_derived_values(*p, one_processor);
    build_chart_data(*p);
    count = p->quadrupoles.count;
    state.PauseTiming();
    p.reset();
    state.ResumeTiming();
  }
  state.counters["measurements"] = static_cast<double>(count);
}
// The positions are computed on a worker thread: wall time.
BENCHMARK(BM_PseudosectionOfANewProject)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
