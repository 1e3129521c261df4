/*
 * Adds rows to a quadrupole table, filters them and forms their reciprocals. Additions and
 * removals share one pattern: a byte mask marks the rows to keep, a staged table is built from
 * them, and install_table swaps it in only when every column succeeded. The electrode matrix is
 * handled beside the visited columns and must stay aligned with them row by row.
 * check_tx_rx_lengths ends in keep_selected_quadrupoles, and add_reciprocal_quadrupoles feeds its
 * rows through add_generator_quadrupoles.
 */
#include "ert/model/quadrupole_accumulation.h"

#include <algorithm>

#include "core/message_table.h"
#include "core/report.h"
#include "ert/model/column_length.h"
#include "ert/model/forward_work.h"
#include "ert/model/geometric_factor.h"

namespace {

// An array without data yields an empty span even when n is not 0, so lengths_agree later sees the
// missing column as a mismatch. n must not exceed the array's length.
template <class T>
std::span<const T> span_of(const DynArray<T>& a, uint64_t n) {
  return a.has_data() ? std::span<const T>(a.data, static_cast<size_t>(n)) : std::span<const T>();
}

bool lengths_agree(const QuadrupoleRows& rows) {
  // Column a sets the expected length. The other three electrode columns are compared by hand, the
  // rest through the visitor.
  const size_t n = rows.a.size();
  bool agree = rows.b.size() == n && rows.m.size() == n && rows.n.size() == n;
  visit_quadrupole_columns(
      [&](const auto& column) {
        agree = agree && column.size() == n;
        return true;
      },
      rows);
  return agree;
}

// out = the first count elements of old, then the kept elements of added.
template <class T>
bool appended_column(const DynArray<T>& old, uint64_t count, std::span<const T> added, const ByteArray& keep,
                     uint64_t kept, DynArray<T>& out) {
  // With 10 old rows and added rows masked 1, 0, 1, 1, kept is 3: the column gets 13 elements and
  // the new ones land at 10, 11 and 12. kept must equal the number of set bytes in keep, or the
  // writes would not match the size.
  if (!out.resize(count + kept)) return false;
  if (count != 0) std::copy(old.data, old.data + count, out.data);
  uint64_t w = count;
  for (size_t i = 0; i < added.size(); ++i) {
    if (keep.data[i]) out.data[w++] = added[i];
  }
  return true;
}

// Moves every column of staged into table.
void install_table(QuadrupoleTable& table, QuadrupoleTable& staged, uint64_t count) {
  // staged must be complete, since its columns replace the table's outright. The count changes
  // last, together with the electrodes.
  visit_quadrupole_columns(
      [](auto& dst, auto& src) {
        dst = std::move(src);
        return true;
      },
      table, staged);
  table.electrodes = std::move(staged.electrodes);
  table.count = count;
}

void report_software_bug(std::u16string_view detail) {
  report_error(message_table().error_software_bug);
  report_error(detail);
}

// true when index names an electrode whose flag is clear (an index outside
// the table counts as clear, so the row cannot pass).
bool flag_clear(const ByteArray& flags, int64_t index) {
  // A negative index becomes a huge unsigned number and so falls outside the table; one comparison
  // covers both ends.
  const uint64_t i = static_cast<uint64_t>(index);
  return i >= flags.count || flags.data[i] == 0;
}

// A current electrode (or potential electrode) pair that the flags allow.
bool pair_allowed(const ByteArray& flags, int64_t p, int64_t q) {
  // An electrode at infinity (-1) has no flag, so it is let through before flag_clear could refuse
  // it.
  return (p == -1 || !flag_clear(flags, p)) && (q == -1 || !flag_clear(flags, q));
}

}  // namespace

