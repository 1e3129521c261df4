// The fill of an ERT model view: one value per cell of a 100 x 100 x 100
// mesh (1,000,000 cells) for the resistivity and the metal factor, and the
// cells' sample points and node grid read through a node grid source.
#include <benchmark/benchmark.h>

#include "code/ert/model_fill.h"
#include "ert/model/mesh_model.h"

namespace {

// Feeds two ERT model functions with synthetic input, so no project file is read. The two value
// benchmarks share one mesh holding cell counts, conductivity and chargeability, and differ only
// in the kind number they pass on. The points benchmark does without that mesh and hands over a
// node grid source that computes indices and positions on demand. The output arrays are declared
// outside the timed loops, so later passes get the arrays of the pass before.
constexpr uint64_t kCells = 100;  // per axis

class RegularGrid : public NodeGridSource {
 public:
  void grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) override { ni = nj = nk = kCells + 1; }
  uint64_t grid_point_index(uint64_t i, uint64_t j, uint64_t k) override {
    return i + (kCells + 1) * (j + (kCells + 1) * k);
  }
  // Undoes grid_point_index, so both must keep the same order, i fastest and k slowest. Index
  // 30806 gives 30806 % 101 = 1, 305 % 101 = 2 and 30806 / 10201 = 3, hence the point (1, 2, -3).
  void grid_point(uint64_t index, double& x, double& y, double& z) override {
    x = static_cast<double>(index % (kCells + 1));
    y = static_cast<double>((index / (kCells + 1)) % (kCells + 1));
    z = -static_cast<double>(index / ((kCells + 1) * (kCells + 1)));
  }
};

struct Mesh {
  MeshModel mesh;
  Mesh() {
    mesh.cell_count_x = mesh.cell_count_y = mesh.cell_count_z = kCells;
    const uint64_t n = kCells * kCells * kCells;
    mesh.conductivity.resize(n);
    mesh.chargeability.resize(n);
    for (uint64_t i = 0; i < n; ++i) {
      mesh.conductivity.data[i] = 0.001 + 1e-6 * static_cast<double>(i % 997);
      mesh.chargeability.data[i] = 0.01;
    }
  }
};

void model_values(benchmark::State& state, int kind) {
  // Built on the first call, ahead of the timed loop, then reused for the other kind.
  static Mesh m;
  const ModelCells cells{kCells, kCells, kCells, {0, 0, 0}};
  DoubleArray values;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ert_model_values(m.mesh, {kind, 0, 1000}, cells, values));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.count));
}

void BM_ModelValuesResistivity(benchmark::State& state) { model_values(state, 0); }
void BM_ModelValuesMetalFactor(benchmark::State& state) { model_values(state, 4); }

void BM_ModelSampleAndNodePoints(benchmark::State& state) {
  RegularGrid grid;
  Matrix samples, nodes;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ert_model_points(grid, kCells + 1, kCells + 1, kCells + 1, samples, nodes));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.rows));
}

}  // namespace

BENCHMARK(BM_ModelValuesResistivity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelValuesMetalFactor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelSampleAndNodePoints)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
