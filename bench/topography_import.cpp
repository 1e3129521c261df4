// The topography tool on a million points: the merge of an imported set
// into the project, the density check that follows every import and the
// decimation at its default distance. Three sets: 1M points scattered
// uniformly over 1 km x 1 km, 1M points on a jittered 1 m grid (nothing
// closer than 0.2 m, so the density check must look at every point) and
// 1M points on a 0.05 m grid (50 m x 50 m).
#include <benchmark/benchmark.h>

#include <random>

#include "code/ert/geometry_tools/topography_edits.h"

namespace {

constexpr int kSide = 1000;
constexpr int kPoints = kSide * kSide;

enum Layout : int { kScattered = 0, kJittered = 1, kFineGrid = 2 };

void make_set(SurfaceSet& s, int layout) {
  DoubleArray x, y, z;
  x.resize(kPoints);
  y.resize(kPoints);
  z.resize(kPoints);
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < kPoints; ++i) {
    const double gx = i % kSide, gy = i / kSide;
    switch (layout) {
      case kScattered:
        x.data[i] = 1000 * unit(rng);
        y.data[i] = 1000 * unit(rng);
        break;
      case kJittered:
        x.data[i] = gx + 0.8 * (unit(rng) - 0.5);
        y.data[i] = gy + 0.8 * (unit(rng) - 0.5);
        break;
      default:
        x.data[i] = 0.05 * gx;
        y.data[i] = 0.05 * gy;
        break;
    }
    z.data[i] = 100 + 0.01 * x.data[i];
  }
  append_topography_surface(s, std::move(x), std::move(y), std::move(z), 1);
}

const char* name_of(int layout) { return layout == kScattered ? "scattered" : layout == kJittered ? "jittered" : "grid_5cm"; }

void BM_merge(benchmark::State& state) {
  SurfaceSet imported;
  make_set(imported, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SurfaceSet project;
    if (!merge_topography(project, imported)) state.SkipWithError("merge failed");
    benchmark::DoNotOptimize(project.surface_x.data);
  }
  state.SetLabel(name_of(static_cast<int>(state.range(0))));
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_density_check(benchmark::State& state) {
  SurfaceSet s;
  make_set(s, static_cast<int>(state.range(0)));
  bool dense = false;
  for (auto _ : state) {
    dense = topography_is_dense(s);
    benchmark::DoNotOptimize(dense);
  }
  state.SetLabel(std::string(name_of(static_cast<int>(state.range(0)))) + (dense ? " dense" : " not dense"));
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_decimation_default_distance(benchmark::State& state) {
  SurfaceSet original;
  make_set(original, static_cast<int>(state.range(0)));
  PlanBounds b;
  topography_plan_bounds(original, b);
  const double distance = default_decimation_distance(b);
  uint64_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SurfaceSet s;
    s.assign(original);
    state.ResumeTiming();
    if (!decimate_topography(s, distance)) state.SkipWithError("decimation failed");
    kept = s.surface_x.data[0].count;
  }
  state.SetLabel(std::string(name_of(static_cast<int>(state.range(0)))) + " d=" + std::to_string(distance) +
                 " kept=" + std::to_string(kept));
  state.SetItemsProcessed(state.iterations() * kPoints);
}

}  // namespace

BENCHMARK(BM_merge)->Arg(kScattered)->Arg(kFineGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_density_check)->Arg(kScattered)->Arg(kJittered)->Arg(kFineGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decimation_default_distance)
    ->Arg(kScattered)
    ->Arg(kJittered)
    ->Arg(kFineGrid)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_MAIN();
