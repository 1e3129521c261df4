#include "code/ert/model_tool/nearest_point_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "code/ert/model_tool/model_quantities.h"
#include "core/worker_threads.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A uniform grid over the points: per grid cell the points in it, in index
// order.
struct PointGrid {
  const DoubleArray* axis[3] = {nullptr, nullptr, nullptr};
  double low[3] = {0, 0, 0};
  double step[3] = {1, 1, 1};
  int64_t dims[3] = {1, 1, 1};
  Int64Array start;   // per grid cell, into order (one more entry at the end)
  Int64Array order;   // point indices

  int64_t cell_of(int a, double v) const noexcept {
    const double q = std::floor((v - low[a]) / step[a]);
    if (!(q > 0)) return 0;
    if (q >= static_cast<double>(dims[a] - 1)) return dims[a] - 1;
    return static_cast<int64_t>(q);
  }
  uint64_t flat(const int64_t c[3]) const noexcept {
    return static_cast<uint64_t>(c[0] + dims[0] * (c[1] + dims[1] * c[2]));
  }

  bool build(const DoubleArray& xs, const DoubleArray& ys, const DoubleArray& zs) noexcept {
    axis[0] = &xs;
    axis[1] = &ys;
    axis[2] = &zs;
    const uint64_t n = xs.count;
    double high[3] = {-kInfinity, -kInfinity, -kInfinity};
    for (int a = 0; a < 3; ++a) low[a] = kInfinity;
    uint64_t valid = 0;
    for (uint64_t p = 0; p < n; ++p) {
      if (!usable(p)) continue;
      ++valid;
      for (int a = 0; a < 3; ++a) {
        low[a] = std::min(low[a], axis[a]->data[p]);
        high[a] = std::max(high[a], axis[a]->data[p]);
      }
    }
    if (valid == 0) return true;
    // About two points per grid cell, over the axes the points spread along.
    double extent[3], largest = 0.0;
    for (int a = 0; a < 3; ++a) largest = std::max(largest, extent[a] = high[a] - low[a]);
    double volume = 1.0;
    int spread = 0;
    for (int a = 0; a < 3; ++a) {
      if (extent[a] > largest * 1e-9 && extent[a] > 0.0) {
        volume *= extent[a];
        ++spread;
      }
    }
    const double target = std::max(1.0, static_cast<double>(valid) / 2.0);
    const double h = spread == 0 ? 1.0 : std::pow(volume / target, 1.0 / spread);
    uint64_t total = 1;
    for (int a = 0; a < 3; ++a) {
      const bool spreads = extent[a] > largest * 1e-9 && extent[a] > 0.0;
      dims[a] = spreads ? std::clamp<int64_t>(static_cast<int64_t>(std::ceil(extent[a] / h)), 1, 1 << 20) : 1;
      step[a] = spreads ? extent[a] / static_cast<double>(dims[a]) : 1.0;
      total *= static_cast<uint64_t>(dims[a]);
    }
    // Points nearly on a line or a plane: fewer grid cells along the long
    // axes, never many more cells than points.
    while (total > 4 * valid + 8) {
      int a = 0;
      for (int b = 1; b < 3; ++b) {
        if (dims[b] > dims[a]) a = b;
      }
      total /= static_cast<uint64_t>(dims[a]);
      dims[a] = (dims[a] + 1) / 2;
      step[a] = extent[a] / static_cast<double>(dims[a]);
      total *= static_cast<uint64_t>(dims[a]);
    }
    if (!start.resize(total + 1) || !order.resize(valid)) return false;
    start.fill(0);
    for (uint64_t p = 0; p < n; ++p) {
      if (usable(p)) ++start.data[grid_cell(p) + 1];
    }
    for (uint64_t g = 0; g < total; ++g) start.data[g + 1] += start.data[g];
    Int64Array fill;
    if (!fill.assign(start)) return false;
    for (uint64_t p = 0; p < n; ++p) {
      if (usable(p)) order.data[fill.data[grid_cell(p)]++] = static_cast<int64_t>(p);
    }
    return true;
  }

