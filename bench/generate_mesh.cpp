// Mesh generation (GENERATEMESH) on grids of about 40k, 300k and 2M cells
// with 1e3 to 1e5 random topography points, electrodes settled on the ground
// and snapped onto nodes, and one anomaly box.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "core/dyn_array.h"
#include "core/message_log.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/mesh/mesh_generation.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"

namespace {

// Foreground extent (m) in x and y and depth (m) of each grid size; with
// 0.5 m nodes and the default pads they give about 40k, 300k and 2M cells.
struct GridSize {
  double side;
  double depth;
};
constexpr GridSize kSizes[] = {{10, 5}, {40, 10}, {100, 15}};

struct Survey {
  RunSettings settings;
  SurfaceSet surfaces;
  ElectrodeTable electrodes;
};

// Gentle hills around elevation 0, so the foreground top stays near 0.
double relief(double x, double y) { return 0.3 * std::sin(x / 11.0) + 0.5 * std::sin(y / 7.0); }

// Far from the coordinate origin, as real surveys are.
constexpr double kEast = 512000.0;
constexpr double kNorth = 4987000.0;

void fill_survey(Survey& s, const GridSize& g, int64_t points) {
  RunSettings& r = s.settings;
  r.foreground_x_min = kEast;
  r.foreground_y_min = kNorth;
  r.foreground_x_max = DoubleArray::single(kEast + g.side);
  r.foreground_y_max = DoubleArray::single(kNorth + g.side);
  r.foreground_z_min = -g.depth;
  r.update_z_surface_electrodes = true;
  r.adapt_grid_to_electrodes = true;
  r.res_anomaly.resize(1, 8);
  const double box[8] = {0, kEast + 0.3 * g.side, kEast + 0.6 * g.side, kNorth + 0.3 * g.side,
                         kNorth + 0.6 * g.side, -0.7 * g.depth, -0.2 * g.depth, 10};
  for (uint64_t c = 0; c < 8; ++c) r.res_anomaly.at(0, c) = box[c];

  // Topography over the padded area.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-200.0, g.side + 200.0);
  DoubleArray x, y, z;
  x.resize(static_cast<uint64_t>(points));
  y.resize(static_cast<uint64_t>(points));
  z.resize(static_cast<uint64_t>(points));
  for (uint64_t i = 0; i < x.count; ++i) {
    const double px = u(rng), py = u(rng);
    x.data[i] = kEast + px;
    y.data[i] = kNorth + py;
    z.data[i] = relief(px, py);
  }
  s.surfaces.surface_x.append(std::move(x));
  s.surfaces.surface_y.append(std::move(y));
  s.surfaces.surface_z.append(std::move(z));
  s.surfaces.is_topography.push_back(1);

  // Ten lines of ten electrodes across the foreground, off the node positions.
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      ElectrodeRow row;
      row.x = kEast + 0.05 * g.side + 0.09 * g.side * i + 0.13;
      row.y = kNorth + 0.05 * g.side + 0.09 * g.side * j + 0.07;
      row.z = row.terrain_elevation = relief(row.x - kEast, row.y - kNorth);
      row.cable_index = i;
      row.electrode_id = j;
      add_electrode(s.electrodes, row);
    }
  }
}

void BM_GenerateMesh(benchmark::State& state) {
  const int64_t size = state.range(0);
  const GridSize& g = kSizes[size];
  uint64_t cells = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Survey s;
    fill_survey(s, g, state.range(1));
    MeshModel mesh;
    ProgressNode node;
    state.ResumeTiming();
    if (!build_mesh(node, s.settings, s.surfaces, s.electrodes, mesh)) {
      state.SkipWithError("mesh generation failed");
      return;
    }
    cells = mesh.cell_count();
    state.PauseTiming();
    mesh.clear();
    state.ResumeTiming();
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["topo_points"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_GenerateMesh)
    ->ArgsProduct({{0, 1, 2}, {1000, 10000, 100000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The "Updating ..." lines of every run would bury the table.
  std::FILE* quiet = std::fopen("/dev/null", "w");
  if (quiet != nullptr) message_log().console = quiet;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shutdown_message_log(message_log());
  message_log().console = stdout;
  if (quiet != nullptr) std::fclose(quiet);
  return 0;
}
