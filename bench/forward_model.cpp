// Forward model speed on flat surveys with default boundary conditions:
// total time, CPU time of all threads, page faults, PCG iterations per
// electrode, seconds per iteration per million nodes, and the memory traffic
// of the solves against the bandwidth of a streaming triad measured in the
// same run, for 1, 2, 4 and all cores, each as a first run and as a rerun
// on the work record of an earlier run.
//
//   bench_forward_model            tiny smoke sizes
//   bench_forward_model --full     about 50k, 300k and 1M nodes with 48, 96
//                                  and 144 electrodes
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/flat_line_survey.h"
#include "bench/full_size_flag.h"
#include "bench/memory_bound.h"
#include "solver/forward_model.h"
#include "solver/electrode_solve.h"
#include "solver/stiffness_assembly.h"
#include "solver/task_runner.h"

namespace {

bool forward_run(ForwardSurvey& survey, unsigned threads) {
  reset_task_slots_for_testing();
  reset_electrode_solve_totals();
  survey.settings.pc_num_core = threads;
  ProgressNode node;
  return run_forward_model(node, false, false, survey.settings, survey.surfaces, survey.electrodes,
                           survey.quadrupoles, survey.mesh, survey.work, survey.mesh.conductivity,
                           survey.mesh.chargeability);
}

// rerun: a run on the work record of an earlier one, as every run of an
// inversion after its first.
void run_forward(benchmark::State& state, Size size, unsigned threads, bool rerun) {
  auto survey = make_survey(size);
  ErrorCapture quiet;  // the LOG and FME lines of every electrode
  const double nodes = static_cast<double>(survey->mesh.node_count());
  const double triad = triad_bandwidth(threads);
  double seconds = 0;
  double cpu_seconds = 0;  // of every thread: less swayed by other load than the time
  double faults = 0;
  ElectrodeSolveTotals totals;
  if (rerun && !forward_run(*survey, threads)) state.SkipWithError("forward model failed");
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = process_cpu_seconds(), f0 = process_page_faults();
    const bool ok = forward_run(*survey, threads);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu_seconds = process_cpu_seconds() - c0;
    faults = process_page_faults() - f0;
    state.SetIterationTime(seconds);
    totals = electrode_solve_totals();
    if (!ok) state.SkipWithError("forward model failed");
  }
  reset_task_slots_for_testing();
  const int lanes = forward_lanes_per_task(static_cast<uint64_t>(size.electrodes), threads);
  const double its = static_cast<double>(totals.iterations);
  const double traffic = its * nodes * bytes_per_node_iteration(lanes) / seconds;
  state.counters["cpu_s"] = cpu_seconds;
  state.counters["page_faults"] = faults;
  state.counters["nodes"] = nodes;
  state.counters["electrodes"] = size.electrodes;
  state.counters["threads"] = threads;
  state.counters["lanes"] = lanes;
  state.counters["its_per_electrode"] = its / std::max<double>(1.0, static_cast<double>(totals.solves));
  state.counters["s_per_it_per_Mnode"] = seconds / its / (nodes / 1e6);
  state.counters["traffic_GBps"] = traffic / 1e9;
  state.counters["triad_GBps"] = triad / 1e9;
  state.counters["bw_fraction"] = traffic / triad;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  const bool full = take_full_size_flag(argc, argv, args);
  int n = static_cast<int>(args.size());
  const std::vector<Size> sizes =
      full ? std::vector<Size>{{"50k", 48, 5e4}, {"300k", 96, 3e5}, {"1M", 144, 1e6}}
           : std::vector<Size>{{"smoke", 8, 4e3}};
  const unsigned all = std::max(1u, std::thread::hardware_concurrency());
  std::vector<unsigned> counts = {1, 2, 4, all};
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  if (!full) counts = {1, all};
  for (const Size& s : sizes)
    for (unsigned t : counts)
      for (bool rerun : {false, true}) {
        if (t > all) continue;
        const std::string name =
            std::string("ForwardModel/") + s.name + "/threads:" + std::to_string(t) + (rerun ? "/rerun" : "");
        benchmark::RegisterBenchmark(name.c_str(), run_forward, s, t, rerun)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
      }
  benchmark::Initialize(&n, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
