/*
 * Keeps the parallel electrode columns equally long while rows are added, replaced, copied or
 * permuted, and derives the remote poles that replace index -1. Changes to whole columns go
 * through visit_columns, so one lambda reaches every per-electrode column. Appending, replacing
 * and reordering secure their memory first and touch the table only once nothing can fail; copying
 * a table instead empties the target on failure. Adding, moving or reordering electrodes leaves
 * remote_poles as they were, so callers must run forget_remote_poles or update_remote_poles for
 * the poles to follow.
 */
#include "ert/model/electrode_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "core/ascii_text.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/report.h"
#include "ert/model/column_length.h"
#include "ert/model/quadrupole_table.h"

namespace {

template <class F, class... Records>
bool visit_columns(F&& f, Records&... r) {
  // A false from one column does not stop the visit: the remaining columns are still processed,
  // and only the combined result is false.
  return visit_electrode_columns(std::forward<F>(f), r...);
}

// true when every column holds exactly n elements.
bool all_columns_hold(const ElectrodeColumns& columns, uint64_t n) {
  return visit_columns([n](const auto& col) { return length_of(col) == n; }, columns);
}

// Installs staged columns into the table (moves; cannot fail).
void install_columns(ElectrodeTable& table, ElectrodeColumns& staged) {
  visit_columns(
      [](auto& dst, auto& src) {
        dst = std::move(src);
        return true;
      },
      table, staged);
}

// Bounds mean nothing while n is 0, so callers test n before using them or dividing sum_z by it.
struct Extent {
  uint64_t n = 0;  // electrodes counted
  double min_x = 0, max_x = 0, min_y = 0, max_y = 0, sum_z = 0;
};

// Extent of the electrodes whose remote flag is clear.
Extent local_extent(const ElectrodeTable& t) {
  Extent e;
  for (uint64_t i = 0; i < t.count; ++i) {
    if (t.remote.data[i]) continue;
    const double x = t.x.data[i];
    const double y = t.y.data[i];
    // The first local electrode seeds the bounds; starting from the zero defaults would pull the
    // origin into a survey lying far from it.
    if (e.n == 0) {
      e.min_x = e.max_x = x;
      e.min_y = e.max_y = y;
    } else {
      e.min_x = std::min(e.min_x, x);
      e.max_x = std::max(e.max_x, x);
      e.min_y = std::min(e.min_y, y);
      e.max_y = std::max(e.max_y, y);
    }
    e.sum_z += t.z.data[i];
    ++e.n;
  }
  return e;
}

void set_pole(ElectrodeTable& t, PoleRole role, double x, double y, double z) {
  t.remote_poles[3 * role] = x;
  t.remote_poles[3 * role + 1] = y;
  t.remote_poles[3 * role + 2] = z;
}

// The smallest n >= 1 whose text (prefix + decimal n) is taken by no name;
// names are compared after trim when trim_names is set.
WString first_free_name(std::u16string_view prefix, const WStringArray& names, bool trim_names) {
  // Names are compared as text, not as numbers: with "1", "2 " and "4" taken, trimming gives 3,
  // while the untrimmed comparison gives 2 because "2 " differs from "2". A name "01" does not
  // block 1.
  const uint64_t n_names = length_of(names);
  // n_names + 1 candidates cannot all be taken.
  for (uint64_t n = 1; n <= n_names + 1; ++n) {
    std::u16string candidate(prefix);
    candidate += format_value(static_cast<int64_t>(n), u"", u"I64u").view();
    bool taken = false;
    for (uint64_t k = 0; k < n_names && !taken; ++k) {
      std::u16string_view name = names.data[k].view();
      taken = (trim_names ? trimmed(name) : name) == candidate;
    }
    if (!taken) return wstring_from_utf16(candidate);
  }
  return WString();
}

}  // namespace

ElectrodeTable::ElectrodeTable() noexcept : count(0) { clear(); }

void ElectrodeTable::clear() noexcept {
  // NaN poles mark them as not computed, so poles of the earlier electrodes cannot be taken for
  // those of the next ones.
  forget_remote_poles();
  count = 0;
  release_columns();
}

void ElectrodeTable::forget_remote_poles() noexcept {
  std::fill(std::begin(remote_poles), std::end(remote_poles), std::numeric_limits<double>::quiet_NaN());
}

void ElectrodeTable::release_columns() noexcept {
  visit_columns(
      [](auto& col) {
        col.release();
        return true;
      },
      *this);
  cable_names.release();
}

