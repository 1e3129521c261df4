/*
 * Turns the columns of an electrode table into row lists, values and label texts for display.
 * shown_electrodes picks the table rows; its result can serve as the rows argument of
 * values_at_rows and electrode_labels, so that entry i of each result belongs to the same
 * electrode. Columns may be shorter than the table, because a read is first checked against the
 * column's own count.
 */
#include "code/ert/electrode_view.h"

#include "core/number_format.h"
#include "ert/model/electrode_table.h"

namespace {

// A negative row becomes a huge unsigned index and so also gets T{}. Column {5, 7} with rows {1,
// 4} gives {7, 0}.
template <class T>
DynArray<T> gather(const DynArray<T>& column, const Int64Array& rows) noexcept {
  DynArray<T> out;
  if (!out.resize(rows.count)) return out;
  for (uint64_t i = 0; i < rows.count; ++i) {
    const auto r = static_cast<uint64_t>(rows.data[i]);
    out.data[i] = r < column.count ? column.data[r] : T{};
  }
  return out;
}

WString one_based(int64_t value) noexcept { return format_value(value + 1, u"", u"I64d"); }

// Goes from row to cable index to name; a gap at either step, such as a negative cable index,
// gives an empty text.
WString cable_name(const ElectrodeTable& table, uint64_t row) noexcept {
  if (row >= table.cable_index.count) return WString();
  const int64_t cable = table.cable_index.data[row];
  if (cable < 0 || static_cast<uint64_t>(cable) >= table.cable_names.count) return WString();
  return copy_wstring(table.cable_names.data[cable]);
}

}  // namespace

Int64Array shown_electrodes(const ElectrodeTable& table, bool show_remote) noexcept {
  Int64Array rows;
  uint64_t n = 0;
  for (uint64_t i = 0; i < table.count; ++i) {
    // A row past the end of the remote column counts as not remote. The fill loop below must
    // repeat this exact test, or k would not end at n.
    if (show_remote || i >= table.remote.count || table.remote.data[i] == 0) ++n;
  }
  if (!rows.resize(n)) return rows;
  uint64_t k = 0;
  for (uint64_t i = 0; i < table.count; ++i) {
    if (show_remote || i >= table.remote.count || table.remote.data[i] == 0) rows.data[k++] = static_cast<int64_t>(i);
  }
  return rows;
}

DoubleArray values_at_rows(const DoubleArray& column, const Int64Array& rows) noexcept { return gather(column, rows); }
Int64Array values_at_rows(const Int64Array& column, const Int64Array& rows) noexcept { return gather(column, rows); }

// A row without an id falls back to id 0 and therefore reads "1" after the dash.
WString electrode_group_label(const ElectrodeTable& table, uint64_t row) noexcept {
  const int64_t id = row < table.electrode_id.count ? table.electrode_id.data[row] : 0;
  WString text = concat_wstring(cable_name(table, row), wstring_from_utf16(u" - "));
  return concat_wstring(std::move(text), one_based(id));
}

WStringArray electrode_labels(const ElectrodeTable& table, const Int64Array& rows, int mode) noexcept {
  WStringArray labels;
  if (!labels.resize(rows.count)) return labels;
  for (uint64_t i = 0; i < rows.count; ++i) {
    const auto row = static_cast<uint64_t>(rows.data[i]);
    const int64_t id = row < table.electrode_id.count ? table.electrode_id.data[row] : 0;
    switch (mode) {
      case kLabelGroupId: labels.data[i] = electrode_group_label(table, row); break;
      case kLabelIdOnly: labels.data[i] = one_based(id); break;
      // Numbers by table row, not by i: for rows {0, 2} the second label is "3".
      case kLabelAbsolute: labels.data[i] = one_based(static_cast<int64_t>(row)); break;
      default: break;
    }
  }
  return labels;
}
