/*
 * Supplies the cell texts, edits and row operations of the source and receiver tables and of the
 * seismogram list. A point set is a group of parallel columns, so deleting and moving rows goes
 * through for_each_column to keep them aligned, and number_within_groups then runs again because
 * ids depend on row order and group. Seismogram entries hold a source row and a receiver group
 * index, which are checked against the point sets before they are used. Ids and channels are
 * stored from 0 and shown from 1.
 */
#include "code/seismic/seismic_point_table.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "code/seismic/trace_batch.h"
#include "code/wxvtkpanel/entry_number.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/path.h"

namespace {

WString text_of(std::u16string_view s) { return wstring_from_utf16(s); }
WString number_text(int64_t v) { return format_double(static_cast<double>(v)); }

// Covers columns shorter than the row count: callers pass -1 where a missing value must fail the
// index check, and 0 where it should show as 1.
int64_t value_or(const Int64Array& a, uint64_t i, int64_t fallback) { return i < a.count ? a.data[i] : fallback; }

// The column meaning of a table column index.
enum PointField { kGroup, kId, kChannel, kX, kY, kZ, kZsurf, kBorehole, kDirX, kDirY, kDirZ, kNone };

// Sources have no channel column, so their indices from 2 on shift by one: source column 2 is kX,
// 9 is kDirZ, and 10 becomes kNone. The order of PointField must match the titles in
// point_table_titles.
PointField field_of(bool is_receivers, uint64_t column) {
  if (!is_receivers && column >= 2) ++column;
  return column <= kDirZ ? static_cast<PointField>(column) : kNone;
}

// Gives nullptr for the fields that are not stored as doubles.
DoubleArray* real_column(SeismicPointSet& set, PointField f) {
  switch (f) {
    case kX: return &set.x;
    case kY: return &set.y;
    case kZ: return &set.z;
    case kZsurf: return &set.elevation;
    case kDirX: return &set.dir_x;
    case kDirY: return &set.dir_y;
    case kDirZ: return &set.dir_z;
    default: return nullptr;
  }
}

// The columns have different element types, so f must be generic. A column left out here would
// stay behind when rows are deleted or moved, and its values would then belong to other points.
template <class F>
void for_each_column(SeismicPointSet& set, bool is_receivers, F&& f) {
  f(set.group);
  f(set.id);
  if (is_receivers) f(set.channel);
  f(set.x);
  f(set.y);
  f(set.z);
  f(set.elevation);
  f(set.borehole);
  f(set.dir_x);
  f(set.dir_y);
  f(set.dir_z);
}

void swap_rows(SeismicPointSet& set, bool is_receivers, uint64_t a, uint64_t b) {
  for_each_column(set, is_receivers, [&](auto& column) {
    // A column too short to hold both rows is left as it is.
    if (a < column.count && b < column.count) std::swap(column.data[a], column.data[b]);
  });
}

// Returns valid rows in ascending order without duplicates, which the move functions rely on: {4,
// 2, 2, -1, 9} with count 5 becomes {2, 4}.
std::vector<uint64_t> selected_rows(const Int64Array& rows, uint64_t count) {
  std::vector<uint64_t> out;
  for (uint64_t i = 0; i < rows.count; ++i) {
    if (rows.data[i] >= 0 && static_cast<uint64_t>(rows.data[i]) < count) out.push_back(static_cast<uint64_t>(rows.data[i]));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

Int64Array to_array(const std::vector<uint64_t>& rows) {
  Int64Array out;
  for (uint64_t r : rows) out.push_back(static_cast<int64_t>(r));
  return out;
}

}  // namespace

// ---- labels ----

WString source_label(const SeismicPointSet& set, uint64_t j) {
  // A group index without a name leaves the part before the dash empty. edit_seismogram_cell finds
  // a source by comparing against this text, so the format serves as a lookup key as well as a
  // display.
  if (j >= set.point_count()) return WString();
  const int64_t g = value_or(set.group, j, -1);
  WString name = g >= 0 && static_cast<uint64_t>(g) < set.group_names.count ? copy_wstring(set.group_names.data[g]) : WString();
  name = concat_wstring(std::move(name), text_of(u" - "));
  return concat_wstring(std::move(name), number_text(value_or(set.id, j, 0) + 1));
}

WStringArray seismic_point_labels(const SeismicPointSet& set, int mode) {
  WStringArray out;
  const uint64_t n = set.point_count();
  for (uint64_t i = 0; i < n; ++i) {
    switch (mode) {
      case kLabelGroupId: out.push_back_copy(source_label(set, i)); break;
      case kLabelIdOnly: out.push_back_copy(number_text(value_or(set.id, i, 0) + 1)); break;
      case kLabelAbsolute: out.push_back_copy(number_text(static_cast<int64_t>(i) + 1)); break;
      // An unknown mode still adds an empty label per point, so label i stays with point i.
      default: out.push_back_copy(WString()); break;
    }
  }
  return out;
}

// ---- the point table ----

WStringArray point_table_titles(bool is_receivers) {
  static const char16_t* const kTitles[] = {u"Group", u"ID",      u"Ch",   u"  X  ", u"  Y  ", u"  Z  ",
                                            u"Zsurf", u"Borehole", u"DirX", u"DirY",  u"DirZ"};
  WStringArray out;
  for (uint64_t c = 0; c < 11; ++c) {
    if (!is_receivers && c == 2) continue;
    out.push_back_copy(text_of(kTitles[c]));
  }
  return out;
}

WString point_cell_text(const SeismicPointSet& set, bool is_receivers, uint64_t row, uint64_t column) {
  if (row >= set.point_count()) return WString();
  // The cast only allows real_column to be reused; nothing is written through it here.
  SeismicPointSet& s = const_cast<SeismicPointSet&>(set);
  const PointField f = field_of(is_receivers, column);
  switch (f) {
    case kGroup: {
      const int64_t g = value_or(set.group, row, -1);
      return g >= 0 && static_cast<uint64_t>(g) < set.group_names.count ? copy_wstring(set.group_names.data[g]) : WString();
    }
    case kId: return number_text(value_or(set.id, row, 0) + 1);
    case kChannel: return number_text(value_or(set.channel, row, 0) + 1);
    case kBorehole: return text_of(row < set.borehole.count && set.borehole.data[row] != 0 ? u"true" : u"false");
    case kNone: return WString();
    default: {
      // The fields that reach this case are all double columns, so real_column does not return
      // nullptr.
      const DoubleArray* column_values = real_column(s, f);
      return row < column_values->count ? format_double(column_values->data[row]) : WString();
    }
  }
}

bool append_point_at(SeismicPointSet& set, bool is_receivers, double x, double y, double z) {
  // The new point takes its other values from the copied last row; only the coordinates are
  // replaced below.
  if (!set.append_copy_of_last(is_receivers)) return false;
  const uint64_t last = set.point_count() - 1;
  set.x.data[last] = x;
  set.y.data[last] = y;
  set.z.data[last] = z;
  set.number_within_groups();
  return true;
}

bool edit_point_cell(SeismicPointSet& set, bool is_receivers, uint64_t row, uint64_t column, const WString& text) {
  const PointField f = field_of(is_receivers, column);
  // A row equal to the point count is accepted and means the entry line below the last point. Ids
  // cannot be typed, as number_within_groups assigns them.
  if (f == kId || f == kNone || row > set.point_count()) return false;
  if (row == set.point_count() && !set.append_copy_of_last(is_receivers)) return false;
  switch (f) {
    case kGroup: {
      uint64_t g = 0;
      while (g < set.group_names.count && !set.group_names.data[g].equals(text)) ++g;
      // An unknown name becomes a new group, and g is then already its index: with two names the
      // search stops at 2, where the third is added.
      if (g == set.group_names.count && !set.group_names.push_back_copy(copy_wstring(text))) return false;
      if (row >= set.group.count) return false;
      set.group.data[row] = static_cast<int64_t>(g);
      set.number_within_groups();
      return true;
    }
    case kChannel: {
      int64_t n = 0;
      // A typed channel 3 is stored as 2; anything below 1 is refused.
      if (!parse_entry_integer(copy_wstring(text), n) || n < 1 || row >= set.channel.count) return false;
      set.channel.data[row] = n - 1;
      return true;
    }
    case kBorehole: {
      uint8_t b = 0;
      if (!parse_bool_token(copy_wstring(text), b) || row >= set.borehole.count) return false;
      set.borehole.data[row] = b;
      return true;
    }
    default: {
      double v = 0;
      DoubleArray* values = real_column(set, f);
      if (values == nullptr || !parse_entry_number(copy_wstring(text), v) || row >= values->count) return false;
      values->data[row] = v;
      return true;
    }
  }
}

bool delete_points(SeismicPointSet& set, bool is_receivers, const Int64Array& rows) {
  const std::vector<uint64_t> selected = selected_rows(rows, set.point_count());
  if (selected.empty()) return true;
  bool ok = true;
  for_each_column(set, is_receivers, [&](auto& column) {
    // remove_listed takes the list over, so each column needs a fresh copy.
    Int64Array list = to_array(selected);
    // The call stands before && so that the remaining columns are still processed after one has
    // failed.
    ok = column.remove_listed(std::move(list)) && ok;
  });
  // The row count follows the x column and is updated before the points are renumbered.
  set.count = set.x.count;
  set.number_within_groups();
  return ok;
}

Int64Array move_points_up(SeismicPointSet& set, bool is_receivers, const Int64Array& rows) {
  std::vector<uint64_t> selected = selected_rows(rows, set.point_count());
  // A block already at the top stays where it is.
  uint64_t fixed = 0;
  while (fixed < selected.size() && selected[fixed] == fixed) ++fixed;
  // Going upwards in ascending order, each row swaps with an unselected one. Rows {1, 2} first
  // swap 1 with 0, then 2 with 1, and return as {0, 1}, while the former row 0 ends at 2. Skipping
  // the fixed block ensures that selected[i] - 1 does not go below 0.
  for (size_t i = fixed; i < selected.size(); ++i) {
    swap_rows(set, is_receivers, selected[i], selected[i] - 1);
    --selected[i];
  }
  set.number_within_groups();
  return to_array(selected);
}

Int64Array move_points_down(SeismicPointSet& set, bool is_receivers, const Int64Array& rows) {
  std::vector<uint64_t> selected = selected_rows(rows, set.point_count());
  const uint64_t n = set.point_count();
  // Counts the selected rows already packed against the end. With no points the selection is
  // empty, so n - 1 is not evaluated.
  size_t fixed = 0;
  while (fixed < selected.size() && selected[selected.size() - 1 - fixed] == n - 1 - fixed) ++fixed;
  // Runs from the last row to the first so that a selected row does not swap with a selected
  // neighbour. With n = 5 and rows {1, 4}, row 4 is fixed and 1 moves to 2, giving {2, 4}.
  for (size_t i = selected.size() - fixed; i-- > 0;) {
    swap_rows(set, is_receivers, selected[i], selected[i] + 1);
    ++selected[i];
  }
  set.number_within_groups();
  return to_array(selected);
}

// ---- the seismogram list ----

bool is_seismogram_file_name(const WString& name) {
  WString extension = file_extension(name);
  // Lower-casing first makes the test ignore case, so SG2 is accepted like sg2.
  extension.lower_ascii();
  return extension.view() == u"sg2" || extension.view() == u"txt";
}

WStringArray seismogram_file_candidates(const WString& project_path) {
  WStringArray out;
  const WString folder = file_folder(project_path);
  // A project path without a folder yields no candidates, and seismogram_cell_marked then marks
  // every file name.
  if (folder.is_empty_text()) return out;
  const WStringArray files = folder_file_names(folder);
  for (uint64_t i = 0; i < files.count; ++i) {
    if (is_seismogram_file_name(files.data[i])) out.push_back_copy(name_and_extension(files.data[i]));
  }
  return out;
}

namespace {

// The entry stores a row number of sources, so a row beyond the current points counts as no
// source.
bool has_source(const SeismogramList& list, const SeismicPointSet& sources, uint64_t entry) {
  const int64_t s = value_or(list.source, entry, -1);
  return s >= 0 && static_cast<uint64_t>(s) < sources.point_count();
}

// Tests the index against the group names, not against the receivers that use them.
bool has_group(const SeismogramList& list, const SeismicPointSet& receivers, uint64_t entry) {
  const int64_t g = value_or(list.receiver_group, entry, -1);
  return g >= 0 && static_cast<uint64_t>(g) < receivers.group_names.count;
}

bool listed(const WStringArray& names, const WString& name) {
  for (uint64_t i = 0; i < names.count; ++i) {
    if (names.data[i].equals(name)) return true;
  }
  return false;
}

}  // namespace

WString seismogram_cell_text(const SeismogramList& list, const SeismicPointSet& sources,
                             const SeismicPointSet& receivers, uint64_t entry, int column) {
  if (entry >= list.names.count) return WString();
  switch (column) {
    case kColumnFileName: return copy_wstring(list.names.data[entry]);
    case kColumnSource:
      // The check must come first, since it also ensures that the source column reaches this
      // entry.
      return has_source(list, sources, entry) ? source_label(sources, static_cast<uint64_t>(list.source.data[entry]))
                                              : WString();
    case kColumnReceiverGroup:
      return has_group(list, receivers, entry) ? copy_wstring(receivers.group_names.data[list.receiver_group.data[entry]])
                                               : WString();
    default: return WString();
  }
}

// Marks a cell whose reference does not resolve: a file name not among the candidates, or a source
// or group that is not there.
bool seismogram_cell_marked(const SeismogramList& list, const SeismicPointSet& sources,
                            const SeismicPointSet& receivers, const WStringArray& candidates, uint64_t entry,
                            int column) {
  if (entry >= list.names.count) return false;
  switch (column) {
    case kColumnFileName: return !listed(candidates, list.names.data[entry]);
    case kColumnSource: return !has_source(list, sources, entry);
    case kColumnReceiverGroup: return !has_group(list, receivers, entry);
    default: return false;
  }
}

SeismogramEdit edit_seismogram_cell(SeismogramList& list, const SeismicPointSet& sources,
                                    const SeismicPointSet& receivers, uint64_t row, int column, const WString& text) {
  SeismogramEdit out;
  const uint64_t entries = list.names.count;
  if (row > entries) return out;
  if (row == entries) {
    // A new entry starts with source 0 and group 0, so at least one source and one receiver must
    // exist. Both flags are set before returning, so the caller can tell which is lacking.
    out.source_missing = sources.point_count() == 0;
    out.group_missing = receivers.point_count() == 0;
    if (out.source_missing || out.group_missing) return out;
    if (!list.names.push_back_copy(WString()) || !list.source.push_back(0) || !list.receiver_group.push_back(0)) {
      // If one append fails, all three columns are cut back to the old length, keeping them
      // parallel.
      list.names.keep_first(entries);
      list.source.keep_first(entries);
      list.receiver_group.keep_first(entries);
      out.refused = true;
      return out;
    }
    // Set as soon as the row is added, so changed and refused can both be true when the text
    // itself is then turned down.
    out.changed = true;
  }
  switch (column) {
    case kColumnFileName:
      list.names.data[row] = copy_wstring(text);
      out.changed = true;
      break;
    case kColumnSource: {
      // The first source with this label is taken when several share it.
      uint64_t j = 0;
      while (j < sources.point_count() && !source_label(sources, j).equals(text)) ++j;
      if (j == sources.point_count()) {
        out.refused = true;
      } else {
        list.source.data[row] = static_cast<int64_t>(j);
        out.changed = true;
      }
      break;
    }
    case kColumnReceiverGroup: {
      uint64_t g = 0;
      while (g < receivers.group_names.count && !receivers.group_names.data[g].equals(text)) ++g;
      // Group names alone are not enough: without a receiver point the choice is refused.
      if (receivers.point_count() == 0 || g == receivers.group_names.count) {
        out.refused = true;
      } else {
        list.receiver_group.data[row] = static_cast<int64_t>(g);
        out.changed = true;
      }
      break;
    }
    default: out.refused = true; break;
  }
  return out;
}
