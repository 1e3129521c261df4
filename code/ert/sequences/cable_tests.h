#pragma once
// Two geometry tests on the electrodes that the sequence wizard uses to
// pick its defaults and its screens.
#include <cstdint>

#include "core/dyn_array.h"
#include "ert/model/electrode_table.h"

// One byte per cable name: 1 when at least one electrode of that cable is
// not remote. single_line: exactly one byte is 1. false when memory runs
// out (mask then empty).
bool cables_in_use(const ElectrodeTable& electrodes, ByteArray& mask, bool& single_line) noexcept;

// true when every cable with more than two electrodes runs straight: for
// each three consecutive electrodes of the cable (table order, remote ones
// included) whose two steps have a horizontal length, the angle between the
// steps is at most 10 degrees. A table without cables counts as straight.
bool cables_are_straight(const ElectrodeTable& electrodes) noexcept;

// Per cable: how many of its electrodes are not remote, and whether it has
// electrodes that are all remote. Indices outside the cable names are
// ignored.
struct CableCounts {
  Int64Array in_use;       // electrodes that are not remote
  ByteArray all_remote;    // 1: at least one electrode, every one remote
};
bool count_cable_electrodes(const ElectrodeTable& electrodes, CableCounts& counts) noexcept;
