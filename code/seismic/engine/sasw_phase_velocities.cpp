// The initialization of the surface-wave inversion: receiver pairs, their
// phase differences, the reference line, screening, the dispersion image
// and the layered starting model.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "code/seismic/engine/sasw_branch_choice.h"
#include "code/seismic/engine/sasw_geometry.h"
#include "code/seismic/engine/sasw_inversion.h"
#include "core/number_format.h"
#include "core/program_log.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr uint64_t kMaxRefinementPasses = 21;
// At least 100 times more power on one side, a tenfold amplitude ratio, rejects the pair at that
// frequency.
constexpr double kRejectPowerRatio = 100.0;
constexpr double kSingleFrequencySpan = 0.0001;  // Hz, when the axis has one value
void log_text(const char* text) noexcept { program_log_message(wstring_from_narrow(text)); }
void log_value(const char* label, double value) noexcept {
  program_log_message(concat_wstring(wstring_from_narrow(label), format_double(value)));
}

// The straight reference dispersion line through (f_min, V0) and (f_max, V1).
struct ReferenceLine {
  double f_min = 0.0, f_max = 0.0;
  double v0 = 0.0, v1 = 0.0;
  // Needs f_max != f_min, since it divides by their difference; the caller widens a zero span
  // first. With 100 at 10 Hz and 300 at 50 Hz, at(20) is 100 + 200 * 10 / 40 = 150. v0 may be
  // larger than v1, as it belongs to the lowest frequency and not to the lowest velocity.
  double at(double f) const noexcept { return v0 + (v1 - v0) * (f - f_min) / (f_max - f_min); }
};

using Candidates = SaswCandidates;

// Guards the indexing done later without checks: receiver_group must have an entry for each
// seismogram and each source must be a valid point index. Traces and sampling are not tested here,
// because measure_pairs puts an empty matrix or a zero step in place of a missing entry.
bool seismograms_are_consistent(const SeismicPointSet& sources, const SeismogramList& seismograms) noexcept {
  const uint64_t n = seismograms.source.count;
  if (seismograms.receiver_group.count < n) return false;
  for (uint64_t s = 0; s < n; ++s) {
    const int64_t source = seismograms.source.data[s];
    if (source < 0 || static_cast<uint64_t>(source) >= sources.point_count()) return false;
  }
  return true;
}

// The receivers of seismogram s, in receiver order.
Int64Array receivers_of(const SeismicPointSet& receivers, const SeismogramList& seismograms, uint64_t s) noexcept {
  Int64Array out;
  uint64_t n = 0;
  // Counts first so that the array is sized once. The second loop applies the same test in
  // ascending r, which gives the receiver order that the tie rule for equal distances relies on.
  for (uint64_t r = 0; r < receivers.point_count(); ++r) n += receivers.group.data[r] == seismograms.receiver_group.data[s];
  if (n == 0 || !out.resize(n)) return out;
  n = 0;
  for (uint64_t r = 0; r < receivers.point_count(); ++r) {
    if (receivers.group.data[r] == seismograms.receiver_group.data[s]) out.data[n++] = static_cast<int64_t>(r);
  }
  return out;
}

// Upper bound on the pairs, used to size the tables before the triad test is known: n receivers
// form n * (n - 1) / 2 pairs, so 4 give 6.
uint64_t candidate_capacity(const SeismicPointSet& receivers, const SeismogramList& seismograms) noexcept {
  uint64_t total = 0;
  for (uint64_t s = 0; s < seismograms.source.count; ++s) {
    const uint64_t n = receivers_of(receivers, seismograms, s).count;
    total += n * (n - (n > 0 ? 1 : 0)) / 2;
  }
  return total;
}

// The capacity may exceed the pairs that are finally stored, so loops over the rows must stop at
// c.count and not at the row count. With nothing to size it succeeds and leaves the tables alone.
bool size_candidates(Candidates& c, uint64_t capacity, uint64_t frequencies) noexcept {
  if (capacity == 0 || frequencies == 0) return true;
  return c.pairs.resize(capacity) && c.shot.resize(capacity) && c.near_distance.resize(capacity) &&
         c.far_distance.resize(capacity) &&
         c.phase.resize(capacity, frequencies) && c.reject.resize(capacity, frequencies) &&
         c.velocity.resize(capacity, frequencies) && c.wavelength.resize(capacity, frequencies);
}

