#pragma once
// NearestPointTree: the nearest of a fixed set of 3D points to any query,
// exactly as comparing every point would find it, at a cost that grows with
// the logarithm of the point count for points and queries spread in space.
//
// Distance is the squared distance (px - qx)^2 + (py - qy)^2 + (pz - qz)^2,
// summed in that order. The nearest point has the strictly smallest
// distance; among equal distances the lowest rank wins (the rank is the
// caller's order key of a point, e.g. its place in the order a plain search
// would visit the points). A point at an infinite distance is never nearest.
//
// The caller fills `points` (finite coordinates only: a point with a
// non-finite coordinate is never nearest in a plain search either, so it is
// left out) and calls arrange(); after that, queries are read-only and may
// run on several threads at once.
#include <cstdint>

#include "core/dyn_array.h"

struct NearestPointTree {
  struct Point {
    double x, y, z;
    int64_t rank;
  };

  DynArray<Point> points;  // reordered by arrange()
  ByteArray split_axis;    // per point: the axis its subtree splits on

  // Orders the points into an implicit k-d tree (median splits along the
  // widest axis). false when memory ran out.
  bool arrange() noexcept;

  // The rank of the nearest point to (x, y, z), -1 when there is none (no
  // points, a non-finite query, or every distance infinite).
  int64_t nearest(double x, double y, double z) const noexcept;
};
