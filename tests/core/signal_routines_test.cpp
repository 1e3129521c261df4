/*
 * Checks the signal helpers against small inputs whose results can be worked out by hand:
 * cross-correlation, histogram bins, the in-place Fourier transform, the Hamming window, filter
 * design and random numbers. Exact comparison is used where the arithmetic is exact, tolerances
 * elsewhere. Output arrays are often reused or filled beforehand, so that a refused or degenerate
 * call can be seen to empty them.
 */
#include "core/signal_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/random_normal.h"

namespace signal_routines_test {

namespace {

constexpr double kPi = 3.141592653589793;

DoubleArray arr(std::initializer_list<double> v) { return make_array(v); }
std::vector<double> vec(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// Entry k sums a[i] * b[i + k - (na - 1)], giving na + nb - 1 entries. For {1, 2} and {1, 1, 1}
// zero lag is at k = 1: 1*1 + 2*1 = 3, while k = 0 has only 2*1 = 2 and k = 3 only 1*1 = 1.
TEST(CrossCorrelation, AllLagsWithZeroLagAtFirstLengthMinusOne) {
  DoubleArray out;
  ASSERT_TRUE(cross_correlation(out, arr({1, 2}), arr({1, 1, 1})));
  EXPECT_EQ(vec(out), (std::vector<double>{2, 3, 3, 1}));
  ASSERT_TRUE(cross_correlation(out, arr({1, 2, 3}), arr({4})));
  EXPECT_EQ(vec(out), (std::vector<double>{12, 8, 4}));
  ASSERT_TRUE(cross_correlation(out, arr({1, 2, 3}), arr({0, 1, 0.5})));
  EXPECT_EQ(vec(out), (std::vector<double>{0, 3, 3.5, 2, 0.5}));
  // out still holds five values from the call above, so the count of 0 shows that a refusal clears
  // it.
  EXPECT_FALSE(cross_correlation(out, DoubleArray(), arr({1})));
  EXPECT_EQ(out.count, 0u);
}

TEST(HistogramBins, CentresSpanMinToMaxAndValuesGoToNearestCentre) {
  DoubleArray centres, counts;
  // The centres lie (max - min) / (bins - 1) apart, here (2 - 0) / 2 = 1.
  ASSERT_TRUE(histogram_bins(arr({0, 1, 2, 2}), 3, centres, counts));
  EXPECT_EQ(vec(centres), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(vec(counts), (std::vector<double>{1, 1, 2}));
  // 0.5 and 1.5 lie halfway: halves go away from zero.
  ASSERT_TRUE(histogram_bins(arr({0, 0.5, 1.5, 2}), 3, centres, counts));
  EXPECT_EQ(vec(counts), (std::vector<double>{1, 1, 2}));
}

TEST(HistogramBins, DegenerateInputsGiveEmptyOutputsAndOneBinTakesAll) {
  // Filled beforehand, so the empty result shows that old contents are removed. Equal values, no
  // values and zero bins are not errors: the call returns true.
  DoubleArray centres = arr({9}), counts = arr({9});
  ASSERT_TRUE(histogram_bins(arr({3, 3, 3}), 4, centres, counts));
  EXPECT_EQ(centres.count, 0u);
  EXPECT_EQ(counts.count, 0u);
  ASSERT_TRUE(histogram_bins(DoubleArray(), 4, centres, counts));
  EXPECT_EQ(centres.count, 0u);
  ASSERT_TRUE(histogram_bins(arr({1, 2}), 0, centres, counts));
  EXPECT_EQ(centres.count, 0u);
  ASSERT_TRUE(histogram_bins(arr({1, 2, 5}), 1, centres, counts));
  // With one bin there is no spacing to compute: its centre is the minimum, 1, and it counts all
  // three values.
  EXPECT_EQ(vec(centres), (std::vector<double>{1}));
  EXPECT_EQ(vec(counts), (std::vector<double>{3}));
}

TEST(HistogramBins, AllocationFailureReportsFalseWithEmptyOutputs) {
  DoubleArray centres, counts;
  for (int nth = 1; nth <= 2; ++nth) {
    // Built before the failure is armed, so that its own allocation is not the one that fails.
    DoubleArray values = arr({0, 1});
    alloc_fail_nth(nth);
    EXPECT_FALSE(histogram_bins(std::move(values), 2, centres, counts)) << nth;
    // Disarmed at once, so no later allocation in the test is hit.
    alloc_fail_nth(0);
    EXPECT_EQ(centres.count, 0u);
    EXPECT_EQ(counts.count, 0u);
  }
}

DoubleArray complex_points(const std::vector<double>& re) {
  DoubleArray d;
  // Each point takes two doubles, real part at 2k and imaginary part at 2k + 1, the layout
  // fft_in_place works on.
  d.resize(re.size() * 2);
  for (size_t k = 0; k < re.size(); ++k) {
    d.data[2 * k] = re[k];
    d.data[2 * k + 1] = 0;
  }
  return d;
}

TEST(FftInPlace, ImpulseSpreadsEvenlyAndConstantConcentratesAtZero) {
  DoubleArray d = complex_points({1, 0, 0, 0});
  fft_in_place(d, 4);
  for (uint64_t k = 0; k < 4; ++k) {
    // The forward transform divides by the length, so a single 1 among 4 points gives 1/4
    // everywhere, and four ones give 4/4 = 1 at index 0.
    EXPECT_NEAR(d.data[2 * k], 0.25, 1e-15);
    EXPECT_NEAR(d.data[2 * k + 1], 0.0, 1e-15);
  }
  d = complex_points({1, 1, 1, 1});
  fft_in_place(d, 4);
  const std::vector<double> expected{1, 0, 0, 0, 0, 0, 0, 0};
  for (uint64_t i = 0; i < 8; ++i) EXPECT_NEAR(d.data[i], expected[i], 1e-15) << i;
}

TEST(FftInPlace, SineOfFrequencyThreeUsesThePositiveExponent) {
  // sin(2 pi 3 k / N) = (e^{+i..} - e^{-i..}) / 2i; with X[j] = (1/N) sum x e^{+2 pi i j k/N}
  // the energy lands at j = 3 as +i/2 and at j = N - 3 as -i/2.
  constexpr uint32_t n = 16;
  std::vector<double> re(n);
  for (uint32_t k = 0; k < n; ++k) re[k] = std::sin(2 * kPi * 3 * k / n);
  DoubleArray d = complex_points(re);
  fft_in_place(d, n);
  for (uint32_t j = 0; j < n; ++j) {
    // For n = 16 the two peaks are at 3 and 13. Swapping their signs would mean the opposite
    // exponent.
    const double want_im = j == 3 ? 0.5 : j == n - 3 ? -0.5 : 0.0;
    EXPECT_NEAR(d.data[2 * j], 0.0, 1e-12) << j;
    EXPECT_NEAR(d.data[2 * j + 1], want_im, 1e-12) << j;
  }
}

TEST(FftInPlace, NotAPowerOfTwoOrShortDataIsLeftAlone) {
  DoubleArray d = complex_points({1, 2, 3});
  fft_in_place(d, 3);
  EXPECT_EQ(vec(d), (std::vector<double>{1, 0, 2, 0, 3, 0}));
  // Four is a power of two, but needs 8 doubles and only 6 are there.
  fft_in_place(d, 4);
  EXPECT_EQ(vec(d), (std::vector<double>{1, 0, 2, 0, 3, 0}));
}

TEST(WindowHamming, EndsAndMiddleOfTheWindow) {
  const DoubleArray w = window_hamming(5);
  ASSERT_EQ(w.count, 5u);
  EXPECT_NEAR(w.data[0], 0.53836 - 0.46164, 1e-15);
  // At the middle, k = 2 of 0..4, the cosine is -1 and the two constants add up to 1. At the ends
  // it is 1 and they subtract.
  EXPECT_NEAR(w.data[2], 1.0, 1e-15);
  EXPECT_NEAR(w.data[4], w.data[0], 1e-15);
  EXPECT_EQ(vec(window_hamming(1)), (std::vector<double>{1}));
  EXPECT_EQ(window_hamming(0).count, 0u);
}

// Magnitude of the filter's response at normalised frequency f (1 = Nyquist).
double gain(const DoubleArray& h, double f) {
  // The sign of the imaginary sum does not matter, since only the magnitude is returned.
  double re = 0, im = 0;
  for (uint64_t k = 0; k < h.count; ++k) {
    re += h.data[k] * std::cos(kPi * f * k);
    im += h.data[k] * std::sin(kPi * f * k);
  }
  return std::hypot(re, im);
}

TEST(DesignFirCoefficients, EvenOrderLowPassIsSymmetricAndPassesLowFrequencies) {
  DoubleArray h;
  // Frequencies and gains pair up by index, and the repeated 0.3 makes a vertical step from gain 1
  // to 0.
  ASSERT_TRUE(design_fir_coefficients(h, 30, arr({0, 0.3, 0.3, 1}), arr({1, 1, 0, 0})));
  ASSERT_EQ(h.count, 31u);
  for (uint64_t k = 0; k <= 30; ++k) EXPECT_NEAR(h.data[k], h.data[30 - k], 1e-12) << k;
  EXPECT_NEAR(gain(h, 0.0), 1.0, 0.05);
  EXPECT_LT(gain(h, 0.8), 0.01);
  EXPECT_GT(h.data[15], h.data[0]);
}

TEST(DesignFirCoefficients, BandPassAndOddOrderKeepSymmetry) {
  struct Case {
    uint64_t order;
    std::initializer_list<double> f, g;
    double pass, stop;
  };
  // The high-pass case uses an even order because a symmetric filter with an even number of
  // coefficients has zero gain at f = 1, inside its pass band. The odd order is tried on a
  // low-pass, where that zero does no harm.
  const Case cases[] = {
      {30, {0, 0.3, 0.3, 0.6, 0.6, 1}, {0, 0, 1, 1, 0, 0}, 0.45, 0.05},
      {31, {0, 0.4, 0.4, 1}, {1, 1, 0, 0}, 0.0, 0.9},
      {30, {0, 0.5, 0.5, 1}, {0, 0, 1, 1}, 0.9, 0.1},
  };
  for (const Case& c : cases) {
    DoubleArray h;
    ASSERT_TRUE(design_fir_coefficients(h, c.order, make_array(c.f), make_array(c.g)));
    ASSERT_EQ(h.count, c.order + 1);
    for (uint64_t k = 0; k <= c.order; ++k) EXPECT_NEAR(h.data[k], h.data[c.order - k], 1e-12) << c.order << " " << k;
    EXPECT_GT(gain(h, c.pass), 0.9) << c.order;
    EXPECT_LT(gain(h, c.stop), 0.05) << c.order;
  }
}

TEST(DesignFirCoefficients, MalformedBreakpointsAreRefused) {
  DoubleArray h = arr({7});
  // Three breakpoints do not form whole bands. The second refusal below is for lists of different
  // lengths, 2 against 3.
  EXPECT_FALSE(design_fir_coefficients(h, 30, arr({0, 0.3, 1}), arr({1, 0, 0})));
  EXPECT_EQ(h.count, 0u);
  EXPECT_FALSE(design_fir_coefficients(h, 30, arr({0, 1}), arr({1, 0, 0})));
}

TEST(GaussianRandom, ZeroSigmaGivesTheMeanAndSamplesHaveUnitSpread) {
  seed_random_integer(7);
  EXPECT_EQ(gaussian_random(5, 0), 5.0);
  double sum = 0, sum2 = 0;
  constexpr int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double z = gaussian_random(0, 1);
    sum += z;
    sum2 += z * z;
  }
  // For 20000 samples the mean typically strays by about 1 / sqrt(20000) = 0.007, so 0.05 leaves
  // ample room.
  EXPECT_NEAR(sum / n, 0.0, 0.05);
  EXPECT_NEAR(sum2 / n, 1.0, 0.05);
}

TEST(RandomInteger, SequenceStaysInRangeAndRestartsWithTheSeed) {
  seed_random_integer(1);
  int first[4];
  for (int& v : first) v = random_integer();
  // The same seed must replay the same numbers, so the sequence depends on nothing but the seed
  // and the calls made since.
  seed_random_integer(1);
  for (int v : first) EXPECT_EQ(random_integer(), v);
  for (int i = 0; i < 100000; ++i) {
    const int v = random_integer();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRandomIntegerMax);
  }
}

}  // namespace

}  // namespace signal_routines_test
