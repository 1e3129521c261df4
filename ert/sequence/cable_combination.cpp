/*
 * Builds quadrupoles across cables by trying each choice of marked cables for the A, B, M and N
 * columns. For each choice, the cable ends nearest to each other decide which way the columns run,
 * the usable electrodes are laid into a slot matrix, and the generators the parameters allow
 * append rows to a scratch table. Those rows collect in growing buffers and reach the cable table
 * together, after the loops or when a slot matrix cannot be allocated. Orientation must come
 * before filling, because the fill reads the directions.
 */
#include "ert/sequence/cable_combination.h"

#include <cmath>
#include <string_view>

#include "core/grow_buffer.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "ert/model/quadrupole_accumulation.h"

namespace {

bool usable(const ElectrodeTable& t, uint64_t i) noexcept { return t.skip.data[i] == 0 && t.remote.data[i] == 0; }

bool on_cable(const ElectrodeTable& t, uint64_t i, uint64_t cable) noexcept {
  return static_cast<uint64_t>(t.cable_index.data[i]) == cable;
}

struct CableEnds {
  uint64_t first = 0;  // cable-copy index of the usable electrode with the smallest id
  uint64_t last = 0;   // ... and with the largest id
  int64_t largest_id = -1;  // over all electrodes of the cable, usable or not
  bool found = false;
};

CableEnds find_cable_ends(const ElectrodeTable& t, uint64_t cable) noexcept {
  CableEnds ends;
  for (uint64_t i = 0; i < t.count; ++i) {
    if (!on_cable(t, i, cable)) continue;
    const int64_t id = t.electrode_id.data[i];
    // Taken before the usable test, because a backward column is mirrored over the whole id range:
    // a skipped electrode at the far end must still hold its place.
    if (id > ends.largest_id) ends.largest_id = id;
    if (!usable(t, i)) continue;
    if (!ends.found || id < t.electrode_id.data[ends.first]) ends.first = i;
    if (!ends.found || id > t.electrode_id.data[ends.last]) ends.last = i;
    ends.found = true;
  }
  return ends;
}

double horizontal_distance(const ElectrodeTable& t, uint64_t i, uint64_t j) noexcept {
  const double dx = t.x.data[i] - t.x.data[j];
  const double dy = t.y.data[i] - t.y.data[j];
  return std::sqrt(dx * dx + dy * dy);
}

// Index 0 .. 3 of the closest of the end pairs (F1, F2), (F1, L2), (L1, F2),
// (L1, L2); the first of equal distances wins. NaN distances never win, so
// with no comparable distance the first pair is taken.
int closest_end_pair(const ElectrodeTable& t, const CableEnds& one, const CableEnds& two) noexcept {
  const double d[4] = {horizontal_distance(t, one.first, two.first), horizontal_distance(t, one.first, two.last),
                       horizontal_distance(t, one.last, two.first), horizontal_distance(t, one.last, two.last)};
  int best = 0;
  for (int k = 1; k < 4; ++k) {
    // A comparison with NaN is false, so a NaN in d[best] would never be replaced without the
    // second test.
    if (d[k] < d[best] || (std::isnan(d[best]) && !std::isnan(d[k]))) best = k;
  }
  return best;
}

// One array type: the flag that requests it, its generator, and the pairing rules it obeys. The
// transmitter rule matters to types that place B as well as A, the receiver rule to types that
// place N as well as M.
struct TypeRun {
  bool SequenceParameters::*flag;
  std::u16string_view short_name;
  CableGenerator CableGenerators::*generator;
  bool needs_tx_rule;
  bool needs_rx_rule;
};

// Equatorial dipole-dipole has no cable form and is left out.
constexpr TypeRun kCableTypes[6] = {
    {&SequenceParameters::ArrayType_PP, u"PP", &CableGenerators::pp, false, false},
    {&SequenceParameters::ArrayType_PD, u"PD", &CableGenerators::pd, false, true},
    {&SequenceParameters::ArrayType_DD, u"DD", &CableGenerators::dd, true, true},
    {&SequenceParameters::ArrayType_Wn, u"Wn", &CableGenerators::wn, true, true},
    {&SequenceParameters::ArrayType_Ws, u"Ws", &CableGenerators::ws, true, true},
    {&SequenceParameters::ArrayType_Gr, u"Gr", &CableGenerators::gr, true, true},
};

bool any_array_type(const SequenceParameters& p) noexcept {
  return p.ArrayType_PP || p.ArrayType_PD || p.ArrayType_DD || p.ArrayType_EqDD || p.ArrayType_Wn ||
         p.ArrayType_Ws || p.ArrayType_Gr;
}

// A flag list shorter than the cable list leaves the remaining cables unmarked.
bool marked(const ByteArray& flags, uint64_t cable) noexcept { return cable < flags.count && flags.data[cable] != 0; }

void run_generators(const SequenceParameters& params, ElectrodeTable& cables, QuadrupoleTable& cable_table,
                    const CableGenerators& generators, const CableCombination& combination,
                    const Int64Matrix& slots) noexcept {
  // The CC rule applies when both electrodes of the pair are on one cable, the XC rule when they
  // are on two.
  const bool tx_rule =
      combination.cable[0] == combination.cable[1] ? params.ModeCable_TX_CC : params.ModeCable_TX_XC;
  const bool rx_rule =
      combination.cable[2] == combination.cable[3] ? params.ModeCable_RX_CC : params.ModeCable_RX_XC;
  for (const TypeRun& type : kCableTypes) {
    if ((type.needs_tx_rule && !tx_rule) || (type.needs_rx_rule && !rx_rule) || !(params.*type.flag)) continue;
    const CableGenerator generator = generators.*type.generator;
    if (generator == nullptr || generator(slots, params, cables, cable_table)) continue;
    TextBuilder text;
    text.add(u"Warning: Error Generating Cab-");
    text.add(type.short_name);
    text.add(u" sequence");
    report_message(text.finish());
  }
}

// The rows of all combinations, gathered with room to grow and appended to
// the cable table in one piece at the end: appending every pass to the
// table itself would copy all earlier rows again each time.
struct GatheredRows {
  GrowBuffer<int64_t> quadrupole_id, a, b, m, n;
  GrowBuffer<double> geometric_factors;
  GrowBuffer<uint8_t> skip;
  GrowBuffer<double> current, voltage, ip_voltage, std_voltage, std_ip_voltage, calc_voltage, calc_ip_voltage,
      calc_voltage_weight, calc_ip_weight;
  bool failed = false;

