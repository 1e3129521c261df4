#include "ert/spatial_filter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "ert/derived_data.h"
#include "ert/quadrupole_accumulation.h"
#include "ert/report.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Relative room added to a grid cell so that rounding never moves a
// neighbour more than one cell away.
constexpr double kCellMargin = 1e-6;
// Cells per axis stay below about this many, so cell numbers stay small.
constexpr double kMostCellsPerAxis = 1e6;

struct AxisWeights {
  double x = 1, y = 1, z = 1;
};

AxisWeights axis_weights(const RunSettings &s) {
  const double m = std::max(std::max(s.x_rough_weight, s.y_rough_weight), s.z_rough_weight);
  if (m == 0.0) return {};
  return {s.x_rough_weight / m, s.y_rough_weight / m, s.z_rough_weight / m};
}

// The largest squared distance whose square root does not exceed r: since
// the rounded square root never decreases, sqrt(d2) > r exactly when
// d2 > limit (both false for a NaN), so no pair needs a square root.
double squared_radius_limit(double r) {
  if (std::isnan(r) || r == kInfinity) return r;
  double t = r * r;
  while (t > 0 && std::sqrt(t) > r) t = std::nextafter(t, 0.0);
  for (;;) {
    const double next = std::nextafter(t, kInfinity);
    if (std::sqrt(next) > r) return t;
    t = next;
  }
}

// Pseudo-positions and apparent resistivities, one pass over the table.
struct FilterPoints {
  DoubleArray x, y, z, rho;
};

bool fill_points(ElectrodeTable &electrodes, const QuadrupoleTable &q, FilterPoints &p) {
  const uint64_t n = q.count;
  QuadrupoleGroups groups;
  if (!p.x.resize(n) || !p.y.resize(n) || !p.z.resize(n) || !p.rho.resize(n) || !build_quadrupole_groups(groups, q)) {
    return false;
  }
  for (uint64_t i = 0; i < n; ++i) {
    quadrupole_position(electrodes, q, groups, i, p.x.data[i], p.y.data[i], p.z.data[i]);
    double rho = 0;
    if (!quadrupole_apparent_resistivity(q, electrodes, i, rho)) {
      // No voltage entry: the resistance counts as -1.
      const Int64Matrix &e = q.electrodes;
      rho = -geometric_factor(electrodes, e.at(i, 0), e.at(i, 1), e.at(i, 2), e.at(i, 3));
    }
    p.rho.data[i] = rho;
  }
  return true;
}

// The neighbour test of the definition, without the square root.
struct NeighbourTest {
  const FilterPoints &p;
  AxisWeights w;
  double limit;

  bool operator()(uint64_t i, uint64_t k) const {
    const double dx = w.x * (p.x.data[i] - p.x.data[k]);
    const double dy = w.y * (p.y.data[i] - p.y.data[k]);
    const double dz = w.z * (p.z.data[i] - p.z.data[k]);
    return !(dx * dx + dy * dy + dz * dz > limit);
  }
};

// Grid over the weighted positions: cell edges at least the radius (plus
// rounding room), so every neighbour of a quadrupole lies in one of the 27
// cells around its own. Quadrupoles with a non-finite weighted position
// ("wild") may be anybody's neighbour and are tested against everyone.
struct NeighbourGrid {
  Int64Array cx, cy, cz;                        // cell of every quadrupole
  Int64Array order;                             // tame quadrupoles sorted by cell, then index
  Int64Array wild;                              // ascending
  bool usable = false;                          // false: every quadrupole scans the whole table
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};  // box of the tame weighted positions
  double rounding = 0;                          // bound of the rounding of one weighted difference

  bool before(int64_t a, int64_t b) const {
    if (cx.data[a] != cx.data[b]) return cx.data[a] < cx.data[b];
    if (cy.data[a] != cy.data[b]) return cy.data[a] < cy.data[b];
    if (cz.data[a] != cz.data[b]) return cz.data[a] < cz.data[b];
    return a < b;
  }
};

bool is_wild(const FilterPoints &p, AxisWeights w, uint64_t i) {
  return !std::isfinite(w.x * p.x.data[i]) || !std::isfinite(w.y * p.y.data[i]) || !std::isfinite(w.z * p.z.data[i]);
}

