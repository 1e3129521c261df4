/*
 * Prepares electrode coordinates and quadrupoles for export as sequence text. One part tests
 * whether coordinates are plain whole numbers along a line, replaces them by row numbers and
 * writes a table linking new to old. The other builds a multi-unit sequence: rows sharing an id
 * become measurements, measurements with the same current pairs form a batch, and each batch's
 * potential pairs are chained per unit into numbered steps. The caller supplies the unit of each
 * electrode and the channel count of each unit; the rows and steps are appended in parallel and
 * then written as text.
 */
#include "code/ert/sequences/sequence_export.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

#include "core/number_format.h"
#include "core/path.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "core/text_file.h"

namespace {

void add_number(TextBuilder& b, double v) noexcept { b.add(format_double(v).view()); }

void add_count(TextBuilder& b, uint64_t v) noexcept {
  b.add(format_value(static_cast<int64_t>(v), u"", u"I64u").view());
}

// x, y and z of electrode i, tab separated, and the line end.
void add_position_line(TextBuilder& b, const ElectrodeTable& e, uint64_t i) noexcept {
  add_number(b, e.x.data[i]);
  b.add(u'\t');
  add_number(b, e.y.data[i]);
  b.add(u'\t');
  add_number(b, e.z.data[i]);
  b.add(u"\r\n");
}

}  // namespace

// ---- simple coordinates ----

bool coordinates_are_simple(const ElectrodeTable& electrodes) noexcept {
  const ElectrodeTable& e = electrodes;
  // Comparing neighbours is enough to show that all y and all z are equal, remote electrodes
  // included. The negated equality also rejects NaN.
  for (uint64_t i = 1; i < e.count; ++i) {
    if (!(e.y.data[i] == e.y.data[i - 1]) || !(e.z.data[i] == e.z.data[i - 1])) return false;
  }
  std::vector<double> xs;
  try {
    for (uint64_t i = 0; i < e.count; ++i)
      if (e.remote.data[i] == 0) xs.push_back(e.x.data[i]);
  } catch (const std::bad_alloc&) {
    report_memory_error();
    return false;
  }
  for (double x : xs) {
    // An x of 3.00005 counts as whole, 3.01 does not; NaN fails as well.
    if (!(std::fabs(x - std::round(x)) <= 0.0001)) return false;
  }
  std::sort(xs.begin(), xs.end());
  return std::adjacent_find(xs.begin(), xs.end()) == xs.end();
}

WString conversion_table_text(const ElectrodeTable& electrodes) noexcept {
  const ElectrodeTable& e = electrodes;
  TextBuilder b;
  for (uint64_t i = 0; i < e.count; ++i) {
    // A row without a valid cable keeps its tab, so the columns still line up.
    const int64_t c = e.cable_index.data[i];
    if (c >= 0 && static_cast<uint64_t>(c) < e.cable_names.count) b.add(e.cable_names.data[c].view());
    b.add(u'\t');
    add_number(b, static_cast<double>(e.electrode_id.data[i] + 1));
    b.add(u'\t');
    // This number and the two zeros are the x, y and z that simplify_coordinates gives the row,
    // followed by the coordinates the table holds now. The text must therefore be built before
    // simplify_coordinates overwrites them.
    add_number(b, static_cast<double>(i + 1));
    b.add(u"\t0\t0\t");
    add_position_line(b, e, i);
  }
  return b.finish();
}

WString conversion_table_path(const WString& export_path) noexcept {
  TextBuilder b;
  b.add(file_folder(export_path).view());
  b.add(file_name(export_path).view());
  b.add(u"_ConvTab.txt");
  return normalize_path(b.finish());
}

void simplify_coordinates(ElectrodeTable& electrodes) noexcept {
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    electrodes.x.data[i] = static_cast<double>(i + 1);
    electrodes.y.data[i] = 0;
    electrodes.z.data[i] = 0;
  }
  // The remote poles were computed from the old coordinates.
  electrodes.forget_remote_poles();
}

bool shares_measurement_ids(const QuadrupoleTable& quadrupoles) noexcept {
  // The id column may be shorter than the table; copying count ids from it would then read past
  // its end.
  if (quadrupoles.count == 0 || quadrupoles.quadrupole_id.count < quadrupoles.count) return false;
  try {
    std::vector<int64_t> ids(quadrupoles.quadrupole_id.data, quadrupoles.quadrupole_id.data + quadrupoles.count);
    std::sort(ids.begin(), ids.end());
    // Sorting brings equal ids together: 4, 7, 4 becomes 4, 4, 7, and the neighbours match.
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
  } catch (const std::bad_alloc&) {
    report_memory_error();
    return false;
  }
}

