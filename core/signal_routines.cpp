/*
 * Correlates and bins arrays of doubles, transforms complex points in place and designs FIR
 * filters. The filter design chains the helpers: breakpoints get ramps one grid step wide, are
 * interpolated onto an even frequency grid, pass through the FFT to become an impulse response and
 * are weighted by the Hamming window. No state is kept between calls. The functions that return
 * bool empty their outputs first, so a failed call leaves no partial result.
 */
#include "core/signal_routines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr uint64_t kSmallGrid = 512;       // frequency grid for up to kSmallGridTaps taps
constexpr uint64_t kSmallGridTaps = 1024;

bool is_power_of_two(uint64_t n) { return n != 0 && (n & (n - 1)) == 0; }

// Swaps complex points (not doubles) into bit-reversed order.
void bit_reverse_points(double* d, uint64_t n2) {
  // i and j are one-based positions of real parts, so neighbouring points are two apart. With four
  // points i runs 1, 3, 5, 7 while j runs 1, 5, 3, 7.
  uint64_t j = 1;
  for (uint64_t i = 1; i < n2; i += 2) {
    // Each pair comes up twice, and a second swap would undo the first.
    if (j > i) {
      std::swap(d[j - 1], d[i - 1]);
      std::swap(d[j], d[i]);
    }
    uint64_t m = n2 / 2;
    // Adds one to j's point number from the top bit down: set bits are cleared until a clear one
    // is found.
    while (m >= 2 && j > m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
}

// Danielson-Lanczos passes with the twiddle factor advanced by recurrence.
void butterfly_passes(double* d, uint64_t n2) {
  for (uint64_t mmax = 2; mmax < n2; mmax *= 2) {
    const uint64_t step = mmax * 2;
    const double angle = kPi / static_cast<double>(mmax);
    const double s = std::sin(angle);
    // This is cos(2 * angle) - 1 in a form that keeps its digits when the angle is small.
    const double wpr = -2.0 * s * s;
    const double wpi = std::sin(2.0 * angle);
    double wr = 1.0;
    double wi = 0.0;
    for (uint64_t m = 1; m < mmax; m += 2) {
      for (uint64_t i = m; i <= n2; i += step) {
        const uint64_t j = i + mmax;
        const double tr = wr * d[j - 1] - wi * d[j];
        const double ti = wr * d[j] + wi * d[j - 1];
        d[j - 1] = d[i - 1] - tr;
        d[j] = d[i] - ti;
        d[i - 1] += tr;
        d[i] += ti;
      }
      // The old wr is kept because wi's update needs it after wr has changed.
      const double w = wr;
      wr = wr + (wr * wpr - wi * wpi);
      wi = wi + (wi * wpr + w * wpi);
    }
  }
}

// The breakpoints with every band edge turned into a ramp of width r that
// starts at the edge frequency.
bool ramp_breakpoints(const DoubleArray& F, const DoubleArray& G, double r, DoubleArray& fx, DoubleArray& gx) {
  const uint64_t count = F.count;
  bool ok = fx.push_back(F.data[0]) && gx.push_back(G.data[0]);
  for (uint64_t i = 1; ok && i < count - 1; i += 2) {
    // With r = 1/512, F = 0, 0.5, 0.5, 1 and G = 1, 1, 0, 0 become frequencies 0, 0.498046875,
    // 0.5, 0.501953125, 1 with gains 1, 1, 1, 0, 0.
    if (F.data[i - 1] < F.data[i] - r) ok = fx.push_back(F.data[i] - r) && gx.push_back(G.data[i - 1]);
    ok = ok && fx.push_back(F.data[i]) && gx.push_back(G.data[i]);
    // i is odd and count even, so i is at most count - 3 and i + 2 stays inside.
    if (ok && F.data[i + 2] > F.data[i + 1] + r) ok = fx.push_back(F.data[i + 1] + r) && gx.push_back(G.data[i + 1]);
  }
  return ok && fx.push_back(F.data[count - 1]) && gx.push_back(G.data[count - 1]);
}

// The real parts of the transform of values taken as complex with zero
// imaginary parts, times scale.
bool real_transform(const DoubleArray& values, double scale, DoubleArray& h) {
  DoubleArray complex;
  if (!complex.resize(values.count * 2) || !h.resize(values.count)) return false;
  complex.fill(0.0);
  for (uint64_t k = 0; k < values.count; ++k) complex.data[2 * k] = values.data[k];
  // Callers pass 2g or 4g values with g a power of two; fft_in_place would leave another length
  // untransformed.
  fft_in_place(complex, static_cast<uint32_t>(values.count));
  for (uint64_t k = 0; k < values.count; ++k) h.data[k] = scale * complex.data[2 * k];
  return true;
}

// Coefficients from the sampled response grid[0..g], as a symmetric
// (even order) or antisymmetric-grid (odd order) transform.
bool coefficients_from_grid(const DoubleArray& grid, uint64_t g, uint64_t order, DoubleArray& out) {
  const uint64_t taps = order + 1;
  const uint64_t half = taps / 2;
  DoubleArray values;
  DoubleArray h;
  if (!out.resize(taps)) return false;
  if (order % 2 == 0) {
    if (!values.resize(2 * g)) return false;
    // The grid is mirrored about g to make the response real and symmetric. Negative times wrap to
    // the end of h, so order 4 takes h[2g-2], h[2g-1], h[0], h[1], h[2].
    for (uint64_t k = 0; k <= g; ++k) values.data[k] = grid.data[k];
    for (uint64_t k = 1; k < g; ++k) values.data[g + k] = grid.data[g - k];
    if (!real_transform(values, 1.0, h)) return false;
    for (uint64_t l = 0; l < half; ++l) out.data[l] = h.data[2 * g - half + l];
    for (uint64_t k = 0; k + half <= order; ++k) out.data[half + k] = h.data[k];
  } else {
    // An even number of taps has its centre between two taps. Zero padding to 4g halves the time
    // step, and the odd entries are those half-tap positions: order 3 takes h[4g-3], h[4g-1],
    // h[1], h[3]. The scale of 2 makes up for dividing by 4g instead of 2g.
    if (!values.resize(4 * g)) return false;
    values.fill(0.0);
    for (uint64_t k = 0; k <= g; ++k) values.data[k] = grid.data[k];
    for (uint64_t k = 1; k < g; ++k) values.data[3 * g + k] = grid.data[g - k];
    if (!real_transform(values, 2.0, h)) return false;
    for (uint64_t l = 0; l < half; ++l) out.data[l] = h.data[4 * g - 2 * half + 2 * l + 1];
    for (uint64_t k = 0; k + half <= order; ++k) out.data[half + k] = h.data[2 * k + 1];
  }
  return true;
}

}  // namespace

bool cross_correlation(DoubleArray& out, DoubleArray x, DoubleArray y) noexcept {
  out.release();
  if (!x.has_data() || !y.has_data()) return false;
  const uint64_t n = x.count;
  const uint64_t m = y.count;
  if (!out.resize(n + m - 1)) return false;
  for (uint64_t k = 0; k < n + m - 1; ++k) {
    // y index j + k - (n - 1) must lie in 0 .. m - 1.
    const uint64_t j_first = k < n - 1 ? n - 1 - k : 0;
    // k is at most n + m - 2, so the unsigned difference stays at least 1. For n = 3 and m = 2, k
    // = 3 leaves only x[0] * y[1].
    const uint64_t j_end = std::min(n, n - 1 + m - k);
    double sum = 0.0;
    for (uint64_t j = j_first; j < j_end; ++j) sum += x.data[j] * y.data[j + k - (n - 1)];
    out.data[k] = sum;
  }
  return true;
}

bool histogram_bins(DoubleArray values, uint64_t n, DoubleArray& centres, DoubleArray& counts) noexcept {
  centres.release();
  counts.release();
  if (!values.has_data() || n == 0) return true;
  double lo = values.data[0];
  double hi = values.data[0];
  for (uint64_t i = 1; i < values.count; ++i) {
    lo = std::min(lo, values.data[i]);
    hi = std::max(hi, values.data[i]);
  }
  // Equal values would make the division by hi - lo below 0/0.
  if (hi == lo) return true;
  if (!centres.resize(n) || !counts.resize(n)) {
    centres.release();
    counts.release();
    return false;
  }
  counts.fill(0.0);
  // One bin has no spacing: it sits at the minimum and takes every value.
  const double spacing = n > 1 ? (hi - lo) / static_cast<double>(n - 1) : 0.0;
  for (uint64_t k = 0; k < n; ++k) centres.data[k] = lo + static_cast<double>(k) * spacing;
  const double last = static_cast<double>(n - 1);
  for (uint64_t i = 0; i < values.count; ++i) {
    // For values from 0 to 10 and n = 5, a 3 gives 1.2 and counts in bin 1, centred on 2.5. The
    // maximum lands exactly on bin n - 1.
    const double position = std::round((values.data[i] - lo) / (hi - lo) * last);
    counts.data[static_cast<uint64_t>(position)] += 1.0;
  }
  return true;
}

void fft_in_place(DoubleArray& data, uint32_t n) noexcept {
  // Widened before doubling, since n = 2^31 would wrap to 0 in 32 bits.
  const uint64_t n2 = uint64_t{n} * 2;
  if (!is_power_of_two(n) || data.count < n2 || data.data == nullptr) return;
  bit_reverse_points(data.data, n2);
  butterfly_passes(data.data, n2);
  for (uint64_t i = 0; i < n2; ++i) data.data[i] /= static_cast<double>(n);
}

DoubleArray window_hamming(uint64_t n) noexcept {
  DoubleArray w;
  if (n == 0 || !w.resize(n)) return w;
  // The general formula would divide by n - 1 = 0.
  if (n == 1) {
    w.data[0] = 1.0;
    return w;
  }
  for (uint64_t i = 0; i < n; ++i) {
    w.data[i] = 0.53836 - 0.46164 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n - 1));
  }
  return w;
}

