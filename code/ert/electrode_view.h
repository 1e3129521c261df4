#pragma once
// What the electrode node shows of a project's electrode table, without
// the toolkit: the shown electrodes (remote ones only on request), their
// coordinates, cables and labels, and the marker radius.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

struct ElectrodeTable;

// Label modes of "Show Label".
enum ElectrodeLabelMode : int { kLabelNone = 0, kLabelGroupId = 1, kLabelIdOnly = 2, kLabelAbsolute = 3 };

// Table rows shown, in table order: all, or those whose Remote flag is 0.
Int64Array shown_electrodes(const ElectrodeTable& table, bool show_remote) noexcept;

// Column values at the shown rows (0 past a shorter column).
DoubleArray values_at_rows(const DoubleArray& column, const Int64Array& rows) noexcept;
Int64Array values_at_rows(const Int64Array& column, const Int64Array& rows) noexcept;

// The label of every shown electrode: none (empty), "cable - id+1",
// "id+1", or its table position + 1 (counting hidden remote electrodes).
// "cable - id+1" of one electrode, as reports and log entries name it.
WString electrode_group_label(const ElectrodeTable& table, uint64_t row) noexcept;
WStringArray electrode_labels(const ElectrodeTable& table, const Int64Array& rows, int mode) noexcept;

// A highlighted electrode's sphere has twice the radius.
inline double electrode_marker_radius(double size, bool highlighted) noexcept {
  return highlighted ? 2.0 * size : size;
}
