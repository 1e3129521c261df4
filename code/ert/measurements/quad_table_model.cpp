/*
 * Turns the quadrupole table, the electrode table and the derived values into the labels, texts,
 * order and shades of a measurement grid, without calling the toolkit. The column table drives the
 * rest: a column's format decides both how its cells are written and what kind of key sorts it.
 * Sorting yields a row map, quadrupole indices in display order, which the row functions read to
 * get from a grid row back to the data. The derived values must be brought up to date before texts
 * or a row map are made, since both read them as they stand.
 */
#include "code/ert/measurements/quad_table_model.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "code/i18n/column_labels.h"
#include "core/number_format.h"
#include "ert/editing/quadrupole_columns.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/model/column_length.h"
#include "ert/model/data_columns.h"
#include "ert/model/geometric_factor.h"

namespace {

using F = QuadCellFormat;

using enum QuadQuantity;
// The quantity of a value column as the column table holds it (-1: none).
constexpr int quantity_of(QuadQuantity q) { return static_cast<int>(column_of(q)); }

// Index of "K [m]" in kColumns. The column has no quantity, so the code recognises it by this
// index, which must move with the row if columns are inserted before it.
constexpr int kGeometricFactorColumn = 12;

// A column is known by its position here: sort columns, shown flags and menu commands count from 0
// in this order, and kQuadSkipColumn (34) has to stay the index of "Skip". A row holds label,
// fixed, grouped, format, shown, quantity and role. Only the name columns A, B, M and N take the
// group prefix; the El_ columns share their roles but keep their labels.
constexpr QuadTableColumn kColumns[kQuadTableColumnCount] = {
    {u"ID", true, false, F::kInteger, true, -1, -1},
    {u"A", true, true, F::kName, true, -1, 0},
    {u"El_A", true, false, F::kInteger, true, -1, 0},
    {u"B", true, true, F::kName, true, -1, 1},
    {u"El_B", true, false, F::kInteger, true, -1, 1},
    {u"M", true, true, F::kName, true, -1, 2},
    {u"El_M", true, false, F::kInteger, true, -1, 2},
    {u"N", true, true, F::kName, true, -1, 3},
    {u"El_N", true, false, F::kInteger, true, -1, 3},
    {u"X [m]", true, false, F::kDecimals3, false, quantity_of(kPosX), -1},
    {u"Y [m]", true, false, F::kDecimals3, false, quantity_of(kPosY), -1},
    {u"Z [m]", true, false, F::kDecimals3, false, quantity_of(kPosZ), -1},
    {u"K [m]", true, false, F::kSignificant4, true, -1, -1},
    {u"V [mV]", true, false, F::kFull, true, quantity_of(kV), -1},
    {u"V/I [Ohm]", false, false, F::kFull, true, quantity_of(kRes), -1},
    {u"App Res [Ohm*m]", false, false, F::kDecimals2, true, quantity_of(kAppRes), -1},
    {u"Current [mA]", true, false, F::kDecimals3, true, quantity_of(kI), -1},
    {u"IP [mV/V]", false, false, F::kFull, true, quantity_of(kIp), -1},
    {u"StdDev V [mV]", false, false, F::kSignificant4, true, quantity_of(kStdV), -1},
    {u"StdDev V [%]", false, false, F::kDecimals2, false, quantity_of(kStdVPerc), -1},
    {u"StdDev V/I [Ohm]", false, false, F::kSignificant4, true, quantity_of(kStdRes), -1},
    {u"StdDev V/I [%]", false, false, F::kDecimals2, false, quantity_of(kStdResPerc), -1},
    {u"StdDev IP [mV/V]", false, false, F::kSignificant4, false, quantity_of(kStdIp), -1},
    {u"StdDev IP [%]", false, false, F::kDecimals2, false, quantity_of(kStdIpPerc), -1},
    {u"Calc V [mV]", false, false, F::kFull, false, quantity_of(kCalcV), -1},
    {u"Calc V/I [Ohm]", false, false, F::kFull, false, quantity_of(kCalcRes), -1},
    {u"Calc App Res [Ohm*m]", false, false, F::kDecimals2, false, quantity_of(kCalcAppRes), -1},
    {u"Calc IP [mV/V]", false, false, F::kFull, false, quantity_of(kCalcIp), -1},
    {u"Calc StdDev V [mV]", false, false, F::kSignificant4, false, quantity_of(kCalcStdV), -1},
    {u"Calc StdDev V/I [Ohm]", false, false, F::kSignificant4, false, quantity_of(kCalcStdRes), -1},
    {u"Calc StdDev V [%]", false, false, F::kDecimals2, false, quantity_of(kCalcStdVPerc), -1},
    {u"Calc StdDev V/I [%]", false, false, F::kDecimals2, false, quantity_of(kCalcStdResPerc), -1},
    {u"Calc StdDev IP [mV/V]", false, false, F::kSignificant4, false, quantity_of(kCalcStdIp), -1},
    {u"Calc StdDev IP [%]", false, false, F::kDecimals2, false, quantity_of(kCalcStdIpPerc), -1},
    {u"Skip", true, false, F::kSkip, true, -1, -1},
};

// Stands in for a column index out of range. Its format is not kName, so quad_cell_shade gives
// such a column no group colour.
constexpr QuadTableColumn kNoColumn = {u"", true, false, F::kFull, false, -1, -1};

// Gives -1, the index of an electrode at infinity, for a role outside 0..3, a row past the
// electrode array or an array without four columns of data. Callers therefore need one test, e <
// 0, for each of these cases.
int64_t electrode_of(const QuadrupoleTable& q, uint64_t i, int role) {
  if (role < 0 || role > 3 || i >= q.electrodes.rows || q.electrodes.cols < 4 || !q.electrodes.has_data()) return -1;
  return q.electrodes.at(i, static_cast<uint64_t>(role));
}

double geometric_factor_of(ElectrodeTable& electrodes, const QuadrupoleTable& q, uint64_t i) {
  return geometric_factor(electrodes, electrode_of(q, i, 0), electrode_of(q, i, 1), electrode_of(q, i, 2),
                          electrode_of(q, i, 3));
}

WString formatted(double v, QuadCellFormat format) {
  switch (format) {
    case F::kDecimals2: return format_double(round_decimals(v, 2));
    case F::kDecimals3: return format_double(round_decimals(v, 3));
    case F::kSignificant4: return format_double(round_to_significant_digits(v, 4));
    default: return format_double(v);
  }
}

// The label a value column's quantity has in the current language.
WString quantity_label(int c) { return translated_column_label(quadrupole_column_english_label(kColumns[c].quantity)); }

// Rank of every cable name by 16-bit code units (equal names one rank, the
// empty name rank 0), and the rank of each electrode's group.
Int64Array group_rank_keys(const ElectrodeTable& electrodes, const QuadrupoleTable& q, int role) {
  // The keys let names be sorted as integers, so that text is compared once per cable name and not
  // once per quadrupole.
  Int64Array keys;
  const uint64_t n = q.count;
  if (!keys.resize(n)) return keys;
  Int64Array name_rank;
  const uint64_t names = electrodes.cable_names.count;
  if (names > 0) {
    WStringArray copy;
    // The sort takes over the array it is given, so it gets copies and the electrode table keeps
    // its names.
    for (uint64_t k = 0; k < names; ++k) copy.push_back_copy(copy_wstring(electrodes.cable_names.data[k]));
    Int64Array perm;
    WStringArray sorted;
    if (copy.count != names || !order_by_text_key(sorted, std::move(copy), Int64Array(), perm) ||
        !name_rank.resize(names)) {
      // An empty key array is the failure signal: build_quad_row_map compares its count with the
      // number of quadrupoles.
      keys.release();
      return keys;
    }
    int64_t rank = 0;
    const WString* previous = nullptr;
    for (uint64_t k = 0; k < names; ++k) {
      const WString& name = sorted.data[k];
      // Rank 0 is kept for the empty name, so a first name that is not empty already moves to 1.
      // Sorted names "", "a", "a", "b" get 0, 1, 1, 2; without the empty name "a", "a", "b" get 1,
      // 1, 2.
      if (previous == nullptr ? !name.is_empty() : !name.equals(*previous)) ++rank;
      previous = &name;
      // perm.data[k] is the cable index that the k-th sorted name had before sorting, so the rank
      // lands on the cable itself.
      name_rank.data[perm.data[k]] = rank;
    }
  }
  for (uint64_t i = 0; i < n; ++i) {
    const int64_t e = electrode_of(q, i, role);
    // An electrode at infinity or without a valid cable keeps rank 0 and sorts with the empty
    // names, matching the empty text electrode_group_name gives for it.
    int64_t rank = 0;
    if (e >= 0 && static_cast<uint64_t>(e) < electrodes.count && static_cast<uint64_t>(e) < electrodes.cable_index.count) {
      const int64_t cable = electrodes.cable_index.data[e];
      if (cable >= 0 && static_cast<uint64_t>(cable) < names) rank = name_rank.data[cable];
    }
    keys.data[i] = rank;
  }
  return keys;
}

}  // namespace

