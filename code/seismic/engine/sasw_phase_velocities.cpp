// The initialization of the surface-wave inversion: receiver pairs, their
// phase differences, the reference line, screening, the dispersion image
// and the layered starting model.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "code/seismic/engine/sasw_geometry.h"
#include "code/seismic/engine/sasw_inversion.h"
#include "core/number_format.h"
#include "core/program_log.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr uint64_t kMaxRefinementPasses = 21;
constexpr double kRejectPowerRatio = 100.0;
constexpr double kSingleFrequencySpan = 0.0001;  // Hz, when the axis has one value
// How far a phase may lie from what its neighbours predict (radians):
// farther, it is between two branches and belongs to neither.
constexpr double kBranchTolerance = std::numbers::pi / 2.0;
// The largest curvature of a pair's phase against frequency, per metre
// between its receivers (rad/(m Hz^2)); layered ground reaches it below its
// Airy phase.
constexpr double kPhaseCurvature = 0.005;
// More phases than this in a row between branches end the chain: it is the
// prediction that has lost the pair's dispersion.
constexpr uint64_t kMaxOffInARow = 2;
// The group delay at a chain's start is measured over at least this span
// (Hz), where the chain has it: one step of noise shifts it less.
constexpr double kSlopeSpan = 2.0;
// Phase over group velocity taken as physical at a chain's start: above 1
// where the velocity falls with frequency, as it does at the low end of a
// band in layered ground.
constexpr double kMaxPhaseToGroupVelocity = 3.0;
constexpr double kMinPhaseToGroupVelocity = 1.0;
// The most whole turns a chain's branch is moved by its check, and the
// phases it checks (in turns).
constexpr double kMaxBranchTurns = 2.0;
// Witnesses of a chain's branch agree with it within this share of its
// velocity; spacings closer than kSameSpacing (m) are the same spacing,
// whose pairs share the chain's fate rather than witness it.
constexpr double kWitnessAgreement = 0.05;
constexpr double kSameSpacing = 1e-3;

void log_text(const char* text) noexcept { program_log_message(wstring_from_narrow(text)); }
void log_value(const char* label, double value) noexcept {
  program_log_message(concat_wstring(wstring_from_narrow(label), format_double(value)));
}

// The straight reference dispersion line through (f_min, V0) and (f_max, V1).
struct ReferenceLine {
  double f_min = 0.0, f_max = 0.0;
  double v0 = 0.0, v1 = 0.0;
  double at(double f) const noexcept { return v0 + (v1 - v0) * (f - f_min) / (f_max - f_min); }
};

// Candidate pairs with their measurements (one row per candidate).
struct Candidates {
  SaswPairTable pairs;
  DoubleArray near_distance, far_distance;
  Matrix phase;      // candidate x frequency: phase difference near - far
  ByteMatrix reject; // candidate x frequency
  Matrix velocity;   // candidate x frequency; -1 missing
  Matrix wavelength; // candidate x frequency; -1 missing
  uint64_t count = 0;
};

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
  for (uint64_t r = 0; r < receivers.point_count(); ++r) n += receivers.group.data[r] == seismograms.receiver_group.data[s];
  if (n == 0 || !out.resize(n)) return out;
  n = 0;
  for (uint64_t r = 0; r < receivers.point_count(); ++r) {
    if (receivers.group.data[r] == seismograms.receiver_group.data[s]) out.data[n++] = static_cast<int64_t>(r);
  }
  return out;
}

uint64_t candidate_capacity(const SeismicPointSet& receivers, const SeismogramList& seismograms) noexcept {
  uint64_t total = 0;
  for (uint64_t s = 0; s < seismograms.source.count; ++s) {
    const uint64_t n = receivers_of(receivers, seismograms, s).count;
    total += n * (n - (n > 0 ? 1 : 0)) / 2;
  }
  return total;
}

bool size_candidates(Candidates& c, uint64_t capacity, uint64_t frequencies) noexcept {
  if (capacity == 0 || frequencies == 0) return true;
  return c.pairs.resize(capacity) && c.near_distance.resize(capacity) && c.far_distance.resize(capacity) &&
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
  const double dot = (near.x - s.x) * (far.x - s.x) + (near.y - s.y) * (far.y - s.y);
  // Rounding can push the cosine of a straight angle just past -1.
  const double angle = std::acos(std::clamp(dot / product, -1.0, 1.0));
  return !(angle > max_angle);
}

