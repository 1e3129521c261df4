// The tail of a sequence run: from the generated rows to numbered
// quadrupoles in the survey's table.
#include <algorithm>
#include <cmath>

#include "core/ascii_text.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "ert/model/column_length.h"
#include "ert/model/quadrupole_accumulation.h"
#include "ert/sequence/duplicate_removal.h"
#include "ert/sequence/sequence_generation.h"

namespace {

bool flag_set(const ByteArray& flags, int64_t index) {
  const uint64_t i = static_cast<uint64_t>(index);
  return i < length_of(flags) && flags.data[i] != 0;
}

// An electrode that takes no part in a measurement on its own: at infinity,
// remote, or rolled away.
bool passive_electrode(const ElectrodeTable& electrodes, int64_t index) {
  return index == -1 || flag_set(electrodes.remote, index) || flag_set(electrodes.roll, index);
}

// Drops the rows whose four electrodes are all passive and, with a limit
// set (not -1), the rows whose |K| lies outside it; a NaN K passes.
bool apply_drop_rules(const SequenceParameters& params, const ElectrodeTable& electrodes, QuadrupoleTable& table) {
  const uint64_t n = table.count;
  if (n == 0) return true;
  ByteArray mask;
  if (!new_keep_mask(n, mask)) return false;
  for (uint64_t i = 0; i < n; ++i) {
    bool keep = false;
    for (uint64_t c = 0; c < 4 && !keep; ++c) keep = !passive_electrode(electrodes, table.electrodes.at(i, c));
    const double k = std::fabs(table.geometric_factors.data[i]);
    if (params.Filter_Kmin != -1.0 && params.Filter_Kmin > k) keep = false;
    if (params.Filter_Kmax != -1.0 && k > params.Filter_Kmax) keep = false;
    mask.data[i] = keep ? 1 : 0;
  }
  return keep_selected_quadrupoles(table, std::move(mask));
}

// Runs one of the operations that report into a child node of weight 1;
// the child is gone again whatever the result.
template <class Op>
bool in_child_node(ProgressNode& node, Op&& op) {
  ProgressNode child;
  create_child_progress(child, &node, 1.0);
  const bool ok = op(child);
  destroy_progress_node(child);
  return ok;
}

// Short of memory the line is left out, like any line the channel cannot
// queue, rather than printed with a number missing.
void print_gsn_line(uint64_t new_rows, uint64_t total_rows) {
  const WString first = format_value(static_cast<int64_t>(new_rows), u"", u"I64u");
  const WString second = format_value(static_cast<int64_t>(total_rows), u"", u"I64u");
  TextBuilder text;
  text.add(first.view());
  text.add(u' ');
  text.add(second.view());
  const WString line = text.finish();
  if (first.is_empty_text() || second.is_empty_text() || line.is_empty_text()) return;
  report_keyed(u"GSN", line.view());
}

// The ids of the table, unsigned ascending (repeats kept); empty for none.
bool sorted_ids(const QuadrupoleTable& table, Int64Array& ids) {
  ids.release();
  if (table.count == 0) return true;
  ids = table.quadrupole_id.head_copy(table.count - 1);
  if (!ids.has_data()) return false;
  ids.sort();
  return true;
}

// ---- remote poles ----

// "Rem_" and k; empty when memory runs out (never the prefix alone).
WString remote_cable_name(uint64_t k) {
  const WString number = format_value(static_cast<int64_t>(k), u"", u"I64u");
  if (number.is_empty_text()) return WString();
  TextBuilder text;
  text.add(message_table().remote_name_prefix.view());
  text.add(number.view());
  return text.finish();
}

bool every_electrode_remote(const ElectrodeTable& electrodes, uint64_t cable) {
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (static_cast<uint64_t>(electrodes.cable_index.data[i]) == cable && !flag_set(electrodes.remote, i)) return false;
  }
  return true;
}

