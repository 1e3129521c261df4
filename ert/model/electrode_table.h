#pragma once
// ElectrodeTable: the electrodes of a survey as parallel columns (row i of
// every column is electrode i), plus the four remote poles that stand in for
// an electrode at infinity (index -1) in the roles A, B, M, N.
//
// Invariant: every per-electrode column (x .. electrode_id, skip, roll)
// holds exactly count elements after every operation that succeeds;
// cable_names is not per electrode (cable_index points into it).
// Coordinates and elevations are metres in one Cartesian frame.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

struct QuadrupoleTable;

// Roles of the remote poles; pole r is remote_poles[3 r .. 3 r + 2] (x, y, z).
enum PoleRole : int { kPoleA = 0, kPoleB = 1, kPoleM = 2, kPoleN = 3 };

// Distance of computed remote poles when the survey has no extent, metres.
inline constexpr double kFarPoleDistance = 1000000.0;

struct ElectrodeTable {
  double remote_poles[12];  // NaN in a coordinate: not computed yet
  uint64_t count;
  DoubleArray x;
  DoubleArray y;
  DoubleArray z;
  DoubleArray terrain_elevation;  // ground surface above the electrode
  ByteArray tx;                   // 1 = may carry current
  ByteArray rx;                   // 1 = may measure potential
  ByteArray remote;
  ByteArray borehole;
  Int64Array cable_index;   // index into cable_names
  Int64Array electrode_id;  // number on its cable, 0-based
  WStringArray cable_names;
  ByteArray skip;
  ByteArray roll;

  // An empty table: no columns, no cable names, poles NaN.
  ElectrodeTable() noexcept;
  ElectrodeTable(const ElectrodeTable&) = delete;
  ElectrodeTable& operator=(const ElectrodeTable&) = delete;

  // Poles NaN, count 0, every column and the cable names released.
  void clear() noexcept;
  // Every per-electrode column and the cable names released (counts 0); the
  // remote poles and count are left alone. The release of tables other than
  // the program's own.
  void release_columns() noexcept;
  // Marks the four remote poles as not computed: they are recomputed from
  // the table's own electrodes when next read.
  void forget_remote_poles() noexcept;
  // Recomputes the four remote poles from the remote electrodes and the
  // extent of the others.
  void update_remote_poles() noexcept;
  // Moves remote electrode i one survey extent away from the other
  // electrodes on the side given by direction & 3 (0 -x, 1 +x, 2 -y, 3 +y).
  // Nothing happens past the end, for a non-remote electrode or when every
  // electrode is remote.
  void place_remote_electrode(uint64_t i, uint64_t direction) noexcept;

  double pole(PoleRole role, int axis) const noexcept { return remote_poles[3 * role + axis]; }
};

// The twelve per-electrode columns handed in and out as one record.
struct ElectrodeColumns {
  DoubleArray x;
  DoubleArray y;
  DoubleArray z;
  DoubleArray terrain_elevation;
  ByteArray tx;
  ByteArray rx;
  ByteArray remote;
  ByteArray borehole;
  Int64Array cable_index;
  Int64Array electrode_id;
  ByteArray skip;
  ByteArray roll;
};

// Calls f on the same per-electrode column of every record given (tables
// and column records name their columns alike), in column order; true when
// every call returned true.
template <class F, class... Records>
bool visit_electrode_columns(F&& f, Records&... r) {
  bool ok = true;
  ok = f(r.x...) && ok;
  ok = f(r.y...) && ok;
  ok = f(r.z...) && ok;
  ok = f(r.terrain_elevation...) && ok;
  ok = f(r.tx...) && ok;
  ok = f(r.rx...) && ok;
  ok = f(r.remote...) && ok;
  ok = f(r.borehole...) && ok;
  ok = f(r.cable_index...) && ok;
  ok = f(r.electrode_id...) && ok;
  ok = f(r.skip...) && ok;
  ok = f(r.roll...) && ok;
  return ok;
}

// One electrode's values, in column order.
struct ElectrodeRow {
  double x = 0;
  double y = 0;
  double z = 0;
  double terrain_elevation = 0;
  uint8_t tx = 1;
  uint8_t rx = 1;
  uint8_t remote = 0;
  uint8_t borehole = 0;
  int64_t cable_index = 0;
  int64_t electrode_id = 0;
  uint8_t skip = 0;
  uint8_t roll = 0;
};

// Deep copy of poles, count, every column and the cable names. false with
// "Error: Memory" reported when a copy cannot be allocated (target then
// released to an empty table).
bool assign_electrode_table(ElectrodeTable& target, const ElectrodeTable& source) noexcept;

// Appends one electrode; cable_names and the poles are left alone. false
// with "Error: Memory" reported, table unchanged, when memory runs short.
bool add_electrode(ElectrodeTable& table, const ElectrodeRow& row) noexcept;

// Appends whole columns, all of the same length m (checked first: false
// without a message, nothing changed); count grows by m. cable_names is
// left to the caller. Allocation failure: "Error: Memory", table unchanged.
bool append_electrode_columns(ElectrodeTable& table, const ElectrodeColumns& columns) noexcept;

// Replaces the twelve per-electrode columns by copies; each must hold
// exactly count elements (false without a message otherwise). Allocation
// failure: "Error: Memory", false, table unchanged. Count, cable names and
// poles stay as they are.
bool set_electrode_table_columns(ElectrodeTable& table, const ElectrodeColumns& columns) noexcept;

// true for a buried electrode, or one whose z differs from the terrain
// elevation (NaN counts as differing); false past the end.
bool electrode_off_surface(const ElectrodeTable& table, uint64_t i) noexcept;

// The decimal text of the smallest n >= 1 equal to no cable name (names
// compared after trimming blanks, tabs, CR and LF; case matters).
WString next_free_cable_number(const ElectrodeTable& table) noexcept;
// "Rem_" + the smallest n >= 1 giving a text equal to no cable name.
WString next_free_remote_cable_name(const ElectrodeTable& table) noexcept;
// prefix + the smallest n >= 1 giving a text equal to no element of names.
WString next_free_prefixed_name(const WString& prefix, const WStringArray& names) noexcept;

// order (consumed): element k is the old index of the electrode that becomes
// electrode k. When it is a permutation of 0 .. count - 1, the columns are
// gathered by it and every electrode index of the quadrupoles is renumbered
// (an index of -1, the electrode at infinity, stays -1). Otherwise nothing
// changes. false when nothing changed.
bool reorder_electrodes(Int64Array order, ElectrodeTable& table, QuadrupoleTable& quadrupoles) noexcept;