bool build_grid(const FilterPoints &p, AxisWeights w, double limit, NeighbourGrid &g) {
  const uint64_t n = p.x.count;
  g.usable = false;
  if (!std::isfinite(limit)) return true;
  double lo[3] = {kInfinity, kInfinity, kInfinity}, hi[3] = {-kInfinity, -kInfinity, -kInfinity};
  const double wv[3] = {w.x, w.y, w.z};
  const DoubleArray *axes[3] = {&p.x, &p.y, &p.z};
  uint64_t wild = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (is_wild(p, w, i)) {
      ++wild;
      continue;
    }
    for (int a = 0; a < 3; ++a) {
      const double u = wv[a] * axes[a]->data[i];
      lo[a] = std::min(lo[a], u), hi[a] = std::max(hi[a], u);
    }
  }
  if (wild == n) return true;
  double largest = 0, extent = 0;
  for (int a = 0; a < 3; ++a) {
    largest = std::max(largest, std::max(std::fabs(lo[a]), std::fabs(hi[a])));
    extent = std::max(extent, hi[a] - lo[a]);
  }
  for (int a = 0; a < 3; ++a) g.lo[a] = lo[a], g.hi[a] = hi[a];
  g.rounding = 16 * DBL_EPSILON * largest;
  double cell = std::sqrt(limit) * (1 + kCellMargin) + g.rounding;
  cell = std::max(cell, extent / kMostCellsPerAxis);
  if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
  if (!g.cx.resize(n) || !g.cy.resize(n) || !g.cz.resize(n) || !g.order.resize(n - wild) || !g.wild.resize(wild)) {
    return false;
  }
  Int64Array *cells[3] = {&g.cx, &g.cy, &g.cz};
  for (uint64_t i = 0, t = 0, k = 0; i < n; ++i) {
    if (is_wild(p, w, i)) {
      g.wild.data[k++] = static_cast<int64_t>(i);
      for (int a = 0; a < 3; ++a) cells[a]->data[i] = 0;
      continue;
    }
    for (int a = 0; a < 3; ++a) {
      cells[a]->data[i] = static_cast<int64_t>(std::floor((wv[a] * axes[a]->data[i] - lo[a]) / cell));
    }
    g.order.data[t++] = static_cast<int64_t>(i);
  }
  std::sort(g.order.data, g.order.data + g.order.count, [&g](int64_t a, int64_t b) { return g.before(a, b); });
  g.usable = true;
  return true;
}

// Sum of rho over the neighbours of i in table order, divided by their count.
double scan_mean(const FilterPoints &p, const NeighbourTest &near, uint64_t i) {
  double sum = 0;
  uint64_t counted = 0;
  for (uint64_t k = 0; k < p.x.count; ++k) {
    if (!near(i, k)) continue;
    sum += p.rho.data[k];
    ++counted;
  }
  return counted == 0 ? 0.0 : sum / static_cast<double>(counted);
}

// The run of order holding the cells (x, y, z) and up.
const int64_t *run_begin(const NeighbourGrid &g, int64_t x, int64_t y, int64_t z) {
  const int64_t *b = g.order.data;
  const int64_t *e = b + g.order.count;
  return std::lower_bound(b, e, 0, [&](int64_t v, int) {
    if (g.cx.data[v] != x) return g.cx.data[v] < x;
    if (g.cy.data[v] != y) return g.cy.data[v] < y;
    return g.cz.data[v] < z;
  });
}

// One bit per quadrupole: the neighbours of the quadrupole at hand, read
// back in index order so that they are summed as the definition sums them.
struct NeighbourBits {
  DynArray<uint64_t> words;
  uint64_t first = UINT64_MAX, last = 0;  // words touched

  void mark(uint64_t k, bool near) {
    const uint64_t w = k >> 6;
    words.data[w] |= static_cast<uint64_t>(near) << (k & 63);
    first = std::min(first, w), last = std::max(last, w);
  }

  // Mean of rho over the marked quadrupoles; the bits are cleared.
  double take_mean(const DoubleArray &rho) {
    double sum = 0;
    uint64_t counted = 0;
    for (uint64_t w = first; w <= last && first != UINT64_MAX; ++w) {
      uint64_t bits = words.data[w];
      words.data[w] = 0;
      while (bits != 0) {
        sum += rho.data[(w << 6) + static_cast<uint64_t>(__builtin_ctzll(bits))];
        ++counted;
        bits &= bits - 1;
      }
    }
    first = UINT64_MAX, last = 0;
    return counted == 0 ? 0.0 : sum / static_cast<double>(counted);
  }
};

