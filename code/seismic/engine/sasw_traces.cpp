// Trace preparation of the surface-wave inversion: the time-variant
// band-pass and the spectra at the inversion's frequencies.
#include <cmath>
#include <numbers>
#include <utility>

#include "code/seismic/engine/sasw_geometry.h"
#include "code/seismic/engine/sasw_inversion.h"

namespace {

// The first pass runs forwards (causal), the second backwards with the same
// per-sample filter; samples 0 and 1 have no filter and give 0.
void filter_row(const Matrix& traces, uint64_t row, const SaswFilterBank& bank, DoubleArray& y, Matrix& out) noexcept {
  const uint64_t n = traces.cols;
  for (uint64_t j = 0; j < n; ++j) {
    double sum = 0.0;
    if (j >= 2) {
      const DoubleArray& h = bank.filter(j);
      // The bound k <= j drops taps that would reach before sample 0 and keeps the unsigned j - k
      // from wrapping; at j = 2 at most taps 0 to 2 count.
      for (uint64_t k = 0; k < h.count && k <= j; ++k) sum += h.data[k] * traces.at(row, j - k);
    }
    y.data[j] = sum;
  }
  for (uint64_t j = 0; j < n; ++j) {
    double sum = 0.0;
    if (j >= 2) {
      const DoubleArray& h = bank.filter(j);
      // This pass reads y ahead of j, so the first loop must have filled the whole row; taps past
      // the last sample are dropped.
      for (uint64_t k = 0; k < h.count && j + k < n; ++k) sum += h.data[k] * y.data[j + k];
    }
    out.at(row, j) = sum;
  }
}

}  // namespace

bool SaswFilterBank::prepare(uint64_t samples) noexcept {
  // A design depends only on its sample number, so a bank grown for a long trace also serves
  // shorter ones.
  if (samples <= designs_.count) return true;
  DynArray<DoubleArray> grown;
  if (!grown.resize(samples)) return false;
  for (uint64_t j = 0; j < designs_.count; ++j) grown.data[j] = std::move(designs_.data[j]);
  // Designs already held are kept, and j starts at 2 at the earliest because 2 / j is infinite at
  // 0 and above the cap of 1 at 1.
  for (uint64_t j = designs_.count < 2 ? 2 : designs_.count; j < samples; ++j) {
    const double jd = static_cast<double>(j);
    // Both band edges fall as 1 / j, the upper one capped at 1 up to j = 16; j = 32 gives 0.0625
    // to 0.5.
    grown.data[j] = design_bandpass_fir(2.0 / jd, std::min(1.0, 16.0 / jd));
    if (!grown.data[j].has_data()) return false;
  }
  designs_ = std::move(grown);
  return true;
}

Matrix filter_seismogram_traces(const SeismicPointSet& sources, const SeismicPointSet& receivers,
                                const SeismogramList& seismograms, uint64_t index, SaswFilterBank& bank) noexcept {
  Matrix out;
  if (index >= seismograms.traces.count || index >= seismograms.source.count) return out;
  const Matrix& traces = seismograms.traces.data[index];
  const uint64_t source = static_cast<uint64_t>(seismograms.source.data[index]);
  const int64_t group = seismograms.receiver_group.data[index];
  if (traces.rows != 0 && traces.cols != 0) {
    if (!out.resize(traces.rows, traces.cols)) return out;
    // Rows that no receiver below selects stay zero.
    out.fill(0.0);
  }
  DoubleArray y;
  if (traces.cols != 0 && (!y.resize(traces.cols) || !bank.prepare(traces.cols))) return Matrix();
  for (uint64_t r = 0; r < receivers.point_count(); ++r) {
    if (receivers.group.data[r] != group) continue;
    // A receiver at the source's own position is skipped, which leaves its row zero.
    if (source >= sources.point_count() || sasw_distance(sasw_point(sources, source), sasw_point(receivers, r)) == 0.0) continue;
    const uint64_t channel = static_cast<uint64_t>(receivers.channel.data[r]);
    // One channel outside the matrix discards the rows filtered so far.
    if (channel >= traces.rows) return Matrix::single(0.0);
    filter_row(traces, channel, bank, y, out);
  }
  return out;
}

Matrix filter_seismogram_traces(const SeismicPointSet& sources, const SeismicPointSet& receivers,
                                const SeismogramList& seismograms, uint64_t index) noexcept {
  // This bank lasts for one call; pass a shared one to the other overload to reuse designs across
  // seismograms.
  SaswFilterBank bank;
  return filter_seismogram_traces(sources, receivers, seismograms, index, bank);
}

ComplexArray compute_trace_spectrum(const DoubleArray& times, const DoubleArray& samples,
                                    const DoubleArray& frequencies) noexcept {
  ComplexArray out;
  if (times.count != samples.count || !out.resize(frequencies.count)) return ComplexArray();
  for (uint64_t k = 0; k < frequencies.count; ++k) {
    const double w = 2.0 * std::numbers::pi * frequencies.data[k];
    std::complex<double> sum = 0.0;
    // A direct sum takes arbitrary frequencies and uneven times, without scaling by the sampling
    // interval; frequency 0.25 at time 1 gives the factor -i.
    for (uint64_t i = 0; i < samples.count; ++i) sum += samples.data[i] * std::polar(1.0, -w * times.data[i]);
    out.data[k] = sum;
  }
  return out;
}