bool measure_pairs(const SeismicSettings& settings, const SeismicPointSet& sources, const SeismicPointSet& receivers,
                   const SeismogramList& seismograms, const DoubleArray& frequencies, Candidates& c) noexcept {
  const uint64_t K = frequencies.count;
  if (K == 0) return true;  // nothing can be measured
  if (!size_candidates(c, candidate_capacity(receivers, seismograms), K)) return false;
  const double max_angle = settings.inv_triad_angle * std::numbers::pi / 180.0;
  SaswFilterBank bank;
  for (uint64_t s = 0; s < seismograms.source.count; ++s) {
    const Int64Array list = receivers_of(receivers, seismograms, s);
    if (list.count == 0) continue;
    Matrix filtered;
    if (settings.inv_filterdata) filtered = filter_seismogram_traces(sources, receivers, seismograms, s, bank);
    const Matrix empty;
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
        const uint64_t near_l = second_far ? l1 : l2, far_l = second_far ? l2 : l1;
        const SaswPoint& N = second_far ? R1 : R2;
        const SaswPoint& F = second_far ? R2 : R1;
        if (!within_triad(S, N, F, d1, d2, max_angle)) continue;
        const uint64_t p = c.count++;
        c.pairs.data[p] = {source, static_cast<uint64_t>(list.data[near_l]), static_cast<uint64_t>(list.data[far_l])};
        const double dn = std::min(d1, d2), df = std::max(d1, d2);
        c.near_distance.data[p] = dn;
        c.far_distance.data[p] = df;
        for (uint64_t k = 0; k < K; ++k) {
          const std::complex<double> xn = spectra.at(near_l, k), xf = spectra.at(far_l, k);
          const double pn = std::norm(xn) * dn, pf = std::norm(xf) * df;
          c.reject.at(p, k) = std::max(pn, pf) / kRejectPowerRatio >= std::min(pn, pf) ? 1 : 0;
          c.phase.at(p, k) = std::atan2(xn.imag(), xn.real()) - std::atan2(xf.imag(), xf.real());
        }
      }
    }
  }
  return true;
}

// Brings phase within pi of expected (whole turns only).
double unwrap_towards(double phase, double expected) noexcept {
  if (!std::isfinite(expected) || !std::isfinite(phase)) return phase;
  double diff = phase - expected;
  if (diff > std::numbers::pi) phase -= kTwoPi * std::floor((diff - std::numbers::pi) / kTwoPi);
  if (diff < -std::numbers::pi) phase += kTwoPi * std::floor((-std::numbers::pi - diff) / kTwoPi);
  // The jumps above leave at most a turn to go; these loops finish exactly.
  while (phase - expected > std::numbers::pi) phase -= kTwoPi;
  while (phase - expected < -std::numbers::pi) phase += kTwoPi;
  return phase;
}

// Values of one unwrapping pass that the neighbours' branch changed.
struct BranchMends {
  uint64_t moved = 0;    // put on the neighbours' branch
  uint64_t dropped = 0;  // between branches
};

// Every pair's phases across the frequency axis while its branch is
// chosen: the values the line gave (each frequency alone), which ones lie
// between branches, and where each chain starts with the whole turns its
// own check proposes for it. A chain runs to the next one's start.
struct Branches {
  Matrix alone;      // candidate x frequency: phase as unwrapped against the line
  ByteMatrix off;    // 1: between branches, dropped
  ByteMatrix start;  // 0, or a chain starts here (chain_start_code)
  bool resize(uint64_t rows, uint64_t n) noexcept {
    return rows == 0 || n == 0 || (alone.resize(rows, n) && off.resize(rows, n) && start.resize(rows, n));
  }
};

// A chain's start with its proposed turns (whole, within kMaxBranchTurns),
// and whether the branches it may take differ anywhere (contested).
constexpr uint8_t kContestedChain = 16;
uint8_t chain_start_code(double turns) noexcept { return static_cast<uint8_t>(1.0 + kMaxBranchTurns + turns); }
double chain_turns(uint8_t code) noexcept {
  return static_cast<double>(code & ~kContestedChain) - 1.0 - kMaxBranchTurns;
}

