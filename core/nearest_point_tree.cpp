#include "core/nearest_point_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/progress_node.h"

namespace {

using Point = NearestPointTree::Point;

// Ranges this short are scanned instead of split.
constexpr uint64_t kLeafPoints = 8;

double coordinate(const Point& p, int axis) noexcept { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

int widest_axis(const Point* first, const Point* last) noexcept {
  double low[3], high[3];
  for (int a = 0; a < 3; ++a) low[a] = high[a] = coordinate(*first, a);
  for (const Point* p = first + 1; p < last; ++p) {
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], coordinate(*p, a));
      high[a] = std::max(high[a], coordinate(*p, a));
    }
  }
  int widest = 0;
  for (int a = 1; a < 3; ++a) {
    if (high[a] - low[a] > high[widest] - low[widest]) widest = a;
  }
  return widest;
}

// How many points are split between two looks at the abort flag.
constexpr uint64_t kAbortCheckPoints = uint64_t{1} << 16;

struct Arrangement {
  Point* points;
  uint8_t* axes;
  const ProgressNode* stop;  // null: never stopped
  uint64_t unchecked = 0;    // points split since the last look

  bool aborted(uint64_t split) noexcept {
    if (stop == nullptr) return false;
    unchecked += split;
    if (unchecked < kAbortCheckPoints) return false;
    unchecked = 0;
    return progress_run_aborted(*stop);
  }

  // Splits [lo, hi) at its middle point: the points before it are at most
  // its coordinate along the split axis, the points after it at least.
  // false when stopped.
  bool range(uint64_t lo, uint64_t hi) noexcept {
    while (hi - lo > kLeafPoints) {
      if (aborted(hi - lo)) return false;
      const uint64_t mid = lo + (hi - lo) / 2;
      const int a = widest_axis(points + lo, points + hi);
      std::nth_element(points + lo, points + mid, points + hi,
                       [a](const Point& p, const Point& q) { return coordinate(p, a) < coordinate(q, a); });
      axes[mid] = static_cast<uint8_t>(a);
      if (!range(lo, mid)) return false;
      lo = mid + 1;
    }
    return true;
  }
};

bool arrange_points(NearestPointTree& tree, const ProgressNode* stop) noexcept {
  if (!tree.split_axis.resize(tree.points.count)) return false;
  tree.split_axis.fill(0);
  Arrangement a{tree.points.data, tree.split_axis.data, stop};
  return tree.points.count == 0 || a.range(0, tree.points.count);
}

struct Search {
  const Point* points;
  const uint8_t* axes;
  double q[3];
  double best = std::numeric_limits<double>::infinity();
  int64_t best_rank = -1;

  void consider(const Point& p) noexcept {
    const double dx = p.x - q[0], dy = p.y - q[1], dz = p.z - q[2];
    const double d = dx * dx + dy * dy + dz * dz;
    if (d < best || (d == best && best_rank >= 0 && p.rank < best_rank)) {
      best = d;
      best_rank = p.rank;
    }
  }

  // gap[a]: a distance along axis a that every point of [lo, hi) is at
  // least away from the query. Rounding is monotonic, so the bound summed
  // from the gaps in the distance's own order never exceeds a computed
  // distance of the range: a range is passed over only when its bound is
  // strictly larger than the best, and equally near points are still seen.
  void visit(uint64_t lo, uint64_t hi, const double gap[3]) noexcept {
    const double bound = gap[0] * gap[0] + gap[1] * gap[1] + gap[2] * gap[2];
    if (bound > best) return;
    if (hi - lo <= kLeafPoints) {
      for (uint64_t i = lo; i < hi; ++i) consider(points[i]);
      return;
    }
    const uint64_t mid = lo + (hi - lo) / 2;
    const int a = axes[mid];
    consider(points[mid]);
    const double offset = q[a] - coordinate(points[mid], a);
    double far_gap[3] = {gap[0], gap[1], gap[2]};
    far_gap[a] = std::max(gap[a], std::fabs(offset));
    if (offset < 0) {
      visit(lo, mid, gap);
      visit(mid + 1, hi, far_gap);
    } else {
      visit(mid + 1, hi, gap);
      visit(lo, mid, far_gap);
    }
  }
};

}  // namespace

bool NearestPointTree::arrange() noexcept { return arrange_points(*this, nullptr); }

bool NearestPointTree::arrange(const ProgressNode& stop) noexcept { return arrange_points(*this, &stop); }

int64_t NearestPointTree::nearest(double x, double y, double z) const noexcept {
  if (points.count == 0 || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return -1;
  Search s{points.data, split_axis.data, {x, y, z}};
  const double none[3] = {0, 0, 0};
  s.visit(0, points.count, none);
  return s.best_rank;
}
