#pragma once
// Renumbering of the electrodes along their cables before the cable-mode
// generators run: the position of an electrode on its cable is its id, so
// each cable is numbered along a short open path through its electrodes,
// and cables are turned end for end where that brings their first
// electrodes closer together.
//
// The cable copy is a copy of the workspace electrode table sorted by cable
// and id (same count, same order): cable c occupies the positions off(c) ..
// off(c) + n(c) - 1. Electrodes whose cable index is not below the number
// of cable names belong to no cable; they keep their positions.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

using UInt64Array = DynArray<uint64_t>;

// Length of the open path through the electrodes in path order (order[0 ..
// n - 1], local indices into distances) with the entries at positions a and
// b exchanged (a == b: none): the closed tour minus its longest step. p and
// q get the positions the longest step leaves and reaches (the first of
// equal steps wins); 0, 0 and a length of 0 when n is 0.
double open_path_length(const Matrix& distances, const uint64_t* order, uint64_t n, uint64_t a, uint64_t b,
                        uint64_t& p, uint64_t& q) noexcept;

// End-distance matrices: element a + 2 b of ends holds, at (i, j), the
// distance between end a of cable i and end b of cable j (end 0 the first
// electrode, end 1 the last). has_ends[c] is 0 for a cable without
// electrodes. The sum over ordered pairs of distinct cables of the distance
// between their chosen starts: the last electrode for a flipped cable, the
// first otherwise; cable trial counts with its flag inverted (-1: none).
double cable_end_cost(const MatrixArray& ends, const ByteArray& has_ends, const ByteArray& flips,
                      int64_t trial) noexcept;

// Rewrites cables (the sorted copy of workspace) as described above.
// path_map[s]: the workspace index of the electrode that position s holds
// after the path ordering; flip_map[s]: the position, before flipping, whose
// electrode s holds after flipping. The workspace is only read. false after
// "Error: Memory" (node aborted), or when the copy does not match the
// workspace in size (node aborted, nothing changed).
bool optimise_cable_paths(ProgressNode& node, ElectrodeTable& cables, const ElectrodeTable& workspace,
                          UInt64Array& path_map, UInt64Array& flip_map) noexcept;

// Every electrode index s other than -1 in the table becomes
// path_map[flip_map[s]]: the same electrode in the workspace table. Indices
// outside the maps are left as they are.
void translate_cable_rows(QuadrupoleTable& table, const UInt64Array& path_map, const UInt64Array& flip_map) noexcept;