const QuadTableColumn& quad_table_column(int c) noexcept {
  return c >= 0 && c < kQuadTableColumnCount ? kColumns[c] : kNoColumn;
}

WString quad_group_prefix(const QuadrupoleTable& quadrupoles) noexcept {
  return wstring_from_utf16(has_repeated_ids(quadrupoles) ? u"Box_" : u"Gr_");
}

WStringArray quad_table_labels(const QuadrupoleTable& quadrupoles) noexcept {
  WStringArray labels;
  const WString prefix = quad_group_prefix(quadrupoles);
  for (int c = 0; c < kQuadTableColumnCount; ++c) {
    const QuadTableColumn& col = kColumns[c];
    WString label;
    // Tested before fixed because the grouped columns are marked fixed as well; the other way
    // round they would lose their prefix. With "Gr_" column 1 reads "Gr_A", while column 2 stays
    // "El_A".
    if (col.grouped) {
      label = concat_wstring(copy_wstring(prefix), wstring_from_utf16(col.label));
    } else if (col.fixed) {
      label = wstring_from_utf16(col.label);
    } else {
      label = quantity_label(c);
    }
    labels.push_back_copy(std::move(label));
  }
  return labels;
}

ByteArray initial_quad_columns_shown() noexcept {
  ByteArray shown;
  // If the flags stay empty here, fill_table finds a count of 0 and asks for them again at its
  // next fill.
  if (!shown.resize(kQuadTableColumnCount)) return shown;
  for (int c = 0; c < kQuadTableColumnCount; ++c) shown.data[c] = kColumns[c].shown ? 1 : 0;
  return shown;
}