// A phase usable by the walk: measured and not rejected.
bool walkable(const Candidates& c, uint64_t p, uint64_t k) noexcept {
  return c.reject.at(p, k) == 0 && c.phase.at(p, k) != 0.0;
}

// The phase at f that the chain's last two members predict: a straight
// line through them carries the pair's group delay across the step. With
// one member, the same phase velocity.
double predicted_phase(const Candidates& c, const DoubleArray& frequencies, uint64_t p, int64_t before, int64_t last,
                       double f) noexcept {
  const double f_last = frequencies.data[last], phase_last = c.phase.at(p, static_cast<uint64_t>(last));
  if (before < 0) return f_last > 0.0 ? phase_last * f / f_last : phase_last;
  const double f_before = frequencies.data[before], phase_before = c.phase.at(p, static_cast<uint64_t>(before));
  return phase_last + (phase_last - phase_before) * (f - f_last) / (f_last - f_before);
}

// The bound on the prediction's own error: the error of a straight line
// grows with the phase's curvature, at most kPhaseCurvature per metre
// between the receivers, and with the square of the step (radians).
double prediction_error_bound(const Candidates& c, const DoubleArray& frequencies, uint64_t p, int64_t before,
                              int64_t last, double f) noexcept {
  const double dx = c.far_distance.data[p] - c.near_distance.data[p];
  const double step = f - frequencies.data[last];
  const double previous = before >= 0 ? frequencies.data[last] - frequencies.data[before] : step;
  return 0.5 * kPhaseCurvature * dx * step * (step + previous);
}

// Whether phase over group phase f * dphase/df, the ratio of phase to group
// velocity, is physical for surface waves on the right branch.
bool physical_velocity_ratio(double phase, double group_phase) noexcept {
  return group_phase >= phase * kMinPhaseToGroupVelocity && group_phase <= phase * kMaxPhaseToGroupVelocity;
}

// The whole turns that bring a chain's first phase to a physical ratio,
// the fewest first; 0 when the line's branch is physical or none is.
// group_phase(turns) is the group phase with the first phase moved so.
template <typename GroupPhase>
double turns_to_physical_ratio(double phase, const GroupPhase& group_phase) noexcept {
  if (physical_velocity_ratio(phase, group_phase(0.0))) return 0.0;
  for (double turns = 1.0; turns <= kMaxBranchTurns; ++turns) {
    for (const double t : {turns, -turns}) {
      const double moved = phase + t * kTwoPi;
      if (moved > 0.0 && physical_velocity_ratio(moved, group_phase(t))) return t;
    }
  }
  return 0.0;
}

// The whole turns that put a chain's branch right, decided at its lowest
// frequency (fewest turns, least ambiguous) by the ratio of phase to group
// velocity there. A
// turn up or down changes the phase and not the chain's own slope, so a
// wrong branch shows. A chain of one phase takes its slope from the
// previous chain's last phase (previous, -1 when none); a turn then moves
// the slope too. Only phases within two turns are checked: beyond, a turn
// moves the ratio less than the slope's own error does. The line's branch
// stays when it is physical (0); otherwise the nearest physical branch is
// proposed for every member.
double chain_branch_turns(const Candidates& c, const DoubleArray& frequencies, uint64_t p, const Branches& branch,
                          int64_t previous, uint64_t first, uint64_t last) noexcept {
  const double phase = c.phase.at(p, first), f = frequencies.data[first];
  if (phase > kMaxBranchTurns * kTwoPi) return 0.0;
  int64_t slope_end = -1;
  for (uint64_t k = first + 1; k <= last; ++k) {
    if (!walkable(c, p, k) || branch.off.at(p, k) != 0) continue;
    slope_end = static_cast<int64_t>(k);
    if (frequencies.data[k] - frequencies.data[first] >= kSlopeSpan) break;
  }
  double turns = 0.0;
  if (slope_end >= 0) {
    const double slope = (c.phase.at(p, static_cast<uint64_t>(slope_end)) - phase) / (frequencies.data[slope_end] - f);
    turns = turns_to_physical_ratio(phase, [&](double) { return f * slope; });
  } else if (previous >= 0) {
    const double f_previous = frequencies.data[previous], phase_previous = c.phase.at(p, static_cast<uint64_t>(previous));
    turns = turns_to_physical_ratio(
        phase, [&](double t) { return f * (phase + t * kTwoPi - phase_previous) / (f - f_previous); });
  }
  return turns;
}

