/*
 * Lays out the foreground limits and element sizes of the run settings as a table of four rows,
 * and writes an edited table back. Each row begins with a start cell, followed by a size and an
 * end for each segment. The Z and depth rows have their own ends but share one list of sizes, so
 * an edit of a size in one must be carried to the other. Writing back goes over all filled cells,
 * not just the edited one, and marks each as valid or invalid.
 */
#include "code/ert/mesh_settings/element_size_table.h"

#include <algorithm>

#include "code/wxvtkpanel/entry_number.h"
#include "core/number_format.h"
#include "ert/model/run_settings.h"

namespace {

struct RowLists {
  const DoubleArray* sizes;
  const DoubleArray* ends;
};

RowLists row_lists(const RunSettings& s, int row) {
  switch (row) {
    case kRowX: return {&s.dim_grid_x, &s.foreground_x_max};
    case kRowY: return {&s.dim_grid_y, &s.foreground_y_max};
    case kRowZ: return {&s.dim_grid_z, &s.foreground_z_max};
    default: return {&s.dim_grid_z, &s.depth_of_investigation};
  }
}

DoubleArray& sizes_of(RunSettings& s, int row) {
  return row == kRowX ? s.dim_grid_x.get() : row == kRowY ? s.dim_grid_y.get() : s.dim_grid_z.get();
}

DoubleArray& ends_of(RunSettings& s, int row) {
  switch (row) {
    case kRowX: return s.foreground_x_max.get();
    case kRowY: return s.foreground_y_max.get();
    case kRowZ: return s.foreground_z_max.get();
    default: return s.depth_of_investigation.get();
  }
}

// Null for the depth row, which has no stored start; the caller stays within X to Z.
Setting<double>* start_of(RunSettings& s, int row) {
  switch (row) {
    case kRowX: return &s.foreground_x_min;
    case kRowY: return &s.foreground_y_min;
    case kRowZ: return &s.foreground_z_min;
    default: return nullptr;
  }
}

// Exactly one of the Z and depth rows is read-only at a time, depending on the two flat flags.
bool row_read_only(const RunSettings& s, int row) {
  const bool flat = s.flat_grid || s.flat_z_bottom;
  if (row == kRowDepth) return flat;
  if (row == kRowZ) return !flat;
  return false;
}

// Value s of a list, the shorter list first extended by repeating its last value.
bool store_at(DoubleArray& list, uint64_t s, double value) {
  // An empty list has no last value to repeat, so it can only take its first entry. Otherwise {5}
  // with s = 2 and value 8 grows to {5, 5} and then {5, 5, 8}.
  if (list.count == 0 && s > 0) return false;
  while (list.count < s) {
    if (!list.push_back(list.data[list.count - 1])) return false;
  }
  if (s < list.count) {
    list.data[s] = value;
    return true;
  }
  return list.push_back(value);
}

bool number_in(const WString& text, double& value) { return parse_entry_number(copy_wstring(text), value); }

}  // namespace

ElementSizeLayout element_size_layout(const RunSettings& settings,
                                      const std::array<bool, kElementSizeRows>& expanded) {
  ElementSizeLayout layout;
  uint64_t n[kElementSizeRows];
  for (int r = 0; r < kElementSizeRows; ++r) {
    n[r] = row_lists(settings, r).ends->count;
    // Two ends need 5 columns: start, size, end, size, end. An expanded row gets one more pair,
    // and the widest row sets the width for all.
    const uint64_t wanted = 2 * n[r] + 1 + (expanded[r] ? 2 : 0);
    layout.columns = static_cast<int>(std::max<uint64_t>(static_cast<uint64_t>(layout.columns), wanted));
  }
  const double starts[3] = {settings.foreground_x_min, settings.foreground_y_min, settings.foreground_z_min};
  for (int r = 0; r < kElementSizeRows; ++r) {
    const RowLists lists = row_lists(settings, r);
    const uint64_t shown = n[r] + (expanded[r] ? 1 : 0);  // segments with a size written
    const bool whole_row_read_only = row_read_only(settings, r);
    auto& row = layout.cells[r];
    row.resize(layout.columns);
    row[0].text = r == kRowDepth ? wstring_from_utf16(u"Topo") : format_double(starts[r]);
    row[0].read_only = r == kRowDepth || whole_row_read_only;
    for (int c = 1; c < layout.columns; ++c) {
      // Columns 1 and 2 belong to segment 0, columns 3 and 4 to segment 1; the odd one is the
      // size.
      const uint64_t s = static_cast<uint64_t>(c - 1) / 2;
      const bool size_column = (c % 2) == 1;
      ElementSizeCell& cell = row[c];
      if (size_column && s < shown && lists.sizes->count > 0) {
        // A size list shorter than the ends shows its last value again, the same rule store_at
        // uses when it fills a gap.
        cell.text = format_double(lists.sizes->data[std::min(s, lists.sizes->count - 1)]);
      } else if (!size_column && s < lists.ends->count) {
        cell.text = format_double(lists.ends->data[s]);
      }
      // Cells past a row's own segments only pad it to the common width. In an expanded row the
      // extra segment stays editable, with its end still blank.
      cell.read_only = whole_row_read_only || s >= shown;
    }
  }
  return layout;
}