const DerivedDataCache& table_derived_values(ErtProjectData& project, ProcessorCount processors) noexcept {
  const DerivedDataCache& d = refresh_quad_derived_values(project, processors);
  // The refresh alone does not settle the lengths, so two columns are checked against the table. A
  // column of another length would no longer match the quadrupole indices by which cells and sort
  // keys are read.
  if (length_of(d.pos_x) != project.quadrupoles.count || length_of(d.app_res) != project.quadrupoles.count) {
    update_dataset_statistics(project.derived, project.settings, project.electrodes, project.quadrupoles,
                              derived_worker_count(processors()));
    // The recomputed values get a new stamp, so that a holder of the old one can tell that they
    // changed.
    take_change_stamp(project.derived_stamp);
  }
  return project.derived;
}

WString electrode_group_name(const ElectrodeTable& electrodes, int64_t e) noexcept {
  if (e < 0 || static_cast<uint64_t>(e) >= electrodes.count || static_cast<uint64_t>(e) >= electrodes.cable_index.count) {
    return WString();
  }
  // The name is reached in two steps, electrode to cable index and cable index to name, and each
  // index is checked against the array it is used on.
  const int64_t cable = electrodes.cable_index.data[e];
  if (cable < 0 || static_cast<uint64_t>(cable) >= electrodes.cable_names.count) return WString();
  return copy_wstring(electrodes.cable_names.data[cable]);
}

uint64_t electrode_id_plus_one(const ElectrodeTable& electrodes, int64_t e) noexcept {
  if (e < 0 || static_cast<uint64_t>(e) >= electrodes.count || static_cast<uint64_t>(e) >= electrodes.electrode_id.count) {
    return 0;
  }
  // The shift keeps 0 free for "no such electrode": a stored ID of 0 shows as 1, a stored 4 as 5.
  return static_cast<uint64_t>(electrodes.electrode_id.data[e]) + 1;
}