// Marks a chain's start with the turns its check proposes.
void mark_chain_start(const Candidates& c, const DoubleArray& frequencies, uint64_t p, Branches& branch,
                         int64_t previous, uint64_t first, uint64_t last) noexcept {
  branch.start.at(p, first) = chain_start_code(chain_branch_turns(c, frequencies, p, branch, previous, first, last));
}

// A straight line cannot follow strong dispersion: where it is far off, the
// unwrapping against it lands whole turns away from the true phase, and at
// good wavelengths the screening accepts the result. The phase difference
// of a pair grows smoothly with frequency: walking up the axis, each phase
// goes to the branch nearest what the chain of its accepted neighbours
// predicts; one between branches is dropped. When several in a row are,
// the chain has lost the pair's dispersion rather than they the branch:
// they are kept, and a new chain starts at the first of them. Each chain's
// branch as a whole is then checked at its lowest frequency.
void follow_pair_dispersion(Candidates& c, const DoubleArray& frequencies, uint64_t p, Branches& branch) noexcept {
  const uint64_t K = frequencies.count;
  for (uint64_t k = 0; k < K; ++k) {
    branch.alone.at(p, k) = c.phase.at(p, k);
    branch.off.at(p, k) = 0;
    branch.start.at(p, k) = 0;
  }
  int64_t previous = -1, first = -1, before = -1, last = -1, first_off = -1;
  uint64_t off_in_a_row = 0;
  for (uint64_t k = 0; k < K; ++k) {
    if (!walkable(c, p, k)) continue;
    double& phase = c.phase.at(p, k);
    if (last >= 0) {
      const double predicted = predicted_phase(c, frequencies, p, before, last, frequencies.data[k]);
      const double turns = std::round((phase - predicted) / kTwoPi);
      const double bound = prediction_error_bound(c, frequencies, p, before, last, frequencies.data[k]);
      if (bound > std::numbers::pi) {
        // The prediction cannot tell the branch: a new chain starts here.
        mark_chain_start(c, frequencies, p, branch, previous, static_cast<uint64_t>(first),
                            static_cast<uint64_t>(last));
        previous = last;
        first = last = static_cast<int64_t>(k);
        before = -1;
        off_in_a_row = 0;
        continue;
      }
      if (std::fabs(phase - turns * kTwoPi - predicted) > kBranchTolerance && bound <= kBranchTolerance / 2.0) {
        if (off_in_a_row < kMaxOffInARow) {
          if (off_in_a_row++ == 0) first_off = static_cast<int64_t>(k);
          branch.off.at(p, k) = 1;
          continue;
        }
        mark_chain_start(c, frequencies, p, branch, previous, static_cast<uint64_t>(first),
                            static_cast<uint64_t>(last));
        previous = last;
        for (int64_t j = first_off; j < static_cast<int64_t>(k); ++j) branch.off.at(p, static_cast<uint64_t>(j)) = 0;
        k = static_cast<uint64_t>(first_off);
        first = static_cast<int64_t>(k);
        before = -1;
        last = first;
        off_in_a_row = 0;
        continue;
      }
      phase -= turns * kTwoPi;
    } else {
      first = static_cast<int64_t>(k);
    }
    before = last;
    last = static_cast<int64_t>(k);
    off_in_a_row = 0;
  }
  if (first >= 0) {
    mark_chain_start(c, frequencies, p, branch, previous, static_cast<uint64_t>(first), static_cast<uint64_t>(last));
  }
}

// The phase velocity of pair p at frequency k for the given phase; 0 when
// it has none.
double velocity_of_phase(const Candidates& c, const DoubleArray& frequencies, uint64_t p, uint64_t k,
                         double phase) noexcept {
  if (!(phase > 0.0)) return 0.0;
  return kTwoPi * (c.far_distance.data[p] - c.near_distance.data[p]) * frequencies.data[k] / phase;
}

