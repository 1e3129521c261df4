// The hot paths of an ERT project's update: the derived per-quadrupole
// values handed out by refresh_quad_derived_values (free while nothing
// changed, a full recomputation after an electrode moved), and the
// foreground box and node grid of a mesh of a million cells.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>

#include "code/ert/ert_project_data.h"
#include "code/ert/node_grid.h"

namespace {

// Times two separate parts of a project update on synthetic data. The refresh benchmarks fill a
// project with electrodes and quadrupoles, run one refresh untimed, and then time further
// refreshes with the change stamps either left alone or renewed in every pass. The mesh benchmarks
// share a block of nodes with a marked core: one times the search for the box around it, the other
// finds that box once and times reading the grid points through it.
constexpr int kLines = 12;
constexpr int kPerLine = 48;
constexpr uint64_t kQuadrupoles = 200000;

// Twelve lines of 48 surface electrodes and dipole-dipole rows along them.
void build_survey(ErtProjectData& p, uint64_t n) {
  for (int line = 0; line < kLines; ++line) {
    for (int i = 0; i < kPerLine; ++i) {
      ElectrodeRow e;
      e.x = 2.0 * i, e.y = 5.0 * line;
      e.cable_index = line, e.electrode_id = i;
      add_electrode(p.electrodes, e);
    }
  }
  init_quadrupole_ids(p.quadrupoles, n);
  for (uint64_t q = 0; q < n; ++q) {
    const int64_t line = static_cast<int64_t>(q % kLines);
    const int64_t a = 1 + static_cast<int64_t>(q / kLines % 4);
    const int64_t start = static_cast<int64_t>(q / 48 % (kPerLine - 4 * a));
    QuadrupoleRow r;
    r.id = static_cast<int64_t>(q);
    r.a = line * kPerLine + start, r.b = r.a + a, r.m = r.b + a, r.n = r.m + a;
    r.current = 500.0, r.voltage = 0.01;
    set_quadrupole(p.quadrupoles, q, r);
  }
  truncate_quadrupoles(p.quadrupoles, n);
  take_change_stamp(p.quadrupole_stamp);
}

int processors() { return static_cast<int>(std::thread::hardware_concurrency()); }

void BM_RefreshUnchanged(benchmark::State& state) {
  ErtProjectData project;
  build_survey(project, kQuadrupoles);
  // The first refresh has everything to compute; done here, it stays out of the measured time.
  refresh_quad_derived_values(project, processors);
  for (auto _ : state) benchmark::DoNotOptimize(&refresh_quad_derived_values(project, processors));
}
BENCHMARK(BM_RefreshUnchanged);

void BM_RefreshAfterElectrodeChange(benchmark::State& state) {
  ErtProjectData project;
  build_survey(project, kQuadrupoles);
  refresh_quad_derived_values(project, processors);
  double shift = 0.5;
  for (auto _ : state) {
    project.electrodes.x.data[0] += shift;  // moves the positions of its quadrupoles
    // The sign flips in every pass, so the first electrode swings between x = 0 and 0.5 instead of
    // drifting away over many iterations.
    shift = -shift;
    // The coordinate was written straight into the array, so the change has to be announced by a
    // new stamp; without it the pass would time the unchanged case.
    take_change_stamp(project.electrode_stamp);
    benchmark::DoNotOptimize(refresh_quad_derived_values(project, processors).pos_x.data);
  }
  state.counters["quadrupoles/s"] =
      benchmark::Counter(static_cast<double>(kQuadrupoles) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RefreshAfterElectrodeChange)->Unit(benchmark::kMillisecond);

// 100 × 100 × 100 cells (103 stored nodes per axis), the foreground the
// middle half of every axis.
void build_mesh(MeshModel& mesh) {
  constexpr uint64_t n = 103;
  mesh.allocate_grid(n, n, n, n - 3, n - 3, n - 3);
  for (uint64_t k = 0; k < n; ++k) {
    for (uint64_t j = 0; j < n; ++j) {
      for (uint64_t i = 0; i < n; ++i) {
        const uint64_t row = i + n * (j + n * k);
        mesh.node_coordinates.at(row, 0) = static_cast<double>(i);
        mesh.node_coordinates.at(row, 1) = static_cast<double>(j);
        mesh.node_coordinates.at(row, 2) = -static_cast<double>(k);
        // Indices 26 to 75 count as inside, 50 nodes per axis or 125,000 of the 1,092,727 stored
        // ones.
        const bool inside = i > 25 && i < 76 && j > 25 && j < 76 && k > 25 && k < 76;
        mesh.node_type.data[row] = inside ? 1 : 0;
      }
    }
  }
}

void BM_ForegroundBox(benchmark::State& state) {
  MeshModel mesh;
  build_mesh(mesh);
  for (auto _ : state) benchmark::DoNotOptimize(find_foreground_box(mesh));
  state.SetLabel("1M cells");
}
BENCHMARK(BM_ForegroundBox)->Unit(benchmark::kMillisecond);

// Arguments: only the foreground (1) or every inner node (0).
void BM_GridFill(benchmark::State& state) {
  MeshModel mesh;
  build_mesh(mesh);
  const ForegroundBox box = find_foreground_box(mesh);
  const bool only = state.range(0) != 0;
  uint64_t ni = 0, nj = 0, nk = 0;
  node_grid_size(mesh, box, only, ni, nj, nk);
  DoubleArray points;
  // Three coordinates per point, sized once before timing; the loops below rely on this size and
  // do no bounds check of their own.
  points.resize(3 * ni * nj * nk);
  for (auto _ : state) {
    uint64_t m = 0;
    for (uint64_t i = 0; i < ni; ++i) {
      for (uint64_t j = 0; j < nj; ++j) {
        // m moves on only here and is not reset per row, so the points lie in the buffer without
        // gaps, k fastest and i slowest.
        for (uint64_t k = 0; k < nk; ++k, m += 3) {
          node_grid_point(mesh, node_grid_point_index(mesh, box, only, i, j, k), points.data[m],
                          points.data[m + 1], points.data[m + 2]);
        }
      }
    }
    benchmark::DoNotOptimize(points.data);
  }
  state.counters["points"] = static_cast<double>(ni * nj * nk);
}
BENCHMARK(BM_GridFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
