#include "code/ert/sequences/multisource_grouping.h"

#include <algorithm>
#include <climits>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "code/ert/sequences/table_swap.h"
#include "core/report.h"

namespace {

// The number of an electrode at infinity: equal only to another one.
constexpr int64_t kInfinityNumber = INT64_MIN;

bool known_electrode(const ElectrodeTable& e, int64_t i) noexcept {
  return i >= 0 && static_cast<uint64_t>(i) < e.count;
}

// The cable of an electrode that is not remote; false for a remote one and
// for one at infinity.
bool cable_of(const ElectrodeTable& e, int64_t i, int64_t& cable) noexcept {
  if (!known_electrode(e, i) || e.remote.data[i] != 0) return false;
  cable = e.cable_index.data[i];
  return true;
}

int64_t number_of(const ElectrodeTable& e, int64_t i) noexcept {
  return known_electrode(e, i) ? e.electrode_id.data[i] : kInfinityNumber;
}

// The cable of the current pair: A's when A is not remote, else B's; false
// when A and B are both on cables and the cables differ.
bool current_pair_cable(const ElectrodeTable& e, int64_t a, int64_t b, bool& has, int64_t& cable) noexcept {
  has = cable_of(e, a, cable);
  int64_t cb = 0;
  if (!cable_of(e, b, cb)) return true;
  if (!has) {
    has = true;
    cable = cb;
    return true;
  }
  return cb == cable;
}

struct Member {
  int64_t a, b, m, n;
};

QuadrupoleRow empty_row(int64_t id, const Member& q) noexcept {
  QuadrupoleRow row = unmeasured_quadrupole();
  row.id = id;
  row.a = q.a;
  row.b = q.b;
  row.m = q.m;
  row.n = q.n;
  return row;
}

Member member_of(const QuadrupoleTable& t, uint64_t r) noexcept {
  return {t.electrodes.at(r, 0), t.electrodes.at(r, 1), t.electrodes.at(r, 2), t.electrodes.at(r, 3)};
}

// The grouping phase: measurements appended to working, each a run of rows
// sharing one id, ids rising from 1.
void group_rows(uint64_t n, const ElectrodeTable& e, const QuadrupoleTable& t, std::vector<QuadrupoleRow>& working) {
  const uint64_t rows = t.count;
  // Rows by potential pair, then table order: a row's partners are the
  // entries after it in its run of equal M and N.
  std::vector<uint64_t> by_pair(rows);
  for (uint64_t r = 0; r < rows; ++r) by_pair[r] = r;
  std::sort(by_pair.begin(), by_pair.end(), [&t](uint64_t x, uint64_t y) {
    const int64_t mx = t.electrodes.at(x, 2), my = t.electrodes.at(y, 2);
    if (mx != my) return mx < my;
    const int64_t nx = t.electrodes.at(x, 3), ny = t.electrodes.at(y, 3);
    if (nx != ny) return nx < ny;
    return x < y;
  });
  std::vector<uint64_t> place(rows);
  for (uint64_t p = 0; p < rows; ++p) place[by_pair[p]] = p;

  std::vector<uint8_t> taken(rows, 0);
  std::vector<Member> group;
  ByteArray mask;
  int64_t last_id = 0;
  for (uint64_t r = 0; r < rows; ++r) {
    if (taken[r] != 0) continue;
    taken[r] = 1;
    const Member ref = member_of(t, r);
    bool ref_has = false;
    int64_t ref_cable = 0;
    if (!current_pair_cable(e, ref.a, ref.b, ref_has, ref_cable)) continue;
    const int64_t number_a = number_of(e, ref.a);
    const int64_t number_b = number_of(e, ref.b);
    group.clear();
    group.push_back(ref);
    for (uint64_t p = place[r] + 1; p < rows; ++p) {
      const uint64_t j = by_pair[p];
      const Member q = member_of(t, j);
      if (q.m != ref.m || q.n != ref.n) break;
      if (taken[j] != 0) continue;
      bool has = false;
      int64_t cable = 0;
      if (!current_pair_cable(e, q.a, q.b, has, cable)) continue;
      if (number_of(e, q.a) != number_a || number_of(e, q.b) != number_b) continue;
      if (has && ref_has && cable == ref_cable) continue;
      taken[j] = 1;
      group.push_back(q);
    }
    if (group.size() < n) continue;
    if (!mask.resize(group.size())) throw std::bad_alloc();
    for (uint64_t k = 0; k < mask.count; ++k) mask.data[k] = k < n;
    do {
      const int64_t id = last_id + 1;
      for (uint64_t k = 0; k < mask.count; ++k) {
        if (mask.data[k] == 0) continue;
        const QuadrupoleRow row = empty_row(id, group[k]);
        if (quadrupole_repeats_electrode(row)) continue;
        working.push_back(row);
        last_id = id;
      }
    } while (next_combination(mask));
  }
}

// The ordering phase: the order in which the measurements (runs of one id in
// working) are written, each as its rows sorted by A, then B (unsigned).
void order_measurements(std::vector<QuadrupoleRow>& working, std::vector<std::pair<uint64_t, uint64_t>>& spans_out) {
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  for (uint64_t i = 0; i < working.size();) {
    uint64_t end = i + 1;
    while (end < working.size() && working[end].id == working[i].id) ++end;
    std::stable_sort(working.begin() + static_cast<std::ptrdiff_t>(i), working.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const QuadrupoleRow& x, const QuadrupoleRow& y) {
                       const auto ax = static_cast<uint64_t>(x.a), ay = static_cast<uint64_t>(y.a);
                       if (ax != ay) return ax < ay;
                       return static_cast<uint64_t>(x.b) < static_cast<uint64_t>(y.b);
                     });
    spans.emplace_back(i, end);
    i = end;
  }
  // Measurements with equal sorted current pairs, grouped in the order their
  // first member was met (the same result as comparing each with every later
  // one).
  std::map<std::vector<uint64_t>, uint64_t> group_of;
  std::vector<std::vector<uint64_t>> groups;
  std::vector<uint64_t> key;
  for (uint64_t s = 0; s < spans.size(); ++s) {
    key.clear();
    for (uint64_t i = spans[s].first; i < spans[s].second; ++i) key.push_back(static_cast<uint64_t>(working[i].a));
    for (uint64_t i = spans[s].first; i < spans[s].second; ++i) key.push_back(static_cast<uint64_t>(working[i].b));
    auto [it, fresh] = group_of.try_emplace(key, groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(s);
  }
  spans_out.clear();
  for (const auto& g : groups)
    for (uint64_t s : g) spans_out.push_back(spans[s]);
}

}  // namespace