// The spectra of one seismogram's receivers (one row per receiver of the
// list); false when a channel is not a trace row or memory runs out.
bool receiver_spectra(const Matrix& traces, double dt, const SeismicPointSet& receivers, const Int64Array& list,
                      const DoubleArray& frequencies, ComplexMatrix& spectra) noexcept {
  if (!spectra.resize(list.count, frequencies.count)) return false;
  DoubleArray times;
  if (traces.cols != 0 && !times.resize(traces.cols)) return false;
  for (uint64_t i = 0; i < traces.cols; ++i) times.data[i] = static_cast<double>(i) * dt;
  for (uint64_t l = 0; l < list.count; ++l) {
    const uint64_t channel = static_cast<uint64_t>(receivers.channel.data[list.data[l]]);
    // A negative channel becomes a huge number in the unsigned cast, so this one test rejects both
    // ends of the range.
    if (channel >= traces.rows) return false;
    const ComplexArray x = compute_trace_spectrum(times, traces.get_row(channel), frequencies);
    if (x.count != frequencies.count) return false;
    for (uint64_t k = 0; k < frequencies.count; ++k) spectra.at(l, k) = x.data[k];
  }
  return true;
}

// The pair's angle at the source is within the triad angle; a receiver at
// the source (no angle) keeps the pair.
bool within_triad(const SaswPoint& s, const SaswPoint& near, const SaswPoint& far, double d1, double d2,
                  double max_angle) noexcept {
  const double product = d1 * d2;
  if (product == 0.0) return true;
  // Only x and y enter the dot product; a height difference between the points adds nothing to it.
  const double dot = (near.x - s.x) * (far.x - s.x) + (near.y - s.y) * (far.y - s.y);
  // Rounding can push the cosine of a straight angle just past -1.
  const double angle = std::acos(std::clamp(dot / product, -1.0, 1.0));
  // Written as a negation so that an angle that is not a number keeps the pair instead of dropping
  // it.
  return !(angle > max_angle);
}