void ElectrodeTable::update_remote_poles() noexcept {
  // The remote electrodes in table order supply the poles B, N, A, M.
  static constexpr PoleRole kSuppliedOrder[4] = {kPoleB, kPoleN, kPoleA, kPoleM};
  bool supplied[4] = {false, false, false, false};
  uint64_t taken = 0;
  for (uint64_t i = 0; i < count && taken < 4; ++i) {
    if (!remote.data[i]) continue;
    const PoleRole role = kSuppliedOrder[taken++];
    set_pole(*this, role, x.data[i], y.data[i], z.data[i]);
    supplied[role] = true;
  }

  // Positions are worked out for all four poles, but used at the end only for roles that no remote
  // electrode supplied.
  const Extent e = local_extent(*this);
  double ax, ay, bx, by, mx, my, nx, ny;
  if (e.n == 0) {
    ax = 0, ay = -kFarPoleDistance;
    bx = -kFarPoleDistance, by = 0;
    mx = 0, my = kFarPoleDistance;
    nx = kFarPoleDistance, ny = 0;
  } else if (e.min_x == e.max_x && e.min_y == e.max_y) {
    // All local electrodes on one vertical line: around electrode 0.
    const double x0 = x.data[0];
    const double y0 = y.data[0];
    ax = x0, ay = y0 - kFarPoleDistance;
    bx = x0 - kFarPoleDistance, by = y0;
    mx = x0, my = y0 + kFarPoleDistance;
    nx = x0 + kFarPoleDistance, ny = y0;
  } else {
    // Ten times the survey's extent beyond it on each side.
    const double d = 10.0 * ((e.max_y - e.min_y) + (e.max_x - e.min_x));
    ax = e.min_x, ay = e.min_y - d;
    bx = e.min_x - d, by = e.min_y;
    mx = e.min_x, my = e.max_y + d;
    nx = e.max_x + d, ny = e.min_y;
  }
  if (!supplied[kPoleA]) set_pole(*this, kPoleA, ax, ay, 0);
  if (!supplied[kPoleB]) set_pole(*this, kPoleB, bx, by, 0);
  if (!supplied[kPoleM]) set_pole(*this, kPoleM, mx, my, 0);
  if (!supplied[kPoleN]) set_pole(*this, kPoleN, nx, ny, 0);
}

void ElectrodeTable::place_remote_electrode(uint64_t i, uint64_t direction) noexcept {
  if (i >= count || !remote.data[i]) return;
  const Extent e = local_extent(*this);
  if (e.n == 0) return;
  const double w = std::fabs(e.max_x - e.min_x);
  const double h = std::fabs(e.max_y - e.min_y);
  const double cx = (e.min_x + e.max_x) / 2;
  const double cy = (e.min_y + e.max_y) / 2;
  double px = cx, py = cy;
  // The mask makes every direction value valid. With local x from 0 to 100, direction 1 gives x =
  // 200, and y stays at the middle of the y range.
  switch (direction & 3) {
    case 0: px = e.min_x - w; break;
    case 1: px = e.max_x + w; break;
    case 2: py = e.min_y - h; break;
    default: py = e.max_y + h; break;
  }
  const double mean_z = e.sum_z / static_cast<double>(e.n);
  x.data[i] = px;
  y.data[i] = py;
  z.data[i] = mean_z;
  // Elevation equal to z keeps electrode_off_surface false for the moved electrode unless its
  // borehole flag is set.
  terrain_elevation.data[i] = mean_z;
}

bool assign_electrode_table(ElectrodeTable& target, const ElectrodeTable& source) noexcept {
  // Self-assignment leaves before any column is assigned from itself.
  if (&target == &source) return true;
  std::copy(std::begin(source.remote_poles), std::end(source.remote_poles), target.remote_poles);
  target.count = source.count;
  bool ok = visit_columns([](auto& dst, const auto& src) { return dst.assign(src); }, target, source);
  // The names are assigned even after a column failed; clear then discards whatever was copied,
  // including the count set above.
  ok = target.cable_names.assign(source.cable_names) && ok;
  if (!ok) {
    target.clear();
    report_memory_error();
  }
  return ok;
}

bool append_electrode_columns(ElectrodeTable& table, const ElectrodeColumns& columns) noexcept {
  const uint64_t m = length_of(columns.x);
  if (!all_columns_hold(columns, m)) return false;
  if (m == 0) return true;
  // Every column makes room before any grows, so a shortage of memory leaves
  // the table as it was; the room grows by half, so that adding electrodes
  // one by one does not copy every column each time.
  const bool ok = visit_columns([m](auto& col) { return col.make_room(m); }, table);
  if (!ok) {
    report_memory_error();
    return false;
  }
  // The result is not checked because make_room has already provided space for m more elements in
  // each column. The count grows last, once the columns hold the new rows.
  visit_columns([](auto& col, const auto& added) { return col.append_array(added); }, table, columns);
  table.count += m;
  return true;
}

