#pragma once
// Joining instrument files of one measurement sequence, each recorded with
// its own transmitter set-up, into one dataset: the electrodes of every file
// on new cables "Cable_<n>", the quadrupoles renumbered onto them with the
// file's sequence ids as ids, then coincident electrodes (within 0.001 m)
// pooled and the quadrupoles reordered so that the rows of one sequence id
// stand together, grouped by current pair.
#include <cstdint>

#include "core/wstring.h"
#include "ert/exchange/instrument_binary.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

inline constexpr double kTransmitterPoolDistance = 0.001;

struct MultiTransmitterMerge {
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  InstrumentNumberPairs reference;  // the lists of the first file taken
  uint64_t counted_files = 0;
};

enum class TransmitterFile {
  kMerged,            // taken in (the first file included) and counted
  kInvalid,           // its lists differ from the reference, or do not fit its rows
  kElectrodesRefused  // its electrode columns could not be appended: nothing taken
};

// Takes one loaded file in (its tables and lists are consumed). A file
// whose sequence-id list is not one id per quadrupole, or whose quadrupoles
// name electrodes it does not hold, is invalid as well.
TransmitterFile add_transmitter_file(MultiTransmitterMerge& merge, ElectrodeTable& electrodes,
                                     QuadrupoleTable& quadrupoles, InstrumentNumberPairs& pairs) noexcept;

// Pools coincident electrodes and reorders the quadrupoles: ids in the
// order they first appear, within an id the current pairs (A, B) in the
// order they first appear, rows of a pair in their order. false when
// memory ran out (tables then as before the step that failed).
bool finish_transmitter_merge(MultiTransmitterMerge& merge) noexcept;

// The reorder alone, over any table.
bool group_by_sequence_and_current_pair(QuadrupoleTable& quadrupoles) noexcept;