// Fills the candidates with the receiver pairs of each seismogram that pass the triad test:
// geometry, raw phase difference and reject flag. Velocity and wavelength are only sized here;
// unwrap_and_measure computes them once the phase branch is settled.
bool measure_pairs(const SeismicSettings& settings, const SeismicPointSet& sources, const SeismicPointSet& receivers,
                   const SeismogramList& seismograms, const DoubleArray& frequencies, Candidates& c) noexcept {
  const uint64_t K = frequencies.count;
  if (K == 0) return true;  // nothing can be measured
  if (!size_candidates(c, candidate_capacity(receivers, seismograms), K)) return false;
  const double max_angle = settings.inv_triad_angle * std::numbers::pi / 180.0;
  // Declared outside the loop, so whatever the filter call keeps in it carries over from one
  // seismogram to the next.
  SaswFilterBank bank;
  for (uint64_t s = 0; s < seismograms.source.count; ++s) {
    const Int64Array list = receivers_of(receivers, seismograms, s);
    if (list.count == 0) continue;
    Matrix filtered;
    if (settings.inv_filterdata) filtered = filter_seismogram_traces(sources, receivers, seismograms, s, bank);
    const Matrix empty;
    // A seismogram without traces falls back to the empty matrix. It has no row for any channel,
    // so receiver_spectra then fails and the whole measurement with it.
    const Matrix& loaded = s < seismograms.traces.count ? seismograms.traces.data[s] : empty;
    const Matrix& traces = settings.inv_filterdata ? filtered : loaded;
    const double dt = s < seismograms.sampling.count ? seismograms.sampling.data[s] : 0.0;
    ComplexMatrix spectra;
    if (!receiver_spectra(traces, dt, receivers, list, frequencies, spectra)) return false;
    const uint64_t source = static_cast<uint64_t>(seismograms.source.data[s]);
    const SaswPoint S = sasw_point(sources, source);
    for (uint64_t l1 = 0; l1 < list.count; ++l1) {
      for (uint64_t l2 = l1 + 1; l2 < list.count; ++l2) {
        const uint64_t r1 = static_cast<uint64_t>(list.data[l1]), r2 = static_cast<uint64_t>(list.data[l2]);
        const SaswPoint R1 = sasw_point(receivers, r1), R2 = sasw_point(receivers, r2);
        const double d1 = sasw_distance(S, R1), d2 = sasw_distance(S, R2);
        // Equal distances: the first in receiver order is the far one.
        const bool second_far = d2 > d1;
        // These are positions in list, which are also the row numbers of spectra. The receiver's
        // own index is list.data[position], and that is what the pair stores.
        const uint64_t near_l = second_far ? l1 : l2, far_l = second_far ? l2 : l1;
        const SaswPoint& N = second_far ? R1 : R2;
        const SaswPoint& F = second_far ? R2 : R1;
        if (!within_triad(S, N, F, d1, d2, max_angle)) continue;
        // The count grows only after the triad test, so the stored pairs fill rows 0 to count - 1
        // without gaps.
        const uint64_t p = c.count++;
        c.pairs.data[p] = {source, static_cast<uint64_t>(list.data[near_l]), static_cast<uint64_t>(list.data[far_l])};
        // The seismogram index is kept beside the source because two seismograms may share one
        // source point.
        c.shot.data[p] = static_cast<int64_t>(s);
        const double dn = std::min(d1, d2), df = std::max(d1, d2);
        c.near_distance.data[p] = dn;
        c.far_distance.data[p] = df;
        for (uint64_t k = 0; k < K; ++k) {
          const std::complex<double> xn = spectra.at(near_l, k), xf = spectra.at(far_l, k);
          // The power of a surface wave spreading over a circle falls as 1 / distance, so
          // multiplying by the distance makes near and far comparable.
          const double pn = std::norm(xn) * dn, pf = std::norm(xf) * df;
          // With 500 against 4, 500 / 100 = 5 >= 4 rejects; against 6 the value stays. Two silent
          // channels give 0 >= 0 and are rejected too.
          c.reject.at(p, k) = std::max(pn, pf) / kRejectPowerRatio >= std::min(pn, pf) ? 1 : 0;
          // Near minus far, matching the sign of expected_phase. Each angle lies in [-pi, pi], so
          // the difference lies within two pi of zero and the true number of whole turns is still
          // open.
          c.phase.at(p, k) = std::atan2(xn.imag(), xn.real()) - std::atan2(xf.imag(), xf.real());
        }
      }
    }
  }
  return true;
}

// Brings phase within pi of expected (whole turns only).
double unwrap_towards(double phase, double expected) noexcept {
  // An infinite value would keep the loops below running forever, and the line can produce one
  // where its velocity reaches zero. Such a phase is returned as it came.
  if (!std::isfinite(expected) || !std::isfinite(phase)) return phase;
  double diff = phase - expected;
  // Takes off most turns in one step. For phase 20 and expected 0, floor((20 - 3.14) / 6.28) = 2
  // turns leave 7.43, and the loop below removes the last one to reach 1.15.
  if (diff > std::numbers::pi) phase -= kTwoPi * std::floor((diff - std::numbers::pi) / kTwoPi);
  if (diff < -std::numbers::pi) phase += kTwoPi * std::floor((-std::numbers::pi - diff) / kTwoPi);
  // The jumps above leave at most a turn to go; these loops finish exactly.
  while (phase - expected > std::numbers::pi) phase -= kTwoPi;
  while (phase - expected < -std::numbers::pi) phase += kTwoPi;
  return phase;
}

// Phase a wave at the line's velocity gains between the two receivers, 2 pi f dx / c. With f = 20,
// dx = 10 and c = 200 that is exactly one turn.
double expected_phase(const Candidates& c, const ReferenceLine& line, uint64_t p, double f) noexcept {
  return kTwoPi * f * (c.far_distance.data[p] - c.near_distance.data[p]) / line.at(f);
}

