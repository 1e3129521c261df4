/*
 * Carries out the edits of the electrode table and supplies what its grid shows: titles, cell
 * texts, column visibility, sort order and menu state. Edits check rows and column before writing,
 * answer with an EditOutcome and mark the tables they touched in EditedParts. Measurements refer
 * to electrodes by table index, so edits that insert, delete or reorder rows also take the
 * quadrupole table. Sorting works on a row map and leaves the table alone until freeze_row_order
 * applies the map; automatic_sort computes its own order and ends in the same call.
 */
#include "code/ert/electrode_table_edits.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/entry_number.h"
#include "core/number_format.h"
#include "ert/editing/electrode_editing.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/exchange/profile_order.h"
#include "ert/model/column_length.h"
#include "generated/i18n/catalog/electrodes.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Null for a column that holds no flags; callers use this as their column check.
const ByteArray* flag_column(const ElectrodeTable& t, int column) {
  switch (column) {
    case kColTx: return &t.tx;
    case kColRx: return &t.rx;
    case kColRem: return &t.remote;
    case kColBor: return &t.borehole;
    case kColSkip: return &t.skip;
    case kColRoll: return &t.roll;
    default: return nullptr;
  }
}
ByteArray* flag_column(ElectrodeTable& t, int column) {
  // The cast only gives back the write access the caller already had, since t came in as
  // non-const. The value_column pair works the same way.
  return const_cast<ByteArray*>(flag_column(static_cast<const ElectrodeTable&>(t), column));
}

const DoubleArray* value_column(const ElectrodeTable& t, int column) {
  switch (column) {
    case kColX: return &t.x;
    case kColY: return &t.y;
    case kColZ: return &t.z;
    case kColZSurf: return &t.terrain_elevation;
    default: return nullptr;
  }
}
DoubleArray* value_column(ElectrodeTable& t, int column) {
  return const_cast<DoubleArray*>(value_column(static_cast<const ElectrodeTable&>(t), column));
}

// An index outside the name list gives an empty name, so such electrodes show a blank group cell
// and sort together.
WString group_name_of(const ElectrodeTable& t, uint64_t e) {
  const int64_t c = t.cable_index.data[e];
  if (c < 0 || static_cast<uint64_t>(c) >= t.cable_names.count) return WString();
  return copy_wstring(t.cable_names.data[c]);
}

// Run before any write, so that one bad row refuses the whole edit. An empty list passes, and
// duplicates are not looked for.
bool rows_in_table(const ElectrodeTable& t, const Int64Array& rows) {
  for (uint64_t i = 0; i < length_of(rows); ++i) {
    if (rows.data[i] < 0 || static_cast<uint64_t>(rows.data[i]) >= t.count) return false;
  }
  return true;
}

// Raises by n the ids of cable c in the unbroken run that starts at id k.
void shift_id_run(ElectrodeTable& t, int64_t c, int64_t k, int64_t n) {
  std::vector<int64_t> ids;
  for (uint64_t i = 0; i < t.count; ++i) {
    if (t.cable_index.data[i] == c) ids.push_back(t.electrode_id.data[i]);
  }
  // The scan below finds the end of the run in one pass only if the ids are ascending. A repeated
  // id is neither equal to end nor above it, so it does not stop the scan.
  std::sort(ids.begin(), ids.end());
  int64_t end = k;
  for (int64_t id : ids) {
    if (id == end) ++end;
    if (id > end) break;
  }
  for (uint64_t i = 0; i < t.count; ++i) {
    int64_t& id = t.electrode_id.data[i];
    if (t.cable_index.data[i] == c && id >= k && id < end) id += n;
  }
}

