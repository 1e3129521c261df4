/*
 * Checks the node ids that grid_outline_ids returns for drawing a block's edges as one continuous
 * line. Ids number the nodes with x fastest, then y, then z. The first test turns each id back
 * into coordinates, collects the unit steps between neighbouring ids and compares them with a set
 * built independently from the block's dimensions. The second pins the exact sequence for a small
 * flat grid, and the empty result for a grid without nodes.
 */
#include "code/ert/mesh_outline.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

namespace mesh_outline_test {

namespace {

struct GridPoint {
  int64_t x, y, z;
};

// Inverse of x + nx * (y + ny * z). With nx 3 and ny 4, id 17 gives x 2, y 5 % 4 = 1 and z 17 / 12
// = 1.
GridPoint point_of(int64_t id, int64_t nx, int64_t ny) { return {id % nx, (id / nx) % ny, id / (nx * ny)}; }

using Segments = std::set<std::pair<int64_t, int64_t>>;

// For each axis, walks the four edges parallel to it, one per combination of ends of the other two
// axes. Since t comes before t + 1, the smaller id stands first in each pair. With one layer both
// ends of an axis are 0, and the set merges the edges that coincide.
Segments edge_segments(uint64_t nx, uint64_t ny, uint64_t nz) {
  Segments out;
  const int64_t n[3] = {int64_t(nx), int64_t(ny), int64_t(nz)};
  auto id = [&](int64_t p[3]) { return p[0] + n[0] * (p[1] + n[1] * p[2]); };
  for (int axis = 0; axis < 3; ++axis) {
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (int64_t ea : {int64_t(0), n[a] - 1}) {
      for (int64_t eb : {int64_t(0), n[b] - 1}) {
        for (int64_t t = 0; t + 1 < n[axis]; ++t) {
          int64_t p[3], q[3];
          p[axis] = t;
          q[axis] = t + 1;
          p[a] = q[a] = ea;
          p[b] = q[b] = eb;
          out.insert({id(p), id(q)});
        }
      }
    }
  }
  return out;
}

}  // namespace

TEST(MeshOutline, WalksEveryEdgeWithoutDiagonals) {
  struct Case {
    uint64_t nx, ny, nz;
  };
  const Case cases[] = {{3, 4, 5}, {2, 2, 2}, {4, 3, 1}, {1, 1, 1}};
  for (const Case& c : cases) {
    const Int64Array ids = grid_outline_ids(c.nx, c.ny, c.nz);
    ASSERT_EQ(ids.count, 6 * c.nx + 5 * c.ny + 4 * c.nz) << c.nx << c.ny << c.nz;
    Segments segments;
    for (uint64_t i = 0; i < ids.count; ++i) {
      ASSERT_GE(ids.data[i], 0);
      ASSERT_LT(static_cast<uint64_t>(ids.data[i]), c.nx * c.ny * c.nz);
      const GridPoint p = point_of(ids.data[i], c.nx, c.ny);
      // Every id lies on the block's boundary edges: two of its coordinates at an end.
      const int ends = (p.x == 0 || p.x == int64_t(c.nx) - 1) + (p.y == 0 || p.y == int64_t(c.ny) - 1) +
                       (p.z == 0 || p.z == int64_t(c.nz) - 1);
      EXPECT_GE(ends, 2);
      if (i == 0) continue;
      const GridPoint q = point_of(ids.data[i - 1], c.nx, c.ny);
      // Consecutive ids differ along one axis only: the line never cuts across a face.
      const int axes = (p.x != q.x) + (p.y != q.y) + (p.z != q.z);
      EXPECT_LE(axes, 1) << "segment " << i;
      // Repeated ids at corners move along no axis and add nothing. A jump over several nodes of
      // one axis passes the check above but is not recorded either, so the comparison after the
      // loop would miss its segments.
      if (axes == 1 && std::llabs((p.x - q.x) + (p.y - q.y) + (p.z - q.z)) == 1) {
        segments.insert({std::min(ids.data[i], ids.data[i - 1]), std::max(ids.data[i], ids.data[i - 1])});
      }
    }
    // Every unit segment of the twelve edges is drawn (edges of a flat block coincide).
    EXPECT_EQ(segments, edge_segments(c.nx, c.ny, c.nz));
  }
}

TEST(MeshOutline, SingleLayerGridStartsAndEndsAsLegsSay) {
  const Int64Array ids = grid_outline_ids(2, 2, 1);
  // Each leg lists both of its end nodes, so corners appear twice. A vertical leg has a single
  // node here, which adds one more repeat, as in 2, 0, 0, 0, 1. The total is 6 * 2 + 5 * 2 + 4 * 1
  // = 26.
  const int64_t expected[] = {0, 1, 1, 3, 3, 2, 2, 0, 0, 0, 1, 1, 3, 3, 2, 2, 0, 0, 1, 1, 1, 3, 3, 3, 2, 2};
  ASSERT_EQ(ids.count, sizeof expected / sizeof expected[0]);
  for (uint64_t i = 0; i < ids.count; ++i) EXPECT_EQ(ids.data[i], expected[i]) << i;
  EXPECT_EQ(grid_outline_ids(0, 3, 3).count, 0u);
}

}  // namespace mesh_outline_test
