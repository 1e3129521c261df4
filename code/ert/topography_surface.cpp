/*
 * Decides from plain numbers whether layer points deserve a surface, and grows the layer table
 * while keeping its parallel arrays equally long. The surface test fits a line and compares the
 * largest deviation with the extent along it. Both layer-creating functions go through
 * append_empty_layer, which undoes a partial append.
 */
#include "code/ert/topography_surface.h"

#include <algorithm>
#include <cmath>

#include "ert/model/mesh_model.h"

namespace {

constexpr double kLineTolerance = 1000.0;

struct LineFit {
  double a = 0, b = 0;
};

// Requires n > 0; layer_points_span_surface returns early for empty input.
double mean(const double* v, uint64_t n) noexcept {
  double s = 0;
  for (uint64_t i = 0; i < n; ++i) s += v[i];
  return s / static_cast<double>(n);
}

// v = a u + b by least squares; false when u does not vary.
bool fit_line(const double* u, const double* v, uint64_t n, LineFit& fit) noexcept {
  const double mu = mean(u, n), mv = mean(v, n);
  double var = 0, cov = 0;
  for (uint64_t i = 0; i < n; ++i) {
    var += (u[i] - mu) * (u[i] - mu);
    cov += (u[i] - mu) * (v[i] - mv);
  }
  if (var == 0) return false;
  fit.a = cov / var;
  fit.b = mv - fit.a * mu;
  return true;
}

}  // namespace

bool layer_points_span_surface(const DoubleArray& x, const DoubleArray& y) noexcept {
  const uint64_t n = std::min(x.count, y.count);
  if (n == 0) return false;
  for (uint64_t i = 0; i < n; ++i) {
    if (!std::isfinite(x.data[i]) || !std::isfinite(y.data[i])) return false;
  }
  const double* u = x.data;
  const double* v = y.data;
  LineFit fit;
  // Points sharing one x can't be fitted as y over x, so the axes swap. For (0,0) and (0,5) the
  // swapped fit has deviation 0, below 5/1000, so there is no surface.
  if (!fit_line(u, v, n, fit)) {
    std::swap(u, v);
    if (!fit_line(u, v, n, fit)) return false;
  }
  double r = 0, umin = u[0], umax = u[0];
  for (uint64_t i = 0; i < n; ++i) {
    r = std::max(r, std::fabs(fit.a * u[i] + fit.b - v[i]));
    umin = std::min(umin, u[i]);
    umax = std::max(umax, u[i]);
  }
  const double slope_norm = std::sqrt(fit.a * fit.a + 1);
  if (fit.a != 0) r /= std::fabs(fit.a * slope_norm);
  // For (0,0), (10,0) and (5,1) the slope is 0 and b is 1/3. The deviation 2/3 exceeds 10/1000, so
  // they span a surface.
  return r >= slope_norm * std::fabs(umax - umin) / kLineTolerance;
}

bool layer_surface_shown(const DoubleArray& x, const DoubleArray& y) noexcept {
  return x.count > 2 && y.count > 2 && layer_points_span_surface(x, y);
}

int smoother_levels(double smoother, bool triangulation_has_polygons) noexcept {
  // Written as a negated comparison so that NaN also gives 0.
  if (!triangulation_has_polygons || !(smoother > 0)) return 0;
  // The cap keeps the conversion within int range; 2.7 becomes 2.
  return static_cast<int>(std::min(smoother, 1e6));
}

bool append_empty_layer(SurfaceSet& layers, uint8_t flag) noexcept {
  const uint64_t n = layers.surface_count();
  // Flags are kept one per layer; a table read without them gets them now.
  if (layers.is_topography.count < n) {
    // Computed beforehand because push_back changes the count.
    const uint64_t missing = n - layers.is_topography.count;
    for (uint64_t i = 0; i < missing; ++i) {
      if (!layers.is_topography.push_back(layers.topography_flag(layers.is_topography.count) ? 1 : 0)) return false;
    }
  }
  if (!layers.surface_x.append(DoubleArray()) || !layers.surface_y.append(DoubleArray()) ||
      !layers.surface_z.append(DoubleArray()) || !layers.is_topography.push_back(flag)) {
    // Cuts every array back to n, whichever append failed.
    layers.surface_x.keep_first(n);
    layers.surface_y.keep_first(n);
    layers.surface_z.keep_first(n);
    layers.is_topography.keep_first(n);
    return false;
  }
  return true;
}

bool ensure_one_layer(SurfaceSet& layers) noexcept {
  return layers.surface_count() > 0 || append_empty_layer(layers, 1);
}

int64_t add_layer(SurfaceSet& layers) noexcept {
  const uint64_t n = layers.surface_count();
  // An empty table loops twice, creating layers 0 and 1, and returns 1; three layers need one pass
  // and return 3.
  const uint64_t k = n == 0 ? 1 : n;
  while (k >= layers.surface_count()) {
    const bool was_empty = layers.surface_count() == 0;
    if (!append_empty_layer(layers, was_empty ? 1 : 0)) return -1;
  }
  return static_cast<int64_t>(k);
}
