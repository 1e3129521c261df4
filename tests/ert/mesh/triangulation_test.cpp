/*
 * Checks the triangulation and its helpers against simpler ways to the same answer: a plain sweep
 * over every slot, a linear search for the locator, circumcircles in long double, planes that
 * interpolation must reproduce, and hand-worked cases. Points go in as x and y lists; triangles
 * come back as three index arrays in the caller's point order, with clockwise vertices. The input
 * needs distinct points that include the four corners of their bounding box, which the point
 * generators provide. Order matters too: triangle lists are compared entry by entry, and the
 * locator must return the lowest matching index.
 */
#include "ert/mesh/triangulation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/alloc.h"
#include "tests/core/container_test_util.h"

namespace triangulation_test {

namespace {

using Tri = std::array<int64_t, 3>;

// Three parallel arrays, one per vertex: entry t of each makes up triangle t. The size is read
// from the first array alone, so the three have to be equally long.
struct Triangles {
  Int64Array first, second, third;
  uint64_t size() const { return first.count; }
  Tri at(uint64_t t) const { return {first.data[t], second.data[t], third.data[t]}; }
  std::vector<Tri> list() const {
    std::vector<Tri> out;
    for (uint64_t t = 0; t < size(); ++t) out.push_back(at(t));
    return out;
  }
};

bool triangulate(const std::vector<double>& x, const std::vector<double>& y, Triangles& t) {
  return triangulate_points(doubles(x), doubles(y), t.first, t.second, t.third);
}

// The sweep written the plain way: a scan of every slot for every point. The
// fast version must give the same triangles in the same order.
std::vector<Tri> reference_triangulation(const std::vector<double>& x, const std::vector<double>& y) {
  // The points must be distinct and include the four corners of their bounding box, because the
  // corner indices found below are used without a check.
  const size_t n = x.size();
  DoubleArray xs = doubles(x);
  Int64Array perm;
  // The sort works in place, and perm[i] is the caller's index of the i-th point by x. Each y has
  // to be fetched through perm to stay with its x.
  EXPECT_TRUE(xs.sort_permutation(perm));
  std::vector<double> sx(xs.data, xs.data + n), sy(n);
  for (size_t i = 0; i < n; ++i) sy[i] = y[perm.data[i]];
  double min_x = sx[0], max_x = sx[0], min_y = sy[0], max_y = sy[0];
  for (size_t i = 0; i < n; ++i) {
    min_x = std::min(min_x, sx[i]);
    max_x = std::max(max_x, sx[i]);
    min_y = std::min(min_y, sy[i]);
    max_y = std::max(max_y, sy[i]);
  }
  int64_t sw = -1, nw = -1, se = -1, ne = -1;
  for (size_t i = 0; i < n; ++i) {
    if (sx[i] == min_x && sy[i] == min_y) sw = i;
    if (sx[i] == min_x && sy[i] == max_y) nw = i;
    if (sx[i] == max_x && sy[i] == min_y) se = i;
    if (sx[i] == max_x && sy[i] == max_y) ne = i;
  }
  // Both starting triangles run clockwise and share the diagonal between nw and se. Later
  // triangles keep this turn, because each takes over the direction of the edge it is built on.
  std::vector<Tri> tri = {{sw, nw, se}, {ne, se, nw}};
  // A complete triangle can no longer be changed by the points still to come. The flags run
  // parallel to tri, so each push, pop and move is done on both.
  std::vector<char> complete = {0, 0};
  for (size_t p = 0; p < n; ++p) {
    const int64_t ip = static_cast<int64_t>(p);
    // The corners are already vertices of the starting triangles, so inserting them again would
    // only create degenerate ones.
    if (ip == sw || ip == nw || ip == se || ip == ne) continue;
    std::vector<int64_t> from, to;
    size_t t = 0;
    while (t < tri.size()) {
      if (complete[t]) {
        ++t;
        continue;
      }
      double xc, yc, r;
      const Tri& v = tri[t];
      const bool in = in_circumcircle(sx[p], sy[p], sx[v[0]], sy[v[0]], sx[v[1]], sy[v[1]], sx[v[2]], sy[v[2]], xc,
                                      yc, r);
      if (!in) {
        // Points come in ascending x, so once x is past the right end of the circle, no later
        // point can fall inside. A circle with centre x = 1 and radius 1.414 is finished as soon
        // as x exceeds 2.414.
        if (sx[p] > xc + r) complete[t] = 1;
        ++t;
        continue;
      }
      // The edges are copied out before the slot is overwritten below, because v refers to tri[t]
      // itself.
      from.insert(from.end(), {v[0], v[1], v[2]});
      to.insert(to.end(), {v[1], v[2], v[0]});
      // The last triangle moves into the free slot and t stays put, so the moved one is tested
      // next. Closing the gap in another way would change the order of the result, which the tests
      // compare.
      tri[t] = tri.back();
      complete[t] = complete.back();
      tri.pop_back();
      complete.pop_back();
    }
    // Two removed triangles that share an edge run along it in opposite directions. Such a pair
    // lies inside the hole and is marked -1 at both ends; the edges left over are the rim, which
    // is then joined to the new point.
    for (size_t j = 0; j < from.size(); ++j) {
      if (from[j] == -1 && to[j] == -1) continue;
      for (size_t k = j + 1; k < from.size(); ++k) {
        if (from[k] == -1 && to[k] == -1) continue;
        if (from[j] == to[k] && to[j] == from[k]) from[j] = to[j] = from[k] = to[k] = -1;
      }
    }
    for (size_t j = 0; j < from.size(); ++j) {
      if (from[j] == -1 && to[j] == -1) continue;
      tri.push_back({from[j], to[j], ip});
      complete.push_back(0);
    }
  }
  std::vector<Tri> out;
  for (const Tri& v : tri) {
    const double xa = sx[v[0]], ya = sy[v[0]], xb = sx[v[1]], yb = sy[v[1]], xc = sx[v[2]], yc = sy[v[2]];
    // Exactly zero area means three points on one line. These are filtered only after the sweep,
    // because their edges still take part in the pairing while points are being added.
    if (0.5 * (xa * yb - xb * ya + xb * yc - xc * yb + xc * ya - xa * yc) == 0.0) continue;
    out.push_back({perm.data[v[0]], perm.data[v[1]], perm.data[v[2]]});
  }
  return out;
}

struct PointSet {
  std::vector<double> x, y;
  void add(double px, double py) {
    x.push_back(px);
    y.push_back(py);
  }
  void add_box_corners(double x0, double y0, double x1, double y1) {
    add(x0, y0);
    add(x1, y1);
    add(x0, y1);
    add(x1, y0);
  }
};

PointSet random_points(uint32_t seed, int n, bool integer_grid) {
  // The seed fixes the engine's numbers, but the distributions may turn them into other points
  // with another standard library. Tests should rely on properties of the set, not on particular
  // points.
  std::mt19937 rng(seed);
  PointSet s;
  s.add_box_corners(0, 0, 1000, 600);
  std::uniform_real_distribution<double> ux(0.0, 1000.0), uy(0.0, 600.0);
  // These ranges keep integer points off the sides of the 1000 by 600 box.
  std::uniform_int_distribution<int> ix(1, 999), iy(1, 599);
  for (int i = 0; i < n; ++i) {
    if (integer_grid) {
      s.add(ix(rng), iy(rng));
    } else {
      s.add(ux(rng), uy(rng));
    }
  }
  // Exact duplicates would break the caller's promise of distinct points.
  PointSet unique;
  // The first of several equal points is kept, so the corners stay in front. The result can hold
  // fewer than n + 4 points.
  for (size_t i = 0; i < s.x.size(); ++i) {
    bool seen = false;
    for (size_t j = 0; j < unique.x.size() && !seen; ++j) seen = unique.x[j] == s.x[i] && unique.y[j] == s.y[i];
    if (!seen) unique.add(s.x[i], s.y[i]);
  }
  return unique;
}

PointSet grid_points(int nx, int ny, double step) {
  PointSet s;
  for (int j = 0; j < ny; ++j) {
    // Coordinates are products, not running sums: the same i gives the same x in each row even for
    // a step of 0.1, so the outermost points are exact corners of the bounding box.
    for (int i = 0; i < nx; ++i) s.add(i * step, j * step);
  }
  return s;
}

}  // namespace

TEST(Triangulation, FourCornersGiveTheTwoStartingTriangles) {
  // Caller order: NE, SW, SE, NW.
  Triangles t;
  ASSERT_TRUE(triangulate({4, 0, 4, 0}, {3, 0, 0, 3}, t));
  // Indices follow the caller's order: {1, 3, 2} is SW, NW, SE and {0, 2, 3} is NE, SE, NW.
  EXPECT_EQ(t.list(), (std::vector<Tri>{{1, 3, 2}, {0, 2, 3}}));
}

TEST(Triangulation, CentrePointSplitsTheRectangleIntoFourSideTriangles) {
  // SW, NW, SE, NE, centre.
  Triangles t;
  ASSERT_TRUE(triangulate({0, 0, 4, 4, 2}, {0, 2, 0, 2, 1}, t));
  // The centre lies in both starting circles, so both triangles are removed. Their shared diagonal
  // 1-2 cancels out, and the edges 0-1, 2-0, 3-2 and 1-3 remain in this order, each joined to
  // point 4.
  EXPECT_EQ(t.list(), (std::vector<Tri>{{0, 1, 4}, {2, 0, 4}, {3, 2, 4}, {1, 3, 4}}));
}

TEST(Triangulation, MissingBoundingBoxCornerFails) {
  struct Case {
    const char* name;
    std::vector<double> x, y;
  };
  // The first box is 4 by 2, and (3, 2) on its upper side cannot stand in for the corner (4, 2).
  // The second lacks (4, 3).
  const std::vector<Case> cases = {
      {"no north-east corner", {0, 0, 4, 3}, {0, 2, 0, 2}},
      {"triangle only", {0, 4, 0}, {0, 0, 3}},
  };
  for (const Case& c : cases) {
    Triangles t;
    EXPECT_FALSE(triangulate(c.x, c.y, t)) << c.name;
    EXPECT_EQ(t.size(), 0u) << c.name;
  }
  Triangles t;
  EXPECT_FALSE(triangulate_points(DoubleArray(), DoubleArray(), t.first, t.second, t.third));
  EXPECT_FALSE(triangulate({0, 0, 1, 1}, {0, 1, 0}, t)) << "unequal counts";
  // A lone point is all four corners: every triangle is flat and dropped.
  EXPECT_TRUE(triangulate({1}, {1}, t));
  EXPECT_EQ(t.size(), 0u);
}

TEST(Triangulation, CollinearPointsLeaveNoZeroAreaTriangle) {
  PointSet s;
  s.add_box_corners(0, 0, 10, 10);
  for (int i = 1; i < 10; ++i) s.add(i, 5);  // a row across the box
  for (int i = 1; i < 10; ++i) s.add(i, 0);  // points on the lower side
  Triangles t;
  ASSERT_TRUE(triangulate(s.x, s.y, t));
  EXPECT_EQ(t.list(), reference_triangulation(s.x, s.y));
  for (const Tri& v : t.list()) {
    // This is twice the signed area. Integer coordinates make it exact, so the comparison with 0
    // needs no tolerance.
    const double area = (s.x[v[1]] - s.x[v[0]]) * (s.y[v[2]] - s.y[v[0]]) -
                        (s.y[v[1]] - s.y[v[0]]) * (s.x[v[2]] - s.x[v[0]]);
    // Points on a side of the box make the sweep join collinear points; such
    // flat triangles are dropped (the other triangles there may overlap).
    EXPECT_NE(area, 0.0);
  }
}

TEST(Triangulation, SameTrianglesAndOrderAsTheFullScan) {
  struct Case {
    const char* name;
    PointSet points;
  };
  // These inputs are full of ties. Equal x values leave the sweep order to the sort, and grid
  // points often lie on a circle, which counts as inside, so a different tie rule would show up as
  // a different list.
  std::vector<Case> cases = {
      {"random reals", random_points(1, 400, false)},
      {"random integers (many equal x)", random_points(2, 600, true)},
      {"regular grid (co-circular points)", grid_points(17, 13, 0.5)},
      {"grid of tenths", grid_points(11, 21, 0.1)},
  };
  PointSet level;  // rows closer than the level tolerance
  level.add_box_corners(0, 0, 5, 1);
  // y cycles through 0.5, 0.5 + 1e-9 and 0.5 + 2e-9, so edges between these points are level or
  // very nearly so.
  for (int i = 1; i < 50; ++i) level.add(i * 0.1, 0.5 + (i % 3) * 1e-9);
  cases.push_back({"nearly level rows", level});
  for (const Case& c : cases) {
    Triangles t;
    ASSERT_TRUE(triangulate(c.points.x, c.points.y, t)) << c.name;
    EXPECT_EQ(t.list(), reference_triangulation(c.points.x, c.points.y)) << c.name;
  }
}

TEST(Triangulation, RandomPointsGiveEmptyCircumcirclesAndCoverTheBox) {
  for (uint32_t seed = 10; seed < 16; ++seed) {
    const PointSet s = random_points(seed, 300, false);
    Triangles t;
    ASSERT_TRUE(triangulate(s.x, s.y, t));
    double area = 0.0;
    for (const Tri& v : t.list()) {
      const long double ax = s.x[v[0]], ay = s.y[v[0]], bx = s.x[v[1]], by = s.y[v[1]], cx = s.x[v[2]],
                        cy = s.y[v[2]];
      // d is four times the signed area and negative for clockwise vertices, hence the minus sign
      // and the division by 4 where the area is summed.
      const long double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
      const long double ux = ((ax * ax + ay * ay) * (by - cy) + (bx * bx + by * by) * (cy - ay) +
                              (cx * cx + cy * cy) * (ay - by)) / d;
      const long double uy = ((ax * ax + ay * ay) * (cx - bx) + (bx * bx + by * by) * (ax - cx) +
                              (cx * cx + cy * cy) * (bx - ax)) / d;
      const long double r2 = (ax - ux) * (ax - ux) + (ay - uy) * (ay - uy);
      for (size_t p = 0; p < s.x.size(); ++p) {
        const long double d2 = (s.x[p] - ux) * (s.x[p] - ux) + (s.y[p] - uy) * (s.y[p] - uy);
        // The triangle's own vertices are among the tested points and lie on the circle, so the
        // limit is relaxed by a factor of 1e-9 to absorb rounding.
        EXPECT_GE(d2, r2 * (1 - 1e-9L)) << "seed " << seed << " point " << p;
      }
      area += -static_cast<double>(d) / 4.0;
    }
    // A gap would lower the sum and an overlap would raise it, while a counter-clockwise triangle
    // would count as negative.
    EXPECT_NEAR(area, 1000.0 * 600.0, 1e-6) << "the triangles tile the bounding box";
  }
}

TEST(Triangulation, InterpolationReproducesAPlane) {
  // Integer coordinates and slopes keep every product exact: equality is exact.
  const PointSet s = random_points(21, 300, true);
  std::vector<double> z;
  for (size_t i = 0; i < s.x.size(); ++i) z.push_back(3 * s.x[i] - 2 * s.y[i] + 7);
  Triangles t;
  ASSERT_TRUE(triangulate(s.x, s.y, t));
  const DoubleArray x = doubles(s.x), y = doubles(s.y), zz = doubles(z);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> qx(0, 1000), qy(0, 600);
  for (uint64_t k = 0; k < t.size(); ++k) {
    // The query is drawn without regard to triangle k and may lie far outside it, so this also
    // checks that the plane is extended beyond the vertices.
    const double px = qx(rng), py = qy(rng);
    EXPECT_EQ(interpolate_in_triangle(px, py, k, x, y, zz, t.first, t.second, t.third), 3 * px - 2 * py + 7);
  }
  // Real coordinates: equal within rounding.
  const PointSet r = random_points(22, 300, false);
  std::vector<double> zr;
  for (size_t i = 0; i < r.x.size(); ++i) zr.push_back(0.25 * r.x[i] + 0.1 * r.y[i] - 12.5);
  Triangles tr;
  ASSERT_TRUE(triangulate(r.x, r.y, tr));
  const DoubleArray rx = doubles(r.x), ry = doubles(r.y), rz = doubles(zr);
  for (uint64_t k = 0; k < tr.size(); ++k) {
    const Tri v = tr.at(k);
    // The centroid lies inside the triangle, so rounding errors are not magnified by extrapolation
    // and a tight tolerance holds.
    const double px = (r.x[v[0]] + r.x[v[1]] + r.x[v[2]]) / 3, py = (r.y[v[0]] + r.y[v[1]] + r.y[v[2]]) / 3;
    EXPECT_NEAR(interpolate_in_triangle(px, py, k, rx, ry, rz, tr.first, tr.second, tr.third),
                0.25 * px + 0.1 * py - 12.5, 1e-9);
  }
}

TEST(Triangulation, AllocationFailureAtAnyPointReportsFalse) {
  const PointSet s = random_points(3, 120, false);
  Triangles good;
  ASSERT_TRUE(triangulate(s.x, s.y, good));
  for (int k = 1; k < 40; ++k) {
    // The inputs are rebuilt in each round because the call takes them by std::move, and before
    // the failure is armed so that it strikes inside the call.
    DoubleArray x = doubles(s.x), y = doubles(s.y);
    Triangles t;
    alloc_fail_nth(k);
    const bool ok = triangulate_points(std::move(x), std::move(y), t.first, t.second, t.third);
    // Zero disarms the failure, so only the call under test runs with it.
    alloc_fail_nth(0);
    // A call that reports success has to deliver the full list, also when k is beyond the last
    // allocation it makes. On failure the output must be empty, not partly filled.
    if (ok) {
      EXPECT_EQ(t.list(), good.list()) << "failure " << k;
    } else {
      EXPECT_EQ(t.size(), 0u) << "failure " << k;
    }
  }
}

TEST(InCircumcircle, CircleCentreRadiusAndBoundary) {
  struct Case {
    const char* name;
    double xp, yp;
    bool inside;
  };
  // Right triangle (0,0), (0,2), (2,0): centre (1,1), radius sqrt(2).
  const std::vector<Case> cases = {
      {"centre", 1, 1, true}, {"on the circle", 2, 2, true}, {"outside", 2.5, 2.5, false}, {"vertex", 0, 0, true}};
  for (const Case& c : cases) {
    double xc, yc, r;
    EXPECT_EQ(in_circumcircle(c.xp, c.yp, 0, 0, 0, 2, 2, 0, xc, yc, r), c.inside) << c.name;
    // Centre and radius are filled in whether the point is inside or not; the reference sweep
    // needs them for points outside. (2, 2) is exactly sqrt(2) from the centre and still counts as
    // inside.
    EXPECT_DOUBLE_EQ(xc, 1.0);
    EXPECT_DOUBLE_EQ(yc, 1.0);
    EXPECT_DOUBLE_EQ(r, std::sqrt(2.0));
  }
  // First two vertices level: the centre lies on their bisector.
  double xc, yc, r;
  EXPECT_TRUE(in_circumcircle(1, 1, 0, 0, 2, 0, 1, 3, xc, yc, r));
  // The centre is equally far from (0, 0) and (1, 3): 1 + y * y = (3 - y) * (3 - y) gives y = 8 /
  // 6.
  EXPECT_DOUBLE_EQ(xc, 1.0);
  EXPECT_DOUBLE_EQ(yc, 4.0 / 3.0);
}

TEST(PointInTriangle, EdgesAndVerticesCountOrientationMatters) {
  // Clockwise: (0,0), (0,2), (2,0).
  struct Case {
    const char* name;
    double px, py;
    bool clockwise, counter;
  };
  const std::vector<Case> cases = {
      {"interior", 0.5, 0.5, true, false}, {"on an edge", 1, 1, true, false},  {"vertex", 0, 2, true, false},
      {"outside", 2, 2, false, false},     {"beyond a vertex", -1, 0, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(point_in_triangle(c.px, c.py, 0, 0, 0, 2, 2, 0), c.clockwise) << c.name;
    // Swapping the last two vertices makes the triangle counter-clockwise, and then even the
    // interior point is refused. Triangles handed to this test have to be clockwise.
    EXPECT_EQ(point_in_triangle(c.px, c.py, 0, 0, 2, 0, 0, 2), c.counter) << c.name;
  }
}

TEST(InterpolateInTriangle, ZeroAreaTriangleTakesVertexOrMean) {
  const DoubleArray x = doubles({0, 1, 2}), y = doubles({0, 1, 2}), z = doubles({3, 6, 12});
  const Int64Array a = int64s({0}), b = int64s({1}), c = int64s({2});
  // (1, 1) and (2, 2) are vertices and return their own values. (5, 0) matches none and gets the
  // mean, (3 + 6 + 12) / 3 = 7.
  EXPECT_EQ(interpolate_in_triangle(1, 1, 0, x, y, z, a, b, c), 6.0);
  EXPECT_EQ(interpolate_in_triangle(2, 2, 0, x, y, z, a, b, c), 12.0);
  EXPECT_EQ(interpolate_in_triangle(5, 0, 0, x, y, z, a, b, c), 7.0);
}

TEST(InsertPointSorted, KeepsAscendingXAndSkipsKnownPositions) {
  DoubleArray xs = doubles({0, 1, 1, 3}), ys = doubles({0, 5, 7, 0}), zs = doubles({1, 2, 3, 4});
  uint64_t count = 4;
  struct Case {
    double x, y, z;
    std::vector<double> xs, ys, zs;
    uint64_t count;
  };
  // The cases run in this order on the same arrays, so each expectation includes the inserts
  // before it. For the known point the stored value 3 stays and 99 is dropped.
  const std::vector<Case> cases = {
      {1, 7, 99, {0, 1, 1, 3}, {0, 5, 7, 0}, {1, 2, 3, 4}, 4},                            // known (x, y)
      {1, 6, 9, {0, 1, 1, 1, 3}, {0, 5, 7, 6, 0}, {1, 2, 3, 9, 4}, 5},                    // after the run
      {2, 0, 8, {0, 1, 1, 1, 2, 3}, {0, 5, 7, 6, 0, 0}, {1, 2, 3, 9, 8, 4}, 6},           // before a larger x
      {4, 1, 5, {0, 1, 1, 1, 2, 3, 4}, {0, 5, 7, 6, 0, 0, 1}, {1, 2, 3, 9, 8, 4, 5}, 7},  // appended
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(insert_point_sorted(c.x, c.y, c.z, xs, ys, zs, count));
    EXPECT_EQ(std::vector<double>(xs.data, xs.data + xs.count), c.xs);
    EXPECT_EQ(std::vector<double>(ys.data, ys.data + ys.count), c.ys);
    EXPECT_EQ(std::vector<double>(zs.data, zs.data + zs.count), c.zs);
    EXPECT_EQ(count, c.count);
  }
  for (int k = 1; k <= 6; ++k) {
    alloc_fail_nth(k);
    // The new x is the smallest, so the point belongs at the front of three arrays. Whichever
    // allocation fails, the arrays and the count must keep their old length, or their entries
    // would no longer belong together.
    const bool ok = insert_point_sorted(-1, 0, 0, xs, ys, zs, count);
    alloc_fail_nth(0);
    // The first success has really added the point, so the lengths of 7 no longer apply and the
    // loop has to stop.
    if (ok) break;
    EXPECT_EQ(xs.count, 7u);
    EXPECT_EQ(ys.count, 7u);
    EXPECT_EQ(zs.count, 7u);
    EXPECT_EQ(count, 7u);
  }
}

TEST(HeapSort, PermutationAndEqualKeyOrder) {
  Int64Array keys = int64s({30, 10, 20}), perm;
  ASSERT_TRUE(sort_index_heap(keys, 3, perm));
  EXPECT_EQ(values_of(keys), (std::vector<int64_t>{10, 20, 30}));
  // perm[i] is the old index of the i-th smallest key: 10 came from 1, 20 from 2 and 30 from 0.
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 2, 0}));
  Int64Array equal = int64s({5, 5, 5, 5}), p2;
  ASSERT_TRUE(sort_index_heap(equal, 4, p2));
  // Heap sort is not stable, so equal keys do not come out as 0, 1, 2, 3. This pins the order they
  // do come out in.
  EXPECT_EQ(values_of(p2), (std::vector<int64_t>{1, 2, 3, 0}));
  Int64Array unset = int64s({-1, 3}), p3 = int64s({9, 9, 9});
  ASSERT_TRUE(sort_index_heap(unset, 2, p3));
  // Read as unsigned, -1 is the largest 64-bit value and therefore sorts behind 3.
  EXPECT_EQ(values_of(unset), (std::vector<int64_t>{3, -1})) << "keys are unsigned";
  EXPECT_EQ(p3.count, 3u) << "a longer permutation keeps its size";
  Int64Array one = int64s({7}), p4;
  ASSERT_TRUE(sort_index_heap(one, 1, p4));
  EXPECT_EQ(values_of(p4), (std::vector<int64_t>{0}));
}