QuadrupoleRows generated_rows(std::span<const int64_t> ids, std::span<const int64_t> a, std::span<const int64_t> b,
                              std::span<const int64_t> m, std::span<const int64_t> n, std::span<const double> k,
                              std::span<const uint8_t> skip, std::span<const double> values) noexcept {
  QuadrupoleRows rows;
  rows.quadrupole_id = ids;
  rows.a = a;
  rows.b = b;
  rows.m = m;
  rows.n = n;
  rows.geometric_factors = k;
  rows.skip = skip;
  // The nine columns share one span, so a caller needs a single array, such as one of zeros, to
  // supply them.
  for (std::span<const double>* v : {&rows.current, &rows.voltage, &rows.ip_voltage, &rows.std_voltage,
                                     &rows.std_ip_voltage, &rows.calc_voltage, &rows.calc_ip_voltage,
                                     &rows.calc_voltage_weight, &rows.calc_ip_weight}) {
    *v = values;
  }
  return rows;
}

QuadrupoleRows table_rows(const QuadrupoleTable& t) noexcept {
  QuadrupoleRows rows;
  const uint64_t n = t.count;
  visit_quadrupole_columns(
      [n](auto& view, const auto& column) {
        view = span_of(column, n);
        return true;
      },
      rows, t);
  if (n != 0 && t.electrodes.has_data()) {
    const int64_t* e = t.electrodes.data;
    // The matrix is read column by column, and the step between columns is its stored row count.
    // With 100 rows, B starts at element 100, M at 200 and N at 300.
    const uint64_t stride = t.electrodes.rows;
    rows.a = std::span<const int64_t>(e, static_cast<size_t>(n));
    rows.b = std::span<const int64_t>(e + stride, static_cast<size_t>(n));
    rows.m = std::span<const int64_t>(e + 2 * stride, static_cast<size_t>(n));
    rows.n = std::span<const int64_t>(e + 3 * stride, static_cast<size_t>(n));
  }
  return rows;
}

bool add_generator_quadrupoles(QuadrupoleTable& table, const QuadrupoleRows& rows) noexcept {
  if (!lengths_agree(rows)) return false;
  const size_t n = rows.a.size();
  if (n == 0) return true;
  ByteArray keep;
  if (!keep.resize(n)) {
    report_memory_error();
    return false;
  }
  uint64_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    // The electrodes alone decide whether a row is left out; the same mask is then applied to
    // every column so that they stay aligned.
    const QuadrupoleRow row{.a = rows.a[i], .b = rows.b[i], .m = rows.m[i], .n = rows.n[i]};
    keep.data[i] = quadrupole_repeats_electrode(row) ? 0 : 1;
    kept += keep.data[i];
  }
  // When each row repeats an electrode there is nothing to append, which counts as success.
  if (kept == 0) return true;

  // Every column is built before any is installed, so a shortage of memory
  // leaves the table as it was.
  const uint64_t count = table.count;
  QuadrupoleTable staged;
  bool ok = visit_quadrupole_columns(
      [&](auto& dst, const auto& old, const auto& added) {
        return appended_column(old, count, added, keep, kept, dst);
      },
      staged, table, rows);
  if (ok && staged.electrodes.resize(count + kept, 4)) {
    const std::span<const int64_t> added[4] = {rows.a, rows.b, rows.m, rows.n};
    // Column by column, the old electrodes come first and then the kept new ones, in the same
    // order as in the other columns.
    for (uint64_t c = 0; c < 4; ++c) {
      for (uint64_t r = 0; r < count; ++r) staged.electrodes.at(r, c) = table.electrodes.at(r, c);
      uint64_t w = count;
      for (size_t i = 0; i < n; ++i) {
        if (keep.data[i]) staged.electrodes.at(w++, c) = added[c][i];
      }
    }
  } else {
    ok = false;
  }
  if (!ok) {
    report_memory_error();
    return false;
  }
  // Up to here the table has only been read, so rows may even be views into this same table.
  install_table(table, staged, count + kept);
  return true;
}