// One pair's phase velocity at a frequency, as a witness of the velocity
// other pairs of its shot measure there.
struct Witness {
  uint64_t source = 0;
  int64_t spacing = 0;  // in kSameSpacing
  double velocity = 0.0;
};

bool by_shot_and_velocity(const Witness& x, const Witness& y) noexcept {
  return x.source != y.source ? x.source < y.source : x.velocity < y.velocity;
}
bool by_shot_spacing_and_velocity(const Witness& x, const Witness& y) noexcept {
  if (x.source != y.source) return x.source < y.source;
  return x.spacing != y.spacing ? x.spacing < y.spacing : x.velocity < y.velocity;
}

// The walk's phase velocities at frequency k, sorted by shot and velocity
// (by_velocity) and by shot, spacing and velocity (by_spacing); their
// number.
uint64_t collect_witnesses(const Candidates& c, const DoubleArray& frequencies, const Branches& branch,
                           const Int64Array& spacing, uint64_t k, DynArray<Witness>& by_velocity,
                           DynArray<Witness>& by_spacing) noexcept {
  uint64_t n = 0;
  for (uint64_t q = 0; q < c.count; ++q) {
    if (!walkable(c, q, k) || branch.off.at(q, k) != 0) continue;
    const double v = velocity_of_phase(c, frequencies, q, k, c.phase.at(q, k));
    if (!(v > 0.0)) continue;
    by_velocity.data[n] = by_spacing.data[n] = {c.pairs.data[q].source, spacing.data[q], v};
    ++n;
  }
  std::sort(by_velocity.data, by_velocity.data + n, by_shot_and_velocity);
  std::sort(by_spacing.data, by_spacing.data + n, by_shot_spacing_and_velocity);
  return n;
}

// How many witnesses of the shot, at other spacings than the pair's, lie
// within kWitnessAgreement of velocity v.
uint64_t witness_votes(const DynArray<Witness>& by_velocity, const DynArray<Witness>& by_spacing, uint64_t n,
                       uint64_t source, int64_t spacing, double v) noexcept {
  const double lo = v * (1.0 - kWitnessAgreement), hi = v * (1.0 + kWitnessAgreement);
  const Witness* begin = by_velocity.data;
  const Witness* end = begin + n;
  const auto all = std::upper_bound(begin, end, Witness{source, 0, hi}, by_shot_and_velocity) -
                   std::lower_bound(begin, end, Witness{source, 0, lo}, by_shot_and_velocity);
  begin = by_spacing.data;
  end = begin + n;
  const auto same = std::upper_bound(begin, end, Witness{source, spacing, hi}, by_shot_spacing_and_velocity) -
                    std::lower_bound(begin, end, Witness{source, spacing, lo}, by_shot_spacing_and_velocity);
  return static_cast<uint64_t>(all - same);
}

enum ChainChoice : uint64_t { kChecked, kWalked, kAlone, kChainChoices };

// Whether a chain's checked, walked and own-frequency branches differ
// anywhere its members are kept (end: the next chain's start or K).
bool chain_is_contested(const Candidates& c, const Branches& branch, uint64_t p, uint64_t first,
                        uint64_t end) noexcept {
  if (chain_turns(branch.start.at(p, first)) != 0.0) return true;
  for (uint64_t j = first; j < end; ++j) {
    if (walkable(c, p, j) && branch.off.at(p, j) == 0 && c.phase.at(p, j) != branch.alone.at(p, j)) return true;
  }
  return false;
}

// Puts a chain on the branch its witnesses agree with most: the checked
// one on a tie, the walk's next, each frequency's own unwrapping only when
// strictly better.
void take_chain_choice(Candidates& c, Branches& branch, uint64_t p, uint64_t first, uint64_t end,
                       const int64_t* votes) noexcept {
  uint64_t choice = kChecked;
  if (votes[kWalked] > votes[kChecked]) choice = kWalked;
  if (votes[kAlone] > std::max(votes[kChecked], votes[kWalked])) choice = kAlone;
  const double turns = choice == kChecked ? chain_turns(branch.start.at(p, first)) : 0.0;
  for (uint64_t j = first; j < end; ++j) {
    if (!walkable(c, p, j)) continue;
    if (choice == kAlone) {
      c.phase.at(p, j) = branch.alone.at(p, j);
      branch.off.at(p, j) = 0;
    } else if (branch.off.at(p, j) == 0) {
      c.phase.at(p, j) += turns * kTwoPi;
    }
  }
}

