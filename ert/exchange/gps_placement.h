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
// records. A fix at (0, 0), one off the globe (latitude outside -90 to 90,
// longitude outside -180 to 180, or a part that is not a number) and, once
// the track is longer than five points, one far from the last valid ones is
// a missing fix, interpolated over the track. far_fix, when given, receives
// 1 + the first measurement whose fix lies 1000 m or more from every valid
// fix before it while the track is five points or fewer (too short to tell
// which is wrong; placed as it stands), else 0. false, outputs
// empty, when the first record's x of A is not a number, when some fixes
// are missing and fewer than two are valid, or when memory runs short
// ("Error: Memory" reported). A track of one point lays the electrodes
// along the easting from it; a segment of zero length places at its first
// point.
bool track_positions(const GrowBuffer<InstrumentRecord>& records, DoubleArray& easting, DoubleArray& northing,
                     uint64_t* far_fix = nullptr) noexcept;

// Places the state's buffered GPS measurements and adds them in their order
// with z = 0 and no instrument number ("bin" files: the single-deviation
// rule; otherwise both deviations). A far fix of a short track is reported
// as "Warning: The GPS fix of record " + its record number + " lies 1000 m
// or more from every fix before it, check the electrode positions imported
// from: " + the file. The buffer is emptied. false, nothing
// added, when track_positions fails; true when there is nothing to place.
bool place_measurements_on_track(ImportReadState& state) noexcept;