  // Appends the rows of one pass. The four electrode roles are copied separately because the table
  // keeps them as columns of one matrix. After a failed push the buffers may differ in length, so
  // failed stays set and hand_over refuses them.
  void take(const QuadrupoleTable& t) noexcept {
    const uint64_t rows = t.count;
    auto push_all = [rows](auto& dst, const auto& src) {
      for (uint64_t i = 0; i < rows; ++i) {
        if (!dst.push(src.data[i])) return false;
      }
      return true;
    };
    failed = failed || !visit_quadrupole_columns(push_all, *this, t);
    GrowBuffer<int64_t>* roles[4] = {&a, &b, &m, &n};
    for (uint64_t c = 0; c < 4 && !failed; ++c) {
      for (uint64_t i = 0; i < rows && !failed; ++i) failed = !roles[c]->push(t.electrodes.at(i, c));
    }
  }

  // false after "Error: Memory" (the table is then unchanged).
  bool hand_over(QuadrupoleTable& out) const noexcept {
    if (failed) {
      report_memory_error();
      return false;
    }
    // The spans only point into the buffers, which must stay unchanged until the append below
    // returns.
    QuadrupoleRows rows;
    auto view = [](auto& span, const auto& buffer) {
      span = {buffer.storage.data, static_cast<size_t>(buffer.used)};
      return true;
    };
    visit_quadrupole_columns(view, rows, *this);
    view(rows.a, a), view(rows.b, b), view(rows.m, m), view(rows.n, n);
    return add_generator_quadrupoles(out, rows);
  }
};

}  // namespace

bool orient_cable_columns(const ElectrodeTable& cables, CableCombination& combination) noexcept {
  CableEnds ends[4];
  for (int k = 0; k < 4; ++k) {
    ends[k] = find_cable_ends(cables, combination.cable[k]);
    if (!ends[k].found) return false;
  }
  // Pair index: bit 1 = the first cable's last end, bit 0 = the second's.
  const int am = closest_end_pair(cables, ends[0], ends[2]);
  // Pair 2, for example, joins the A cable's last end to the M cable's first end, so A runs
  // backward and M forward.
  combination.forward[0] = (am & 2) == 0;
  combination.forward[2] = (am & 1) == 0;
  // When like ends meet (pair 0 or 3) the column runs the same way as A, otherwise the opposite
  // way. With A backward and pair 2, B runs forward from the end next to A's start. A cable used
  // in two columns gets the same direction in both, which the generators need: they recognise a
  // shared cable by equal entries in row 0.
  for (int k : {1, 3}) {
    const int pair = closest_end_pair(cables, ends[0], ends[k]);
    const bool like_ends = pair == 0 || pair == 3;
    combination.forward[k] = like_ends == combination.forward[0];
  }
  return true;
}

