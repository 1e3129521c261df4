#include "ert/mesh/electrode_nodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/report.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"

bool electrodes_to_mesh_nodes(const ElectrodeTable& electrodes, const MeshModel& mesh, Int64Array& nearest) noexcept {
  if (!nearest.resize(electrodes.count)) {
    report_memory_error();
    return false;
  }
  const uint64_t nx = mesh.node_count_x, ny = mesh.node_count_y, nz = mesh.node_count_z, N = mesh.node_count();
  const double* xyz = mesh.node_coordinates.data;
  for (uint64_t e = 0; e < electrodes.count; ++e) {
    const double ex = electrodes.x.data[e], ey = electrodes.y.data[e], ez = electrodes.z.data[e];
    int64_t best = -1;
    uint64_t bi = 0, bj = 0, bk = 0;
    double best_d = INFINITY;
    // Memory order for speed; ties go to the lowest (x, y, z) index triple,
    // the node that a search with x outermost would meet first.
    for (uint64_t k = 1; k + 1 < nz; ++k)
      for (uint64_t j = 1; j + 1 < ny; ++j)
        for (uint64_t i = 1; i + 1 < nx; ++i) {
          const uint64_t n = i + (j + k * ny) * nx;
          const double dx = xyz[n] - ex, dy = xyz[n + N] - ey, dz = xyz[n + 2 * N] - ez;
          const double d = dx * dx + dy * dy + dz * dz;
          const bool earlier = i < bi || (i == bi && (j < bj || (j == bj && k < bk)));
          if (d < best_d || (d == best_d && best >= 0 && earlier)) {
            best_d = d;
            best = static_cast<int64_t>(n);
            bi = i, bj = j, bk = k;
          }
        }
    nearest.data[e] = best;
  }
  return true;
}

namespace {

struct NodeOf {
  int64_t node;
  int64_t electrode;
  bool operator<(const NodeOf& o) const { return node < o.node || (node == o.node && electrode < o.electrode); }
};

}  // namespace

bool electrodes_to_mesh_nodes(const ElectrodeTable& electrodes, const MeshModel& mesh, Int64Array& nearest,
                              Int64Array& neighbour_counts, Int64Matrix& pairs) noexcept {
  pairs.release();
  if (!electrodes_to_mesh_nodes(electrodes, mesh, nearest)) return false;
  const uint64_t ne = electrodes.count;
  if (!neighbour_counts.resize(ne)) {
    report_memory_error();
    return false;
  }
  neighbour_counts.fill(0);
  // Electrodes by node, so the electrodes of a node are found by a search.
  DynArray<NodeOf> by_node;
  if (!by_node.resize(ne)) {
    report_memory_error();
    return false;
  }
  uint64_t placed = 0;
  for (uint64_t e = 0; e < ne; ++e) {
    if (nearest.data[e] >= 0) by_node.data[placed++] = {nearest.data[e], static_cast<int64_t>(e)};
  }
  std::sort(by_node.data, by_node.data + placed);
  const NodeOf* first = by_node.data;
  const NodeOf* last = by_node.data + placed;
  const int64_t nx = static_cast<int64_t>(mesh.node_count_x), ny = static_cast<int64_t>(mesh.node_count_y);
  const int64_t nz = static_cast<int64_t>(mesh.node_count_z);
  Int64Array left, right;  // the pair rows, gathered before the matrix is sized
  for (uint64_t e = 0; e < ne; ++e) {
    const int64_t node = nearest.data[e];
    if (node < 0) continue;
    const int64_t i = node % nx, j = (node / nx) % ny, k = node / (nx * ny);
    int64_t occupied = 0;
    for (int64_t dk = -1; dk <= 1; ++dk)
      for (int64_t dj = -1; dj <= 1; ++dj)
        for (int64_t di = -1; di <= 1; ++di) {
          if (di == 0 && dj == 0 && dk == 0) continue;
          const int64_t a = i + di, b = j + dj, c = k + dk;
          if (a < 0 || b < 0 || c < 0 || a >= nx || b >= ny || c >= nz) continue;
          const int64_t other = a + nx * (b + ny * c);
          const NodeOf* at = std::lower_bound(first, last, NodeOf{other, -1});
          if (at == last || at->node != other) continue;
          ++occupied;
          for (; at != last && at->node == other; ++at) {
            const int64_t partner = at->electrode;
            const int64_t self = static_cast<int64_t>(e);
            if (!left.push_back(std::min(self, partner)) || !right.push_back(std::max(self, partner))) {
              report_memory_error();
              return false;
            }
          }
        }
    neighbour_counts.data[e] = occupied;
  }
  if (left.count == 0) return true;
  if (!pairs.resize(left.count, 2)) {
    report_memory_error();
    return false;
  }
  for (uint64_t r = 0; r < left.count; ++r) {
    pairs.at(r, 0) = left.data[r];
    pairs.at(r, 1) = right.data[r];
  }
  return true;
}
