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
// The caller makes room, adds the points and calls arrange(); after that,
// queries are read-only and may run on several threads at once.
#include <cmath>
#include <cstdint>

#include "core/dyn_array.h"

struct ProgressNode;

struct NearestPointTree {
  struct Point {
    double x, y, z;
    int64_t rank;
  };

  DynArray<Point> points;  // reordered by arrange()
  ByteArray split_axis;    // per point: the axis its subtree splits on

  // Room for n points; false when memory ran out.
  bool reserve(uint64_t n) noexcept { return points.make_room(n); }
  // Within the room made: the point, left out when a coordinate is not
  // finite (such a point is never nearest in a plain search either).
  void add(double x, double y, double z, int64_t rank) noexcept {
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) points.push_back({x, y, z, rank});
  }

  // Orders the points into an implicit k-d tree (median splits along the
  // widest axis). false when memory ran out.
  bool arrange() noexcept;
  // The same, looking at progress_run_aborted(stop) every few ten thousand
  // points split: false, the tree unusable, when the run was aborted.
  bool arrange(const ProgressNode& stop) noexcept;

  // The rank of the nearest point to (x, y, z), -1 when there is none (no
  // points, a non-finite query, or every distance infinite).
  int64_t nearest(double x, double y, double z) const noexcept;
};
