#pragma once
// Multisource measurements: quadrupoles that share one potential pair and
// whose current pairs stand at the same electrode numbers on different
// cables are joined, n at a time, into measurements (rows sharing one id),
// then written back so that measurements with the same current pairs follow
// each other, numbered from 1.
#include <cstdint>

#include "core/dyn_array.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

// Advances a mask with k bytes set to the next k-subset (positions in
// lexicographic order): 1100, 1010, 1001, 0110, 0101, 0011. false when the
// mask was the last subset, has fewer than two bytes or has no byte set.
bool next_combination(ByteArray& mask) noexcept;

// Rewrites the whole quadrupole table as measurements of n sources. New rows carry the empty values of a new measurement.
// An electrode at infinity (-1) has no cable, and its number matches only
// another -1. When memory runs out "Error: Memory" is reported and the table
// stays as it was.
void group_multisource_measurements(uint64_t n, const ElectrodeTable& electrodes,
                                    QuadrupoleTable& quadrupoles) noexcept;
