/*
 * Designs short FIR filters and applies second-order Butterworth filters to traces. Each FIR
 * designer turns its band edges into gain breakpoints, has coefficients computed from them and
 * scales these to gain 1 at one reference frequency inside the pass band. The Butterworth
 * functions compute recursive coefficients and send the trace through apply_zero_phase_filter,
 * which calls apply_iir_filter twice.
 */
#include "code/seismic/engine/trace_filters.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "core/signal_routines.h"

namespace {

DoubleArray single_coefficient(double v) noexcept {
  DoubleArray out;
  if (out.resize(1)) out.data[0] = v;
  return out;
}

// The order-30 design through the breakpoints, or (fallback) when it cannot
// be had.
bool design_through(DoubleArray& h, std::initializer_list<double> f, std::initializer_list<double> g) noexcept {
  DoubleArray F;
  DoubleArray G;
  if (!F.resize(f.size()) || !G.resize(g.size())) return false;
  uint64_t i = 0;
  for (double v : f) F.data[i++] = v;
  i = 0;
  for (double v : g) G.data[i++] = v;
  return design_fir_coefficients(h, kFirOrder, std::move(F), std::move(G));
}

// |sum h[n] e^(-i w n)|: the filter's gain at angular frequency w.
double response_magnitude(const DoubleArray& h, double w) noexcept {
  std::complex<double> sum = 0.0;
  for (uint64_t n = 0; n < h.count; ++n) sum += h.data[n] * std::polar(1.0, -w * static_cast<double>(n));
  return std::abs(sum);
}

void normalise_gain(DoubleArray& h, double gain) noexcept {
  // A zero gain leaves the coefficients alone; dividing would make them infinite or NaN.
  if (gain == 0.0) return;
  for (uint64_t n = 0; n < h.count; ++n) h.data[n] /= gain;
}

DoubleArray reversed(const DoubleArray& x) noexcept {
  DoubleArray out;
  if (!out.resize(x.count)) return out;
  for (uint64_t i = 0; i < x.count; ++i) out.data[i] = x.data[x.count - 1 - i];
  return out;
}

struct Butterworth {
  double k2c, c, a1, a2;
};

// K is the cut-off mapped through the tangent of the bilinear transform, for x between 0 and 0.5.
// With x = 0.25, K is 1, c and k2c are about 0.293, a1 is 0 and a2 about 0.172.
Butterworth butterworth(double x) noexcept {
  const double K = std::tan(std::numbers::pi * x);
  const double c = 1.0 / (1.0 + std::numbers::sqrt2 * K + K * K);
  return {K * K * c, c, 2.0 * (K * K - 1.0) * c, (1.0 - std::numbers::sqrt2 * K + K * K) * c};
}

DoubleArray apply_butterworth(DoubleArray trace, const Butterworth& bw, double b0, double b1, double b2) noexcept {
  DoubleArray a;
  DoubleArray b;
  if (!a.resize(3) || !b.resize(3)) return DoubleArray();
  a.data[0] = 1.0;
  // a1 and a2 carry the textbook sign, while apply_iir_filter adds its feedback terms, so they are
  // negated here.
  a.data[1] = -bw.a1;
  a.data[2] = -bw.a2;
  b.data[0] = b0;
  b.data[1] = b1;
  b.data[2] = b2;
  return apply_zero_phase_filter(trace, std::move(a), std::move(b));
}

}  // namespace

DoubleArray design_lowpass_fir(double x) noexcept {
  if (x <= 0.0) return single_coefficient(0.0);
  if (x >= 1.0) return single_coefficient(1.0);
  DoubleArray h;
  // The edge x appears twice, with gain 1 and then 0, which makes the target a step. If the design
  // fails, the single coefficient 1 lets the signal through unchanged.
  if (!design_through(h, {0.0, x, x, 1.0}, {1.0, 1.0, 0.0, 0.0})) return single_coefficient(1.0);
  normalise_gain(h, response_magnitude(h, 0.0));
  return h;
}