// Puts every phase on the branch its shot's witnesses tell (stack); the
// pairs they leave to their own walk start from the phases unwrapped
// against the line. off marks the dropped phases. The other pairs do not
// depend on the line: after the first pass (every_pair) they stay as they
// are. Returns false when memory runs out.
bool unwrap_and_measure(Candidates& c, const DoubleArray& frequencies, const ReferenceLine& line,
                        const SaswPhaseStack& stack, double lo, double hi, bool every_pair, ByteMatrix& off) noexcept {
  const uint64_t K = frequencies.count;
  for (uint64_t p = 0; p < c.count; ++p) {
    if (stack.walked.data[p] == 0) continue;
    for (uint64_t k = 0; k < K; ++k) {
      const double f = frequencies.data[k];
      // Later passes unwrap the phase left by the pass before. Only whole turns are added or
      // removed, so the measured part of the phase survives however many passes run.
      c.phase.at(p, k) = unwrap_towards(c.phase.at(p, k), expected_phase(c, line, p, f));
    }
  }
  // Has to follow the unwrapping, which provides the walked pairs' starting phases, and precede
  // the loop below, which turns the chosen phases into velocities.
  if (!choose_sasw_branches(c, frequencies, stack, every_pair, off)) return false;
  for (uint64_t p = 0; p < c.count; ++p) {
    if (!every_pair && stack.walked.data[p] == 0) continue;
    const double dx = c.far_distance.data[p] - c.near_distance.data[p];
    for (uint64_t k = 0; k < K; ++k) {
      const double f = frequencies.data[k];
      const double phase = c.phase.at(p, k);
      double lambda = -1.0, v = -1.0;
      // A zero phase would mean an infinite wavelength, so it keeps the -1 that marks a missing
      // value.
      if (phase != 0.0) {
        lambda = kTwoPi * dx / phase;
        v = lambda * f;
      }
      // Both values become -1 together, so a test on either one tells whether the pair was
      // measured. With dx = 10, phase pi and f = 10, lambda is 20 and v is 200, kept if it lies
      // within lo and hi. A negative phase gives a negative v and is dropped.
      if (off.at(p, k) != 0 || c.reject.at(p, k) != 0 || v <= 0.0 || v > hi || v < lo) lambda = v = -1.0;
      c.wavelength.at(p, k) = lambda;
      c.velocity.at(p, k) = v;
    }
  }
  return true;
}

// Says what the last pass's branch choice changed (phases off the line's
// branch, and dropped ones), when it changed anything.
void log_branch_mends(const Candidates& c, const DoubleArray& frequencies, const ReferenceLine& line,
                      const ByteMatrix& off) noexcept {
  struct {
    uint64_t moved = 0, dropped = 0;
  } mends;
  for (uint64_t p = 0; p < c.count; ++p) {
    for (uint64_t k = 0; k < frequencies.count; ++k) {
      if (!sasw_phase_walkable(c, p, k)) continue;
      const double phase = c.phase.at(p, k);
      // Dropped phases are tested first, so a phase counts in one of the two totals and not in
      // both.
      if (off.at(p, k) != 0) {
        ++mends.dropped;
      } else if (unwrap_towards(phase, expected_phase(c, line, p, frequencies.data[k])) != phase) {
        // unwrap_towards returns a phase already within half a turn of the line unchanged, so the
        // exact comparison finds just those on another branch.
        ++mends.moved;
      }
    }
  }
  if (mends.moved == 0 && mends.dropped == 0) return;
  program_log_message(concat_wstring(
      concat_wstring(concat_wstring(wstring_from_narrow("Phase velocities put back on the branch of their neighbours: "),
                                    format_double(static_cast<double>(mends.moved))),
                     wstring_from_narrow(", dropped between branches: ")),
      format_double(static_cast<double>(mends.dropped))));
}

