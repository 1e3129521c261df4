#pragma once
// What the electrode table window computes and changes, without the
// toolkit: its twelve columns (titles, cell texts, the columns hidden at
// opening), the row map that sorting builds, the context menu's conditions,
// and the table edits (rows appended, inserted towards a picked point,
// deleted, set to a value or a run of values, rototranslated, sorted
// permanently). Edits work on the tables they are given; the window hands
// them work copies (electrode_edit_session.h) so a refused edit changes
// nothing. Every edit keeps A, B, M and N on their electrodes.
#include <cstdint>

#include "code/ert/electrode_edit_session.h"
#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

enum ElectrodeColumn : int {
  kColGroup = 0,
  kColId,
  kColX,
  kColY,
  kColZ,
  kColZSurf,
  kColTx,
  kColRx,
  kColRem,
  kColBor,
  kColSkip,
  kColRoll,
  kElectrodeColumnCount
};

// Columns 6 .. 11 hold flags; 2 .. 5 are the only editable ones.
bool is_flag_column(int column) noexcept;
bool is_value_column(int column) noexcept;

// Title of a column in the current language; column 0 reads "Box" when
// two measurements share an id (box_ids), "Group" otherwise.
WString electrode_column_title(int column, bool box_ids) noexcept;

// The index of the cable with that name; -1 when none has it.
int64_t cable_of_name(const ElectrodeTable& table, const WString& name) noexcept;

// Cell text: the group name, id + 1, a value rounded to 3 decimals, or
// "true"/"false". Empty for an index past the table.
WString electrode_cell_text(const ElectrodeTable& table, uint64_t e, int column) noexcept;

// Visibility of the twelve columns when a table opens: TX, RX, BOR and Roll
// are hidden when the project has electrodes and the column holds one value
// throughout.
DynArray<uint8_t> initial_column_visibility(const ElectrodeTable& table) noexcept;

// Sorting state of the grid: column -1 = no sorting. map_reversed records
// that the row map was last left in descending order, so that the next
// refresh sorts the same rows again instead of reversing them once more.
struct TableSort {
  int column = -1;
  bool descending = false;
  bool map_reversed = false;
};
// A click on a column label: that column ascending, or the other way round
// when it already sorts.
void click_sort_column(TableSort& sort, int column) noexcept;

// The row map for n electrodes: reset to 0 .. n - 1 when it has another
// length, then sorted stably by the sorting column (ascending; reversed for
// a descending sort). Refreshing with the same sort gives the same map.
// inverse receives the row of each electrode.
bool build_row_map(const ElectrodeTable& table, TableSort& sort, Int64Array& row_map, Int64Array& inverse) noexcept;

// The point index the electrode node highlights for electrode e: e less the
// remote electrodes before it when the node hides remote electrodes.
int64_t highlight_point_index(const ElectrodeTable& table, uint64_t e, bool remote_shown) noexcept;

// The context menu's entries and when they show.
struct TableSelection {
  uint64_t rows = 0;              // rows holding a selected cell
  uint64_t columns = 0;           // columns holding a selected cell
  int single_column = -1;         // that column when columns == 1
  bool consecutive = false;       // the selected rows follow each other
  bool any_cell = false;
};
struct TableMenu {
  bool append_row = false;
  bool delete_rows = false;
  bool update_from_picker = false;
  bool append_from_picker = false;
  bool set_to = false;
  bool rototranslation = false;
  bool skip_measurements = false;
  bool freeze_sort = true;
  bool automatic_sort = true;
  bool visible_columns = true;
};
TableMenu electrode_table_menu(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                               const TableSelection& selection, bool picked_point) noexcept;

// "Append Row": a copy of electrode e right after it (id + 1, the following
// ids of its group raised), or the first electrode of group "Group" for an
// empty table (e ignored). Quadrupole indices follow. kDone or kMemory.
EditOutcome append_electrode_row(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, uint64_t e,
                                 EditedParts& parts) noexcept;

