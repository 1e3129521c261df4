/*
 * Edits the electrode and quadrupole tables together so that the indices in the quadrupole rows
 * keep pointing at the right electrodes. Deletion and merging build changed tables on the side,
 * with a map from old to new electrode index, and swap them in after the steps that can report
 * failure, so a false result leaves both tables as they were. Geometric factors are recomputed
 * only by update_geometric_factors, which the other functions do not call. The remaining functions
 * work on measurements, the rows that share an id.
 */
#include "ert/editing/quadrupole_maintenance.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ert/model/column_length.h"
#include "ert/editing/electrode_editing.h"
#include "ert/model/geometric_factor.h"

namespace {

constexpr int kRoles = 4;  // A, B, M, N

}  // namespace

void swap_table_contents(ElectrodeTable& a, ElectrodeTable& b) noexcept {
  visit_electrode_columns(
      [](auto& x, auto& y) {
        std::swap(x, y);
        return true;
      },
      a, b);
  std::swap(a.cable_names, b.cable_names);
  std::swap(a.count, b.count);
  for (int i = 0; i < 12; ++i) std::swap(a.remote_poles[i], b.remote_poles[i]);
}

void swap_table_contents(QuadrupoleTable& a, QuadrupoleTable& b) noexcept {
  visit_quadrupole_columns(
      [](auto& x, auto& y) {
        std::swap(x, y);
        return true;
      },
      a, b);
  // The electrode matrix and the row count are swapped apart from the visited columns; leaving one
  // out would pair new columns with old rows.
  a.electrodes.swap(b.electrodes);
  std::swap(a.count, b.count);
}

namespace {

// Callers cast signed indices to unsigned, so -1 becomes the largest value and counts as outside.
bool in_table(uint64_t index, uint64_t count) { return index < count; }

// The rows listed in kept, in a table of their own.
bool gather_rows(const QuadrupoleTable& q, const Int64Array& kept, QuadrupoleTable& out) {
  const uint64_t n = length_of(kept);
  const bool ok = visit_quadrupole_columns(
      [&](auto& dst, const auto& src) {
        // A column shorter than the table is treated as absent and stays empty in the copy, rather
        // than being read past its end.
        if (n == 0 || length_of(src) < q.count) {
          dst.release();
          return true;
        }
        dst = src.gather_by_index(kept);
        return length_of(dst) == n;
      },
      out, q);
  if (!ok) return false;
  out.count = n;
  if (n == 0 || !q.electrodes.has_data()) return true;
  if (!out.electrodes.resize(n, kRoles)) return false;
  for (uint64_t r = 0; r < n; ++r) {
    for (int c = 0; c < kRoles; ++c) out.electrodes.at(r, c) = q.electrodes.at(static_cast<uint64_t>(kept.data[r]), c);
  }
  return true;
}

// Replaces every electrode index inside the map's range by its map value;
// -1 and other indices outside stay as they are.
void renumber_electrodes(QuadrupoleTable& q, const Int64Array& map) {
  Int64Matrix& e = q.electrodes;
  for (uint64_t i = 0; e.has_data() && i < e.count; ++i) {
    const uint64_t old = static_cast<uint64_t>(e.data[i]);
    if (in_table(old, length_of(map))) e.data[i] = map.data[old];
  }
}

bool row_uses_deleted(const QuadrupoleTable& q, uint64_t r, const ByteArray& deleted) {
  for (int c = 0; c < kRoles; ++c) {
    const uint64_t e = static_cast<uint64_t>(q.electrodes.at(r, c));
    if (in_table(e, deleted.count) && deleted.data[e] != 0) return true;
  }
  return false;
}

// Positions of the rows of the measurements that use no deleted electrode.
bool surviving_rows(const QuadrupoleTable& q, const ByteArray& deleted, Int64Array& kept) {
  ByteArray keep;
  if (!keep.resize(q.count)) return false;
  keep.fill(1);
  for (uint64_t r = 0; r < q.count && q.electrodes.has_data(); ++r) {
    if (row_uses_deleted(q, r, deleted)) keep.data[r] = 0;
  }
  // A measurement loses all its rows together.
  for (uint64_t r = 0; r < q.count; ++r) {
    // With ids 1, 1, 2 and a deleted electrode in row 0, rows 0 and 1 are cleared and kept becomes
    // {2}. The inner scan runs once per dropped row, so large deletions cost dropped rows times
    // table rows.
    if (keep.data[r] != 0) continue;
    for (uint64_t s = 0; s < q.count; ++s) {
      if (q.quadrupole_id.data[s] == q.quadrupole_id.data[r] && keep.data[s] != 0) keep.data[s] = 0;
    }
  }
  if (!kept.resize(q.count)) return false;
  uint64_t found = 0;
  for (uint64_t r = 0; r < q.count; ++r) {
    if (keep.data[r] != 0) kept.data[found++] = static_cast<int64_t>(r);
  }
  kept.keep_first(found);
  return true;
}

}  // namespace

