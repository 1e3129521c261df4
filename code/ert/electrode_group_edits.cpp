/*
 * Edits electrode groups (move, clone, flip, rotate, scale, delete) and generates straight lines
 * of electrodes as new groups. A group is a position in the table's cable names, and electrodes
 * refer to it through their cable index. The edits change the tables they are given directly and
 * flag the changed parts for the stamps, so they belong on work copies that are dropped unless the
 * outcome is kDone. For the line tool, a LineState holds the accepted values and LineFields the
 * entered ones; refresh_line_box reconciles the two after a change, and generate_linear_group then
 * reads the state alone.
 */
#include "code/ert/electrode_group_edits.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ert/editing/electrode_editing.h"
#include "ert/editing/quadrupole_maintenance.h"
#include "ert/model/column_length.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Compared with the z part of a unit vector, so a line within about 8 degrees of plumb counts as
// vertical, whether it runs up or down.
constexpr double kBoreholeSlope = 0.99;  // |D.z| above this: a vertical line
constexpr int kCentreDigits = 4;

bool is_group_name(const ElectrodeTable& t, const WString& name) {
  for (uint64_t c = 0; c < t.cable_names.count; ++c) {
    if (t.cable_names.data[c].equals(name)) return true;
  }
  return false;
}

// The kAllGroups test comes first, so electrodes with an invalid cable index still belong to "all
// groups".
bool in_group(const ElectrodeTable& t, uint64_t i, int64_t group) {
  return group == kAllGroups || t.cable_index.data[i] == group;
}

// The sign is tested before the cast, as a negative number would become a huge unsigned one. The
// edits below call this before they touch the table.
bool valid_group(const ElectrodeTable& t, int64_t group) {
  return group == kAllGroups || (group >= 0 && static_cast<uint64_t>(group) < t.cable_names.count);
}