DoubleArray design_highpass_fir(double x) noexcept {
  if (x <= 0.0) return single_coefficient(1.0);
  if (x >= 1.0) return single_coefficient(0.0);
  DoubleArray h;
  if (!design_through(h, {0.0, x, x, 1.0}, {0.0, 0.0, 1.0, 1.0})) return single_coefficient(1.0);
  normalise_gain(h, response_magnitude(h, std::numbers::pi));
  return h;
}

DoubleArray design_bandpass_fir(double a, double b) noexcept {
  if (a >= b) return single_coefficient(0.0);
  if (a <= 0.0) return design_lowpass_fir(b);
  if (b >= 1.0) return design_highpass_fir(a);
  DoubleArray h;
  if (!design_through(h, {0.0, a, a, b, b, 1.0}, {0.0, 0.0, 1.0, 1.0, 0.0, 0.0})) return single_coefficient(1.0);
  // The centre as an angular frequency: edges 0.2 and 0.4 give 0.3 pi.
  normalise_gain(h, response_magnitude(h, (a + (b - a) / 2.0) * std::numbers::pi));
  return h;
}

DoubleArray apply_lowpass_filter(DoubleArray trace, double x) noexcept {
  const Butterworth bw = butterworth(x);
  return apply_butterworth(std::move(trace), bw, bw.k2c, 2.0 * bw.k2c, bw.k2c);
}

DoubleArray apply_highpass_filter(DoubleArray trace, double x) noexcept {
  const Butterworth bw = butterworth(x);
  return apply_butterworth(std::move(trace), bw, bw.c, -2.0 * bw.c, bw.c);
}

DoubleArray apply_zero_phase_filter(const DoubleArray& x, DoubleArray a, DoubleArray b) noexcept {
  const uint64_t n = x.count;
  if (n == 0 || !x.has_data() || !a.has_data()) return DoubleArray();
  if (a.data[0] != 1.0) {
    // Copied first because the loop overwrites a.data[0] in its first step.
    const double a0 = a.data[0];
    for (uint64_t k = 0; k < a.count; ++k) a.data[k] /= a0;
    for (uint64_t k = 0; k < b.count; ++k) b.data[k] /= a0;
  }
  DoubleArray padded;
  if (!padded.resize(3 * n)) return DoubleArray();
  // Samples 1 2 3 become 1 2 3 3 2 1 1 2 3. The mirrored joins avoid jumps, and the outer thirds
  // take up the start-up transients of both passes.
  for (uint64_t i = 0; i < n; ++i) {
    padded.data[i] = x.data[i];
    padded.data[n + i] = x.data[n - 1 - i];
    padded.data[2 * n + i] = x.data[i];
  }
  const DoubleArray once = apply_iir_filter(padded, a, b);
  // Filtering the reversed output cancels the phase shift of the first pass and squares the gain.
  const DoubleArray twice = apply_iir_filter(reversed(once), a, b);
  DoubleArray out;
  if (twice.count != 3 * n || !out.resize(n)) return DoubleArray();
  // The middle third of the padding is the reversed signal, so after the
  // backward pass it reads in the input's time order.
  for (uint64_t i = 0; i < n; ++i) out.data[i] = twice.data[n + i];
  return out;
}

DoubleArray apply_iir_filter(const DoubleArray& x, const DoubleArray& a, const DoubleArray& b) noexcept {
  DoubleArray y;
  if (!x.has_data() || !y.resize(x.count)) return y;
  for (uint64_t i = 0; i < x.count; ++i) {
    double sum = 0.0;
    for (uint64_t k = 0; k < b.count && k <= i; ++k) sum += b.data[k] * x.data[i - k];
    // Feeds back outputs already computed, so i must run upwards. With a = (1, 0.5), b = (1) and x
    // = (1, 0, 0), y is 1, 0.5, 0.25.
    for (uint64_t k = 1; k < a.count && k <= i; ++k) sum += a.data[k] * y.data[i - k];
    y.data[i] = sum;
  }
  return y;
}
