// The time-lapse project from two surveys of 100 000 quadrupoles each on
// 1 000 electrodes: alignment (the later survey lists its electrodes
// backwards), duplicate removal, grouping, matching (every measurement has
// its counterpart; a quadratic search would show here), the new values, and
// the three project files written.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "code/home/background_update.h"

namespace {

constexpr int64_t kElectrodes = 1000;
constexpr uint64_t kQuadrupoles = 100000;

void electrodes(ErtDataset& d, bool backwards) {
  d.electrodes.clear();
  d.electrodes.cable_names.push_back_copy(wstring_from_narrow("1"));
  for (int64_t i = 0; i < kElectrodes; ++i) {
    const int64_t e = backwards ? kElectrodes - 1 - i : i;
    ElectrodeRow r;
    r.x = static_cast<double>(e);
    r.electrode_id = i;
    add_electrode(d.electrodes, r);
  }
}

// Dipole-dipole rows a, a+s, a+s+n s, a+2s+n s over spacings s and levels n
// until kQuadrupoles rows; index maps an electrode number to its row.
void quadrupoles(ErtDataset& d, bool calculated, bool backwards) {
  QuadrupoleTable& q = d.quadrupoles;
  q.clear();
  init_quadrupole_ids(q, kQuadrupoles);
  auto index = [&](int64_t e) { return backwards ? kElectrodes - 1 - e : e; };
  uint64_t k = 0;
  for (int64_t s = 1; k < kQuadrupoles; ++s) {
    for (int64_t n = 1; n <= 8 && k < kQuadrupoles; ++n) {
      for (int64_t a = 0; a + (n + 2) * s < kElectrodes && k < kQuadrupoles; ++a, ++k) {
        QuadrupoleRow r;
        r.id = static_cast<int64_t>(k + 1);
        r.a = index(a), r.b = index(a + s), r.m = index(a + s + n * s), r.n = index(a + 2 * s + n * s);
        r.current = 100;
        r.voltage = 0.01 * static_cast<double>(1 + k % 7) * (calculated ? 1.0 : 1.1);
        r.ip_voltage = -r.voltage * 0.01;
        r.calc_voltage = calculated ? r.voltage * 1.05 : -1;
        r.calc_ip_voltage = calculated ? r.ip_voltage * 1.05 : -1;
        set_quadrupole(q, k, r);
      }
    }
  }
  truncate_quadrupoles(q, kQuadrupoles);
}

void one_cell_mesh(ErtDataset& d) {
  MeshModel& mesh = d.mesh;
  mesh.allocate_grid(4, 4, 4, 1, 1, 1);
  mesh.node_coordinates.fill(0);
  for (unsigned c = 0; c < 8; ++c) mesh.cells.at(0, c) = static_cast<int64_t>(mesh.corner_node(0, 0, 0, c));
  mesh.conductivity.data[0] = 0.01;
  mesh.chargeability.data[0] = 0.001;
}

void BM_BackgroundUpdate(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "bench_background_update";
  std::filesystem::create_directories(dir);
  for (auto _ : state) {
    state.PauseTiming();
    ErtDataset background, later;
    electrodes(background, false);
    quadrupoles(background, true, false);
    one_cell_mesh(background);
    electrodes(later, true);
    quadrupoles(later, false, true);
    background.source_path = wstring_from_narrow((dir / "bg.data").string().c_str());
    later.source_path = wstring_from_narrow((dir / "later.data").string().c_str());
    const WString output = wstring_from_narrow((dir / "out.data").string().c_str());
    state.ResumeTiming();
    benchmark::DoNotOptimize(update_from_background(background, later, output, 4));
  }
  std::filesystem::remove_all(dir);
}

BENCHMARK(BM_BackgroundUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
