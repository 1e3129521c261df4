#pragma once
// The point grid of the electrode node, without the toolkit: its twelve
// fixed headings (the columns of electrode_table_edits.h, in that order),
// what a typed cell stores, and the row order after moving the selected
// rows up or down. The grid has one row per electrode and one empty row
// below them; a cell typed into that row first appends a copy of the last
// electrode.
//
// Edits work on the tables they are given; the node hands them work copies
// (edit_project_tables) so a refused cell leaves the project as it was,
// appended row included.
#include <cstdint>

#include "code/ert/electrode_edit_session.h"
#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"

inline constexpr int kPointGridColumnCount = 12;

// The fixed heading of a column ("Group", "ID", "  X  ", ...); empty past
// the last column.
WString point_grid_heading(int column) noexcept;

// A typed cell. "Group": the electrode joins the cable of that name (a new
// cable when none has it); refused for an empty name or one holding a blank
// or tab, which group names never do. "ID": always refused. X, Y, Z, Zsurf:
// the text read as one number. The six flags: the first character, one of
// "TtFf10". kDone or kRefused; row may be the electrode count (append).
EditOutcome set_point_grid_cell(ElectrodeTable& electrodes, uint64_t row, int column, const WString& text,
                                EditedParts& parts) noexcept;

// The order (element k: the old index of the electrode that becomes k)
// after moving the selected rows one place up (or down): taken from the top
// down (bottom up), each swaps with its neighbour unless it is already first
// (last) or the neighbour is a selected row that stayed, in which case it
// stays too. Rows past count are ignored. Empty when nothing moves.
Int64Array moved_rows_order(uint64_t count, const Int64Array& selected, bool up) noexcept;
