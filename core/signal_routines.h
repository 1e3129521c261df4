#pragma once
// Signal routines of the desktop program: full cross-correlation, a
// histogram with centred bins, an in-place complex FFT, the Hamming window
// and FIR design by frequency sampling. Arrays taken BY VALUE are consumed.
#include <cstdint>

#include "core/dyn_array.h"

// out[k] = sum_j x[j] * y[j + k - (len(x) - 1)], k = 0 .. len(x) + len(y) - 2;
// out[len(x) - 1] is the zero-lag sum. false (out empty) when an input is
// empty or out cannot be allocated.
bool cross_correlation(DoubleArray& out, DoubleArray x, DoubleArray y) noexcept;

// n bins whose centres run from the minimum to the maximum of values; each
// value counts in the bin of the nearest centre. Empty outputs and true for
// no values, n = 0 or all values equal; one bin (centred on the minimum)
// holds every value when n = 1. false only when the outputs cannot be sized.
bool histogram_bins(DoubleArray values, uint64_t n, DoubleArray& centres, DoubleArray& counts) noexcept;

// n complex points stored interleaved (re0, im0, re1, ...) in data, n a power
// of two. X[j] = (1/n) * sum_k x[k] * exp(+2 pi i j k / n): the inverse DFT.
// Nothing happens when n is not a power of two or data is shorter than 2n.
void fft_in_place(DoubleArray& data, uint32_t n) noexcept;

// w[i] = 0.53836 - 0.46164 cos(2 pi i / (n - 1)); a single point is 1.
// Empty when n is 0 or memory runs out.
DoubleArray window_hamming(uint64_t n) noexcept;

// order + 1 Hamming-windowed coefficients of a linear-phase FIR filter whose
// response follows the breakpoints (F[i], G[i]): F normalised to Nyquist = 1,
// an even number of points, each band edge given as a pair of equal
// frequencies with the gains before and after it. false (out empty) for
// unequal or odd lengths, fewer than two points, or a failed allocation.
bool design_fir_coefficients(DoubleArray& out, uint64_t order, DoubleArray F, DoubleArray G) noexcept;
