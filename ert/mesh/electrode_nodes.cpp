#include "ert/mesh/electrode_nodes.h"

#include <algorithm>
#include <cstdint>

#include "core/nearest_point_tree.h"
#include "core/progress_node.h"
#include "core/report.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"

namespace {

// How many electrodes are placed between two looks at the abort flag.
constexpr uint64_t kAbortCheckElectrodes = 256;
// How many nodes enter the tree between two looks at the abort flag.
constexpr int64_t kAbortCheckNodes = int64_t{1} << 16;

enum class TreeResult : uint8_t { Built, Memory, Aborted };

// The inner nodes, ranked in the order a search with the x index outermost,
// then y, then z meets them, so that the lowest rank wins a tie as the first
// node met would. A big mesh takes a while: the abort flag is looked at
// while the nodes are added and while they are arranged.
TreeResult inner_node_tree(ProgressNode& node, const MeshModel& mesh, NearestPointTree& tree) noexcept {
  const uint64_t nx = mesh.node_count_x, ny = mesh.node_count_y, nz = mesh.node_count_z, N = mesh.node_count();
  if (!tree.reserve(mesh.inner_nodes_x() * mesh.inner_nodes_y() * mesh.inner_nodes_z())) return TreeResult::Memory;
  const double* xyz = mesh.node_coordinates.data;
  int64_t rank = 0;
  for (uint64_t i = 1; i + 1 < nx; ++i)
    for (uint64_t j = 1; j + 1 < ny; ++j)
      for (uint64_t k = 1; k + 1 < nz; ++k, ++rank) {
        if (rank % kAbortCheckNodes == 0 && progress_run_aborted(node)) return TreeResult::Aborted;
        const uint64_t n = i + (j + k * ny) * nx;
        tree.add(xyz[n], xyz[n + N], xyz[n + 2 * N], rank);
      }
  if (tree.arrange(node)) return TreeResult::Built;
  return progress_run_aborted(node) ? TreeResult::Aborted : TreeResult::Memory;
}

struct NodeOf {
  int64_t node;
  int64_t electrode;
  bool operator<(const NodeOf& o) const { return node < o.node || (node == o.node && electrode < o.electrode); }
};

// The linear node index of a rank of inner_node_tree.
int64_t node_of_rank(const MeshModel& mesh, int64_t rank) noexcept {
  if (rank < 0) return -1;
  const uint64_t r = static_cast<uint64_t>(rank);
  const uint64_t per_i = (mesh.node_count_y - 2) * (mesh.node_count_z - 2), per_j = mesh.node_count_z - 2;
  const uint64_t i = 1 + r / per_i, j = 1 + (r % per_i) / per_j, k = 1 + r % per_j;
  return static_cast<int64_t>(mesh.node_index(i, j, k));
}

}  // namespace

bool electrodes_to_mesh_nodes(ProgressNode& node, const ElectrodeTable& electrodes, const MeshModel& mesh,
                              Int64Array& nearest) noexcept {
  if (progress_run_aborted(node)) return false;
  NearestPointTree tree;
  const TreeResult built = nearest.resize(electrodes.count) ? inner_node_tree(node, mesh, tree) : TreeResult::Memory;
  if (built == TreeResult::Aborted) return false;
  if (built == TreeResult::Memory) {
    report_memory_error();
    return false;
  }
  for (uint64_t e = 0; e < electrodes.count; ++e) {
    if (e % kAbortCheckElectrodes == 0 && progress_run_aborted(node)) return false;
    const int64_t rank = tree.nearest(electrodes.x.data[e], electrodes.y.data[e], electrodes.z.data[e]);
    nearest.data[e] = node_of_rank(mesh, rank);
  }
  return true;
}

bool electrodes_to_mesh_nodes(ProgressNode& node, const ElectrodeTable& electrodes, const MeshModel& mesh,
                              Int64Array& nearest, Int64Array& neighbour_counts, Int64Matrix& pairs) noexcept {
  pairs.release();
  if (!electrodes_to_mesh_nodes(node, electrodes, mesh, nearest)) return false;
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
    if (e % kAbortCheckElectrodes == 0 && progress_run_aborted(node)) return false;
    const int64_t at_node = nearest.data[e];
    if (at_node < 0) continue;
    const int64_t i = at_node % nx, j = (at_node / nx) % ny, k = at_node / (nx * ny);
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
