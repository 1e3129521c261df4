/*
 * Checks three functions that lead from scattered elevations to a mesh. interpolate_surface_z
 * estimates elevations at query points, taking a constant, a profile along a line or a
 * triangulated area depending on how the input points lie. smallest_spacing finds the least
 * nonzero distance between values. surfaces_to_grid builds a MeshModel from three axes and bends
 * its node columns onto offset surfaces given at chosen z levels. Surface and Query collect input
 * for the first, GridCase for the last, and the failure tests pin the log text and the abort
 * flags.
 */
#include "ert/mesh/surface_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/progress_node.h"
#include "ert/model/mesh_model.h"
#include "tests/core/container_test_util.h"
#include "ert/mesh/triangulation.h"
#include "tests/ert/error_capture.h"

namespace surface_grid_test {

namespace {

// Surface points as three parallel columns. They are public, so a test can push onto one alone to
// make them unequal.
struct Surface {
  std::vector<double> x, y, z;
  void add(double px, double py, double pz) {
    x.push_back(px);
    y.push_back(py);
    z.push_back(pz);
  }
};

struct Query {
  std::vector<double> x, y;
  void add(double px, double py) {
    x.push_back(px);
    y.push_back(py);
  }
};

// Converts the vectors and runs the call under a new ProgressNode, so an abort in one case can't
// affect the next.
bool interpolate(const Surface& s, const Query& q, DoubleArray& out) {
  ProgressNode node;
  return interpolate_surface_z(node, doubles(s.x), doubles(s.y), doubles(s.z), doubles(q.x), doubles(q.y), out);
}

// An evenly spaced grid that includes both ends. nx and ny must be at least 2 because of the
// division by nx - 1 and ny - 1. y runs fastest, so point (i, j) is at index i * ny + j.
Query grid_queries(double x0, double x1, double y0, double y1, int nx, int ny) {
  Query q;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) q.add(x0 + (x1 - x0) * i / (nx - 1), y0 + (y1 - y0) * j / (ny - 1));
  }
  return q;
}

}  // namespace

TEST(InterpolateSurfaceZ, BadInputIsRejectedWithBadParameter) {
  struct Case {
    const char* name;
    Surface s;
    Query q;
  };
  Surface unequal;
  unequal.add(0, 0, 1);
  // Leaves two y values against one x and one z.
  unequal.y.push_back(3);
  Surface same_place;
  same_place.add(2, 3, 1);
  // Same position with another elevation: two points, yet they span neither a line nor an area.
  same_place.add(2, 3, 5);
  Query one;
  one.add(0, 0);
  Query ragged = one;
  ragged.x.push_back(1);
  Surface fine;
  fine.add(0, 0, 1);
  const std::vector<Case> cases = {
      {"no surface point", Surface(), one},
      {"unequal surface columns", unequal, one},
      {"unequal query columns", fine, ragged},
      {"points all at one position", same_place, one},
  };
  for (const Case& c : cases) {
    ErrorCapture capture;
    DoubleArray out;
    EXPECT_FALSE(interpolate(c.s, c.q, out)) << c.name;
    EXPECT_EQ(capture.text(), "ERR: Error: Bad Parameter\r\n") << c.name;
  }
}

TEST(InterpolateSurfaceZ, SinglePointGivesAConstantSurface) {
  Surface s;
  s.add(5, 5, 42.5);
  DoubleArray out;
  ASSERT_TRUE(interpolate(s, grid_queries(-10, 10, -3, 3, 3, 2), out));
  // The point lies at (5, 5), away from all six queries, yet its elevation must come back
  // unchanged at each one.
  EXPECT_EQ(values_of(out), std::vector<double>(6, 42.5));
}

TEST(InterpolateSurfaceZ, NoQueryGivesAnEmptyResult) {
  Surface s;
  s.add(0, 0, 1);
  s.add(1, 1, 2);
  // Starts with an old value, so a count of 0 shows that the output was cleared and not just left
  // alone.
  DoubleArray out = doubles({7});
  ASSERT_TRUE(interpolate(s, Query(), out));
  EXPECT_EQ(out.count, 0u);
}