double distance3(const double a[3], const double b[3]) {
  const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The first electrode of a new group on p.
EditOutcome start_group_at(ElectrodeTable& t, const double p[3], const WString& name, EditedParts& parts) {
  WString group = name.is_empty_text() ? wstring_from_utf16(kNewCableName) : copy_wstring(name);
  // The default name is checked like a typed one, so an empty name is refused when a cable called
  // kNewCableName already exists.
  if (group_name_has_blank(group) || cable_of_name(t, group) >= 0) return EditOutcome::kRefused;
  ElectrodeRow row;
  row.x = p[0];
  row.y = p[1];
  row.z = p[2];
  row.terrain_elevation = p[2];
  // Read before the name is appended: the old count is the index the new name will get.
  row.cable_index = static_cast<int64_t>(t.cable_names.count);
  row.electrode_id = 0;
  if (!t.cable_names.append(std::move(group))) return EditOutcome::kMemory;
  if (!add_electrode(t, row)) {
    // Takes the name back out, so that a failed append leaves no cable without electrodes behind.
    t.cable_names.erase_at(t.cable_names.count - 1);
    return EditOutcome::kMemory;
  }
  parts.electrodes = true;
  return EditOutcome::kDone;
}

}  // namespace

// The range tests here and in is_value_column rely on the column constants being consecutive: TX
// to Roll for flags, X to Zsurf for values. A column added inside a range must also get a case in
// flag_column or value_column.
bool is_flag_column(int column) noexcept { return column >= kColTx && column <= kColRoll; }
bool is_value_column(int column) noexcept { return column >= kColX && column <= kColZSurf; }

WString electrode_column_title(int column, bool box_ids) noexcept {
  // Listed in the order of the column constants, because the column number is the index.
  const MessageEntry* entries[kElectrodeColumnCount] = {
      box_ids ? &msg_box : &msg_group, &msg_id, &msg_x_m, &msg_y_m, &msg_z_m, &msg_z_surf_m,
      &msg_tx, &msg_rx, &msg_rem, &msg_bor, &msg_skip, &msg_roll};
  if (column < 0 || column >= kElectrodeColumnCount) return WString();
  return wstring_from_utf16(tr(*entries[column]));
}

// Compares the whole name and returns the first match, or -1 when no cable has it.
int64_t cable_of_name(const ElectrodeTable& t, const WString& name) noexcept {
  for (uint64_t c = 0; c < t.cable_names.count; ++c) {
    if (t.cable_names.data[c].equals(name)) return static_cast<int64_t>(c);
  }
  return -1;
}

WString electrode_cell_text(const ElectrodeTable& table, uint64_t e, int column) noexcept {
  if (e >= table.count) return WString();
  if (column == kColGroup) return group_name_of(table, e);
  // Ids are stored from 0 and shown from 1.
  if (column == kColId) return format_double(static_cast<double>(table.electrode_id.data[e] + 1));
  if (const DoubleArray* values = value_column(table, column)) {
    // Rounded to three decimals for display only: 1.23456 becomes 1235 / 1000 = 1.235, while the
    // table keeps the full value.
    return format_double(std::round(1000.0 * values->data[e]) / 1000.0);
  }
  if (const ByteArray* flags = flag_column(table, column)) {
    return wstring_from_utf16(flags->data[e] != 0 ? u"true" : u"false");
  }
  return WString();
}

// Hides TX, RX, borehole or roll when each electrode has the same flag, as the column then tells
// rows apart no better than a blank one. Remote and skip are not tested and stay visible. A single
// electrode counts as constant, so all four are hidden; an empty table shows every column.
DynArray<uint8_t> initial_column_visibility(const ElectrodeTable& table) noexcept {
  DynArray<uint8_t> shown;
  if (!shown.resize(kElectrodeColumnCount)) return shown;
  shown.fill(1);
  if (table.count == 0) return shown;
  for (int column : {kColTx, kColRx, kColBor, kColRoll}) {
    const ByteArray& flags = *flag_column(table, column);
    bool constant = true;
    for (uint64_t i = 1; i < table.count && constant; ++i) constant = flags.data[i] == flags.data[0];
    if (constant) shown.data[column] = 0;
  }
  return shown;
}

void click_sort_column(TableSort& sort, int column) noexcept {
  if (sort.column == column) {
    sort.descending = !sort.descending;
  } else {
    sort.column = column;
    sort.descending = false;
  }
}

