#pragma once
// Delaunay triangulation of scattered (x, y) points (incremental Bowyer-Watson
// with an x-sorted sweep), the in-circle and point-in-triangle tests, planar
// interpolation on a triangle, and the index-carrying heap sorts that order
// points and cells. Nothing here prints or touches a progress node.
//
// Triangles are three parallel arrays of vertex indices into the caller's
// point order; every triangle is clockwise in an x-right, y-up frame.
#include <cstdint>

#include "core/dyn_array.h"

// Triangle number returned when no triangle contains a point.
inline constexpr uint64_t kNoTriangle = UINT64_MAX;

// Triangulates the points (x, y are consumed). The point set must hold the
// four corners of its own bounding box; false when one is missing, when the
// counts differ or when memory runs out (the outputs are then empty).
bool triangulate_points(DoubleArray x, DoubleArray y, Int64Array& first, Int64Array& second,
                        Int64Array& third) noexcept;

// Circumcentre (xc, yc) and radius r of the triangle; true when (xp, yp) lies
// inside the circle or on it. y differences below 1e-8 count as level.
bool in_circumcircle(double xp, double yp, double x1, double y1, double x2, double y2, double x3, double y3,
                     double& xc, double& yc, double& r) noexcept;

// True when the point lies inside or on the boundary of the clockwise triangle.
bool point_in_triangle(double px, double py, double x1, double y1, double x2, double y2, double x3,
                       double y3) noexcept;

// z at (px, py) of the plane through the vertices of triangle t (extrapolates
// outside it). A triangle of zero area gives the z of a vertex equal to the
// point, else the mean of its three z values.
double interpolate_in_triangle(double px, double py, uint64_t t, const DoubleArray& x, const DoubleArray& y,
                               const DoubleArray& z, const Int64Array& first, const Int64Array& second,
                               const Int64Array& third) noexcept;

// Inserts (x, y, z) into the lists kept in ascending x and adds one to count,
// unless a point with the same x and y is present. false when memory runs
// out: the three lists and the count are then unchanged.
bool insert_point_sorted(double x, double y, double z, DoubleArray& xs, DoubleArray& ys, DoubleArray& zs,
                         uint64_t& count) noexcept;

// Heap sort of the first n keys (unsigned) in place; perm[i] receives the
// position that the key now at i had before. perm grows to n when shorter.
// false only when perm cannot grow.
bool sort_index_heap(Int64Array& keys, uint64_t n, Int64Array& perm) noexcept;

// Orders the pairs (a[i], b[i]) lexicographically in place (unsigned keys);
// perm, already sized to the count by the caller, receives the old positions.
// false when scratch memory runs out (the pairs are then not meaningful).
bool sort_pairs_lexicographic(Int64Array& a, Int64Array& b, Int64Array& perm) noexcept;

// Bucket index over a triangle list that answers "the first triangle in list
// order for which point_in_triangle holds", the same answer as a scan of the
// whole list, in time independent of the list length for well-shaped meshes.
struct TriangleLocator {
  double x0 = 0.0;
  double y0 = 0.0;
  double cell_w = 1.0;
  double cell_h = 1.0;
  uint64_t cols = 0;
  uint64_t rows = 0;
  Int64Array cell_start;  // rows * cols + 1 offsets into cell_items
  Int64Array cell_items;  // triangle numbers, ascending within a cell
  Int64Array always;      // slivers whose test may misjudge far points: tried for every query
};

bool build_triangle_locator(TriangleLocator& locator, const DoubleArray& x, const DoubleArray& y,
                            const Int64Array& first, const Int64Array& second, const Int64Array& third) noexcept;

uint64_t locate_first_triangle(const TriangleLocator& locator, double px, double py, const DoubleArray& x,
                               const DoubleArray& y, const Int64Array& first, const Int64Array& second,
                               const Int64Array& third) noexcept;
