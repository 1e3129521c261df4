#pragma once
// The cable combination stage of sequence generation: every allowed choice
// of cables for A, B (transmitting) and M, N (receiving) is laid out side by
// side in a slot matrix, each cable running from the end that faces the
// others, and the cable-mode generators run on that matrix.
//
// Slot matrix: 4 columns (A, B, M, N cable), R rows; a cell holds the index
// in the cable copy of the electrode at that position along the column's
// cable, or kEmptySlot. The cable copy is sorted by cable and id, ids 0 ..
// n - 1 on every cable.
#include <cstdint>

#include "core/matrix.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/sequence/sequence_parameters.h"

inline constexpr int64_t kEmptySlot = -2;

// A cable-mode generator: appends its rows for one slot matrix to the table.
// cables is only read (its remote-pole cache may be filled).
using CableGenerator = bool (*)(const Int64Matrix& slots, const SequenceParameters& params, ElectrodeTable& cables,
                                QuadrupoleTable& cable_table) noexcept;

// The generators by array type; a null entry generates nothing. Equatorial
// dipole-dipole has no cable form.
struct CableGenerators {
  CableGenerator pp = nullptr;
  CableGenerator pd = nullptr;
  CableGenerator dd = nullptr;
  CableGenerator wn = nullptr;
  CableGenerator ws = nullptr;
  CableGenerator gr = nullptr;
};

// Cables for the A, B, M and N columns, and whether each column runs
// forward (position = id) or backward (position 0 at the cable's far end).
struct CableCombination {
  uint64_t cable[4] = {0, 0, 0, 0};
  bool forward[4] = {true, true, true, true};
};

// Orients the columns of the combination from the horizontal distances
// between the first and last usable (neither skip nor remote) electrodes of
// the four cables: A and M start at the pair of ends that face each other,
// B and N follow A. false when one of the cables has no usable electrode.
bool orient_cable_columns(const ElectrodeTable& cables, CableCombination& combination) noexcept;

// Sizes slots to 4 columns and enough rows for every column and fills it.
// A forward column holds usable electrode e at row id(e); a backward one at
// row (largest id on the cable) - id(e), so skipped and remote electrodes
// keep their places at both ends. Rows never fall outside the matrix.
// false when the matrix cannot be allocated (slots empty, nothing reported).
bool fill_slot_matrix(const ElectrodeTable& cables, const CableCombination& combination, Int64Matrix& slots) noexcept;

// Runs the generators for every combination tA, tB over the cables marked
// in ModeCable_TXs and rM, rN over those marked in ModeCable_RXs (tA
// slowest, rN fastest), each array type when its flag and the pairing rules
// allow it. A failed generator prints a warning and the stage goes on.
// The rows reach cable_table in one append at the end. false only when
// memory runs out ("Error: Memory", node aborted; when it was the slot
// matrix, the rows of the combinations before are in the table).
bool run_cable_stage(ProgressNode& node, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table, const CableGenerators& generators) noexcept;
