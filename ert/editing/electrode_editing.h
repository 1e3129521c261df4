#pragma once
// In-place editing of an electrode table: per-cable id shifting, insertion,
// appending, deletion, moving to another cable, rotation/translation and
// scaling of a selection, and the regular straight-line test.
//
// Every operation that reallocates builds all twelve columns first and
// installs them together, so a failed allocation leaves the table as it was
// (and reports false). Consumed arguments (lists, masks, names) are freed on
// every path. Ids and cable indices compare as unsigned values.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"

// Name of the cable made for an electrode added without a neighbour to copy.
inline constexpr char16_t kNewCableName[] = u"Group";

// Moves the unbroken run of ids k, k + 1, ... present on cable c up by one
// (the run ends at the first id no electrode of the cable has; electrodes
// sharing an id move together). Nothing changes when cable c has no id k.
void shift_ids_from(ElectrodeTable& table, int64_t c, int64_t k) noexcept;

// p below count: a copy of electrode p at p + 1 with id(p) + 1 on the same
// cable, the ids from there shifted first. Otherwise a new cable "Group" and
// an electrode at the origin with id 0 at the end. false: memory ran out.
bool insert_electrode(ElectrodeTable& table, uint64_t p) noexcept;
// A copy of the last electrode with its id + 1 (no shift); an empty table
// gets cable "Group" and one electrode at the origin.
bool append_copy_of_last(ElectrodeTable& table) noexcept;

// Removes electrode i (nothing for i not below count) and its cable name
// when it was the cable's last electrode (higher cable indices drop by one).
// Ids are not renumbered. false only when memory ran out.
bool delete_electrode(ElectrodeTable& table, uint64_t i) noexcept;
// Deletes the (distinct) positions, highest first.
bool delete_electrodes(ElectrodeTable& table, Int64Array positions) noexcept;

// Puts electrode i on the cable named name (appended when new; an emptied
// old cable is removed) with the id after the last electrode before i on
// that cable. false when i is not below count or memory ran out.
bool move_to_cable(ElectrodeTable& table, uint64_t i, WString name) noexcept;

// The selected electrodes (all when the mask's length differs from count or
// every byte is set) are rotated by angle radians about the origin,
// counter-clockwise, and offset; surface electrodes keep z equal to their
// terrain elevation. With the whole table the remote poles follow.
void rotate_translate_electrodes(ElectrodeTable& table, double angle, double dx, double dy, double dz,
                                 ByteArray mask) noexcept;
// x and y of the selection times factor (z untouched); poles as above.
void scale_electrode_coordinates(ElectrodeTable& table, double factor, ByteArray mask) noexcept;

// true when the non-remote electrodes share x (or y) and their distinct y
// (or x) values are regularly spaced: every gap a multiple of the median
// gap within 0.1 %. Two distinct values always qualify.
bool is_regular_axis_line(const ElectrodeTable& table) noexcept;

// One coordinate (axis 0..2) of a remote pole, the poles recomputed first
// when that value is stale.
double remote_pole_coordinate(ElectrodeTable& table, PoleRole role, int axis) noexcept;
