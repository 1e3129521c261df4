// The branch of every surface-wave phase difference: each shot's phase
// stack per frequency, and each pair's walk along its frequencies where the
// stack cannot tell.
#include "code/seismic/engine/sasw_branch_choice.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// How far a phase may lie from what its neighbours or its shot's stack
// predict (radians): farther, it is between two branches and belongs to
// neither.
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
// How far (a factor) a measured ratio may lie outside those bounds for the
// branch nearest them to be taken, and how much nearer than the next it
// must come.
constexpr double kRatioSlack = 3.0;
constexpr double kClearlyNearer = 1.5;
// A shot of this many spacings or fewer (a lone pair, a short line) has no
// witnesses to outvote one noisy check of a chain: the nearest branch is
// taken rather than the whole chain dropped.
constexpr int64_t kFewSpacings = 3;
// The most whole turns a chain's branch is moved by its check, and the
// phases it checks (in turns).
constexpr double kMaxBranchTurns = 2.0;
// Spacings closer than this (m) are one spacing in the stack; bins are
// wider where the highest frequency and the slowest velocity allow (a
// pair's phase at most pi / (4 kStackSamplesPerTurn) from its bin's), so
// that irregular receivers do not make every pair a spacing of its own.
constexpr double kSameSpacing = 1e-3;
// Stack samples per turn of the shot's widest spacing: a peak falls at
// most an eighth of a turn from a sample.
constexpr double kStackSamplesPerTurn = 8.0;
constexpr uint64_t kMaxStackSamples = 4096;
// A slowness whose stack reaches this share of the peak is as plausible as
// the peak: noise and a pair's own deviations move peaks by less.
constexpr double kPlausibleShare = 0.8;
// Below this coherence the shot's pairs do not agree on any velocity.
constexpr double kMinCoherence = 0.2;
// A jump of the stack's peak to a velocity this much faster than at the
// frequency before, holding within kSteadyShare of its mean over
// kSteadySpan (Hz), is another arrival than the surface wave.
constexpr double kArrivalJump = 1.25;
constexpr double kSteadyShare = 0.03;
constexpr double kSteadySpan = 10.0;

// One pair's phases across the frequency axis while its branch is chosen:
// the values the line gave (each frequency alone), which ones lie between
// branches, and which belong to a chain with no physical branch.
struct PairBranch {
  bool few_spacings = false;  // its shot's stack has few spacings to witness
  DoubleArray alone;     // phase per frequency as unwrapped against the line
  ByteArray off;         // 1: between branches, dropped
  ByteArray unphysical;  // 1: its chain's check found no physical branch
  bool resize(uint64_t n) noexcept { return n == 0 || (alone.resize(n) && off.resize(n) && unphysical.resize(n)); }
};

// The phase at f that the chain's last two members predict: a straight
// line through them carries the pair's group delay across the step. With
// one member, the same phase velocity.
double predicted_phase(const SaswCandidates& c, const DoubleArray& frequencies, uint64_t p, int64_t before, int64_t last,
                       double f) noexcept {
  const double f_last = frequencies.data[last], phase_last = c.phase.at(p, static_cast<uint64_t>(last));
  if (before < 0) return f_last > 0.0 ? phase_last * f / f_last : phase_last;
  const double f_before = frequencies.data[before], phase_before = c.phase.at(p, static_cast<uint64_t>(before));
  return phase_last + (phase_last - phase_before) * (f - f_last) / (f_last - f_before);
}

// The bound on the prediction's own error: the error of a straight line
// grows with the phase's curvature, at most kPhaseCurvature per metre
// between the receivers, and with the square of the step (radians).
double prediction_error_bound(const SaswCandidates& c, const DoubleArray& frequencies, uint64_t p, int64_t before,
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
// the fewest first; 0 when the line's branch is physical, NaN when none is.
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
  return NAN;
}