bool next_combination(ByteArray& mask) noexcept {
  // Unwinds while the last set position is the last of the prefix; len is
  // then the prefix that advanced.
  uint64_t len = mask.count;
  while (true) {
    if (len < 2) return false;
    uint64_t p = len;
    for (uint64_t i = len; i-- > 0;) {
      if (mask.data[i] != 0) {
        p = i;
        break;
      }
    }
    if (p == len) return false;
    if (p + 1 < len) {
      mask.data[p] = 0;
      mask.data[p + 1] = 1;
      break;
    }
    mask.data[p] = 0;
    --len;
  }
  // Each level that cleared its last position sets the one right after the
  // last set position of the advanced prefix.
  for (uint64_t level = len; level < mask.count; ++level) {
    uint64_t q = 0;
    for (uint64_t i = level; i-- > 0;) {
      if (mask.data[i] != 0) {
        q = i;
        break;
      }
    }
    mask.data[q + 1] = 1;
  }
  return true;
}

void group_multisource_measurements(uint64_t n, const ElectrodeTable& electrodes,
                                    QuadrupoleTable& quadrupoles) noexcept {
  QuadrupoleTable fresh;
  try {
    std::vector<QuadrupoleRow> working;
    group_rows(n, electrodes, quadrupoles, working);
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    order_measurements(working, spans);
    if (!init_quadrupole_ids(fresh, working.size())) return;  // reported; the table stays
    uint64_t pos = 0;
    int64_t number = 1;
    for (const auto& [begin, end] : spans) {
      for (uint64_t i = begin; i < end; ++i) {
        QuadrupoleRow row = working[i];
        row.id = number;
        set_quadrupole(fresh, pos++, row);
      }
      ++number;
    }
    truncate_quadrupoles(fresh, pos);
  } catch (const std::bad_alloc&) {
    report_memory_error();
    return;
  }
  swap_quadrupole_tables(quadrupoles, fresh);
}
