// FIR designs and Butterworth zero-phase filters of the seismic engine.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "code/seismic/engine/trace_filters.h"
#include "core/signal_routines.h"

namespace trace_filters_test {

namespace {

// Checks the FIR designs by their coefficients and frequency response, then the recursive filters
// by what they do to constants, cosines and single pulses. Inputs are built as DoubleArray;
// outputs are compared exactly as vectors, or measured by gain and peak where rounding matters.
// Two frequency scales are in use: design edges run from 0 to 1, with 1 at half the sampling rate,
// while the filter cut-offs are in cycles per sample, where that same limit is 0.5.
DoubleArray values(const std::vector<double>& v) {
  DoubleArray out;
  EXPECT_TRUE(out.resize(v.size()));
  for (size_t i = 0; i < v.size(); ++i) out.data[i] = v[i];
  return out;
}

std::vector<double> to_vector(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// Magnitude of the sum of h[n] * exp(-i w n), with w in radians per sample. Taking the magnitude
// drops the delay of the filter, so only the gain is compared.
double gain_at(const DoubleArray& h, double w) {
  std::complex<double> sum = 0.0;
  for (uint64_t n = 0; n < h.count; ++n) sum += h.data[n] * std::polar(1.0, -w * static_cast<double>(n));
  return std::abs(sum);
}

DoubleArray cosine(uint64_t n, double cycles_per_sample) {
  DoubleArray x;
  EXPECT_TRUE(x.resize(n));
  for (uint64_t i = 0; i < n; ++i) x.data[i] = std::cos(2.0 * std::numbers::pi * cycles_per_sample * static_cast<double>(i));
  return x;
}

// Looks at from up to but not including to. The callers pass the middle of a long trace to keep
// the effects of its ends out of the peak.
double peak_between(const DoubleArray& x, uint64_t from, uint64_t to) {
  double peak = 0.0;
  for (uint64_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(x.data[i]));
  return peak;
}

}  // namespace

TEST(TraceFilters, HammingWindowHasItsEndsAndMiddle) {
  const DoubleArray w = window_hamming(31);
  ASSERT_EQ(w.count, 31u);
  // With ends of 0.07672 and a middle of 1, a window of the form a - b cos has a = 0.53836 and b =
  // 0.46164. The rounded pair 0.54 and 0.46 would give ends of 0.08 and fail.
  EXPECT_NEAR(w.data[0], 0.07672, 1e-12);
  EXPECT_NEAR(w.data[30], 0.07672, 1e-12);
  EXPECT_NEAR(w.data[15], 1.0, 1e-12);
}

TEST(TraceFilters, DegenerateEdgesGiveSingleCoefficients) {
  struct Case {
    const char* name;
    DoubleArray h;
    double coefficient;
  };
  // A single coefficient just scales the trace: 1 passes everything, 0 blocks everything. The 1.2
  // shows that an edge beyond 1 acts like 1, and a band whose edges meet or cross passes nothing.
  Case cases[] = {
      {"low-pass at 0", design_lowpass_fir(0.0), 0.0},   {"low-pass at 1", design_lowpass_fir(1.0), 1.0},
      {"high-pass at 0", design_highpass_fir(0.0), 1.0}, {"high-pass at 1", design_highpass_fir(1.2), 0.0},
      {"band-pass a = b", design_bandpass_fir(0.5, 0.5), 0.0},
      {"band-pass a > b", design_bandpass_fir(0.6, 0.4), 0.0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.h.count, 1u) << c.name;
    EXPECT_EQ(c.h.data[0], c.coefficient) << c.name;
  }
}

TEST(TraceFilters, BandPassWithAnOpenEdgeIsTheLowOrHighPassDesign) {
  EXPECT_EQ(to_vector(design_bandpass_fir(0.0, 0.3)), to_vector(design_lowpass_fir(0.3)));
  EXPECT_EQ(to_vector(design_bandpass_fir(-0.2, 0.3)), to_vector(design_lowpass_fir(0.3)));
  EXPECT_EQ(to_vector(design_bandpass_fir(0.3, 1.0)), to_vector(design_highpass_fir(0.3)));
}

TEST(TraceFilters, DesignsHaveGainOneWhereTheyAreNormalised) {
  for (double x : {0.05, 0.3, 0.7}) {
    const DoubleArray low = design_lowpass_fir(x);
    ASSERT_EQ(low.count, 31u);
    // The plain sum of the coefficients is the gain at frequency 0, where the low-pass is
    // normalised.
    double sum = 0.0;
    for (uint64_t n = 0; n < low.count; ++n) sum += low.data[n];
    EXPECT_NEAR(std::fabs(sum), 1.0, 1e-12) << x;

    const DoubleArray high = design_highpass_fir(x);
    ASSERT_EQ(high.count, 31u);
    // At half the sampling rate exp(-i pi n) is +1, -1, +1 and so on, so this sum is the gain
    // there. The absolute value leaves the sign of the design open.
    double alternating = 0.0;
    for (uint64_t n = 0; n < high.count; ++n) alternating += (n % 2 == 0 ? 1.0 : -1.0) * high.data[n];
    EXPECT_NEAR(std::fabs(alternating), 1.0, 1e-12) << x;
  }
  const DoubleArray band = design_bandpass_fir(0.2, 0.5);
  ASSERT_EQ(band.count, 31u);
  // The band is normalised at its middle, (0.2 + 0.5) / 2 = 0.35, which is 0.35 pi radians per
  // sample.
  EXPECT_NEAR(gain_at(band, 0.35 * std::numbers::pi), 1.0, 1e-12);
  EXPECT_LT(gain_at(band, 0.0), 0.1);
}

TEST(TraceFilters, ConstantTraceKeepsThroughLowPassAndVanishesThroughHighPass) {
  DoubleArray constant;
  ASSERT_TRUE(constant.resize(2000));
  constant.fill(3.0);
  DoubleArray copy;
  // The first filter call takes constant by move, so the second needs an array of its own.
  ASSERT_TRUE(copy.assign(constant));
  const DoubleArray low = apply_lowpass_filter(std::move(constant), 0.1);
  const DoubleArray high = apply_highpass_filter(std::move(copy), 0.1);
  ASSERT_EQ(low.count, 2000u);
  ASSERT_EQ(high.count, 2000u);
  // The ends are checked as well, so a filter that started from rest and had to settle would fail
  // here.
  for (uint64_t i = 0; i < low.count; ++i) {
    EXPECT_NEAR(low.data[i], 3.0, 1e-9) << i;
    EXPECT_NEAR(high.data[i], 0.0, 1e-9) << i;
  }
}

TEST(TraceFilters, ButterworthPassesHalfTheAmplitudeAtItsCutOff) {
  // Each direction passes 1/sqrt(2) at the cut-off; forwards and backwards
  // give one half, and the far band is blocked or kept.
  const uint64_t n = 4000;
  const DoubleArray at_cutoff_low = apply_lowpass_filter(cosine(n, 0.1), 0.1);
  const DoubleArray at_cutoff_high = apply_highpass_filter(cosine(n, 0.1), 0.1);
  EXPECT_NEAR(peak_between(at_cutoff_low, 1000, 3000), 0.5, 2e-3);
  EXPECT_NEAR(peak_between(at_cutoff_high, 1000, 3000), 0.5, 2e-3);
  // The cosine lies at eight times the cut-off, deep in the band that the low-pass blocks and the
  // high-pass keeps.
  EXPECT_LT(peak_between(apply_lowpass_filter(cosine(n, 0.4), 0.05), 1000, 3000), 1e-3);
  EXPECT_NEAR(peak_between(apply_highpass_filter(cosine(n, 0.4), 0.05), 1000, 3000), 1.0, 1e-3);
}

TEST(TraceFilters, ZeroPhaseFilterOfAnEmptyTraceIsEmpty) {
  EXPECT_EQ(apply_zero_phase_filter(DoubleArray(), values({1.0, -0.5}), values({0.5})).count, 0u);
  EXPECT_EQ(apply_lowpass_filter(DoubleArray(), 0.1).count, 0u);
}

TEST(TraceFilters, ZeroPhaseFilterDividesByTheFirstFeedbackCoefficient) {
  const DoubleArray x = values({1.0, 2.0, -1.0, 0.5, 4.0});
  // The feedback coefficients come before the forward ones. Dividing both sets by 2 gives those of
  // the plain call, and halving is exact in binary, so the results can be compared for equality.
  const DoubleArray scaled = apply_zero_phase_filter(x, values({2.0, -1.0}), values({1.0, 1.0}));
  const DoubleArray plain = apply_zero_phase_filter(x, values({1.0, -0.5}), values({0.5, 0.5}));
  EXPECT_EQ(to_vector(scaled), to_vector(plain));
}

TEST(TraceFilters, RecursionAddsTheFeedbackTerms) {
  // y[i] = x[i] + x[i-1] + 0.5 y[i-1] for a unit impulse, by hand.
  const DoubleArray y = apply_iir_filter(values({1.0, 0.0, 0.0, 0.0}), values({1.0, 0.5}), values({1.0, 1.0}));
  // Feedback is added with its sign as given: y[1] = 0 + 1 + 0.5 * 1 = 1.5, y[2] = 0.5 * 1.5 =
  // 0.75, y[3] = 0.5 * 0.75 = 0.375.
  EXPECT_EQ(to_vector(y), std::vector<double>({1.0, 1.5, 0.75, 0.375}));
}

TEST(TraceFilters, ZeroPhaseFilterKeepsAPulseInPlace) {
  DoubleArray pulse;
  ASSERT_TRUE(pulse.resize(201));
  pulse.fill(0.0);
  // Sample 100 is the exact middle of 201, so both sides have equal room. A single forward pass
  // would move the peak later; the backward pass cancels that delay and makes the response
  // symmetric.
  pulse.data[100] = 1.0;
  const DoubleArray y = apply_lowpass_filter(std::move(pulse), 0.05);
  ASSERT_EQ(y.count, 201u);
  uint64_t peak = 0;
  for (uint64_t i = 0; i < y.count; ++i) {
    if (y.data[i] > y.data[peak]) peak = i;
  }
  EXPECT_EQ(peak, 100u);
  EXPECT_NEAR(y.data[90], y.data[110], 1e-12);
}

}  // namespace trace_filters_test
