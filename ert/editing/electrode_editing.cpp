/*
 * Edits a table of electrodes kept as parallel columns, and tests whether the electrodes form an
 * evenly spaced line along an axis. Edits that add, delete or reassign an electrode work on copies
 * of the columns and cable names they change, and move these into the table after the last step
 * that can report a failure, so a reported failure leaves the table as it was. A new or moved
 * electrode takes the id after its predecessor on the cable, and the run of consecutive ids from
 * there is pushed up by one first. Rotation and scaling write straight into the table, for all
 * electrodes or those a mask selects.
 */
#include "ert/editing/electrode_editing.h"

#include <cmath>
#include <utility>

#include "ert/model/column_length.h"

namespace {

constexpr double kRegularSpacingTolerance = 0.001;  // relative to the reference gap

// Deep copies of the twelve columns; false when one could not be allocated.
bool copy_columns(const ElectrodeTable& table, ElectrodeColumns& out) {
  return visit_electrode_columns([](auto& dst, const auto& src) { return dst.assign(src); }, out, table);
}

// Only moves happen here, so nothing can fail halfway. count must be the length the staged columns
// now have, since the table keeps it apart from them.
void install(ElectrodeTable& table, ElectrodeColumns& staged, uint64_t count) {
  visit_electrode_columns(
      [](auto& dst, auto& src) {
        dst = std::move(src);
        return true;
      },
      table, staged);
  table.count = count;
}

// Appends a copy of row r of every column, or inserts it at position pos.
bool insert_copy_of_row(ElectrodeColumns& cols, uint64_t r, uint64_t pos) {
  return visit_electrode_columns(
      [&](auto& col) {
        // Taken by value: a reference into the column could dangle or change while the insertion
        // moves its elements.
        const auto value = col.data[r];
        return col.insert_value(pos, value);
      },
      cols);
}

// A failure part way leaves the columns with different lengths, so this is for staged copies that
// are dropped on false, not for the table itself.
bool append_row(ElectrodeColumns& cols, const ElectrodeRow& row) {
  return cols.x.push_back(row.x) && cols.y.push_back(row.y) && cols.z.push_back(row.z) &&
         cols.terrain_elevation.push_back(row.terrain_elevation) && cols.tx.push_back(row.tx) &&
         cols.rx.push_back(row.rx) && cols.remote.push_back(row.remote) && cols.borehole.push_back(row.borehole) &&
         cols.cable_index.push_back(row.cable_index) && cols.electrode_id.push_back(row.electrode_id) &&
         cols.skip.push_back(row.skip) && cols.roll.push_back(row.roll);
}

// The run shift on bare columns: ids of cable c in [k, first absent id) + 1.
void shift_run(const Int64Array& cables, Int64Array& ids, uint64_t n, int64_t c, int64_t k) {
  // Sized for every electrode first: growing by one copies the whole array.
  Int64Array on_cable;
  if (n == 0 || !on_cable.resize(n)) return;
  uint64_t found = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (cables.data[i] == c) on_cable.data[found++] = ids.data[i];
  }
  on_cable.keep_first(found);
  const Int64Array sorted = Int64Array::sorted_copy(std::move(on_cable));
  // Finds the end of the run in ascending ids. For ids 1, 2, 3, 5 and k = 2, end goes from 2 to 4
  // and the 5 stops the search; 2 and 3 become 3 and 4, and 5 stays. When k itself is absent, end
  // stays at k and nothing is shifted.
  uint64_t end = static_cast<uint64_t>(k);
  for (uint64_t i = 0; i < length_of(sorted); ++i) {
    const uint64_t id = static_cast<uint64_t>(sorted.data[i]);
    if (id == end) ++end;
    if (id > end) break;
  }
  const uint64_t first = static_cast<uint64_t>(k);
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t id = static_cast<uint64_t>(ids.data[i]);
    if (cables.data[i] == c && id >= first && id < end) ids.data[i] += 1;
  }
}