// row_map[r] is the electrode shown in row r, and inverse is the way back: a map of 2, 0, 1 gives
// the inverse 1, 2, 0. The map is kept between calls, so with a stable sort the previous order
// decides ties, and sorting by X and then by group leaves X ascending inside each group. False
// means memory ran out.
bool build_row_map(const ElectrodeTable& table, TableSort& sort, Int64Array& row_map, Int64Array& inverse) noexcept {
  const uint64_t n = table.count;
  // A map of another length belongs to an earlier table size, so it restarts in table order, and
  // the reversed mark goes with it.
  if (length_of(row_map) != n) {
    if (!row_map.resize(n)) return false;
    row_map.iota();
    sort.map_reversed = false;
  }
  // Undoes the reversal of the last descending sort before sorting again. Otherwise tied rows
  // would swap places on each refresh: for values 5, 5, 3 the ascending map 2, 0, 1 is shown as 1,
  // 0, 2 and must return to 2, 0, 1 first.
  if (sort.map_reversed) {
    row_map.reverse();
    sort.map_reversed = false;
  }
  if (sort.column >= 0 && sort.column < kElectrodeColumnCount && n > 0) {
    int64_t* first = row_map.data;
    int64_t* last = row_map.data + n;
    const int c = sort.column;
    if (c == kColGroup) {
      std::stable_sort(first, last, [&](int64_t a, int64_t b) {
        return group_name_of(table, a).view() < group_name_of(table, b).view();
      });
    } else if (c == kColId) {
      std::stable_sort(first, last,
                       [&](int64_t a, int64_t b) { return table.electrode_id.data[a] < table.electrode_id.data[b]; });
    } else if (const DoubleArray* v = value_column(table, c)) {
      std::stable_sort(first, last, [&](int64_t a, int64_t b) { return v->data[a] < v->data[b]; });
    } else if (const ByteArray* f = flag_column(table, c)) {
      std::stable_sort(first, last, [&](int64_t a, int64_t b) { return f->data[a] < f->data[b]; });
    }
    if (sort.descending) {
      // Descending is the ascending order read backwards, ties included; the mark lets the next
      // call take it back.
      row_map.reverse();
      sort.map_reversed = true;
    }
  }
  if (!inverse.resize(n)) return false;
  for (uint64_t r = 0; r < n; ++r) inverse.data[row_map.data[r]] = static_cast<int64_t>(r);
  return true;
}

// With remote electrodes hidden, the drawn points are counted without them: for remote flags 0, 1,
// 0 electrode 2 is point 1, and electrode 1 has no point and gives -1.
int64_t highlight_point_index(const ElectrodeTable& table, uint64_t e, bool remote_shown) noexcept {
  if (e >= table.count) return -1;
  int64_t index = static_cast<int64_t>(e);
  if (!remote_shown) {
    if (table.remote.data[e] != 0) return -1;
    for (uint64_t i = 0; i < e; ++i) index -= table.remote.data[i] != 0 ? 1 : 0;
  }
  return index;
}

TableMenu electrode_table_menu(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                               const TableSelection& s, bool picked_point) noexcept {
  TableMenu m;
  const bool empty = electrodes.count == 0;
  m.append_row = s.rows == 1 || empty;
  m.delete_rows = s.rows >= 1;
  m.update_from_picker = s.rows == 1 && picked_point;
  // Unlike a plain append, this is not offered while has_repeated_ids holds for the measurements.
  m.append_from_picker = (s.rows == 1 || empty) && picked_point && !has_repeated_ids(quadrupoles);
  // Needs one unbroken block of rows in a single column. ID is left out because set_value and
  // set_flag style edits have no column for it.
  m.set_to = s.columns == 1 && s.single_column != kColId && s.consecutive && s.rows >= 1;
  m.rototranslation = s.any_cell;
  // Offered only when there are measurements and at least one electrode carries the skip flag. The
  // length test comes first because the skip column may be empty.
  m.skip_measurements = quadrupoles.count > 0 && length_of(electrodes.skip) > 0 && electrodes.skip.any_set();
  return m;
}

EditOutcome append_electrode_row(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, uint64_t e,
                                 EditedParts& parts) noexcept {
  // An e past the end, or an empty table, is no insertion: UINT64_MAX is passed on and the
  // measurements keep their indexes.
  const bool insert = electrodes.count > 0 && e < electrodes.count;
  if (!insert_electrode(electrodes, insert ? e : UINT64_MAX)) return EditOutcome::kMemory;
  parts.electrodes = true;
  // The new row sits at e + 1, so references from there on move up by one.
  if (insert && renumber_after_insertion(quadrupoles, e + 1, 1)) parts.quadrupoles = true;
  return EditOutcome::kDone;
}

