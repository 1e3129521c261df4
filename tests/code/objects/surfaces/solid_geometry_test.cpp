// Solid geometry: the ray / triangle crossing, the two inside tests, and the
// convex hull, against a straightforward hull built as the steps describe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "code/objects/surfaces/solid_geometry.h"
#include "core/point_groups.h"
#include "core/random_normal.h"
#include "surface_test_support.h"

namespace solid_geometry_test {

namespace {

DoubleArray array_of(const std::vector<double>& v) {
  DoubleArray a;
  EXPECT_TRUE(a.resize(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a.data[i] = v[i];
  return a;
}

// Coordinates as three parallel lists, matching the three arrays convex_hull_surface takes. add
// keeps them the same length.
struct Points {
  std::vector<double> x, y, z;
  void add(double a, double b, double c) {
    x.push_back(a);
    y.push_back(b);
    z.push_back(c);
  }
};

bool hull_of(const Points& p, TriSurface& hull) {
  return convex_hull_surface(array_of(p.x), array_of(p.y), array_of(p.z), hull);
}

// The hull as the steps say it: pairwise near-duplicate removal, faces in
// a plain list, removed edges in a set that only add_face clears.
TriSurface reference_hull(const Points& in) {
  const size_t n = in.x.size();
  std::vector<int64_t> cand;
  const std::vector<double>* axes[3] = {&in.x, &in.y, &in.z};
  // In each ordered pair of axes the first is the main one and the second breaks ties. Pair {0, 1}
  // picks, at the lowest and at the highest x, the points with the lowest and the highest y. The
  // strict comparisons keep the earliest index among equal points.
  const int pairs[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
  for (const auto& pr : pairs) {
    const auto& a = *axes[pr[0]];
    const auto& b = *axes[pr[1]];
    size_t ll = 0, lh = 0, hl = 0, hh = 0;
    for (size_t i = 1; i < n; ++i) {
      if (a[i] < a[ll] || (a[i] == a[ll] && b[i] < b[ll])) ll = i;
      if (a[i] < a[lh] || (a[i] == a[lh] && b[i] > b[lh])) lh = i;
      if (a[i] > a[hl] || (a[i] == a[hl] && b[i] < b[hl])) hl = i;
      if (a[i] > a[hh] || (a[i] == a[hh] && b[i] > b[hh])) hh = i;
    }
    cand.push_back(ll);
    if (lh != ll) cand.push_back(lh);
    cand.push_back(hl);
    if (hh != hl) cand.push_back(hh);
  }
  // Repeats are dropped but the first appearance keeps its place, because the first three points
  // left form the starting triangle.
  std::vector<int64_t> distinct;
  for (int64_t c : cand) {
    if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
  }
  // Points along a sloping line give only their two ends here. The empty surface stands for no
  // hull, and the random test compares that with a false from convex_hull_surface.
  if (distinct.size() < 3) return TriSurface();
  std::vector<Vertex> all;
  for (int64_t c : distinct) all.push_back({in.x[c], in.y[c], in.z[c]});
  for (size_t i = 0; i < n; ++i) all.push_back({in.x[i], in.y[i], in.z[i]});
  std::vector<Vertex> pts;
  for (size_t i = 0; i < all.size(); ++i) {
    bool dup = false;
    // Compares with every earlier point, dropped ones included. Of 0, 0.8e-15 and 1.6e-15 on one
    // axis the third goes as well, because it is near the second, though not near the first.
    for (size_t j = 0; j < i && !dup; ++j) {
      dup = std::fabs(all[i][0] - all[j][0]) < 1e-15 && std::fabs(all[i][1] - all[j][1]) < 1e-15 &&
            std::fabs(all[i][2] - all[j][2]) < 1e-15;
    }
    if (!dup) pts.push_back(all[i]);
  }
  struct Face {
    int64_t a, b, c;
    double n[3];
  };
  std::set<std::pair<int64_t, int64_t>> marked;
  // The normal is the cross product of two edges and is not scaled to length 1, so the distance
  // tested below grows with the size of the face. The three edges lose their marks, because a face
  // now uses them again.
  auto make = [&](int64_t a, int64_t b, int64_t c) {
    const double u[3] = {pts[b][0] - pts[a][0], pts[b][1] - pts[a][1], pts[b][2] - pts[a][2]};
    const double w[3] = {pts[c][0] - pts[a][0], pts[c][1] - pts[a][1], pts[c][2] - pts[a][2]};
    marked.erase({a, b});
    marked.erase({b, c});
    marked.erase({c, a});
    return Face{a, b, c, {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]}};
  };
  // One triangle seen from both sides, which is already a closed surface. If all points lie in its
  // plane, neither face is ever visible from a point and these two remain.
  std::vector<Face> faces = {make(0, 1, 2), make(0, 2, 1)};
  // A point in the plane of the first two faces sees neither of them and is skipped. The second
  // pass offers such points again once the hull has volume.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t p = 3; p < pts.size(); ++p) {
      std::vector<bool> vis(faces.size());
      bool any = false;
      for (size_t f = 0; f < faces.size(); ++f) {
        const Face& F = faces[f];
        const double d = F.n[0] * (pts[p][0] - pts[F.a][0]) + F.n[1] * (pts[p][1] - pts[F.a][1]) +
                         F.n[2] * (pts[p][2] - pts[F.a][2]);
        vis[f] = d > 1e-15;
        any = any || vis[f];
      }
      if (!any) continue;
      for (size_t f = 0; f < faces.size(); ++f) {
        if (!vis[f]) continue;
        marked.insert({faces[f].a, faces[f].b});
        marked.insert({faces[f].b, faces[f].c});
        marked.insert({faces[f].c, faces[f].a});
      }
      std::vector<Face> fresh, stayed;
      for (size_t f = 0; f < faces.size(); ++f) {
        if (vis[f]) continue;
        const Face F = faces[f];
        stayed.push_back(F);
        const int64_t e[3][2] = {{F.a, F.b}, {F.b, F.c}, {F.c, F.a}};
        for (const auto& ed : e) {
          // Neighbouring faces run along a shared edge in opposite directions. An edge of a kept
          // face whose reverse is marked therefore lies on the rim of the hole, and a new face
          // joins that reversed edge to point p, which keeps the facing consistent. make clears
          // the mark, so the edge is not used twice.
          if (marked.count({ed[1], ed[0]})) fresh.push_back(make(ed[1], ed[0], static_cast<int64_t>(p)));
        }
      }
      // New faces go before the kept ones, and this order carries over into the triangle list.
      fresh.insert(fresh.end(), stayed.begin(), stayed.end());
      faces = fresh;
    }
  }
  std::vector<Triangle> tris;
  for (const Face& f : faces) tris.push_back({f.a, f.b, f.c});
  TriSurface s = make_surface(pts, tris);
  EXPECT_TRUE(drop_unused_vertices(s));
  return s;
}

Points cube_corners() {
  Points p;
  // The bits of i are the coordinates: bit 0 is x, bit 1 is y, bit 2 is z, so 6 is the corner (0,
  // 1, 1).
  for (int i = 0; i < 8; ++i) p.add(i & 1, (i >> 1) & 1, (i >> 2) & 1);
  return p;
}

}  // namespace

TEST(SolidGeometry, RayTriangleHitsMissesAndDoubts) {
  const Point3 tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Case {
    Point3 origin, direction;
    bool hit;
    uint8_t doubtful;
  } cases[] = {
      {{0.2, 0.2, 1}, {0, 0, -1}, true, 0},    // straight down through it
      {{0.2, 0.2, -1}, {0, 0, -1}, false, 1},  // it lies behind the origin
      {{0.2, 0.2, 0}, {0, 0, 1}, false, 1},    // origin on the triangle
      {{2, 2, 1}, {0, 0, -1}, false, 0},       // beside it
      {{0.2, 0.2, 1}, {1, 0, 0}, false, 0},    // parallel to its plane
      {{0.2, 0.2, 1}, {1, 0, -1e-8}, false, 0},  // edge-on within the tolerance
  };
  for (const Case& c : cases) {
    Point3 hit{9, 9, 9};
    // A start value that no case expects, so doubtful must be written on a miss too.
    uint8_t doubtful = 7;
    EXPECT_EQ(intersect_ray_triangle(c.origin, c.direction, tri, hit, doubtful), c.hit);
    EXPECT_EQ(doubtful, c.doubtful);
    if (c.hit) {
      EXPECT_DOUBLE_EQ(hit.z, 0.0);
    }
  }
}

TEST(SolidGeometry, InsideTestsOnACube) {
  const TriSurface cube = unit_cube_surface();
  const TriSurface inward = unit_cube_surface(false);
  SurfaceRayIndex index;
  ASSERT_TRUE(index.build(cube));
  struct Case {
    double x, y, z;
    bool inside, convex_inside, on_face;
  } cases[] = {
      {0.5, 0.5, 0.5, true, true, false},     {0.1, 0.9, 0.3, true, true, false},
      {1.5, 0.5, 0.5, false, false, false},   {0.5, 0.5, -0.01, false, false, false},
      {0.5, 0.5, 1.0, false, true, true},  // on a face: inside for the convex test
  };
  for (const Case& c : cases) {
    // A ray test gives no settled answer for a point on a face, so only the convex test is asked
    // there.
    if (!c.on_face) {
      EXPECT_EQ(point_inside_surface(c.x, c.y, c.z, cube), c.inside) << c.x << " " << c.y << " " << c.z;
      EXPECT_EQ(index.inside(c.x, c.y, c.z), c.inside);
    }
    EXPECT_EQ(point_inside_convex_hull(c.x, c.y, c.z, cube), c.convex_inside);
    // Inward faces: nothing is on the inner side of all of them.
    EXPECT_FALSE(point_inside_convex_hull(c.x, c.y, c.z, inward));
  }
}

TEST(SolidGeometry, RayIndexGivesTheAnswersOfTheFullScan) {
  // A closed surface with many triangles: the hull of random points.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1, 1);
  Points p;
  for (int i = 0; i < 400; ++i) p.add(u(rng), u(rng), u(rng) * 0.5);
  TriSurface hull;
  ASSERT_TRUE(hull_of(p, hull));
  SurfaceRayIndex index;
  ASSERT_TRUE(index.build(hull));
  for (int i = 0; i < 300; ++i) {
    const double x = u(rng) * 1.2, y = u(rng) * 1.2, z = u(rng) * 0.7;
    seed_random_integer(100 + i);
    const bool full = point_inside_surface(x, y, z, hull);
    const int after_full = random_integer();
    // The same seed again, so both ways start from the same random numbers. The number drawn after
    // each shows whether both used up equally many.
    seed_random_integer(100 + i);
    const bool fast = index.inside(x, y, z);
    const int after_fast = random_integer();
    EXPECT_EQ(fast, full) << i;
    EXPECT_EQ(after_fast, after_full) << "the same directions were drawn, " << i;
  }
}

TEST(SolidGeometry, CubeHullFromAnyOrderWithRepeats) {
  Points p = cube_corners();
  Points shuffled;
  const int order[] = {6, 1, 1, 3, 0, 7, 2, 5, 4, 6, 0};
  for (int i : order) shuffled.add(p.x[i], p.y[i], p.z[i]);
  shuffled.add(0.5, 0.5, 0.5);  // inside: not a corner
  for (const Points* pts : {&p, &shuffled}) {
    TriSurface hull;
    ASSERT_TRUE(hull_of(*pts, hull));
    EXPECT_TRUE(is_clean_surface(hull));
    EXPECT_EQ(hull.x.count, 8u);
    // Two triangles for each of the six faces.
    EXPECT_EQ(hull.triangles.rows, 12u);
    // Outward: the centre is inside every face plane, points just beyond a face are not.
    EXPECT_TRUE(point_inside_convex_hull(0.5, 0.5, 0.5, hull));
    EXPECT_FALSE(point_inside_convex_hull(0.5, 0.5, 1.001, hull));
    EXPECT_FALSE(point_inside_convex_hull(-0.001, 0.5, 0.5, hull));
  }
}

TEST(SolidGeometry, DegenerateHulls) {
  Points line;
  for (int i = 0; i < 5; ++i) line.add(i, 2 * i, 3 * i);
  TriSurface hull = make_surface({{7, 7, 7}}, {});
  EXPECT_FALSE(hull_of(line, hull));
  EXPECT_EQ(hull.x.count, 1u);  // left as it was
  Points plane;
  for (int i = 0; i < 9; ++i) plane.add(i % 3, i / 3, 1.0);
  ASSERT_TRUE(hull_of(plane, hull));
  // A flat set gives one triangle and its reverse, not an outline of the whole square.
  EXPECT_EQ(hull.triangles.rows, 2u);
  EXPECT_EQ(triangles_of(hull), (std::vector<Triangle>{{0, 1, 2}, {0, 2, 1}}));
}

TEST(SolidGeometry, HullEqualsTheStraightforwardOneOnRandomPoints) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> grid(-3, 3);
  std::uniform_real_distribution<double> real(-1, 1);
  for (int round = 0; round < 200; ++round) {
    Points p;
    const int n = 4 + round % 40;
    for (int i = 0; i < n; ++i) {
      // Grid points give ties, coplanar runs and repeats; some tiny offsets near-duplicates.
      if (round % 3 == 0) {
        p.add(real(rng), real(rng), real(rng));
      } else {
        // Every seventh point, from the first on, has its x shifted by 5e-16, below the 1e-15
        // limit for duplicates. In grid rounds divisible by 5 z is 0 throughout, which makes flat
        // sets.
        p.add(grid(rng) + (i % 7 == 0 ? 5e-16 : 0.0), grid(rng), grid(rng) * (round % 5 == 0 ? 0 : 1));
      }
    }
    TriSurface fast;
    const bool made = hull_of(p, fast);
    const TriSurface slow = reference_hull(p);
    EXPECT_EQ(made, slow.x.count != 0 || !slow.triangles.is_empty()) << round;
    if (!made) continue;
    EXPECT_EQ(triangles_of(fast), triangles_of(slow)) << round;
    EXPECT_EQ(vertices_of(fast), vertices_of(slow)) << round;
  }
}

}  // namespace solid_geometry_test
