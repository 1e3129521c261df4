#pragma once
// Trace filters of the seismic engine: short linear-phase FIR designs (order
// 30, 31 coefficients) for the surface-wave inversion's time-variant
// band-pass, and second-order Butterworth low- and high-pass filters run
// forwards and backwards (zero phase) for the filter-and-stack tool.
//
// FIR edges are normalised to the Nyquist frequency (1 = half the sampling
// frequency); Butterworth cut-offs are fractions of the sampling frequency
// (Hz times the sampling interval). The designers never fail: degenerate
// edges and allocation failures give one-coefficient filters. Arrays taken
// BY VALUE are consumed.
#include <complex>

#include "core/dyn_array.h"
#include "core/matrix.h"

// Complex numbers (real, imaginary) in an array, and a complex matrix stored
// column by column like Matrix.
using ComplexArray = PlainRecordArray<std::complex<double>>;
using ComplexMatrix = BasicMatrix<std::complex<double>>;

inline constexpr uint64_t kFirOrder = 30;

// Gain 1 at 0 Hz; x <= 0 gives (0), x >= 1 gives (1).
DoubleArray design_lowpass_fir(double x) noexcept;
// Gain 1 at Nyquist; x <= 0 gives (1), x >= 1 gives (0).
DoubleArray design_highpass_fir(double x) noexcept;
// Gain 1 at the band's centre; a >= b gives (0); a <= 0 is the low-pass at
// b, b >= 1 the high-pass at a.
DoubleArray design_bandpass_fir(double a, double b) noexcept;

// Butterworth filters run with apply_zero_phase_filter; the result has the
// trace's length.
DoubleArray apply_lowpass_filter(DoubleArray trace, double x) noexcept;
DoubleArray apply_highpass_filter(DoubleArray trace, double x) noexcept;

// Forwards and backwards over the samples padded to 3n (samples, reversed,
// samples), keeping the middle third; both coefficient arrays are divided by
// a[0] first when it is not 1. An empty input gives an empty result.
DoubleArray apply_zero_phase_filter(const DoubleArray& x, DoubleArray a, DoubleArray b) noexcept;

// y[i] = sum b[k] x[i-k] (k = 0..) + sum a[k] y[i-k] (k = 1..); samples
// before the start count as 0, a[0] is not used. The feedback terms are
// ADDED, so callers store them negated.
DoubleArray apply_iir_filter(const DoubleArray& x, const DoubleArray& a, const DoubleArray& b) noexcept;
