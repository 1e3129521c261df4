/*
 * Routes a typed grid cell to the edit that stores it, and works out row orders for moving a
 * selection. set_point_grid_cell checks row and column, appends a row when the text was typed
 * below the last electrode, then hands numbers to set_cell_value, flags to set_flag_of_rows and
 * group names to set_group_cell. These edits change the given table in place, whereas
 * moved_rows_order touches no table and only returns an order.
 */
#include "code/ert/electrode_point_grid.h"

#include <vector>

#include "code/ert/electrode_table_edits.h"
#include "ert/editing/electrode_editing.h"
#include "ert/model/column_length.h"

namespace {

// Only the first character of a flag cell counts.
bool parse_flag(const WString& text, bool& value) {
  if (text.is_empty_text()) return false;
  switch (text.data[0]) {
    case u'T': case u't': case u'1': value = true; return true;
    case u'F': case u'f': case u'0': value = false; return true;
    default: return false;
  }
}

// A name no cable has yet goes to the end of the name list, so the new index is the old count:
// with 3 names the new cable is 3.
EditOutcome set_group_cell(ElectrodeTable& electrodes, uint64_t row, const WString& name) {
  if (name.is_empty_text() || group_name_has_blank(name)) return EditOutcome::kRefused;
  int64_t cable = cable_of_name(electrodes, name);
  if (cable < 0) {
    cable = static_cast<int64_t>(electrodes.cable_names.count);
    if (!electrodes.cable_names.push_back_copy(copy_wstring(name))) return EditOutcome::kMemory;
  }
  electrodes.cable_index.data[row] = cable;
  return EditOutcome::kDone;
}

}  // namespace

WString point_grid_heading(int column) noexcept {
  static constexpr const char16_t* kHeadings[kPointGridColumnCount] = {
      u"Group", u"ID", u"  X  ", u"  Y  ", u"  Z  ", u"Zsurf", u"TX", u"RX", u"Remote", u"Borehole", u"Skip", u"Roll"};
  if (column < 0 || column >= kPointGridColumnCount) return WString();
  return wstring_from_utf16(kHeadings[column]);
}

EditOutcome set_point_grid_cell(ElectrodeTable& electrodes, uint64_t row, int column, const WString& text,
                                EditedParts& parts) noexcept {
  if (row > electrodes.count || column == kColId || column < 0 || column >= kPointGridColumnCount) {
    return EditOutcome::kRefused;
  }
  if (row == electrodes.count && !append_copy_of_last(electrodes)) return EditOutcome::kMemory;
  if (is_value_column(column)) return set_cell_value(electrodes, row, column, text, parts);
  if (is_flag_column(column)) {
    bool value = false;
    if (!parse_flag(text, value)) return EditOutcome::kRefused;
    Int64Array rows;
    if (!rows.push_back(static_cast<int64_t>(row))) return EditOutcome::kMemory;
    return set_flag_of_rows(electrodes, rows, column, value, parts);
  }
  // Only the group column is left here: ID was refused above, and values and flags have returned.
  const EditOutcome outcome = set_group_cell(electrodes, row, text);
  if (outcome == EditOutcome::kDone) parts.electrodes = true;
  return outcome;
}

Int64Array moved_rows_order(uint64_t count, const Int64Array& selected, bool up) noexcept {
  std::vector<uint8_t> chosen(count, 0);
  for (uint64_t i = 0; i < length_of(selected); ++i) {
    if (selected.data[i] >= 0 && static_cast<uint64_t>(selected.data[i]) < count) chosen[selected.data[i]] = 1;
  }
  Int64Array order;
  if (!order.resize(count)) return Int64Array();
  order.fill_indices();
  std::vector<uint8_t> stayed(count, 0);
  bool moved = false;
  for (uint64_t k = 0; k < count; ++k) {
    // Starting at the leading edge lets a block move as one: rows 1 and 2 of 4 moved up give
    // 1,0,2,3 and then 1,2,0,3.
    const uint64_t r = up ? k : count - 1 - k;
    if (!chosen[r]) continue;
    const bool at_end = up ? r == 0 : r + 1 == count;
    // For row 0 going up this wraps around; at_end is tested first, so next is not used as an
    // index then.
    const uint64_t next = up ? r - 1 : r + 1;
    // A row behind a selected row that could not move stays behind it.
    if (at_end || (chosen[next] && stayed[next])) {
      stayed[r] = 1;
      continue;
    }
    std::swap(order.data[r], order.data[next]);
    moved = true;
  }
  return moved ? std::move(order) : Int64Array();
}
