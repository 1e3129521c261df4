/*
 * Collects the electrodes and quadrupoles of several instrument files in one MultiTransmitterMerge
 * and then puts the rows in order. The first file accepted supplies the starting tables and the
 * reference lists; a later file must carry equal lists before its electrodes and quadrupoles are
 * added. finish_transmitter_merge is called once after the last file, because pooling and grouping
 * work on the joined tables.
 */
#include "code/ert/data_in/multi_transmitter_merge.h"

#include <algorithm>

#include "code/ert/data_in/data_append.h"
#include "core/report.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/model/quadrupole_accumulation.h"

namespace {

// Order counts as well as content: the lists 1, 2 and 2, 1 differ.
bool same_list(const Int64Array& a, const Int64Array& b) noexcept {
  if (a.count != b.count) return false;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (static_cast<uint64_t>(a.data[i]) != static_cast<uint64_t>(b.data[i])) return false;
  }
  return true;
}

// The electrodes on new cables named "Cable_<first free n>".
bool append_on_new_cables(ElectrodeTable& target, ElectrodeTable& file) noexcept {
  // Starts from the names already in the target, and each new name is added to the list before the
  // next search, so two cables of one file cannot receive the same name.
  WStringArray names;
  if (!names.assign(target.cable_names)) return report_memory_error(), false;
  const WString prefix = wstring_from_utf16(u"Cable_");
  for (uint64_t c = 0; c < file.cable_names.count; ++c) {
    if (!names.push_back_copy(next_free_prefixed_name(prefix, names))) return report_memory_error(), false;
  }
  return append_electrodes_on_new_cables(target, file, std::move(names));
}

}  // namespace

TransmitterFile add_transmitter_file(MultiTransmitterMerge& merge, ElectrodeTable& electrodes,
                                     QuadrupoleTable& quadrupoles, InstrumentNumberPairs& pairs) noexcept {
  // Ids come from the sequence list row by row: it must fit the rows.
  if (pairs.first.count != quadrupoles.count || !appended_indices_valid(electrodes, quadrupoles)) {
    return TransmitterFile::kInvalid;
  }
  if (merge.electrodes.count == 0) {
    // Built apart from merge, so that a refusal leaves the merge empty and the next file can still
    // become the first.
    QuadrupoleTable taken;
    if (!electrode_columns_complete(electrodes) || !append_renamed_quadrupoles(taken, quadrupoles, pairs.first, nullptr, 0)) {
      return TransmitterFile::kElectrodesRefused;
    }
    swap_table_contents(merge.electrodes, electrodes);
    swap_table_contents(merge.quadrupoles, taken);
    // From here on these lists are what later files are compared with, so the order in which files
    // are offered decides the reference.
    merge.reference = std::move(pairs);
    ++merge.counted_files;
    return TransmitterFile::kMerged;
  }
  if (!same_list(pairs.first, merge.reference.first) || !same_list(pairs.second, merge.reference.second)) {
    return TransmitterFile::kInvalid;
  }
  // Must be read before the electrodes are appended, which makes the table grow. With 48
  // electrodes merged so far, electrode 0 of the new file becomes number 48.
  const int64_t offset = static_cast<int64_t>(merge.electrodes.count);
  if (!append_on_new_cables(merge.electrodes, electrodes)) return TransmitterFile::kElectrodesRefused;
  append_renamed_quadrupoles(merge.quadrupoles, quadrupoles, pairs.first, nullptr, offset);
  ++merge.counted_files;
  return TransmitterFile::kMerged;
}

// Example: rows 0 to 3 with ids 7, 3, 7, 7 and pairs (1,2), (5,6), (3,4), (1,2). The first rows of
// their ids are 0, 1, 0, 0 and of their pairs 0, 1, 2, 0, so the new order is 0, 3, 2, 1.
bool group_by_sequence_and_current_pair(QuadrupoleTable& q) noexcept {
  const uint64_t n = q.count;
  if (n < 2) return true;
  // Rows sorted by (id, A, B, row) put equal ids and equal pairs side by
  // side; each row then learns the first row of its id and of its pair, and
  // a stable sort by those two keys gives the order wanted in n log n.
  struct Key {
    int64_t id, a, b;
    uint64_t row;
  };
  DynArray<Key> keys;
  Int64Array id_first, pair_first, order;
  if (!keys.resize(n) || !id_first.resize(n) || !pair_first.resize(n) || !order.resize(n)) {
    return report_memory_error(), false;
  }
  // The pair is compared as written, so (1,2) and (2,1) form separate groups.
  for (uint64_t i = 0; i < n; ++i) keys.data[i] = {q.quadrupole_id.data[i], q.electrodes.at(i, 0), q.electrodes.at(i, 1), i};
  std::sort(keys.data, keys.data + n, [](const Key& x, const Key& y) {
    if (x.id != y.id) return x.id < y.id;
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.row < y.row;
  });
  for (uint64_t s = 0; s < n;) {
    uint64_t id_end = s;
    while (id_end < n && keys.data[id_end].id == keys.data[s].id) ++id_end;
    uint64_t first_of_id = keys.data[s].row;
    // The block is sorted by pair before row, so its first entry need not be the earliest row of
    // the id and the minimum has to be searched. Within one pair the row is the last sort key, so
    // entry t already is the earliest.
    for (uint64_t t = s; t < id_end; ++t) first_of_id = std::min<uint64_t>(first_of_id, keys.data[t].row);
    for (uint64_t t = s; t < id_end;) {
      uint64_t pair_end = t;
      while (pair_end < id_end && keys.data[pair_end].a == keys.data[t].a && keys.data[pair_end].b == keys.data[t].b) {
        ++pair_end;
      }
      for (uint64_t u = t; u < pair_end; ++u) {
        id_first.data[keys.data[u].row] = static_cast<int64_t>(first_of_id);
        pair_first.data[keys.data[u].row] = static_cast<int64_t>(keys.data[t].row);
      }
      t = pair_end;
    }
    s = id_end;
  }
  order.iota();
  // order starts as 0 to n-1 and the sort is stable, so rows with equal id and pair keep their
  // sequence.
  std::stable_sort(order.data, order.data + n, [&](int64_t x, int64_t y) {
    if (id_first.data[x] != id_first.data[y]) return id_first.data[x] < id_first.data[y];
    return pair_first.data[x] < pair_first.data[y];
  });
  // The rows are gathered in a second table and swapped in at the end; a failure before that
  // leaves q in its old order.
  QuadrupoleTable sorted;
  if (!init_quadrupole_ids(sorted, n)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t from = static_cast<uint64_t>(order.data[i]);
    visit_quadrupole_columns([&](auto& to, const auto& source) { return to.data[i] = source.data[from], true; }, sorted,
                             q);
    for (int c = 0; c < 4; ++c) sorted.electrodes.at(i, c) = q.electrodes.at(from, c);
  }
  truncate_quadrupoles(sorted, n);
  swap_table_contents(q, sorted);
  return true;
}

bool finish_transmitter_merge(MultiTransmitterMerge& merge) noexcept {
  // Pooling has to come first: the same spot has a different electrode number in each file until
  // then, and grouping compares current pairs by number.
  if (!merge_close_electrodes(merge.electrodes, merge.quadrupoles, kTransmitterPoolDistance, nullptr)) return false;
  return group_by_sequence_and_current_pair(merge.quadrupoles);
}