bool design_fir_coefficients(DoubleArray& out, uint64_t order, DoubleArray F, DoubleArray G) noexcept {
  out.release();
  if (F.count != G.count || F.count < 2 || F.count % 2 != 0 || !F.has_data() || !G.has_data()) return false;
  const uint64_t taps = order + 1;
  uint64_t g = kSmallGrid;
  if (taps > kSmallGridTaps) {
    // Picks the smallest power of two with 2g >= taps, so half never exceeds g and the wrapped
    // indices cannot go below zero; 1500 taps give g = 1024.
    g = 1;
    while (g * 2 < taps) g *= 2;
  }
  const double r = 1.0 / static_cast<double>(g);
  DoubleArray fx;
  DoubleArray gx;
  DoubleArray frequencies;
  if (!ramp_breakpoints(F, G, r, fx, gx) || !frequencies.resize(g + 1)) return false;
  for (uint64_t k = 0; k <= g; ++k) frequencies.data[k] = static_cast<double>(k) * r;
  const DoubleArray grid = interpolate_linear(std::move(frequencies), std::move(fx), std::move(gx));
  const DoubleArray window = window_hamming(taps);
  // The helpers return arrays, not a status, so a wrong length is how their failure shows.
  if (grid.count != g + 1 || window.count != taps || !coefficients_from_grid(grid, g, order, out)) {
    out.release();
    return false;
  }
  for (uint64_t k = 0; k < taps; ++k) out.data[k] *= window.data[k];
  return true;
}
