// The sparse model search: the nearest of 50 000 points to each of 400 000
// cell centres (with --full; 20 000 cells and 5 000 points by default) on 4
// workers, and on 1 worker for the speed-up.
//
//   bench_nearest_point_search [--full]
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "box_model.h"
#include "code/ert/model_tool/nearest_point_search.h"
#include "full_size_flag.h"

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  MeshModel mesh;
  const uint64_t side = full ? 100 : 20;  // cells per plan side; 40 layers
  const uint64_t points = full ? 50000 : 5000;
  if (!make_box_model(mesh, side, side, full ? 40 : 50, 1.0)) return 1;
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> plan(0, static_cast<double>(side)), depth(-40, 0);
  DoubleArray x, y, z;
  if (!x.resize(points) || !y.resize(points) || !z.resize(points)) return 1;
  for (uint64_t p = 0; p < points; ++p) {
    x.data[p] = plan(rng);
    y.data[p] = plan(rng);
    z.data[p] = depth(rng);
  }
  std::printf("%llu cells, %llu points\n", static_cast<unsigned long long>(mesh.cell_count()),
              static_cast<unsigned long long>(points));
  for (unsigned workers : {4u, 1u}) {
    for (double limit : {0.0, 2.0}) {
      Int64Array result;
      const auto t0 = std::chrono::steady_clock::now();
      if (!nearest_point_per_cell(result, mesh, x, y, z, limit, workers)) return 1;
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      uint64_t found = 0;
      for (uint64_t c = 0; c < result.count; ++c) found += result.data[c] >= 0;
      std::printf("workers %u  max distance %-4g %8.3f s  %llu cells with a point\n", workers, limit, s,
                  static_cast<unsigned long long>(found));
    }
  }
  return 0;
}