// The cable that carries the remote electrodes: the first "Rem_<k>" (case
// ignored) whose electrodes are all remote, appended when no cable has the
// name. false when the name cannot be made or added.
bool choose_remote_cable(ElectrodeTable& electrodes, uint64_t& cable) {
  const uint64_t names = length_of(electrodes.cable_names);
  // Every k that is taken is taken by a different cable, so one of the first
  // names + 1 is free.
  for (uint64_t k = 1; k <= names + 1; ++k) {
    WString name = remote_cable_name(k);
    if (name.is_empty_text()) break;
    bool named = false;
    for (uint64_t c = 0; c < names; ++c) {
      if (!same_text_ignoring_case(electrodes.cable_names.data[c].view(), name.view())) continue;
      named = true;
      if (every_electrode_remote(electrodes, c)) {
        cable = c;
        return true;
      }
    }
    if (named) continue;
    if (!electrodes.cable_names.append(std::move(name))) break;
    cable = names;
    return true;
  }
  report_memory_error();
  return false;
}

// The smallest id >= 0 that no electrode of the cable carries.
int64_t free_electrode_id(const ElectrodeTable& electrodes, uint64_t cable) {
  int64_t id = 0;
  for (bool taken = true; taken; ) {
    taken = false;
    for (uint64_t i = 0; i < electrodes.count && !taken; ++i) {
      taken = static_cast<uint64_t>(electrodes.cable_index.data[i]) == cable && electrodes.electrode_id.data[i] == id;
    }
    if (taken) ++id;
  }
  return id;
}

// The (place + 1)-th electrode of the cable in table order, or -1.
int64_t electrode_on_cable(const ElectrodeTable& electrodes, uint64_t cable, uint64_t place) {
  for (uint64_t i = 0; i < electrodes.count; ++i) {
    if (static_cast<uint64_t>(electrodes.cable_index.data[i]) != cable) continue;
    if (place == 0) return static_cast<int64_t>(i);
    --place;
  }
  return -1;
}

// A new remote electrode at the remote pole of role; its index, or -1 when
// it cannot be added (reported).
int64_t add_remote_electrode(ElectrodeTable& electrodes, PoleRole role, uint64_t cable) {
  if (std::isnan(electrodes.pole(role, 0)) || std::isnan(electrodes.pole(role, 1)) ||
      std::isnan(electrodes.pole(role, 2))) {
    electrodes.update_remote_poles();
  }
  ElectrodeRow row;
  row.x = electrodes.pole(role, 0);
  row.y = electrodes.pole(role, 1);
  row.z = electrodes.pole(role, 2);
  row.terrain_elevation = row.z;
  row.tx = 1;
  row.rx = 1;
  row.remote = 1;
  row.cable_index = static_cast<int64_t>(cable);
  row.electrode_id = free_electrode_id(electrodes, cable);
  if (!add_electrode(electrodes, row)) return -1;
  return static_cast<int64_t>(electrodes.count - 1);
}

}  // namespace

bool temporary_id_start(const QuadrupoleTable& quadrupoles, uint64_t w, uint64_t& first) noexcept {
  Int64Array ids;
  if (!sorted_ids(quadrupoles, ids)) {
    report_memory_error();
    return false;
  }
  first = 0;
  if (!ids.has_data()) return true;
  const uint64_t* u = reinterpret_cast<const uint64_t*>(ids.data);
  for (uint64_t i = 1; i < ids.count; ++i) {
    // Repeated ids leave no gap (u[i] - u[i - 1] is 0 there).
    if (u[i] > u[i - 1] && u[i] - u[i - 1] - 1 > w) {
      first = u[i - 1] + 1;
      return true;
    }
  }
  first = u[ids.count - 1] + 1;
  return true;
}

