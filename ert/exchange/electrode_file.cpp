#include "ert/exchange/electrode_file.h"

#include "core/grow_buffer.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/number_parse.h"
#include "core/report.h"
#include "core/text_file.h"
#include "ert/model/column_length.h"

namespace {


// The data rows read so far, column by column.
struct FileRows {
  uint64_t layout = 0;  // words per data row: 3 or 5 once the first is seen
  uint64_t n = 0;
  // The table's cable names (none when it holds no electrode), then the
  // file's names it did not know, in order of first use.
  WStringArray names;
  GrowBuffer<int64_t> cable;  // position in names; 5-word layout only
  GrowBuffer<int64_t> id;
  GrowBuffer<double> x, y, z;
};

// Position of name in names, appending it when it is not there; -1 when
// memory runs out.
int64_t cable_position(WStringArray& names, const WString& name) {
  const uint64_t n = length_of(names);
  for (uint64_t k = 0; k < n; ++k) {
    if (names.data[k].equals(name)) return static_cast<int64_t>(k);
  }
  if (!names.push_back(name)) return -1;
  return static_cast<int64_t>(n);
}

enum class RowResult { kIgnored, kStored, kBadNumber, kNoMemory };

bool is_ignored_line(const WString& line) { return line.is_empty_text() || line.data[0] == u'#'; }

RowResult read_row(FileRows& rows, const WString& line) {
  WString text = copy_wstring(line);
  WStringArray words;
  if (text.is_empty_text() || !split_whitespace(std::move(text), words)) return RowResult::kNoMemory;
  const uint64_t w = length_of(words);
  if (rows.layout == 0 ? (w != 3 && w != 5) : w != rows.layout) return RowResult::kIgnored;
  rows.layout = w;

  const uint64_t first_coordinate = w - 3;
  double v[3];
  for (uint64_t k = 0; k < 3; ++k) {
    if (!parse_double(std::move(words.data[first_coordinate + k]), v[k])) return RowResult::kBadNumber;
  }
  int64_t id = static_cast<int64_t>(rows.n);
  if (w == 5) {
    uint64_t number = 0;
    if (!parse_uint64(std::move(words.data[1]), number)) return RowResult::kBadNumber;
    // Files count from 1; 0 wraps to -1, which a writer shows as 0 again.
    id = static_cast<int64_t>(number - 1);
  }
  bool ok = rows.id.push(id) && rows.x.push(v[0]) && rows.y.push(v[1]) && rows.z.push(v[2]);
  if (ok && w == 5) {
    const int64_t cable = cable_position(rows.names, words.data[0]);
    ok = cable >= 0 && rows.cable.push(cable);
  }
  if (!ok) return RowResult::kNoMemory;
  ++rows.n;
  return RowResult::kStored;
}

// The twelve columns of the file's electrodes.
bool build_columns(FileRows& rows, ElectrodeColumns& c) {
  const uint64_t n = rows.n;
  if (rows.layout == 3) {
    const int64_t cable = cable_position(rows.names, format_value(int64_t{1}, u"", u"I64u"));
    if (cable < 0 || !c.cable_index.push_n(cable, n)) return false;
  } else {
    c.cable_index = rows.cable.used_part();
  }
  c.x = rows.x.used_part();
  c.y = rows.y.used_part();
  c.z = rows.z.used_part();
  c.electrode_id = rows.id.used_part();
  return length_of(c.cable_index) == n && length_of(c.x) == n && length_of(c.y) == n && length_of(c.z) == n &&
         length_of(c.electrode_id) == n && c.terrain_elevation.assign(c.z) && c.tx.push_n(1, n) &&
         c.rx.push_n(1, n) && c.remote.push_n(0, n) && c.borehole.push_n(0, n) && c.skip.push_n(0, n) &&
         c.roll.push_n(0, n);
}

}  // namespace

bool load_electrodes(ProgressNode& node, ElectrodeTable& table, const WString& path) noexcept {
  if (progress_root().aborted.load() || node.aborted.load()) return false;
  reset_progress(node);

  WStringArray lines;
  if (!read_text_file_lines(lines, copy_wstring(path))) return fail_with_load_error(node, path);
  if (node.aborted.load()) return false;
  start_progress_steps(node, lines.count);

  FileRows rows;
  if (table.count != 0 && !rows.names.assign(table.cable_names)) return fail_with_memory_error(node);
  for (uint64_t j = 0; j < length_of(lines); ++j) {
    if (node.aborted.load()) return false;
    set_progress_step(node, j);
    if (is_ignored_line(lines.data[j])) continue;
    switch (read_row(rows, lines.data[j])) {
      case RowResult::kBadNumber:
        return fail_with_error(node, wstring_from_utf16(kNoValidValue));
      case RowResult::kNoMemory:
        return fail_with_memory_error(node);
      default:
        break;
    }
  }

  if (rows.n != 0) {
    ElectrodeColumns columns;
    if (!build_columns(rows, columns)) return fail_with_memory_error(node);
    if (!append_electrode_columns(table, columns)) {
      abort_progress(node);  // the shortage is reported already
      return false;
    }
    table.cable_names = std::move(rows.names);
  }
  return complete_progress(node);
}