WString quad_table_cell_text(ErtProjectData& project, uint64_t q, int c) noexcept {
  const QuadrupoleTable& quads = project.quadrupoles;
  if (c < 0 || c >= kQuadTableColumnCount || q >= quads.count) return WString();
  const QuadTableColumn& col = kColumns[c];
  // The integer, name and skip formats return from inside the switch; the numeric formats break
  // out of it and share the lookup and rounding below.
  switch (col.format) {
    case F::kInteger: {
      // The quadrupole ID in column 0 is shown as stored, while electrode IDs are shown plus 1. An
      // ID array shorter than the table reads as 0.
      const uint64_t v = c == 0 ? (q < length_of(quads.quadrupole_id) ? static_cast<uint64_t>(quads.quadrupole_id.data[q]) : 0)
                                : electrode_id_plus_one(project.electrodes, electrode_of(quads, q, col.role));
      // Integers pass through a double, which holds whole numbers exactly up to 2^53.
      return format_double(static_cast<double>(v));
    }
    case F::kName: return electrode_group_name(project.electrodes, electrode_of(quads, q, col.role));
    case F::kSkip: return wstring_from_utf16(q < length_of(quads.skip) && quads.skip.data[q] != 0 ? u"true" : u"false");
    default: break;
  }
  // K is computed from the four electrodes at each call and has to be split off here: its quantity
  // is -1, which the cast to uint32_t below would turn into 4294967295.
  const double v = c == kGeometricFactorColumn
                       ? geometric_factor_of(project.electrodes, quads, q)
                       : quadrupole_column_value_at(static_cast<uint32_t>(col.quantity), project.settings, quads,
                                                    project.derived, q);
  return formatted(v, col.format);
}

int64_t quad_of_row(const Int64Array& row_map, uint64_t count, int64_t row) noexcept {
  if (row < 0) return -1;
  // With the map {2, 0, 1} and a count of 3, row 0 gives 2, and row 5 stands for itself and is
  // then refused as past the table. The check on the result also covers a map built before a
  // deletion, whose entries may exceed the new count.
  const int64_t q = static_cast<uint64_t>(row) < length_of(row_map) ? row_map.data[row] : row;
  return q >= 0 && static_cast<uint64_t>(q) < count ? q : -1;
}

bool build_quad_row_map(ErtProjectData& project, const TableSort& sort, Int64Array& row_map) noexcept {
  const QuadrupoleTable& quads = project.quadrupoles;
  const uint64_t n = quads.count;
  // Without a valid sort column the ID column supplies the keys.
  const int c = sort.column >= 0 && sort.column < kQuadTableColumnCount ? sort.column : 0;
  const QuadTableColumn& col = kColumns[c];
  Int64Array perm;
  bool ok = false;
  if (n == 0) {
    row_map.release();
    return true;
  }
  if (col.format == F::kInteger || col.format == F::kName) {
    // Integer and name columns share one sort, since names have been turned into ranks.
    Int64Array keys;
    if (col.format == F::kName) {
      keys = group_rank_keys(project.electrodes, quads, col.role);
    } else if (keys.resize(n)) {
      for (uint64_t i = 0; i < n; ++i) {
        // The same values as the cell texts, so the order agrees with what is shown. The
        // comparison is unsigned, so a negative ID sorts after the positive ones.
        keys.data[i] = c == 0 ? (i < length_of(quads.quadrupole_id) ? quads.quadrupole_id.data[i] : 0)
                              : static_cast<int64_t>(electrode_id_plus_one(project.electrodes, electrode_of(quads, i, col.role)));
      }
    }
    Int64Array sorted;
    // A key count other than n means that the keys could not be built, and the sort is skipped.
    ok = keys.count == n && order_by_uint64_key(sorted, std::move(keys), Int64Array(), perm);
  } else if (col.format == F::kSkip) {
    ByteArray keys;
    if (keys.resize(n)) {
      // A missing skip entry counts as 0, the same reading that shows it as "false".
      for (uint64_t i = 0; i < n; ++i) keys.data[i] = i < length_of(quads.skip) ? quads.skip.data[i] : 0;
    }
    ByteArray sorted;
    ok = keys.count == n && order_by_byte_key(sorted, std::move(keys), Int64Array(), perm);
  } else {
    DoubleArray keys;
    if (c == kGeometricFactorColumn) {
      if (keys.resize(n)) {
        for (uint64_t i = 0; i < n; ++i) keys.data[i] = geometric_factor_of(project.electrodes, quads, i);
      }
    } else {
      // The column is looked up by its translated label, so the label and the lookup have to use
      // the same translation function.
      column_values_by_label(quantity_label(c), project.settings, project.electrodes, quads, project.derived, keys,
                             translated_column_label);
      // A column without values gets one equal key per row. The sort is stable, so the rows then
      // stay in data order.
      if (keys.count != n && keys.resize(n)) keys.fill(-1.0);
    }
    DoubleArray sorted;
    ok = keys.count == n && order_by_real_key(sorted, std::move(keys), Int64Array(), perm);
  }
  if (!ok || perm.count != n) {
    // Data order, so that every row still shows.
    if (row_map.resize(n)) row_map.iota();
    return false;
  }
  // Reversing the whole order also reverses ties: keys 5, 3, 5 give 1, 0, 2 ascending and 2, 0, 1
  // descending. The sort column is tested again because the fallback to the ID column must stay
  // ascending whatever the flag says.
  if (sort.column >= 0 && sort.descending) std::reverse(perm.data, perm.data + n);
  // The caller's map is replaced only once the sort has succeeded.
  row_map = std::move(perm);
  return true;
}