// The points (f, c) of every measured velocity and their root-mean-square
// distance from the line; false when there are none. The arrays keep their
// room for every value from pass to pass.
bool collect_points(const Candidates& c, const DoubleArray& frequencies, const ReferenceLine& line,
                    DoubleArray& f_points, DoubleArray& v_points, double& error) noexcept {
  f_points.count = v_points.count = 0;
  const uint64_t bound = c.count * frequencies.count;
  if (bound == 0 || !f_points.make_room(bound) || !v_points.make_room(bound)) return false;
  double squares = 0.0;
  uint64_t n = 0;
  for (uint64_t p = 0; p < c.count; ++p) {
    for (uint64_t k = 0; k < frequencies.count; ++k) {
      const double v = c.velocity.at(p, k);
      // The exact comparison works because -1.0 is stored as a literal and measured velocities are
      // positive.
      if (v == -1.0) continue;
      f_points.data[n] = frequencies.data[k];
      v_points.data[n] = v;
      // The caller refits only after this, so the error belongs to the line that the current
      // phases were unwrapped against.
      const double d = v - line.at(frequencies.data[k]);
      squares += d * d;
      ++n;
    }
  }
  f_points.count = v_points.count = n;
  if (n == 0) return false;
  error = std::sqrt(squares / static_cast<double>(n));
  return true;
}

// Up to 21 passes of unwrapping and measuring; with refinement on, each pass
// refits the line until the error grows.
// Returns false when memory runs out.
bool refine_reference_line(const SeismicSettings& settings, Candidates& c, uint64_t shots,
                           const DoubleArray& frequencies, ReferenceLine& line, double lo, double hi) noexcept {
  const bool refine = settings.inv_autoadjust_vs_min_max;
  // Marks that no error is known yet; a root mean square cannot be negative.
  double previous = -1.0;
  // The line may be refitted after the last measurement, while the phases still belong to the one
  // before. The closing log must compare against that one.
  ReferenceLine used = line;  // the line of the last pass
  ByteMatrix off;
  DoubleArray f_points, v_points;
  SaswPhaseStack stack;
  // Runs once, before the first pass, because it needs the phases as measured and the passes
  // overwrite them.
  if (!stack_shot_phases(c, shots, frequencies, lo, hi, stack)) return false;
  for (uint64_t pass = 0; pass < kMaxRefinementPasses; ++pass) {
    if (refine) {
      log_value("VatFmin= ", std::round(line.v0));
      log_value("VatFmax= ", std::round(line.v1));
    }
    used = line;
    // The limits lo and hi stay those of the settings and do not follow the refitted line. Pass 0
    // measures all pairs; later ones only the walked pairs.
    if (!unwrap_and_measure(c, frequencies, line, stack, lo, hi, pass == 0, off)) return false;
    if (!refine) break;
    double error = 0.0;
    // Without points there is no error and nothing to fit: the line stays.
    if (!collect_points(c, frequencies, line, f_points, v_points, error)) break;
    // Stops before another fit, so the line and velocities of this pass are the ones that stay.
    // With errors 12, 9, 10 the third pass ends the loop; an equal error lets it go on.
    if (previous != -1.0 && error > previous) break;
    previous = error;
    log_value("Err= ", std::round(error));
    double slope = 0.0, intercept = 0.0;
    if (linear_regression(f_points, v_points, slope, intercept)) {
      // The fit is turned back into velocities at the two end frequencies, the form at() expects.
      // Slope -5 and intercept 400 over 10 to 50 Hz give 350 and 150. A failed fit leaves the line
      // as it was.
      line.v0 = slope * line.f_min + intercept;
      line.v1 = slope * line.f_max + intercept;
    }
  }
  log_branch_mends(c, frequencies, used, off);
  return true;
}

// Works on copies, so the candidates keep their unscreened values, and compares with the line as
// refinement left it.
bool screen(const Candidates& c, const DoubleArray& frequencies, const ReferenceLine& line, Matrix& velocity,
            Matrix& wavelength) noexcept {
  if (!velocity.assign(c.velocity) || !wavelength.assign(c.wavelength)) return false;
  for (uint64_t p = 0; p < c.count; ++p) {
    const double dn = c.near_distance.data[p], df = c.far_distance.data[p], dx = df - dn;
    for (uint64_t k = 0; k < frequencies.count; ++k) {
      const double v = velocity.at(p, k), lambda = wavelength.at(p, k), ref = line.at(frequencies.data[k]);
      // For dn = 10 and df = 20, dx is 10 and lambda must lie in 5 to 30; the near and far limits
      // (at most 33.3, at least 2.2) are wider here. With a reference of 200, v must lie in 133.3
      // to 300. Receivers at equal distances have dx = 0 and never pass.
      const bool keep = v != -1.0 && lambda >= 0.5 * dx && lambda <= 3.0 * dx && dn >= 0.3 * lambda &&
                        df <= 9.0 * lambda && v <= 1.5 * ref && v >= ref / 1.5;
      if (!keep) velocity.at(p, k) = wavelength.at(p, k) = -1.0;
    }
  }
  return true;
}