// ---- the multi-unit sequence ----

namespace {

bool unit_of(const MultiUnitSequence& s, int64_t e, uint64_t& unit) noexcept {
  if (e < 0 || static_cast<uint64_t>(e) >= s.electrode_units.size()) return false;
  unit = s.electrode_units[static_cast<uint64_t>(e)];
  return true;
}

}  // namespace

// Finds the one unit that can serve both electrodes, where -1 stands for an electrode at infinity
// and fits any unit. With electrodes 0 and 1 on unit 0 and electrode 2 on unit 1, the pair (0, 1)
// gives unit 0, (2, -1) gives unit 1, and (0, 2) and (-1, -1) are refused. unit may be written
// even when the answer is false, so use it only after true.
bool pair_unit(const MultiUnitSequence& sequence, int64_t x, int64_t y, uint64_t& unit) noexcept {
  uint64_t ux = 0;
  uint64_t uy = 0;
  const bool hx = unit_of(sequence, x, ux);
  const bool hy = unit_of(sequence, y, uy);
  if (hx && hy) {
    unit = ux;
    return ux == uy;
  }
  if (hx && y == -1) {
    unit = ux;
    return true;
  }
  if (hy && x == -1) {
    unit = uy;
    return true;
  }
  return false;
}

bool collect_measurements(const QuadrupoleTable& quadrupoles, const MultiUnitSequence& sequence,
                          std::vector<SequenceMeasurement>& measurements) {
  const QuadrupoleTable& q = quadrupoles;
  const uint64_t rows = q.count;
  // Rows by id, then table order: the later rows of a measurement follow a
  // row in its run.
  std::vector<uint64_t> by_id(rows);
  for (uint64_t r = 0; r < rows; ++r) by_id[r] = r;
  std::sort(by_id.begin(), by_id.end(), [&q](uint64_t x, uint64_t y) {
    const int64_t ix = q.quadrupole_id.data[x], iy = q.quadrupole_id.data[y];
    return ix != iy ? ix < iy : x < y;
  });
  std::vector<uint64_t> place(rows);
  for (uint64_t p = 0; p < rows; ++p) place[by_id[p]] = p;

  std::vector<uint8_t> done(rows, 0);
  measurements.clear();
  for (uint64_t k = 0; k < rows; ++k) {
    // done marks rows already joined to an earlier row of their id, so that they do not start a
    // measurement of their own.
    if (done[k] != 0 || q.skip.data[k] != 0) continue;
    const int64_t id = q.quadrupole_id.data[k];
    SequenceMeasurement m;
    m.current.push_back({q.electrodes.at(k, 0), q.electrodes.at(k, 1)});
    m.potential = {q.electrodes.at(k, 2), q.electrodes.at(k, 3)};
    uint64_t unit = 0;
    // Only whether each pair has a unit matters here; that the two units agree is checked in
    // add_injection_batch. A refused first row leaves its id open, so the next row with that id is
    // tried as a first row.
    if (!pair_unit(sequence, m.current[0].first, m.current[0].second, unit) ||
        !pair_unit(sequence, m.potential.first, m.potential.second, unit))
      continue;
    for (uint64_t p = place[k] + 1; p < rows && q.quadrupole_id.data[by_id[p]] == id; ++p) {
      const uint64_t l = by_id[p];
      if (done[l] != 0 || q.skip.data[l] != 0) continue;
      m.current.push_back({q.electrodes.at(l, 0), q.electrodes.at(l, 1)});
      done[l] = 1;
      // Rows of one measurement must share M and N in the same order; a single mismatch gives up
      // the whole sequence.
      if (q.electrodes.at(l, 2) != m.potential.first || q.electrodes.at(l, 3) != m.potential.second) return false;
    }
    measurements.push_back(std::move(m));
  }
  return true;
}

std::vector<std::vector<uint64_t>> find_injection_batches(const std::vector<SequenceMeasurement>& measurements) {
  // A one-to-one match of the pairs is equality of the sorted pair lists.
  std::map<std::vector<std::pair<int64_t, int64_t>>, uint64_t> batch_of;
  std::vector<std::vector<uint64_t>> batches;
  std::vector<std::pair<int64_t, int64_t>> key;
  for (uint64_t i = 0; i < measurements.size(); ++i) {
    key.clear();
    for (const ElectrodePair& p : measurements[i].current) key.emplace_back(p.first, p.second);
    // The order of the pairs does not matter, but their direction does: (3, 4), (1, 2) matches (1,
    // 2), (3, 4), while (2, 1) differs from (1, 2).
    std::sort(key.begin(), key.end());
    auto [it, fresh] = batch_of.try_emplace(key, batches.size());
    if (fresh) batches.emplace_back();
    batches[it->second].push_back(i);
  }
  return batches;
}

