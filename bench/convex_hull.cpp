// The convex hull of 100 000 points (with --full; 10 000 by default),
// uniform in a cube and uniform in a ball, and the peak heap it takes.
//
//   bench_convex_hull [--full]
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "code/objects/surfaces/solid_geometry.h"
#include "full_size_flag.h"
#include "heap_counter.h"

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const uint64_t n = take_full_size_flag(argc, argv, rest) ? 100000 : 10000;
  std::printf("%-6s %10s %10s %10s %12s %14s\n", "cloud", "points", "corners", "faces", "best s", "peak heap MB");
  for (int ball = 0; ball < 2; ++ball) {
    // Seeded anew for each cloud, so a rerun at the same size draws the same points.
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> u(-1, 1);
    DoubleArray x, y, z;
    if (!x.resize(n) || !y.resize(n) || !z.resize(n)) return 1;
    for (uint64_t i = 0; i < n; ++i) {
      // The cube keeps its first draw. The ball redraws until the squared distance from the origin
      // is at most 1e4, a radius of 100: (90, 60, 0) gives 11700 and is drawn again.
      do {
        x.data[i] = 100 * u(rng);
        y.data[i] = 100 * u(rng);
        z.data[i] = 100 * u(rng);
      } while (ball && x.data[i] * x.data[i] + y.data[i] * y.data[i] + z.data[i] * z.data[i] > 1e4);
    }
    // Both stay 0 when no run yields a hull, and the row is still printed.
    uint64_t corners = 0, faces = 0;
    const heap::Figures fig = heap::measure(3, [&] {
      DoubleArray cx, cy, cz;
      // The hull call is handed its arrays by move, so each run copies the cloud first; the
      // copying falls inside the measured work.
      if (!cx.assign(x) || !cy.assign(y) || !cz.assign(z)) return;
      TriSurface hull;
      if (!convex_hull_surface(std::move(cx), std::move(cy), std::move(cz), hull)) return;
      corners = hull.x.count;
      faces = hull.triangles.rows;
    });
    std::printf("%-6s %10llu %10llu %10llu %12.3f %14ld\n", ball ? "ball" : "cube", static_cast<unsigned long long>(n),
                static_cast<unsigned long long>(corners), static_cast<unsigned long long>(faces), fig.best_seconds,
                fig.peak_mb);
  }
  return 0;
}
