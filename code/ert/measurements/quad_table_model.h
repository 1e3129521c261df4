#pragma once
// What the measurement table shows, without the toolkit: its 35 columns
// (labels with the group prefix, cell formats, the columns shown when it
// first opens), the text of each cell, the row map that sorting builds, the
// row colours, the context menu's conditions and the electrodes a selected
// row highlights. The window asks for the text of each visible cell when it
// draws it; nothing here stores cell texts.
//
// An electrode at infinity (index -1) has no row in the electrode table: its
// group name is empty, its electrode ID shows as 0 and it is left out of the
// highlighted electrodes.
#include <cstdint>

#include "code/ert/electrode_table_edits.h"
#include "code/ert/ert_project_data.h"
#include "core/dyn_array.h"
#include "core/wstring.h"
#include "ert/model/derived_data.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"

inline constexpr int kQuadTableColumnCount = 35;
inline constexpr int kQuadSkipColumn = 34;

enum class QuadCellFormat : int {
  kInteger,      // IDs, as unsigned 64-bit numbers
  kName,         // a group (cable) name
  kFull,         // the value as it is
  kDecimals2,
  kDecimals3,
  kSignificant4,
  kSkip,  // "true" / "false"
};

struct QuadTableColumn {
  const char16_t* label;  // English; fixed labels are used as they stand
  bool fixed;
  bool grouped;  // the label follows the group prefix ("Box_" or "Gr_")
  QuadCellFormat format;
  bool shown;    // when the table first fills
  int quantity;  // the QuadQuantity of a value column (ert/editing/quadrupole_columns.h), -1: none
  int role;      // electrode role 0..3 of the group and electrode columns, else -1
};
// The column table; c outside 0..34 gives an empty column description.
const QuadTableColumn& quad_table_column(int c) noexcept;

// "Box_" when two quadrupoles share an ID (tested only when the ID column
// is as long as the table), else "Gr_".
WString quad_group_prefix(const QuadrupoleTable& quadrupoles) noexcept;
// The 35 labels in the current language.
WStringArray quad_table_labels(const QuadrupoleTable& quadrupoles) noexcept;
// The visible-column flags of a table opening: every column but 9, 10, 11,
// 19 and 21 to 33.
ByteArray initial_quad_columns_shown() noexcept;

// The derived values, brought up to date first and recomputed when they do
// not hold one entry per quadrupole.
const DerivedDataCache& table_derived_values(ErtProjectData& project, ProcessorCount processors) noexcept;

// The group name of electrode index e (empty for -1 and any index the
// electrode table or its cable names do not hold) and its ID plus 1 (0
// then).
WString electrode_group_name(const ElectrodeTable& electrodes, int64_t e) noexcept;
uint64_t electrode_id_plus_one(const ElectrodeTable& electrodes, int64_t e) noexcept;

// The text of cell (quadrupole q, column c); empty for q past the table or c
// outside the columns. The derived values are read as they stand.
WString quad_table_cell_text(ErtProjectData& project, uint64_t q, int c) noexcept;

// The mapped quadrupole of a grid row: the row map's entry, the row itself
// past the row map; -1 when that is not a quadrupole of the table.
int64_t quad_of_row(const Int64Array& row_map, uint64_t count, int64_t row) noexcept;

// The row map of a fill: quadrupole indices ordered by the key of the
// sorting column (column 0 when none), ascending and stable; reversed
// whole for a descending sort. Integer keys compare unsigned, names by
// 16-bit code units, values numerically. false when memory ran out (map
// then 0 .. n - 1, or empty when even that failed).
bool build_quad_row_map(ErtProjectData& project, const TableSort& sort, Int64Array& row_map) noexcept;

// The rows' quadrupoles (rows outside the map ignored), duplicates removed,
// in row order.
Int64Array quads_of_rows(const Int64Array& row_map, const DynArray<uint64_t>& rows) noexcept;

// The background a cell takes.
enum class QuadRowShade : int { kNone, kSkipped, kGroup };
QuadRowShade quad_cell_shade(const QuadrupoleTable& quadrupoles, const Int64Array& row_map, int64_t row,
                             int c) noexcept;

// The context menu's optional entries.
struct QuadTableMenu {
  bool skip_entries = false;  // "Set Skip to 'true'" / "'false'"
  bool delete_rows = false;
  bool make_positive = false;  // "Make AppRes not negative"
};
QuadTableMenu quad_table_menu(uint64_t selected_rows, const QuadrupoleTable& quadrupoles,
                              const DerivedDataCache& derived) noexcept;

// The electrodes a selected measurement highlights, as the electrode node
// numbers its points: A and B of every quadrupole with q's ID in data
// order, then M and N of the first of them; electrodes at infinity, indices
// past the electrode table and, with remote electrodes hidden, remote
// electrodes left out.
Int64Array measurement_highlight_list(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                                      uint64_t q, bool remote_shown) noexcept;
