#pragma once
// Keeping the quadrupole table in step with electrode edits: geometric
// factors, dense ids, deleting electrodes together with the measurements
// that use them, merging close electrodes, and two id queries.
//
// An electrode index of -1 (the electrode at infinity) stays -1 through
// every operation here. Consumed lists are freed on every path.
#include <cstdint>

#include "core/dyn_array.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

// Exchanges the whole contents of two tables (cannot fail): results built
// beside a table are installed this way.
void swap_table_contents(ElectrodeTable& a, ElectrodeTable& b) noexcept;
void swap_table_contents(QuadrupoleTable& a, QuadrupoleTable& b) noexcept;

// K of every quadrupole from the electrode table (-1 through the remote
// pole of its role); a row naming a position the table does not hold keeps
// its previous K, and the rows after it are still updated.
void update_geometric_factors(QuadrupoleTable& quadrupoles, ElectrodeTable& electrodes) noexcept;

// The k-th smallest distinct id becomes k (from 1); rows sharing an id
// still share one.
void renumber_ids(QuadrupoleTable& quadrupoles) noexcept;

// Deletes the listed electrode positions and every measurement (all rows of
// its id) that used one of them; the remaining quadrupoles are renumbered
// to the new positions and their ids made dense. false when memory ran out
// (tables then unchanged).
bool delete_electrodes_with_quadrupoles(Int64Array positions, ElectrodeTable& electrodes,
                                        QuadrupoleTable& quadrupoles) noexcept;

// Every electrode within distance (3D, inclusive; NaN counts as close) of an
// earlier one is removed and the quadrupoles point at the last earlier
// electrode within distance in its place (through chains). removed, when
// given, receives the number deleted. false when memory ran out (tables
// unchanged).
bool merge_close_electrodes(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, double distance,
                            uint64_t* removed) noexcept;

// Sets skip(i) and the skip flag of every row with the same id to value;
// nothing for i past the count or the skip column.
void set_skip_same_id(QuadrupoleTable& quadrupoles, uint64_t i, uint8_t value) noexcept;

// true when two rows share an id; false when the id column's length is not
// the count.
bool has_repeated_ids(const QuadrupoleTable& quadrupoles) noexcept;
