#include "ert/exchange/profile_order.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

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

// A chain grown from both ends: seeded with the closest pair, each round adds
// the nearer of the two end candidates (the front one on a tie). chain has
// room for 2n entries; the result is chain[head .. head + n).
bool grow_chain(ProgressNode& node, const Points& pts, uint64_t n, ByteArray& used, Int64Array& chain,
                uint64_t& head) {
  uint64_t si = 0, sj = 1;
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
  head = n;
  uint64_t tail = n;
  chain.data[tail++] = static_cast<int64_t>(si);
  chain.data[tail++] = static_cast<int64_t>(sj);
  used.data[si] = used.data[sj] = 1;
  for (uint64_t added = 2; added < n; ++added) {
    if (added % kAbortCheckPoints == 0 && aborted(node)) return false;
    uint64_t front = n, back = n;
    double f = 0, b = 0;
    closest_unused(pts, used, n, static_cast<uint64_t>(chain.data[head]), front, f);
    closest_unused(pts, used, n, static_cast<uint64_t>(chain.data[tail - 1]), back, b);
    if (b < f) {
      chain.data[tail++] = static_cast<int64_t>(back);
      used.data[back] = 1;
    } else {
      chain.data[--head] = static_cast<int64_t>(front);
      used.data[front] = 1;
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

// Exchanges of two positions, kept while they shorten the open path; passes
// repeat until one changes nothing. An exchange whose estimate is clearly
// longer or clearly shorter is decided from it; only a close call is measured
// whole, so the decisions are the ones whole measurements give. false when
// the node is aborted (checked between rows of a pass) or memory runs out.
bool improve_by_exchanges(ProgressNode& node, const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
                          Int64Array& order) {
  const uint64_t n = order.count;
  const Points pts{x.data, y.data, z.data};
  uint64_t gap = 0;
  double length = profile_step_lengths(x, y, z, order, gap);
  TourSteps tour;
  const bool estimated = n >= kFewPoints;
  if (estimated && !measure_tour(pts, order, tour)) return false;
  bool changed = true;
  while (changed) {
    changed = false;
    for (uint64_t i = 0; i + 1 < n; ++i) {
      if (aborted(node)) return false;
      for (uint64_t j = i + 1; j < n; ++j) {
        if (estimated) {
          double value = 0, margin = 0;
          estimate_exchange(pts, order, tour, i, j, value, margin);
          if (value - margin >= length) continue;
        }
        std::swap(order.data[i], order.data[j]);
        uint64_t trial_gap = 0;
        const double trial = profile_step_lengths(x, y, z, order, trial_gap);
        if (trial < length) {
          length = trial;
          rotate_to_front(order, trial_gap);
          changed = true;
          if (estimated && !measure_tour(pts, order, tour)) return false;
        } else {
          std::swap(order.data[i], order.data[j]);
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
  uint64_t head = 0;
  if (!grow_chain(node, pts, n, used, chain, head)) {
    order.release();
    return false;
  }
  std::copy(chain.data + head, chain.data + head + n, order.data);

  uint64_t gap = 0;
  profile_step_lengths(x, y, z, order, gap);
  rotate_to_front(order, gap);
  if (!improve_by_exchanges(node, x, y, z, order)) {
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
