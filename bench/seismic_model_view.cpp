// The fill of a seismic model node: the quantity values, cell centres and
// corner nodes of a 100 x 100 x 50 grid (500,000 cells) in the shown
// order, for a stored property (Vs) and a derived one (Young's modulus),
// and the XYZ export table of the same grid.
#include <benchmark/benchmark.h>

#include "code/seismic/seismic_model_view.h"

namespace {

constexpr uint64_t kCx = 100, kCy = 100, kCz = 50;

struct Grid {
  SeismicGrid grid;
  Grid() {
    grid.allocate(kCx + 1, kCy + 1, kCz + 1, kCx, kCy, kCz);
    for (uint64_t k = 0; k <= kCz; ++k)
      for (uint64_t j = 0; j <= kCy; ++j)
        for (uint64_t i = 0; i <= kCx; ++i) {
          const uint64_t n = grid.node_index(i, j, k);
          grid.nodes.at(n, 0) = 0.5 * static_cast<double>(i);
          grid.nodes.at(n, 1) = 0.5 * static_cast<double>(j);
          grid.nodes.at(n, 2) = -0.5 * static_cast<double>(k);
        }
    for (uint64_t c = 0; c < grid.vs.count; ++c) {
      grid.vs.data[c] = 100 + static_cast<double>(c % 997);
      grid.vp.data[c] = 2 * grid.vs.data[c];
      grid.density.data[c] = 1800;
    }
  }
};

Grid& shared_grid() {
  static Grid g;
  return g;
}

void fill(benchmark::State& state, int code) {
  SeismicModelView view;
  for (auto _ : state) benchmark::DoNotOptimize(fill_seismic_model_view(shared_grid().grid, code, view));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(view.values.count));
}

void BM_ModelViewVs(benchmark::State& state) { fill(state, kQuantityVs); }
void BM_ModelViewYoungModulus(benchmark::State& state) { fill(state, kQuantityYoungModulus); }

void BM_XyzTable(benchmark::State& state) {
  Matrix table;
  for (auto _ : state) benchmark::DoNotOptimize(seismic_xyz_table(shared_grid().grid, table));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(table.rows));
}

}  // namespace

BENCHMARK(BM_ModelViewVs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelViewYoungModulus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XyzTable)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
