/*
 * Builds and applies the conductance matrix in its stencil storage. The calls share one system
 * array and depend on their order: assemble_system_matrix clears it and adds the cells,
 * add_borehole_anomalies adds line terms to the unscaled values, and scale_system_matrix then
 * changes it in place. system_product takes either state, with unit_diagonal telling it whether
 * slot 0 is the diagonal. Scaling and product visit inner nodes only, which keeps every neighbour
 * offset inside the arrays.
 */
#include "solver/stiffness_assembly.h"

#include <cmath>
#include <cstring>

void assemble_system_matrix(const GridView& grid, const double* coefficients, const double* conductivity,
                            double* system) {
  std::memset(system, 0, sizeof(double) * kStencilSlots * grid.node_count());
  add_cell_conductances(grid, coefficients, conductivity, system, 0, grid.cell_count());
}

void add_cell_conductances(const GridView& grid, const double* coefficients, const double* conductivity,
                           double* system, uint64_t first, uint64_t last) {
  for (uint64_t cell = first; cell < last; ++cell) {
    const double s = conductivity[cell];
    // The parity of a cell's first corner picks one of two coefficient layouts; kCoefficientSlot
    // then gives the corner and slot each coefficient belongs to.
    const int pi = grid.parity[grid.corner(cell, 0)] ? 0 : 1;
    const double* c = coefficients + cell * kCellCoefficients;
    uint64_t node[8];
    for (int k = 0; k < 8; ++k) node[k] = static_cast<uint64_t>(grid.corner(cell, k));
    for (int j = 0; j < kCellCoefficients; ++j) {
      const int corner = kCoefficientSlot[pi][j][0];
      const int slot = kCoefficientSlot[pi][j][1];
      // Neighbouring cells share nodes, so an entry can collect sums from several cells, also from
      // cells of different ranges.
      system[slot + kStencilSlots * node[corner]] += s * c[j];
    }
  }
}

namespace {

struct InnerIndex {
  uint64_t x, y, z;
};

// Nearest inner node, z index outermost, first minimum wins.
InnerIndex nearest_inner_node(const GridView& g, double px, double py, double pz) {
  InnerIndex best{0, 0, 0};
  double best_d = INFINITY;
  bool found = false;
  for (uint64_t k = 1; k + 1 < g.nz; ++k)
    for (uint64_t j = 1; j + 1 < g.ny; ++j)
      for (uint64_t i = 1; i + 1 < g.nx; ++i) {
        const uint64_t n = i + (j + k * g.ny) * g.nx;
        const double dx = g.x(n) - px, dy = g.y(n) - py, dz = g.z(n) - pz;
        const double d = dx * dx + dy * dy + dz * dz;
        if (!found || d < best_d) {
          best_d = d;
          // Inner indices count from 0 at grid node 1; node_of adds the 1 back. Without inner
          // nodes the result stays 0, 0, 0.
          best = {i - 1, j - 1, k - 1};
          found = true;
        }
      }
  return best;
}

constexpr double kAnomalyMinExtent = 1e-10;
constexpr double kQuarterPi = 0.7853981633974483;

enum class Direction { None, X, Y, Z, Skip };

}  // namespace