// Splits the potential pairs of each unit greedily into chains in which a pair starts at the
// electrode where the previous one ended, then merges the i-th chains of all units into row i.
// With enough channels, (1, 2), (2, 3), (5, 6), (3, 4) on one unit give the chains (1, 2), (2, 3),
// (3, 4) and (5, 6). The returned numbers are positions in potential.
std::vector<std::vector<uint64_t>> build_channel_chains(const std::vector<ElectrodePair>& potential,
                                                        const MultiUnitSequence& sequence) {
  const uint64_t units = sequence.channel_counts.size();
  const uint64_t electrodes = sequence.electrode_units.size();
  std::vector<std::vector<std::vector<uint64_t>>> chains(units);
  // The unit of every pair, or units when it has none.
  std::vector<uint64_t> unit_of_pair(potential.size(), units);
  for (uint64_t i = 0; i < potential.size(); ++i) {
    uint64_t u = 0;
    if (pair_unit(sequence, potential[i].first, potential[i].second, u) && u < units) unit_of_pair[i] = u;
  }
  // Marks by electrode index + 1 (slot 0: the electrode at infinity).
  std::vector<uint8_t> marked(electrodes + 1, 0);
  std::vector<uint64_t> marked_slots;
  auto slot = [](int64_t e) { return static_cast<uint64_t>(e + 1); };
  std::vector<uint8_t> used(potential.size(), 0);
  for (uint64_t u = 0; u < units; ++u) {
    const uint64_t channels = sequence.channel_counts[u];
    std::vector<uint64_t> chain;
    int64_t last = 0;
    // The first pair not used yet; pairs before it are all used or elsewhere.
    uint64_t first_free = 0;
    auto close_chain = [&] {
      chains[u].push_back(std::move(chain));
      chain.clear();
      for (uint64_t s : marked_slots) marked[s] = 0;
      marked_slots.clear();
    };
    while (true) {
      // A full chain is closed before the next pick. Because an empty chain is never closed, a
      // unit with 0 channels still takes one pair per chain, and the loop always advances.
      if (!chain.empty() && chain.size() >= channels) close_chain();
      while (first_free < potential.size() && (used[first_free] != 0 || unit_of_pair[first_free] != u)) ++first_free;
      uint64_t pick = potential.size();
      for (uint64_t i = first_free; i < potential.size(); ++i) {
        if (used[i] != 0 || unit_of_pair[i] != u) continue;
        const ElectrodePair& p = potential[i];
        // Only the second electrode is tested: the first is the end of the chain and so already
        // marked. This stops a chain from returning to an electrode it has used, as (2, 1) would
        // after (1, 2).
        if (marked[slot(p.second)] != 0) continue;
        if (!chain.empty() && p.first != last) continue;
        pick = i;
        break;
      }
      if (pick == potential.size()) {
        // An empty chain has no marks and accepts any unused pair of the unit, so finding none
        // means the unit is finished.
        if (chain.empty()) break;
        close_chain();
        continue;
      }
      const ElectrodePair& p = potential[pick];
      chain.push_back(pick);
      used[pick] = 1;
      for (uint64_t s : {slot(p.first), slot(p.second)}) {
        if (marked[s] == 0) marked_slots.push_back(s);
        marked[s] = 1;
      }
      last = p.second;
    }
  }
  uint64_t most = 0;
  for (const auto& c : chains) most = std::max<uint64_t>(most, c.size());
  for (auto& c : chains) {
    if (c.empty()) continue;
    // A unit with fewer chains than the busiest one repeats its longest, the earliest on a tie.
    // With 3 chains on one unit and 1 on another, the single chain fills all three rows.
    uint64_t longest = 0;
    for (uint64_t i = 1; i < c.size(); ++i)
      if (c[i].size() > c[longest].size()) longest = i;
    const std::vector<uint64_t> copy = c[longest];
    while (c.size() < most) c.push_back(copy);
  }
  std::vector<std::vector<uint64_t>> rows(most);
  for (uint64_t i = 0; i < most; ++i)
    for (const auto& c : chains)
      if (!c.empty()) rows[i].insert(rows[i].end(), c[i].begin(), c[i].end());
  return rows;
}

