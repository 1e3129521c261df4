/*
 * Turns quadrupole rows into the work list of a forward run. count_measurements has to run first:
 * it groups the rows and derives their current factors, and build_source_table reads both from the
 * same work record. That second step ranks the electrodes by use, maps them to mesh nodes, splits
 * each row into four source-receiver terms and sorts these, so that the terms of one source
 * position lie side by side. A failure comes back as false and can leave the record partly filled.
 */
#include "solver/source_table.h"

#include <algorithm>
#include <cmath>

#include "core/message_table.h"
#include "core/number_format.h"
#include "core/report.h"
#include "ert/mesh/electrode_nodes.h"
#include "ert/mesh/grid_adaptation.h"

namespace {

// A column may be shorter than the table, or empty; rows past its end read as the fallback.
double column_value(const DoubleArray& column, uint64_t row, double fallback) {
  return row < column.count ? column.data[row] : fallback;
}

bool sized_filled(DoubleArray& a, uint64_t n, double value) {
  if (!a.resize(n)) return false;
  for (uint64_t i = 0; i < n; ++i) a.data[i] = value;
  return true;
}

// Keeps the first n values.
bool shrink_to(DoubleArray& a, uint64_t n) {
  if (a.count == n) return true;
  // Zero needs its own branch: head_copy takes the last index to keep, and an unsigned 0 - 1 would
  // wrap.
  if (n == 0) {
    a.release();
    return true;
  }
  DoubleArray head = a.head_copy(n - 1);
  if (!head.has_data()) return false;
  a = std::move(head);
  return true;
}

// The per-group arrays besides the calculated ones: row bounds and the
// measured values of each group.
constexpr GroupArray kMeasuredGroupArrays[] = {
    &ForwardWorkRecord::group_first_row, &ForwardWorkRecord::group_last_row,  &ForwardWorkRecord::group_v,
    &ForwardWorkRecord::group_ip,        &ForwardWorkRecord::group_std_dev_v, &ForwardWorkRecord::group_std_dev_ip};

}  // namespace

bool count_measurements(ProgressNode& node, const QuadrupoleTable& q, ForwardWorkRecord& work) {
  const uint64_t rows = q.count;
  // There can be no more groups than rows, so the group arrays start at that size and are cut once
  // the groups are known. In the calculated arrays -1 stays where no row supplies a value.
  bool ok = sized_filled(work.row_group, rows, 0.0) && sized_filled(work.row_current_factor, rows, 0.0);
  for (GroupArray a : kMeasuredGroupArrays) ok = ok && sized_filled(work.*a, rows, 0.0);
  for (GroupArray a : kCalculatedGroupArrays) ok = ok && sized_filled(work.*a, rows, -1.0);
  if (!ok) return fail_with_memory_error(node);
  // Matched by index with kCalculatedGroupArrays in the loop below, so both lists need the same
  // order.
  const DoubleArray* calc_cols[4] = {&q.calc_voltage, &q.calc_ip_voltage, &q.calc_voltage_weight, &q.calc_ip_weight};
  int64_t g = -1;
  int64_t id = 0, m = 0, n = 0;
  for (uint64_t u = 0; u < rows; ++u) {
    const int64_t rid = u < q.quadrupole_id.count ? q.quadrupole_id.data[u] : 0;
    const int64_t rm = q.electrodes.at(u, 2), rn = q.electrodes.at(u, 3);
    // Only the row before is compared, so like rows with a different one between them form two
    // groups. Rows with (id, M, N) = (5,2,3), (5,2,3), (7,2,3) get groups 0, 0, 1, with first rows
    // 0 and 2 and last rows 1 and 2.
    if (u == 0 || rid != id || rm != m || rn != n) {
      ++g;
      work.group_first_row.data[g] = static_cast<double>(u);
      id = rid, m = rm, n = rn;
    }
    work.group_last_row.data[g] = static_cast<double>(u);
    // Each row overwrites its group's values, so those of the last row stand; nothing is summed.
    work.group_v.data[g] = column_value(q.voltage, u, 0.0);
    work.group_ip.data[g] = column_value(q.ip_voltage, u, 0.0);
    work.group_std_dev_v.data[g] = column_value(q.std_voltage, u, 0.0);
    work.group_std_dev_ip.data[g] = column_value(q.std_ip_voltage, u, 0.0);
    for (int c = 0; c < 4; ++c)
      if (u < calc_cols[c]->count) (work.*kCalculatedGroupArrays[c]).data[g] = calc_cols[c]->data[u];
    work.row_group.data[u] = static_cast<double>(g);
    // 250 mA gives the factor 0.25; a missing, -1 or 0 entry gives 1, so the row's terms do not
    // vanish.
    const double current = column_value(q.current, u, -1.0);
    // Currents are held in mA; a row without one counts 1 A.
    work.row_current_factor.data[u] = (current == -1.0 || current == 0.0) ? 1.0 : current * 0.001;
  }
  // Without rows g is still -1, and the group count comes out as 0.
  const uint64_t groups = static_cast<uint64_t>(g + 1);
  work.group_count = groups;
  bool shrunk = true;
  for (GroupArray a : kMeasuredGroupArrays) shrunk = shrunk && shrink_to(work.*a, groups);
  for (GroupArray a : kCalculatedGroupArrays) shrunk = shrunk && shrink_to(work.*a, groups);
  if (!shrunk) return fail_with_memory_error(node);
  if (groups != rows) {
    report_message(message_text(msg_multi_source_active));
    report_message(concat_wstring(wstring_from_narrow("Number of measurements = "),
                                 format_double(static_cast<double>(groups))));
  }
  return true;
}