TEST(InterpolateSurfaceZ, PointsOnALineGiveAProfileAlongIt) {
  struct Case {
    const char* name;
    Surface s;
    Query q;
    std::vector<double> expected;
  };
  Surface diagonal;  // z = 10 + x along y = x, listed out of order
  diagonal.add(2, 2, 12);
  diagonal.add(0, 0, 10);
  diagonal.add(4, 4, 20);  // a kink: 12 -> 20 over the last segment
  Query dq;
  dq.add(1, 1);    // on the line
  dq.add(0, 2);    // off the line: foot at (1, 1)
  dq.add(3, 3);    // in the kinked segment
  dq.add(-1, -1);  // extrapolated from the first segment
  dq.add(5, 5);    // extrapolated from the last segment
  Surface vertical;  // all x equal: the line runs along y
  vertical.add(3, 0, 0);
  vertical.add(3, 10, 5);
  vertical.add(3, 20, 5);
  Query vq;
  // The foot on the line depends on y alone here. Thus (3, 5) is halfway from 0 to 5 and gives
  // 2.5, (100, 15) lies on the flat part at 5, and (3, -10) continues the first slope of 0.5 down
  // to -5.
  vq.add(3, 5);
  vq.add(100, 15);
  vq.add(3, -10);
  // On the diagonal, (3, 3) is halfway from 12 to 20 and gives 16. Beyond the ends the slope of
  // the nearest segment goes on: 10 - 1 = 9 at (-1, -1) and 20 + 4 = 24 at (5, 5).
  const std::vector<Case> cases = {
      {"diagonal", diagonal, dq, {11, 11, 16, 9, 24}},
      {"parallel to y", vertical, vq, {2.5, 5, -5}},
  };
  for (const Case& c : cases) {
    DoubleArray out;
    ASSERT_TRUE(interpolate(c.s, c.q, out)) << c.name;
    ASSERT_EQ(out.count, c.expected.size()) << c.name;
    for (size_t j = 0; j < c.expected.size(); ++j) EXPECT_NEAR(out.data[j], c.expected[j], 1e-9) << c.name << j;
  }
}

TEST(InterpolateSurfaceZ, SlopeFactorSendsNearlyStraightPointsToTheAreaPath) {
  // Slope 0.001, largest offset 0.01 over an x extent of 1000: e is about 10,
  // not below 1, so the points are triangulated rather than taken as a line.
  Surface s;
  // The points zigzag by 0.01 about a line that rises by 0.1 per step of 100. The z values i * i
  // run from 0 to 100, so the ends differ clearly.
  for (int i = 0; i <= 10; ++i) s.add(100.0 * i, 0.1 * i + (i % 2 ? 0.01 : -0.01), i * i);
  Query q;
  q.add(500, 300);
  DoubleArray out;
  ASSERT_TRUE(interpolate(s, q, out));
  // Along the line the value at the foot of (500, 300) would be about 25.03;
  // the area path interpolates between the corners (0, 300) and (1000, 300),
  // which copy the ends (0 and 100).
  EXPECT_NEAR(out.data[0], 50.0, 1e-9);
}

TEST(InterpolateSurfaceZ, PlaneIsReproducedInsideTheSurface) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> ux(0.0, 100.0), uy(0.0, 50.0);
  Surface s;
  const auto plane = [](double x, double y) { return 0.3 * x - 0.2 * y + 100.0; };
  // The corners of the query rectangle are surface points themselves, so no query falls outside
  // the hull, where copied elevations would bend the plane.
  for (const auto& c : std::vector<std::pair<double, double>>{{0, 0}, {100, 0}, {0, 50}, {100, 50}}) {
    s.add(c.first, c.second, plane(c.first, c.second));
  }
  for (int i = 0; i < 500; ++i) {
    const double x = ux(rng), y = uy(rng);
    s.add(x, y, plane(x, y));
  }
  const Query q = grid_queries(0, 100, 0, 50, 41, 21);
  DoubleArray out;
  ASSERT_TRUE(interpolate(s, q, out));
  // Linear interpolation reproduces a plane over any triangle, so the expected value doesn't
  // depend on how the random points are connected.
  for (size_t j = 0; j < q.x.size(); ++j) EXPECT_NEAR(out.data[j], plane(q.x[j], q.y[j]), 1e-9) << j;
}

TEST(InterpolateSurfaceZ, QueriesOutsideTheHullUseNearestCornerElevations) {
  Surface s;  // a triangle of points; queries reach beyond it on every side
  s.add(0, 0, 10);
  s.add(10, 0, 20);
  s.add(0, 10, 30);
  // The queries reach from -5 to 20 on both axes and three of them sit on corners of that box, so
  // the elevations copied to the corners can be read directly. The query at (0, 0) meets a data
  // point.
  Query q;
  q.add(20, 20);  // corner: (10, 0) and (0, 10) are equally near, (0, 10) comes first in the list
  q.add(-5, -5);  // corner: copies (0, 0)
  q.add(0, 0);
  q.add(20, -5);  // corner: copies (10, 0)
  DoubleArray out;
  ASSERT_TRUE(interpolate(s, q, out));
  EXPECT_DOUBLE_EQ(out.data[0], 30.0);
  EXPECT_DOUBLE_EQ(out.data[1], 10.0);
  EXPECT_DOUBLE_EQ(out.data[2], 10.0);
  EXPECT_DOUBLE_EQ(out.data[3], 20.0);
}

