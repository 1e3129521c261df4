#pragma once
// SeismicPointSet: the source points or the receiver points of a seismic
// project. Every array holds one element per point in table order, except
// group_names (one per group, in order of first appearance). Positions and
// elevations are in metres.
//
// Invariants: every group value indexes group_names; count equals the
// number of x values after a load. A receiver group is the set of receivers
// one seismogram recorded; a receiver's channel is the row of its trace in
// that seismogram's trace matrix (sources keep channel empty).
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

struct SeismicPointSet {
  uint64_t count = 0;
  Int64Array group;    // index into group_names
  Int64Array id;       // zero-based number within the group
  Int64Array channel;  // receivers only: zero-based trace row
  DoubleArray x, y, z;
  DoubleArray elevation;
  ByteArray borehole;  // 1 in a borehole, 0 otherwise
  DoubleArray dir_x, dir_y, dir_z;
  WStringArray group_names;

  SeismicPointSet() noexcept = default;
  SeismicPointSet(const SeismicPointSet&) = delete;
  SeismicPointSet& operator=(const SeismicPointSet&) = delete;

  // count 0, every array emptied and freed.
  void clear() noexcept;
  // Copies count and every member; false when memory ran out.
  bool assign(const SeismicPointSet& source) noexcept;
  // The number of x values.
  uint64_t point_count() const noexcept { return x.count; }
  // Appends a copy of the last point (next id, and next channel when
  // with_channel), or the first point of a new group "Rec1"/"Src1" when the
  // set is empty, then renumbers the groups. false, the set unchanged, when
  // memory runs out.
  bool append_copy_of_last(bool with_channel) noexcept;
  // Sets id to 0, 1, 2, ... within each group, in table order.
  void number_within_groups() noexcept;
};
