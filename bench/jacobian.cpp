// Jacobian operations on the potentials of one forward run of the flat
// survey of the forward-model benchmark: one J p, one J^T y and one
// weighted diagonal of J^T J, each on one worker and on every core.
//
//   bench_jacobian          tiny smoke size
//   bench_jacobian --full   the 300k-node survey (96 electrodes)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/flat_line_survey.h"
#include "bench/full_size_flag.h"
#include "bench/memory_bound.h"
#include "solver/forward_model.h"
#include "solver/jacobian_ops.h"
#include "solver/task_runner.h"

namespace {

// Times three operations on the stored potentials of a solved survey. main registers one benchmark
// for each pair of operation and thread count, and run_op picks the call from its Op value. The
// survey comes from solved_survey, which does the forward run on first request and hands the same
// object to later benchmarks. That request comes before the manually timed section, so the forward
// run does not enter the reported times.
enum class Op { Product, Transpose, Diagonal };

// One forward run per size, kept for every benchmark of that size.
ForwardSurvey& solved_survey(const Size& size) {
  static std::map<std::string, std::unique_ptr<ForwardSurvey>> surveys;
  // The lookup inserts an empty pointer for a new name, and s refers to that map slot, so
  // assigning to s is what stores the survey. The name alone is the key.
  std::unique_ptr<ForwardSurvey>& s = surveys[size.name];
  if (!s) {
    s = make_survey(size);
    ErrorCapture quiet;
    reset_task_slots_for_testing();
    // hardware_concurrency may return 0, hence the floor of 1. The forward run uses this count
    // whatever thread count the benchmark asks for.
    s->settings.pc_num_core = std::max(1u, std::thread::hardware_concurrency());
    ProgressNode node;
    if (!run_forward_model(node, false, true, s->settings, s->surfaces, s->electrodes, s->quadrupoles, s->mesh,
                           s->work, s->mesh.conductivity, s->mesh.chargeability))
      std::fprintf(stderr, "forward run failed\n");
    reset_task_slots_for_testing();
  }
  return *s;
}

void fill(DoubleArray& a, uint64_t n, double seed) {
  a.resize(n);
  // The values climb from seed in steps of 0.001 and start over after 997 entries: seed 0.5 gives
  // 0.5 to 1.496.
  for (uint64_t i = 0; i < n; ++i) a.data[i] = seed + 1e-3 * static_cast<double>(i % 997);
}

void run_op(benchmark::State& state, Size size, Op op, unsigned threads) {
  ForwardSurvey& s = solved_survey(size);
  // The product takes one value per cell (p), the transpose one per group (y), so the two inputs
  // differ in length.
  const uint64_t cells = s.mesh.conductivity.count, groups = s.work.group_count;
  DoubleArray p, y, out;
  fill(p, cells, 0.5);
  fill(y, groups, 1.0);
  ErrorCapture quiet;
  bool ok = true;
  double cpu = 0.0;
  for (auto _ : state) {
    reset_task_slots_for_testing();
    ProgressNode node;
    const auto t0 = std::chrono::steady_clock::now();
    // CPU time covers the whole process, so with several threads it can exceed the wall time.
    const double cpu0 = process_cpu_seconds();
    if (op == Op::Product) {
      ok = jacobian_product(node, threads, s.mesh, s.electrodes, s.work, s.mesh.conductivity, p, out);
    } else if (op == Op::Transpose) {
      ok = jacobian_transpose_product(node, threads, s.mesh, s.electrodes, s.work, y, s.mesh.conductivity, out);
    } else {
      // Here y serves as the weights.
      ok = data_term_diagonal(node, threads, s.mesh, s.electrodes, s.quadrupoles, s.work, y, s.mesh.conductivity,
                              out);
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    // Overwritten on each iteration, so cpu_s reports the last one, not a sum or mean.
    cpu = process_cpu_seconds() - cpu0;
    if (!ok) state.SkipWithError("Jacobian operation failed");
  }
  reset_task_slots_for_testing();
  state.counters["nodes"] = static_cast<double>(s.mesh.node_count());
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["electrodes"] = static_cast<double>(s.electrodes.count);
  state.counters["entries"] = static_cast<double>(s.work.source_table.entry_count);
  state.counters["groups"] = static_cast<double>(groups);
  state.counters["threads"] = threads;
  state.counters["cpu_s"] = cpu;
  // The transposed product keeps ten edge forms per node.
  if (op == Op::Transpose) state.counters["edge_forms_MB"] = static_cast<double>(s.mesh.node_count()) * 80.0 / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  const bool full = take_full_size_flag(argc, argv, args);
  int n = static_cast<int>(args.size());
  const Size size = full ? Size{"300k", 96, 3e5} : Size{"smoke", 8, 4e3};
  const unsigned all = std::max(1u, std::thread::hardware_concurrency());
  std::vector<unsigned> counts = {1, all};
  // On a single core the list is {1, 1}, and this leaves one entry, so no benchmark is registered
  // twice. It is already in order because all is at least 1.
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  const std::pair<Op, const char*> ops[] = {
      {Op::Product, "JacobianProduct"}, {Op::Transpose, "JacobianTransposeProduct"}, {Op::Diagonal, "DataTermDiagonal"}};
  for (const auto& [op, label] : ops)
    for (unsigned t : counts) {
      const std::string name = std::string(label) + "/" + size.name + "/threads:" + std::to_string(t);
      // Names read like JacobianProduct/smoke/threads:1.
      benchmark::RegisterBenchmark(name.c_str(), run_op, size, op, t)
          ->Iterations(full ? 1 : 3)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