TEST(InterpolateSurfaceZ, PointsInOneMergeCellCollapseIntoTheirMean) {
  // Query spacing 1 with few queries: merge cells of 0.001.
  Surface s;
  s.add(0, 0, 0);
  s.add(10, 0, 0);
  s.add(0, 10, 0);
  s.add(10, 10, 0);
  s.add(5, 5, 1);
  s.add(5.0004, 5.0004, 3);  // same cell as (5, 5): one point (5.0002, 5.0002, 2)
  const Query q = grid_queries(0, 10, 0, 10, 11, 11);
  DoubleArray out;
  ASSERT_TRUE(interpolate(s, q, out));
  // Query (5, 5) in the y-fastest order of grid_queries with 11 points per line.
  const double at_centre = out.data[5 * 11 + 5];
  // The merged point lies 0.0002 away on each axis and the surface falls from 2 to 0 over about 5
  // units, so the result misses 2 by roughly 0.0001. The tolerance allows for that.
  EXPECT_NEAR(at_centre, 2.0, 1e-3) << "unmerged, (5, 5) would give exactly 1";
}

TEST(InterpolateSurfaceZ, AllocationFailuresReportAndReturnFalse) {
  Surface s;
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> u(0.0, 20.0);
  for (int i = 0; i < 60; ++i) s.add(u(rng), u(rng), u(rng));
  const Query q = grid_queries(-5, 25, -5, 25, 7, 7);
  DoubleArray good;
  // The result of an undisturbed run, used as the reference for runs that succeed in the loop.
  ASSERT_TRUE(interpolate(s, q, good));
  // Each round makes a later allocation fail, so the failure moves through the stages of the
  // computation.
  for (int k = 1; k < 60; ++k) {
    // The inputs are converted before the failure is armed, so that k counts allocations of the
    // call under test and not of its setup.
    DoubleArray sx = doubles(s.x), sy = doubles(s.y), sz = doubles(s.z), qx = doubles(q.x), qy = doubles(q.y);
    ProgressNode node;
    DoubleArray out;
    ErrorCapture capture;
    alloc_fail_nth(k);
    const bool ok = interpolate_surface_z(node, sx, sy, sz, qx, qy, out);
    alloc_fail_nth(0);
    // A run may still succeed, for instance when it makes fewer than k allocations. Its result
    // must then equal the undisturbed one exactly.
    if (ok) {
      EXPECT_EQ(values_of(out), values_of(good)) << k;
    } else {
      const std::string text = capture.text();
      // Which of the two messages appears depends on the step that failed, so either is accepted.
      EXPECT_TRUE(text == "ERR: Error: Memory\r\n" || text == "ERR: Error: Fatal Error\r\n") << k << text;
    }
  }
}

TEST(SmallestSpacing, MatchesThePairwiseMinimum) {
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> pick(0, 40);
  for (int round = 0; round < 50; ++round) {
    std::vector<double> v;
    const int n = 1 + round % 17;
    // Only 41 different values can occur, so the longer lists often hold duplicates. These must
    // not produce a spacing of 0.
    for (int i = 0; i < n; ++i) v.push_back(pick(rng) * 0.1 - 2.0);
    double lo = v[0], hi = v[0];
    for (double x : v) lo = std::min(lo, x), hi = std::max(hi, x);
    // The search starts from the full extent. A single value, or a list of equal ones, therefore
    // gives 0.
    double best = std::fabs(hi - lo);
    for (size_t i = 0; i < v.size(); ++i) {
      for (size_t j = i + 1; j < v.size(); ++j) {
        const double d = std::fabs(v[i] - v[j]);
        if (d != 0.0 && d < best) best = d;
      }
    }
    // Compared without tolerance, as both sides should arrive at the difference of the same two
    // values.
    EXPECT_EQ(smallest_spacing(doubles(v)), best);
  }
}

namespace {

// Arguments for surfaces_to_grid with a valid default grid of 3 x 2 x 5 nodes. Entry n of levels
// is the z index to which surface n belongs, so the two lists must have the same length; some
// failure cases break this on purpose.
struct GridCase {
  DoubleArray xs = doubles({0, 1, 3});
  DoubleArray ys = doubles({0, 2});
  DoubleArray zs = doubles({-4, -3, -2, -1, 0});
  Int64Array levels;
  MatrixArray surfaces;