TEST(HeapSort, LexicographicPairsKeepEqualPairs) {
  Int64Array a = int64s({2, 1, 2, 1}), b = int64s({1, 5, 0, 5}), perm = int64s({0, 0, 0, 0});
  ASSERT_TRUE(sort_pairs_lexicographic(a, b, perm));
  EXPECT_EQ(values_of(a), (std::vector<int64_t>{1, 1, 2, 2}));
  // Where a is equal, b decides: (2, 0) comes before (2, 1).
  EXPECT_EQ(values_of(b), (std::vector<int64_t>{5, 5, 0, 1}));
  const std::vector<int64_t> p = values_of(perm);
  const std::vector<int64_t> old_a = {2, 1, 2, 1}, old_b = {1, 5, 0, 5};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(old_a[p[i]], a.data[i]);
    EXPECT_EQ(old_b[p[i]], b.data[i]);
  }
  // The pair (1, 5) stands at old indices 1 and 3. The loop above would also pass if one of them
  // appeared twice; this demands that both are kept.
  EXPECT_NE(p[0], p[1]);
}

TEST(TriangleLocator, FindsTheSameFirstTriangleAsAFullScan) {
  const PointSet s = random_points(7, 500, true);  // integer points: many queries land on edges
  const DoubleArray x = doubles(s.x), y = doubles(s.y);
  Triangles t;
  ASSERT_TRUE(triangulate(s.x, s.y, t));
  TriangleLocator loc;
  ASSERT_TRUE(build_triangle_locator(loc, x, y, t.first, t.second, t.third));
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> qx(-20, 1020), qy(-20, 620);
  std::uniform_real_distribution<double> rx(-1.0, 1001.0), ry(-1.0, 601.0);
  // Reals, integers and edge midpoints take turns. The integers reach 20 beyond the box, so some
  // queries can have no triangle at all.
  for (int q = 0; q < 6000; ++q) {
    double px, py;
    if (q % 3 == 0) {
      px = rx(rng), py = ry(rng);
    } else if (q % 3 == 1) {
      px = qx(rng), py = qy(rng);
    } else {  // edge midpoints
      const Tri v = t.at(static_cast<uint64_t>(q) % t.size());
      // The vertices are integers, so the midpoint is exact and lies on the edge itself.
      px = (s.x[v[0]] + s.x[v[1]]) / 2, py = (s.y[v[0]] + s.y[v[1]]) / 2;
    }
    // A point on a shared edge belongs to two triangles, and the lower index has to win. When the
    // scan finds nothing, scan keeps kNoTriangle, which the locator must return as well.
    uint64_t scan = kNoTriangle;
    for (uint64_t k = 0; k < t.size() && scan == kNoTriangle; ++k) {
      const Tri v = t.at(k);
      if (point_in_triangle(px, py, s.x[v[0]], s.y[v[0]], s.x[v[1]], s.y[v[1]], s.x[v[2]], s.y[v[2]])) scan = k;
    }
    ASSERT_EQ(locate_first_triangle(loc, px, py, x, y, t.first, t.second, t.third), scan) << px << " " << py;
  }
}