// An electrode at the origin on a new cable "Group" at the end.
bool append_on_new_cable(ElectrodeTable& table, ElectrodeColumns& cols) {
  WStringArray names;
  if (!names.assign(table.cable_names) || !names.append(wstring_from_utf16(kNewCableName))) return false;
  ElectrodeRow row;
  // The name just appended is the last one. Existing names are not searched, so a second cable of
  // the same name can arise.
  row.cable_index = static_cast<int64_t>(names.count - 1);
  if (!append_row(cols, row)) return false;
  table.cable_names = std::move(names);
  install(table, cols, table.count + 1);
  return true;
}

// True when no other electrode shares the cable of electrode i; taking i away then removes the
// cable and its name too.
bool single_cable_member(const ElectrodeTable& table, uint64_t i) {
  for (uint64_t j = 0; j < table.count; ++j) {
    if (j != i && table.cable_index.data[j] == table.cable_index.data[i]) return false;
  }
  return true;
}

// Whole table when the mask does not describe a proper subset.
bool selects_all(const ElectrodeTable& table, const ByteArray& mask) {
  // A mask that is empty or of another length counts as no mask. This test also lets selected
  // index the mask without a check of its own.
  if (length_of(mask) != table.count) return true;
  for (uint64_t i = 0; i < mask.count; ++i) {
    if (mask.data[i] == 0) return false;
  }
  return true;
}

bool selected(const ByteArray& mask, bool all, uint64_t i) { return all || mask.data[i] != 0; }

// Values of the non-remote electrodes along the other axis, when they all
// share one coordinate of `shared`.
bool collect_line(const ElectrodeTable& t, const DoubleArray& shared, const DoubleArray& along, DoubleArray& out) {
  bool first = true;
  double value = 0;
  uint64_t found = 0;
  if (t.count == 0 || !out.resize(t.count)) return false;
  for (uint64_t i = 0; i < t.count; ++i) {
    if (t.remote.data[i] != 0) continue;
    // The shared coordinate must match exactly; no tolerance applies here.
    if (!first && shared.data[i] != value) return false;
    value = shared.data[i];
    first = false;
    out.data[found++] = along.data[i];
  }
  out.keep_first(found);
  return true;
}

}  // namespace

void shift_ids_from(ElectrodeTable& table, int64_t c, int64_t k) noexcept {
  shift_run(table.cable_index, table.electrode_id, table.count, c, k);
}

bool insert_electrode(ElectrodeTable& table, uint64_t p) noexcept {
  ElectrodeColumns cols;
  if (!copy_columns(table, cols)) return false;
  // Without an electrode at p there is no row to copy, so the new one gets a cable of its own.
  if (table.count == 0 || p >= table.count) return append_on_new_cable(table, cols);
  const int64_t k = cols.electrode_id.data[p] + 1;
  // Must come before the insertion: the columns still have table.count rows, and the new row's id
  // k is not yet there to be shifted along. After electrode 1 of a cable with ids 1, 2, 3, k is 2;
  // the old 2 and 3 become 3 and 4, and the copy takes 2.
  shift_run(cols.cable_index, cols.electrode_id, table.count, cols.cable_index.data[p], k);
  if (!insert_copy_of_row(cols, p, p + 1)) return false;
  cols.electrode_id.data[p + 1] = k;
  install(table, cols, table.count + 1);
  return true;
}

bool append_copy_of_last(ElectrodeTable& table) noexcept {
  ElectrodeColumns cols;
  if (!copy_columns(table, cols)) return false;
  if (table.count == 0) return append_on_new_cable(table, cols);
  const uint64_t last = table.count - 1;
  if (!insert_copy_of_row(cols, last, table.count)) return false;
  // table.count is still the old count, hence the index of the row just added.
  cols.electrode_id.data[table.count] += 1;
  install(table, cols, table.count + 1);
  return true;
}

