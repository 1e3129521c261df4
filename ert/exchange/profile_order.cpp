#include "ert/exchange/profile_order.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "ert/exchange/point_tree.h"
#include "ert/model/column_length.h"

namespace {

struct Points {
  const double* x;
  const double* y;
  const double* z;

  double squared_distance(uint64_t i, uint64_t j) const {
    const double dx = x[i] - x[j];
    const double dy = y[i] - y[j];
    const double dz = z[i] - z[j];
    return dx * dx + dy * dy + dz * dz;
  }
  double distance(uint64_t i, uint64_t j) const { return std::sqrt(squared_distance(i, j)); }
};

bool aborted(const ProgressNode& node) { return node.aborted.load() || progress_root().aborted.load(); }

// How many points the chain grows by between two looks at the abort flag.
constexpr uint64_t kAbortCheckPoints = 64;
// Fewer points are scanned: the tree would cost more than it saves.
constexpr uint64_t kTreePoints = 64;

// The unused point closest to point p (the first strictly closest).
void closest_unused(const Points& pts, const ByteArray& used, uint64_t n, uint64_t p, uint64_t& best,
                    double& best_distance) {
  best = n;
  for (uint64_t i = 0; i < n; ++i) {
    if (used.data[i]) continue;
    const double d = pts.distance(p, i);
    if (best == n || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
}

// The first pair (i < j, in the order of i, then j) at the smallest
// squared distance.
void closest_pair(const Points& pts, uint64_t n, uint64_t& si, uint64_t& sj) {
  si = 0;
  sj = 1;
  double best = pts.squared_distance(0, 1);
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = i + 1; j < n; ++j) {
      const double d = pts.squared_distance(i, j);
      if (d < best) {
        best = d;
        si = i;
        sj = j;
      }
    }
  }
}

// The same pair from the tree: the smallest squared distance is some
// point's nearest; the first point with a later partner at that distance
// and its first such partner make the pair.
bool closest_pair(const PointTree& tree, uint64_t n, uint64_t& si, uint64_t& sj) {
  double best = 0;
  for (uint64_t i = 0; i < n; ++i) {
    double d = 0;
    tree.nearest_other_squared(i, d);
    if (i == 0 || d < best) best = d;
  }
  GrowBuffer<int64_t> near;
  const double radius = std::sqrt(best);
  for (uint64_t i = 0; i < n; ++i) {
    near.used = 0;
    // The square root's rounding may leave a partner a hair outside.
    if (!tree.within(i, radius + radius * 1e-9, near)) return false;
    uint64_t partner = n;
    for (uint64_t k = 0; k < near.used; ++k) {
      const uint64_t j = static_cast<uint64_t>(near.storage.data[k]);
      if (j > i && j < partner && tree.squared_distance(i, j) == best) partner = j;
    }
    if (partner < n) {
      si = i;
      sj = partner;
      return true;
    }
  }
  return false;
}

// A chain grown from both ends: seeded with the closest pair, each round adds
// the nearer of the two end candidates (the front one on a tie). chain has
// room for 2n entries; the result is chain[head .. head + n). tree, when
// given, answers the nearest-point questions (used mirrors its taken points).
bool grow_chain(ProgressNode& node, const Points& pts, uint64_t n, ByteArray& used, Int64Array& chain,
                uint64_t& head, PointTree* tree) {
  uint64_t si = 0, sj = 1;
  if (tree == nullptr || !closest_pair(*tree, n, si, sj)) closest_pair(pts, n, si, sj);
  auto take = [&](uint64_t i) {
    used.data[i] = 1;
    if (tree != nullptr) tree->take(i);
  };
  auto nearest = [&](uint64_t p, uint64_t& best, double& best_distance) {
    if (tree == nullptr) {
      closest_unused(pts, used, n, p, best, best_distance);
    } else {
      best = tree->nearest_untaken(p, best_distance);
    }
  };
  head = n;
  uint64_t tail = n;
  chain.data[tail++] = static_cast<int64_t>(si);
  chain.data[tail++] = static_cast<int64_t>(sj);
  take(si);
  take(sj);
  for (uint64_t added = 2; added < n; ++added) {
    if (added % kAbortCheckPoints == 0 && aborted(node)) return false;
    uint64_t front = n, back = n;
    double f = 0, b = 0;
    nearest(static_cast<uint64_t>(chain.data[head]), front, f);
    nearest(static_cast<uint64_t>(chain.data[tail - 1]), back, b);
    if (b < f) {
      chain.data[tail++] = static_cast<int64_t>(back);
      take(back);
    } else {
      chain.data[--head] = static_cast<int64_t>(front);
      take(front);
    }
  }
  return true;
}

// The steps of the closed tour through the current order (step k from
// position k - 1 to k, step 0 the closing one from n - 1 back to 0), their
// sum added as profile_step_lengths adds it, and the five longest with their
// positions. An exchange of two positions changes at most four steps, so the
// longest step left outside them is among those five.
struct TourSteps {
  static constexpr int kKept = 5;
  DoubleArray step;
  double sum = 0;
  double longest[kKept] = {0, 0, 0, 0, 0};
  uint64_t longest_at[kKept] = {0, 0, 0, 0, 0};
};

bool measure_tour(const Points& pts, const Int64Array& order, TourSteps& t) {
  const uint64_t n = order.count;
  if (t.step.count != n && !t.step.resize(n)) return false;
  auto at = [&](uint64_t k) { return static_cast<uint64_t>(order.data[k]); };
  t.step.data[0] = pts.distance(at(n - 1), at(0));
  t.sum = t.step.data[0];
  for (uint64_t k = 1; k < n; ++k) {
    t.step.data[k] = pts.distance(at(k - 1), at(k));
    t.sum += t.step.data[k];
  }
  for (int r = 0; r < TourSteps::kKept; ++r) t.longest[r] = -1;
  for (uint64_t k = 0; k < n; ++k) {
    const double v = t.step.data[k];
    int r = TourSteps::kKept;
    while (r > 0 && v > t.longest[r - 1]) --r;
    if (r == TourSteps::kKept) continue;
    for (int q = TourSteps::kKept - 1; q > r; --q) {
      t.longest[q] = t.longest[q - 1];
      t.longest_at[q] = t.longest_at[q - 1];
    }
    t.longest[r] = v;
    t.longest_at[r] = k;
  }
  return true;
}

// What profile_step_lengths would give after exchanging positions i < j,
// up to a bound on the rounding of its sums: value ± margin. The steps that
// touch i or j are measured anew, the others come from t.
void estimate_exchange(const Points& pts, const Int64Array& order, const TourSteps& t, uint64_t i, uint64_t j,
                       double& value, double& margin) {
  const uint64_t n = order.count;
  auto point_at = [&](uint64_t k) {
    const uint64_t p = k == i ? j : k == j ? i : k;
    return static_cast<uint64_t>(order.data[p]);
  };
  // Steps i and j end at the two positions, the next ones start there.
  uint64_t changed[4] = {i, (i + 1) % n, j, (j + 1) % n};
  int m = 0;
  for (int c = 0; c < 4; ++c) {
    bool seen = false;
    for (int d = 0; d < m; ++d) seen = seen || changed[d] == changed[c];
    if (!seen) changed[m++] = changed[c];
  }
  double removed = 0, added = 0, longest = 0;
  for (int c = 0; c < m; ++c) {
    const uint64_t k = changed[c];
    removed += t.step.data[k];
    const double v = pts.distance(point_at((k + n - 1) % n), point_at(k));
    added += v;
    if (v > longest) longest = v;
  }
  for (int r = 0; r < TourSteps::kKept; ++r) {
    bool touched = false;
    for (int c = 0; c < m; ++c) touched = touched || t.longest_at[r] == changed[c];
    if (touched) continue;
    if (t.longest[r] > longest) longest = t.longest[r];
    break;
  }
  value = ((t.sum - removed) + added) - longest;
  // Each sum of n non-negative steps is within n units of rounding of its
  // exact value; four times that covers both sums and the few operations here.
  margin = 4.0 * static_cast<double>(n + 8) * DBL_EPSILON * (t.sum + removed + added + longest);
}

// Below this many points every exchange is measured whole.
constexpr uint64_t kFewPoints = 8;

// The exchanges of position i worth the estimate. Exchanging positions i
// and j that are not neighbours (nor 0 and n - 1) replaces four steps of
// sum R; each new step is at least D - its old one and at most D + it (D
// the distance between the two points), so the estimate falls short of the
// path length only when 3 D <= 2 R + the longest old step, give or take
// the rounding that `slack` bounds (far above the estimate's own margin).
// A pair beyond that is passed over exactly as the estimate would pass it
// over, so the same exchanges are measured and kept; the tree finds the
// pairs within reach in about log n instead of n per position.
class ExchangeCandidates {
 public:
  ExchangeCandidates(const PointTree* tree, const Points& pts) : tree_(tree), pts_(pts) {}