void update_geometric_factors(QuadrupoleTable& quadrupoles, ElectrodeTable& electrodes) noexcept {
  QuadrupoleTable& q = quadrupoles;
  if (!q.electrodes.has_data() || length_of(q.geometric_factors) < q.count) return;
  for (uint64_t r = 0; r < q.count; ++r) {
    int64_t e[kRoles];
    bool usable = true;
    for (int c = 0; c < kRoles; ++c) {
      e[c] = q.electrodes.at(r, c);
      usable = usable && (e[c] == -1 || in_table(static_cast<uint64_t>(e[c]), electrodes.count));
    }
    // A row with an index that is neither -1 nor in the table keeps its old factor.
    if (usable) q.geometric_factors.data[r] = geometric_factor(electrodes, e[0], e[1], e[2], e[3]);
  }
}

void renumber_ids(QuadrupoleTable& quadrupoles) noexcept {
  QuadrupoleTable& q = quadrupoles;
  const uint64_t n = std::min(q.count, length_of(q.quadrupole_id));
  Int64Array ids;
  if (n == 0 || !ids.assign(q.quadrupole_id)) return;
  ids.keep_first(n);
  Int64Array order;
  const Int64Array sorted = Int64Array::sorted_copy(std::move(ids), order);
  if (length_of(sorted) != n) return;
  // Row order[k] holds the k-th smallest id; equal ids get one dense number.
  int64_t dense = 0;
  // Ids 10, 4, 10 sort to 4, 10, 10 and are numbered 1, 2, 2, so the rows end with 2, 1, 2: the
  // order of the ids is kept and the gaps vanish.
  for (uint64_t k = 0; k < n; ++k) {
    if (k == 0 || sorted.data[k] != sorted.data[k - 1]) ++dense;
    q.quadrupole_id.data[order.data[k]] = dense;
  }
}

bool delete_electrodes_with_quadrupoles(Int64Array positions, ElectrodeTable& electrodes,
                                        QuadrupoleTable& quadrupoles) noexcept {
  const uint64_t n = electrodes.count;
  ByteArray deleted;
  Int64Array map;
  Int64Array list;
  // An empty table has nothing to delete, so a resize that reports false counts as success there
  // and as a memory failure otherwise.
  if (!deleted.resize(n) || !map.resize(n) || !list.resize(n)) return n == 0;
  deleted.fill(0);
  // Marking positions in a byte array drops repeats and positions outside the table, which yields
  // the distinct list that delete_electrodes requires.
  for (uint64_t i = 0; i < length_of(positions); ++i) {
    const uint64_t p = static_cast<uint64_t>(positions.data[i]);
    if (in_table(p, n)) deleted.data[p] = 1;
  }
  positions.release();
  int64_t kept_electrodes = 0;
  uint64_t deleted_count = 0;
  for (uint64_t i = 0; i < n; ++i) {
    // Deleting electrode 1 of 4 gives the map 0, -1, 1, 2 and the list {1}.
    map.data[i] = deleted.data[i] != 0 ? -1 : kept_electrodes++;
    if (deleted.data[i] != 0) list.data[deleted_count++] = static_cast<int64_t>(i);
  }
  list.keep_first(deleted_count);
  if (deleted_count == 0) return true;

  ElectrodeTable new_electrodes;
  QuadrupoleTable new_quadrupoles;
  Int64Array kept;
  if (!assign_electrode_table(new_electrodes, electrodes) ||
      !delete_electrodes(new_electrodes, std::move(list)) || new_electrodes.count != n - deleted_count ||
      !surviving_rows(quadrupoles, deleted, kept) || !gather_rows(quadrupoles, kept, new_quadrupoles)) {
    return false;
  }
  // Must follow the removal of rows: the map sends a deleted electrode to -1, which a remaining
  // row would then show as the electrode at infinity.
  renumber_electrodes(new_quadrupoles, map);
  renumber_ids(new_quadrupoles);
  swap_table_contents(electrodes, new_electrodes);
  swap_table_contents(quadrupoles, new_quadrupoles);
  return true;
}

