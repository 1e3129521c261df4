#pragma once
// Small hand-built grids for the finite-element tests: the stored layout of
// a mesh (border node on each side of every axis, cells three below the node
// counts, parity 1 when i + j + k is odd).
#include <cmath>
#include <cstdint>
#include <vector>

#include "solver/fe_discretisation.h"

struct TestGrid {
  uint64_t nx = 0, ny = 0, nz = 0;
  std::vector<double> xyz;
  std::vector<int64_t> cells;
  std::vector<uint8_t> parity;

  GridView view() const {
    GridView g;
    g.nx = nx, g.ny = ny, g.nz = nz;
    g.node_xyz = xyz.data();
    g.cells = cells.data();
    g.parity = parity.data();
    return g;
  }
  uint64_t node(uint64_t i, uint64_t j, uint64_t k) const { return i + (j + k * ny) * nx; }
};

// sx * sy * sz real nodes at the given axis coordinates (z downwards from the
// first value); jitter moves inner nodes a little to make the cells irregular.
inline TestGrid make_test_grid(const std::vector<double>& ax, const std::vector<double>& ay,
                               const std::vector<double>& az, double jitter = 0.0) {
  TestGrid t;
  t.nx = ax.size() + 2, t.ny = ay.size() + 2, t.nz = az.size() + 2;
  const uint64_t n = t.nx * t.ny * t.nz;
  t.xyz.assign(3 * n, 0.0);
  t.parity.assign(n, 0);
  for (uint64_t k = 0; k < t.nz; ++k)
    for (uint64_t j = 0; j < t.ny; ++j)
      for (uint64_t i = 0; i < t.nx; ++i) {
        const uint64_t id = t.node(i, j, k);
        t.parity[id] = (i + j + k) % 2;
        if (i == 0 || j == 0 || k == 0 || i + 1 == t.nx || j + 1 == t.ny || k + 1 == t.nz) continue;
        double dx = 0, dy = 0, dz = 0;
        if (jitter != 0.0) {
          dx = jitter * std::sin(1.7 * static_cast<double>(id));
          dy = jitter * std::cos(2.3 * static_cast<double>(id));
          dz = jitter * std::sin(0.9 * static_cast<double>(id) + 0.4);
        }
        t.xyz[id] = ax[i - 1] + dx;
        t.xyz[id + n] = ay[j - 1] + dy;
        t.xyz[id + 2 * n] = az[k - 1] + dz;
      }
  const uint64_t cx = t.nx - 3, cy = t.ny - 3, cz = t.nz - 3, nc = cx * cy * cz;
  t.cells.assign(8 * nc, 0);
  for (uint64_t k = 0; k < cz; ++k)
    for (uint64_t j = 0; j < cy; ++j)
      for (uint64_t i = 0; i < cx; ++i) {
        const uint64_t c = i + (j + k * cy) * cx;
        for (int corner = 0; corner < 8; ++corner)
          t.cells[c + static_cast<uint64_t>(corner) * nc] = static_cast<int64_t>(
              t.node(i + 1 + (corner & 1), j + 1 + ((corner >> 1) & 1), k + 1 + ((corner >> 2) & 1)));
      }
  return t;
}

inline std::vector<double> axis(double start, double step, int count) {
  std::vector<double> a;
  for (int i = 0; i < count; ++i) a.push_back(start + step * i);
  return a;
}