bool new_keep_mask(uint64_t n, ByteArray& mask) noexcept {
  if (!mask.resize(n)) {
    report_memory_error();
    return false;
  }
  // Callers start with every row kept and only clear the bytes of rows they reject.
  mask.fill(1);
  return true;
}

bool keep_selected_quadrupoles(QuadrupoleTable& table, ByteArray mask) noexcept {
  const uint64_t n = table.count;
  if (length_of(mask) != n) {
    report_software_bug(u"No quadrupole");
    return false;
  }
  // Rows of a dropped row's id go with it.
  if (n == 0) return true;
  // First the ids of the dropped rows are collected, then kept rows sharing one of them are
  // dropped too. With ids 7, 7, 8 and mask 1, 0, 1, id 7 is dropped, so row 0 goes as well and
  // only the row with id 8 remains.
  Int64Array dropped_ids;
  if (!dropped_ids.resize(n)) {
    report_memory_error();
    return false;
  }
  uint64_t dropped = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (!mask.data[i]) dropped_ids.data[dropped++] = table.quadrupole_id.data[i];
  }
  // With nothing dropped the table is left alone and no copy is made.
  if (dropped == 0) return true;
  dropped_ids.keep_first(dropped);
  dropped_ids.sort();  // unsigned order
  uint64_t kept = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (mask.data[i]) {
      const uint64_t id = static_cast<uint64_t>(table.quadrupole_id.data[i]);
      const int64_t* begin = dropped_ids.data;
      const int64_t* end = begin + dropped;
      // The search must compare as unsigned, like the sort: a negative id ranks above the positive
      // ones there, and a signed comparison would miss it.
      const int64_t* at = std::lower_bound(begin, end, id, [](int64_t v, uint64_t key) {
        return static_cast<uint64_t>(v) < key;
      });
      // Changing the mask here cannot affect later rows, because the list of dropped ids is
      // already complete.
      if (at != end && static_cast<uint64_t>(*at) == id) mask.data[i] = 0;
    }
    kept += mask.data[i] ? 1 : 0;
  }
  // A table left without rows is cleared directly, so no staged copy is needed.
  if (kept == 0) {
    table.clear();
    return true;
  }

  const Int64Array rows = mask.true_indices();
  QuadrupoleTable staged;
  // An index list or gathered column of the wrong length is treated as a failed allocation, before
  // anything reaches the table.
  bool ok = rows.count == kept;
  ok = ok && visit_quadrupole_columns(
                 [&](auto& dst, const auto& src) {
                   dst = src.gather_by_index(rows);
                   return length_of(dst) == kept;
                 },
                 staged, table);
  if (ok && staged.electrodes.resize(kept, 4)) {
    for (uint64_t c = 0; c < 4; ++c) {
      for (uint64_t r = 0; r < kept; ++r) {
        staged.electrodes.at(r, c) = table.electrodes.at(static_cast<uint64_t>(rows.data[r]), c);
      }
    }
  } else {
    ok = false;
  }
  if (!ok) {
    report_memory_error();
    return false;
  }
  install_table(table, staged, kept);
  return true;
}