// true when every tame quadrupole is surely a neighbour of i: the farthest
// corner of the box lies within the radius with room for rounding.
bool reaches_everything(const NeighbourTest &near, const NeighbourGrid &g, uint64_t i) {
  const double u[3] = {near.w.x * near.p.x.data[i], near.w.y * near.p.y.data[i], near.w.z * near.p.z.data[i]};
  double d2 = 0;
  for (int a = 0; a < 3; ++a) {
    const double d = std::max(u[a] - g.lo[a], g.hi[a] - u[a]) + g.rounding;
    d2 += d * d;
  }
  return d2 * (1 + kCellMargin) <= near.limit;
}

double grid_mean(const NeighbourTest &near, const NeighbourGrid &g, uint64_t i, NeighbourBits &bits) {
  const int64_t cx = g.cx.data[i], cy = g.cy.data[i], cz = g.cz.data[i];
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      const int64_t *end = run_begin(g, cx + dx, cy + dy, cz + 2);
      for (const int64_t *k = run_begin(g, cx + dx, cy + dy, cz - 1); k != end; ++k) {
        bits.mark(static_cast<uint64_t>(*k), near(i, static_cast<uint64_t>(*k)));
      }
    }
  }
  for (uint64_t j = 0; j < g.wild.count; ++j) {
    const uint64_t k = static_cast<uint64_t>(g.wild.data[j]);
    bits.mark(k, near(i, k));
  }
  return bits.take_mean(near.p.rho);
}

}  // namespace

bool spatial_local_means(const RunSettings &settings, ElectrodeTable &electrodes, const QuadrupoleTable &quadrupoles,
                         double search_radius, DoubleArray &rho, DoubleArray &means) noexcept {
  const uint64_t n = quadrupoles.count;
  FilterPoints p;
  NeighbourGrid grid;
  NeighbourBits bits;
  const AxisWeights w = axis_weights(settings);
  const double limit = squared_radius_limit(search_radius);
  if (!means.resize(n) || !fill_points(electrodes, quadrupoles, p) || !build_grid(p, w, limit, grid) ||
      (grid.usable && !bits.words.resize((n + 63) / 64))) {
    return false;
  }
  bits.words.fill(0);
  const NeighbourTest near{p, w, limit};
  // Quadrupoles whose neighbours are the whole table share one mean, summed
  // once in table order.
  bool have_whole_mean = false;
  double whole_mean = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (!grid.usable || is_wild(p, w, i)) {
      means.data[i] = scan_mean(p, near, i);
    } else if (grid.wild.count == 0 && reaches_everything(near, grid, i)) {
      if (!have_whole_mean) whole_mean = scan_mean(p, near, i), have_whole_mean = true;
      means.data[i] = whole_mean;
    } else {
      means.data[i] = grid_mean(near, grid, i, bits);
    }
  }
  rho = std::move(p.rho);
  return true;
}

bool value_within_band(double value, double mean, double tolerance_percent) noexcept {
  const double h = 1 + tolerance_percent / 100;
  const double upper = h * mean;
  const double lower = (1 / h) * mean;
  const double smaller = upper < lower ? upper : lower;
  const double larger = upper < lower ? lower : upper;
  return !(value > larger) && !(value < smaller);
}

bool filter_sequence_by_distance(ProgressNode &node, double tolerance_percent, double search_radius,
                                 const RunSettings &settings, ElectrodeTable &electrodes, QuadrupoleTable &quadrupoles,
                                 SolverWorkRecord &forward_work) noexcept {
  if (progress_is_aborted(node)) return false;
  reset_progress(node);
  const uint64_t n = quadrupoles.count;
  if (n > 0) {
    DoubleArray rho, means;
    ByteArray mask;
    if (!spatial_local_means(settings, electrodes, quadrupoles, search_radius, rho, means) || !mask.resize(n)) {
      report_memory_error();
      abort_progress(node);
      return false;
    }
    for (uint64_t j = 0; j < n; ++j) {
      mask.data[j] = value_within_band(rho.data[j], means.data[j], tolerance_percent) ? 1 : 0;
    }
    if (!keep_selected_quadrupoles(quadrupoles, std::move(mask))) {
      abort_progress(node);
      return false;
    }
  }
  clear_calculated_groups(forward_work);
  return complete_progress(node);
}