// The kept rows (at least one velocity left) of the screened candidates.
bool keep_measured_pairs(const Candidates& c, const Matrix& velocity, const Matrix& wavelength, SaswPairTable& pairs,
                         Matrix& kept_velocity, Matrix& kept_wavelength) noexcept {
  const uint64_t K = velocity.cols;
  Int64Array rows;
  uint64_t n = 0;
  if (c.count != 0 && !rows.resize(c.count)) return false;
  for (uint64_t p = 0; p < c.count; ++p) {
    bool any = false;
    for (uint64_t k = 0; k < K && !any; ++k) any = velocity.at(p, k) != -1.0;
    if (any) rows.data[n++] = static_cast<int64_t>(p);
  }
  // Cleared before the test for no rows, so a run in which nothing was kept succeeds with empty
  // tables.
  pairs.release();
  kept_velocity.release();
  kept_wavelength.release();
  if (n == 0) return true;
  if (!pairs.resize(n) || !kept_velocity.resize(n, K) || !kept_wavelength.resize(n, K)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t p = static_cast<uint64_t>(rows.data[i]);
    // Row i means the same pair in all three outputs. The model updates read the velocities by
    // pair index and depend on this.
    pairs.data[i] = c.pairs.data[p];
    for (uint64_t k = 0; k < K; ++k) {
      kept_velocity.at(i, k) = velocity.at(p, k);
      kept_wavelength.at(i, k) = wavelength.at(p, k);
    }
  }
  return true;
}

// log10 of 1 + the count of velocities per frequency and velocity bin.
bool show_dispersion_image(const DoubleArray& frequencies, const Matrix& velocity,
                           const DispersionImageViewer& viewer) noexcept {
  double v_lo = INFINITY, v_hi = -INFINITY;
  for (uint64_t i = 0; i < velocity.count; ++i) {
    const double v = velocity.data[i];
    if (v > 0.0) {
      v_lo = std::min(v_lo, v);
      v_hi = std::max(v_hi, v);
    }
  }
  // Without a positive velocity the limits are still infinite and crossed, so the test fails. That
  // counts as success, but the viewer is not called.
  if (!(v_hi >= v_lo)) {
    log_text("Dispersion image: no phase velocity was measured");
    return true;
  }
  const uint64_t K = frequencies.count;
  Matrix image;
  DoubleArray axis;
  if (!image.resize(K, K) || !axis.resize(K)) return false;
  // Starting at 1 makes an empty bin log10(1) = 0 instead of minus infinity; a bin with 9
  // velocities shows 1.
  image.fill(1.0);
  for (uint64_t p = 0; p < velocity.rows; ++p) {
    for (uint64_t k = 0; k < velocity.cols; ++k) {
      const double v = velocity.at(p, k);
      if (!(v > 0.0)) continue;
      // All velocities equal: every one falls in the first bin.
      const double position = v_hi > v_lo ? (v - v_lo) / (v_hi - v_lo) * static_cast<double>(K - 1) : 0.0;
      // There are as many velocity bins as frequencies, and the extremes land exactly in bins 0
      // and K - 1. For 100 to 300 and K = 5, v = 160 gives 0.3 * 4 = 1.2, so bin 1, whose axis
      // value is 150.
      image.at(k, static_cast<uint64_t>(std::round(position))) += 1.0;
    }
  }
  image.log10_in_place();
  for (uint64_t k = 0; k < K; ++k) {
    axis.data[k] = K == 1 ? v_lo : v_lo + (v_hi - v_lo) * static_cast<double>(k) / static_cast<double>(K - 1);
  }
  if (viewer) viewer(image, frequencies, axis);
  return true;
}