uint64_t add_borehole_anomalies(const GridView& grid, const double* anomalies, uint64_t rows,
                                const double* conductivity, double* system) {
  const uint64_t inx = grid.nx - 2, iny = grid.ny - 2, inz = grid.nz - 2;
  const uint64_t cx = grid.cells_x(), cy = grid.cells_y();
  // Value numbers count from 1: value(r, 3) reads anomalies[r + 2 * rows].
  auto value = [&](uint64_t r, int v) { return anomalies[r + static_cast<uint64_t>(v - 1) * rows]; };
  // Shuts out the outermost inner nodes; at index 0 the cell one lower on a cross axis would wrap.
  auto inner_middle = [](uint64_t i, uint64_t count) { return i != 0 && i + 1 != count; };
  auto node_of = [&](uint64_t i, uint64_t j, uint64_t k) { return (i + 1) + ((j + 1) + (k + 1) * grid.ny) * grid.nx; };
  auto cell_of = [&](uint64_t i, uint64_t j, uint64_t k) { return i + (j + k * cy) * cx; };
  uint64_t undirected = 0;
  for (uint64_t r = 0; r < rows; ++r) {
    // The z pair is numbered in reverse: value 6 belongs to the first end, value 5 to the second.
    const double p1[3] = {value(r, 1), value(r, 3), value(r, 6)};
    const double p2[3] = {value(r, 2), value(r, 4), value(r, 5)};
    const InnerIndex a = nearest_inner_node(grid, p1[0], p1[1], p1[2]);
    const InnerIndex b = nearest_inner_node(grid, p2[0], p2[1], p2[2]);
    // Each axis with an extent decides; the last one that applies wins.
    Direction dir = Direction::None;
    if (std::fabs(p1[0] - p2[0]) > kAnomalyMinExtent)
      dir = inner_middle(a.y, iny) && inner_middle(a.z, inz) ? Direction::X : Direction::Skip;
    if (std::fabs(p1[1] - p2[1]) > kAnomalyMinExtent)
      dir = inner_middle(a.x, inx) && inner_middle(a.z, inz) ? Direction::Y : Direction::Skip;
    if (std::fabs(p1[2] - p2[2]) > kAnomalyMinExtent)
      dir = inner_middle(a.x, inx) && inner_middle(a.y, iny) ? Direction::Z : Direction::Skip;
    if (dir == Direction::None) {
      ++undirected;
      continue;
    }
    // Left out without being counted in the return value, unlike an anomaly without extent.
    if (dir == Direction::Skip) continue;
    const double sigma_a = 1.0 / value(r, 7);
    const double w = value(r, 8) * value(r, 8);
    uint64_t from, to;
    int slot;
    if (dir == Direction::X) {
      from = a.x, to = b.x, slot = 1;
    } else if (dir == Direction::Y) {
      from = a.y, to = b.y, slot = 2;
    } else {
      from = a.z, to = b.z, slot = 3;
    }
    // Walks upward from the first end: indices 2 and 5 give the edges 2-3, 3-4 and 4-5. Unless the
    // second index is higher, no edge is added.
    for (uint64_t t = from; t < to; ++t) {
      uint64_t na, nb, c[4];
      double ca, cb;
      if (dir == Direction::X) {
        na = node_of(t, a.y, a.z), nb = node_of(t + 1, a.y, a.z);
        ca = grid.x(na), cb = grid.x(nb);
        c[0] = cell_of(t, a.y, a.z), c[1] = cell_of(t, a.y - 1, a.z);
        c[2] = cell_of(t, a.y, a.z - 1), c[3] = cell_of(t, a.y - 1, a.z - 1);
      } else if (dir == Direction::Y) {
        na = node_of(a.x, t, a.z), nb = node_of(a.x, t + 1, a.z);
        ca = grid.y(na), cb = grid.y(nb);
        c[0] = cell_of(a.x, t, a.z), c[1] = cell_of(a.x - 1, t, a.z);
        c[2] = cell_of(a.x, t, a.z - 1), c[3] = cell_of(a.x - 1, t, a.z - 1);
      } else {
        na = node_of(a.x, a.y, t), nb = node_of(a.x, a.y, t + 1);
        ca = grid.z(na), cb = grid.z(nb);
        c[0] = cell_of(a.x, a.y, t), c[1] = cell_of(a.x - 1, a.y, t);
        c[2] = cell_of(a.x, a.y - 1, t), c[3] = cell_of(a.x - 1, a.y - 1, t);
      }
      const double s0 = conductivity[c[0]], s1 = conductivity[c[1]], s2 = conductivity[c[2]], s3 = conductivity[c[3]];
      if (s0 == sigma_a && s1 == sigma_a && s2 == sigma_a && s3 == sigma_a) continue;
      // Conductance of a cylinder of diameter d over the edge, less what the
      // four surrounding cells already conduct.
      const double g = w / std::fabs(ca - cb) * kQuarterPi * (4.0 * sigma_a - (s0 + s1 + s2 + s3));
      // Adding g to both diagonals and taking it from the coupling leaves the row sums unchanged.
      // The coupling is stored once, at na, the lower-indexed node.
      system[kStencilSlots * na] += g;
      system[kStencilSlots * nb] += g;
      system[slot + kStencilSlots * na] -= g;
    }
  }
  return undirected;
}

void scale_system_matrix(const GridView& grid, double* system) {
  const uint64_t nx = grid.nx, ny = grid.ny, nz = grid.nz;
  if (nx < 3 || ny < 3 || nz < 3) return;
  // Every inner diagonal becomes d before a coupling is scaled, since the second pass also needs d
  // of the neighbour ahead. Each K_nn must be positive for the root and the division.
  for (uint64_t k = 1; k + 1 < nz; ++k)
    for (uint64_t j = 1; j + 1 < ny; ++j)
      for (uint64_t i = 1; i + 1 < nx; ++i) {
        double* a = system + kStencilSlots * (i + (j + k * ny) * nx);
        a[0] = 1.0 / std::sqrt(a[0]);
      }
  const StencilOffsets o(nx, ny);
  for (uint64_t k = 1; k + 1 < nz; ++k)
    for (uint64_t j = 1; j + 1 < ny; ++j)
      for (uint64_t i = 1; i + 1 < nx; ++i) {
        const uint64_t n = i + (j + k * ny) * nx;
        double* a = system + kStencilSlots * n;
        const int last = grid.parity[n] ? 9 : 3;
        // With K_nn = 4 and a neighbour's 25 the factors are 0.5 and 0.2, so a coupling of -2
        // becomes -0.2. For an outer neighbour slot 0 enters as assembled, since the first pass
        // skips it.
        for (int s = 1; s <= last; ++s) a[s] = a[s] * a[0] * system[kStencilSlots * (n + o.off[s])];
      }
}

void system_product(const GridView& grid, const double* system, const double* v, double* y, bool unit_diagonal) {
  const uint64_t nx = grid.nx, ny = grid.ny, nz = grid.nz;
  if (nx < 3 || ny < 3 || nz < 3) return;
  const StencilOffsets o(nx, ny);
  for (uint64_t k = 1; k + 1 < nz; ++k)
    for (uint64_t j = 1; j + 1 < ny; ++j)
      for (uint64_t i = 1; i + 1 < nx; ++i) {
        const uint64_t n = i + (j + k * ny) * nx;
        const double* a = system + kStencilSlots * n;
        double acc = unit_diagonal ? v[n] : a[0] * v[n];
        const int last = grid.parity[n] ? 9 : 3;
        for (int s = 1; s <= last; ++s) acc += a[s] * v[n + o.off[s]];
        // The lower half follows from symmetry: node n - off[s] stores its coupling to n. Reusing
        // last here requires that nodes joined by slots 4 to 9 have the same parity. y must not be
        // v, because later nodes still read earlier entries of v.
        for (int s = 1; s <= last; ++s) acc += system[s + kStencilSlots * (n - o.off[s])] * v[n - o.off[s]];
        y[n] = acc;
      }
}