// A chain's own check can be misled where the ratio of phase to group
// velocity is near its bounds (a velocity rising with frequency, a slope
// from a short record's smeared spectrum), and the walk itself where the
// phases are not a smooth curve. The shot's pairs of other spacings are
// independent witnesses of the velocity at the same frequencies (pairs of
// one spacing share a fate); each chain takes the branch they agree with
// most. Without witnesses the check decides alone. Walking up the axis, a
// chain is settled when the next starts: its members lie below the
// frequency whose witnesses are read.
// Returns false when memory runs out.
bool settle_with_witnesses(Candidates& c, const DoubleArray& frequencies, Branches& branch) noexcept {
  const uint64_t K = frequencies.count;
  if (c.count == 0 || K == 0) return true;
  DynArray<Witness> by_velocity, by_spacing;
  Int64Array chain_first, spacing, votes;  // votes: candidate x choice, for its current chain
  ByteArray needed;                        // per frequency: a contested chain has a member there
  if (!by_velocity.resize(c.count) || !by_spacing.resize(c.count) || !chain_first.resize(c.count) ||
      !spacing.resize(c.count) || !votes.resize(c.count * kChainChoices) || !needed.resize(K)) {
    return false;
  }
  chain_first.fill(-1);
  needed.fill(0);
  votes.fill(0);
  for (uint64_t p = 0; p < c.count; ++p) {
    spacing.data[p] = std::llround((c.far_distance.data[p] - c.near_distance.data[p]) / kSameSpacing);
    for (uint64_t k = 0; k < K; ++k) {
      if (branch.start.at(p, k) == 0) continue;
      uint64_t end = k + 1;
      while (end < K && branch.start.at(p, end) == 0) ++end;
      if (!chain_is_contested(c, branch, p, k, end)) continue;
      branch.start.at(p, k) |= kContestedChain;
      for (uint64_t j = k; j < end; ++j) needed.data[j] = 1;
    }
  }
  const auto settle = [&](uint64_t p, uint64_t end) {
    const int64_t first = chain_first.data[p];
    if (first < 0 || (branch.start.at(p, static_cast<uint64_t>(first)) & kContestedChain) == 0) return;
    take_chain_choice(c, branch, p, static_cast<uint64_t>(first), end, votes.data + p * kChainChoices);
  };
  for (uint64_t k = 0; k < K; ++k) {
    const uint64_t n =
        needed.data[k] != 0 ? collect_witnesses(c, frequencies, branch, spacing, k, by_velocity, by_spacing) : 0;
    for (uint64_t p = 0; p < c.count; ++p) {
      const uint8_t code = branch.start.at(p, k);
      if (code != 0) {
        settle(p, k);
        chain_first.data[p] = static_cast<int64_t>(k);
        for (uint64_t option = 0; option < kChainChoices; ++option) votes.data[p * kChainChoices + option] = 0;
      }
      const int64_t first = chain_first.data[p];
      if (first < 0 || (branch.start.at(p, static_cast<uint64_t>(first)) & kContestedChain) == 0 ||
          !walkable(c, p, k) || branch.off.at(p, k) != 0) {
        continue;
      }
      const double turns = chain_turns(branch.start.at(p, static_cast<uint64_t>(first)));
      const double phases[kChainChoices] = {c.phase.at(p, k) + turns * kTwoPi, c.phase.at(p, k), branch.alone.at(p, k)};
      int64_t agree[kChainChoices] = {};
      for (uint64_t option = 0; option < kChainChoices; ++option) {
        // Equal phases have equal witnesses.
        if (option > 0 && phases[option] == phases[option - 1]) {
          agree[option] = agree[option - 1];
        } else if (option == kAlone && phases[kAlone] == phases[kChecked]) {
          agree[option] = agree[kChecked];
        } else {
          const double v = velocity_of_phase(c, frequencies, p, k, phases[option]);
          agree[option] = v > 0.0 ? static_cast<int64_t>(witness_votes(by_velocity, by_spacing, n,
                                                                        c.pairs.data[p].source, spacing.data[p], v))
                                  : 0;
        }
        votes.data[p * kChainChoices + option] += agree[option];
      }
    }
  }
  for (uint64_t p = 0; p < c.count; ++p) settle(p, K);
  return true;
}