bool delete_electrode(ElectrodeTable& table, uint64_t i) noexcept {
  if (i >= table.count) return true;
  ElectrodeColumns cols;
  WStringArray names;
  if (!copy_columns(table, cols) || !names.assign(table.cable_names)) return false;
  const int64_t c = table.cable_index.data[i];
  // The last electrode takes its cable along. Indices above c then drop by one to follow the
  // shortened name list: with cable 1 gone, cable 2 becomes 1.
  if (single_cable_member(table, i)) {
    if (static_cast<uint64_t>(c) < names.count && !names.erase_at(static_cast<uint64_t>(c))) return false;
    for (uint64_t j = 0; j < table.count; ++j) {
      if (static_cast<uint64_t>(cols.cable_index.data[j]) > static_cast<uint64_t>(c)) cols.cable_index.data[j] -= 1;
    }
  }
  // The cable indices were adjusted over all the old rows, so the row itself goes only now.
  if (!visit_electrode_columns([i](auto& col) { return col.erase_at(i); }, cols)) return false;
  table.cable_names = std::move(names);
  install(table, cols, table.count - 1);
  return true;
}

bool delete_electrodes(ElectrodeTable& table, Int64Array positions) noexcept {
  Int64Array sorted = Int64Array::sorted_copy(std::move(positions));
  // Gathers the outcome of all deletions. The call stands before the && in the loop, so a failure
  // does not keep the remaining positions from being tried.
  bool ok = true;
  // Highest first, so an earlier deletion never moves a later target.
  for (uint64_t r = length_of(sorted); r-- > 0;) ok = delete_electrode(table, static_cast<uint64_t>(sorted.data[r])) && ok;
  return ok;
}

bool move_to_cable(ElectrodeTable& table, uint64_t i, WString name) noexcept {
  if (i >= table.count) return false;
  const uint64_t c = static_cast<uint64_t>(table.cable_index.data[i]);
  // Already on the named cable: position and id stay as they are.
  if (c < table.cable_names.count && table.cable_names.data[c].equals(name)) return true;

  Int64Array cables;
  Int64Array ids;
  WStringArray names;
  if (!cables.assign(table.cable_index) || !ids.assign(table.electrode_id) || !names.assign(table.cable_names)) {
    return false;
  }
  if (single_cable_member(table, i)) {
    // The electrode's own index is lowered too, perhaps to -1, but it is overwritten below before
    // anything reads it.
    for (uint64_t j = 0; j < table.count; ++j) {
      if (static_cast<uint64_t>(cables.data[j]) >= c) cables.data[j] -= 1;
    }
    if (c < names.count && !names.erase_at(c)) return false;
  }
  // Searched after the old cable has been removed, so t is an index into the shortened list. A
  // name not found is added at the end, where t already points.
  uint64_t t = 0;
  while (t < names.count && !names.data[t].equals(name)) ++t;
  if (t == names.count && !names.append(std::move(name))) return false;
  cables.data[i] = static_cast<int64_t>(t);
  // The id follows the nearest earlier row on the target cable, or is 0 when there is none. The
  // loop overwrites new_id at each match, so the last one before i decides.
  int64_t new_id = 0;
  for (uint64_t j = 0; j < i; ++j) {
    if (cables.data[j] == cables.data[i]) new_id = ids.data[j] + 1;
  }
  shift_run(cables, ids, table.count, cables.data[i], new_id);
  // Set after the shift, which would otherwise push the new id up as well. If the row before has
  // id 4 and the cable holds 5 and 6, these become 6 and 7 and the moved electrode gets 5. The ids
  // left on the old cable are not closed up.
  ids.data[i] = new_id;
  table.cable_index = std::move(cables);
  table.electrode_id = std::move(ids);
  table.cable_names = std::move(names);
  return true;
}