bool attach_remote_poles(ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles) noexcept {
  bool needed[4] = {false, false, false, false};
  for (uint64_t c = 0; c < 4; ++c) {
    for (uint64_t i = 0; i < quadrupoles.count && !needed[c]; ++i) needed[c] = quadrupoles.electrodes.at(i, c) == -1;
  }
  if (!needed[0] && !needed[1] && !needed[2] && !needed[3]) return true;
  uint64_t cable = 0;
  if (!choose_remote_cable(electrodes, cable)) return false;

  // Every role's electrode is settled before any -1 is replaced, so a
  // failure leaves no quadrupole half resolved.
  int64_t pole_electrode[4] = {-1, -1, -1, -1};
  uint64_t j = 0;
  for (int role = 0; role < 4; ++role) {
    if (!needed[role]) continue;
    int64_t e = electrode_on_cable(electrodes, cable, j++);
    if (e == -1) e = add_remote_electrode(electrodes, static_cast<PoleRole>(role), cable);
    if (e == -1) return false;
    pole_electrode[role] = e;
  }
  for (uint64_t c = 0; c < 4; ++c) {
    for (uint64_t i = 0; i < quadrupoles.count; ++i) {
      int64_t& index = quadrupoles.electrodes.at(i, c);
      if (index == -1) index = pole_electrode[c];
    }
  }
  return true;
}

bool number_new_quadrupoles(QuadrupoleTable& quadrupoles, uint64_t first, uint64_t w) noexcept {
  int64_t* id = quadrupoles.quadrupole_id.data;
  const uint64_t n = quadrupoles.count;
  for (uint64_t i = 0; i < n && w != 0; ++i) {
    const uint64_t u = static_cast<uint64_t>(id[i]);
    if (u >= first && u - first < w) id[i] = kUnwrittenQuadrupoleId;
  }
  Int64Array used;
  if (!sorted_ids(quadrupoles, used)) {
    report_memory_error();
    return false;
  }
  // used is ascending and the candidate only grows, so one walk through it
  // finds every id that is taken.
  uint64_t candidate = 1;
  uint64_t next = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (id[i] != kUnwrittenQuadrupoleId) continue;
    for (; next < used.count && static_cast<uint64_t>(used.data[next]) <= candidate; ++next) {
      if (static_cast<uint64_t>(used.data[next]) == candidate) ++candidate;
    }
    id[i] = static_cast<int64_t>(candidate++);
  }
  return true;
}

bool assemble_sequence(ProgressNode& node, const SequenceParameters& params, ElectrodeTable& electrodes,
                       const QuadrupoleTable& direction_rows, const QuadrupoleTable& cable_rows,
                       QuadrupoleTable& quadrupoles, SolverWorkRecord& forward_work) noexcept {
  QuadrupoleTable work;
  bool ok = add_generator_quadrupoles(work, table_rows(direction_rows)) &&
            add_generator_quadrupoles(work, table_rows(cable_rows));
  if (ok && params.CreateReciprocals != 0) {
    ok = in_child_node(node, [&](ProgressNode& child) {
      return add_reciprocal_quadrupoles(child, electrodes, work, forward_work, params.CreateReciprocals == 2);
    });
  }
  const uint64_t w = work.count;
  uint64_t first = 0;
  ok = ok && temporary_id_start(quadrupoles, w, first);
  for (uint64_t i = 0; ok && i < w; ++i) work.quadrupole_id.data[i] = static_cast<int64_t>(first + i);
  ok = ok && check_tx_rx_lengths(electrodes, work, params.swap_tx_rx) && apply_drop_rules(params, electrodes, work);
  ok = ok && in_child_node(node, [&](ProgressNode& child) {
         return remove_duplicate_quadrupoles(child, work, forward_work);
       });
  ok = ok && add_generator_quadrupoles(quadrupoles, table_rows(work));
  // The poles at infinity get their electrodes before the whole table is
  // de-duplicated: a new row then equals an older one that already names
  // the same remote electrodes, so running the same generation again adds
  // nothing.
  ok = ok && attach_remote_poles(electrodes, quadrupoles);
  ok = ok && in_child_node(node, [&](ProgressNode& child) {
         return remove_duplicate_quadrupoles(child, quadrupoles, forward_work);
       });
  if (!ok) return fail_quietly(node);
  print_gsn_line(work.count, quadrupoles.count);
  if (!number_new_quadrupoles(quadrupoles, first, w)) return fail_quietly(node);
  clear_calculated_groups(forward_work);
  return complete_progress(node);
}
