// The grid node's nodes and snapping, and the project grid's order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "code/view3d/grid_geometry.h"

namespace grid_geometry_test {

namespace {

// Exercises the grid arithmetic on plain arrays, without a window. The node counts of an
// orientation size the axis coordinates, and those axes are what the snapping searches, so the
// first tests follow that chain. The project grid tests check the point count first and then the
// order in which the points are walked. Axes are copied into vectors so that a whole axis can be
// compared in one expectation.
std::vector<double> values_of(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// An axis of n cells has n + 1 nodes, and the axis across the plane has a single one. dim1 goes to
// the first axis in the plane's name and dim2 to the second, so 4 by 2 in YZ gives 1, 5, 3.
TEST(GridGeometry, NodeCountsFollowTheOrientation) {
  struct Case {
    int orientation;
    double dim1, dim2;
    int64_t x, y, z;
  } cases[] = {
      {kGridXY, 10, 10, 11, 11, 1}, {kGridXZ, 4, 2, 5, 1, 3}, {kGridYZ, 4, 2, 1, 5, 3},
      {kGridXY, 3.9, 2.2, 4, 3, 1},  // truncated
      // Counts below one cell, or no number, from a record: one cell.
      {kGridXY, 0, -5, 2, 2, 1},     {kGridXZ, NAN, 2, 2, 1, 3},
  };
  for (const auto& c : cases) {
    const GridNodeCounts n = grid_node_counts(c.orientation, c.dim1, c.dim2);
    EXPECT_EQ(n.x, c.x) << c.orientation << " " << c.dim1;
    EXPECT_EQ(n.y, c.y) << c.orientation << " " << c.dim1;
    EXPECT_EQ(n.z, c.z) << c.orientation << " " << c.dim1;
  }
}

TEST(GridGeometry, XzGridOfFourByTwoCentredAndNot) {
  const GridNodeCounts n = grid_node_counts(kGridXZ, 4, 2);
  DoubleArray x, y, z;
  ASSERT_TRUE(grid_axis_coordinates(n.x, true, x));
  ASSERT_TRUE(grid_axis_coordinates(n.y, true, y));
  ASSERT_TRUE(grid_axis_coordinates(n.z, true, z));
  EXPECT_EQ(values_of(x), (std::vector<double>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(values_of(y), (std::vector<double>{0}));
  EXPECT_EQ(values_of(z), (std::vector<double>{-1, 0, 1}));
  // x still holds the centred axis here; the comparison of the whole array shows that the call
  // replaces the old contents.
  ASSERT_TRUE(grid_axis_coordinates(n.x, false, x));
  EXPECT_EQ(values_of(x), (std::vector<double>{0, 1, 2, 3, 4}));
  // An even count centred lands on halves.
  ASSERT_TRUE(grid_axis_coordinates(4, true, x));
  // Centring shifts by half the span: 4 nodes span 3 cells, so the first lies at -1.5.
  EXPECT_EQ(values_of(x), (std::vector<double>{-1.5, -0.5, 0.5, 1.5}));
}

TEST(GridGeometry, SnapsToTheTransformedNodeFirstOfEqualDistances) {
  DoubleArray x, y, z;
  ASSERT_TRUE(grid_axis_coordinates(11, false, x));
  ASSERT_TRUE(grid_axis_coordinates(11, false, y));
  ASSERT_TRUE(grid_axis_coordinates(1, false, z));
  // Distances are measured to the nodes after this transform. The nodes 1 and 2 move to x = 2 and
  // 4, so 2.9 snaps to 2 (0.9 away against 1.1), and the result is the moved position, not the
  // node's index.
  const auto scale_x2 = [](double p[3]) { p[0] *= 2; };
  double out[3];
  const double near[3] = {2.9, 0.2, 0};
  ASSERT_TRUE(snap_to_grid_nodes(x, y, z, scale_x2, near, out));
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0);
  // Half way between the nodes 2 and 4 (x) and 0 and 1 (y): the first.
  const double middle[3] = {3, 0.5, 0};
  ASSERT_TRUE(snap_to_grid_nodes(x, y, z, scale_x2, middle, out));
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 0);
  DoubleArray none;
  // An axis without values leaves no node to snap to, which is reported as failure.
  EXPECT_FALSE(snap_to_grid_nodes(none, y, z, scale_x2, near, out));
}

// Only the two scales within the plane count: YZ with {0.1, 2, 3} ignores the 0.1 and gives 0.2 *
// 2 = 0.4.
TEST(GridGeometry, MarkerRadiusIsAFifthOfTheSmallerPlaneScale) {
  struct Case {
    int orientation;
    double scale[3];
    double radius;
  } cases[] = {
      {kGridXY, {0, 3, 1}, 0.2},  // zero counts as 1
      {kGridXY, {2, 3, 0.5}, 0.4}, {kGridXZ, {2, 0.5, 3}, 0.4}, {kGridYZ, {0.1, 2, 3}, 0.4},
      {kGridYZ, {1, 0.5, 3}, 0.1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(grid_marker_radius(c.orientation, c.scale), c.radius);
}

TEST(ProjectGrid, ThirdIndexRunsFastest) {
  const ProjectGridSize size{2, 3, 4};
  uint64_t count = 0;
  ASSERT_TRUE(project_grid_point_count(size, count));
  EXPECT_EQ(count, 24u);
  std::vector<std::vector<uint64_t>> seen;
  // The fourth argument is the running index (i * 3 + j) * 4 + k, so {1, 0, 0} comes at 12 and the
  // last point {1, 2, 3} at 23.
  for_each_project_grid_point(size, [&](uint64_t i, uint64_t j, uint64_t k, uint64_t m) {
    seen.push_back({i, j, k, m});
  });
  ASSERT_EQ(seen.size(), 24u);
  EXPECT_EQ(seen[0], (std::vector<uint64_t>{0, 0, 0, 0}));
  EXPECT_EQ(seen[1], (std::vector<uint64_t>{0, 0, 1, 1}));
  EXPECT_EQ(seen[4], (std::vector<uint64_t>{0, 1, 0, 4}));
  EXPECT_EQ(seen[12], (std::vector<uint64_t>{1, 0, 0, 12}));
  EXPECT_EQ(seen[23], (std::vector<uint64_t>{1, 2, 3, 23}));
}

TEST(ProjectGrid, OverflowingOrHugeCountsGiveNoGrid) {
  // Starts at a value no case expects, so the zero below proves that a refused size also clears
  // the count.
  uint64_t count = 7;
  EXPECT_FALSE(project_grid_point_count(ProjectGridSize{1u << 30, 1u << 30, 1u << 30}, count));
  EXPECT_EQ(count, 0u);
  // 2^40 points fit in 64 bits, so this is refused for its size and not for overflow.
  EXPECT_FALSE(project_grid_point_count(ProjectGridSize{1ull << 40, 1, 1}, count));
  // A zero dimension is a valid grid without points, unlike the refused sizes above.
  EXPECT_TRUE(project_grid_point_count(ProjectGridSize{0, 5, 5}, count));
  EXPECT_EQ(count, 0u);
}

}  // namespace

}  // namespace grid_geometry_test