// A given num wins over step. With neither, the result is 1, which puts a single electrode on the
// point itself.
uint64_t towards_point_count(const double a[3], const double p[3], uint64_t num, double step) noexcept {
  if (num > 0) return num;
  if (step > 0) {
    // Rounds to the nearest whole number of steps: distance 10 with step 3 gives 3, and distance 1
    // with step 3 gives 0, which the insertion reports as kNothing.
    const double n = std::round(distance3(a, p) / step);
    // Written as a negation so that NaN, for which every comparison is false, also ends up here.
    if (!(n >= 0)) return 0;
    // Converting a double too large for the integer type is undefined, so huge counts become
    // UINT64_MAX without a cast.
    return n > static_cast<double>(UINT64_MAX / 2) ? UINT64_MAX : static_cast<uint64_t>(n);
  }
  return 1;
}

EditOutcome insert_points_towards(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, const double p[3],
                                  uint64_t num, double step, int64_t anchor, const WString& name,
                                  EditedParts& parts) noexcept {
  // Without an anchor there is nothing to copy or aim from, so the point starts a group of its own
  // and num and step are not used.
  if (anchor < 0 || electrodes.count == 0) return start_group_at(electrodes, p, name, parts);
  if (static_cast<uint64_t>(anchor) >= electrodes.count) return EditOutcome::kRefused;
  const uint64_t e = static_cast<uint64_t>(anchor);
  const double a[3] = {electrodes.x.data[e], electrodes.y.data[e], electrodes.z.data[e]};
  const uint64_t k = towards_point_count(a, p, num, step);
  if (k > kMaxElectrodesPerEdit) return EditOutcome::kTooMany;
  if (k == 0) return EditOutcome::kNothing;
  const double length = distance3(a, p);
  double along[3] = {0, 0, 0};  // the offset from one electrode to the next
  if (step > 0) {
    if (length == 0) return EditOutcome::kNothing;  // no direction to go
    // With a step the spacing is exact and the last electrode may miss the point: from x = 0
    // towards x = 10 with step 3 they land on 3, 6 and 9. Without one the way is divided evenly,
    // so 4 electrodes land on 2.5, 5, 7.5 and 10.
    for (int d = 0; d < 3; ++d) along[d] = (p[d] - a[d]) / length * step;
  } else {
    for (int d = 0; d < 3; ++d) along[d] = (p[d] - a[d]) / static_cast<double>(k);
  }
  // The k copies of e, built beside the table and inserted at once.
  ElectrodeColumns added;
  // Filling every column from row e first gives the copies its group and flags; the loop below
  // then replaces position, terrain elevation and id.
  const bool sized = visit_electrode_columns(
      [&](auto& dst, const auto& src) { return dst.resize(k) && (dst.fill(src.data[e]), true); }, added, electrodes);
  if (!sized) return EditOutcome::kMemory;
  for (uint64_t j = 0; j < k; ++j) {
    const double t = static_cast<double>(j + 1);
    added.x.data[j] = a[0] + t * along[0];
    added.y.data[j] = a[1] + t * along[1];
    added.z.data[j] = a[2] + t * along[2];
    added.terrain_elevation.data[j] = added.z.data[j];
    added.electrode_id.data[j] = electrodes.electrode_id.data[e] + static_cast<int64_t>(j + 1);
  }
  // Adding up k shares can miss p by a rounding error, so the last electrode takes its coordinates
  // directly.
  if (step == 0) {  // the last exactly on the point
    added.x.data[k - 1] = p[0];
    added.y.data[k - 1] = p[1];
    added.z.data[k - 1] = p[2];
    added.terrain_elevation.data[k - 1] = p[2];
  }
  // The longer columns are built completely before the table changes, so running out of memory up
  // to here leaves electrodes and quadrupoles as they were.
  ElectrodeColumns grown;
  const bool built = visit_electrode_columns(
      [&](auto& dst, const auto& src, const auto& extra) {
        return dst.assign(src) && dst.insert_array_at(e + 1, extra);
      },
      grown, electrodes, added);
  if (!built) return EditOutcome::kMemory;
  // The ids after e on its cable make room first (grown still has e's id at e).
  const int64_t cable = electrodes.cable_index.data[e];
  const int64_t first_id = electrodes.electrode_id.data[e] + 1;
  // The copies take the ids from first_id on. With ids 0 to 3, an anchor of id 1 and k = 2, the
  // copies get 2 and 3 and the old 2 and 3 become 4 and 5.
  shift_id_run(electrodes, cable, first_id, static_cast<int64_t>(k));
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    // grown was copied before the shift, so the shifted ids are written in again around the
    // copies. With e = 1 and k = 2, rows 0 and 1 keep their place and row 2 goes to row 4.
    grown.electrode_id.data[i < e + 1 ? i : i + k] = electrodes.electrode_id.data[i];
  }
  visit_electrode_columns(
      [](auto& dst, auto& src) {
        dst = std::move(src);
        return true;
      },
      electrodes, grown);
  // The row count is stored apart from the columns and has to follow their new length.
  electrodes.count += k;
  electrodes.forget_remote_poles();
  parts.electrodes = true;
  if (renumber_after_insertion(quadrupoles, e + 1, k)) parts.quadrupoles = true;
  return EditOutcome::kDone;
}

