// Electrodes on the nodes of a mesh: nearest inner node, neighbour pairs
// and neighbour counts.
#include "ert/mesh/electrode_nodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "core/alloc.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"

namespace electrode_nodes_test {

namespace {

// n × n × n stored nodes 1 m apart (border nodes included).
void fill_cube(MeshModel& mesh, uint64_t n) {
  ASSERT_TRUE(mesh.allocate_grid(n, n, n, n - 1, n - 1, n - 1));
  for (uint64_t k = 0; k < n; ++k)
    for (uint64_t j = 0; j < n; ++j)
      for (uint64_t i = 0; i < n; ++i) {
        const uint64_t r = i + n * (j + n * k);
        mesh.node_coordinates.at(r, 0) = static_cast<double>(i);
        mesh.node_coordinates.at(r, 1) = static_cast<double>(j);
        mesh.node_coordinates.at(r, 2) = static_cast<double>(k);
      }
}

void add_at(ElectrodeTable& e, double x, double y, double z) {
  ElectrodeRow row;
  row.x = x, row.y = y, row.z = z;
  ASSERT_TRUE(add_electrode(e, row));
}

TEST(ElectrodeNodes, NearestInnerNodeNeverTheBorder) {
  MeshModel mesh;
  fill_cube(mesh, 5);
  ElectrodeTable e;
  add_at(e, 0, 0, 0);        // a border corner: nearest inner node (1, 1, 1)
  add_at(e, 2.2, 2.9, 1.6);  // (2, 3, 2)
  Int64Array nearest;
  ProgressNode node;
  ASSERT_TRUE(electrodes_to_mesh_nodes(node, e, mesh, nearest));
  EXPECT_EQ(values_of(nearest), (std::vector<int64_t>{1 + 5 * (1 + 5 * 1), 2 + 5 * (3 + 5 * 2)}));
  MeshModel none;
  ASSERT_TRUE(electrodes_to_mesh_nodes(node, e, none, nearest));
  EXPECT_EQ(values_of(nearest), (std::vector<int64_t>{-1, -1}));
}

TEST(ElectrodeNodes, PairsOfNeighbouringNodesStandOnceFromEachSide) {
  MeshModel mesh;
  fill_cube(mesh, 6);
  ElectrodeTable e;
  add_at(e, 1, 1, 1);  // 0
  add_at(e, 2, 2, 2);  // 1: diagonal neighbour of 0
  add_at(e, 4, 1, 1);  // 2: two steps from 0 and 1
  add_at(e, 1, 1, 1.1);  // 3: same node as 0, so no pair with it
  Int64Array nearest, counts;
  Int64Matrix pairs;
  ProgressNode node;
  ASSERT_TRUE(electrodes_to_mesh_nodes(node, e, mesh, nearest, counts, pairs));
  ASSERT_EQ(pairs.rows, 4u);
  std::vector<std::vector<int64_t>> rows;
  for (uint64_t r = 0; r < pairs.rows; ++r) rows.push_back({pairs.at(r, 0), pairs.at(r, 1)});
  EXPECT_EQ(rows, (std::vector<std::vector<int64_t>>{{0, 1}, {0, 1}, {1, 3}, {1, 3}}));
  EXPECT_EQ(values_of(counts), (std::vector<int64_t>{1, 1, 0, 1}));
}

// The plain search: every inner node, x index outermost, then y, then z; a
// node replaces the best only when strictly nearer.
std::vector<int64_t> plain_search(const ElectrodeTable& e, const MeshModel& mesh) {
  const uint64_t nx = mesh.node_count_x, ny = mesh.node_count_y, nz = mesh.node_count_z;
  std::vector<int64_t> out(e.count, -1);
  for (uint64_t el = 0; el < e.count; ++el) {
    double best = std::numeric_limits<double>::infinity();
    for (uint64_t i = 1; i + 1 < nx; ++i)
      for (uint64_t j = 1; j + 1 < ny; ++j)
        for (uint64_t k = 1; k + 1 < nz; ++k) {
          const uint64_t n = mesh.node_index(i, j, k);
          const double dx = mesh.node_coordinates.at(n, 0) - e.x.data[el];
          const double dy = mesh.node_coordinates.at(n, 1) - e.y.data[el];
          const double dz = mesh.node_coordinates.at(n, 2) - e.z.data[el];
          const double d = dx * dx + dy * dy + dz * dz;
          if (d < best) {
            best = d;
            out[el] = static_cast<int64_t>(n);
          }
        }
  }
  return out;
}

// A grid of nx × ny × nz stored nodes at h-spaced positions; jitter > 0
// moves every node by a random multiple of 1/4 of jitter (so many nodes
// share exact distances), and `duplicate` puts every third node on its
// predecessor.
struct MeshCase {
  const char* name;
  uint64_t nx, ny, nz;
  double h;
  double jitter;
  bool duplicate;
  double odd_coordinate;  // 0: none; else given to one inner node's x
};

void fill_case(MeshModel& mesh, const MeshCase& c, std::mt19937_64& rng) {
  const uint64_t cx = c.nx > 1 ? c.nx - 1 : 0, cy = c.ny > 1 ? c.ny - 1 : 0, cz = c.nz > 1 ? c.nz - 1 : 0;
  ASSERT_TRUE(mesh.allocate_grid(c.nx, c.ny, c.nz, cx, cy, cz));
  std::uniform_int_distribution<int> step(-4, 4);
  for (uint64_t k = 0; k < c.nz; ++k)
    for (uint64_t j = 0; j < c.ny; ++j)
      for (uint64_t i = 0; i < c.nx; ++i) {
        const uint64_t r = mesh.node_index(i, j, k);
        const double at[3] = {c.h * static_cast<double>(i), c.h * static_cast<double>(j),
                              -c.h * static_cast<double>(k)};
        for (int a = 0; a < 3; ++a)
          mesh.node_coordinates.at(r, a) = at[a] + (c.jitter > 0 ? c.jitter * 0.25 * step(rng) : 0.0);
        if (c.duplicate && r % 3 == 2)
          for (int a = 0; a < 3; ++a) mesh.node_coordinates.at(r, a) = mesh.node_coordinates.at(r - 1, a);
      }
  if (c.odd_coordinate != 0 && c.nx > 2 && c.ny > 2 && c.nz > 2)
    mesh.node_coordinates.at(mesh.node_index(1, 1, 1), 0) = c.odd_coordinate;
}

TEST(ElectrodeNodes, SameNodesAsThePlainSearchIncludingTiesAndElectrodesOffTheGrid) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const MeshCase cases[] = {
      {"cube", 6, 6, 6, 1.0, 0, false, 0},
      {"long x", 12, 4, 5, 0.5, 0, false, 0},
      {"one inner layer", 3, 7, 6, 1.0, 0, false, 0},
      {"single inner node", 3, 3, 3, 2.0, 0, false, 0},
      {"no inner node", 2, 6, 6, 1.0, 0, false, 0},
      {"moved nodes", 7, 6, 5, 1.0, 0.5, false, 0},
      {"moved and stacked nodes", 8, 7, 6, 1.0, 1.0, true, 0},
      {"a node at NaN", 5, 5, 5, 1.0, 0, false, nan},
      {"a node at infinity", 5, 5, 5, 1.0, 0, false, inf},
  };
  std::mt19937_64 rng(86);
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    MeshModel mesh;
    fill_case(mesh, c, rng);
    ElectrodeTable e;
    // Quarter-metre positions inside and around the grid: many equally near
    // nodes, and electrodes far outside on every side.
    std::uniform_int_distribution<int> quarter(-16, 60);
    for (int t = 0; t < 300; ++t) add_at(e, 0.25 * quarter(rng), 0.25 * quarter(rng), -0.25 * quarter(rng));
    for (double far : {-1e6, 1e6}) {
      add_at(e, far, 1, -1);
      add_at(e, 1, far, -1);
      add_at(e, 1, 1, far);
    }
    add_at(e, 1e200, 0, 0);  // every distance overflows: no node
    add_at(e, nan, 1, -1);
    add_at(e, 1, inf, -1);
    Int64Array nearest;
    ProgressNode node;
    ASSERT_TRUE(electrodes_to_mesh_nodes(node, e, mesh, nearest));
    EXPECT_EQ(values_of(nearest), plain_search(e, mesh));
  }
}