// Returns false when memory runs out.
bool unwrap_and_measure(Candidates& c, const DoubleArray& frequencies, const ReferenceLine& line, double lo, double hi,
                        BranchMends& mends) noexcept {
  mends = {};
  const uint64_t K = frequencies.count;
  Branches branch;
  if (!branch.resize(c.count, K)) return false;
  for (uint64_t p = 0; p < c.count; ++p) {
    const double dx = c.far_distance.data[p] - c.near_distance.data[p];
    for (uint64_t k = 0; k < K; ++k) {
      const double f = frequencies.data[k];
      c.phase.at(p, k) = unwrap_towards(c.phase.at(p, k), kTwoPi * f * dx / line.at(f));
    }
    follow_pair_dispersion(c, frequencies, p, branch);
  }
  if (!settle_with_witnesses(c, frequencies, branch)) return false;
  for (uint64_t p = 0; p < c.count; ++p) {
    const double dx = c.far_distance.data[p] - c.near_distance.data[p];
    for (uint64_t k = 0; k < K; ++k) {
      if (branch.off.at(p, k) != 0) {
        ++mends.dropped;
      } else if (c.phase.at(p, k) != branch.alone.at(p, k)) {
        ++mends.moved;
      }
      const double f = frequencies.data[k];
      const double phase = c.phase.at(p, k);
      double lambda = -1.0, v = -1.0;
      if (phase != 0.0) {
        lambda = kTwoPi * dx / phase;
        v = lambda * f;
      }
      if (branch.off.at(p, k) != 0 || c.reject.at(p, k) != 0 || v <= 0.0 || v > hi || v < lo) lambda = v = -1.0;
      c.wavelength.at(p, k) = lambda;
      c.velocity.at(p, k) = v;
    }
  }
  return true;
}

// Says what the last pass's branch check changed, when it changed anything.
void log_branch_mends(const BranchMends& mends) noexcept {
  if (mends.moved == 0 && mends.dropped == 0) return;
  program_log_message(concat_wstring(
      concat_wstring(concat_wstring(wstring_from_narrow("Phase velocities put back on the branch of their neighbours: "),
                                    format_double(static_cast<double>(mends.moved))),
                     wstring_from_narrow(", dropped between branches: ")),
      format_double(static_cast<double>(mends.dropped))));
}

// The points (f, c) of every measured velocity and their root-mean-square
// distance from the line; false when there are none.
bool collect_points(const Candidates& c, const DoubleArray& frequencies, const ReferenceLine& line,
                    DoubleArray& f_points, DoubleArray& v_points, double& error) noexcept {
  uint64_t n = 0;
  for (uint64_t p = 0; p < c.count; ++p) {
    for (uint64_t k = 0; k < frequencies.count; ++k) n += c.velocity.at(p, k) != -1.0;
  }
  if (n == 0 || !f_points.resize(n) || !v_points.resize(n)) return false;
  double squares = 0.0;
  n = 0;
  for (uint64_t p = 0; p < c.count; ++p) {
    for (uint64_t k = 0; k < frequencies.count; ++k) {
      const double v = c.velocity.at(p, k);
      if (v == -1.0) continue;
      f_points.data[n] = frequencies.data[k];
      v_points.data[n] = v;
      const double d = v - line.at(frequencies.data[k]);
      squares += d * d;
      ++n;
    }
  }
  error = std::sqrt(squares / static_cast<double>(n));
  return true;
}