  // A surface of offsets, one value per column (i, j) in x-fastest order.
  void add_surface(int64_t level, const std::vector<double>& offsets) {
    Matrix m;
    ASSERT_TRUE(m.resize(xs.count, ys.count));
    // With three x values, offset 5 belongs to column i = 2, j = 1, since 5 = 2 + 3 * 1.
    for (uint64_t k = 0; k < offsets.size(); ++k) m.data[k] = offsets[k];
    ASSERT_TRUE(levels.push_back(level));
    ASSERT_TRUE(surfaces.append(std::move(m)));
  }
  bool build(ProgressNode& node, MeshModel& mesh) { return surfaces_to_grid(node, mesh, xs, ys, zs, levels, surfaces); }
};

// Takes indices into the axes and adds 1 to each to step over the outer ring.
double node_z(const MeshModel& mesh, uint64_t i, uint64_t j, uint64_t k) {
  return mesh.node_coordinates.at(mesh.node_index(i + 1, j + 1, k + 1), 2);
}

}  // namespace

TEST(SurfacesToGrid, SmallestGridHasOneCellWithUpperFaceFirst) {
  GridCase g;
  g.xs = doubles({0, 1});
  g.ys = doubles({0, 1});
  g.zs = doubles({-1, 0});
  ProgressNode node;
  MeshModel mesh;
  ASSERT_TRUE(g.build(node, mesh));
  // Two nodes per axis plus the ring at both ends make 4 * 4 * 4 = 64.
  EXPECT_EQ(mesh.node_count(), 64u);
  ASSERT_EQ(mesh.cell_count(), 1u);
  // Node (1, 1, 2) has the index 1 + 4 * 1 + 16 * 2 = 37. The axis runs upwards here, so level 2
  // is the upper face.
  const std::vector<int64_t> want = {37, 38, 41, 42, 21, 22, 25, 26};  // (1,1,2) (2,1,2) (1,2,2) (2,2,2), then level 1
  for (int c = 0; c < 8; ++c) EXPECT_EQ(mesh.cells.at(0, c), want[c]) << c;
  EXPECT_EQ(mesh.node_coordinates.at(0, 2), 0.0) << "outer ring at the origin";
  // Indices adding up to 5 give parity 1, those adding up to 4 give 0.
  EXPECT_EQ(mesh.node_parity.data[mesh.node_index(1, 2, 2)], 1);
  EXPECT_EQ(mesh.node_parity.data[mesh.node_index(1, 1, 2)], 0);
  EXPECT_EQ(node.steps_total.load(), 4u);
  // A completed run must have reported as many steps as it announced.
  EXPECT_EQ(node.steps_done.load(), 4u);
}

TEST(SurfacesToGrid, NodeColumnsBendOntoTheirSurfaces) {
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, std::vector<double>>> surfaces;
    // z of column (2, 1) at every level 0..4
    std::vector<double> column;
  };
  // In the case with two surfaces the offsets at levels 1 to 4 are -1, 0, 1 and 2, which turns -3,
  // -2, -1, 0 into -4, -2, 0, 2. Level 0 lies below the lowest surface and takes over its offset:
  // -4 - 1 = -5.
  const std::vector<Case> cases = {
      {"no surface", {}, {-4, -3, -2, -1, 0}},
      {"one surface shifts every level", {{2, {0, 0, 0, 0, 0, 0.5}}}, {-3.5, -2.5, -1.5, -0.5, 0.5}},
      // Level 1 moves by -1, level 4 by +2: the levels between move linearly.
      {"two surfaces", {{1, {0, 0, 0, 0, 0, -1}}, {4, {0, 0, 0, 0, 0, 2}}}, {-5, -4, -2, 0, 2}},
  };
  for (const Case& c : cases) {
    GridCase g;
    for (const auto& s : c.surfaces) g.add_surface(s.first, s.second);
    ProgressNode node;
    MeshModel mesh;
    ASSERT_TRUE(g.build(node, mesh)) << c.name;
    for (uint64_t k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(node_z(mesh, 2, 1, k), c.column[k]) << c.name << " level " << k;
    for (uint64_t k = 0; k < 5; ++k) {
      // Column (0, 0) has offset 0 on each surface, so it must keep the axis values even while a
      // column elsewhere is bent.
      EXPECT_DOUBLE_EQ(node_z(mesh, 0, 0, k), g.zs.data[k]) << c.name << " flat column " << k;
    }
    // Bending changes z only: stored node (3, 2, 1) keeps x = 3 and y = 2 from the axes.
    EXPECT_EQ(mesh.node_coordinates.at(mesh.node_index(3, 2, 1), 0), 3.0);
    EXPECT_EQ(mesh.node_coordinates.at(mesh.node_index(3, 2, 1), 1), 2.0);
  }
}

