#include "solver/export_electrodes.h"

#include <string_view>

#include "core/ascii_text.h"
#include "core/grow_buffer.h"
#include "core/json.h"
#include "core/message_log.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/number_scan.h"
#include "core/text_buffer.h"
#include "core/text_file.h"
#include "solver/command_set.h"
#include "solver/shell_text.h"
#include "solver/solver_texts.h"

namespace {

// The rows of the electrode block, one element per row in every column.
struct ElectrodeRows {
  GrowBuffer<WString> cable;
  GrowBuffer<uint64_t> number;
  GrowBuffer<double> position[5];  // x, y, z, z0, type
};

enum class RowResult : uint8_t { Added, Stop, Memory };

// One used line of the block: cable name, electrode number, x, y, z, z0 and
// type; missing fields are 0 (empty name), fields past the seventh ignored.
RowResult add_row(ElectrodeRows& rows, const WString& line) noexcept {
  WStringArray fields;
  if (!split_whitespace(copy_wstring(line), fields)) return RowResult::Stop;
  uint64_t number = 0;
  double values[5] = {0, 0, 0, 0, 0};
  if (fields.count > 1 && !parse_unsigned_word(fields[1], number)) return RowResult::Stop;
  for (uint64_t k = 0; k < 5 && k + 2 < fields.count; ++k) {
    const std::u16string_view v = fields[k + 2].view();
    if (!scan_double(v.data(), v.size(), values[k])) return RowResult::Stop;
  }
  WString cable = fields.count > 0 ? std::move(fields[0]) : WString();
  if (!rows.cable.push(std::move(cable)) || !rows.number.push(number)) return RowResult::Memory;
  for (int k = 0; k < 5; ++k) {
    if (!rows.position[k].push(values[k])) return RowResult::Memory;
  }
  return RowResult::Added;
}

// false only when memory runs out.
bool read_block(const WStringArray& lines, ElectrodeRows& rows) noexcept {
  bool inside = false;
  for (uint64_t i = 0; i < lines.count; ++i) {
    WString line = copy_wstring(lines[i]);
    if (!trim_blanks(line)) return false;
    const std::u16string_view v = line.view();
    if (v == u"#elec_start") {
      inside = true;
    } else if (v == u"#elec_end") {
      inside = false;
    } else if (inside && !v.empty() && v[0] != u'!') {
      const RowResult r = add_row(rows, line);
      if (r == RowResult::Memory) return false;
      // A row whose numbers do not parse ends the block; the rows before it stay.
      if (r == RowResult::Stop) return true;
    }
  }
  return true;
}

// A member holding an array of unsigned integers written in decimal, laid
// out as the JSON list setters lay out their lists.
bool set_uint_list_member(JsonValue& doc, const WString& key, const DynArray<uint64_t>& values) noexcept {
  TextBuffer text;
  bool ok = text.append(wstring_from_utf16(values.has_data() ? u"[" : u"[]"));
  for (uint64_t i = 0; i < values.count && ok; ++i) {
    ok = text.append(wstring_from_utf16(i == 0 ? u"\r\n\t" : u",\r\n\t")) &&
         text.append(format_value(static_cast<int64_t>(values[i]), u"", u"I64u"));
  }
  if (ok && values.has_data()) ok = text.append(wstring_from_utf16(u"\r\n\t]"));
  const int64_t index = ok ? find_json_member_index(doc, key, false) : -1;
  if (index < 0) return false;
  doc.names[static_cast<uint64_t>(index)] = escape_json_string(key);
  doc.values[static_cast<uint64_t>(index)] = text.to_wstring();
  return doc.values[static_cast<uint64_t>(index)].has_data();
}

WString electrodes_document(const ElectrodeRows& rows) noexcept {
  constexpr std::u16string_view kPositionKeys[5] = {u"PosX", u"PosY", u"PosZ", u"PosZ0", u"Type"};
  JsonValue doc;
  bool ok = set_json_member_text_list(doc, wstring_from_utf16(u"Cable"), rows.cable.used_part(), false) &&
            set_uint_list_member(doc, wstring_from_utf16(u"SubEl"), rows.number.used_part());
  for (int k = 0; k < 5 && ok; ++k) {
    ok = set_json_member_number_list(doc, wstring_from_utf16(kPositionKeys[k]), rows.position[k].used_part(), false);
  }
  return ok ? write_json_value(doc) : WString();
}

bool report_cant_save(const WString& path) noexcept {
  print_message(prefixed_text(kTextCantSaveFile, path));
  return false;
}

}  // namespace

bool export_electrodes(const WString& electrode_path, const WString& output_path) noexcept {
  WStringArray lines;
  if (!read_text_file_lines(lines, copy_wstring(electrode_path))) {
    print_message(prefixed_text(kTextCantLoadFile, electrode_path));
    return false;
  }
  ElectrodeRows rows;
  WString text;
  if (read_block(lines, rows)) text = electrodes_document(rows);
  if (text.is_empty_text()) {
    print_error(message_table().error_memory);
    return false;
  }
  TextFile out;
  if (!out.open_replacing(output_path)) return report_cant_save(output_path);
  if (!out.write_text(text)) return report_cant_save(output_path);
  if (!out.commit()) return report_cant_save(output_path);
  return true;
}
