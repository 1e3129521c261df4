#pragma once
// GPS track placement: measurements whose records carry one GPS fix for the
// whole array (electrode x along the array, y across it) are laid on the
// track the fixes draw, in UTM metres (WGS 84), and snapped to a grid.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/grow_buffer.h"
#include "ert/exchange/imported_measurements.h"

// Easting and northing of every electrode of the records, element 4 i + e
// for electrode e (A, B, M, N) of record i. Positions are degrees in the
// records. A fix at (0, 0), one with a part that is not a finite number
// and, once the track is longer than five points, one far from the last
// valid ones is a missing fix, interpolated over the track. false, outputs
// empty, when the first record's x of A is not a number, when some fixes
// are missing and fewer than two are valid, or when memory runs short
// ("Error: Memory" reported). A track of one point lays the electrodes
// along the easting from it; a segment of zero length places at its first
// point.
bool track_positions(const GrowBuffer<InstrumentRecord>& records, DoubleArray& easting,
                     DoubleArray& northing) noexcept;

// Places the state's buffered GPS measurements and adds them in their order
// with z = 0 and no instrument number ("bin" files: the single-deviation
// rule; otherwise both deviations). The buffer is emptied. false, nothing
// added, when track_positions fails; true when there is nothing to place.
bool place_measurements_on_track(ImportReadState& state) noexcept;