bool merge_close_electrodes(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, double distance,
                            uint64_t* removed) noexcept {
  ElectrodeTable& t = electrodes;
  const uint64_t n = t.count;
  Int64Array reference;
  Int64Array duplicates;
  Int64Array map;
  if (removed != nullptr) *removed = 0;
  if (n == 0) return true;
  if (!reference.resize(n) || !map.resize(n) || !duplicates.resize(n)) return false;
  reference.fill(-1);
  const double limit = distance * distance;
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = i + 1; j < n; ++j) {
      const double dx = t.x.data[i] - t.x.data[j];
      const double dy = t.y.data[i] - t.y.data[j];
      const double dz = t.z.data[i] - t.z.data[j];
      // Not greater: equal and NaN distances count as close.
      if (!(dx * dx + dy * dy + dz * dz > limit)) reference.data[j] = static_cast<int64_t>(i);
    }
  }
  int64_t next = 0;
  uint64_t count = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (reference.data[i] == -1) {
      map.data[i] = next++;
    } else {
      // The reference lies before i, so its map value is already final and chains collapse onto
      // one electrode. Electrodes at x = 0, 1, 2 with distance 1 get the references -1, 0, 1 and
      // the map 0, 0, 0, although the outer two are 2 apart.
      map.data[i] = map.data[reference.data[i]];
      duplicates.data[count++] = static_cast<int64_t>(i);
    }
  }
  duplicates.keep_first(count);
  if (count == 0) return true;
  ElectrodeTable merged;
  if (!assign_electrode_table(merged, t) || !delete_electrodes(merged, std::move(duplicates)) ||
      merged.count != n - count) {
    return false;
  }
  // Neither this swap nor the renumbering reports failure, so the electrodes and the indices that
  // refer to them change together.
  swap_table_contents(t, merged);
  renumber_electrodes(quadrupoles, map);
  if (removed != nullptr) *removed = count;
  return true;
}

// The id of row i selects the rows to change, so a measurement is skipped or restored as a whole.
// A row outside the table or the skip column changes nothing.
void set_skip_same_id(QuadrupoleTable& quadrupoles, uint64_t i, uint8_t value) noexcept {
  QuadrupoleTable& q = quadrupoles;
  if (i >= q.count || i >= length_of(q.skip)) return;
  const uint64_t n = std::min(std::min(q.count, length_of(q.skip)), length_of(q.quadrupole_id));
  q.skip.data[i] = value;
  for (uint64_t r = 0; r < n; ++r) {
    if (q.quadrupole_id.data[r] == q.quadrupole_id.data[i]) q.skip.data[r] = value;
  }
}

// Equal ids become neighbours once sorted. False is also returned when the id column does not
// match the row count or memory runs out, so it is no proof that the ids are unique.
bool has_repeated_ids(const QuadrupoleTable& quadrupoles) noexcept {
  const QuadrupoleTable& q = quadrupoles;
  if (length_of(q.quadrupole_id) != q.count) return false;
  Int64Array ids;
  if (!ids.assign(q.quadrupole_id)) return false;
  const Int64Array sorted = Int64Array::sorted_copy(std::move(ids));
  for (uint64_t k = 1; k < length_of(sorted); ++k) {
    if (sorted.data[k] == sorted.data[k - 1]) return true;
  }
  return false;
}
