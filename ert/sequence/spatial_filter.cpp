#include "ert/sequence/spatial_filter.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <thread>

#include "core/report.h"
#include "ert/model/derived_data.h"
#include "ert/model/geometric_factor.h"
#include "ert/model/quadrupole_accumulation.h"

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
  // Below 0 no distance is within the radius (a NaN distance still is).
  if (r < 0) return -1;
  double t = r * r;
  while (t > 0 && std::sqrt(t) > r) t = std::nextafter(t, 0.0);
  for (;;) {
    const double next = std::nextafter(t, kInfinity);
    if (std::sqrt(next) > r) return t;
    t = next;
  }
}

// Pseudo-positions and apparent resistivities, one pass over the table.
struct Point {
  double x = 0, y = 0, z = 0;
};

struct FilterPoints {
  PlainRecordArray<Point> at;
  DoubleArray rho;
};

bool fill_points(ElectrodeTable &electrodes, const QuadrupoleTable &q, FilterPoints &p) {
  const uint64_t n = q.count;
  QuadrupoleGroups groups;
  if (!p.at.resize(n) || !p.rho.resize(n) || !build_quadrupole_groups(groups, q)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    Point &at = p.at.data[i];
    quadrupole_position(electrodes, q, groups, i, at.x, at.y, at.z);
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

// The neighbour test of the definition, without the square root: k is a
// neighbour of i.
struct NeighbourTest {
  AxisWeights w;
  double limit;

  bool operator()(const Point &i, const Point &k) const {
    const double dx = w.x * (i.x - k.x);
    const double dy = w.y * (i.y - k.y);
    const double dz = w.z * (i.z - k.z);
    return !(dx * dx + dy * dy + dz * dz > limit);
  }
};

// Quadrupoles at a non-finite weighted position ("wild") may be anybody's
// neighbour; they are tested one by one.
bool is_wild(const Point &at, AxisWeights w) {
  return !std::isfinite(w.x * at.x) || !std::isfinite(w.y * at.y) || !std::isfinite(w.z * at.z);
}

// The tame quadrupoles grouped by their exact position ("sites"): members of
// one site have the same neighbours, hence the same local mean. Only equal
// bits make a site, so -0.0 and 0.0 stay apart.
struct Sites {
  PlainRecordArray<Point> at;  // position of every site
  Int64Array members;          // quadrupoles site by site, ascending within a site
  Int64Array start;            // members of site s: members[start[s] .. start[s + 1])
  Int64Array wild;             // ascending
  uint64_t count = 0;
};

bool position_before(const Point &a, const Point &b) {
  const uint64_t ka[3] = {std::bit_cast<uint64_t>(a.x), std::bit_cast<uint64_t>(a.y), std::bit_cast<uint64_t>(a.z)};
  const uint64_t kb[3] = {std::bit_cast<uint64_t>(b.x), std::bit_cast<uint64_t>(b.y), std::bit_cast<uint64_t>(b.z)};
  return std::lexicographical_compare(ka, ka + 3, kb, kb + 3);
}

bool same_position(const Point &a, const Point &b) { return !position_before(a, b) && !position_before(b, a); }

bool build_sites(const FilterPoints &p, AxisWeights w, Sites &s) {
  const uint64_t n = p.at.count;
  uint64_t wild = 0;
  for (uint64_t i = 0; i < n; ++i) wild += is_wild(p.at.data[i], w) ? 1 : 0;
  if (!s.members.resize(n - wild) || !s.wild.resize(wild)) return false;
  for (uint64_t i = 0, t = 0, k = 0; i < n; ++i) {
    if (is_wild(p.at.data[i], w)) {
      s.wild.data[k++] = static_cast<int64_t>(i);
    } else {
      s.members.data[t++] = static_cast<int64_t>(i);
    }
  }
  int64_t *const first = s.members.data, *const last = first + s.members.count;
  std::sort(first, last, [&p](int64_t a, int64_t b) {
    const Point &pa = p.at.data[a], &pb = p.at.data[b];
    if (position_before(pa, pb)) return true;
    return !position_before(pb, pa) && a < b;
  });
  s.count = 0;
  for (const int64_t *m = first; m != last; ++m) {
    if (m == first || !same_position(p.at.data[m[-1]], p.at.data[*m])) ++s.count;
  }
  if (!s.at.resize(s.count) || !s.start.resize(s.count + 1)) return false;
  for (uint64_t t = 0, site = 0; t < s.members.count; ++t) {
    const Point &at = p.at.data[s.members.data[t]];
    if (t == 0 || !same_position(p.at.data[s.members.data[t - 1]], at)) {
      s.at.data[site] = at;
      s.start.data[site++] = static_cast<int64_t>(t);
    }
  }
  s.start.data[s.count] = static_cast<int64_t>(s.members.count);
  return true;
}

// Grid over the weighted site positions: cell edges at least the radius
// (plus rounding room), so every neighbour of a site lies in one of the 27
// cells around its own.
struct NeighbourGrid {
  Int64Array cx, cy, cz;                        // cell of every site
  Int64Array order;                             // sites sorted by cell, then number
  DoubleArray ox, oy, oz;                       // their positions in that order, read in runs
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};  // box of the weighted site positions
  double rounding = 0;                          // bound of the rounding of one weighted difference

  Point ordered_position(uint64_t t) const { return {ox.data[t], oy.data[t], oz.data[t]}; }

  bool before(int64_t a, int64_t b) const {
    if (cx.data[a] != cx.data[b]) return cx.data[a] < cx.data[b];
    if (cy.data[a] != cy.data[b]) return cy.data[a] < cy.data[b];
    if (cz.data[a] != cz.data[b]) return cz.data[a] < cz.data[b];
    return a < b;
  }
};

void weighted(const Point &at, AxisWeights w, double u[3]) { u[0] = w.x * at.x, u[1] = w.y * at.y, u[2] = w.z * at.z; }

// limit is finite.
bool build_grid(const Sites &s, AxisWeights w, double limit, NeighbourGrid &g) {
  const uint64_t n = s.count;
  double lo[3] = {kInfinity, kInfinity, kInfinity}, hi[3] = {-kInfinity, -kInfinity, -kInfinity};
  for (uint64_t i = 0; i < n; ++i) {
    double u[3];
    weighted(s.at.data[i], w, u);
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], u[a]), hi[a] = std::max(hi[a], u[a]);
  }
  double largest = 0, extent = 0;
  for (int a = 0; a < 3; ++a) {
    largest = std::max(largest, std::max(std::fabs(lo[a]), std::fabs(hi[a])));
    extent = std::max(extent, hi[a] - lo[a]);
  }
  for (int a = 0; a < 3; ++a) g.lo[a] = lo[a], g.hi[a] = hi[a];
  g.rounding = 16 * DBL_EPSILON * largest;
  double cell = std::sqrt(limit) * (1 + kCellMargin) + g.rounding;
  cell = std::max(cell, extent / kMostCellsPerAxis);
  if (!(cell > 0)) cell = 1;
  // Positions too far apart for finite differences share one cell.
  const bool one_cell = !std::isfinite(cell);
  if (!g.cx.resize(n) || !g.cy.resize(n) || !g.cz.resize(n) || !g.order.resize(n)) return false;
  Int64Array *cells[3] = {&g.cx, &g.cy, &g.cz};
  for (uint64_t i = 0; i < n; ++i) {
    double u[3];
    weighted(s.at.data[i], w, u);
    for (int a = 0; a < 3; ++a) {
      cells[a]->data[i] = one_cell ? 0 : static_cast<int64_t>(std::floor((u[a] - lo[a]) / cell));
    }
    g.order.data[i] = static_cast<int64_t>(i);
  }
  std::sort(g.order.data, g.order.data + n, [&g](int64_t a, int64_t b) { return g.before(a, b); });
  if (!g.ox.resize(n) || !g.oy.resize(n) || !g.oz.resize(n)) return false;
  for (uint64_t t = 0; t < n; ++t) {
    const Point &at = s.at.data[g.order.data[t]];
    g.ox.data[t] = at.x, g.oy.data[t] = at.y, g.oz.data[t] = at.z;
  }
  return true;
}