// Electrodes inserted behind anchor towards the point p: step > 0 and num >
// 0: num electrodes step apart along the direction to p; step > 0 and num =
// 0: round(|p - anchor| / step) of them; step = 0 and num > 0: num evenly
// spaced, the last on p; both 0: one on p. Each is a copy of the one before
// it with z and terrain elevation at the computed z. anchor < 0 or an empty
// table: a new group of that name (an empty name gives "Group") with one
// electrode on p. kTooMany (nothing changed) above kMaxElectrodesPerEdit;
// kRefused for a name with a blank or tab, or one already used;
// kNothing when no electrode is to be added.
EditOutcome insert_points_towards(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, const double p[3],
                                  uint64_t num, double step, int64_t anchor, const WString& name,
                                  EditedParts& parts) noexcept;
// How many electrodes that insertion adds (anchor at a, point p).
uint64_t towards_point_count(const double a[3], const double p[3], uint64_t num, double step) noexcept;

// "Delete": the listed electrodes and every measurement (with all rows of
// its id) using one of them. removed_measurements tells whether the
// quadrupole table lost rows: the window asks before installing then.
EditOutcome delete_electrode_rows(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, Int64Array rows,
                                  bool& removed_measurements, EditedParts& parts) noexcept;

// "Set to ..." on the group column: each listed electrode moves into the
// group of that name (created when missing). kRefused for an empty name or
// one holding a blank or tab.
EditOutcome set_group_of_rows(ElectrodeTable& electrodes, const Int64Array& rows, const WString& name,
                              EditedParts& parts) noexcept;
// On a flag column: every listed electrode gets the value.
EditOutcome set_flag_of_rows(ElectrodeTable& electrodes, const Int64Array& rows, int column, bool value,
                             EditedParts& parts) noexcept;
// On a value column (2 .. 5), rows in display order: one row gets start;
// k rows get start + i (stop - start) / (k - 1), or with by_path the share
// of the x-y path walked so far (all start when the path has no length).
// copy_other_elevation instead copies terrain elevation into z, or z into
// the terrain elevation.
struct ValueRun {
  double start = 0;
  double stop = 0;
  bool by_path = false;
  bool copy_other_elevation = false;
};
EditOutcome set_values_of_rows(ElectrodeTable& electrodes, const Int64Array& rows, int column, const ValueRun& run,
                               EditedParts& parts) noexcept;
// One typed cell: the text read as a real number (kRefused when it is not).
EditOutcome set_cell_value(ElectrodeTable& electrodes, uint64_t e, int column, const WString& text,
                           EditedParts& parts) noexcept;
// Double click on a flag cell toggles it.
EditOutcome toggle_flag(ElectrodeTable& electrodes, uint64_t e, int column, EditedParts& parts) noexcept;

// "Electrodes Rototranslation" of the listed electrodes: turned by degrees
// about the origin, counter-clockwise, then moved; electrodes on the
// surface keep their terrain elevation at their z.
EditOutcome rototranslate_rows(ElectrodeTable& electrodes, const Int64Array& rows, double degrees, double dx,
                               double dy, double dz, EditedParts& parts) noexcept;

// "Freeze this Sort": the table takes the displayed order (row_map,
// consumed); measurements follow. kRefused when row_map is not a
// permutation of the electrodes.
EditOutcome freeze_row_order(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, Int64Array row_map,
                             EditedParts& parts) noexcept;
// "Automatic Sort": each group, in group order, ordered along its profile;
// ids unchanged. kRefused when a group cannot be ordered.
EditOutcome automatic_sort(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, EditedParts& parts) noexcept;

// The indices of the electrodes with the skip flag.
Int64Array skipped_electrodes(const ElectrodeTable& electrodes) noexcept;
// Sets the skip flag of every measurement that uses one of the listed
// electrodes; true when a measurement was named.
bool skip_measurements_using(QuadrupoleTable& quadrupoles, const Int64Array& electrodes) noexcept;
