#pragma once
// Solid geometry on triangulated surfaces: the ray / triangle crossing, the
// ray-parity inside test of a closed surface, and the 3D convex hull of a
// point set. (The convex inside test, a point on the inner side of every
// face plane, is point_inside_convex_hull of core/point_groups.h.)
#include <cstdint>

#include "code/objects/surfaces/tri_surface.h"
#include "core/dyn_array.h"

struct Point3 {
  double x = 0, y = 0, z = 0;
};

// Moller-Trumbore with the tolerance 1e-7. true, with the hit point, when
// the ray from origin along direction crosses the triangle beyond the
// origin. A crossing at or behind the origin gives false with doubtful set;
// a ray within 1e-7 of the triangle's plane direction gives false.
bool intersect_ray_triangle(const Point3& origin, const Point3& direction, const Point3 triangle[3], Point3& hit,
                            uint8_t& doubtful) noexcept;

// How many doubtful directions a test abandons before it counts what it has.
inline constexpr int kMaxAbandonedDirections = 9;

// A ray direction from the calling thread's program generator: every
// component (r mod 2001 - 1000) / 1000, drawn again while all are 0.
Point3 random_ray_direction() noexcept;

// Inside when a ray from the point crosses the surface an odd number of
// times. A direction that meets a triangle at or behind the point is
// abandoned for a new one, up to kMaxAbandonedDirections times; after that
// such triangles are not counted. Indices must address vertices.
bool point_inside_surface(double px, double py, double pz, const TriSurface& surface) noexcept;

// The same test for many points against one surface: a bounding-volume
// tree finds the triangles a line can meet, and each is tested exactly as
// point_inside_surface tests it, so with the same random sequence every
// answer is the same.
class SurfaceRayIndex {
 public:
  // false when memory ran out or an index addresses no vertex.
  bool build(const TriSurface& surface) noexcept;
  bool inside(double px, double py, double pz) const noexcept;

 private:
  struct Box {
    double lo[3], hi[3];
  };
  struct Node {
    Box box;
    uint64_t first = 0, count = 0;  // leaf: triangles [first, first + count) of order_
    int64_t left = -1, right = -1;  // inner node: children
  };
  // Crossings of the line through origin along direction: true hits counted,
  // doubtful set when a triangle is met at or behind the origin (and, when
  // stop_at_doubt, the search ends there).
  void cross_line(const Point3& origin, const Point3& direction, bool stop_at_doubt, uint64_t& hits,
                  bool& doubtful) const noexcept;
  int64_t build_node(uint64_t first, uint64_t count, int depth) noexcept;

  PlainRecordArray<Point3> corners_;  // three per triangle, in row order
  Int64Array order_;                  // triangle rows, grouped by leaf
  PlainRecordArray<Box> boxes_;       // per triangle row, padded
  PlainRecordArray<Node> nodes_;
  uint64_t node_count_ = 0;
};

// For the axis pair (a, b): the index of the smallest a (the smallest b
// among ties, earliest on a full tie), then the smallest a with the largest
// b when that is another index; then the same two for the largest a.
// Appended to out; false when memory ran out.
bool collect_extreme_indices(const DoubleArray& a, const DoubleArray& b, Int64Array& out) noexcept;

// The incremental hull faces (a, b, c) of the points, three per face in
// out, outward by the right-hand rule: the two faces of the first three
// points, then each point that sees faces (normal . (p - a) > 1e-15)
// replaces them by the faces from the horizon to it; the pass over points
// 3 .. m - 1 is made twice. false when memory ran out or m > 2^32 - 1.
bool build_hull_faces(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z, Int64Array& out) noexcept;

// The convex hull of the points (consumed) as a clean surface with outward
// faces. The extreme points along the six axis pairs come first, near
// duplicates (each coordinate within 1e-15 of an earlier point) are left
// out. hull is left unchanged, with false, when fewer than three distinct
// extreme points exist or memory ran out. Points are expected to be numbers.
bool convex_hull_surface(DoubleArray x, DoubleArray y, DoubleArray z, TriSurface& hull) noexcept;
