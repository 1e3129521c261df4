#include "ert/exchange/profile_order.h"

#include <algorithm>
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
uint64_t grow_chain(const Points& pts, uint64_t n, ByteArray& used, Int64Array& chain) {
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
  uint64_t head = n;
  uint64_t tail = n;
  chain.data[tail++] = static_cast<int64_t>(si);
  chain.data[tail++] = static_cast<int64_t>(sj);
  used.data[si] = used.data[sj] = 1;
  for (uint64_t added = 2; added < n; ++added) {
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
  return head;
}

// Exchanges of two positions, kept while they shorten the open path; passes
// repeat until one changes nothing.
void improve_by_exchanges(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z, Int64Array& order) {
  const uint64_t n = order.count;
  uint64_t gap = 0;
  double length = profile_step_lengths(x, y, z, order, gap);
  bool changed = true;
  while (changed) {
    changed = false;
    for (uint64_t i = 0; i + 1 < n; ++i) {
      for (uint64_t j = i + 1; j < n; ++j) {
        std::swap(order.data[i], order.data[j]);
        uint64_t trial_gap = 0;
        const double trial = profile_step_lengths(x, y, z, order, trial_gap);
        if (trial < length) {
          length = trial;
          rotate_to_front(order, trial_gap);
          changed = true;
        } else {
          std::swap(order.data[i], order.data[j]);
        }
      }
    }
  }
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

bool order_points_along_profile(const DoubleArray& x, const DoubleArray& y, const DoubleArray& z,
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
  const uint64_t head = grow_chain(pts, n, used, chain);
  std::copy(chain.data + head, chain.data + head + n, order.data);

  uint64_t gap = 0;
  profile_step_lengths(x, y, z, order, gap);
  rotate_to_front(order, gap);
  improve_by_exchanges(x, y, z, order);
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
