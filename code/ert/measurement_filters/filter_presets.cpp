/*
 * Reads, writes and applies limit filters stored as lines of text. The two keyword functions share
 * one 16-entry table, so each undoes what the other does. Writing turns a label of the current
 * language into a fixed key and reading turns the key back into a label. Executing a file passes
 * the lines that parse to the project's limit filter, in file order, and steps over the rest.
 * Adding a line reads the whole text, extends it and writes it back.
 */
#include "code/ert/measurement_filters/filter_presets.h"

#include <string>
#include <utility>

#include "code/ert/data_checks/quad_filters.h"
#include "code/i18n/column_labels.h"
#include "core/folder_files.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/path.h"
#include "core/text_file.h"
#include "core/text_file_load.h"
#include "ert/editing/quadrupole_columns.h"

namespace {

// The 16 keywords, prefix by prefix.
constexpr const char16_t* kKeywords[16] = {
    u"keeprange",         u"killrange",         u"min",         u"max",
    u"abs_keeprange",     u"abs_killrange",     u"abs_min",     u"abs_max",
    u"inv_keeprange",     u"inv_killrange",     u"inv_min",     u"inv_max",
    u"inv_abs_keeprange", u"inv_abs_killrange", u"inv_abs_min", u"inv_abs_max"};

// Lower-cased (A-Z only) and trimmed of blanks, tabs, CR and LF.
std::u16string name_key(const WString& name) {
  WString t = copy_wstring(name);
  t.lower_ascii();
  std::u16string s(t.view());
  const std::u16string_view blanks = u" \t\r\n";
  const size_t a = s.find_first_not_of(blanks);
  // A blank name has no first character to keep; it must return here, because substr would throw
  // for a start of npos.
  if (a == std::u16string::npos) return std::u16string();
  return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

bool name_character(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' ||
         c == u'-' || c == u'_';
}

}  // namespace

const char16_t* preset_keyword(bool reciprocal, bool absolute, int mode) noexcept {
  if (mode < 0 || mode > 3) return nullptr;
  // The index packs the flags above the mode: 8 for reciprocal, 4 for absolute, then 0 to 3.
  // Reciprocal without absolute in mode 2 gives 10, "inv_min". The order of the table must keep to
  // this.
  return kKeywords[(reciprocal ? 8 : 0) + (absolute ? 4 : 0) + mode];
}

bool parse_preset_keyword(const WString& word, bool& reciprocal, bool& absolute, int& mode) noexcept {
  WString lower = copy_wstring(word);
  lower.lower_ascii();
  for (int k = 0; k < 16; ++k) {
    if (lower.view() != kKeywords[k]) continue;
    // Undoes the packing of preset_keyword: k = 13 is at least 8, so reciprocal; 13 / 4 = 3 is
    // odd, so absolute; 13 % 4 = 1, so mode 1, "inv_abs_killrange".
    reciprocal = k >= 8;
    absolute = (k / 4) % 2 == 1;
    mode = k % 4;
    return true;
  }
  return false;
}

bool parse_preset_line(const WString& line, PresetFilter& out) noexcept {
  WStringArray fields;
  if (!split_whitespace(copy_wstring(line), fields) || fields.count < 3) return false;
  WString label = column_names(WString(), copy_wstring(fields.data[0]), translated_column_label);
  if (label.is_empty_text()) return false;
  bool reciprocal = false, absolute = false;
  int mode = 0;
  if (!parse_preset_keyword(fields.data[1], reciprocal, absolute, mode)) return false;
  double first = 0, second = 0;
  if (!parse_double(copy_wstring(fields.data[2]), first)) return false;
  // One value stands for both limits in modes 2 and 3; the range modes replace second with the
  // fourth field or reject the line.
  second = first;
  if (mode <= 1 && (fields.count < 4 || !parse_double(copy_wstring(fields.data[3]), second))) return false;
  // Written only after all checks have passed, so a rejected line leaves out as it was.
  out.label = std::move(label);
  out.reciprocal = reciprocal;
  out.absolute = absolute;
  out.mode = mode;
  out.min = first;
  out.max = second;
  return true;
}

WString preset_line(const PresetFilter& filter) noexcept {
  const char16_t* keyword = preset_keyword(filter.reciprocal, filter.absolute, filter.mode);
  const WString key = column_names(copy_wstring(filter.label), WString(), translated_column_label);
  if (keyword == nullptr || key.is_empty_text()) return WString();
  std::u16string t(key.view());
  t += u' ';
  t += keyword;
  t += u' ';
  // Mode 3 has its limit in max, so that is its single value; a mode 3 filter with min 0 and max
  // 50 stores 50. The other modes put min first.
  t += format_double(filter.mode == 3 ? filter.max : filter.min).view();
  if (filter.mode <= 1) {
    t += u' ';
    t += format_double(filter.max).view();
  }
  return wstring_from_utf16(t);
}

bool preset_name_accepted(const WString& name, const WStringArray& entries) noexcept {
  for (char16_t c : name.view()) {
    if (!name_character(c)) return false;
  }
  // Compared through name_key on both sides, so " Demo" is refused when "demo" is in the list.
  const std::u16string key = name_key(name);
  for (uint64_t i = 0; i < entries.count; ++i) {
    if (name_key(entries.data[i]) == key) return false;
  }
  return true;
}

bool list_presets(const WString& folder, WStringArray& names) noexcept {
  return folder_file_names(folder, kPresetExtension, names);
}

WString preset_file_path(const WString& folder, const WString& name) noexcept {
  std::u16string t(folder.view());
  // An empty folder gets no separator, since that would turn a relative path into one from the
  // root.
  if (!t.empty() && t.back() != u'/' && t.back() != u'\\') t += u'/';
  t += name.view();
  t += u".hpt";
  return normalize_path(wstring_from_utf16(t));
}

bool append_preset_line(const WString& path, const WString& line) noexcept {
  WString text;
  // A missing file is a new preset; one that exists but does not read is
  // not overwritten.
  if (!load_json_file(text, copy_wstring(path)) && path_exists(path)) return false;
  std::u16string all(text.view());
  all += line.view();
  all += u"\r\n";
  return write_text_file(wstring_from_utf16(all), copy_wstring(path));
}

bool execute_preset_file(ErtProjectData& project, const WString& path, uint64_t* applied) noexcept {
  // Cleared before the file is read, so the count is also 0 on failure.
  if (applied != nullptr) *applied = 0;
  WStringArray lines;
  if (!read_text_file_lines(lines, copy_wstring(path), TextDecoding::kOneCharPerByte)) return false;
  for (uint64_t i = 0; i < lines.count; ++i) {
    PresetFilter f;
    if (!parse_preset_line(lines.data[i], f)) continue;
    filter_quads_by_limits(project, std::move(f.label), f.reciprocal, f.absolute, f.mode, f.min, f.max, true);
    if (applied != nullptr) ++*applied;
  }
  // The result tells only that the file was read: a file without one valid line gives true with a
  // count of 0.
  return true;
}

bool preset_file_text(const WString& path, WString& text) noexcept {
  WStringArray lines;
  if (!read_text_file_lines(lines, copy_wstring(path), TextDecoding::kOneCharPerByte)) return false;
  std::u16string t;
  for (uint64_t i = 0; i < lines.count; ++i) {
    t += lines.data[i].view();
    t += u"\r\n";
  }
  text = wstring_from_utf16(t);
  return true;
}