// Sum of rho over the neighbours of at in table order, divided by their count.
double scan_mean(const FilterPoints &p, const NeighbourTest &near, const Point &at) {
  double sum = 0;
  uint64_t counted = 0;
  for (uint64_t k = 0; k < p.at.count; ++k) {
    if (!near(at, p.at.data[k])) continue;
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

// One bit per quadrupole: the neighbours of the site at hand, read back in
// index order so that they are summed as the definition sums them.
struct NeighbourBits {
  DynArray<uint64_t> words;
  uint64_t first = UINT64_MAX, last = 0;  // words touched

  void mark(uint64_t k) {
    const uint64_t w = k >> 6;
    words.data[w] |= uint64_t{1} << (k & 63);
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

// true when every tame quadrupole is surely a neighbour of the site: the
// farthest corner of the box lies within the radius with room for rounding.
bool reaches_everything(const NeighbourTest &near, const NeighbourGrid &g, const Point &at) {
  double u[3];
  weighted(at, near.w, u);
  double d2 = 0;
  for (int a = 0; a < 3; ++a) {
    const double d = std::max(u[a] - g.lo[a], g.hi[a] - u[a]) + g.rounding;
    d2 += d * d;
  }
  return d2 * (1 + kCellMargin) <= near.limit;
}

double grid_mean(const FilterPoints &p, const NeighbourTest &near, const Sites &s, const NeighbourGrid &g,
                 uint64_t site, NeighbourBits &bits) {
  const Point &at = s.at.data[site];
  const int64_t cx = g.cx.data[site], cy = g.cy.data[site], cz = g.cz.data[site];
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      const uint64_t end = static_cast<uint64_t>(run_begin(g, cx + dx, cy + dy, cz + 2) - g.order.data);
      for (uint64_t t = static_cast<uint64_t>(run_begin(g, cx + dx, cy + dy, cz - 1) - g.order.data); t < end; ++t) {
        if (!near(at, g.ordered_position(t))) continue;
        const int64_t site_near = g.order.data[t];
        for (int64_t m = s.start.data[site_near]; m < s.start.data[site_near + 1]; ++m) {
          bits.mark(static_cast<uint64_t>(s.members.data[m]));
        }
      }
    }
  }
  for (uint64_t j = 0; j < s.wild.count; ++j) {
    const uint64_t k = static_cast<uint64_t>(s.wild.data[j]);
    if (near(at, p.at.data[k])) bits.mark(k);
  }
  return bits.take_mean(p.rho);
}

// Sites are shared out in blocks, every worker taking every workers-th
// block, so that dense and sparse parts of the survey spread evenly.
constexpr uint64_t kSiteBlock = 64;
constexpr uint64_t kMostWorkers = 64;

// One worker's share of the site means; it writes only the means of the
// members of its own sites.
struct SiteWorker {
  const FilterPoints *p = nullptr;
  const NeighbourTest *near = nullptr;
  const Sites *s = nullptr;
  const NeighbourGrid *grid = nullptr;
  DoubleArray *means = nullptr;
  NeighbourBits bits;
  uint64_t first_block = 0, block_stride = 1;

  void run() noexcept {
    // Sites whose neighbours are the whole table share one mean, summed once
    // in table order.
    bool have_whole_mean = false;
    double whole_mean = 0;
    for (uint64_t b = first_block; b * kSiteBlock < s->count; b += block_stride) {
      const uint64_t end = std::min(s->count, (b + 1) * kSiteBlock);
      for (uint64_t site = b * kSiteBlock; site < end; ++site) {
        const Point &at = s->at.data[site];
        double mean = 0;
        if (s->wild.count == 0 && reaches_everything(*near, *grid, at)) {
          if (!have_whole_mean) whole_mean = scan_mean(*p, *near, at), have_whole_mean = true;
          mean = whole_mean;
        } else {
          mean = grid_mean(*p, *near, *s, *grid, site, bits);
        }
        for (int64_t m = s->start.data[site]; m < s->start.data[site + 1]; ++m) {
          means->data[s->members.data[m]] = mean;
        }
      }
    }
  }
};

// Where positions hardly repeat, a quadrupole after another in table order
// adds its value to the sums of the sites near it: the sums then run in
// table order without marking and reading back neighbours. The sums are
// kept in grid order, so the sites one quadrupole reaches lie in a few
// runs, and a worker owns one stretch of them.
struct ScatterWorker {
  const FilterPoints *p = nullptr;
  const NeighbourTest *near = nullptr;
  const Sites *s = nullptr;
  const NeighbourGrid *grid = nullptr;
  const Int64Array *site_of = nullptr;
  double *sum = nullptr, *count = nullptr;  // in grid order
  uint64_t first = 0, end = 0;              // the stretch owned

  // Without a branch on the test, so that the loop runs on vector lanes;
  // adding 0 leaves a sum as it was.
  void add_run(uint64_t b, uint64_t e, const Point &from, double rho) const noexcept {
    const NeighbourTest test = *near;
    for (uint64_t t = std::max(b, first); t < std::min(e, end); ++t) {
      const bool close = test(grid->ordered_position(t), from);
      sum[t] += close ? rho : 0.0;
      count[t] += close ? 1.0 : 0.0;
    }
  }

  void run() noexcept {
    const NeighbourGrid &g = *grid;
    for (uint64_t k = 0; k < p->at.count; ++k) {
      const double rho = p->rho.data[k];
      const int64_t site = site_of->data[k];
      if (site < 0) {
        add_run(0, s->count, p->at.data[k], rho);  // a wild quadrupole may be near any site
        continue;
      }
      const Point &from = s->at.data[site];
      const int64_t cx = g.cx.data[site], cy = g.cy.data[site], cz = g.cz.data[site];
      for (int64_t dx = -1; dx <= 1; ++dx) {
        for (int64_t dy = -1; dy <= 1; ++dy) {
          const uint64_t b = static_cast<uint64_t>(run_begin(g, cx + dx, cy + dy, cz - 1) - g.order.data);
          const uint64_t e = static_cast<uint64_t>(run_begin(g, cx + dx, cy + dy, cz + 2) - g.order.data);
          add_run(b, e, from, rho);
        }
      }
    }
  }
};

// Runs team[0] on this thread and the others on their own threads; a worker
// whose thread cannot start runs on this thread afterwards.
template <class Worker>
void run_team(Worker *team, uint64_t workers) {
  std::thread threads[kMostWorkers];
  bool started[kMostWorkers] = {};
  for (uint64_t k = 1; k < workers; ++k) {
    try {
      threads[k] = std::thread([&w = team[k]] { w.run(); });
      started[k] = true;
    } catch (...) {
      started[k] = false;
    }
  }
  team[0].run();
  for (uint64_t k = 1; k < workers; ++k) {
    if (started[k]) {
      threads[k].join();
    } else {
      team[k].run();
    }
  }
}

bool scatter_means(const FilterPoints &p, const NeighbourTest &near, const Sites &s, const NeighbourGrid &g,
                   uint64_t thread_count, DoubleArray &means) {
  const uint64_t n = p.at.count, sites = s.count;
  Int64Array site_of;
  DoubleArray sum, count;
  if (!site_of.resize(n) || !sum.resize(sites) || !count.resize(sites)) return false;
  site_of.fill(-1);
  sum.fill(0.0);
  count.fill(0.0);
  for (uint64_t site = 0; site < sites; ++site) {
    for (int64_t m = s.start.data[site]; m < s.start.data[site + 1]; ++m) {
      site_of.data[s.members.data[m]] = static_cast<int64_t>(site);
    }
  }
  const uint64_t workers = std::max<uint64_t>(1, std::min({thread_count, sites / kSiteBlock, kMostWorkers}));
  ScatterWorker team[kMostWorkers];
  for (uint64_t k = 0; k < workers; ++k) {
    ScatterWorker &w = team[k];
    w.p = &p, w.near = &near, w.s = &s, w.grid = &g, w.site_of = &site_of;
    w.sum = sum.data, w.count = count.data;
    w.first = sites * k / workers, w.end = sites * (k + 1) / workers;
  }
  run_team(team, workers);
  for (uint64_t t = 0; t < sites; ++t) {
    const int64_t site = g.order.data[t];
    const double mean = count.data[t] == 0 ? 0.0 : sum.data[t] / count.data[t];
    for (int64_t m = s.start.data[site]; m < s.start.data[site + 1]; ++m) means.data[s.members.data[m]] = mean;
  }
  return true;
}

// Every site's mean, given to all its members, on up to thread_count
// threads (the calling one included). Each mean is summed by one thread in
// table order, so the result does not depend on the thread count.
bool site_means(const FilterPoints &p, const NeighbourTest &near, const Sites &s, uint64_t thread_count,
                DoubleArray &means) {
  NeighbourGrid grid;
  if (!build_grid(s, near.w, near.limit, grid)) return false;
  // Each quadrupole scatters to its neighbourhood once; each site gathers
  // once. Where most quadrupoles have a position of their own, scattering
  // saves marking the neighbours and reading them back, unless the radius
  // takes in the whole survey for most sites (they share one sum then).
  if (2 * s.count > p.at.count) {
    uint64_t whole = 0;
    for (uint64_t site = 0; site < s.count && s.wild.count == 0; ++site) {
      whole += reaches_everything(near, grid, s.at.data[site]) ? 1 : 0;
    }
    if (2 * whole <= s.count) return scatter_means(p, near, s, grid, thread_count, means);
  }
  const uint64_t blocks = (s.count + kSiteBlock - 1) / kSiteBlock;
  uint64_t workers = std::max<uint64_t>(1, std::min({thread_count, blocks, kMostWorkers}));
  SiteWorker team[kMostWorkers];
  const uint64_t words = (p.at.count + 63) / 64;
  for (uint64_t k = 0; k < workers; ++k) {
    // Short of memory, fewer workers share the sites.
    if (!team[k].bits.words.resize(words)) {
      if (k == 0) return false;
      workers = k;
      break;
    }
    team[k].bits.words.fill(0);
  }
  for (uint64_t k = 0; k < workers; ++k) {
    SiteWorker &w = team[k];
    w.p = &p, w.near = &near, w.s = &s, w.grid = &grid, w.means = &means;
    w.first_block = k, w.block_stride = workers;
  }
  run_team(team, workers);
  return true;
}

}  // namespace

bool spatial_local_means(const RunSettings &settings, ElectrodeTable &electrodes, const QuadrupoleTable &quadrupoles,
                         double search_radius, DoubleArray &rho, DoubleArray &means) noexcept {
  const uint64_t n = quadrupoles.count;
  FilterPoints p;
  const NeighbourTest near{axis_weights(settings), squared_radius_limit(search_radius)};
  if (!means.resize(n) || !fill_points(electrodes, quadrupoles, p)) return false;
  if (!std::isfinite(near.limit)) {
    // An infinite or NaN radius takes in every pair: one mean for all.
    if (n > 0) means.fill(scan_mean(p, near, p.at.data[0]));
  } else {
    Sites sites;
    const uint64_t threads = thread_count(settings);
    if (!build_sites(p, near.w, sites) || !site_means(p, near, sites, threads, means)) return false;
    for (uint64_t j = 0; j < sites.wild.count; ++j) {
      const uint64_t i = static_cast<uint64_t>(sites.wild.data[j]);
      means.data[i] = scan_mean(p, near, p.at.data[i]);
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
      return fail_with_memory_error(node);
    }
    for (uint64_t j = 0; j < n; ++j) {
      mask.data[j] = value_within_band(rho.data[j], means.data[j], tolerance_percent) ? 1 : 0;
    }
    if (!keep_selected_quadrupoles(quadrupoles, std::move(mask))) return fail_quietly(node);
  }
  clear_calculated_groups(forward_work);
  return complete_progress(node);
}