EditOutcome delete_electrode_rows(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, Int64Array rows,
                                  bool& removed_measurements, EditedParts& parts) noexcept {
  removed_measurements = false;
  if (length_of(rows) == 0) return EditOutcome::kNothing;
  if (!rows_in_table(electrodes, rows)) return EditOutcome::kRefused;
  // Taken before the deletion, as a smaller count afterwards is the only sign that measurements
  // went with the electrodes.
  const uint64_t before = quadrupoles.count;
  if (!delete_electrodes_with_quadrupoles(std::move(rows), electrodes, quadrupoles)) return EditOutcome::kMemory;
  removed_measurements = quadrupoles.count != before;
  parts.electrodes = true;
  // Set even when no measurement was removed, because deleting a row lowers the index of the
  // electrodes after it, and measurements store those indexes.
  parts.quadrupoles = before > 0;
  return EditOutcome::kDone;
}

EditOutcome set_group_of_rows(ElectrodeTable& electrodes, const Int64Array& rows, const WString& name,
                              EditedParts& parts) noexcept {
  if (name.is_empty_text() || group_name_has_blank(name)) return EditOutcome::kRefused;
  if (!rows_in_table(electrodes, rows)) return EditOutcome::kRefused;
  // Name and rows are checked above, so only lack of memory can stop the loop. Rows handled before
  // that stay moved in this table, and parts is left unset.
  for (uint64_t i = 0; i < length_of(rows); ++i) {
    if (!move_to_cable(electrodes, static_cast<uint64_t>(rows.data[i]), copy_wstring(name))) {
      return EditOutcome::kMemory;
    }
  }
  parts.electrodes = true;
  return length_of(rows) > 0 ? EditOutcome::kDone : EditOutcome::kNothing;
}

EditOutcome set_flag_of_rows(ElectrodeTable& electrodes, const Int64Array& rows, int column, bool value,
                             EditedParts& parts) noexcept {
  ByteArray* flags = flag_column(electrodes, column);
  if (flags == nullptr || !rows_in_table(electrodes, rows)) return EditOutcome::kRefused;
  if (length_of(rows) == 0) return EditOutcome::kNothing;
  for (uint64_t i = 0; i < length_of(rows); ++i) flags->data[rows.data[i]] = value ? 1 : 0;
  if (column == kColRem) electrodes.forget_remote_poles();
  parts.electrodes = true;
  return EditOutcome::kDone;
}