// Where no branch is physical, noise or a short record has moved the
// measured ratio (at a band's low end the true one is close to 1): the
// branch whose ratio comes nearest the physical range is taken, when it
// is within kRatioSlack of it and clearly nearer than any other; NaN
// otherwise.
template <typename GroupPhase>
double turns_to_nearest_ratio(double phase, const GroupPhase& group_phase) noexcept {
  double best = NAN, best_gap = INFINITY, second_gap = INFINITY;
  for (const double t : {0.0, 1.0, -1.0, 2.0, -2.0}) {
    const double moved = phase + t * kTwoPi, group = group_phase(t);
    if (!(moved > 0.0) || !(group > 0.0)) continue;
    const double ratio = group / moved;
    const double gap =
        std::max({0.0, std::log(kMinPhaseToGroupVelocity / ratio), std::log(ratio / kMaxPhaseToGroupVelocity)});
    if (gap < best_gap) {
      second_gap = best_gap;
      best_gap = gap;
      best = t;
    } else {
      second_gap = std::min(second_gap, gap);
    }
  }
  if (!(best_gap <= std::log(kRatioSlack)) || second_gap - best_gap < std::log(kClearlyNearer)) return NAN;
  return best;
}

// A chain's branch as a whole, decided at its lowest frequency (fewest
// turns, least ambiguous) by the ratio of phase to group velocity there. A
// turn up or down changes the phase and not the chain's own slope, so a
// wrong branch shows. A chain of one phase takes its slope from the
// previous chain's last phase (previous, -1 when none); a turn then moves
// the slope too. Only phases within two turns are checked: beyond, a turn
// moves the ratio less than the slope's own error does. The line's branch
// stays when it is physical; otherwise the nearest physical branch is taken
// for every member. A chain with no physical branch is marked so.
void settle_chain_branch(SaswCandidates& c, const DoubleArray& frequencies, uint64_t p, PairBranch& branch,
                         int64_t previous, uint64_t first, uint64_t last) noexcept {
  const double phase = c.phase.at(p, first), f = frequencies.data[first];
  if (phase > kMaxBranchTurns * kTwoPi) return;
  int64_t slope_end = -1;
  for (uint64_t k = first + 1; k <= last; ++k) {
    if (!sasw_phase_walkable(c, p, k) || branch.off.data[k] != 0) continue;
    slope_end = static_cast<int64_t>(k);
    if (frequencies.data[k] - frequencies.data[first] >= kSlopeSpan) break;
  }
  double turns = 0.0;
  if (slope_end >= 0) {
    const double slope = (c.phase.at(p, static_cast<uint64_t>(slope_end)) - phase) / (frequencies.data[slope_end] - f);
    const auto group_phase = [&](double) { return f * slope; };
    turns = turns_to_physical_ratio(phase, group_phase);
    if (std::isnan(turns) && branch.few_spacings) turns = turns_to_nearest_ratio(phase, group_phase);
  } else if (previous >= 0) {
    const double f_previous = frequencies.data[previous], phase_previous = c.phase.at(p, static_cast<uint64_t>(previous));
    turns = turns_to_physical_ratio(
        phase, [&](double t) { return f * (phase + t * kTwoPi - phase_previous) / (f - f_previous); });
  }
  if (std::isnan(turns)) {
    for (uint64_t k = first; k <= last; ++k) branch.unphysical.data[k] = 1;
    return;
  }
  if (turns == 0.0) return;
  for (uint64_t k = first; k <= last; ++k) {
    if (sasw_phase_walkable(c, p, k) && branch.off.data[k] == 0) c.phase.at(p, k) += turns * kTwoPi;
  }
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
void follow_pair_dispersion(SaswCandidates& c, const DoubleArray& frequencies, uint64_t p, PairBranch& branch) noexcept {
  const uint64_t K = frequencies.count;
  for (uint64_t k = 0; k < K; ++k) {
    branch.alone.data[k] = c.phase.at(p, k);
    branch.off.data[k] = 0;
    branch.unphysical.data[k] = 0;
  }
  int64_t previous = -1, first = -1, before = -1, last = -1, first_off = -1;
  uint64_t off_in_a_row = 0;
  for (uint64_t k = 0; k < K; ++k) {
    if (!sasw_phase_walkable(c, p, k)) continue;
    double& phase = c.phase.at(p, k);
    if (last >= 0) {
      const double predicted = predicted_phase(c, frequencies, p, before, last, frequencies.data[k]);
      const double turns = std::round((phase - predicted) / kTwoPi);
      const double bound = prediction_error_bound(c, frequencies, p, before, last, frequencies.data[k]);
      if (bound > std::numbers::pi) {
        // The prediction cannot tell the branch: a new chain starts here.
        settle_chain_branch(c, frequencies, p, branch, previous, static_cast<uint64_t>(first),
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
          branch.off.data[k] = 1;
          continue;
        }
        settle_chain_branch(c, frequencies, p, branch, previous, static_cast<uint64_t>(first),
                            static_cast<uint64_t>(last));
        previous = last;
        for (int64_t j = first_off; j < static_cast<int64_t>(k); ++j) branch.off.data[j] = 0;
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
    settle_chain_branch(c, frequencies, p, branch, previous, static_cast<uint64_t>(first), static_cast<uint64_t>(last));
  }
}

// The spacing of candidate p, in bins of the given width.
int64_t spacing_key(const SaswCandidates& c, uint64_t p, double bin) noexcept {
  return std::llround((c.far_distance.data[p] - c.near_distance.data[p]) / bin);
}

// The candidates begin .. end - 1 of one shot, each with the index of its
// spacing bin among the shot's occupied bins (group, sized to the
// candidates); the bins' mean spacings in metres, ascending. False when
// memory runs out.
bool group_spacings(const SaswCandidates& c, uint64_t begin, uint64_t end, double bin, Int64Array& group,
                    DoubleArray& spacings) noexcept {
  Int64Array keys, members;
  if (!keys.resize(end - begin)) return false;
  for (uint64_t p = begin; p < end; ++p) keys.data[p - begin] = spacing_key(c, p, bin);
  std::sort(keys.data, keys.data + keys.count);
  const uint64_t n = static_cast<uint64_t>(std::unique(keys.data, keys.data + keys.count) - keys.data);
  if (!spacings.resize(n) || !members.resize(n)) return false;
  spacings.fill(0.0);
  members.fill(0);
  for (uint64_t p = begin; p < end; ++p) {
    const int64_t* at = std::lower_bound(keys.data, keys.data + n, spacing_key(c, p, bin));
    const uint64_t g = static_cast<uint64_t>(at - keys.data);
    group.data[p] = static_cast<int64_t>(g);
    spacings.data[g] += c.far_distance.data[p] - c.near_distance.data[p];
    ++members.data[g];
  }
  for (uint64_t g = 0; g < n; ++g) spacings.data[g] /= static_cast<double>(members.data[g]);
  return true;
}

// The stack of one shot at angular frequency omega: sums holds, per
// spacing, the sum of the unit phasors of its pairs, and count their
// number. Fills the shot's column k of the stack; returns the peak's
// slowness, NaN when memory runs out.
double stack_one_frequency(const ComplexArray& sums, const DoubleArray& spacings, uint64_t count, double omega,
                         double s_lo, double s_hi, ComplexArray& phasor, ComplexArray& turn, DoubleArray& power,
                         SaswPhaseStack& stack, uint64_t shot, uint64_t k) noexcept {
  double widest = 0.0;
  for (uint64_t g = 0; g < sums.count; ++g) {
    if (sums.data[g] != std::complex<double>(0.0, 0.0)) widest = spacings.data[g];
  }
  const uint64_t samples = std::clamp<uint64_t>(
      static_cast<uint64_t>(std::ceil((s_hi - s_lo) * omega * widest / kTwoPi * kStackSamplesPerTurn)) + 1, 2,
      std::min<uint64_t>(power.count, kMaxStackSamples));
  const double step = (s_hi - s_lo) / static_cast<double>(samples - 1);
  // Each spacing's phasor turns by a fixed angle per sample: the stack is
  // a sum of rotations, not of exponentials.
  for (uint64_t g = 0; g < sums.count; ++g) {
    phasor.data[g] = sums.data[g] * std::polar(1.0, -omega * spacings.data[g] * s_lo);
    turn.data[g] = std::polar(1.0, -omega * spacings.data[g] * step);
  }
  double best = 0.0;
  uint64_t peak = 0;
  for (uint64_t j = 0; j < samples; ++j) {
    std::complex<double> sum(0.0, 0.0);
    for (uint64_t g = 0; g < sums.count; ++g) {
      sum += phasor.data[g];
      phasor.data[g] *= turn.data[g];
    }
    power.data[j] = std::abs(sum);
    if (power.data[j] > best) {
      best = power.data[j];
      peak = j;
    }
  }
  // Each run of samples near the peak is one lobe. A sample's neighbours up
  // to a step away are as plausible as it is. A peak at the window's edge
  // is the flank of one beyond it: the window alone does not bound the
  // plausible slownesses on that side.
  stack.lobes_begin.at(shot, k) = static_cast<int64_t>(stack.lobe_lo.count);
  for (uint64_t j = 0; j < samples; ++j) {
    if (power.data[j] < kPlausibleShare * best) continue;
    const uint64_t first = j;
    while (j + 1 < samples && power.data[j + 1] >= kPlausibleShare * best) ++j;
    const double lo = first == 0 && peak == 0 ? 0.0 : s_lo + step * (static_cast<double>(first) - 1.0);
    const double hi = j + 1 == samples && peak + 1 == samples ? INFINITY : s_lo + step * (static_cast<double>(j) + 1.0);
    if (!stack.lobe_lo.push_back(lo) || !stack.lobe_hi.push_back(hi)) return NAN;
  }
  stack.lobes_end.at(shot, k) = static_cast<int64_t>(stack.lobe_lo.count);
  stack.plausible_lo.at(shot, k) = stack.lobe_lo.data[stack.lobes_begin.at(shot, k)];
  stack.plausible_hi.at(shot, k) = stack.lobe_hi.data[stack.lobe_hi.count - 1];
  stack.coherence.at(shot, k) = best / static_cast<double>(count);
  return s_lo + step * static_cast<double>(peak);
}

// The surface wave's phase velocity changes smoothly with frequency. Where
// the stack's peak jumps to a much faster velocity that then holds still
// over kSteadySpan (an air wave, a direct body wave), another arrival
// dominates the shot: the surface wave's phase cannot be measured there,
// and those frequencies are given no coherence. A higher mode, also
// reached by a jump, keeps dispersing. peaks: the stack's peak slowness
// per frequency, NaN where the shot has no phase.
void drop_steady_arrival(const DoubleArray& frequencies, const DoubleArray& peaks, SaswPhaseStack& stack,
                         uint64_t shot) noexcept {
  const uint64_t K = frequencies.count;
  const auto counts = [&](uint64_t k) {
    return !std::isnan(peaks.data[k]) && stack.coherence.at(shot, k) >= kMinCoherence;
  };
  int64_t track = -1;
  for (uint64_t k = 0; k < K; ++k) {
    if (!counts(k)) continue;
    if (track >= 0 && peaks.data[track] > kArrivalJump * peaks.data[k]) {
      uint64_t end = k;
      double sum = peaks.data[k];
      for (uint64_t j = k + 1; j < K && counts(j); ++j) {
        const double mean = sum / static_cast<double>(j - k);
        if (std::fabs(peaks.data[j] / mean - 1.0) > kSteadyShare) break;
        sum += peaks.data[j];
        end = j;
      }
      if (frequencies.data[end] - frequencies.data[k] >= kSteadySpan) {
        for (uint64_t j = k; j <= end; ++j) stack.coherence.at(shot, j) = 0.0;
        k = end;
        continue;
      }
    }
    track = static_cast<int64_t>(k);
  }
}

// Puts the phase on the one branch the stack's plausible span allows,
// when it allows one; a phase farther than kBranchTolerance from every
// plausible slowness on that branch is between branches, and a stack of no
// coherence tells nothing.
uint8_t place_by_stack(const SaswCandidates& c, const DoubleArray& frequencies, const SaswPhaseStack& stack,
                       uint64_t p, uint64_t k, double& phase) noexcept {
  const uint64_t shot = static_cast<uint64_t>(c.shot.data[p]);
  if (stack.coherence.at(shot, k) < kMinCoherence) return kSaswBranchDropped;
  const double scale = kTwoPi * frequencies.data[k] * (c.far_distance.data[p] - c.near_distance.data[p]);
  const double lowest = scale * stack.plausible_lo.at(shot, k), highest = scale * stack.plausible_hi.at(shot, k);
  const double turns = std::round((lowest - phase) / kTwoPi);
  if (turns != std::round((highest - phase) / kTwoPi)) return kSaswBranchUndecided;
  phase += turns * kTwoPi;
  if (phase < lowest - kBranchTolerance || phase > highest + kBranchTolerance) return kSaswBranchDropped;
  return kSaswBranchDecided;
}

// Whether a walked phase lies in one of the stack's lobes: between two
// lobes the shot's spacings disagree with it, though their hull holds it.
bool walk_agrees_with_stack(const SaswCandidates& c, const DoubleArray& frequencies, const SaswPhaseStack& stack,
                            uint64_t p, uint64_t k, double phase) noexcept {
  const uint64_t shot = static_cast<uint64_t>(c.shot.data[p]);
  const double scale = kTwoPi * frequencies.data[k] * (c.far_distance.data[p] - c.near_distance.data[p]);
  for (int64_t i = stack.lobes_begin.at(shot, k); i < stack.lobes_end.at(shot, k); ++i) {
    if (phase >= scale * stack.lobe_lo.data[i] - kBranchTolerance &&
        phase <= scale * stack.lobe_hi.data[i] + kBranchTolerance) {
      return true;
    }
  }
  return false;
}

// Every phase's verdict and, where decided, its phase on that branch.
bool place_all_by_stack(const SaswCandidates& c, const DoubleArray& frequencies, SaswPhaseStack& stack) noexcept {
  const uint64_t K = frequencies.count;
  if (!stack.verdict.resize(c.count, K) || !stack.placed.resize(c.count, K) || !stack.walked.resize(c.count)) {
    return false;
  }
  for (uint64_t p = 0; p < c.count; ++p) {
    stack.walked.data[p] = 0;
    for (uint64_t k = 0; k < K; ++k) {
      double phase = c.phase.at(p, k);
      const uint8_t verdict =
          sasw_phase_walkable(c, p, k) ? place_by_stack(c, frequencies, stack, p, k, phase) : kSaswBranchUnmeasured;
      stack.verdict.at(p, k) = verdict;
      stack.placed.at(p, k) = phase;
      if (verdict == kSaswBranchUndecided) stack.walked.data[p] = 1;
    }
  }
  return true;
}

}  // namespace

bool sasw_phase_walkable(const SaswCandidates& c, uint64_t p, uint64_t k) noexcept {
  return c.reject.at(p, k) == 0 && c.phase.at(p, k) != 0.0;
}

bool stack_shot_phases(const SaswCandidates& c, uint64_t shots, const DoubleArray& frequencies, double lo, double hi,
                       SaswPhaseStack& stack) noexcept {
  const uint64_t K = frequencies.count;
  if (shots == 0 || K == 0 || c.count == 0) return true;
  if (!stack.plausible_lo.resize(shots, K) || !stack.plausible_hi.resize(shots, K) ||
      !stack.coherence.resize(shots, K) || !stack.spacings.resize(shots) || !stack.lobes_begin.resize(shots, K) ||
      !stack.lobes_end.resize(shots, K)) {
    return false;
  }
  stack.spacings.fill(0);
  stack.coherence.fill(0.0);
  stack.lobes_begin.fill(0);
  stack.lobes_end.fill(0);
  stack.lobe_lo.keep_first(0);
  stack.lobe_hi.keep_first(0);
  Int64Array group;
  DoubleArray spacings, power;
  ComplexArray sums, phasor, turn;
  DoubleArray peaks;
  if (!group.resize(c.count) || !power.resize(kMaxStackSamples) || !peaks.resize(K)) return false;
  if (!(lo > 0.0) || !(hi >= lo) || !std::isfinite(hi)) {
    // No slowness window to stack over: every branch is left to the walks.
    stack.plausible_lo.fill(0.0);
    stack.plausible_hi.fill(INFINITY);
    stack.coherence.fill(1.0);
    if (!stack.lobe_lo.push_back(0.0) || !stack.lobe_hi.push_back(INFINITY)) return false;
    stack.lobes_end.fill(1);
    return place_all_by_stack(c, frequencies, stack);
  }
  const double s_lo = 1.0 / hi, s_hi = 1.0 / lo;
  const double f_max = frequencies.max_value();
  const double bin = f_max > 0.0 ? std::max(kSameSpacing, lo / (4.0 * kStackSamplesPerTurn * f_max)) : kSameSpacing;
  for (uint64_t begin = 0, end = 0; begin < c.count; begin = end) {
    end = begin + 1;
    while (end < c.count && c.shot.data[end] == c.shot.data[begin]) ++end;
    const uint64_t shot = static_cast<uint64_t>(c.shot.data[begin]);
    if (!group_spacings(c, begin, end, bin, group, spacings) || !sums.resize(spacings.count) ||
        !phasor.resize(spacings.count) || !turn.resize(spacings.count)) {
      return false;
    }
    stack.spacings.data[shot] = static_cast<int64_t>(spacings.count);
    for (uint64_t k = 0; k < K; ++k) {
      sums.fill(std::complex<double>(0.0, 0.0));
      uint64_t count = 0;
      for (uint64_t p = begin; p < end; ++p) {
        if (!sasw_phase_walkable(c, p, k)) continue;
        sums.data[group.data[p]] += std::polar(1.0, c.phase.at(p, k));
        ++count;
      }
      peaks.data[k] = NAN;
      if (count == 0) continue;
      peaks.data[k] = stack_one_frequency(sums, spacings, count, kTwoPi * frequencies.data[k], s_lo, s_hi, phasor,
                                          turn, power, stack, shot, k);
      if (std::isnan(peaks.data[k])) return false;
    }
    drop_steady_arrival(frequencies, peaks, stack, shot);
  }
  return place_all_by_stack(c, frequencies, stack);
}

namespace {

// Pair p's branches: the stack's where it decided; the pair's walk, when
// some value is left undecided, and only a walked value that the stack
// finds plausible and whose chain has a physical branch is kept.
void choose_pair_branches(SaswCandidates& c, const DoubleArray& frequencies, const SaswPhaseStack& stack, uint64_t p,
                          PairBranch& branch, ByteMatrix& off) noexcept {
  const uint64_t K = frequencies.count;
  const bool walked = stack.walked.data[p] != 0;
  branch.few_spacings = stack.spacings.data[c.shot.data[p]] <= kFewSpacings;
  if (walked) follow_pair_dispersion(c, frequencies, p, branch);
  for (uint64_t k = 0; k < K; ++k) {
    off.at(p, k) = 0;
    const uint8_t verdict = stack.verdict.at(p, k);
    if (verdict == kSaswBranchDecided) {
      c.phase.at(p, k) = stack.placed.at(p, k);
    } else if (verdict == kSaswBranchDropped) {
      off.at(p, k) = 1;
    } else if (verdict == kSaswBranchUndecided &&
               (branch.off.data[k] != 0 || branch.unphysical.data[k] != 0 ||
                !walk_agrees_with_stack(c, frequencies, stack, p, k, c.phase.at(p, k)))) {
      c.phase.at(p, k) = branch.alone.data[k];
      off.at(p, k) = 1;
    }
  }
}

}  // namespace

bool choose_sasw_branches(SaswCandidates& c, const DoubleArray& frequencies, const SaswPhaseStack& stack,
                          bool every_pair, ByteMatrix& off) noexcept {
  const uint64_t K = frequencies.count;
  if (c.count == 0 || K == 0) return true;
  PairBranch branch;
  if (!branch.resize(K) || (off.rows != c.count && !off.resize(c.count, K))) return false;
  for (uint64_t p = 0; p < c.count; ++p) {
    if (every_pair || stack.walked.data[p] != 0) choose_pair_branches(c, frequencies, stack, p, branch, off);
  }
  return true;
}
