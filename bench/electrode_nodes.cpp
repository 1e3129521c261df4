// The electrode-to-node search: 10^6 electrodes on the nodes of a
// 100 × 100 × 50 cell box (with --full; 20 000 electrodes on 20 × 20 × 10
// cells by default), a tenth of them outside the box; and the time an
// abort takes to stop it.
//
//   bench_electrode_nodes [--full]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "box_model.h"
#include "core/progress_node.h"
#include "ert/mesh/electrode_nodes.h"
#include "ert/model/electrode_table.h"
#include "full_size_flag.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  const uint64_t side = full ? 100 : 20, layers = full ? 50 : 10;
  const uint64_t count = full ? 1000000 : 20000;
  MeshModel mesh;
  if (!make_box_model(mesh, side, side, layers, 1.0)) return 1;
  ElectrodeTable electrodes;
  std::mt19937_64 rng(86);
  const double s = static_cast<double>(side);
  std::uniform_real_distribution<double> inside(0, s), around(-0.5 * s, 1.5 * s), depth(-3, 0);
  for (uint64_t e = 0; e < count; ++e) {
    ElectrodeRow row;
    const bool outside = e % 10 == 0;
    row.x = outside ? around(rng) : inside(rng);
    row.y = outside ? around(rng) : inside(rng);
    row.z = depth(rng);
    if (!add_electrode(electrodes, row)) return 1;
  }
  std::printf("%llu electrodes, %llu nodes\n", static_cast<unsigned long long>(count),
              static_cast<unsigned long long>(mesh.node_count()));
  Int64Array nearest;
  {
    ProgressNode node;
    const auto t0 = std::chrono::steady_clock::now();
    if (!electrodes_to_mesh_nodes(node, electrodes, mesh, nearest)) return 1;
    std::printf("search %10.3f s\n", seconds_since(t0));
  }
  // An abort asked while the search runs: how long until it returns.
  ProgressNode node;
  std::atomic<bool> started{false};
  std::atomic<int64_t> stopped_ns{0};
  std::thread worker([&] {
    started = true;
    Int64Array out;
    const bool done = electrodes_to_mesh_nodes(node, electrodes, mesh, out);
    stopped_ns = std::chrono::steady_clock::now().time_since_epoch().count();
    if (done) std::printf("(the search ended before the abort)\n");
  });
  while (!started) std::this_thread::yield();
  const auto asked = std::chrono::steady_clock::now();
  abort_progress(node);
  worker.join();
  const double waited = static_cast<double>(stopped_ns.load() - asked.time_since_epoch().count()) * 1e-9;
  std::printf("abort  %10.6f s\n", waited);
  return 0;
}
