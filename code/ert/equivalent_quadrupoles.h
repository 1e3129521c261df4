#pragma once
// Quadrupoles that measure the same thing: the same electrodes up to their
// order within a dipole, or with the current and potential dipoles
// exchanged. Used by the duplicate and reciprocal analysis.
#include <cstdint>

#include "core/dyn_array.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

// groups: index lists of quadrupoles (mode 0: one quadrupole each; mode 1:
// quadrupoles sharing M and N, as group_quadrupoles_by_id forms them); left
// sorted by their keys. Every set of equivalent groups found is appended to
// merged as one list: the quadrupoles of its first group, then those of
// each later equal group. A skipped quadrupole is never grouped; a group
// whose first quadrupole is skipped or already merged is passed over; the
// walk for equal groups ends at the first group of another length or other
// keys. exchange_counts (one per quadrupole: how often its electrodes were
// turned round) and exchanged_flags (1 where its dipoles were exchanged)
// are replaced. false after "Error: Memory"; merged is then unchanged.
bool find_equivalent_quadrupoles(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles, int mode,
                                 Int64ArrayArray& groups, Int64ArrayArray& merged, Int64Array& exchange_counts,
                                 ByteArray& exchanged_flags) noexcept;
