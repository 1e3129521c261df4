/*
 * Counts, skips, deletes and sign-corrects rows of a quadrupole table in place. Columns may be
 * shorter than the table, so each function limits its loop or tests the index before reading one.
 * Deletions first build a byte mask, 1 for keep, and pass it to keep_selected_quadrupoles for the
 * actual removal.
 */
#include "code/ert/measurements/measurement_edits.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/number_format.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/model/column_length.h"
#include "ert/model/quadrupole_accumulation.h"

namespace {

// Rows an ID column holds for the table's rows.
uint64_t id_rows(const QuadrupoleTable& q) { return std::min(q.count, length_of(q.quadrupole_id)); }

// A row beyond the end of the skip column counts as not skipped.
bool skipped(const QuadrupoleTable& q, uint64_t i) { return i < length_of(q.skip) && q.skip.data[i] != 0; }

}  // namespace

// Sets make repeated IDs count once. For IDs 7, 7, 8 with one row of 7 skipped, the result is 2
// measurements and 1 skipped.
MeasurementCounts count_measurements(const QuadrupoleTable& quadrupoles) noexcept {
  MeasurementCounts counts;
  std::unordered_set<int64_t> all, skip;
  for (uint64_t i = 0; i < id_rows(quadrupoles); ++i) {
    all.insert(quadrupoles.quadrupole_id.data[i]);
    if (skipped(quadrupoles, i)) skip.insert(quadrupoles.quadrupole_id.data[i]);
  }
  counts.measurements = all.size();
  counts.skipped = skip.size();
  return counts;
}

WString delete_counts_text(const MeasurementCounts& counts) noexcept {
  WString text = wstring_from_utf16(u"Num Measurements= ");
  text.append(format_double(static_cast<double>(counts.measurements)));
  text.append(wstring_from_utf16(u"\r\nNum Skipped= "));
  text.append(format_double(static_cast<double>(counts.skipped)));
  return text;
}

bool delete_measurements(QuadrupoleTable& quadrupoles, bool only_skipped) noexcept {
  if (!only_skipped) {
    quadrupoles.clear();
    return true;
  }
  ByteArray keep;
  // Without a mask nothing has been touched yet, so returning here leaves the table as it was.
  if (!new_keep_mask(quadrupoles.count, keep)) return false;
  for (uint64_t i = 0; i < quadrupoles.count; ++i) keep.data[i] = skipped(quadrupoles, i) ? 0 : 1;
  return keep_selected_quadrupoles(quadrupoles, std::move(keep));
}

bool toggle_measurement_skip(QuadrupoleTable& quadrupoles, uint64_t q) noexcept {
  if (q >= quadrupoles.count || q >= length_of(quadrupoles.skip)) return false;
  // The new flag comes from row q alone; other rows of its ID take it whatever they held.
  set_skip_same_id(quadrupoles, q, quadrupoles.skip.data[q] != 0 ? 0 : 1);
  return true;
}

// The first pass flags the listed rows and collects their IDs, the second spreads the flag. With
// IDs 4, 5, 4 and row 0 listed, rows 0 and 2 change.
bool set_measurements_skip(QuadrupoleTable& quadrupoles, const Int64Array& quads, uint8_t flag) noexcept {
  QuadrupoleTable& t = quadrupoles;
  const uint64_t rows = std::min(t.count, length_of(t.skip));
  std::unordered_set<int64_t> ids;
  bool found = false;
  for (uint64_t k = 0; k < quads.count; ++k) {
    const int64_t q = quads.data[k];
    if (q < 0 || static_cast<uint64_t>(q) >= rows) continue;
    found = true;
    t.skip.data[q] = flag;
    if (static_cast<uint64_t>(q) < id_rows(t)) ids.insert(t.quadrupole_id.data[q]);
  }
  // Listed rows without an ID are already flagged and have no partners to find.
  if (ids.empty()) return found;
  for (uint64_t i = 0; i < std::min(rows, id_rows(t)); ++i) {
    if (ids.count(t.quadrupole_id.data[i]) != 0) t.skip.data[i] = flag;
  }
  return found;
}

bool delete_listed_measurements(QuadrupoleTable& quadrupoles, const Int64Array& quads) noexcept {
  ByteArray keep;
  if (!new_keep_mask(quadrupoles.count, keep)) return false;
  for (uint64_t k = 0; k < quads.count; ++k) {
    const int64_t q = quads.data[k];
    // Indices outside the table are ignored, and a repeated one clears the same byte again.
    if (q >= 0 && static_cast<uint64_t>(q) < quadrupoles.count) keep.data[q] = 0;
  }
  return keep_selected_quadrupoles(quadrupoles, std::move(keep));
}

uint64_t make_app_res_not_negative(QuadrupoleTable& quadrupoles, const DoubleArray& app_res) noexcept {
  QuadrupoleTable& t = quadrupoles;
  const uint64_t n = std::min({t.count, length_of(t.current), length_of(t.geometric_factors), length_of(t.voltage),
                               length_of(app_res)});
  uint64_t changed = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const double rho = app_res.data[i];
    // Written as a negated comparison so that NaN is passed over too.
    if (!is_set_value(t.current.data[i]) || !is_set_value(t.geometric_factors.data[i]) ||
        !is_set_value(t.voltage.data[i]) || !is_set_value(rho) || !(rho < 0)) {
      continue;
    }
    // With current 1, factor 10 and voltage -2, a resistivity of -20 makes the voltage 2. The
    // app_res array keeps its old values.
    t.voltage.data[i] = -t.voltage.data[i];
    ++changed;
  }
  return changed;
}
