#pragma once
// The branch (whole turns of 2 pi) of every phase difference of the
// surface-wave receiver pairs. A phase difference is measured modulo a turn;
// the velocity it gives depends on the turns added. The pairs of one shot
// at one frequency see one velocity through different spacings: their
// phase stack over slowness peaks where they agree, and that peak gives
// every pair its branch. Where the stack cannot tell branches apart (a shot
// of one spacing, or spacings all multiples of one), each pair's own walk
// along its frequencies decides, checked by the ratio of phase to group
// velocity (a shot of few spacings, with no witness against one noisy
// check, takes the branch nearest that ratio's bounds) and kept only where
// it falls in one of the stack's lobes, not merely between two. A peak on
// the window's edge bounds nothing on that side. Where the stack's peak jumps
// to a faster arrival that holds still (an air wave), the surface wave is
// not measured and the shot's values there are dropped. A value whose
// branch neither tells is dropped, not guessed.
//
// Units: metres, seconds, Hz, radians; slowness in s/m.
#include <cstdint>

#include "code/seismic/engine/sasw_inversion.h"
#include "core/dyn_array.h"
#include "core/matrix.h"

// Candidate pairs with their measurements (one row per candidate); the
// rows of one shot are contiguous.
struct SaswCandidates {
  SaswPairTable pairs;
  Int64Array shot;  // the seismogram each candidate belongs to
  DoubleArray near_distance, far_distance;
  Matrix phase;       // candidate x frequency: phase difference near - far
  ByteMatrix reject;  // candidate x frequency
  Matrix velocity;    // candidate x frequency; -1 missing
  Matrix wavelength;  // candidate x frequency; -1 missing
  uint64_t count = 0;
};

// What a shot's stack says of one phase.
constexpr uint8_t kSaswBranchDecided = 0;    // one branch is plausible
constexpr uint8_t kSaswBranchUndecided = 1;  // several are: the pair's walk decides
constexpr uint8_t kSaswBranchDropped = 2;    // between branches, or no coherence
constexpr uint8_t kSaswBranchUnmeasured = 3;  // rejected or not measured

// What the phases of each shot's pairs agree on, per shot (row) and
// frequency (column): the slowness span whose stack comes near its peak
// (every branch in it is plausible) and the peak's coherence (0 to 1; 0
// where the shot has no phase there). Per candidate and frequency, the
// verdict and, where decided, the phase on the decided branch; per
// candidate whether any of its phases is left to its walk. The span is the
// hull of the lobes (separate runs near the peak); lobe_lo/lobe_hi
// [lobes_begin .. lobes_end) of a shot and frequency are its lobes.
struct SaswPhaseStack {
  Matrix plausible_lo, plausible_hi, coherence;
  DoubleArray lobe_lo, lobe_hi;
  Int64Matrix lobes_begin, lobes_end;
  ByteMatrix verdict;
  Matrix placed;
  ByteArray walked;
  Int64Array spacings;  // per shot: its distinct spacings (0 without a window)
};

// The stacks over the slowness window 1/hi .. 1/lo. They do not depend on
// the branch of any phase, so one computation serves every unwrapping pass.
// Returns false when memory runs out.
bool stack_shot_phases(const SaswCandidates& c, uint64_t shots, const DoubleArray& frequencies, double lo, double hi,
                       SaswPhaseStack& stack) noexcept;

// A phase usable by the branch choice: measured and not rejected.
bool sasw_phase_walkable(const SaswCandidates& c, uint64_t p, uint64_t k) noexcept;

// Puts the phases of c on their branches, those of every pair or only of
// the pairs that walk (stack.walked; the others do not depend on the
// line); off (candidate x frequency, sized here) marks the dropped ones.
// The phases of the pairs that walk must be unwrapped against the
// reference line first: that is where their walk starts. Returns false
// when memory runs out.
bool choose_sasw_branches(SaswCandidates& c, const DoubleArray& frequencies, const SaswPhaseStack& stack,
                          bool every_pair, ByteMatrix& off) noexcept;
