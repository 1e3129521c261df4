// The model updates of the surface-wave inversion and its driver.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "code/seismic/engine/sasw_geometry.h"
#include "code/seismic/engine/sasw_inversion.h"
#include "code/seismic/engine/seismic_task_runner.h"
#include "code/seismic/engine/value_range.h"
#include "core/number_format.h"
#include "core/program_log.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Candidates are summed as integers of 2^-60 m/s: exact and associative
// for any realistic count of candidates per cell.
constexpr double kFixedScale = 0x1p60;
constexpr double kFixedUnit = 0x1p-60;
constexpr double kLargestCandidate = 0x1p64;  // m/s; larger ones cannot be summed exactly and are dropped
constexpr double kMinCorrection = -0.5;
constexpr double kMaxCorrection = 0.9;
constexpr double kSmoothCore = 0.6;  // full weight within this fraction of the smoothing distance

void log_text(const char* text) noexcept { program_log_message(wstring_from_narrow(text)); }

uint64_t cell_total(const SeismicGrid& grid) noexcept {
  if (grid.nx < 2 || grid.ny < 2 || grid.nz < 2) return 0;
  return grid.cx * grid.cy * grid.cz;
}

// One row per cell (in cell index order): the cell's centre.
bool cell_centres(const SeismicGrid& grid, Matrix& centres) noexcept {
  if (!centres.resize(cell_total(grid), 3)) return false;
  for (uint64_t k = 0; k < grid.cz; ++k) {
    for (uint64_t j = 0; j < grid.cy; ++j) {
      for (uint64_t i = 0; i < grid.cx; ++i) {
        const uint64_t c = grid.cell_index(i, j, k);
        grid.cell_centre(i, j, k, centres.at(c, 0), centres.at(c, 1), centres.at(c, 2));
      }
    }
  }
  return true;
}

