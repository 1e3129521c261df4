/*
 * Treats eleven parallel lists as one table of injection points. Two helpers walk the lists in a
 * fixed order, and the length check, copying, appending and deleting are built on them, so a point
 * is added to or dropped from every list together. Operations that change the number of points
 * build a new record and move it in when complete, while cell edits and range fills write in place
 * after their checks. Table cells and the CSV text share one formatter, apart from the flag
 * column; totals are summed from unrounded kilograms.
 */
#include "code/geotech/injection_points.h"

#include <cmath>
#include <type_traits>
#include <utility>

#include "code/i18n/message_catalog.h"
#include "code/wxvtkpanel/entry_number.h"
#include "core/json_members.h"
#include "core/number_format.h"
#include "core/text_builder.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/electrodes.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"

namespace {

// Calls visit on the eleven lists in record order.
template <class Points, class Visit>
bool for_each_list(Points& p, Visit&& visit) {
  // The chain stops at the first visit that returns false, so a visitor that must reach every list
  // has to return true. A list added to InjectionPoints belongs here and in for_each_list2, or
  // checks, copies and deletions would pass it by.
  return visit(p.sequence) && visit(p.x) && visit(p.y) && visit(p.z) && visit(p.z_surf) && visit(p.level) &&
         visit(p.foundation_base) && visit(p.foundation_depth) && visit(p.shots) && visit(p.kg_shots) &&
         visit(p.max_subsidence);
}

// The same over the lists of two records side by side.
template <class Visit>
bool for_each_list2(InjectionPoints& a, const InjectionPoints& b, Visit&& visit) {
  return visit(a.sequence, b.sequence) && visit(a.x, b.x) && visit(a.y, b.y) && visit(a.z, b.z) &&
         visit(a.z_surf, b.z_surf) && visit(a.level, b.level) && visit(a.foundation_base, b.foundation_base) &&
         visit(a.foundation_depth, b.foundation_depth) && visit(a.shots, b.shots) &&
         visit(a.kg_shots, b.kg_shots) && visit(a.max_subsidence, b.max_subsidence);
}

// 2 to the power 64, exact as a double. The largest uint64_t is not, so range tests compare
// strictly below this value.
constexpr double kTwoTo64 = 18446744073709551616.0;

// Guards the casts to uint64_t: converting a NaN, an infinity or a value outside the type's range
// is undefined in C++.
bool whole_in_range(double v) { return std::isfinite(v) && v >= 0 && v < kTwoTo64; }

// Same order as for_each_list; saving and loading address the keys by position, with 0, 5 and 8
// the whole-number lists and 10 the flags. The spellings are part of the stored format, so a
// changed one would no longer find existing data.
constexpr const char16_t* kListKeys[11] = {u"pradel_seq_int", u"pradel_posx",      u"pradel_posy",
                                           u"pradel_posz",    u"pradel_porzsurf",  u"pradel_level",
                                           u"pradel_foundbase", u"pradel_founddepth", u"pradel_num",
                                           u"pradel_kgshot",  u"pradel_maxsub"};

// Keeps the 64 bits and changes only the type, so a value of 2^63 or more is negative in the
// result.
Int64Array as_int64(const UInt64Array& a) {
  Int64Array out;
  if (!out.resize(a.count)) return out;
  for (uint64_t i = 0; i < a.count; ++i) out.data[i] = static_cast<int64_t>(a.data[i]);
  return out;
}

}  // namespace

// size() is the length of shots, so the other ten lists are measured against that one.
bool InjectionPoints::is_consistent() const noexcept {
  const uint64_t n = size();
  return for_each_list(*this, [n](const auto& list) { return list.count == n; });
}

void InjectionPoints::clear() noexcept {
  for_each_list(*this, [](auto& list) {
    list.release();
    // Returning true keeps the walk going until all lists are released.
    return true;
  });
}

bool InjectionPoints::assign(const InjectionPoints& source) noexcept {
  // Filled aside and moved in only when complete, so this record never holds lists from two
  // sources.
  InjectionPoints copy;
  const bool ok = for_each_list2(copy, source, [](auto& to, const auto& from) { return to.copy_construct(from); });
  if (!ok) {
    clear();
    return false;
  }
  *this = std::move(copy);
  return true;
}

