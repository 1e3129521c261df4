#pragma once
// What the seismic source and receiver nodes and the seismogram list show
// and change, without the toolkit: point labels, the point table's cells and
// operations, and the seismogram list's choice lists and edit rules.
#include <cstdint>

#include "code/seismic/engine/seismic_points.h"
#include "code/seismic/engine/seismic_project.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

// ---- labels ----

// "Show Label" choices: 0 none, 1 group name " - " number + 1, 2 number + 1,
// 3 position + 1. One text per point (empty texts for 0).
enum PointLabelMode : int { kLabelNone = 0, kLabelGroupId = 1, kLabelIdOnly = 2, kLabelAbsolute = 3 };
WStringArray seismic_point_labels(const SeismicPointSet& set, int mode);
// The "Group-ID" label of point j ("Src1 - 4"); empty when j is not a point.
WString source_label(const SeismicPointSet& set, uint64_t j);

// ---- the point table ----

// Columns: "Group", "ID", "Ch" (receivers only), "  X  ", "  Y  ", "  Z  ",
// "Zsurf", "Borehole", "DirX", "DirY", "DirZ".
WStringArray point_table_titles(bool is_receivers);
// The text of a cell; the last row (row == count) is empty.
WString point_cell_text(const SeismicPointSet& set, bool is_receivers, uint64_t row, uint64_t column);

// Appends a point (a copy of the last, or the first of its kind), places it
// at x, y, z and renumbers. false when memory ran out.
bool append_point_at(SeismicPointSet& set, bool is_receivers, double x, double y, double z);

// One edited cell; row == count first appends a point. "Group" takes a name
// (a new one is added to the group names); "Ch" a whole number from 1;
// "ID" is read-only; reals as numbers; "Borehole" as a boolean. false, the
// set unchanged (but for an appended point), when the text is refused.
bool edit_point_cell(SeismicPointSet& set, bool is_receivers, uint64_t row, uint64_t column, const WString& text);

// Removes the listed rows (positions; others ignored) from every column and
// renumbers. false when memory ran out.
bool delete_points(SeismicPointSet& set, bool is_receivers, const Int64Array& rows);
// Swaps each selected row with its neighbour above (below); a block that
// touches the first (last) row stays in place. Renumbers. Returns the new
// positions of the selected rows.
Int64Array move_points_up(SeismicPointSet& set, bool is_receivers, const Int64Array& rows);
Int64Array move_points_down(SeismicPointSet& set, bool is_receivers, const Int64Array& rows);

// ---- the seismogram list ----

// true for a file name whose extension is "sg2" or "txt" in any case.
bool is_seismogram_file_name(const WString& name);
// The names (with extension, without folder) of the seismogram files of the
// project file's folder, by name.
WStringArray seismogram_file_candidates(const WString& project_path);

enum SeismogramColumn : int { kColumnFileName = 0, kColumnSource = 1, kColumnReceiverGroup = 2 };

// The texts of an entry's three cells: file name, source label and group
// name; a source or group no longer in the project gives an empty text.
WString seismogram_cell_text(const SeismogramList& list, const SeismicPointSet& sources,
                             const SeismicPointSet& receivers, uint64_t entry, int column);
// Whether the entry's cell is on "#FFAAAA": a file name not among
// candidates, or a source or group no longer in the project.
bool seismogram_cell_marked(const SeismogramList& list, const SeismicPointSet& sources,
                            const SeismicPointSet& receivers, const WStringArray& candidates, uint64_t entry,
                            int column);

struct SeismogramEdit {
  bool changed = false;         // the list changed (stamp it)
  bool refused = false;         // the edited cell goes red
  bool source_missing = false;  // last row: no sources, its source cell goes red
  bool group_missing = false;   // last row: no receivers, its group cell goes red
};
// One edited cell of row (row == entries: the empty last row, which appends
// an entry only when the project has sources and receivers).
SeismogramEdit edit_seismogram_cell(SeismogramList& list, const SeismicPointSet& sources,
                                    const SeismicPointSet& receivers, uint64_t row, int column, const WString& text);