// Mean Vs of the cells inside the ellipsoid |Q - S| + |Q - R| <= 2 |S - R|.
double zone_mean(const SeismicGrid& grid, const Matrix& centres, const SaswPoint& s, const SaswPoint& r) noexcept {
  const double limit = 2.0 * sasw_distance(s, r);
  double sum = 0.0;
  uint64_t n = 0;
  for (uint64_t c = 0; c < centres.rows; ++c) {
    const SaswPoint q{centres.at(c, 0), centres.at(c, 1), centres.at(c, 2)};
    if (sasw_distance(q, s) + sasw_distance(q, r) <= limit) {
      sum += grid.vs.data[c];
      ++n;
    }
  }
  return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

// Per pair: the mean of the zone means of its two receivers (the lower
// receiver index first); pairs without one get the mean of the others.
bool pair_mean_velocities(const SeismicPointSet& sources, const SeismicPointSet& receivers, const SeismicGrid& grid,
                          const Matrix& centres, const SaswPairTable& pairs, DoubleArray& mean) noexcept {
  DoubleArray zone;
  ByteArray known;
  if (!mean.resize(pairs.count) || !zone.resize(receivers.point_count()) || !known.resize(receivers.point_count())) {
    return false;
  }
  for (uint64_t s = 0; s < sources.point_count(); ++s) {
    known.fill(0);
    const SaswPoint S = sasw_point(sources, s);
    for (uint64_t p = 0; p < pairs.count; ++p) {
      const SaswPair& pair = pairs.data[p];
      if (pair.source != s) continue;
      for (const uint64_t r : {pair.near, pair.far}) {
        if (known.data[r]) continue;
        zone.data[r] = zone_mean(grid, centres, S, sasw_point(receivers, r));
        known.data[r] = 1;
      }
      const uint64_t first = std::min(pair.near, pair.far), second = std::max(pair.near, pair.far);
      mean.data[p] = (zone.data[first] + zone.data[second]) / 2.0;
    }
  }
  return true;
}

double depth_weight(double u) noexcept {
  if (u < 0.3) return 1.0;
  if (u < 1.0) return 1.3 - u;
  return 0.3 * (2.0 - u);
}

// Horizontal distance (x and y only) from every cell centre to p.
void horizontal_distances(const Matrix& centres, const SaswPoint& p, double* out) noexcept {
  const uint64_t n = centres.rows;
  const double* qx = centres.data;
  const double* qy = centres.data + n;
  for (uint64_t c = 0; c < n; ++c) {
    const double dx = qx[c] - p.x, dy = qy[c] - p.y;
    out[c] = std::sqrt(dx * dx + dy * dy);
  }
}

// The working arrays of one task, one value per cell: the horizontal
// distances of the current pair's source and receivers (they do not change
// with the frequency) and the receivers' weights.
struct TaskScratch {
  DoubleArray h_source, h_near, h_far;
  DoubleArray near_weights, far_weights;

  bool resize(uint64_t cells) noexcept {
    return h_source.resize(cells) && h_near.resize(cells) && h_far.resize(cells) && near_weights.resize(cells) &&
           far_weights.resize(cells);
  }
};

// The weights of every cell for one receiver R of a pair at wavelength
// lambda (depth ratio and path excess); returns the zone's mean velocity (0
// without weight).
double receiver_zone(const SaswTaskContext& t, const SaswPoint& S, const SaswPoint& R, double lambda,
                     const double* h_source, const double* h_receiver, double* weights) noexcept {
  const Matrix& centres = *t.centres;
  const uint64_t n = centres.rows;
  const double* qz = centres.data + 2 * n;
  const double* vs = t.grid->vs.data;
  const double mid_z = (R.z + S.z) / 2.0;
  const double d = sasw_distance(S, R);
  // Most cells lie outside the zone: they are skipped before any division.
  const double depth_reach = 2.0 * lambda, path_reach = 1.3 * lambda;
  double weighted = 0.0, total = 0.0;
  for (uint64_t c = 0; c < n; ++c) {
    weights[c] = 0.0;
    const double depth = std::fabs(qz[c] - mid_z);
    if (depth > depth_reach) continue;
    const double excess = h_source[c] + h_receiver[c] - d;
    if (excess > path_reach) continue;
    const double u = depth / lambda;
    const double e = excess / lambda;
    if (u > 2.0 || e > 1.3) continue;
    const double path = e < 0.7 ? 1.0 : (1.3 - e) / 0.6;
    const double w = path * depth_weight(u);
    weights[c] = w;
    weighted += w * vs[c];
    total += w;
  }
  return total == 0.0 ? 0.0 : weighted / total;
}

void add_candidate(SaswCellSum& sum, double v) noexcept {
  if (!(std::fabs(v) < kLargestCandidate)) return;
  sum.fixed += static_cast<__int128>(v * kFixedScale);
  sum.count += 1;
}

// One pair at one frequency: the relative correction of the cells between
// its receivers, added to the task's sums.
void update_pair(SaswTaskContext& t, const SaswPair& pair, double mean, double f, double observed,
                 TaskScratch& scratch) noexcept {
  const double lambda = mean / f;
  if (!(lambda > 0.0)) return;
  const double omega = kTwoPi * f;
  const SaswPoint S = sasw_point(*t.sources, pair.source);
  const SaswPoint N = sasw_point(*t.receivers, pair.near);
  const SaswPoint F = sasw_point(*t.receivers, pair.far);
  double* near_w = scratch.near_weights.data;
  double* far_w = scratch.far_weights.data;
  const double a_near = receiver_zone(t, S, N, lambda, scratch.h_source.data, scratch.h_near.data, near_w);
  const double a_far = receiver_zone(t, S, F, lambda, scratch.h_source.data, scratch.h_far.data, far_w);
  const double d_near = sasw_distance(S, N), d_far = sasw_distance(S, F);
  // The far one has the larger distance; with equal distances the near
  // column's receiver.
  const bool swapped = !(d_far > d_near);
  const double dF = swapped ? d_near : d_far, dN = swapped ? d_far : d_near;
  const double aF = swapped ? a_near : a_far, aN = swapped ? a_far : a_near;
  const double* wF = swapped ? near_w : far_w;
  const double* wN = swapped ? far_w : near_w;
  const double phase_far = aF == 0.0 ? 0.0 : omega * dF / aF;
  const double phase_near = aN == 0.0 ? 0.0 : omega * dN / aN;
  const double dx = dF - dN, dphi = phase_far - phase_near;
  const double predicted = (aF != 0.0 && aN != 0.0 && dphi > 0.0) ? omega * dx / dphi : 0.0;
  if (!(predicted > 0.0)) return;
  const double dt = dF / aF - dN / aN;
  const uint64_t n = t.centres->rows;
  const double* vs = t.grid->vs.data;
  double sum_l = 0.0, sum_vl = 0.0, sum_l2 = 0.0;
  for (uint64_t c = 0; c < n; ++c) {
    const double l = wF[c] - wN[c];
    sum_l += l;
    sum_vl += vs[c] * l;
    sum_l2 += l * l;
  }
  if (sum_l == 0.0) return;
  const double zone = sum_vl / sum_l;
  if (zone == 0.0) return;
  const double r = std::clamp((dx / (dt * predicted / observed) - zone) / zone, kMinCorrection, kMaxCorrection);
  if (sum_l2 == 0.0) return;
  const double q = sum_l * r / sum_l2;
  for (uint64_t c = 0; c < n; ++c) {
    const double l = wF[c] - wN[c];
    if (l != 0.0) add_candidate(t.sums.data[c], (1.0 + q * l) * vs[c]);
  }
}

// T = min(pairs, threads) contexts; w = pairs / T rounded, task k covers
// k w .. min(k w + w, pairs) - 1, the last one up to the last pair.
bool split_tasks(uint64_t thread_count, uint64_t pair_count, DynArray<SaswTaskContext>& tasks) noexcept {
  const uint64_t threads = thread_count == 0 ? 1 : thread_count;
  const uint64_t T = std::min(pair_count, threads);
  if (!tasks.resize(T)) return false;
  const uint64_t w = static_cast<uint64_t>(std::round(static_cast<double>(pair_count) / static_cast<double>(T)));
  for (uint64_t k = 0; k < T; ++k) {
    const uint64_t first = k * w;
    const uint64_t end = k + 1 == T ? pair_count : std::min(first + w, pair_count);
    tasks.data[k].first = first;
    tasks.data[k].empty = first >= end;
    tasks.data[k].last = first >= end ? first : end - 1;
  }
  return true;
}

// Every cell with candidates gets their mean; the task sums are added in
// task order (exact integers, so the order cannot change the bits).
void merge_sums(const DynArray<SaswTaskContext>& tasks, SeismicGrid& grid, uint64_t cells) noexcept {
  for (uint64_t c = 0; c < cells; ++c) {
    __int128 fixed = 0;
    uint64_t count = 0;
    for (uint64_t k = 0; k < tasks.count; ++k) {
      fixed += tasks.data[k].sums.data[c].fixed;
      count += tasks.data[k].sums.data[c].count;
    }
    if (count > 0) grid.vs.data[c] = static_cast<double>(fixed) * kFixedUnit / static_cast<double>(count);
  }
}

// Distance-weighted mean over the cells within s / 0.6 of each cell: weight
// 1 within 0.6 s, falling linearly to 0 at s / 0.6. Each row (z, y) is
// searched from the cell's x index outward until a cell lies too far.
bool smooth_model(SeismicGrid& grid, const Matrix& centres, double s) noexcept {
  DoubleArray copy;
  if (!copy.assign(grid.vs)) return false;
  const double core = kSmoothCore * s, reach = s / kSmoothCore;
  for (uint64_t k = 0; k < grid.cz; ++k) {
    for (uint64_t j = 0; j < grid.cy; ++j) {
      for (uint64_t i = 0; i < grid.cx; ++i) {
        const uint64_t q = grid.cell_index(i, j, k);
        const SaswPoint Q{centres.at(q, 0), centres.at(q, 1), centres.at(q, 2)};
        double weighted = 0.0, total = 0.0;
        // true while the cell is within reach (and then counted).
        auto visit = [&](uint64_t p) {
          const double d = sasw_distance(Q, SaswPoint{centres.at(p, 0), centres.at(p, 1), centres.at(p, 2)});
          if (d > reach) return false;
          const double w = d < core ? 1.0 : (d - reach) / (core - reach);
          weighted += w * copy.data[p];
          total += w;
          return true;
        };
        for (uint64_t kk = 0; kk < grid.cz; ++kk) {
          for (uint64_t jj = 0; jj < grid.cy; ++jj) {
            for (uint64_t ii = i; ii < grid.cx && visit(grid.cell_index(ii, jj, kk)); ++ii) {
            }
            for (uint64_t ii = i; ii-- > 0 && visit(grid.cell_index(ii, jj, kk));) {
            }
          }
        }
        if (total != 0.0) grid.vs.data[q] = weighted / total;
      }
    }
  }
  return true;
}

}  // namespace