double injected_kg(uint64_t shots, double kg_shots) noexcept {
  // Kg/Shots acts as a divisor, shots per kilogram: 30 shots at 2 are 15 kg. Zero would divide by
  // zero, so it counts as no resin.
  return kg_shots != 0 ? static_cast<double>(shots) / kg_shots : 0.0;
}

double resin_column_value(uint64_t shots, double kg_shots) noexcept {
  if (kg_shots == 0) return 0.0;
  // Rounded to tenths: 25 shots at 4 give 250 / 4 = 62.5, rounded to 63, so 6.3, where injected_kg
  // gives 6.25.
  return std::round(10.0 * static_cast<double>(shots) / kg_shots) / 10.0;
}

bool save_injection_lists(const InjectionPoints& p, JsonValue& doc) noexcept {
  // Whole-number lists go through as_int64 and the array text writer, reals and flags through
  // their own member setters. The chain stops at the first member that fails.
  return write_number_array_text(doc, wstring_from_utf16(kListKeys[0]), as_int64(p.sequence)) &&
         set_json_member_number_list(doc, wstring_from_utf16(kListKeys[1]), p.x, true) &&
         set_json_member_number_list(doc, wstring_from_utf16(kListKeys[2]), p.y, true) &&
         set_json_member_number_list(doc, wstring_from_utf16(kListKeys[3]), p.z, true) &&
         set_json_member_number_list(doc, wstring_from_utf16(kListKeys[4]), p.z_surf, true) &&
         write_number_array_text(doc, wstring_from_utf16(kListKeys[5]), as_int64(p.level)) &&
         set_json_member_number_list(doc, wstring_from_utf16(kListKeys[6]), p.foundation_base, true) &&
         set_json_member_number_list(doc, wstring_from_utf16(kListKeys[7]), p.foundation_depth, true) &&
         write_number_array_text(doc, wstring_from_utf16(kListKeys[8]), as_int64(p.shots)) &&
         set_json_member_number_list(doc, wstring_from_utf16(kListKeys[9]), p.kg_shots, true) &&
         set_json_member_byte_list(doc, wstring_from_utf16(kListKeys[10]), p.max_subsidence, true);
}

namespace {

// A stored list of whole numbers; false when a value is not one.
bool to_whole_list(const DoubleArray& stored, UInt64Array& out, bool round_halves) {
  // The range is checked after rounding, so -0.4 becomes zero and is accepted, while -1 rejects
  // the list. With round_halves 2.5 gives 3, without it 2.
  if (!out.resize(stored.count)) return false;
  for (uint64_t i = 0; i < stored.count; ++i) {
    const double v = round_halves ? std::round(stored.data[i]) : std::trunc(stored.data[i]);
    if (!whole_in_range(v)) return false;
    out.data[i] = static_cast<uint64_t>(v);
  }
  return true;
}

bool read_number_list(JsonValue& doc, int index, DoubleArray& out) {
  uint64_t it = 0;
  return get_json_member_number_list(doc, wstring_from_utf16(kListKeys[index]), out, it);
}

}  // namespace

void load_injection_lists(InjectionPoints& points, JsonValue& doc) noexcept {
  // Indexed like kListKeys, so lists[5] is the level. The flags, key 10, are read separately as
  // bytes.
  DoubleArray lists[10];
  bool found = true;
  for (int i = 0; i < 10 && found; ++i) found = read_number_list(doc, i, lists[i]);
  InjectionPoints read;
  uint64_t it = 0;
  found = found && get_json_member_byte_list(doc, wstring_from_utf16(kListKeys[10]), read.max_subsidence, it);
  // Only shots, list 8, are rounded; sequence and level are cut to their whole part.
  found = found && to_whole_list(lists[0], read.sequence, false) && to_whole_list(lists[5], read.level, false) &&
          to_whole_list(lists[8], read.shots, true);
  // The remaining lists are real numbers and need no conversion, so their storage is moved instead
  // of copied.
  if (found) {
    read.x = std::move(lists[1]);
    read.y = std::move(lists[2]);
    read.z = std::move(lists[3]);
    read.z_surf = std::move(lists[4]);
    read.foundation_base = std::move(lists[6]);
    read.foundation_depth = std::move(lists[7]);
    read.kg_shots = std::move(lists[9]);
    // Any stored non-zero flag becomes 1, which keeps the 0 or 1 rule of the field.
    for (uint64_t i = 0; i < read.max_subsidence.count; ++i) read.max_subsidence.data[i] = read.max_subsidence.data[i] ? 1 : 0;
  }
  // Lengths are compared only here, once all lists sit in one record. A failure clears the points
  // rather than leaving those of an earlier load.
  if (found && read.is_consistent()) {
    points = std::move(read);
  } else {
    points.clear();
  }
}