double length3(const double a[3], const double b[3]) {
  return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

void copy3(double to[3], const double from[3]) {
  for (int d = 0; d < 3; ++d) to[d] = from[d];
}

bool equal3(const double a[3], const double b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

}  // namespace

GroupNameCheck check_new_group_name(const ElectrodeTable& table, const WString& name) noexcept {
  if (name.is_empty_text()) return GroupNameCheck::kEmpty;
  if (group_name_has_blank(name)) return GroupNameCheck::kInvalidCharacter;
  if (is_group_name(table, name)) return GroupNameCheck::kNotAvailable;
  return GroupNameCheck::kOk;
}

// For a single group the text is the clone's whole name; for all groups it is a prefix to each
// existing name. With groups "1" and "A1", the prefix "A" is refused because the clone of "1"
// would be "A1".
GroupNameCheck check_clone_name(const ElectrodeTable& table, const WString& text, bool all_groups) noexcept {
  if (text.is_empty_text()) return GroupNameCheck::kEmpty;
  if (group_name_has_blank(text)) return GroupNameCheck::kInvalidCharacter;
  if (!all_groups) return is_group_name(table, text) ? GroupNameCheck::kNotAvailable : GroupNameCheck::kOk;
  const WStringArray& names = table.cable_names;
  for (uint64_t i = 0; i < names.count; ++i) {
    const WString cloned = concat_wstring(copy_wstring(text), names.data[i]);
    for (uint64_t j = 0; j < names.count; ++j) {
      // A clone cannot equal its own source, since the prefix is not empty, so that pair is
      // skipped. Two clones cannot clash either unless their sources already share a name.
      if (i != j && cloned.equals(names.data[j])) return GroupNameCheck::kNotAvailable;
    }
  }
  return GroupNameCheck::kOk;
}

// Entry 0 stands for all groups, so group c sits at entry c + 1. The list comes back without these
// entries when it cannot be sized.
WStringArray working_group_items(const ElectrodeTable& table, const WString& all_text) noexcept {
  WStringArray items;
  if (!items.resize(table.cable_names.count + 1)) return items;
  items.data[0] = copy_wstring(all_text);
  for (uint64_t c = 0; c < table.cable_names.count; ++c) items.data[c + 1] = copy_wstring(table.cable_names.data[c]);
  return items;
}

bool same_items(const WStringArray& a, const WStringArray& b) noexcept {
  if (a.count != b.count) return false;
  for (uint64_t i = 0; i < a.count; ++i) {
    if (!a.data[i].equals(b.data[i])) return false;
  }
  return true;
}

// A text that is not found gives 0, which in a list from working_group_items is the entry for all
// groups.
uint64_t item_index(const WStringArray& items, const WString& text) noexcept {
  for (uint64_t i = 0; i < items.count; ++i) {
    if (items.data[i].equals(text)) return i;
  }
  return 0;
}

// Entry 0 is recognised by its position, so a group that happens to bear the same text stays
// distinct from it. Other entries are looked up by name, so a selection number left over from an
// older list cannot pick the wrong group; a vanished name gives kNoGroup.
int64_t resolve_working_group(const ElectrodeTable& table, uint64_t selection, const WString& text) noexcept {
  if (selection == 0) return kAllGroups;
  for (uint64_t c = 0; c < table.cable_names.count; ++c) {
    if (table.cable_names.data[c].equals(text)) return static_cast<int64_t>(c);
  }
  return kNoGroup;
}

// Works on the list as it was before the deletion. The entry before the deleted one is chosen, so
// position 3 gives entry 2. For the first group, at position 1, the following group is preferred
// to the "all" entry, which is taken when no other group is left.
WString neighbour_after_deletion(const WStringArray& old_items, uint64_t position) noexcept {
  if (old_items.count == 0) return WString();
  uint64_t next = 0;
  if (position == 1) {
    next = old_items.count > 2 ? 2 : 0;
  } else if (position > 1 && position - 1 < old_items.count) {
    next = position - 1;
  }
  return copy_wstring(old_items.data[next]);
}

// One byte per electrode, 1 for members. The mask is empty for an empty table or when memory ran
// out, so callers must not assume that it has table.count entries.
ByteArray group_mask(const ElectrodeTable& table, int64_t group) noexcept {
  ByteArray mask;
  if (table.count == 0 || !mask.resize(table.count)) return mask;
  for (uint64_t i = 0; i < table.count; ++i) mask.data[i] = in_group(table, i, group) ? 1 : 0;
  return mask;
}

// The mean of the masked positions, rounded to four significant digits: 123.456 becomes 123.5. The
// result is thus a handy origin rather than the exact mean, and with large coordinates it can lie
// well away from it. An empty selection gives 0, 0.
void group_centre(const ElectrodeTable& table, const ByteArray& mask, double& x, double& y) noexcept {
  double sx = 0, sy = 0;
  uint64_t n = 0;
  for (uint64_t i = 0; i < table.count && i < length_of(mask); ++i) {
    if (mask.data[i] == 0) continue;
    sx += table.x.data[i];
    sy += table.y.data[i];
    ++n;
  }
  x = n == 0 ? 0 : round_to_significant_digits(sx / static_cast<double>(n), kCentreDigits);
  y = n == 0 ? 0 : round_to_significant_digits(sy / static_cast<double>(n), kCentreDigits);
}

EditOutcome move_group(ElectrodeTable& table, int64_t group, double dx, double dy, double dz,
                       EditedParts& parts) noexcept {
  if (!valid_group(table, group)) return EditOutcome::kNothing;
  for (uint64_t i = 0; i < table.count; ++i) {
    if (!in_group(table, i, group)) continue;
    // Must be asked before z changes, because the answer decides whether the terrain follows. An
    // electrode on the surface takes its terrain elevation along by dz; one off the surface leaves
    // the terrain where it is.
    const bool off_surface = electrode_off_surface(table, i);
    table.x.data[i] += dx;
    table.y.data[i] += dy;
    table.z.data[i] += dz;
    if (!off_surface) table.terrain_elevation.data[i] += dz;
  }
  table.forget_remote_poles();
  parts.electrodes = true;
  // The quadrupole table itself is not touched here, but its stamp is renewed too, since the
  // measurements now refer to moved electrodes.
  parts.quadrupoles = true;
  return EditOutcome::kDone;
}

// Clones are appended behind the existing electrodes, at the same coordinates as their sources.
// Measurements keep their indices, which is why the quadrupole part is not flagged.
EditOutcome clone_groups(ElectrodeTable& table, int64_t group, const WString& text, EditedParts& parts) noexcept {
  if (!valid_group(table, group)) return EditOutcome::kNothing;
  if (check_clone_name(table, text, group == kAllGroups) != GroupNameCheck::kOk) return EditOutcome::kRefused;
  const uint64_t groups = table.cable_names.count;
  WStringArray names;
  // Names are gathered in a copy and moved into the table after the columns have been appended, so
  // a failed append does not leave names without electrodes.
  if (!names.assign(table.cable_names)) return EditOutcome::kMemory;
  std::vector<uint64_t> copied;  // table indices, in the clones' order
  std::vector<int64_t> cables, ids;
  for (uint64_t g = 0; g < groups; ++g) {
    if (group != kAllGroups && static_cast<int64_t>(g) != group) continue;
    int64_t id = 0;
    // The index that the clone's name will get when it is appended below. With three groups, the
    // first clone becomes cable 3.
    const int64_t clone = static_cast<int64_t>(names.count);
    for (uint64_t i = 0; i < table.count; ++i) {
      if (table.cable_index.data[i] != static_cast<int64_t>(g)) continue;
      copied.push_back(i);
      cables.push_back(clone);
      // Ids restart at 0 in table order within the clone, whatever ids the source electrodes had.
      ids.push_back(id++);
    }
    // A group without electrodes adds no name, so the next clone uses the same index and names and
    // cables stay in step.
    if (id == 0) continue;
    WString name = group == kAllGroups ? concat_wstring(copy_wstring(text), table.cable_names.data[g])
                                       : copy_wstring(text);
    if (!names.append(std::move(name))) return EditOutcome::kMemory;
  }
  if (copied.empty()) return EditOutcome::kNothing;
  ElectrodeColumns added;
  const uint64_t k = copied.size();
  const bool sized = visit_electrode_columns([&](auto& dst) { return dst.resize(k); }, added);
  if (!sized) return EditOutcome::kMemory;
  for (uint64_t j = 0; j < k; ++j) {
    visit_electrode_columns(
        [&](auto& dst, const auto& src) {
          dst.data[j] = src.data[copied[j]];
          return true;
        },
        added, table);
    // These two columns were just copied from the source and must be overwritten afterwards, or
    // the clones would still belong to the old group.
    added.cable_index.data[j] = cables[j];
    added.electrode_id.data[j] = ids[j];
  }
  if (!append_electrode_columns(table, added)) return EditOutcome::kMemory;
  table.cable_names = std::move(names);
  parts.electrodes = true;
  return EditOutcome::kDone;
}

// Reverses which electrode bears which id while the group's sequence of ids stays in place.
// Electrodes a, b, c with ids 0, 1, 2 end up as c, b, a with ids 0, 1, 2. The whole table is also
// put into group order, and groups that are not flipped are sorted by id.
EditOutcome flip_groups(ElectrodeTable& table, QuadrupoleTable& quadrupoles, int64_t group,
                        EditedParts& parts) noexcept {
  if (!valid_group(table, group)) return EditOutcome::kNothing;
  const uint64_t n = table.count;
  if (n == 0) return EditOutcome::kNothing;
  for (uint64_t i = 0; i < n; ++i) {
    const int64_t c = table.cable_index.data[i];
    // The order below is built group by group, so an electrode outside all groups would be left
    // out and the order would not cover the table.
    if (c < 0 || static_cast<uint64_t>(c) >= table.cable_names.count) return EditOutcome::kRefused;
  }
  Int64Array order, new_ids;
  if (!order.resize(n) || !new_ids.resize(n)) return EditOutcome::kMemory;
  uint64_t placed = 0;
  for (uint64_t g = 0; g < table.cable_names.count; ++g) {
    std::vector<uint64_t> members;
    for (uint64_t i = 0; i < n; ++i) {
      if (table.cable_index.data[i] == static_cast<int64_t>(g)) members.push_back(i);
    }
    // Stable, so electrodes with equal ids keep their table order.
    std::stable_sort(members.begin(), members.end(),
                     [&](uint64_t a, uint64_t b) { return table.electrode_id.data[a] < table.electrode_id.data[b]; });
    const bool flipped = group == kAllGroups || static_cast<int64_t>(g) == group;
    const uint64_t m = members.size();
    for (uint64_t j = 0; j < m; ++j) {
      // The ids are taken in ascending order even for a flipped group; the order entry beside them
      // names the old table index that moves to this place.
      new_ids.data[placed + j] = table.electrode_id.data[members[j]];
      order.data[placed + j] = static_cast<int64_t>(flipped ? members[m - 1 - j] : members[j]);
    }
    placed += m;
  }
  // The quadrupoles go along so that their electrode indices can follow the new order. The new ids
  // are set after this step because they are laid out for the new positions.
  if (!reorder_electrodes(std::move(order), table, quadrupoles)) return EditOutcome::kRefused;
  table.electrode_id = std::move(new_ids);
  parts.electrodes = true;
  parts.quadrupoles = true;
  return EditOutcome::kDone;
}

namespace {

// step(mask) applied to the group's electrodes with (cx, cy) as origin.
template <class Step>
EditOutcome transform_about_centre(ElectrodeTable& table, int64_t group, double cx, double cy, EditedParts& parts,
                                   Step step) {
  if (!valid_group(table, group) || table.count == 0) return EditOutcome::kNothing;
  const ByteArray mask = group_mask(table, group);
  // The calls below take their mask by value, so each gets a fresh copy and the original lasts for
  // all three.
  auto masked = [&]() {
    ByteArray m;
    m.assign(mask);
    return m;
  };
  const bool shifted = cx != 0 || cy != 0;
  if (shifted) rotate_translate_electrodes(table, 0, -cx, -cy, 0, masked());
  step(masked());
  if (shifted) rotate_translate_electrodes(table, 0, cx, cy, 0, masked());
  parts.electrodes = true;
  parts.quadrupoles = true;
  return EditOutcome::kDone;
}

}  // namespace

EditOutcome rotate_group(ElectrodeTable& table, int64_t group, double degrees, double cx, double cy,
                         EditedParts& parts) noexcept {
  // The menu-side angle is in degrees, the rotation takes radians: 180 becomes kPi.
  const double angle = degrees * kPi / 180.0;
  return transform_about_centre(table, group, cx, cy, parts, [&](ByteArray mask) {
    rotate_translate_electrodes(table, angle, 0, 0, 0, std::move(mask));
  });
}

EditOutcome scale_group(ElectrodeTable& table, int64_t group, double factor, double cx, double cy,
                        EditedParts& parts) noexcept {
  return transform_about_centre(table, group, cx, cy, parts,
                                [&](ByteArray mask) { scale_electrode_coordinates(table, factor, std::move(mask)); });
}

// A group without electrodes gives kNothing, and the tables are left alone. For kAllGroups the
// mask covers the whole table, so all electrodes go.
EditOutcome delete_group(ElectrodeTable& table, QuadrupoleTable& quadrupoles, int64_t group,
                         EditedParts& parts) noexcept {
  if (!valid_group(table, group)) return EditOutcome::kNothing;
  const ByteArray mask = group_mask(table, group);
  Int64Array positions = mask.true_indices();
  if (length_of(positions) == 0) return EditOutcome::kNothing;
  if (!delete_electrodes_with_quadrupoles(std::move(positions), table, quadrupoles)) return EditOutcome::kMemory;
  parts.electrodes = true;
  parts.quadrupoles = true;
  return EditOutcome::kDone;
}

// ---- Linear group generation ----

void line_direction(const LineState& state, double d[3]) noexcept {
  // Unit vector from start to end. Coinciding or non-finite ends have no direction, so +x stands
  // in and the division by zero is avoided.
  const double length = length3(state.start, state.end);
  if (length == 0 || !std::isfinite(length)) {
    d[0] = 1;
    d[1] = 0;
    d[2] = 0;
    return;
  }
  for (int k = 0; k < 3; ++k) d[k] = (state.end[k] - state.start[k]) / length;
}

// Fills state and fields with the same numbers, so the next refresh does not mistake the loaded
// values for user input. A negative group changes nothing. An empty group sets the count to 0 and
// keeps the previous ends and spacing.
void load_group_line(const ElectrodeTable& table, int64_t group, LineState& state, LineFields& fields,
                     LineBox& box) noexcept {
  if (group < 0) return;
  uint64_t n = 0;
  int64_t lowest = -1, highest = -1;
  for (uint64_t i = 0; i < table.count; ++i) {
    if (table.cable_index.data[i] != group) continue;
    ++n;
    const int64_t id = table.electrode_id.data[i];
    // The ends are found by id, not by table position. Where ids are equal, the later row wins at
    // both ends.
    if (lowest < 0 || id <= table.electrode_id.data[lowest]) lowest = static_cast<int64_t>(i);
    if (highest < 0 || id >= table.electrode_id.data[highest]) highest = static_cast<int64_t>(i);
  }
  state.count = n;
  fields.count = static_cast<double>(n);
  box.show_count = true;
  if (n == 0) return;
  const double a[3] = {table.x.data[lowest], table.y.data[lowest], table.z.data[lowest]};
  const double b[3] = {table.x.data[highest], table.y.data[highest], table.z.data[highest]};
  copy3(state.start, a);
  copy3(state.end, b);
  copy3(fields.start, a);
  copy3(fields.end, b);
  box.show_start = box.show_end = true;
  if (n >= 2) {
    // Straight distance between the ends over the number of gaps: 5 electrodes over 20 units give
    // 5. Electrodes in between are not consulted, so an uneven or bent group yields an averaged
    // value.
    state.spacing = length3(a, b) / static_cast<double>(n - 1);
    fields.spacing = state.spacing;
    box.show_spacing = true;
  }
}

namespace {

// The end from start, count, spacing and the direction d (direction mode).
void derive_end(LineState& state, LineFields& fields, const double d[3], LineBox& box) {
  // Gaps, not electrodes, are counted: 5 electrodes at spacing 2 reach 8. The count must be at
  // least 1, as the unsigned subtraction would wrap at 0.
  const double reach = static_cast<double>(state.count - 1) * state.spacing;
  for (int k = 0; k < 3; ++k) state.end[k] = state.start[k] + reach * d[k];
  copy3(fields.end, state.end);
  box.show_end = true;
}

// The spacing from start, end and count (end-point mode); false when start
// and end coincide. A single electrode keeps the spacing: it sits on the
// start whatever the spacing.
bool derive_spacing(LineState& state, LineFields& fields, LineBox& box) {
  const double length = length3(state.start, state.end);
  if (length == 0) return false;
  if (state.count >= 2) state.spacing = length / static_cast<double>(state.count - 1);
  fields.spacing = state.spacing;
  box.show_spacing = true;
  return true;
}

// An axis is reported when exactly one coordinate differs, by exact comparison and regardless of
// sign. A slight slope or coinciding ends give kNone.
LineAxis axis_of(const LineState& s) {
  const bool dx = s.end[0] != s.start[0], dy = s.end[1] != s.start[1], dz = s.end[2] != s.start[2];
  if (dx && !dy && !dz) return LineAxis::kX;
  if (!dx && dy && !dz) return LineAxis::kY;
  if (!dx && !dy && dz) return LineAxis::kZ;
  return LineAxis::kNone;
}

}  // namespace

// Compares fields with state to find what was changed, handling one kind of change per call in the
// order count, spacing, end, start. In direction mode the end follows from the other values; in
// end-point mode the spacing does.
void refresh_line_box(LineState& state, LineFields& fields, bool append_on, bool working_all, LineBox& box) noexcept {
  double d[3];
  // Taken before the state changes, so a moved start or a new count keeps the line's former
  // direction.
  line_direction(state, d);
  box.count_background = box.spacing_background = box.coords_background = kValidBackground;
  box.axis = axis_of(state);
  bool valid = false;
  // Written as a negated comparison so that NaN is rejected too. The upper limit also keeps the
  // cast to an integer below in range.
  if (!(fields.count >= 1) || fields.count > static_cast<double>(kMaxElectrodesPerEdit)) {
    box.count_background = kInvalidBackground;
  } else if (!(fields.spacing > 0) || !std::isfinite(fields.spacing)) {
    box.spacing_background = kInvalidBackground;
  } else if (fields.count != static_cast<double>(state.count)) {
    state.count = static_cast<uint64_t>(fields.count);
    if (state.direction_mode) {
      derive_end(state, fields, d, box);
      valid = true;
    } else {
      valid = derive_spacing(state, fields, box);
    }
  } else if (fields.spacing != state.spacing) {
    state.spacing = fields.spacing;
    // A typed spacing can hold only if the end gives way, hence the switch to direction mode.
    state.direction_mode = true;
    derive_end(state, fields, d, box);
    valid = true;
  } else if (equal3(fields.start, state.start)) {
    if (equal3(fields.end, state.end)) {
      valid = true;
    } else {
      copy3(state.end, fields.end);
      valid = derive_spacing(state, fields, box);
      // A typed end switches to end-point mode, but not when it coincides with the start, from
      // which no spacing can be derived.
      if (valid) state.direction_mode = false;
    }
  } else {
    // In direction mode the whole line moves with its start; otherwise the end stays and the
    // spacing is adapted.
    copy3(state.start, fields.start);
    if (state.direction_mode) {
      derive_end(state, fields, d, box);
      valid = true;
    } else {
      valid = derive_spacing(state, fields, box);
    }
  }
  // Reached with both backgrounds still valid, a failure can only come from coinciding start and
  // end, so the coordinates are marked.
  if (!valid && box.count_background == kValidBackground && box.spacing_background == kValidBackground) {
    box.coords_background = kInvalidBackground;
  }
  box.valid = valid;
  box.radios_enabled = valid && !append_on;
  box.insert_enabled = box.radios_enabled;
  // An update needs one particular group to replace, so it stays off while all groups are
  // selected.
  box.update_enabled = box.insert_enabled && !working_all;
  box.end_text = state.direction_mode ? kDerivedText : kTypedText;
  box.spacing_text = state.direction_mode ? kTypedText : kDerivedText;
}

// Lays the line along an axis from its start, keeping count and spacing. A count of 0 is treated
// as no reach, which avoids the unsigned wrap.
void set_line_axis(LineState& state, LineFields& fields, LineAxis axis) noexcept {
  const double reach = static_cast<double>(state.count > 0 ? state.count - 1 : 0) * state.spacing;
  copy3(state.end, state.start);
  if (axis == LineAxis::kX) state.end[0] += reach;
  if (axis == LineAxis::kY) state.end[1] += reach;
  // Z lines run downwards: 3 electrodes at spacing 2 from z 10 end at z 6.
  if (axis == LineAxis::kZ) state.end[2] -= reach;
  copy3(fields.end, state.end);
  state.direction_mode = true;
}

// Positions come from start, direction and spacing; the state's end serves only to give the
// direction. The name must pass check_new_group_name, otherwise the outcome is kRefused.
EditOutcome generate_linear_group(ElectrodeTable& table, const LineState& state, const WString& name,
                                  EditedParts& parts) noexcept {
  if (state.count > kMaxElectrodesPerEdit) return EditOutcome::kTooMany;
  if (state.count == 0) return EditOutcome::kNothing;
  if (check_new_group_name(table, name) != GroupNameCheck::kOk) return EditOutcome::kRefused;
  double d[3];
  line_direction(state, d);
  const uint64_t n = state.count;
  const bool vertical = std::fabs(d[2]) > kBoreholeSlope;
  const double reach = static_cast<double>(n - 1) * state.spacing;
  // The higher of the two ends, so a line drawn upwards gets the same top as one drawn downwards.
  const double top = std::max(state.start[2], state.start[2] + reach * d[2]);
  ElectrodeColumns added;
  if (!visit_electrode_columns([&](auto& dst) { return dst.resize(n); }, added)) return EditOutcome::kMemory;
  const int64_t cable = static_cast<int64_t>(table.cable_names.count);
  for (uint64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) * state.spacing;
    added.x.data[i] = state.start[0] + t * d[0];
    added.y.data[i] = state.start[1] + t * d[1];
    added.z.data[i] = state.start[2] + t * d[2];
    // A vertical line shares its top as terrain elevation: depths 10, 8, 6 all get 10. Otherwise
    // the terrain equals the electrode's own z, which places it on the surface.
    added.terrain_elevation.data[i] = vertical ? top : added.z.data[i];
    added.tx.data[i] = 1;
    added.rx.data[i] = 1;
    added.remote.data[i] = 0;
    added.borehole.data[i] = vertical ? 1 : 0;
    added.cable_index.data[i] = cable;
    added.electrode_id.data[i] = static_cast<int64_t>(i);
    added.skip.data[i] = 0;
    added.roll.data[i] = 0;
  }
  WStringArray names;
  if (!names.assign(table.cable_names) || !names.append(copy_wstring(name))) return EditOutcome::kMemory;
  // The columns go in before the names are replaced, so a failure here leaves the old name list in
  // place.
  if (!append_electrode_columns(table, added)) return EditOutcome::kMemory;
  table.cable_names = std::move(names);
  table.forget_remote_poles();
  parts.electrodes = true;
  return EditOutcome::kDone;
}

// ---- Continuous mouse append ----

int64_t last_electrode_of_group(const ElectrodeTable& table, int64_t group) noexcept {
  for (uint64_t i = table.count; i > 0; --i) {
    if (table.cable_index.data[i - 1] == group) return static_cast<int64_t>(i - 1);
  }
  return -1;
}