// Fills the rows in the order they are listed, from run.start to run.stop, or copies the other
// elevation column. The first listed row gets start and the last gets stop, apart from the cases
// below.
EditOutcome set_values_of_rows(ElectrodeTable& electrodes, const Int64Array& rows, int column, const ValueRun& run,
                               EditedParts& parts) noexcept {
  DoubleArray* values = value_column(electrodes, column);
  const uint64_t k = length_of(rows);
  if (values == nullptr || !rows_in_table(electrodes, rows)) return EditOutcome::kRefused;
  if (k == 0) return EditOutcome::kNothing;
  const bool elevation = column == kColZ || column == kColZSurf;
  if (run.copy_other_elevation && elevation) {
    // Z takes the terrain elevation and Zsurf takes z; start and stop are ignored.
    const DoubleArray& other = column == kColZ ? electrodes.terrain_elevation : electrodes.z;
    for (uint64_t i = 0; i < k; ++i) values->data[rows.data[i]] = other.data[rows.data[i]];
  } else if (k == 1) {
    values->data[rows.data[0]] = run.start;
  } else {
    // Shares of the way from the first row: equal steps, or the x-y path.
    std::vector<double> walked(k, 0.0);
    // Equal steps by default: 5 rows from 0 to 10 have total 4 and get 0, 2.5, 5, 7.5 and 10.
    double total = static_cast<double>(k - 1);
    for (uint64_t i = 1; i < k; ++i) walked[i] = static_cast<double>(i);
    // Only elevations can follow the path, as it is measured in x and y. For electrodes at x = 0,
    // 1 and 4 on one y, a run from 100 to 108 gives 100, 102 and 108.
    if (run.by_path && elevation) {
      double sum = 0;
      for (uint64_t i = 1; i < k; ++i) {
        const int64_t a = rows.data[i - 1], b = rows.data[i];
        sum += std::hypot(electrodes.x.data[b] - electrodes.x.data[a], electrodes.y.data[b] - electrodes.y.data[a]);
        walked[i] = sum;
      }
      if (sum > 0) {
        total = sum;
      } else {
        // With all rows on one x-y position there is no path. Zero shares give each row the start
        // value, and total keeps its nonzero k - 1.
        std::fill(walked.begin(), walked.end(), 0.0);
      }
    }
    for (uint64_t i = 0; i < k; ++i) {
      values->data[rows.data[i]] = run.start + walked[i] * (run.stop - run.start) / total;
    }
  }
  if (column == kColX || column == kColY) electrodes.forget_remote_poles();
  parts.electrodes = true;
  parts.quadrupoles = true;
  return EditOutcome::kDone;
}

EditOutcome set_cell_value(ElectrodeTable& electrodes, uint64_t e, int column, const WString& text,
                           EditedParts& parts) noexcept {
  DoubleArray* values = value_column(electrodes, column);
  double v = 0;
  // The text is parsed before anything is written, so a refused entry leaves the old value in
  // place.
  if (values == nullptr || e >= electrodes.count || !parse_entry_number(copy_wstring(text), v)) return EditOutcome::kRefused;
  values->data[e] = v;
  electrodes.forget_remote_poles();
  parts.electrodes = true;
  parts.quadrupoles = true;
  return EditOutcome::kDone;
}

EditOutcome toggle_flag(ElectrodeTable& electrodes, uint64_t e, int column, EditedParts& parts) noexcept {
  ByteArray* flags = flag_column(electrodes, column);
  if (flags == nullptr || e >= electrodes.count) return EditOutcome::kRefused;
  // Any nonzero flag counts as set and becomes 0, so the result is always 0 or 1.
  flags->data[e] = flags->data[e] != 0 ? 0 : 1;
  if (column == kColRem) electrodes.forget_remote_poles();
  parts.electrodes = true;
  return EditOutcome::kDone;
}

EditOutcome rototranslate_rows(ElectrodeTable& electrodes, const Int64Array& rows, double degrees, double dx,
                               double dy, double dz, EditedParts& parts) noexcept {
  if (!rows_in_table(electrodes, rows)) return EditOutcome::kRefused;
  if (length_of(rows) == 0) return EditOutcome::kNothing;
  // The rows become one mark per electrode, so a row listed twice is still moved only once.
  ByteArray mask;
  if (!mask.resize(electrodes.count)) return EditOutcome::kMemory;
  mask.fill(0);
  for (uint64_t i = 0; i < length_of(rows); ++i) mask.data[rows.data[i]] = 1;
  // The angle goes in as radians: 90 degrees becomes about 1.5708.
  rotate_translate_electrodes(electrodes, degrees / 180.0 * kPi, dx, dy, dz, std::move(mask));
  parts.electrodes = true;
  parts.quadrupoles = true;
  return EditOutcome::kDone;
}