ElementSizeEdit apply_element_size_edit(RunSettings& settings,
                                        std::array<std::vector<WString>, kElementSizeRows>& texts, int edited_row,
                                        int edited_column) {
  ElementSizeEdit edit;
  for (int r = 0; r < kElementSizeRows; ++r) edit.marks[r].assign(texts[r].size(), CellMark::untouched);
  // Blank cells are passed over and stay untouched, except the edited one, which still has to go
  // through the checks.
  auto skipped = [&](int r, int c) { return texts[r][c].is_empty_text() && !(r == edited_row && c == edited_column); };
  // Starts are handled before any end because the ends are compared with them. An invalid start
  // cell leaves the stored start in use.
  double starts[3] = {settings.foreground_x_min, settings.foreground_y_min, settings.foreground_z_min};
  for (int r = kRowX; r <= kRowZ; ++r) {
    if (texts[r].empty() || skipped(r, 0)) continue;
    double v = 0;
    if (number_in(texts[r][0], v)) {
      start_of(settings, r)->store(v);
      starts[r] = v;
      edit.marks[r][0] = CellMark::valid;
    } else {
      edit.marks[r][0] = CellMark::invalid;
    }
  }
  for (int r = 0; r < kElementSizeRows; ++r) {
    const int columns = static_cast<int>(texts[r].size());
    double boundary = r == kRowDepth ? 0.0 : starts[r];
    for (int c = 1; c < columns; ++c) {
      const uint64_t s = static_cast<uint64_t>(c - 1) / 2;
      if (skipped(r, c)) continue;
      double v = 0;
      const bool parsed = number_in(texts[r][c], v);
      if (c % 2 == 1) {
        const bool ok = parsed && v > 0 && store_at(sizes_of(settings, r), s, v);
        edit.marks[r][c] = ok ? CellMark::valid : CellMark::invalid;
        // The depth row is processed after the Z row and writes to the same sizes. If Z changes a
        // size from 2 to 3, a depth cell still reading 2 would put the 2 back, so its text is
        // replaced first. For an edit in the depth row the copy brings the Z text up to date.
        if (ok && r == edited_row && c == edited_column && (r == kRowZ || r == kRowDepth)) {
          const int other = r == kRowZ ? kRowDepth : kRowZ;
          if (c < static_cast<int>(texts[other].size())) {
            texts[other][c] = copy_wstring(texts[r][c]);
            edit.marks[other][c] = CellMark::valid;
            edit.copied_row = other;
            edit.copied_column = c;
            edit.copied_text = copy_wstring(texts[r][c]);
          }
        }
        continue;
      }
      // With start 0 and ends 10, 5, 20, the 5 is refused and the boundary stays at 10, so 20 is
      // still accepted. A refused end leaves its stored value alone.
      const bool ok = parsed && v > boundary;
      if (!ok) {
        edit.marks[r][c] = CellMark::invalid;
        continue;
      }
      DoubleArray& ends = ends_of(settings, r);
      bool stored;
      if (s < ends.count) {
        ends.data[s] = v;
        stored = true;
      } else {
        stored = ends.push_back(v);
        // Tells the caller that the extra segment now has a stored end.
        edit.expansion_done[r] = stored;
      }
      edit.marks[r][c] = stored ? CellMark::valid : CellMark::invalid;
      // Depths are each compared with 0 and not with the one before, so their boundary does not
      // move.
      if (stored && r != kRowDepth) boundary = v;
    }
  }
  return edit;
}