bool count_electrode_uses(const ElectrodeTable& electrodes, const QuadrupoleTable& q, Int64Array& uses) {
  if (!uses.resize(electrodes.count)) return false;
  for (uint64_t e = 0; e < uses.count; ++e) uses.data[e] = 0;
  for (uint64_t u = 0; u < q.count; ++u)
    for (uint64_t c = 0; c < 4; ++c) {
      const int64_t e = q.electrodes.at(u, c);
      // The first bad index ends the count, so after false the numbers in uses are incomplete.
      if (e < 0 || static_cast<uint64_t>(e) >= electrodes.count) return false;
      ++uses.data[e];
    }
  return true;
}

namespace {

// Two electrodes at different places on one node get the same potential:
// the measurements between them come out as zero or as solver noise. The
// run goes on (the node is the nearest the mesh has), but the user is told
// which electrodes need a finer mesh or a wider foreground.
bool warn_of_shared_nodes(const ElectrodeTable& electrodes, const Int64Array& uses, const Int64Array& nodes) {
  const uint64_t ne = electrodes.count;
  if (ne == 0) return true;
  Int64Array used_nodes, order;
  ByteArray alone;
  if (!used_nodes.resize(ne) || !order.resize(ne) || !alone.resize(ne)) {
    report_memory_error();
    return false;
  }
  // An electrode that no row names cannot affect a measurement, so -1 stands in for its node.
  for (uint64_t e = 0; e < ne; ++e) used_nodes.data[e] = uses.data[e] > 0 ? nodes.data[e] : -1;
  if (!mark_shared_nodes(electrodes, used_nodes, alone, order)) return true;
  report_message(u"Warning: Electrodes at different positions share one mesh node, so the measurements between them "
                u"are not computed correctly. Refine the mesh or widen the foreground around:");
  for (uint64_t e = 0; e < ne; ++e) {
    if (!alone.data[e]) print_electrode_line(electrodes, e);
  }
  // Shared nodes are a warning and no failure; only a failed allocation returns false here.
  return true;
}

}  // namespace