double total_injected_kg(const InjectionPoints* const* records, uint64_t record_count, uint64_t article,
                         bool max_subsidence_only) noexcept {
  double total = 0;
  for (uint64_t r = 0; r < record_count; ++r) {
    const InjectionPoints* p = records[r];
    // A record whose lists differ in length is skipped whole, since one index must be valid in all
    // of them.
    if (p == nullptr || !p->is_consistent()) continue;
    for (uint64_t i = 0; i < p->size(); ++i) {
      if (p->sequence.data[i] != article) continue;
      if (max_subsidence_only && p->max_subsidence.data[i] == 0) continue;
      // Adds unrounded kilograms, so the total can differ from the sum of the "Kg resin" column:
      // two points of 25 shots at 4 total 12.5, while the column shows 6.3 twice.
      total += injected_kg(p->shots.data[i], p->kg_shots.data[i]);
    }
  }
  return total;
}

char16_t sequence_letter(uint64_t sequence) noexcept {
  // 65 is 'A', so 3 gives 'D'. Loading sets no upper limit of 3, so a stored 4 shows as 'E'.
  return static_cast<char16_t>(65u + static_cast<uint16_t>(sequence & 0xFFFFu));
}

WString injection_column_heading(int column) noexcept {
  // Must follow the order of InjectionColumn, as the column number is the index. The table holds
  // catalogue entries, not texts; tr runs on each call, so a change of language shows at once.
  static const MessageEntry* const kHeadings[kInjectionColumnCount] = {
      &msg_global_index, &msg_intervention_sequence, &msg_x_m,  &msg_y_m,      &msg_z_m,
      &msg_z_surf_m,     &msg_level,                 &msg_foundation_base_m,   &msg_foundation_depth_m,
      &msg_shots,        &msg_kg_shots,              &msg_kg_resin,            &msg_max_subsidence};
  if (column < 0 || column >= kInjectionColumnCount) return WString();
  return wstring_from_utf16(tr(*kHeadings[column]));
}

WString injection_cell_text(const InjectionPoints& p, uint64_t row, int column, uint64_t first_index) noexcept {
  if (row >= p.size() || !p.is_consistent()) return WString();
  switch (column) {
    case kColGlobalIndex:
      return format_double(static_cast<double>(first_index + row));
    case kColSequence: {
      // The second element ends the text, because wstring_from_utf16 receives only a pointer.
      const char16_t letter[2] = {sequence_letter(p.sequence.data[row]), 0};
      return wstring_from_utf16(letter);
    }
    case kColX:
      return format_double(p.x.data[row]);
    case kColY:
      return format_double(p.y.data[row]);
    case kColZ:
      return format_double(p.z.data[row]);
    case kColZSurf:
      return format_double(p.z_surf.data[row]);
    case kColLevel:
      return p.level.data[row] == 0 ? WString() : format_double(static_cast<double>(p.level.data[row]));
    case kColFoundationBase:
      return format_double(p.foundation_base.data[row]);
    case kColFoundationDepth:
      return format_double(p.foundation_depth.data[row]);
    case kColShots:
      return format_double(static_cast<double>(p.shots.data[row]));
    case kColKgShots:
      return format_double(p.kg_shots.data[row]);
    case kColKgResin:
      return format_double(resin_column_value(p.shots.data[row], p.kg_shots.data[row]));
    case kColMaxSubsidence:
      return p.max_subsidence.data[row] ? wstring_from_utf16(u"1") : WString();
    default:
      return WString();
  }
}

