/*
 * Holds the state logic of the sequence wizard as plain functions over a SequenceWizard, with no
 * window code. The electrode table is first condensed into a SequenceGeometry, which the refresh,
 * the default ranges and the request then use. Each refresh brings the answers back to a
 * consistent state, and button presses move the step number, from which the visible panels and
 * buttons are derived. When the sequence is run, the same step number decides which answers reach
 * the generator request. Id and row counts taken before and after the run feed the closing
 * message.
 */
#include "code/ert/sequences/sequence_wizard.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "code/ert/sequences/cable_tests.h"
#include "code/i18n/message_catalog.h"
#include "core/number_format.h"
#include "generated/i18n/catalog/sequence_generation.h"

namespace {

// Digits are taken from the low end and put in front; the do-while lets zero still yield "0".
std::u16string whole_text(int64_t v) {
  std::u16string s;
  const bool negative = v < 0;
  // Negating in unsigned arithmetic keeps INT64_MIN valid: its magnitude, 2^63, does not fit in
  // int64_t.
  uint64_t u = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  do {
    s.insert(s.begin(), static_cast<char16_t>(u'0' + u % 10));
    u /= 10;
  } while (u != 0);
  if (negative) s.insert(s.begin(), u'-');
  return s;
}

// Truncated toward zero; NaN and negative values give 0 (an unsigned field
// must not wrap to a huge number).
uint64_t unsigned_field(double v) noexcept {
  // Written as a negated comparison because NaN fails every comparison and so lands here too.
  if (!(v >= 1)) return 0;
  // As a double this literal rounds to 2^64, so every value that gets past it fits the cast;
  // converting an out-of-range double is undefined.
  if (v >= 18446744073709551615.0) return UINT64_MAX;
  return static_cast<uint64_t>(v);
}

int64_t signed_field(double v) noexcept {
  // NaN needs its own test here, since it would slip past both range checks below and reach the
  // cast.
  if (std::isnan(v)) return 0;
  if (v >= 9223372036854775807.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(v);
}

bool copy_groups(ByteArray& out, const std::vector<uint8_t>& flags, uint64_t cables) noexcept {
  if (!out.resize(cables)) return false;
  // Cables beyond the end of flags get 0, so an empty list, as grid mode leaves it, gives an
  // all-zero array of full length.
  for (uint64_t c = 0; c < cables; ++c) out.data[c] = c < flags.size() ? flags[c] : 0;
  return true;
}

}  // namespace

bool read_sequence_geometry(const ElectrodeTable& electrodes, SequenceGeometry& geometry) noexcept {
  CableCounts counts;
  if (!cables_in_use(electrodes, geometry.cable_mask, geometry.single_line) ||
      !count_cable_electrodes(electrodes, counts))
    return false;
  geometry.straight = cables_are_straight(electrodes);
  geometry.in_use = std::move(counts.in_use);
  geometry.all_remote = std::move(counts.all_remote);
  return true;
}

bool sequence_type_enabled(const SequenceWizard& wizard, int type) noexcept {
  if (!wizard.multisource) return true;
  return type == kSeqPoleDip || type == kSeqLineDD || type == kSeqGradA;
}

// With 24 usable electrodes on the fullest cable, x is 23: Pole-Pole gets 1:1:23, and Pole-Dip
// away from a single straight line gets -23:1:23.
void default_sequence_ranges(int type, const SequenceGeometry& geometry, std::u16string& a_text,
                             std::u16string& n_text) {
  a_text = u"1:1:5";
  if (geometry.single_line && type == kSeqWenner) {
    // Only one cable is marked when single_line holds, so the text is set once; 48 electrodes give
    // 1:1:16, as a Wenner spread spans three times a.
    for (uint64_t c = 0; c < geometry.cable_mask.count; ++c)
      if (geometry.cable_mask.data[c] != 0) a_text = u"1:1:" + whole_text(geometry.in_use.data[c] / 3);
  }
  int64_t most = 0;
  for (uint64_t c = 0; c < geometry.in_use.count; ++c) most = std::max(most, geometry.in_use.data[c]);
  const int64_t x = most - 1;
  // Tested before the straight-line case, so Pole-Pole keeps the full reach even on a single line.
  if (type == kSeqPolePole) {
    n_text = u"1:1:" + whole_text(x);
  } else if (geometry.single_straight_line()) {
    n_text = u"1:1:10";
  } else if (type == kSeqPoleDip) {
    n_text = whole_text(-x) + u":1:" + whole_text(x);
  } else {
    n_text = u"1:1:" + whole_text(x);
  }
}

WizardRefresh refresh_sequence_wizard(SequenceWizard& wizard, const SequenceGeometry& geometry) {
  WizardRefresh out;
  SequenceWizard& w = wizard;
  if (!w.create_reciprocals) w.reciprocals_only = false;
  out.reciprocals_only_enabled = w.create_reciprocals;

  std::vector<int> on;
  for (int t = 0; t < kSequenceTypeCount; ++t)
    if (w.types[static_cast<size_t>(t)]) on.push_back(t);
  const int64_t before = w.array_type;
  if (on.empty()) {
    // Forgetting the type here means that ticking the same one again counts as a change and resets
    // its ranges.
    w.array_type = -1;
  } else {
    // Dropping the previous type leaves the newly ticked one: with type 1 held and 4 ticked, {1,
    // 4} becomes {4}. If several remain, the lowest number wins.
    if (on.size() > 1) on.erase(std::remove(on.begin(), on.end(), static_cast<int>(w.array_type)), on.end());
    w.array_type = on.front();
    for (int t = 0; t < kSequenceTypeCount; ++t) w.types[static_cast<size_t>(t)] = t == w.array_type;
    if (w.array_type != before) {
      default_sequence_ranges(static_cast<int>(w.array_type), geometry, w.a_text, w.n_text);
      out.ranges_changed = true;
    }
  }

  const uint64_t cables = geometry.all_remote.count;
  std::vector<uint8_t> disabled(geometry.all_remote.data, geometry.all_remote.data + cables);
  // Must be worked out before the resizes below, which would hide a change in the number of
  // cables.
  bool changed = w.tx_groups.size() != cables || w.rx_groups.size() != cables || disabled != w.group_disabled;
  w.tx_groups.resize(cables, 0);
  w.rx_groups.resize(cables, 0);
  if (changed) {
    w.group_disabled = disabled;
    // Only cables that are now fully remote lose their ticks; the choices on the others survive.
    for (uint64_t c = 0; c < cables; ++c) {
      if (disabled[c] == 0) continue;
      w.tx_groups[c] = 0;
      w.rx_groups[c] = 0;
    }
  }
  out.groups_changed = changed;
  return out;
}

bool press_step_button(SequenceWizard& wizard, StepButton button) noexcept {
  SequenceWizard& w = wizard;
  if (button == StepButton::kCancel) return true;
  if (button == StepButton::kBack) {
    // Steps 3 and 4 are alternatives reached from step 2, so going back from either returns to 2,
    // not from 4 to 3.
    w.step = w.step > 2 ? 2 : (w.step > 0 ? w.step - 1 : 0);
  } else if (w.step < 2) {
    ++w.step;
  } else if (button == StepButton::kGridMode) {
    w.step = 3;
  } else if (button == StepButton::kCableMode) {
    w.step = 4;
  }
  w.tx_common = true;
  w.tx_cross = false;
  w.rx_common = true;
  w.rx_cross = false;
  return false;
}

WizardScreen sequence_screen(const SequenceWizard& wizard, bool single_straight_line) noexcept {
  const SequenceWizard& w = wizard;
  WizardScreen s;
  s.panels = {w.step >= 1, w.step >= 2, w.step == 3, w.step == 4};
  s.cancel = w.step > 0;
  s.back = w.step > 1;
  s.next = w.step < 2;
  if (single_straight_line) {
    // A single straight line has no grid or cable choice to make, so it runs from step 2 and skips
    // steps 3 and 4.
    s.run = w.step >= 2;
  } else {
    s.grid_mode = w.step == 2;
    s.cable_mode = w.step == 2 && !w.types[kSeqEqDD];
    s.run = w.step > 2;
  }
  const bool chosen = w.array_type >= 0;
  s.next_enabled = chosen;
  // Transmitter and receiver each need at least one mode. In grid mode this holds through the
  // defaults that press_step_button restores on entry.
  s.run_enabled = chosen && (w.tx_common || w.tx_cross) && (w.rx_common || w.rx_cross);
  return s;
}

bool build_sequence_request(const SequenceWizard& wizard, const SequenceGeometry& geometry,
                            const DoubleArray& a_values, const DoubleArray& n_values, uint64_t channel_count,
                            SequenceParameters& request) noexcept {
  const SequenceWizard& w = wizard;
  SequenceParameters& r = request;
  r.ArrayType_PP = w.types[kSeqPolePole];
  r.ArrayType_PD = w.types[kSeqPoleDip];
  r.ArrayType_DD = w.types[kSeqLineDD];
  r.ArrayType_EqDD = w.types[kSeqEqDD];
  r.ArrayType_Wn = w.types[kSeqWenner];
  r.ArrayType_Ws = w.types[kSeqWSchlu];
  r.ArrayType_Gr = w.types[kSeqGradA];
  bool ok = r.ArrayPar_A.resize(a_values.count) && r.ArrayPar_N.resize(n_values.count);
  // Filled only when both arrays got their size; otherwise the loops could write past the end.
  if (ok) {
    for (uint64_t i = 0; i < a_values.count; ++i) r.ArrayPar_A.data[i] = unsigned_field(a_values.data[i]);
    for (uint64_t i = 0; i < n_values.count; ++i) r.ArrayPar_N.data[i] = signed_field(n_values.data[i]);
  }
  r.ArrayPar_TXIncr = unsigned_field(w.tx_increment);
  // Everything is cleared first because the request may carry earlier settings, and each branch
  // below sets only the modes it uses.
  r.ModeDir_Hor = r.ModeDir_Vert = r.ModeDir_Diag1 = r.ModeDir_Diag2 = false;
  r.ModeCable_TX_CC = r.ModeCable_TX_XC = r.ModeCable_RX_CC = r.ModeCable_RX_XC = false;
  const uint64_t cables = geometry.cable_mask.count;
  std::vector<uint8_t> tx_groups;
  std::vector<uint8_t> rx_groups;
  if (w.step == 3) {
    // Grid mode passes its directions also on a single line that is not
    // straight: without them nothing would be generated.
    r.ModeDir_Hor = w.directions[0];
    r.ModeDir_Vert = w.directions[1];
    r.ModeDir_Diag1 = w.directions[2];
    r.ModeDir_Diag2 = w.directions[3];
  } else if (w.step == 2 && geometry.single_line) {
    r.ModeCable_TX_CC = true;
    r.ModeCable_RX_CC = true;
    // On a single line the cable in use serves as both transmitter and receiver group, whatever
    // the group lists hold.
    tx_groups.assign(geometry.cable_mask.data, geometry.cable_mask.data + cables);
    rx_groups = tx_groups;
  } else if (w.step == 4 || w.step == 2) {
    r.ModeCable_TX_CC = w.tx_common;
    r.ModeCable_TX_XC = w.tx_cross;
    r.ModeCable_RX_CC = w.rx_common;
    r.ModeCable_RX_XC = w.rx_cross;
    tx_groups = w.tx_groups;
    rx_groups = w.rx_groups;
  }
  ok = copy_groups(r.ModeCable_TXs, tx_groups, cables) && copy_groups(r.ModeCable_RXs, rx_groups, cables) && ok;
  r.ModeCable_OptimElName = false;
  r.Filter_Kmin = -1;
  r.Filter_Kmax = w.k_filter ? w.k_limit : -1;
  // 0 is none, 1 adds reciprocals, 2 keeps reciprocals only; the last counts only while
  // create_reciprocals is on.
  r.CreateReciprocals = w.create_reciprocals ? (w.reciprocals_only ? 2 : 1) : 0;
  r.swap_tx_rx = false;
  r.channel_count = channel_count;
  return ok;
}

WString sequence_closing_message(uint64_t rows_before, uint64_t ids_before, uint64_t rows_after,
                                 uint64_t ids_after) noexcept {
  // Converted before subtracting so that a drop shows as negative: 50 ids before and 40 after give
  // -10, not a huge unsigned number.
  const int64_t new_ids = static_cast<int64_t>(ids_after) - static_cast<int64_t>(ids_before);
  const int64_t new_rows = static_cast<int64_t>(rows_after) - static_cast<int64_t>(rows_before);
  WString text = wstring_from_utf16(tr(msg_quadrupole_generated));
  text.append(format_value(new_ids, u"", u"I64d"));
  // Rows sharing an id make the two differences part: 30 new rows under 15 new ids add the suffix.
  if (new_rows != new_ids) text.append(wstring_from_utf16(u" [MultiSource]"));
  return text;
}

uint64_t distinct_quadrupole_ids(const Int64Array& ids, uint64_t count) noexcept {
  try {
    // Sorts a copy, so the table keeps its row order; the minimum stops a count larger than the
    // array from reading past its end.
    std::vector<int64_t> sorted(ids.data, ids.data + std::min(count, ids.count));
    std::sort(sorted.begin(), sorted.end());
    // Sorting brings equal ids together, as unique removes only neighbours: 3, 1, 3 becomes 1, 3,
    // 3 and counts as 2.
    return static_cast<uint64_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
  } catch (const std::bad_alloc&) {
    return 0;
  }
}