bool sasw_update_task(void* context, ProgressNode* node) noexcept {
  if (node->aborted.load()) return false;
  reset_progress(*node);
  SaswTaskContext& t = *static_cast<SaswTaskContext*>(context);
  const uint64_t cells = t.centres->rows;
  if (cells == 0 || t.empty) return true;
  TaskScratch scratch;
  if (!scratch.resize(cells)) return false;
  const uint64_t K = t.frequencies->count;
  for (uint64_t p = t.first; p <= t.last; ++p) {
    const SaswPair& pair = t.pairs->data[p];
    horizontal_distances(*t.centres, sasw_point(*t.sources, pair.source), scratch.h_source.data);
    horizontal_distances(*t.centres, sasw_point(*t.receivers, pair.near), scratch.h_near.data);
    horizontal_distances(*t.centres, sasw_point(*t.receivers, pair.far), scratch.h_far.data);
    for (uint64_t k = 0; k < K; ++k) {
      const double observed = t.velocities->at(p, k);
      if (!(observed > 0.0)) continue;
      update_pair(t, pair, t.pair_mean->data[p], t.frequencies->data[k], observed, scratch);
    }
  }
  return true;
}

bool run_sasw_iteration(uint64_t thread_count, const SeismicSettings& settings, const SeismicPointSet& sources,
                        const SeismicPointSet& receivers, SeismicGrid& grid, const SaswPairTable& pairs,
                        const DoubleArray& frequencies, const Matrix& velocities) noexcept {
  const uint64_t cells = cell_total(grid);
  if (cells == 0 || pairs.count == 0 || frequencies.count == 0) return true;
  if (grid.vs.count < cells || grid.vp.count < cells || velocities.rows < pairs.count ||
      velocities.cols < frequencies.count) {
    return false;
  }
  for (uint64_t p = 0; p < pairs.count; ++p) {
    const SaswPair& pair = pairs.data[p];
    if (pair.source >= sources.point_count() || pair.near >= receivers.point_count() ||
        pair.far >= receivers.point_count()) {
      return false;
    }
  }
  Matrix centres;
  DoubleArray pair_mean;
  if (!cell_centres(grid, centres) ||
      !pair_mean_velocities(sources, receivers, grid, centres, pairs, pair_mean)) {
    return false;
  }
  DynArray<SaswTaskContext> tasks;
  if (!split_tasks(thread_count, pairs.count, tasks)) return false;
  for (uint64_t k = 0; k < tasks.count; ++k) {
    SaswTaskContext& t = tasks.data[k];
    t.sources = &sources;
    t.receivers = &receivers;
    t.grid = &grid;
    t.centres = &centres;
    t.pairs = &pairs;
    t.pair_mean = &pair_mean;
    t.frequencies = &frequencies;
    t.velocities = &velocities;
    if (!t.sums.resize(cells)) return false;
    t.sums.fill(SaswCellSum{});
  }
  {
    ProgressNode root;
    ParallelTaskRunner runner;
    attach_progress_child(runner.run_node, root, 1.0);
    runner.task_count = tasks.count;
    runner.contexts = tasks.data;
    runner.context_size = sizeof(SaswTaskContext);
    runner.task_function = sasw_update_task;
    if (!run_seismic_parallel_tasks(runner, tasks.count)) return false;
  }
  merge_sums(tasks, grid, cells);
  if (settings.inv_smooth_factor > 0.0) {
    log_text("Smoothing");
    if (!smooth_model(grid, centres, settings.inv_smooth_factor)) return false;
  }
  for (uint64_t c = 0; c < cells; ++c) grid.vp.data[c] = 2.0 * grid.vs.data[c];
  return true;
}

