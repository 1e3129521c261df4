// One inversion iteration on a flat dipole-dipole line, split into its parts:
// the forward run that keeps every potential, the two Jacobian operations of
// the iteration (data-term diagonal and gradient), and the model-update solve
// (preconditioner and the inner CG with its J and J^T products), on one
// core, two and all cores. Each part gives its wall and process CPU seconds;
// the forward run also gives the share of the streaming-triad bandwidth that
// its PCG iterations reach, and the solve its time over the forward run's.
//
//   bench_inversion          a small smoke size
//   bench_inversion --full   about 300k nodes with 96 electrodes
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/full_size_flag.h"
#include "bench/memory_bound.h"
#include "solver/electrode_solve.h"
#include "solver/forward_model.h"
#include "solver/inversion_run.h"
#include "solver/inversion_vectors.h"
#include "solver/survey_jacobian.h"
#include "solver/task_runner.h"
#include "tests/solver/forward_survey.h"

namespace {

struct Size {
  const char* name;
  int electrodes;
  int side;  // fine cells across y and down z
};

std::unique_ptr<ForwardSurvey> line_survey(const Size& size) {
  auto s = std::make_unique<ForwardSurvey>();
  // Two cells between electrodes, six padding cells growing by 1.5.
  const int fine_x = 2 * (size.electrodes - 1) + 8;
  std::vector<double> az = graded_axis(0.0, 0.5, size.side + 1, 6);
  az.erase(az.begin(), az.begin() + 6);
  for (double& z : az) z = -z;
  s->build_mesh(graded_axis(-2.0, 0.5, fine_x + 1, 6), graded_axis(-0.25 * size.side, 0.5, size.side + 1, 6), az,
                100.0);
  for (int e = 0; e < size.electrodes; ++e) s->add_surface_electrode(e, 0.0);
  int64_t id = 1;
  for (int64_t a = 0; a + 3 < size.electrodes; ++a)
    for (int64_t n = 1; n <= 6 && a + 2 + n < size.electrodes; ++n) s->add_row(id++, a, a + 1, a + 1 + n, a + 2 + n);
  return s;
}

// Wall and CPU seconds of one part.
struct Clock {
  std::chrono::steady_clock::time_point wall0 = std::chrono::steady_clock::now();
  double cpu0 = process_cpu_seconds();
  double wall() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count(); }
  double cpu() const { return process_cpu_seconds() - cpu0; }
};

void run_iteration(benchmark::State& state, Size size, unsigned threads) {
  auto s = line_survey(size);
  ErrorCapture quiet;
  s->settings.pc_num_core = threads;
  RoughnessWeights roughness;
  init_roughness_weights(s->mesh, 1.0, 1.0, 0.1, roughness);
  const double triad = triad_bandwidth(threads);
  double forward = 0, jacobian = 0, solve = 0, forward_cpu = 0, jacobian_cpu = 0, solve_cpu = 0;
  ElectrodeSolveTotals totals;
  for (auto _ : state) {
    reset_task_slots_for_testing();
    reset_electrode_solve_totals();
    ProgressNode node;
    Clock clock;
    bool ok = run_forward_model(node, false, true, s->settings, s->surfaces, s->electrodes, s->quadrupoles, s->mesh,
                                s->work, s->mesh.conductivity, s->mesh.chargeability);
    forward = clock.wall();
    forward_cpu = clock.cpu();
    totals = electrode_solve_totals();
    const uint64_t groups = s->work.group_count;
    DoubleArray w, y, d, q, pre, b, x;
    w.resize(groups);
    w.fill(1.0 / 1e-4);
    y.resize(groups);
    for (uint64_t g = 0; g < groups; ++g) y.data[g] = 0.01 * static_cast<double>(g % 7) * w.data[g] * w.data[g];
    SurveyJacobian jac(s->settings, s->mesh, s->electrodes, s->quadrupoles, s->work);
    clock = Clock();
    ok = ok && jac.diagonal(node, w, s->mesh.conductivity, d) && jac.transpose_product(node, y, s->mesh.conductivity, q);
    jacobian = clock.wall();
    jacobian_cpu = clock.cpu();
    clock = Clock();
    ok = ok && build_jacobi_preconditioner(s->mesh, std::move(d), roughness, 10.0, pre) && b.assign(q) &&
         solve_model_update(node, jac, roughness, s->mesh, s->mesh.conductivity, 15, 1e-30, 10.0, b, pre, w, x);
    solve = clock.wall();
    solve_cpu = clock.cpu();
    state.SetIterationTime(forward + jacobian + solve);
    if (!ok) state.SkipWithError("inversion step failed");
  }
  reset_task_slots_for_testing();
  const double nodes = static_cast<double>(s->mesh.node_count());
  const int lanes = forward_lanes_per_task(static_cast<uint64_t>(size.electrodes), threads);
  const double traffic = static_cast<double>(totals.iterations) * nodes * bytes_per_node_iteration(lanes) / forward;
  state.counters["nodes"] = nodes;
  state.counters["cells"] = static_cast<double>(s->mesh.conductivity.count);
  state.counters["data"] = static_cast<double>(s->quadrupoles.count);
  state.counters["threads"] = threads;
  state.counters["forward_s"] = forward;
  state.counters["forward_cpu_s"] = forward_cpu;
  state.counters["forward_bw_fraction"] = traffic / triad;
  state.counters["triad_GBps"] = triad / 1e9;
  state.counters["jacobian_ops_s"] = jacobian;
  state.counters["jacobian_ops_cpu_s"] = jacobian_cpu;
  state.counters["update_solve_15_its_s"] = solve;
  state.counters["update_solve_cpu_s"] = solve_cpu;
  state.counters["solve_over_forward"] = solve / forward;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  const bool full = take_full_size_flag(argc, argv, args);
  int n = static_cast<int>(args.size());
  const Size size = full ? Size{"300k", 96, 26} : Size{"smoke", 8, 4};
  const unsigned all = std::max(1u, std::thread::hardware_concurrency());
  std::vector<unsigned> counts = {1, 2, all};
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  for (unsigned t : counts) {
    const std::string name = std::string("InversionIteration/") + size.name + "/threads:" + std::to_string(t);
    benchmark::RegisterBenchmark(name.c_str(), run_iteration, size, t)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
  }
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