bool fill_slot_matrix(const ElectrodeTable& cables, const CableCombination& combination, Int64Matrix& slots) noexcept {
  CableEnds ends[4];
  uint64_t rows = 0;
  for (int k = 0; k < 4; ++k) {
    ends[k] = find_cable_ends(cables, combination.cable[k]);
    // last is an index into the whole table, while ids restart on each cable, so the matrix can be
    // longer than the ids need. With two cables of 10 electrodes, the second ends at index 19 and
    // gives 20 rows, of which its ids fill only 0 to 9.
    if (ends[k].found && ends[k].last + 1 > rows) rows = ends[k].last + 1;
    // A backward column spans the cable's whole id range.
    if (ends[k].largest_id >= 0 && static_cast<uint64_t>(ends[k].largest_id) + 1 > rows) {
      rows = static_cast<uint64_t>(ends[k].largest_id) + 1;
    }
  }
  if (!slots.resize(rows, 4)) return false;
  // Gaps left by skipped or remote electrodes, and rows past the end of a cable, must read as
  // empty, since the generators take any value from 0 up as an electrode.
  slots.fill(kEmptySlot);
  for (uint64_t c = 0; c < 4; ++c) {
    if (!ends[c].found) continue;
    for (uint64_t i = 0; i < cables.count; ++i) {
      if (!on_cable(cables, i, combination.cable[c]) || !usable(cables, i)) continue;
      const int64_t id = cables.electrode_id.data[i];
      // Backward with largest id 9, the electrode with id 2 goes to row 7 and id 9 to row 0.
      const int64_t row = combination.forward[c] ? id : ends[c].largest_id - id;
      if (row < 0 || static_cast<uint64_t>(row) >= rows) continue;
      slots.at(static_cast<uint64_t>(row), c) = static_cast<int64_t>(i);
    }
  }
  return true;
}

bool run_cable_stage(ProgressNode& node, const SequenceParameters& params, ElectrodeTable& cables,
                     QuadrupoleTable& cable_table, const CableGenerators& generators) noexcept {
  if (!any_array_type(params)) return true;
  const uint64_t nc = cables.cable_names.count;
  Int64Matrix slots;
  CableCombination combination;
  QuadrupoleTable pass;  // the rows of one combination
  GatheredRows gathered;
  // The same cable may fill several columns, so two cables marked for both sending and receiving
  // give 2 * 2 * 2 * 2 = 16 combinations.
  for (uint64_t ta = 0; ta < nc; ++ta) {
    if (!marked(params.ModeCable_TXs, ta)) continue;
    for (uint64_t tb = 0; tb < nc; ++tb) {
      if (!marked(params.ModeCable_TXs, tb)) continue;
      for (uint64_t rm = 0; rm < nc; ++rm) {
        if (!marked(params.ModeCable_RXs, rm)) continue;
        for (uint64_t rn = 0; rn < nc; ++rn) {
          if (!marked(params.ModeCable_RXs, rn)) continue;
          combination.cable[0] = ta;
          combination.cable[1] = tb;
          combination.cable[2] = rm;
          combination.cable[3] = rn;
          // A cable without a usable electrode only drops this combination; it is not an error.
          if (!orient_cable_columns(cables, combination)) continue;
          if (!fill_slot_matrix(cables, combination, slots)) {
            // The rows of the combinations before stay in the table.
            gathered.hand_over(cable_table);
            return fail_with_memory_error(node);
          }
          // Without this, take would gather the rows of earlier combinations again.
          pass.clear();
          run_generators(params, cables, pass, generators, combination, slots);
          gathered.take(pass);
          // Unlike a slot matrix failure, this leaves the cable table without any rows from this
          // stage, because the buffers are incomplete.
          if (gathered.failed) return fail_with_memory_error(node);
        }
      }
    }
  }
  if (gathered.hand_over(cable_table)) return true;
  // hand_over has already reported the shortage, so no second message is wanted here.
  return fail_quietly(node);
}