  // After every change of the order or of the tour's steps.
  bool refresh(const Int64Array& order, const TourSteps& tour) {
    const uint64_t n = order.count;
    if ((position_of_.count != n && !position_of_.resize(n)) || (touching_.count != n && !touching_.resize(n))) {
      return false;
    }
    double sum = 0;
    for (uint64_t k = 0; k < n; ++k) {
      position_of_.data[order.data[k]] = static_cast<int64_t>(k);
      touching_.data[k] = tour.step.data[k] + tour.step.data[(k + 1) % n];
      sum += touching_.data[k];
    }
    // Positions touching a longer step than twice the mean (the gap's two
    // ends among them) are few: they are looked at one by one.
    cap_ = 2 * sum / static_cast<double>(n);
    wide_.used = 0;
    for (uint64_t k = 0; k < n; ++k) {
      if (!(touching_.data[k] <= cap_) && !wide_.push(static_cast<int64_t>(k))) return false;
    }
    k_ = 1024.0 * static_cast<double>(n + 8) * DBL_EPSILON;
    tour_sum_ = tour.sum;
    order_ = &order;
    tour_ = &tour;
    return true;
  }

  // Into list, ascending: every position j >= from (j > i) whose exchange
  // with i the estimate might keep, and perhaps a few more.
  bool list(uint64_t i, uint64_t from, GrowBuffer<int64_t>& list) {
    const uint64_t n = order_->count;
    list.used = 0;
    near_.used = 0;
    const double reach = touching_.data[i] + cap_;
    const double r = (3 * reach + k_ * (tour_sum_ + 8 * reach)) / (3 - 8 * k_);
    if (!tree_->within(static_cast<uint64_t>(order_->data[i]), r, near_)) return false;
    auto keep = [&](uint64_t j) { return j >= from && j > i && j < n ? list.push(static_cast<int64_t>(j)) : true; };
    for (uint64_t k = 0; k < near_.used; ++k) {
      const uint64_t j = static_cast<uint64_t>(position_of_.data[near_.storage.data[k]]);
      if (touching_.data[j] <= cap_ && !keep(j)) return false;
    }
    for (uint64_t k = 0; k < wide_.used; ++k) {
      if (!keep(static_cast<uint64_t>(wide_.storage.data[k]))) return false;
    }
    if (!keep(i + 1) || (i == 0 && !keep(n - 1))) return false;
    std::sort(list.storage.data, list.storage.data + list.used);
    list.used = static_cast<uint64_t>(std::unique(list.storage.data, list.storage.data + list.used) -
                                      list.storage.data);
    return true;
  }