bool set_starting_model(const SeismicPointSet& sources, const SeismicPointSet& receivers, const SaswPairTable& pairs,
                        const Matrix& velocity, const Matrix& wavelength, SeismicGrid& grid) noexcept {
  uint64_t n = 0;
  // Must be the same test as in the filling loop below, or the rows of points would not match the
  // count.
  for (uint64_t i = 0; i < wavelength.count; ++i) n += wavelength.data[i] > 0.0;
  Matrix points;
  if (n != 0 && !points.resize(n, 4)) return false;
  n = 0;
  for (uint64_t p = 0; p < pairs.count; ++p) {
    const SaswPoint S = sasw_point(sources, pairs.data[p].source);
    const SaswPoint N = sasw_point(receivers, pairs.data[p].near);
    const SaswPoint F = sasw_point(receivers, pairs.data[p].far);
    for (uint64_t k = 0; k < wavelength.cols; ++k) {
      const double lambda = wavelength.at(p, k);
      if (!(lambda > 0.0)) continue;
      // Horizontal position weighted 2 : 1 : 2 for near, source and far, which pulls it towards
      // the receivers. Source 0, near 10 and far 20 give (20 + 0 + 40) / 5 = 12.
      points.at(n, 0) = (2.0 * N.x + S.x + 2.0 * F.x) / 5.0;
      points.at(n, 1) = (2.0 * N.y + S.y + 2.0 * F.y) / 5.0;
      // Each velocity is placed one full wavelength below z = 0, so longer waves set the deeper
      // part of the model.
      points.at(n, 2) = -lambda;
      points.at(n, 3) = std::max(0.0, velocity.at(p, k));
      ++n;
    }
  }
  return grid.set_layered_vs(points);
}

}  // namespace

bool compute_sasw_phase_velocities(const SeismicSettings& settings, const SeismicPointSet& sources,
                                   const SeismicPointSet& receivers, const SeismogramList& seismograms,
                                   SeismicGrid& grid, const DoubleArray& frequencies, SaswPairTable& pairs,
                                   Matrix& velocities, const DispersionImageViewer& viewer) noexcept {
  // Emptied before the first check, so an early failure does not leave results of a previous run
  // behind.
  pairs.release();
  velocities.release();
  // Must come before measure_pairs, which uses the source and group entries as they are.
  if (!seismograms_are_consistent(sources, seismograms)) return false;
  Candidates c;
  if (!measure_pairs(settings, sources, receivers, seismograms, frequencies, c)) return false;

  ReferenceLine line;
  if (frequencies.count != 0) {
    line.f_min = frequencies.min_value();
    line.f_max = frequencies.max_value();
  }
  // With one frequency, or none, the span would be zero and the line would divide by it. At f_min
  // the widened line gives exactly v0.
  if (line.f_max == line.f_min) line.f_max = line.f_min + kSingleFrequencySpan;
  line.v0 = settings.inv_vs_min;
  line.v1 = settings.inv_vs_max;
  // Settings of 150 and 400 accept velocities from 75 to 800. Taking the smaller and larger of the
  // two allows a line that falls with frequency.
  const double lo = 0.5 * std::min(settings.inv_vs_min, settings.inv_vs_max);
  const double hi = 2.0 * std::max(settings.inv_vs_min, settings.inv_vs_max);
  if (!refine_reference_line(settings, c, seismograms.source.count, frequencies, line, lo, hi)) return false;

  Matrix screened_velocity;
  Matrix screened_wavelength;
  Matrix wavelengths;
  if (!screen(c, frequencies, line, screened_velocity, screened_wavelength) ||
      !keep_measured_pairs(c, screened_velocity, screened_wavelength, pairs, velocities, wavelengths)) {
    return false;
  }
  if (!show_dispersion_image(frequencies, velocities, viewer)) return false;
  // Only with this setting is the grid written here; otherwise the iterations start from the model
  // the caller passed in.
  if (settings.inv_computedefaultmodel) {
    return set_starting_model(sources, receivers, pairs, velocities, wavelengths, grid);
  }
  return true;
}