bool build_source_table(ProgressNode& node, const ElectrodeTable& electrodes, const QuadrupoleTable& q,
                        const MeshModel& mesh, ForwardWorkRecord& work) {
  const uint64_t ne = electrodes.count, rows = q.count;
  Int64Array uses;
  if (!uses.resize(ne) && ne != 0) {
    report_memory_error();
    return false;
  }
  // This is also the range check for the code below, which indexes position with the rows'
  // electrode numbers untested.
  if (!count_electrode_uses(electrodes, q, uses)) {
    if (uses.count != ne) {
      report_memory_error();
    } else {
      report_error(message_text(msg_error_bad_parameter));
    }
    return false;
  }
  // Positions: ascending use count, the most used electrode last, so that
  // it gets position 0. Equal counts keep the index order.
  Int64Array order, position;
  Int64Array nodes;
  SolverWorkArrays& table = work.source_table;
  if ((ne != 0 && (!order.resize(ne) || !position.resize(ne))) || !sized_filled(table.position_electrode, ne, 0.0) ||
      !sized_filled(table.position_node, ne, -1.0) || !sized_filled(table.position_start, ne, 0.0) ||
      !sized_filled(table.position_count, ne, 0.0)) {
    report_memory_error();
    return false;
  }
  for (uint64_t e = 0; e < ne; ++e) order.data[e] = static_cast<int64_t>(e);
  // The index breaks ties because std::sort is not stable. Uses {3, 1, 3} sort to electrodes 1, 0,
  // 2, which gives electrodes 0, 1, 2 the positions 1, 2, 0: among equals the higher index gets
  // the lower position.
  std::sort(order.data, order.data + ne, [&](int64_t a, int64_t b) {
    return uses.data[a] != uses.data[b] ? uses.data[a] < uses.data[b] : a < b;
  });
  for (uint64_t i = 0; i < ne; ++i) {
    const int64_t e = order.data[i];
    position.data[e] = static_cast<int64_t>(ne - 1 - i);
    table.position_electrode.data[ne - 1 - i] = static_cast<double>(e);
  }
  if (!electrodes_to_mesh_nodes(node, electrodes, mesh, nodes)) return false;
  for (uint64_t e = 0; e < ne; ++e) table.position_node.data[position.data[e]] = static_cast<double>(nodes.data[e]);
  if (!warn_of_shared_nodes(electrodes, uses, nodes)) return false;

  // Four terms per row: A-M +f, A-N -f, B-M -f, B-N +f.
  const uint64_t e4 = 4 * rows;
  Int64Array src, rcv, perm;
  if ((e4 != 0 && (!src.resize(e4) || !rcv.resize(e4) || !perm.resize(e4))) ||
      !sized_filled(table.entry_source, e4, 0.0) || !sized_filled(table.entry_receiver, e4, 0.0) ||
      !sized_filled(table.entry_sign, e4, 0.0) || !sized_filled(table.entry_group, e4, 0.0) ||
      !sized_filled(work.entry_factor, e4, 0.0)) {
    report_memory_error();
    return false;
  }
  DoubleArray sign, group, factor;
  if (e4 != 0 && (!sign.resize(e4) || !group.resize(e4) || !factor.resize(e4))) {
    report_memory_error();
    return false;
  }
  static const int kTermSource[4] = {0, 0, 1, 1};    // A, A, B, B
  static const int kTermReceiver[4] = {2, 3, 2, 3};  // M, N, M, N
  static const double kTermSign[4] = {1.0, -1.0, -1.0, 1.0};
  for (uint64_t u = 0; u < rows; ++u) {
    const double f = work.row_current_factor.data[u];
    const double h = work.row_group.data[u];
    for (int t = 0; t < 4; ++t) {
      const uint64_t k = 4 * u + static_cast<uint64_t>(t);
      int64_t s = position.data[q.electrodes.at(u, static_cast<uint64_t>(kTermSource[t]))];
      int64_t r = position.data[q.electrodes.at(u, static_cast<uint64_t>(kTermReceiver[t]))];
      // Source position 3 with receiver 1 is filed as source 1, receiver 3, so entry_source never
      // exceeds entry_receiver. The sign stays, as the exchanged pair has the same potential.
      if (r < s) std::swap(r, s);  // reciprocity: file the term under the more used electrode
      src.data[k] = s;
      rcv.data[k] = r;
      sign.data[k] = kTermSign[t];
      factor.data[k] = kTermSign[t] * f;
      group.data[k] = h;
      perm.data[k] = static_cast<int64_t>(k);
    }
  }
  // Sorting a permutation lets one order apply to all five term arrays. Terms with the same pair
  // of positions keep their row order.
  std::sort(perm.data, perm.data + e4, [&](int64_t a, int64_t b) {
    if (src.data[a] != src.data[b]) return src.data[a] < src.data[b];
    if (rcv.data[a] != rcv.data[b]) return rcv.data[a] < rcv.data[b];
    return a < b;
  });
  for (uint64_t k = 0; k < e4; ++k) {
    const int64_t from = perm.data[k];
    table.entry_source.data[k] = static_cast<double>(src.data[from]);
    table.entry_receiver.data[k] = static_cast<double>(rcv.data[from]);
    table.entry_sign.data[k] = sign.data[from];
    table.entry_group.data[k] = group.data[from];
    work.entry_factor.data[k] = factor.data[from];
  }
  work.source_table.entry_count = e4;
  // Start and count of every position's entries.
  uint64_t k = 0;
  // k only moves forward over the sorted terms. Sources 0, 0, 0, 2 with four positions give starts
  // 0, 3, 3, 4 and counts 3, 0, 1, 0: a position that heads no term shares the start of the next
  // one, or gets the entry count at the end.
  for (uint64_t p = 0; p < ne; ++p) {
    while (k < e4 && static_cast<uint64_t>(src.data[perm.data[k]]) < p) ++k;
    table.position_start.data[p] = static_cast<double>(k);
  }
  for (uint64_t p = 0; p < ne; ++p) {
    const double next = p + 1 < ne ? table.position_start.data[p + 1] : static_cast<double>(e4);
    table.position_count.data[p] = next - table.position_start.data[p];
  }
  return true;
}
