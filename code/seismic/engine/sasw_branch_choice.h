#pragma once
// The branch (whole turns of 2 pi) of every phase difference of the
// surface-wave receiver pairs. A phase difference is measured modulo a turn;
// the velocity it gives depends on the turns added. The pairs of one shot
// at one frequency see one velocity through different spacings: their
// phase stack over slowness peaks where they agree, and that peak gives
// every pair its branch. Where the stack cannot tell branches apart (a shot
// of one spacing, or spacings all multiples of one), each pair's own walk
// along its frequencies decides, checked by the ratio of phase to group
// velocity. A value whose branch neither tells is dropped, not guessed.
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

// What the phases of each shot's pairs agree on, per shot (row) and
// frequency (column): the slowness where their stack peaks, the slowness
// span whose stack comes near that peak (every branch in it is plausible),
// and the peak's coherence (0 to 1; 0 where the shot has no phase there).
struct SaswPhaseStack {
  Matrix peak, plausible_lo, plausible_hi, coherence;
};

// The stacks over the slowness window 1/hi .. 1/lo. They do not depend on
// the branch of any phase, so one computation serves every unwrapping pass.
// Returns false when memory runs out.
bool stack_shot_phases(const SaswCandidates& c, uint64_t shots, const DoubleArray& frequencies, double lo, double hi,
                       SaswPhaseStack& stack) noexcept;

// Values of one unwrapping pass whose branch the choice changed.
struct SaswBranchMends {
  uint64_t moved = 0;    // put on another branch than the line's
  uint64_t dropped = 0;  // no branch could be told
};

// A phase usable by the branch choice: measured and not rejected.
bool sasw_phase_walkable(const SaswCandidates& c, uint64_t p, uint64_t k) noexcept;

// Puts every phase of c, unwrapped against the reference line, on its
// branch; off (candidate x frequency, sized here) marks the dropped ones.
// Returns false when memory runs out.
bool choose_sasw_branches(SaswCandidates& c, const DoubleArray& frequencies, const SaswPhaseStack& stack, ByteMatrix& off,
                          SaswBranchMends& mends) noexcept;
