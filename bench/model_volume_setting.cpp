// Setting a value inside a closed surface of about 5 000 triangles (the hull
// of 2 500 points on an ellipsoid) in 400 000 cells (with --full; 20 000 by
// default), with the convex test on 4 workers and the generic ray test.
//
//   bench_model_volume_setting [--full]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "box_model.h"
#include "code/ert/model_tool/model_volume_setting.h"
#include "code/objects/surfaces/solid_geometry.h"
#include "full_size_flag.h"

// Builds a box of unit cells, wraps an ellipsoid inside it in a triangulated hull, and sets the
// cells within that hull twice, first with the convex test and then with the generic one. Both
// passes work on the same mesh and surface, so the printed times and cell counts can be compared
// directly. A failed step ends the program with exit code 1.
int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  MeshModel mesh;
  const uint64_t side = full ? 100 : 20;
  if (!make_box_model(mesh, side, side, full ? 40 : 50, 1.0)) return 1;
  const double c = static_cast<double>(side) / 2;
  // The fixed seed gives the same points, and so the same hull, in each run.
  std::mt19937_64 rng(3);
  std::normal_distribution<double> g(0, 1);
  DoubleArray x, y, z;
  const uint64_t n = 2500;
  if (!x.resize(n) || !y.resize(n) || !z.resize(n)) return 1;
  for (uint64_t p = 0; p < n; ++p) {
    // Three normal values divided by their length give a direction spread evenly over the sphere.
    // The scaling below makes it an ellipsoid: with side 20, x runs from 2 to 18, y from 4 to 16
    // and z from -35 to -5.
    const double a = g(rng), b = g(rng), e = g(rng), r = std::sqrt(a * a + b * b + e * e);
    x.data[p] = c + 0.4 * static_cast<double>(side) * a / r;
    y.data[p] = c + 0.3 * static_cast<double>(side) * b / r;
    z.data[p] = -20 + 15 * e / r;
  }
  SurfaceArray surfaces;
  TriSurface hull;
  if (!convex_hull_surface(std::move(x), std::move(y), std::move(z), hull)) return 1;
  std::printf("%llu cells, surface of %llu triangles\n", static_cast<unsigned long long>(mesh.cell_count()),
              static_cast<unsigned long long>(hull.triangles.rows));
  if (!surfaces.push_back_copy(std::move(hull))) return 1;
  for (int convex = 1; convex >= 0; --convex) {
    uint64_t set = 0;
    const auto t0 = std::chrono::steady_clock::now();
    if (!set_inside_surfaces(mesh, 1000.0, 1, 5.0, surfaces, convex != 0, set, 4)) return 1;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-8s %8.3f s  %llu cells set\n", convex ? "convex" : "generic", s, static_cast<unsigned long long>(set));
  }
  return 0;
}