struct AbortCase {
  const char* name;
  bool with_pairs;
};

// Enough electrodes that the search is still running when the other thread
// aborts it right after it started.
TEST(ElectrodeNodes, AnAbortStopsTheSearch) {
  MeshModel mesh;
  fill_cube(mesh, 30);
  ElectrodeTable e;
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> at(0, 29);
  for (int t = 0; t < 100000; ++t) add_at(e, at(rng), at(rng), at(rng));
  for (const AbortCase& c : {AbortCase{"nearest", false}, AbortCase{"pairs", true}}) {
    SCOPED_TRACE(c.name);
    auto search = [&](ProgressNode& node) {
      Int64Array nearest, counts;
      Int64Matrix pairs;
      return c.with_pairs ? electrodes_to_mesh_nodes(node, e, mesh, nearest, counts, pairs)
                          : electrodes_to_mesh_nodes(node, e, mesh, nearest);
    };
    {
      ProgressNode before;
      abort_progress(before);
      EXPECT_FALSE(search(before));
    }
    ProgressNode parent, child;
    create_child_progress(child, &parent, 1.0);
    std::atomic<bool> started{false}, result{true};
    std::thread worker([&] {
      started = true;
      result = search(child);
    });
    while (!started) std::this_thread::yield();
    abort_progress(parent);
    worker.join();
    EXPECT_FALSE(result.load());
    destroy_progress_node(child);
  }
}

// Most of the time of a big mesh with few electrodes goes into the tree over
// its nodes: an abort that lands while it is built ends the search with the
// abort's result (false, no message), also when there is no electrode left
// to place, instead of a search that goes on and succeeds. The abort is
// given once the search has made its first allocation, so after its check
// on entry.
TEST(ElectrodeNodes, AnAbortWhileTheNodeTreeIsBuiltStopsTheSearch) {
  MeshModel mesh;
  fill_cube(mesh, 120);
  for (uint64_t electrodes : {0, 3}) {
    SCOPED_TRACE(electrodes);
    ElectrodeTable e;
    for (uint64_t t = 0; t < electrodes; ++t) add_at(e, 5.0 * static_cast<double>(t), 2, 3);
    ErrorCapture capture;
    ProgressNode parent, child;
    create_child_progress(child, &parent, 1.0);
    std::atomic<bool> result{true};
    const uint64_t before = alloc_count();
    std::thread worker([&] {
      Int64Array nearest;
      result = electrodes_to_mesh_nodes(child, e, mesh, nearest);
    });
    while (alloc_count() == before) std::this_thread::yield();
    abort_progress(parent);
    worker.join();
    EXPECT_FALSE(result.load());
    EXPECT_EQ(capture.text(), "");
    destroy_progress_node(child);
  }
}

}  // namespace

}  // namespace electrode_nodes_test