  bool usable(uint64_t p) const noexcept {
    return !std::isnan(axis[0]->data[p]) && !std::isnan(axis[1]->data[p]) && !std::isnan(axis[2]->data[p]);
  }
  uint64_t grid_cell(uint64_t p) const noexcept {
    const int64_t c[3] = {cell_of(0, axis[0]->data[p]), cell_of(1, axis[1]->data[p]), cell_of(2, axis[2]->data[p])};
    return flat(c);
  }
  bool empty() const noexcept { return order.count == 0; }

  // Keeps (best, best_index) the smallest distance, the earliest point on ties.
  void scan_box(const double q[3], const int64_t lo[3], const int64_t hi[3], double& best,
                int64_t& best_index) const noexcept {
    for (int64_t k = lo[2]; k <= hi[2]; ++k) {
      for (int64_t j = lo[1]; j <= hi[1]; ++j) {
        for (int64_t i = lo[0]; i <= hi[0]; ++i) {
          const int64_t c[3] = {i, j, k};
          const uint64_t g = flat(c);
          for (int64_t s = start.data[g]; s < start.data[g + 1]; ++s) {
            const int64_t p = order.data[s];
            const double dx = q[0] - axis[0]->data[p], dy = q[1] - axis[1]->data[p], dz = q[2] - axis[2]->data[p];
            const double d2 = dx * dx + dy * dy + dz * dz;
            if (d2 < best || (d2 == best && p < best_index)) {
              best = d2;
              best_index = p;
            }
          }
        }
      }
    }
  }

  int64_t nearest(const double q[3]) const noexcept {
    double best = kInfinity;
    int64_t best_index = -1;
    const int64_t centre[3] = {cell_of(0, q[0]), cell_of(1, q[1]), cell_of(2, q[2])};
    // Rings around the query's grid cell until one holds a point...
    for (int64_t ring = 0; best_index < 0; ++ring) {
      int64_t lo[3], hi[3];
      bool beyond = true;
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::max<int64_t>(0, centre[a] - ring);
        hi[a] = std::min<int64_t>(dims[a] - 1, centre[a] + ring);
        beyond = beyond && lo[a] == 0 && hi[a] == dims[a] - 1;
      }
      scan_box(q, lo, hi, best, best_index);
      if (beyond) break;
    }
    // ...then every grid cell the ball of that distance (a little widened)
    // reaches, so that ties and nearer points in other cells are seen.
    const double r = std::sqrt(best) * (1.0 + 1e-9) + 1e-300;
    int64_t lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
      lo[a] = cell_of(a, q[a] - r);
      hi[a] = cell_of(a, q[a] + r);
    }
    scan_box(q, lo, hi, best, best_index);
    return best_index;
  }
};

}  // namespace

bool nearest_point_per_cell(Int64Array& result, const MeshModel& mesh, const DoubleArray& xs, const DoubleArray& ys,
                            const DoubleArray& zs, double max_distance, unsigned threads) noexcept {
  result.release();
  ModelCellRange range;
  if (xs.count != ys.count || xs.count != zs.count || !model_cell_range(mesh, range)) return false;
  if (!result.resize(mesh.cell_count())) return false;
  result.fill(-1);
  PointGrid grid;
  if (!grid.build(xs, ys, zs)) {
    result.release();
    return false;
  }
  if (grid.empty()) return true;
  const double limit2 = max_distance * max_distance;
  run_worker_threads(threads, [&](unsigned t, unsigned workers) noexcept {
    for (uint64_t k = t; k < range.nz; k += workers) {
      for (uint64_t i = 0; i < range.nx; ++i) {
        for (uint64_t j = 0; j < range.ny; ++j) {
          const uint64_t c = mesh.cell_index(i, j, k);
          double q[3];
          if (!element_centroid(mesh, c, q[0], q[1], q[2])) continue;
          const int64_t p = grid.nearest(q);
          if (p < 0) continue;
          const double dx = q[0] - xs.data[p], dy = q[1] - ys.data[p], dz = q[2] - zs.data[p];
          if (max_distance == 0.0 || dx * dx + dy * dy + dz * dz <= limit2) result.data[c] = p;
        }
      }
    }
  });
  return true;
}