  // The estimate of exchanging i and j is surely no shorter than the path.
  bool surely_no_shorter(uint64_t i, uint64_t j) const {
    const uint64_t n = order_->count;
    if (j == i + 1 || (i == 0 && j == n - 1)) return false;
    const double* step = tour_->step.data;
    const double old[4] = {step[i], step[(i + 1) % n], step[j], step[(j + 1) % n]};
    const double sum = old[0] + old[1] + old[2] + old[3];
    const double longest = std::max(std::max(old[0], old[1]), std::max(old[2], old[3]));
    const double d = pts_.distance(static_cast<uint64_t>(order_->data[i]), static_cast<uint64_t>(order_->data[j]));
    return 3 * d - 2 * sum - longest > k_ * (tour_sum_ + 8 * d + 8 * sum);
  }

 private:
  const PointTree* tree_;
  const Points& pts_;
  const Int64Array* order_ = nullptr;
  const TourSteps* tour_ = nullptr;
  Int64Array position_of_;  // per point, its position in the order
  DoubleArray touching_;    // per position, its two steps together
  GrowBuffer<int64_t> wide_;
  GrowBuffer<int64_t> near_;
  double cap_ = 0;
  double k_ = 0;
  double tour_sum_ = 0;
};

// Exchanges of two positions, kept while they shorten the open path; passes
// repeat until one changes nothing. An exchange whose estimate is clearly
// longer or clearly shorter is decided from it; only a close call is measured
// whole, so the decisions are the ones whole measurements give. false when
// the node is aborted (checked between rows of a pass) or memory runs out.
// tree, when given (and n >= kFewPoints), leaves out the pairs that
// ExchangeCandidates shows the estimate would pass over.
bool improve_by_exchanges(ProgressNode& node, const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                          Int64Array& order, const PointTree* tree) {
  const uint64_t n = order.count;
  const Points pts{x.data, y.data, z.data};
  uint64_t gap = 0;
  double length = profile_step_lengths(x, y, z, order, gap);
  TourSteps tour;
  const bool estimated = n >= kFewPoints;
  if (estimated && !measure_tour(pts, order, tour)) return false;
  const bool pruned = estimated && tree != nullptr;
  ExchangeCandidates candidates(tree, pts);
  if (pruned && !candidates.refresh(order, tour)) return false;
  GrowBuffer<int64_t> list;
  // One exchange of positions i and j: false when memory runs out; kept
  // tells whether it shortened the path and stays.
  auto try_exchange = [&](uint64_t i, uint64_t j, bool& kept) {
    kept = false;
    if (estimated) {
      double value = 0, margin = 0;
      estimate_exchange(pts, order, tour, i, j, value, margin);
      if (value - margin >= length) return true;
    }
    std::swap(order.data[i], order.data[j]);
    uint64_t trial_gap = 0;
    const double trial = profile_step_lengths(x, y, z, order, trial_gap);
    if (!(trial < length)) {
      std::swap(order.data[i], order.data[j]);
      return true;
    }
    length = trial;
    rotate_to_front(order, trial_gap);
    kept = true;
    if (estimated && !measure_tour(pts, order, tour)) return false;
    return !pruned || candidates.refresh(order, tour);
  };
  bool changed = true;
  while (changed) {
    changed = false;
    for (uint64_t i = 0; i + 1 < n; ++i) {
      if (aborted(node)) return false;
      if (!pruned) {
        for (uint64_t j = i + 1; j < n; ++j) {
          bool kept = false;
          if (!try_exchange(i, j, kept)) return false;
          changed = changed || kept;
        }
        continue;
      }
      // After a kept exchange the order has moved: the pairs after j are
      // listed again from the new one.
      uint64_t from = i + 1;
      bool relist = true;
      while (relist) {
        relist = false;
        if (!candidates.list(i, from, list)) return false;
        for (uint64_t k = 0; k < list.used && !relist; ++k) {
          const uint64_t j = static_cast<uint64_t>(list.storage.data[k]);
          if (candidates.surely_no_shorter(i, j)) continue;
          bool kept = false;
          if (!try_exchange(i, j, kept)) return false;
          if (kept) {
            changed = true;
            from = j + 1;
            relist = true;
          }
        }
      }
    }
  }
  return true;
}

}  // namespace