bool run_sasw_iterations(std::atomic<double>& progress, uint64_t thread_count, const SeismicSettings& settings,
                         const SeismicPointSet& sources, const SeismicPointSet& receivers, SeismicGrid& grid,
                         const SaswPairTable& pairs, const DoubleArray& frequencies,
                         const Matrix& velocities) noexcept {
  const uint64_t iterations = settings.max_num_iterations;
  for (uint64_t i = 0; i < iterations; ++i) {
    progress.store(static_cast<double>(i) * 100.0 / static_cast<double>(iterations));
    program_log_message(
        concat_wstring(wstring_from_narrow("Starting Iteration "), format_double(static_cast<double>(i + 1))));
    if (!run_sasw_iteration(thread_count, settings, sources, receivers, grid, pairs, frequencies, velocities)) {
      return false;
    }
  }
  log_text("Inversion ends");
  progress.store(100.0);
  return true;
}

bool run_sasw3d_inversion(std::atomic<double>& progress, uint64_t thread_count, const SeismicSettings& settings,
                          const SeismicPointSet& sources, const SeismicPointSet& receivers,
                          const SeismogramList& seismograms, SeismicGrid& grid,
                          const DispersionImageViewer& viewer) noexcept {
  progress.store(0.0);
  log_text("Initialization");
  const DoubleArray frequencies = make_value_range(settings.inv_freq_min, settings.inv_freq_max, settings.inv_freq_step);
  SaswPairTable pairs;
  Matrix velocities;
  if (!compute_sasw_phase_velocities(settings, sources, receivers, seismograms, grid, frequencies, pairs, velocities,
                                     viewer)) {
    return false;
  }
  log_text("Initialization ends");
  return run_sasw_iterations(progress, thread_count, settings, sources, receivers, grid, pairs, frequencies,
                             velocities);
}