TEST(SurfacesToGrid, BadArgumentsAndCrossingSurfacesAbortTheNode) {
  struct Case {
    const char* name;
    void (*edit)(GridCase&);
    const char* message;
  };
  const std::vector<Case> cases = {
      {"one x node", [](GridCase& g) { g.xs = doubles({0}); }, "ERR: Error: Bad Parameter\r\n"},
      {"one z node", [](GridCase& g) { g.zs = doubles({0}); }, "ERR: Error: Bad Parameter\r\n"},
      {"levels not increasing",
       [](GridCase& g) {
         // The same level twice is refused as well; levels have to rise strictly.
         g.add_surface(3, {0, 0, 0, 0, 0, 0});
         g.add_surface(3, {1, 1, 1, 1, 1, 1});
       },
       "ERR: Error: Bad Parameter\r\n"},
      {"levels count differs",
       [](GridCase& g) {
         g.add_surface(1, {0, 0, 0, 0, 0, 0});
         g.levels.push_back(3);
       },
       "ERR: Error: Bad Parameter\r\n"},
      {"surface of the wrong shape",
       [](GridCase& g) {
         g.add_surface(1, {0, 0, 0, 0, 0, 0});
         // Swapping 3 x 2 for 2 x 3 keeps six values, so a check of the element count alone would
         // let it pass.
         g.surfaces.data[0].rows = 2;
         g.surfaces.data[0].cols = 3;
       },
       "ERR: Error: Bad Parameter\r\n"},
      // Offsets of a level past the top have no reference elevation.
      {"level beyond the z axis",
       [](GridCase& g) {
         g.add_surface(1, {0, 0, 0, 0, 0, 0});
         // The axis has five entries with indices 0 to 4, so 5 is the first level without an
         // elevation.
         g.add_surface(5, {0, 0, 0, 0, 0, 6});
       },
       "ERR: Error: Bad Parameter\r\n"},
      {"surfaces touch at one column",
       [](GridCase& g) {
         // Both surfaces end up at -3 in column 3. Touching already counts as crossing, because it
         // leaves no thickness between them.
         g.add_surface(1, {0, 0, 0, 0, 0, 0});
         g.add_surface(3, {0, 0, 0, -2, 0, 0});  // column 3: -3 + 0 below, -1 - 2 above
       },
       "ERR: Error: Topographic Surfuces are Crossing\r\n"},
  };
  for (const Case& c : cases) {
    GridCase g;
    c.edit(g);
    ProgressNode parent;
    ProgressNode node;
    // Linked to a parent so that the test can see the abort passed upwards.
    create_child_progress(node, &parent, 1.0);
    MeshModel mesh;
    ErrorCapture capture;
    EXPECT_FALSE(g.build(node, mesh)) << c.name;
    EXPECT_EQ(capture.text(), c.message) << c.name;
    EXPECT_TRUE(node.aborted.load()) << c.name;
    EXPECT_TRUE(parent.aborted.load()) << c.name;
    destroy_progress_node(node);
  }
  GridCase separated;
  separated.add_surface(1, {0, 0, 0, 0, 0, 0});
  // The counterpart of the touching case: -1 - 1.999 = -2.999 stays 0.001 above -3, and that is
  // enough to be accepted.
  separated.add_surface(3, {0, 0, 0, -1.999, 0, 0});
  ProgressNode node;
  MeshModel mesh;
  EXPECT_TRUE(separated.build(node, mesh));
}

TEST(SurfacesToGrid, AlreadyAbortedNodeReturnsAtOnce) {
  GridCase g;
  ProgressNode parent;
  ProgressNode node;
  create_child_progress(node, &parent, 1.0);
  // Writes this node's flag directly. The parent isn't told, so a flag set there afterwards could
  // only come from the call itself.
  node.aborted.store(true);
  MeshModel mesh;
  ErrorCapture capture;
  EXPECT_FALSE(g.build(node, mesh));
  EXPECT_EQ(capture.text(), "");
  EXPECT_FALSE(parent.aborted.load()) << "no abort propagation";
  EXPECT_EQ(mesh.node_count(), 0u) << "mesh untouched";
  destroy_progress_node(node);
}

}  // namespace surface_grid_test