WString injections_csv_text(const InjectionPoints* const* records, uint64_t record_count,
                            uint64_t first_index) noexcept {
  TextBuilder out;
  for (int c = 0; c < kInjectionColumnCount; ++c) {
    if (c > 0) out.add(u",");
    out.add(injection_column_heading(c).view());
  }
  out.add(u"\r\n");
  // Runs on across records; a skipped record uses up no numbers.
  uint64_t index = first_index;
  for (uint64_t r = 0; r < record_count; ++r) {
    const InjectionPoints* p = records[r];
    if (p == nullptr || !p->is_consistent()) continue;
    for (uint64_t i = 0; i < p->size(); ++i, ++index) {
      for (int c = 0; c < kInjectionColumnCount; ++c) {
        if (c > 0) out.add(u",");
        // The file spells the flag out, unlike the table cell with its "1" or empty text.
        if (c == kColMaxSubsidence) {
          out.add(p->max_subsidence.data[i] ? u"true" : u"false");
        } else {
          // The cell adds its row to the first index, so i is taken off here. Numbering from 1
          // with three points in the first record, row 1 of the second has index 5: 5 - 1 = 4 is
          // passed and 4 + 1 = 5 is shown.
          out.add(injection_cell_text(*p, i, c, index - i).view());
        }
      }
      out.add(u"\r\n");
    }
  }
  return out.finish();
}

void global_index_colour(uint64_t p, uint8_t rgb[3]) noexcept {
  static constexpr uint8_t kColours[8][3] = {{255, 173, 173}, {255, 214, 165}, {253, 255, 182}, {202, 255, 191},
                                             {155, 246, 255}, {160, 196, 255}, {189, 178, 255}, {255, 198, 255}};
  // The eight colours repeat, so position 9 looks like position 1.
  for (int c = 0; c < 3; ++c) rgb[c] = kColours[p % 8][c];
}

bool write_injections_csv(const WString& text, const WString& path) noexcept {
  return write_text_file(copy_wstring(text), copy_wstring(path));
}

namespace {

// The column's list of reals; null for the other columns.
DoubleArray* real_list(InjectionPoints& p, int column) {
  switch (column) {
    case kColX: return &p.x;
    case kColY: return &p.y;
    case kColZ: return &p.z;
    case kColZSurf: return &p.z_surf;
    case kColFoundationBase: return &p.foundation_base;
    case kColFoundationDepth: return &p.foundation_depth;
    case kColKgShots: return &p.kg_shots;
    default: return nullptr;
  }
}

}  // namespace

InjectionEdit store_injection_cell(InjectionPoints& p, uint64_t row, int column, const WString& text) noexcept {
  if (row >= p.size() || !p.is_consistent()) return InjectionEdit::kIgnored;
  if (column == kColMaxSubsidence) {
    p.max_subsidence.data[row] = text.is_empty_text() ? 0 : 1;
    return InjectionEdit::kStored;
  }
  if (column == kColSequence || column == kColLevel) {
    // The grids' choice editors give the entry's text: a letter, or a blank
    // for level 0.
    const std::u16string_view typed = text.view();
    double v = 0;
    // Only a single capital letter counts as a choice, 'C' giving 2; other texts must parse as a
    // number.
    if (column == kColSequence && typed.size() == 1 && typed[0] >= u'A' && typed[0] <= u'D') {
      v = typed[0] - u'A';
    } else if (column == kColLevel && typed.find_first_not_of(u' ') == std::u16string_view::npos) {
      // An empty text has no non-blank character either, so clearing the cell also stores level 0.
      v = 0;
    } else if (!parse_entry_number(copy_wstring(text), v)) {
      return InjectionEdit::kBadParameter;
    }
    // Cut before the range test, so a typed sequence of 3.9 is stored as 3, while 4 is refused.
    v = std::trunc(v);
    if (!whole_in_range(v) || (column == kColSequence && v > 3)) return InjectionEdit::kBadParameter;
    (column == kColSequence ? p.sequence : p.level).data[row] = static_cast<uint64_t>(v);
    return InjectionEdit::kStored;
  }
  if (column == kColShots) {
    double v = 0;
    if (!parse_entry_number(copy_wstring(text), v)) return InjectionEdit::kBadParameter;
    // Tested before the fraction is dropped, so -0.5 is refused here, although the same text in a
    // level cell is stored as 0.
    if (v < 0) return InjectionEdit::kMustBePositive;
    v = std::trunc(v);
    if (v >= kTwoTo64) return InjectionEdit::kBadParameter;
    p.shots.data[row] = static_cast<uint64_t>(v);
    return InjectionEdit::kStored;
  }
  // The computed columns, global index and resin, have no list behind them and end as kIgnored.
  DoubleArray* list = real_list(p, column);
  if (list == nullptr) return InjectionEdit::kIgnored;
  double v = 0;
  if (!parse_entry_number(copy_wstring(text), v)) return InjectionEdit::kBadParameter;
  // Only negative values are refused; 0 is allowed and makes the point's resin 0.
  if (column == kColKgShots && v < 0) return InjectionEdit::kMustBePositive;
  list->data[row] = v;
  return InjectionEdit::kStored;
}