void rotate_translate_electrodes(ElectrodeTable& table, double angle, double dx, double dy, double dz,
                                 ByteArray mask) noexcept {
  const bool all = selects_all(table, mask);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (uint64_t i = 0; i < table.count; ++i) {
    if (!selected(mask, all, i)) continue;
    // Asked before z changes, because the answer decides whether the terrain elevation follows the
    // electrode's new z.
    const bool off_surface = electrode_off_surface(table, i);
    // Both old coordinates are needed for both new ones. The turn is about the origin and comes
    // before the shift: a quarter turn takes (1, 0) to (0, 1), then dx and dy are added.
    const double x = table.x.data[i];
    const double y = table.y.data[i];
    table.x.data[i] = c * x - s * y + dx;
    table.y.data[i] = s * x + c * y + dy;
    table.z.data[i] += dz;
    if (!off_surface) table.terrain_elevation.data[i] = table.z.data[i];
  }
  // The remote poles belong to the table as a whole, so moving a part of the electrodes leaves
  // them where they are.
  if (!all) return;
  for (int r = 0; r < 4; ++r) {
    double* p = table.remote_poles + 3 * r;
    const double x = p[0];
    const double y = p[1];
    p[0] = c * x - s * y + dx;
    p[1] = s * x + c * y + dy;
    p[2] += dz;
  }
}

// Scales the horizontal coordinates only; z, the terrain elevation and the third coordinate of
// each remote pole stay.
void scale_electrode_coordinates(ElectrodeTable& table, double factor, ByteArray mask) noexcept {
  const bool all = selects_all(table, mask);
  for (uint64_t i = 0; i < table.count; ++i) {
    if (!selected(mask, all, i)) continue;
    table.x.data[i] *= factor;
    table.y.data[i] *= factor;
  }
  if (!all) return;
  for (int r = 0; r < 4; ++r) {
    table.remote_poles[3 * r] *= factor;
    table.remote_poles[3 * r + 1] *= factor;
  }
}

bool is_regular_axis_line(const ElectrodeTable& table) noexcept {
  DoubleArray along;
  // Tries a line of constant x first, then one of constant y; remote electrodes count in neither.
  if (!collect_line(table, table.x, table.y, along)) {
    along.release();
    if (!collect_line(table, table.y, table.x, along)) return false;
  }
  DoubleArray values = DoubleArray::sorted_copy(std::move(along));
  uint64_t n = 0;
  for (uint64_t i = 0; i < length_of(values); ++i) {
    // Drops repeated positions in place. n never passes i, so no value is overwritten before it is
    // read, and the gaps below are all above zero.
    if (n == 0 || values.data[i] != values.data[n - 1]) values.data[n++] = values.data[i];
  }
  if (n < 2) return false;
  // Two positions have a single gap, which is its own reference.
  if (n == 2) return true;
  DoubleArray gaps;
  if (!gaps.resize(n - 1)) return false;
  for (uint64_t i = 0; i + 1 < n; ++i) gaps.data[i] = values.data[i + 1] - values.data[i];
  const DoubleArray sorted_gaps = DoubleArray::sorted_copy(std::move(gaps));
  // A failed sort comes back short, and the index below would then run past its end.
  if (length_of(sorted_gaps) != n - 1) return false;
  // The middle gap is the reference, and whole multiples of it pass, so a line with places left
  // out still counts as regular. Gaps 1, 1, 2 give d = 1 and no remainder; with 1, 1, 1.5 the last
  // leaves 0.5 and fails.
  const double d = sorted_gaps.data[(n - 1) / 2];
  for (uint64_t i = 0; i + 1 < n; ++i) {
    if (std::fabs(std::fmod(sorted_gaps.data[i], d)) / d > kRegularSpacingTolerance) return false;
  }
  return true;
}

double remote_pole_coordinate(ElectrodeTable& table, PoleRole role, int axis) noexcept {
  // NaN marks a coordinate not worked out yet, so the table is brought up to date on demand; that
  // is why a reading function takes it non-const.
  if (std::isnan(table.pole(role, axis))) table.update_remote_poles();
  return table.pole(role, axis);
}