void add_injection_batch(const std::vector<SequenceMeasurement>& measurements, const std::vector<uint64_t>& batch,
                         MultiUnitSequence& sequence) {
  if (batch.empty()) return;
  // The batch shares one set of current pairs, so the first measurement's list stands for all of
  // them.
  const std::vector<ElectrodePair>& current = measurements[batch[0]].current;
  std::vector<ElectrodePair> potential;
  potential.reserve(batch.size());
  for (uint64_t m : batch) potential.push_back(measurements[m].potential);
  const std::vector<std::vector<uint64_t>> rows = build_channel_chains(potential, sequence);
  // Numbering goes on from the last step written: after step 4, three rows become steps 5, 6 and
  // 7. Each current pair of the batch reuses these numbers, so its rows fall into the same steps.
  const int64_t first_step = sequence.steps.empty() ? 1 : sequence.steps.back() + 1;
  for (const ElectrodePair& ab : current) {
    uint64_t tx_unit = 0;
    if (!pair_unit(sequence, ab.first, ab.second, tx_unit)) continue;
    for (uint64_t i = 0; i < rows.size(); ++i) {
      for (uint64_t index : rows[i]) {
        const ElectrodePair& mn = potential[index];
        uint64_t rx_unit = 0;
        // A current pair is combined only with potential pairs on its own unit. Pairs on units 0
        // and 1 thus each take their own part of the merged row under one step number.
        if (!pair_unit(sequence, mn.first, mn.second, rx_unit) || rx_unit != tx_unit) continue;
        sequence.rows.push_back({ab.first, ab.second, mn.first, mn.second});
        sequence.steps.push_back(first_step + static_cast<int64_t>(i));
      }
    }
  }
}

// Expects electrode_units and channel_counts to be filled already. Rows and steps are appended, so
// a sequence that is not empty is continued.
bool build_multi_unit_sequence(const QuadrupoleTable& quadrupoles, MultiUnitSequence& sequence) noexcept {
  try {
    std::vector<SequenceMeasurement> measurements;
    if (!collect_measurements(quadrupoles, sequence, measurements)) return false;
    for (const std::vector<uint64_t>& batch : find_injection_batches(measurements))
      add_injection_batch(measurements, batch, sequence);
    return true;
  } catch (const std::bad_alloc&) {
    report_memory_error();
    return false;
  }
}

WString multi_unit_sequence_text(const ElectrodeTable& electrodes, const MultiUnitSequence& sequence) noexcept {
  const ElectrodeTable& e = electrodes;
  TextBuilder b;
  b.add(u"HEADER MULTI\r\n#\tS\r\n");
  add_number(b, static_cast<double>(sequence.channel_counts.size()));
  b.add(u"\r\n#\tF\tL\tOF\tOL\r\n");
  for (uint64_t u = 1; u <= sequence.channel_counts.size(); ++u) {
    add_number(b, static_cast<double>(u));
    b.add(u"\t??\t??\t1\t48?\r\n");
  }
  b.add(u"#\tX\tY\tZ\r\n");
  std::vector<uint64_t> numbers;
  try {
    numbers.assign(e.count, 0);
  } catch (const std::bad_alloc&) {
    // The empty text signals lack of memory to write_syscal_multi_sequence; a finished text has at
    // least its header.
    return WString();
  }
  uint64_t next = 1;
  for (uint64_t i = 0; i < e.count; ++i) {
    if (e.remote.data[i] != 0) continue;
    // Remote electrodes are neither listed nor counted: if the second of three is remote, the
    // numbers are 1, 0 and 2, and the quadrupole lines below refer to these.
    numbers[i] = next;
    add_count(b, next++);
    b.add(u'\t');
    add_position_line(b, e, i);
  }
  b.add(u"#\tA\tB\tM\tN\tG\tI\tE\r\n");
  for (uint64_t k = 0; k < sequence.rows.size(); ++k) {
    add_count(b, k + 1);
    for (int64_t index : sequence.rows[k]) {
      b.add(u'\t');
      // A remote electrode and one at infinity have no number.
      const bool numbered = index >= 0 && static_cast<uint64_t>(index) < e.count;
      add_count(b, numbered ? numbers[static_cast<uint64_t>(index)] : 0);
    }
    b.add(u"\t0\t");
    add_number(b, static_cast<double>(sequence.steps[k]));
    b.add(u"\t0\r\n");
  }
  return b.finish();
}

bool write_syscal_multi_sequence(const WString& path, const ElectrodeTable& electrodes,
                                 const MultiUnitSequence& sequence) noexcept {
  WString text = multi_unit_sequence_text(electrodes, sequence);
  if (text.is_empty()) {
    report_memory_error();
    return false;
  }
  // The text is given away, but the path is copied because the failure report still needs it.
  if (!write_text_file(std::move(text), copy_wstring(path))) {
    report_save_failure(path);
    return false;
  }
  return true;
}