bool check_tx_rx_lengths(ElectrodeTable& electrodes, QuadrupoleTable& table, bool swap) noexcept {
  const uint64_t n = table.count;
  if (n == 0) return true;
  ByteArray mask;
  if (!new_keep_mask(n, mask)) return false;
  // An empty flag column means that property is not restricted. With both empty, no row needs
  // testing.
  const bool tx_given = length_of(electrodes.tx) != 0;
  const bool rx_given = length_of(electrodes.rx) != 0;
  if (!tx_given && !rx_given) return true;
  if ((tx_given && electrodes.tx.count != electrodes.count) || (rx_given && electrodes.rx.count != electrodes.count)) {
    report_software_bug(u"Check Tx Rx properties, bad length");
    return false;
  }
  Int64Matrix& e = table.electrodes;
  for (uint64_t i = 0; i < n; ++i) {
    // These are references into the table, so the swaps below change the stored row itself.
    int64_t& a = e.at(i, 0);
    int64_t& b = e.at(i, 1);
    int64_t& m = e.at(i, 2);
    int64_t& nn = e.at(i, 3);
    const bool passes = (!tx_given || pair_allowed(electrodes.tx, a, b)) && (!rx_given || pair_allowed(electrodes.rx, m, nn));
    if (passes) continue;
    mask.data[i] = 0;
    if (!swap) continue;
    // The exchanged form is tested before anything moves: A and B must be able to measure, M and N
    // to transmit. A row with A = 3 and M = 5 fails if 3 may not transmit, but can be turned round
    // if 5 may transmit and 3 may measure, provided B and N pass too.
    const bool exchanged_passes =
        (!rx_given || pair_allowed(electrodes.rx, a, b)) && (!tx_given || pair_allowed(electrodes.tx, m, nn));
    if (exchanged_passes) {
      std::swap(a, m);
      std::swap(b, nn);
      // a, b, m and nn already hold the exchanged electrodes here, so the factor fits the new
      // order.
      table.geometric_factors.data[i] = geometric_factor(electrodes, a, b, m, nn);
      mask.data[i] = 1;
    }
  }
  // Rows that share an id with a rejected row are removed as well, even if they passed the flags
  // themselves.
  return keep_selected_quadrupoles(table, std::move(mask));
}

bool add_reciprocal_quadrupoles(ProgressNode& node, ElectrodeTable& electrodes, QuadrupoleTable& table,
                                SolverWorkRecord& forward_work, bool replace) noexcept {
  if (progress_is_aborted(node)) return false;
  reset_progress(node);
  const uint64_t n = table.count;
  // The reciprocals are built in arrays of their own, because with replace the table is cleared
  // before they are added.
  Int64Array ids, a, b, m, nn;
  DoubleArray k, zeros;
  ByteArray flags;
  const bool sized = ids.resize(n) && a.resize(n) && b.resize(n) && m.resize(n) && nn.resize(n) && k.resize(n) &&
                     zeros.resize(n) && flags.resize(n);
  if (!sized) report_memory_error();
  bool ok = sized;
  if (ok && n != 0) {
    ids.fill(kUnwrittenQuadrupoleId);
    for (uint64_t i = 0; i < n; ++i) {
      // A row with A, B, M, N = 1, 2, 5, 6 becomes 5, 6, 1, 2, and its geometric factor is
      // computed from that new order.
      a.data[i] = table.electrodes.at(i, 2);
      b.data[i] = table.electrodes.at(i, 3);
      m.data[i] = table.electrodes.at(i, 0);
      nn.data[i] = table.electrodes.at(i, 1);
      k.data[i] = geometric_factor(electrodes, a.data[i], b.data[i], m.data[i], nn.data[i]);
    }
  }
  if (ok) {
    // The clear must follow the loop above, which still reads the electrodes. The rows view the
    // local arrays, so they are unaffected by it.
    if (replace) table.clear();
    const QuadrupoleRows rows = generated_rows(span_of(ids, n), span_of(a, n), span_of(b, n), span_of(m, n),
                                               span_of(nn, n), span_of(k, n), span_of(flags, n), span_of(zeros, n));
    ok = add_generator_quadrupoles(table, rows);
  }
  if (!ok) {  // already reported
    return fail_quietly(node);
  }
  // Reached only once the rows are in, so a failed run leaves the calculated groups as they were.
  clear_calculated_groups(forward_work);
  return complete_progress(node);
}

void clear_calculated_groups(SolverWorkRecord& forward_work) noexcept {
  // Each entry is a pointer to a member array of the record, so the list alone decides what is
  // released.
  for (GroupArray a : kCalculatedGroupArrays) {
    (forward_work.*a).release();
  }
}