bool add_electrode(ElectrodeTable& table, const ElectrodeRow& row) noexcept {
  // A one-row record lets the append below supply the all-or-nothing behaviour; a failed push_back
  // leaves only this local record incomplete.
  ElectrodeColumns one;
  const bool ok = one.x.push_back(row.x) && one.y.push_back(row.y) && one.z.push_back(row.z) &&
                  one.terrain_elevation.push_back(row.terrain_elevation) && one.tx.push_back(row.tx) &&
                  one.rx.push_back(row.rx) && one.remote.push_back(row.remote) &&
                  one.borehole.push_back(row.borehole) && one.cable_index.push_back(row.cable_index) &&
                  one.electrode_id.push_back(row.electrode_id) && one.skip.push_back(row.skip) &&
                  one.roll.push_back(row.roll);
  if (!ok) {
    report_memory_error();
    return false;
  }
  return append_electrode_columns(table, one);
}

bool set_electrode_table_columns(ElectrodeTable& table, const ElectrodeColumns& columns) noexcept {
  if (!all_columns_hold(columns, table.count)) return false;
  // Copying into a staging record first means a failed allocation leaves the table's own columns
  // intact.
  ElectrodeColumns staged;
  const bool ok = visit_columns([](auto& dst, const auto& src) { return dst.assign(src); }, staged, columns);
  if (!ok) {
    report_memory_error();
    return false;
  }
  install_columns(table, staged);
  return true;
}

bool electrode_off_surface(const ElectrodeTable& table, uint64_t i) noexcept {
  // An index of -1 passed here converts to the largest uint64_t, so it also counts as past the
  // end.
  if (i >= table.count) return false;
  if (table.borehole.data[i]) return true;
  // != holds for a NaN on either side.
  return table.z.data[i] != table.terrain_elevation.data[i];
}

WString next_free_cable_number(const ElectrodeTable& table) noexcept {
  return first_free_name(u"", table.cable_names, true);
}

WString next_free_remote_cable_name(const ElectrodeTable& table) noexcept {
  return first_free_name(message_table().remote_name_prefix.view(), table.cable_names, false);
}

WString next_free_prefixed_name(const WString& prefix, const WStringArray& names) noexcept {
  return first_free_name(prefix.view(), names, false);
}

bool reorder_electrodes(Int64Array order, ElectrodeTable& table, QuadrupoleTable& quadrupoles) noexcept {
  const uint64_t n = table.count;
  if (length_of(order) != n) return false;
  if (n == 0) return true;

  // A permutation: every index below n, none twice. inv is the inverse map.
  Int64Array inv;
  if (!inv.resize(n)) {
    report_memory_error();
    return false;
  }
  inv.fill(-1);
  for (uint64_t k = 0; k < n; ++k) {
    // A negative entry becomes a huge unsigned value and fails the range test. Order {2, 0, 1}
    // gives inv {1, 2, 0}: old electrode 2 becomes electrode 0.
    const uint64_t old = static_cast<uint64_t>(order.data[k]);
    if (old >= n || inv.data[old] != -1) return false;
    inv.data[old] = static_cast<int64_t>(k);
  }

  ElectrodeColumns gathered;
  visit_columns(
      [&](auto& dst, const auto& src) {
        dst = src.gather_by_index(order);
        return true;
      },
      gathered, table);
  // A gather that ran out of memory shows up as a column of the wrong length, since n is not 0
  // here.
  if (!all_columns_hold(gathered, n)) {
    report_memory_error();
    return false;
  }
  // No exit with false follows, so the columns and the quadrupole indices change together or not
  // at all.
  install_columns(table, gathered);

  // Indices outside the table (-1, the electrode at infinity) keep their meaning.
  Int64Matrix& e = quadrupoles.electrodes;
  for (uint64_t i = 0; e.has_data() && i < e.count; ++i) {
    const uint64_t old = static_cast<uint64_t>(e.data[i]);
    // Without this renumbering, quadrupoles would point at other electrodes. With the order {2, 0,
    // 1}, a stored index 2 turns into 0.
    if (old < n) e.data[i] = inv.data[old];
  }
  return true;
}