TEST(TriangleLocator, SliversAndOverlapsFollowListOrder) {
  // A soup, not a mesh: a sliver first, then two overlapping triangles.
  const DoubleArray x = doubles({0, 10, 20, 0, 0, 10, 5}), y = doubles({0, 1e-9, 0, 0, 10, 0, 10});
  // Triangle 0 is the sliver: its third vertex is just 1e-9 off the line from (0, 0) to (20, 0).
  // Triangles 1 and 2 share the base from (0, 0) to (10, 0) and overlap above it.
  const Int64Array a = int64s({0, 3, 3}), b = int64s({2, 4, 6}), c = int64s({1, 5, 5});
  TriangleLocator loc;
  ASSERT_TRUE(build_triangle_locator(loc, x, y, a, b, c));
  for (const auto& q : std::vector<std::array<double, 2>>{{5, 0}, {30, 0}, {2, 2}, {6, 2}, {-1, -1}, {10, 0}}) {
    uint64_t scan = kNoTriangle;
    for (uint64_t k = 0; k < 3 && scan == kNoTriangle; ++k) {
      if (point_in_triangle(q[0], q[1], x.data[a.data[k]], y.data[a.data[k]], x.data[b.data[k]], y.data[b.data[k]],
                            x.data[c.data[k]], y.data[c.data[k]])) {
        scan = k;
      }
    }
    // (2, 2) lies in both larger triangles, so the answer there has to be 1 and not 2.
    EXPECT_EQ(locate_first_triangle(loc, q[0], q[1], x, y, a, b, c), scan) << q[0] << " " << q[1];
  }
}

}  // namespace triangulation_test
