/*
 * Derives for each quadrupole a plotting position, apparent resistivities, a voltage deviation in
 * percent and electrode distances, and keeps them in a DerivedDataCache. update_dataset_statistics
 * drives a refresh: it compares the tables with the snapshots in the cache, sizes and zeroes the
 * result arrays, groups the rows that share an id and spreads the rows over worker threads. The
 * workers share the cache without a lock because a worker writes only at the indices of its own
 * rows. Positions are recomputed only when the snapshots differ, the other statistics at every
 * refresh. A shortage of memory during a refresh empties the whole cache, snapshots included.
 */
#include "ert/model/derived_data.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

#include "core/report.h"
#include "ert/model/column_length.h"
#include "ert/model/model_values.h"
#include "ert/model/quadrupole_table.h"

namespace {

constexpr double kTwoOverPi = 0.6366197723675814;
// What a term that cannot be evaluated contributes to the characteristic.
constexpr double kFailedTerm = 1e-16;
// median_depth spaces its samples with the exponent 1/99, which is one less than this count, so
// the two must change together.
constexpr int kDepthSamples = 100;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Number of coming thread starts that start_worker is to refuse; set by
// statistics_thread_fail_next and 0 in normal running.
std::atomic<int> g_thread_failures{0};

// ---- table access ----

// Electrode row of role c (0 A, 1 B, 2 M, 3 N) of quadrupole q; -1 (at
// infinity) for a row or role the matrix does not hold and for an index
// that names no electrode.
int64_t electrode_of(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, uint64_t q,
                     uint64_t c) noexcept {
  const Int64Matrix& m = quadrupoles.electrodes;
  if (!m.has_data() || q >= m.rows || c >= m.cols) return -1;
  const int64_t e = m.at(q, c);
  // Callers test only the sign, so an index past the table is handled like an electrode at
  // infinity instead of being read out of bounds.
  return e >= 0 && static_cast<uint64_t>(e) < electrodes.count ? e : -1;
}

struct Point {
  double x, y, z;
};

// Does no range check: e must have come from electrode_of and be non-negative.
Point point_of(const ElectrodeTable& electrodes, int64_t e) noexcept {
  const uint64_t i = static_cast<uint64_t>(e);
  return {electrodes.x.data[i], electrodes.y.data[i], electrodes.z.data[i]};
}

double squared_distance(const Point& a, const Point& b) noexcept {
  return squared_distance3(a.x, b.x, a.y, b.y, a.z, b.z);
}

// The comparison is exact, so electrodes a rounding error apart count as different places.
bool same_place(const Point& a, const Point& b) noexcept { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Takes part in distances: neither at infinity nor flagged remote.
bool near_electrode(const ElectrodeTable& electrodes, int64_t e) noexcept {
  // The sign test must come first, since -1 would otherwise index the remote column.
  return e >= 0 && electrodes.remote.data[static_cast<uint64_t>(e)] == 0;
}

// ---- depth of investigation ----

// b^-1.5; NaN when b cannot be raised (0, infinite or not a number).
double inverse_power_1_5(double b) noexcept {
  // Written as a negated comparison so that a NaN is caught together with 0 and negative values.
  // For b = 4 the result below is 1 / (4 * 2) = 0.125.
  if (!(b > 0.0) || !std::isfinite(b)) return kNaN;
  return 1.0 / (b * std::sqrt(b));
}

// Signed sensitivity at depth z, summed over n configurations; entry i of the four lists must
// belong to the same configuration. The factor z makes the result 0 at the surface.
double characteristic(double z, const double* am, const double* an, const double* bm, const double* bn,
                      uint64_t n) noexcept {
  const double z4 = 4.0 * z * z;
  double s = 0.0;
  for (uint64_t i = 0; i < n; ++i) {
    // A-M and B-N enter with a plus, A-N and B-M with a minus, so a configuration with four equal
    // distances cancels to 0.
    const double term = inverse_power_1_5(z4 + am[i] * am[i]) - inverse_power_1_5(z4 + an[i] * an[i]) +
                        inverse_power_1_5(z4 + bn[i] * bn[i]) - inverse_power_1_5(z4 + bm[i] * bm[i]);
    // One distance that cannot be evaluated replaces the whole term of its configuration, for
    // example am = 0 at z = 0. Without this a single NaN would spoil the sum for the entire group.
    s += std::isfinite(term) ? term : kFailedTerm;
  }
  return z * kTwoOverPi * s;
}

// Samples the absolute characteristic at growing depths, integrates it by trapezoids and returns
// the depth at which half of the total area is passed. The result is 0 when there are no
// distances, when all are 0 and when all are equal.
double median_depth(const double* am, const double* an, const double* bm, const double* bn, uint64_t n) noexcept {
  if (n == 0) return 0.0;
  const double* lists[4] = {am, an, bm, bn};
  double dmax = 0.0;
  for (const double* l : lists) {
    for (uint64_t i = 0; i < n; ++i) {
      if (l[i] > dmax) dmax = l[i];
    }
  }
  if (dmax == 0.0) return 0.0;
  double dmin = dmax;
  for (const double* l : lists) {
    for (uint64_t i = 0; i < n; ++i) {
      if (l[i] < dmin) dmin = l[i];
    }
  }
  // Equal distances make every term of the characteristic cancel, so there would be no area to
  // halve.
  if (dmin == dmax) return 0.0;
  // Depth 0 with value 0 leads the samples.
  double depth[kDepthSamples + 1] = {0.0};
  double value[kDepthSamples + 1] = {0.0};
  // First sampled depth. The share of dmax keeps it above 0 when the smallest distance is 0, which
  // the division and the geometric steps below need. With dmin = 1 and dmax = 10 it is 0.05 +
  // 0.001 = 0.051.
  const double e = dmin / 20.0 + dmax / 10000.0;
  // Ratio between neighbouring depths, chosen so that the last sample, e * f^99, lands on dmax.
  // For e = 0.051 and dmax = 10 it is about 1.055.
  const double f = std::pow(dmax / e, 1.0 / 99.0);
  for (int k = 0; k < kDepthSamples; ++k) {
    depth[k + 1] = e * std::pow(f, k);
    value[k + 1] = std::fabs(characteristic(depth[k + 1], am, an, bm, bn, n));
  }
  double area[kDepthSamples + 1] = {0.0};
  for (int k = 1; k <= kDepthSamples; ++k) {
    // area[k] is the integral from the surface down to depth[k]; it never falls, because the
    // values are absolute.
    area[k] = area[k - 1] + (value[k - 1] + value[k]) * 0.5 * (depth[k] - depth[k - 1]);
  }
  const double half = 0.5 * area[kDepthSamples];
  for (int k = 1; k <= kDepthSamples; ++k) {
    // Takes the middle of the interval in which the half is passed. With areas 0, 1, 3, 4 the half
    // is 2, the first larger area is at k = 2, and the result lies midway between depth[1] and
    // depth[2]. With a total area of 0 no entry is larger and the function falls through to 0.
    if (area[k] > half) return (depth[k - 1] + depth[k]) * 0.5;
  }
  return 0.0;
}

// The four distance lists of one group, at most `capacity` members long.
struct DepthLists {
  // Parallel lists: index i means the same quadrupole in all four. Only the first `used` entries
  // are valid, as members lacking an electrode are left out.
  DoubleArray am, an, bm, bn;
  uint64_t used = 0;

  bool reserve(uint64_t capacity) noexcept {
    used = 0;
    return am.resize(capacity) && an.resize(capacity) && bm.resize(capacity) && bn.resize(capacity);
  }
};

// ---- positions ----

// Members of a group: rows[0 .. count - 1], in table order.
struct Members {
  const int64_t* rows;
  uint64_t count;
};

// The result points into groups.order, so groups must outlive it and stay unchanged. Every row of
// a group gets the same member list, itself included.
Members members_of(const QuadrupoleGroups& groups, uint64_t q) noexcept {
  const uint64_t first = static_cast<uint64_t>(groups.first.data[q]);
  return {groups.order.data + first, static_cast<uint64_t>(groups.size.data[q])};
}

// Sum of the x, y and z extents of every electrode of the table.
double table_extent_sum(const ElectrodeTable& electrodes) noexcept {
  return (electrodes.x.max_value() - electrodes.x.min_value()) + (electrodes.y.max_value() - electrodes.y.min_value()) +
         (electrodes.z.max_value() - electrodes.z.min_value());
}

// Means of the coordinates of every electrode entry of the group that is
// not at infinity (remote electrodes count); NaN without any.
Point group_mean(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, Members group) noexcept {
  Point sum{0.0, 0.0, 0.0};
  uint64_t taken = 0;
  for (uint64_t k = 0; k < group.count; ++k) {
    for (uint64_t c = 0; c < 4; ++c) {
      // An electrode is added once for each use, so one shared by two members weighs twice in the
      // mean.
      const int64_t e = electrode_of(electrodes, quadrupoles, static_cast<uint64_t>(group.rows[k]), c);
      if (e < 0) continue;
      const Point p = point_of(electrodes, e);
      sum.x += p.x;
      sum.y += p.y;
      sum.z += p.z;
      ++taken;
    }
  }
  if (taken == 0) return {kNaN, kNaN, kNaN};
  const double n = static_cast<double>(taken);
  return {sum.x / n, sum.y / n, sum.z / n};
}

// Appends the distances of every member with four electrodes to the lists;
// true when one of those members has two electrodes at the same place.
bool collect_depth_lists(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, Members group,
                         DepthLists& lists) noexcept {
  bool coincident = false;
  lists.used = 0;
  for (uint64_t k = 0; k < group.count; ++k) {
    const uint64_t row = static_cast<uint64_t>(group.rows[k]);
    int64_t e[4];
    bool complete = true;
    for (uint64_t c = 0; c < 4; ++c) {
      // Remote electrodes count as present here; only those at infinity make a member incomplete.
      // position_of, in contrast, leaves remote ones out of its own sums.
      e[c] = electrode_of(electrodes, quadrupoles, row, c);
      complete = complete && e[c] >= 0;
    }
    // Lists that could not be sized take fewer configurations.
    if (!complete || lists.used >= length_of(lists.am)) continue;
    const Point a = point_of(electrodes, e[0]), b = point_of(electrodes, e[1]);
    const Point m = point_of(electrodes, e[2]), n = point_of(electrodes, e[3]);
    coincident = coincident || same_place(a, b) || same_place(a, m) || same_place(a, n) || same_place(b, m) ||
                 same_place(b, n) || same_place(m, n);
    const uint64_t i = lists.used++;
    lists.am.data[i] = std::sqrt(squared_distance(a, m));
    lists.an.data[i] = std::sqrt(squared_distance(a, n));
    lists.bm.data[i] = std::sqrt(squared_distance(b, m));
    lists.bn.data[i] = std::sqrt(squared_distance(b, n));
  }
  return coincident;
}

// lists must hold room for the whole group.
void position_of(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, uint64_t q, Members group,
                 DepthLists& lists, double& x, double& y, double& z) noexcept {
  // Works in two stages. The first estimate uses only the quadrupole's own near electrodes; if all
  // its electrodes are on the surface, the group mean and the investigation depth then replace it.
  // Each early return below leaves the best estimate so far in x, y and z.
  Point sum{0.0, 0.0, 0.0};
  double x_min = 0.0, x_max = 0.0, y_min = 0.0, y_max = 0.0;
  uint64_t counted = 0;
  bool off_surface = false;
  for (uint64_t c = 0; c < 4; ++c) {
    const int64_t e = electrode_of(electrodes, quadrupoles, q, c);
    if (e < 0) continue;
    // Tested before remote electrodes are skipped, so a remote electrode off the surface also
    // keeps the first estimate.
    if (electrode_off_surface(electrodes, static_cast<uint64_t>(e))) off_surface = true;
    if (electrodes.remote.data[static_cast<uint64_t>(e)]) continue;
    const Point p = point_of(electrodes, e);
    sum.x += p.x;
    sum.y += p.y;
    sum.z += p.z;
    // The first electrode sets all four limits. Starting from the initial 0 would turn a range of
    // 100 to 130 into 0 to 130.
    if (counted == 0 || p.x < x_min) x_min = p.x;
    if (counted == 0 || p.x > x_max) x_max = p.x;
    if (counted == 0 || p.y < y_min) y_min = p.y;
    if (counted == 0 || p.y > y_max) y_max = p.y;
    ++counted;
  }
  double zm = kNaN, spread = kNaN;
  // Without any near electrode the first estimate stays NaN, which marks the position as unknown.
  x = y = kNaN;
  if (counted != 0) {
    const double n = static_cast<double>(counted);
    x = sum.x / n;
    y = sum.y / n;
    zm = sum.z / n;
    spread = std::sqrt((x_max - x_min) * (x_max - x_min) + (y_max - y_min) * (y_max - y_min));
  }
  // A third of the horizontal extent serves as depth: electrodes at x = 0, 10, 20 and 30 on level
  // ground at z = 0 give a spread of 30 and z = -10.
  z = zm - spread / 3.0;
  if (off_surface) return;
  if (group.count >= 2) {
    const Point mean = group_mean(electrodes, quadrupoles, group);
    x = mean.x;
    y = mean.y;
    // Holds only when no member has all four electrodes; otherwise the last line replaces it.
    z = mean.z;
  }
  const bool coincident = collect_depth_lists(electrodes, quadrupoles, group, lists);
  if (lists.used == 0) return;
  // With coincident electrodes the distance lists are not used for the depth. A table extending
  // 100 in x, 0 in y and 5 in z gives 10 * 105 = 1050 instead.
  const double depth = coincident ? 10.0 * table_extent_sum(electrodes)
                                  : median_depth(lists.am.data, lists.an.data, lists.bm.data, lists.bn.data, lists.used);
  // zm is the mean height of this quadrupole's own near electrodes, so members of one group share
  // x and y but can differ in z. It is NaN when there are none, and z with it.
  z = zm - depth;
}

// ---- per-quadrupole statistics ----

// Apparent resistivities of quadrupole a from the currents of its group.
void apparent_resistivity_of(const QuadrupoleTable& quadrupoles, uint64_t a, Members group,
                             DerivedDataCache& cache) noexcept {
  const double v = value_or_unset(quadrupoles.voltage, a);
  const double calc_v = value_or_unset(quadrupoles.calc_voltage, a);
  // The row then keeps the 0 written before the workers started.
  if (!is_set_value(v) && !is_set_value(calc_v)) return;
  double s = 0.0;
  uint64_t counted = 0;
  for (uint64_t k = 0; k < group.count; ++k) {
    const uint64_t j = static_cast<uint64_t>(group.rows[k]);
    const double current = value_or_unset(quadrupoles.current, j);
    const double factor = value_or_unset(quadrupoles.geometric_factors, j);
    if (!is_set_value(current) || !is_set_value(factor)) continue;
    // The group's currents act together, each weighted by its geometric factor. Currents of 100
    // and 200 with a factor of 50 give 0.002 + 0.004 = 0.006, so a voltage of 0.6 yields 100.
    s += current * 0.001 / factor;  // mA -> A
    ++counted;
  }
  // Factors of opposite sign can cancel the sum exactly, and the division below would then fail.
  if (counted == 0 || s == 0.0) return;
  if (is_set_value(v)) cache.app_res.data[a] = v / s;
  if (is_set_value(calc_v)) cache.calc_app_res.data[a] = calc_v / s;
}

double squared_distance_of(const ElectrodeTable& electrodes, int64_t e1, int64_t e2) noexcept {
  return squared_distance(point_of(electrodes, e1), point_of(electrodes, e2));
}

// Shortest current-to-potential distance over the group, with the dipole
// widths of the member that has it; the first of equal minima wins.
void distances_of(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, uint64_t a, Members group,
                  DerivedDataCache& cache) noexcept {
  static constexpr uint64_t kPairs[4][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}};  // A-M, A-N, B-M, B-N
  bool found = false;
  double best = 0.0, ab = 0.0, mn = 0.0;
  for (uint64_t k = 0; k < group.count; ++k) {
    const uint64_t row = static_cast<uint64_t>(group.rows[k]);
    int64_t e[4];
    bool near[4];
    for (uint64_t c = 0; c < 4; ++c) {
      e[c] = electrode_of(electrodes, quadrupoles, row, c);
      near[c] = near_electrode(electrodes, e[c]);
    }
    for (const auto& pair : kPairs) {
      if (!near[pair[0]] || !near[pair[1]]) continue;
      // Squares order the same way as distances, so the root is taken once, after the search.
      const double d2 = squared_distance_of(electrodes, e[pair[0]], e[pair[1]]);
      if (found && !(d2 < best)) continue;
      found = true;
      best = d2;
      // A width is 0 when either end of the dipole is remote or at infinity, as with B in a
      // pole-dipole layout. Both widths come from the same member as the distance.
      ab = near[0] && near[1] ? squared_distance_of(electrodes, e[0], e[1]) : 0.0;
      mn = near[2] && near[3] ? squared_distance_of(electrodes, e[2], e[3]) : 0.0;
    }
  }
  const double dist = best > 0.0 ? std::sqrt(best) : 0.0;
  const double width_tx = ab > 0.0 ? std::sqrt(ab) : 0.0;
  const double width_rx = mn > 0.0 ? std::sqrt(mn) : 0.0;
  double w = 0.0;
  if (width_rx > 0.0) w = width_rx;
  // w becomes the smaller of the widths that exist. A distance of 20 with widths 10 and 5 gives a
  // factor of 4; without any width the factor is 0.
  if (width_tx > 0.0 && (w == 0.0 || width_tx < w)) w = width_tx;
  cache.dist_tx_rx.data[a] = dist;
  cache.width_tx.data[a] = width_tx;
  cache.width_rx.data[a] = width_rx;
  cache.distance_factor.data[a] = w > 0.0 && dist > 0.0 ? dist / w : 0.0;
}

// ---- the refresh ----

bool same_column(const DoubleArray& now, const DoubleArray& then, uint64_t n) noexcept {
  for (uint64_t i = 0; i < n; ++i) {
    // A table with a NaN coordinate therefore has its positions recomputed at every refresh.
    if (now.data[i] != then.data[i]) return false;  // a NaN always differs
  }
  return true;
}

bool same_column(const ByteArray& now, const ByteArray& then, uint64_t n) noexcept {
  for (uint64_t i = 0; i < n; ++i) {
    if (now.data[i] != then.data[i]) return false;
  }
  return true;
}

// Must be checked before same_column, which reads n values of the snapshot without looking at its
// length.
bool snapshot_holds(const ElectrodeTable& snapshot, uint64_t n) noexcept {
  return length_of(snapshot.x) == n && length_of(snapshot.y) == n && length_of(snapshot.z) == n &&
         length_of(snapshot.remote) == n && length_of(snapshot.borehole) == n;
}

// Whether the positions no longer fit the tables (or were never complete).
bool positions_outdated(const DerivedDataCache& cache, const ElectrodeTable& electrodes,
                        const QuadrupoleTable& quadrupoles) noexcept {
  // Compares counts and lengths first and contents last, so the element loops run only on arrays
  // of matching size.
  const uint64_t q = quadrupoles.count;
  const uint64_t n = electrodes.count;
  const ElectrodeTable& s = cache.electrode_snapshot;
  if (n != s.count || q != cache.index_snapshot.rows) return true;
  if (length_of(cache.pos_x) != q || length_of(cache.pos_y) != q || length_of(cache.pos_z) != q) return true;
  if (n != 0) {
    if (!snapshot_holds(s, n)) return true;
    if (!same_column(electrodes.remote, s.remote, n) || !same_column(electrodes.borehole, s.borehole, n) ||
        !same_column(electrodes.x, s.x, n) || !same_column(electrodes.y, s.y, n) || !same_column(electrodes.z, s.z, n)) {
      return true;
    }
  }
  if (q != 0) {
    const Int64Matrix& now = quadrupoles.electrodes;
    const Int64Matrix& then = cache.index_snapshot;
    if (now.cols != then.cols || now.rows != then.rows || length_of(now) != length_of(then)) return true;
    for (uint64_t i = 0; i < length_of(now); ++i) {
      if (now.data[i] != then.data[i]) return true;
    }
  }
  return false;
}

// k must be 0 to 6. An array added here also needs the bound 7 raised in the loops that release,
// destroy and zero the statistics.
DoubleArray* statistic_arrays(DerivedDataCache& cache, uint64_t k) noexcept {
  DoubleArray* arrays[7] = {&cache.app_res,    &cache.calc_app_res, &cache.std_v_percent,  &cache.dist_tx_rx,
                            &cache.width_rx,   &cache.width_tx,     &cache.distance_factor};
  return arrays[k];
}

// The workers write a statistic only where it can be computed, so these zeros are the final value
// of the other rows.
bool zeroed(DoubleArray& a, uint64_t n) noexcept {
  if (!a.resize(n)) return false;
  a.fill(0.0);
  return true;
}

// Everything emptied, so that the next refresh recomputes all.
bool give_up(DerivedDataCache& cache, bool report) noexcept {
  destroy_derived_data(cache);
  // report is false where the failed call has already reported the shortage, which avoids a second
  // message.
  if (report) report_memory_error();
  return false;
}

// On failure the slot stays without a thread. update_dataset_statistics looks at joinable() rather
// than at this result to find the slices left over.
bool start_worker(std::thread& slot, StatisticsWorkerArgs& args) noexcept {
  // The load keeps the counter from sinking below 0 in normal running. After
  // statistics_thread_fail_next(2) the next two starts are refused and the third goes ahead.
  if (g_thread_failures.load() > 0 && g_thread_failures.fetch_sub(1) > 0) return false;
  // The std::thread constructor throws when the system can start no more threads; letting that out
  // of a noexcept function would end the program.
  try {
    // std::thread copies its arguments, so std::ref is needed for the worker to set out_of_memory
    // in the caller's record. That record must outlive the thread.
    slot = std::thread(quadrupole_positions_worker, std::ref(args));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

void init_derived_data_cache(DerivedDataCache& cache) noexcept {
  destroy_derived_data(cache);
}

// Unlike destroy_derived_data, this leaves has_repeated_ids as it was.
void release_derived_cache(DerivedDataCache& cache) noexcept {
  cache.index_snapshot.release();
  cache.electrode_snapshot.release_columns();
  for (DoubleArray* a : {&cache.pos_x, &cache.pos_y, &cache.pos_z}) a->release();
  for (uint64_t k = 0; k < 7; ++k) statistic_arrays(cache, k)->release();
}

void destroy_derived_data(DerivedDataCache& cache) noexcept {
  cache.index_snapshot.release();
  cache.electrode_snapshot.clear();
  for (uint64_t k = 7; k-- > 0;) statistic_arrays(cache, k)->release();
  for (DoubleArray* a : {&cache.pos_z, &cache.pos_y, &cache.pos_x}) a->release();
  cache.has_repeated_ids = false;
}

// The length of am decides how many configurations are read; the other three lists must be at
// least as long.
double investigation_characteristic(double z, const DoubleArray& am, const DoubleArray& an, const DoubleArray& bm,
                                    const DoubleArray& bn) noexcept {
  return characteristic(z, am.data, an.data, bm.data, bn.data, length_of(am));
}

double median_investigation_depth(const DoubleArray& am, const DoubleArray& an, const DoubleArray& bm,
                                  const DoubleArray& bn) noexcept {
  return median_depth(am.data, an.data, bm.data, bn.data, length_of(am));
}

// Sorts the ids so that equal ones become neighbours, then records each run as a group. Ids 7, 3,
// 7 in a table of four rows give the order 1, 0, 2, 3 and the groups {1}, {0, 2} and {3}. Rows
// past the end of the id column stand alone.
bool build_quadrupole_groups(QuadrupoleGroups& groups, const QuadrupoleTable& quadrupoles) noexcept {
  groups = QuadrupoleGroups();
  const uint64_t q = quadrupoles.count;
  if (q == 0) return true;
  const uint64_t with_id = length_of(quadrupoles.quadrupole_id) < q ? length_of(quadrupoles.quadrupole_id) : q;
  Int64Array sorted_ids, perm;
  // head_copy takes the last index to copy, so with_id - 1 would wrap around for an empty id
  // column.
  if (with_id != 0) {
    Int64Array ids = quadrupoles.quadrupole_id.head_copy(with_id - 1);
    if (ids.count != with_id || !order_by_uint64_key(sorted_ids, std::move(ids), Int64Array(), perm)) return false;
  }
  if (!groups.order.resize(q) || !groups.first.resize(q) || !groups.size.resize(q)) {
    groups = QuadrupoleGroups();
    return false;
  }
  for (uint64_t i = 0; i < with_id; ++i) groups.order.data[i] = perm.data[i];
  for (uint64_t i = with_id; i < q; ++i) groups.order.data[i] = static_cast<int64_t>(i);
  uint64_t start = 0;
  while (start < q) {
    uint64_t end = start + 1;
    while (start < with_id && end < with_id && sorted_ids.data[end] == sorted_ids.data[start]) ++end;
    for (uint64_t k = start; k < end; ++k) {
      const uint64_t row = static_cast<uint64_t>(groups.order.data[k]);
      // first and size are indexed by table row, not by sorted place. In the example above, rows 0
      // and 2 both get first = 1 and size = 2.
      groups.first.data[row] = static_cast<int64_t>(start);
      groups.size.data[row] = static_cast<int64_t>(end - start);
    }
    if (end - start > groups.largest) groups.largest = end - start;
    start = end;
  }
  // Stays false while the id column is shorter than the table, even if some of its ids repeat.
  groups.has_repeated_ids = length_of(quadrupoles.quadrupole_id) == q && groups.largest >= 2;
  return true;
}

// Finds the group by scanning the whole id column, so it suits single queries; for many
// quadrupoles the overload taking prebuilt groups spares the scan. q must be a row of the table.
bool quadrupole_position(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, uint64_t q, double& x,
                         double& y, double& z) noexcept {
  const uint64_t with_id = length_of(quadrupoles.quadrupole_id) < quadrupoles.count
                               ? length_of(quadrupoles.quadrupole_id)
                               : quadrupoles.count;
  const int64_t self = static_cast<int64_t>(q);
  Int64Array rows;
  if (q < with_id) {
    const int64_t id = quadrupoles.quadrupole_id.data[q];
    for (uint64_t j = 0; j < with_id; ++j) {
      if (quadrupoles.quadrupole_id.data[j] == id && !rows.push_back(static_cast<int64_t>(j))) {
        rows.release();
        break;
      }
    }
  }
  // Without room for its group the quadrupole stands alone.
  const Members group = rows.has_data() ? Members{rows.data, rows.count} : Members{&self, 1};
  DepthLists lists;
  lists.reserve(group.count);
  position_of(electrodes, quadrupoles, q, group, lists, x, y, z);
  return true;
}

// groups must have been built from this same quadrupole table, since its rows are used as indices
// without a check.
bool quadrupole_position(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                         const QuadrupoleGroups& groups, uint64_t q, double& x, double& y, double& z) noexcept {
  const Members group = members_of(groups, q);
  DepthLists lists;
  lists.reserve(group.count);
  position_of(electrodes, quadrupoles, q, group, lists, x, y, z);
  return true;
}

// Handles rows first, first + step, first + 2 * step and so on: with three workers and ten rows,
// worker 1 takes 1, 4 and 7. The cache arrays must already be sized and zeroed, because nothing is
// resized here.
void quadrupole_positions_worker(StatisticsWorkerArgs& args) noexcept {
  const ElectrodeTable& electrodes = *args.electrodes;
  const QuadrupoleTable& quadrupoles = *args.quadrupoles;
  const QuadrupoleGroups& groups = *args.groups;
  DerivedDataCache& cache = *args.cache;
  DepthLists lists;
  // Room for the largest group is made once and reused for each row. Without new positions the
  // lists are not needed and stay empty.
  if (args.recompute_positions && !lists.reserve(groups.largest)) {
    args.out_of_memory = true;
    return;
  }
  const uint64_t q = quadrupoles.count;
  for (uint64_t a = args.first; a < q; a += args.step) {
    const Members group = members_of(groups, a);
    if (args.recompute_positions) {
      position_of(electrodes, quadrupoles, a, group, lists, cache.pos_x.data[a], cache.pos_y.data[a],
                  cache.pos_z.data[a]);
    }
    apparent_resistivity_of(quadrupoles, a, group, cache);
    const double sd = value_or_unset(quadrupoles.std_voltage, a);
    const double v = value_or_unset(quadrupoles.voltage, a);
    // Absolute values keep the percentage positive for negative voltages: 0.002 at -0.5 gives
    // 0.002 / 0.005 = 0.4 percent.
    if (is_set_value(sd) && is_set_value(v)) cache.std_v_percent.data[a] = std::fabs(sd) / (std::fabs(v) / 100.0);
    distances_of(electrodes, quadrupoles, a, group, cache);
  }
}

// Contents are not carried over: a change of size first joins the threads held so far. If the
// allocation fails, the array is left with count 0.
bool HandleArray::resize(uint64_t n) noexcept {
  if (n == count) return true;
  clear();
  if (n == 0) return true;
  data = alloc_array<std::thread>(n);
  if (data == nullptr) return false;
  count = n;
  return true;
}

void HandleArray::clear() noexcept {
  for (uint64_t i = 0; i < count; ++i) {
    // Destroying a std::thread that is still joinable terminates the program, so the joins must
    // come before the memory is freed.
    if (data[i].joinable()) data[i].join();
  }
  free_array(data);
  count = 0;
}

bool update_dataset_statistics(DerivedDataCache& cache, const RunSettings& settings, const ElectrodeTable& electrodes,
                               const QuadrupoleTable& quadrupoles, uint64_t worker_count) noexcept {
  const uint64_t q = quadrupoles.count;
  // Must be decided before the snapshots are overwritten, or the tables would always appear
  // unchanged.
  const bool recompute = positions_outdated(cache, electrodes, quadrupoles);
  if (recompute) {
    // assign_electrode_table reports its own shortage.
    if (!assign_electrode_table(cache.electrode_snapshot, electrodes)) return give_up(cache, false);
    // From here the snapshots match the tables although the positions are not yet computed. Each
    // later failure must therefore empty the cache, or the next refresh would take unfinished
    // positions for current ones.
    if (!cache.index_snapshot.assign(quadrupoles.electrodes)) return give_up(cache, true);
  }
  cache.has_repeated_ids = false;
  bool sized = true;
  if (recompute) {
    for (DoubleArray* a : {&cache.pos_x, &cache.pos_y, &cache.pos_z}) sized = zeroed(*a, q) && sized;
  }
  // Zeroed even when the positions are kept, because the snapshots do not cover voltages, currents
  // or geometric factors.
  for (uint64_t k = 0; k < 7; ++k) sized = zeroed(*statistic_arrays(cache, k), q) && sized;
  if (!sized) return give_up(cache, true);
  if (q == 0) return true;

  QuadrupoleGroups groups;
  if (!build_quadrupole_groups(groups, quadrupoles)) return give_up(cache, true);
  cache.has_repeated_ids = groups.has_repeated_ids;

  // At least one worker and no more than one per quadrupole: a request for 8 with 3 quadrupoles
  // gives 3.
  const uint64_t n = worker_count == 0 ? 1 : (worker_count < q ? worker_count : q);
  WorkerArgsArray args;
  HandleArray threads;
  StatisticsWorkerArgs alone;
  // Without room for the worker records one worker does all on this thread.
  const bool split = args.resize(n) && threads.resize(n);
  StatisticsWorkerArgs* records = split ? args.data : &alone;
  const uint64_t workers = split ? n : 1;
  for (uint64_t k = 0; k < workers; ++k) {
    // The records hold plain pointers to the tables, groups and cache, so all of these must stay
    // alive and unchanged until the threads are joined.
    records[k] = StatisticsWorkerArgs{k, workers, &settings, &electrodes, &quadrupoles, &groups, &cache, recompute,
                                      false};
  }
  for (uint64_t k = 0; split && k < workers; ++k) start_worker(threads.data[k], records[k]);
  // A slice whose thread did not start is computed here, while the others run.
  for (uint64_t k = 0; k < workers; ++k) {
    if (!split || !threads.data[k].joinable()) quadrupole_positions_worker(records[k]);
  }
  // Waits for every thread. Only after this may out_of_memory be read, as it is a plain flag, and
  // only then may give_up free the arrays the workers write to.
  threads.clear();
  for (uint64_t k = 0; k < workers; ++k) {
    if (records[k].out_of_memory) return give_up(cache, true);
  }
  return true;
}

// Makes the next n thread starts fail, so that the calling thread computes those slices; 0 or a
// negative n cancels what is pending.
void statistics_thread_fail_next(int n) noexcept { g_thread_failures.store(n > 0 ? n : 0); }