double profile_step_lengths(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                            const Int64Array& order, uint64_t& gap) noexcept {
  gap = 0;
  const uint64_t n = length_of(order);
  if (n == 0) return 0;
  const Points pts{x.data, y.data, z.data};
  auto at = [&](uint64_t k) { return static_cast<uint64_t>(order.data[k]); };
  const double closing = pts.distance(at(n - 1), at(0));
  double sum = closing;
  double longest = 0;
  for (uint64_t k = 1; k < n; ++k) {
    const double step = pts.distance(at(k - 1), at(k));
    sum += step;
    if (step > longest) {
      longest = step;
      gap = k;
    }
  }
  if (closing > longest) {
    longest = closing;
    gap = 0;
  }
  return sum - longest;
}

void rotate_to_front(Int64Array& order, uint64_t k) noexcept {
  const uint64_t n = length_of(order);
  if (k == 0 || k >= n) return;
  std::rotate(order.data, order.data + k, order.data + n);
}

bool order_points_along_profile(ProgressNode& node, const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                                Int64Array& order) noexcept {
  const uint64_t n = length_of(x);
  if (length_of(y) != n || length_of(z) != n) return false;
  if (!order.resize(n)) return false;
  for (uint64_t i = 0; i < n; ++i) order.data[i] = static_cast<int64_t>(i);
  if (n <= 2) return true;

  ByteArray used;
  Int64Array chain;
  if (!used.resize(n) || !chain.resize(2 * n)) {
    order.release();
    return false;
  }
  used.fill(0);
  const Points pts{x.data, y.data, z.data};
  // The tree answers the nearest-point questions in about log n; points it
  // cannot hold (not finite, or huge) are scanned, with the same result.
  PointTree tree;
  PointTree* fast = n >= kTreePoints && tree.build(x.data, y.data, z.data, n) ? &tree : nullptr;
  uint64_t head = 0;
  if (!grow_chain(node, pts, n, used, chain, head, fast)) {
    order.release();
    return false;
  }
  std::copy(chain.data + head, chain.data + head + n, order.data);

  uint64_t gap = 0;
  profile_step_lengths(x, y, z, order, gap);
  rotate_to_front(order, gap);
  if (!improve_by_exchanges(node, x, y, z, order, fast)) {
    order.release();
    return false;
  }
  return true;
}

uint64_t edit_distance(WString a, WString b) noexcept {
  const std::u16string_view s = a.view();
  const std::u16string_view t = b.view();
  if (s == t) return 0;
  if (s.empty()) return t.size();
  if (t.empty()) return s.size();
  const uint64_t p = t.size();
  Int64Array row;
  Int64Array next;
  if (!row.resize(p + 1) || !next.resize(p + 1)) return UINT64_MAX;
  for (uint64_t j = 0; j <= p; ++j) row.data[j] = static_cast<int64_t>(j);
  for (uint64_t i = 0; i < s.size(); ++i) {
    next.data[0] = static_cast<int64_t>(i + 1);
    for (uint64_t j = 0; j < p; ++j) {
      const int64_t substitute = row.data[j] + (s[i] == t[j] ? 0 : 1);
      next.data[j + 1] = std::min({substitute, row.data[j + 1] + 1, next.data[j] + 1});
    }
    std::swap(row, next);
  }
  return static_cast<uint64_t>(row.data[p]);
}
