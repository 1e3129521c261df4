/*
 * Builds a binary tree of bounding boxes over borrowed coordinate arrays and answers nearest-point
 * and radius queries from it. Construction permutes an index array so that each node owns one
 * contiguous range, halved until it holds at most eight points. Taking a point lowers a counter in
 * each box from its leaf up to the root, which lets later searches drop exhausted branches. The
 * queries share one depth-first search that varies in the distance compared and in what a hit
 * does. A build must succeed before the other calls.
 */
#include "ert/exchange/point_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint64_t kLeafPoints = 8;
// Coordinates up to this size keep every squared distance finite.
constexpr double kLargestCoordinate = 1e100;
// Depth of the tree is below 64 (median splits); two entries per level.
constexpr int kStackEntries = 160;

}  // namespace

bool PointTree::build(const double* x, const double* y, const double* z, uint64_t n) noexcept {
  c_[0] = x;
  c_[1] = y;
  c_[2] = z;
  n_ = n;
  nodes_ = GrowBuffer<Node>();
  for (uint64_t i = 0; i < n; ++i) {
    for (const double* c : c_) {
      // The negated comparison also refuses NaN, for which <= is false.
      if (!(std::fabs(c[i]) <= kLargestCoordinate)) return false;
    }
  }
  if (!points_.resize(n) || !leaf_of_.resize(n) || !taken_.resize(n)) return false;
  points_.iota();
  taken_.fill(0);
  out_of_memory_ = false;
  if (n != 0) build_node(0, n, -1);
  return !out_of_memory_;
}

int64_t PointTree::build_node(uint64_t begin, uint64_t end, int64_t parent) noexcept {
  Node node{};
  node.begin = begin;
  node.end = end;
  node.low = node.high = -1;
  node.parent = parent;
  node.untaken = end - begin;
  for (int a = 0; a < 3; ++a) {
    node.lo[a] = node.hi[a] = c_[a][points_.data[begin]];
    for (uint64_t k = begin + 1; k < end; ++k) {
      const double v = c_[a][points_.data[k]];
      node.lo[a] = std::min(node.lo[a], v);
      node.hi[a] = std::max(node.hi[a], v);
    }
  }
  if (!nodes_.push(node)) {
    out_of_memory_ = true;
    return -1;
  }
  const int64_t at = static_cast<int64_t>(nodes_.used - 1);
  if (end - begin <= kLeafPoints) {
    for (uint64_t k = begin; k < end; ++k) leaf_of_.data[points_.data[k]] = at;
    return at;
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a) {
    if (node.hi[a] - node.lo[a] > node.hi[axis] - node.lo[axis]) axis = a;
  }
  const double* c = c_[axis];
  // The split is by count, not by value, so a range of identical points still shrinks: 9 points
  // become 4 and 5.
  const uint64_t mid = begin + (end - begin) / 2;
  std::nth_element(points_.data + begin, points_.data + mid, points_.data + end,
                   [c](int64_t a, int64_t b) { return c[a] < c[b]; });
  const int64_t low = build_node(begin, mid, at);
  const int64_t high = build_node(mid, end, at);
  // Stored by index after both recursive calls, because their pushes may move the node storage;
  // the local node is only a copy.
  nodes_.storage.data[at].low = low;
  nodes_.storage.data[at].high = high;
  return at;
}

void PointTree::take(uint64_t i) noexcept {
  // A second take must change nothing: another decrement would make the counters too low and hide
  // points that are still free.
  if (i >= n_ || taken_.data[i] != 0) return;
  taken_.data[i] = 1;
  for (int64_t k = leaf_of_.data[i]; k >= 0; k = nodes_.storage.data[k].parent) --nodes_.storage.data[k].untaken;
}

double PointTree::squared_distance(uint64_t a, uint64_t b) const noexcept {
  const double dx = c_[0][a] - c_[0][b];
  const double dy = c_[1][a] - c_[1][b];
  const double dz = c_[2][a] - c_[2][b];
  return dx * dx + dy * dy + dz * dz;
}

double PointTree::squared_bound(const Node& node, uint64_t p) const noexcept {
  double g[3];
  for (int a = 0; a < 3; ++a) {
    const double v = c_[a][p];
    // The gap is 0 inside the box's range: with lo 2 and hi 5, v = 1 gives 1, v = 7 gives 2 and v
    // = 3 gives 0.
    g[a] = v < node.lo[a] ? node.lo[a] - v : v > node.hi[a] ? v - node.hi[a] : 0;
  }
  return g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
}

uint64_t PointTree::search(uint64_t p, Goal goal, double r, double& best, GrowBuffer<int64_t>* out) const noexcept {
  uint64_t found = n_;
  best = std::numeric_limits<double>::infinity();
  if (n_ == 0) return found;
  int64_t stack[kStackEntries];
  int top = 0;
  // Node 0 is the root, since build_node pushes a parent before its children.
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = nodes_.storage.data[stack[--top]];
    if (goal == Goal::untaken && node.untaken == 0) continue;
    const double bound2 = squared_bound(node, p);
    const double bound = goal == Goal::other_squared ? bound2 : std::sqrt(bound2);
    const double beat = goal == Goal::within ? r : best;
    if (bound > beat) continue;
    if (node.low < 0) {
      for (uint64_t k = node.begin; k < node.end; ++k) {
        const uint64_t i = static_cast<uint64_t>(points_.data[k]);
        if (i == p || (goal == Goal::untaken && taken_.data[i] != 0)) continue;
        const double d2 = squared_distance(p, i);
        const double d = goal == Goal::other_squared ? d2 : std::sqrt(d2);
        if (goal == Goal::within) {
          // n_ + 1 is neither an index nor the n_ of an empty result, so within can recognise a
          // failed push.
          if (d <= r && !out->push(static_cast<int64_t>(i))) return n_ + 1;
        } else if (found == n_ || d < best || (d == best && i < found)) {
          // Leaves are not visited in index order, so the condition itself must give equal
          // distances to the lower index.
          found = i;
          best = d;
        }
      }
      continue;
    }
    // The nearer child is looked at first, so the best shrinks early.
    const Node& low = nodes_.storage.data[node.low];
    const Node& high = nodes_.storage.data[node.high];
    const bool low_first = squared_bound(low, p) <= squared_bound(high, p);
    stack[top++] = low_first ? node.high : node.low;
    stack[top++] = low_first ? node.low : node.high;
  }
  return found;
}

uint64_t PointTree::nearest_untaken(uint64_t p, double& distance) const noexcept {
  return search(p, Goal::untaken, 0, distance, nullptr);
}

uint64_t PointTree::nearest_other_squared(uint64_t p, double& squared) const noexcept {
  return search(p, Goal::other_squared, 0, squared, nullptr);
}

bool PointTree::within(uint64_t p, double r, GrowBuffer<int64_t>& out) const noexcept {
  double ignored = 0;
  return search(p, Goal::within, r, ignored, &out) <= n_;
}