// Up to 21 passes of unwrapping and measuring; with refinement on, each pass
// refits the line until the error grows.
// Returns false when memory runs out.
bool refine_reference_line(const SeismicSettings& settings, Candidates& c, const DoubleArray& frequencies,
                           ReferenceLine& line, double lo, double hi) noexcept {
  const bool refine = settings.inv_autoadjust_vs_min_max;
  double previous = -1.0;
  BranchMends mends;
  for (uint64_t pass = 0; pass < kMaxRefinementPasses; ++pass) {
    if (refine) {
      log_value("VatFmin= ", std::round(line.v0));
      log_value("VatFmax= ", std::round(line.v1));
    }
    if (!unwrap_and_measure(c, frequencies, line, lo, hi, mends)) return false;
    if (!refine) break;
    DoubleArray f_points;
    DoubleArray v_points;
    double error = 0.0;
    // Without points there is no error and nothing to fit: the line stays.
    if (!collect_points(c, frequencies, line, f_points, v_points, error)) break;
    if (previous != -1.0 && error > previous) break;
    previous = error;
    log_value("Err= ", std::round(error));
    double slope = 0.0, intercept = 0.0;
    if (linear_regression(f_points, v_points, slope, intercept)) {
      line.v0 = slope * line.f_min + intercept;
      line.v1 = slope * line.f_max + intercept;
    }
  }
  log_branch_mends(mends);
  return true;
}

bool screen(const Candidates& c, const DoubleArray& frequencies, const ReferenceLine& line, Matrix& velocity,
            Matrix& wavelength) noexcept {
  if (!velocity.assign(c.velocity) || !wavelength.assign(c.wavelength)) return false;
  for (uint64_t p = 0; p < c.count; ++p) {
    const double dn = c.near_distance.data[p], df = c.far_distance.data[p], dx = df - dn;
    for (uint64_t k = 0; k < frequencies.count; ++k) {
      const double v = velocity.at(p, k), lambda = wavelength.at(p, k), ref = line.at(frequencies.data[k]);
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
  pairs.release();
  kept_velocity.release();
  kept_wavelength.release();
  if (n == 0) return true;
  if (!pairs.resize(n) || !kept_velocity.resize(n, K) || !kept_wavelength.resize(n, K)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t p = static_cast<uint64_t>(rows.data[i]);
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
  if (!(v_hi >= v_lo)) {
    log_text("Dispersion image: no phase velocity was measured");
    return true;
  }
  const uint64_t K = frequencies.count;
  Matrix image;
  DoubleArray axis;
  if (!image.resize(K, K) || !axis.resize(K)) return false;
  image.fill(1.0);
  for (uint64_t p = 0; p < velocity.rows; ++p) {
    for (uint64_t k = 0; k < velocity.cols; ++k) {
      const double v = velocity.at(p, k);
      if (!(v > 0.0)) continue;
      // All velocities equal: every one falls in the first bin.
      const double position = v_hi > v_lo ? (v - v_lo) / (v_hi - v_lo) * static_cast<double>(K - 1) : 0.0;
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
      points.at(n, 0) = (2.0 * N.x + S.x + 2.0 * F.x) / 5.0;
      points.at(n, 1) = (2.0 * N.y + S.y + 2.0 * F.y) / 5.0;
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
  pairs.release();
  velocities.release();
  if (!seismograms_are_consistent(sources, seismograms)) return false;
  Candidates c;
  if (!measure_pairs(settings, sources, receivers, seismograms, frequencies, c)) return false;

  ReferenceLine line;
  if (frequencies.count != 0) {
    line.f_min = frequencies.min_value();
    line.f_max = frequencies.max_value();
  }
  if (line.f_max == line.f_min) line.f_max = line.f_min + kSingleFrequencySpan;
  line.v0 = settings.inv_vs_min;
  line.v1 = settings.inv_vs_max;
  const double lo = 0.5 * std::min(settings.inv_vs_min, settings.inv_vs_max);
  const double hi = 2.0 * std::max(settings.inv_vs_min, settings.inv_vs_max);
  if (!refine_reference_line(settings, c, frequencies, line, lo, hi)) return false;

  Matrix screened_velocity;
  Matrix screened_wavelength;
  Matrix wavelengths;
  if (!screen(c, frequencies, line, screened_velocity, screened_wavelength) ||
      !keep_measured_pairs(c, screened_velocity, screened_wavelength, pairs, velocities, wavelengths)) {
    return false;
  }
  if (!show_dispersion_image(frequencies, velocities, viewer)) return false;
  if (settings.inv_computedefaultmodel) {
    return set_starting_model(sources, receivers, pairs, velocities, wavelengths, grid);
  }
  return true;
}
