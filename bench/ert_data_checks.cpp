// The data checks before a run: the duplicate and reciprocal analysis on
// 200k quadrupoles of which half repeat others, the pre-run trial pass on
// 200k, and the busy-cell search on a mesh of a million nodes with 192
// electrodes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "code/ert/data_checks/duplicate_analysis.h"
#include "code/ert/data_checks/mesh_report.h"
#include "code/ert/data_checks/pre_run_check.h"
#include "code/ert/ert_project_data.h"
#include "bench/ert_line_electrodes.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "core/progress_node.h"
#include "ert/mesh/electrode_nodes.h"

namespace {

constexpr int64_t kElectrodes = 192;
constexpr uint64_t kQuadrupoles = 200000;

int one_processor() { return 1; }

// 192 electrodes 1 m apart on a line; rows of four electrodes spread over
// the line, the second half the reciprocals of the first (other ids).
void build_survey(ErtProjectData& p, uint64_t n) {
  add_bench_line_electrodes(p.electrodes, kElectrodes);
  init_quadrupole_ids(p.quadrupoles, n);
  const uint64_t half = n / 2;
  for (uint64_t q = 0; q < n; ++q) {
    const uint64_t k = q % half;
    const int64_t a = static_cast<int64_t>(k % 40), spread = 1 + static_cast<int64_t>(k / 40 % 37);
    const int64_t b = a + spread, m = b + spread, nn = m + static_cast<int64_t>(k / 1480 % 3) + 1;
    QuadrupoleRow r;
    r.id = static_cast<int64_t>(q + 1);
    if (q < half) {
      r.a = a, r.b = b, r.m = m, r.n = nn;
    } else {
      r.a = m, r.b = nn, r.m = a, r.n = b;
    }
    r.current = 100.0;
    r.voltage = -0.01 * (1.0 + static_cast<double>(q % 7) / 100.0);
    r.ip_voltage = r.voltage * -0.01;
    set_quadrupole(p.quadrupoles, q, r);
  }
  truncate_quadrupoles(p.quadrupoles, n);
  update_geometric_factors(p.quadrupoles, p.electrodes);
  take_change_stamp(p.quadrupole_stamp);
  refresh_quad_derived_values(p, one_processor);
}

void BM_DuplicateAnalysis(benchmark::State& state) {
  ErtProjectData p;
  build_survey(p, kQuadrupoles);
  for (auto _ : state) {
    DuplicateAnalysis a;
    analyse_repeated_measurements(p.settings, p.electrodes, p.quadrupoles, p.derived, a);
    benchmark::DoNotOptimize(a.report.count);
  }
}
BENCHMARK(BM_DuplicateAnalysis)->Unit(benchmark::kMillisecond);

void BM_PreRunTrial(benchmark::State& state) {
  ErtProjectData p;
  build_survey(p, kQuadrupoles);
  for (auto _ : state) {
    AutoFilterPlan plan;
    AutoFilterTrial trial;
    plan_auto_filter(p, plan);
    trial_auto_filter(p.quadrupoles, plan, trial);
    benchmark::DoNotOptimize(trial.counts[0]);
  }
}
BENCHMARK(BM_PreRunTrial)->Unit(benchmark::kMillisecond);

// 100 × 100 × 100 nodes, 2 m apart along the line: electrodes 1 m apart
// fall on neighbouring nodes, which the rows use together.
void BM_BusyCellCheck(benchmark::State& state) {
  ErtProjectData p;
  build_survey(p, 20000);
  MeshModel& mesh = p.mesh;
  constexpr uint64_t n = 100;
  mesh.allocate_grid(n, n, n, n - 1, n - 1, n - 1);
  for (uint64_t k = 0; k < n; ++k)
    for (uint64_t j = 0; j < n; ++j)
      for (uint64_t i = 0; i < n; ++i) {
        const uint64_t r = i + n * (j + n * k);
        mesh.node_coordinates.at(r, 0) = -4.0 + 2.0 * static_cast<double>(i);
        mesh.node_coordinates.at(r, 1) = -2.0 + static_cast<double>(j);
        mesh.node_coordinates.at(r, 2) = 1.0 - static_cast<double>(k);
      }
  for (auto _ : state) {
    Int64Array nearest, counts;
    Int64Matrix pairs;
    ProgressNode node;
    electrodes_to_mesh_nodes(node, p.electrodes, mesh, nearest, counts, pairs);
    const WString text = busy_cell_report(p.electrodes, p.quadrupoles, pairs);
    benchmark::DoNotOptimize(text.count);
  }
}
BENCHMARK(BM_BusyCellCheck)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