Int64Array quads_of_rows(const Int64Array& row_map, const DynArray<uint64_t>& rows) noexcept {
  Int64Array out;
  // Keeps the first occurrence of each quadrupole: with the map {4, 2, 0}, rows 0, 2, 0 give 4, 0.
  std::unordered_set<int64_t> seen;
  for (uint64_t k = 0; k < rows.count; ++k) {
    // Unlike quad_of_row, a row past the map is dropped here and does not stand for itself, so an
    // edit reaches only quadrupoles the map names.
    if (rows.data[k] >= length_of(row_map)) continue;
    const int64_t q = row_map.data[rows.data[k]];
    if (seen.insert(q).second) out.push_back(q);
  }
  return out;
}

QuadRowShade quad_cell_shade(const QuadrupoleTable& quadrupoles, const Int64Array& row_map, int64_t row,
                             int c) noexcept {
  if (row >= 0 && static_cast<uint64_t>(row) < quadrupoles.count) {
    const int64_t q = static_cast<uint64_t>(row) < length_of(row_map) ? row_map.data[row] : row;
    // Checked before the column's format, so a skipped measurement is grey over its full width,
    // its group columns included.
    if (q >= 0 && static_cast<uint64_t>(q) < length_of(quadrupoles.skip) && quadrupoles.skip.data[q] != 0) {
      return QuadRowShade::kSkipped;
    }
  }
  return quad_table_column(c).format == F::kName ? QuadRowShade::kGroup : QuadRowShade::kNone;
}

QuadTableMenu quad_table_menu(uint64_t selected_rows, const QuadrupoleTable& quadrupoles,
                              const DerivedDataCache& derived) noexcept {
  QuadTableMenu m;
  m.skip_entries = selected_rows > 0;
  m.delete_rows = selected_rows > 0;
  // Bounded by the shorter of the two, because the derived values may not match the table.
  const uint64_t n = std::min(quadrupoles.count, length_of(derived.app_res));
  // Stops at the first negative value. NaN compares false and does not offer the entry by itself.
  for (uint64_t i = 0; i < n && !m.make_positive; ++i) m.make_positive = derived.app_res.data[i] < 0;
  return m;
}

Int64Array measurement_highlight_list(const ElectrodeTable& electrodes, const QuadrupoleTable& quadrupoles,
                                      uint64_t q, bool remote_shown) noexcept {
  Int64Array list;
  const QuadrupoleTable& t = quadrupoles;
  if (q >= t.count) return list;
  Int64Array members;
  // Members are gathered by ID only when the ID array covers the table; otherwise q stands alone.
  if (length_of(t.quadrupole_id) >= t.count) {
    const int64_t id = t.quadrupole_id.data[q];
    // The scan runs in data order, so the first member is the lowest index with this ID, which
    // need not be q.
    for (uint64_t i = 0; i < t.count; ++i) {
      if (t.quadrupole_id.data[i] == id) members.push_back(static_cast<int64_t>(i));
    }
  } else {
    members.push_back(static_cast<int64_t>(q));
  }
  const auto add = [&](int64_t e) {
    if (e < 0) return;
    // The negative index was turned away above, so the cast is valid. A negative point means that
    // the electrode has no point to highlight.
    const int64_t point = highlight_point_index(electrodes, static_cast<uint64_t>(e), remote_shown);
    if (point >= 0) list.push_back(point);
  };
  for (uint64_t k = 0; k < members.count; ++k) {
    const uint64_t i = static_cast<uint64_t>(members.data[k]);
    add(electrode_of(t, i, 0));
    add(electrode_of(t, i, 1));
  }
  // If quadrupoles 3 and 4 share an ID, the list is A3, B3, A4, B4, M3, N3. An electrode used
  // twice is listed twice.
  if (members.count > 0) {
    const uint64_t first = static_cast<uint64_t>(members.data[0]);
    add(electrode_of(t, first, 2));
    add(electrode_of(t, first, 3));
  }
  return list;
}
