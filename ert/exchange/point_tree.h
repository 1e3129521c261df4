#pragma once
// PointTree: a k-d tree over fixed points in three dimensions that answers
// "which point is nearest to point p" (among the points not yet taken, or
// among all others) and "which points lie within r of point p" in about
// logarithmic time, for the ordering of points along a profile.
//
// The answers are those of a scan over the points in index order with the
// same distance, sqrt(dx * dx + dy * dy + dz * dz) with dx = x[p] - x[i]:
// the nearest is the lowest index among the points at the smallest
// computed distance, ties of rounding included. A box of the tree is passed
// over only when the distance bound of its gaps, which rounding keeps at or
// below every computed distance inside it, is strictly larger than what
// it would have to beat. (core's NearestPointTree answers arbitrary queries
// by squared distance; this one needs taken points, the point's own
// exclusion, radius questions and the square root's ties.)
#include <cstdint>

#include "core/dyn_array.h"
#include "core/grow_buffer.h"

class PointTree {
 public:
  // Builds the tree over n points (the arrays are not copied and must
  // outlive the tree). false when memory runs short, or when a coordinate
  // is not finite or so large that a squared distance could overflow: the
  // caller then scans.
  bool build(const double* x, const double* y, const double* z, uint64_t n) noexcept;

  // Point i is taken: nearest_untaken passes it over from now on.
  void take(uint64_t i) noexcept;

  // The untaken point other than p nearest to p, and its distance; the
  // point count when there is none.
  uint64_t nearest_untaken(uint64_t p, double& distance) const noexcept;
  // The point other than p nearest to p by squared distance, taken or not.
  uint64_t nearest_other_squared(uint64_t p, double& squared) const noexcept;
  // Appends every point other than p whose distance from p is at most r;
  // false when memory runs short.
  bool within(uint64_t p, double r, GrowBuffer<int64_t>& out) const noexcept;

  double squared_distance(uint64_t a, uint64_t b) const noexcept;

 private:
  struct Node {
    double lo[3];
    double hi[3];
    uint64_t begin;  // range of points_
    uint64_t end;
    int64_t low;     // children; -1 for a leaf
    int64_t high;
    int64_t parent;
    uint64_t untaken;
  };
  enum class Goal : uint8_t { untaken, other_squared, within };

  int64_t build_node(uint64_t begin, uint64_t end, int64_t parent) noexcept;
  // The gaps' distance bound from point p to the node's box, squared.
  double squared_bound(const Node& node, uint64_t p) const noexcept;
  uint64_t search(uint64_t p, Goal goal, double r, double& best, GrowBuffer<int64_t>* out) const noexcept;

  const double* c_[3] = {nullptr, nullptr, nullptr};
  uint64_t n_ = 0;
  Int64Array points_;   // point indices, each leaf's together
  Int64Array leaf_of_;  // per point, its leaf
  ByteArray taken_;
  GrowBuffer<Node> nodes_;
  bool out_of_memory_ = false;
};