// Takes a map as build_row_map makes it, with element r naming the electrode for row r.
// Measurements are passed along because their electrode indexes have to follow the new order.
EditOutcome freeze_row_order(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, Int64Array row_map,
                             EditedParts& parts) noexcept {
  if (electrodes.count == 0) return EditOutcome::kNothing;
  if (!reorder_electrodes(std::move(row_map), electrodes, quadrupoles)) return EditOutcome::kRefused;
  parts.electrodes = true;
  parts.quadrupoles = true;
  return EditOutcome::kDone;
}

// Orders the electrodes group by group, in the order of the cable names, and inside each group
// along its profile. Nothing is written until the whole order is known, so a group that cannot be
// ordered leaves the table unchanged.
EditOutcome automatic_sort(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, EditedParts& parts) noexcept {
  if (electrodes.count == 0) return EditOutcome::kNothing;
  const uint64_t n = electrodes.count;
  Int64Array order;
  if (!order.resize(n)) return EditOutcome::kMemory;
  uint64_t placed = 0;
  ProgressNode progress;
  for (uint64_t c = 0; c < electrodes.cable_names.count; ++c) {
    std::vector<int64_t> members;
    for (uint64_t i = 0; i < n; ++i) {
      if (electrodes.cable_index.data[i] == static_cast<int64_t>(c)) members.push_back(static_cast<int64_t>(i));
    }
    // A cable without electrodes adds nothing to the order and is not handed to the profile
    // ordering.
    if (members.empty()) continue;
    DoubleArray x, y, z;
    if (!x.resize(members.size()) || !y.resize(members.size()) || !z.resize(members.size())) {
      return EditOutcome::kMemory;
    }
    for (uint64_t j = 0; j < members.size(); ++j) {
      x.data[j] = electrodes.x.data[members[j]];
      y.data[j] = electrodes.y.data[members[j]];
      z.data[j] = electrodes.z.data[members[j]];
    }
    Int64Array along;
    if (!order_points_along_profile(progress, x, y, z, along) || length_of(along) != members.size()) {
      return EditOutcome::kRefused;
    }
    // along counts within the group, so members turns it back into table indexes: members 4, 7, 9
    // with along 2, 0, 1 place 9, 4, 7.
    for (uint64_t j = 0; j < members.size(); ++j) order.data[placed++] = members[along.data[j]];
  }
  order.keep_first(placed);
  // An electrode outside every named group leaves the order incomplete:
  // the reorder refuses it.
  return freeze_row_order(electrodes, quadrupoles, std::move(order), parts);
}

Int64Array skipped_electrodes(const ElectrodeTable& electrodes) noexcept {
  Int64Array out;
  // The skip column may be shorter than the table; electrodes beyond its end count as not skipped.
  const uint64_t n = std::min(electrodes.count, length_of(electrodes.skip));
  if (n == 0 || !out.resize(n)) return out;
  uint64_t found = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (electrodes.skip.data[i] != 0) out.data[found++] = static_cast<int64_t>(i);
  }
  out.keep_first(found);
  return out;
}

// Marks each measurement that has at least one listed electrode among its ends. True means such a
// measurement was found, even if it was already skipped. Nothing is marked when the skip column or
// the electrode matrix does not cover all measurements.
bool skip_measurements_using(QuadrupoleTable& quadrupoles, const Int64Array& electrodes) noexcept {
  const Int64Matrix& ends = quadrupoles.electrodes;
  if (length_of(electrodes) == 0 || length_of(quadrupoles.skip) < quadrupoles.count || ends.rows < quadrupoles.count) {
    return false;
  }
  std::vector<int64_t> listed(electrodes.data, electrodes.data + electrodes.count);
  // binary_search needs the list ascending, and the caller's array is const, so a copy is sorted.
  std::sort(listed.begin(), listed.end());
  bool named = false;
  for (uint64_t r = 0; r < quadrupoles.count; ++r) {
    for (uint64_t c = 0; c < ends.cols; ++c) {
      const int64_t e = ends.at(r, c);
      // A negative entry is no table index and is passed over, even if the list itself held a
      // negative number.
      if (e >= 0 && std::binary_search(listed.begin(), listed.end(), e)) {
        quadrupoles.skip.data[r] = 1;
        named = true;
        // One hit settles the measurement, so its remaining ends need no look.
        break;
      }
    }
  }
  return named;
}