bool append_injection_points(InjectionPoints& p, const Int64Array& rows, double new_kg_shots) noexcept {
  if (!p.is_consistent()) return false;
  const uint64_t wanted = rows.has_data() ? rows.count : 0;
  if (wanted == 0) return true;
  InjectionPoints grown;
  // Points are added to a copy, so a failure at any of them leaves p untouched.
  if (!grown.assign(p)) return false;
  // Decided once from the original record: on an empty one each added point is blank, not a copy
  // of the first.
  const bool blank = p.size() == 0;
  for (uint64_t k = 0; k < wanted; ++k) {
    const uint64_t n = grown.size();
    uint64_t r = 0;
    if (!blank) {
      const int64_t asked = rows.data[k];
      // n is the current count. With three points and rows -1, 3, the first entry copies point 2
      // to index 3, and the second then finds row 3 and copies that new point.
      r = (asked < 0 || static_cast<uint64_t>(asked) >= n) ? n - 1 : static_cast<uint64_t>(asked);
    }
    // A copy of point r, or a blank point; Shots 0 and the blank's Kg/Shots set below.
    const bool ok = for_each_list(grown, [&](auto& list) {
      using T = std::remove_cvref_t<decltype(*list.data)>;
      // Copied out before the push, because growing the list may move the storage that
      // list.data[r] lies in.
      const T v = blank ? T{} : list.data[r];
      return list.push_back(v);
    });
    if (!ok) return false;
    // n was taken before the push, so it is the index of the new point.
    grown.shots.data[n] = 0;
    if (blank) grown.kg_shots.data[n] = new_kg_shots;
  }
  p = std::move(grown);
  return true;
}

bool delete_injection_points(InjectionPoints& p, const Int64Array& rows) noexcept {
  if (!p.is_consistent()) return false;
  const uint64_t n = p.size();
  // Rows are flagged first and dropped in one pass, so positions do not shift while the request is
  // read; order and repeats have no effect.
  ByteArray drop;
  if (!drop.resize(n)) return false;
  drop.fill(0);
  const uint64_t listed = rows.has_data() ? rows.count : 0;
  for (uint64_t k = 0; k < listed; ++k) {
    const int64_t r = rows.data[k];
    if (r >= 0 && static_cast<uint64_t>(r) < n) drop.data[r] = 1;
  }
  InjectionPoints kept;
  for (uint64_t i = 0; i < n; ++i) {
    if (drop.data[i]) continue;
    // Takes element i of every list in one step, which keeps the remaining points aligned.
    const bool ok = for_each_list2(kept, p, [i](auto& to, const auto& from) { return to.push_back(from.data[i]); });
    if (!ok) return false;
  }
  p = std::move(kept);
  return true;
}

bool is_range_fill_column(int column) noexcept {
  // An empty record is enough, as only the presence of a list for the column matters, not its
  // contents.
  InjectionPoints none;
  return real_list(none, column) != nullptr;
}

InjectionEdit set_injection_range(InjectionPoints& p, uint64_t first_row, uint64_t count, int column, double start,
                                  double stop) noexcept {
  DoubleArray* list = real_list(p, column);
  // The room left is found by subtraction, after first_row is known to be inside, because
  // first_row + count could wrap around.
  if (list == nullptr || !p.is_consistent() || count == 0 || first_row >= p.size() ||
      count > p.size() - first_row)
    return InjectionEdit::kIgnored;
  // Stands before the general finite test so that NaN or infinity in this column also reports
  // kMustBePositive.
  if (column == kColKgShots && !(start >= 0 && stop >= 0 && std::isfinite(start) && std::isfinite(stop)))
    return InjectionEdit::kMustBePositive;
  if (!std::isfinite(start) || !std::isfinite(stop)) return InjectionEdit::kBadParameter;
  // count rows span count - 1 intervals: 0 to 10 over five rows steps by 2.5. A single row has no
  // interval, and dividing by 0 is avoided.
  const double step = count > 1 ? (stop - start) / static_cast<double>(count - 1) : 0.0;
  // Each value is computed from start rather than from its neighbour, so rounding errors do not
  // add up down the column.
  for (uint64_t i = 0; i < count; ++i) list->data[first_row + i] = start + static_cast<double>(i) * step;
  return InjectionEdit::kStored;
}
