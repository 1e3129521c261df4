// Triangulation and surface interpolation of random topography points.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "core/dyn_array.h"
#include "core/progress_node.h"
#include "ert/mesh/surface_grid.h"
#include "ert/mesh/triangulation.h"

namespace {

// Times triangulation and surface interpolation on clouds of 1000, 10 000 and 100 000 random
// points, and fits how the time grows with the number of points. Both benchmarks draw their cloud
// before the timed loop from a fixed seed, so repeated runs see the same points.
struct Cloud {
  DoubleArray x, y, z;
};

// n random points in a 1000 m square plus its corners, with a gentle relief.
Cloud random_cloud(int64_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1000.0);
  Cloud c;
  c.x.resize(static_cast<uint64_t>(n) + 4);
  c.y.resize(static_cast<uint64_t>(n) + 4);
  c.z.resize(static_cast<uint64_t>(n) + 4);
  const double corners[4][2] = {{0, 0}, {0, 1000}, {1000, 0}, {1000, 1000}};
  // The first four points are the corners, so the cloud spans the full square whatever is drawn;
  // the random points follow from index 4.
  for (uint64_t i = 0; i < c.x.count; ++i) {
    c.x.data[i] = i < 4 ? corners[i][0] : u(rng);
    c.y.data[i] = i < 4 ? corners[i][1] : u(rng);
    c.z.data[i] = 100.0 + 0.01 * c.x.data[i] + 5.0 * std::sin(c.y.data[i] / 50.0);
  }
  return c;
}

void BM_TriangulatePoints(benchmark::State& state) {
  const Cloud c = random_cloud(state.range(0), 1);
  for (auto _ : state) {
    DoubleArray x, y;
    // The triangulation takes its coordinates by move, so each pass hands over copies and the
    // cloud survives for the next one. The copying is part of the measured time.
    x.assign(c.x);
    y.assign(c.y);
    Int64Array a, b, t;
    if (!triangulate_points(std::move(x), std::move(y), a, b, t)) state.SkipWithError("triangulation failed");
    benchmark::DoNotOptimize(a.data);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TriangulatePoints)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)
    ->Complexity();

// As many queries as points, on a square grid over the padded survey area.
void BM_InterpolateSurfaceZ(benchmark::State& state) {
  const int64_t n = state.range(0);
  const Cloud c = random_cloud(n, 2);
  // The root is rounded down, so there can be slightly fewer queries than points: n = 1000 gives
  // 31 * 31 = 961.
  const uint64_t side = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
  DoubleArray qx, qy;
  qx.resize(side * side);
  qy.resize(side * side);
  for (uint64_t i = 0; i < side; ++i) {
    for (uint64_t j = 0; j < side; ++j) {
      // The coordinates run from -50 at i = 0 to 1050 at i = side - 1, so the outer queries lie
      // outside the square of points. Dividing by side - 1 needs n to be at least 4.
      qx.data[i * side + j] = -50.0 + 1100.0 * static_cast<double>(i) / static_cast<double>(side - 1);
      qy.data[i * side + j] = -50.0 + 1100.0 * static_cast<double>(j) / static_cast<double>(side - 1);
    }
  }
  ProgressNode node;
  for (auto _ : state) {
    DoubleArray out;
    if (!interpolate_surface_z(node, c.x, c.y, c.z, qx, qy, out)) state.SkipWithError("interpolation failed");
    benchmark::DoNotOptimize(out.data);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_InterpolateSurfaceZ)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
