#include "ert/project/project_reader.h"

#include <string_view>
#include <utility>

#include "core/ascii_text.h"
#include "core/message_table.h"
#include "core/number_parse.h"
#include "core/path.h"
#include "core/report.h"
#include "core/text_builder.h"
#include "core/text_file.h"
#include "ert/project/project_assembly.h"
#include "ert/project/project_keys.h"
#include "ert/project/project_validators.h"

namespace {

constexpr std::u16string_view kFamilyWord = u"sorvane";
constexpr std::u16string_view kRunComplete = u"run complete";
constexpr std::u16string_view kExpectedTag = u"Error: Expected a tag";
constexpr std::u16string_view kUnexpectedTag = u"Error: Unexpected tag ";
constexpr std::u16string_view kWrongLineLength = u"Error: Wrong line length";
constexpr std::u16string_view kUnknownTag = u"Warning: Skipped Unknown Tag ";
// Blocks grow by this fraction of the file's lines at a time.
constexpr uint64_t kGrowthParts = 10;

enum class Block { kNone, kElectrodes, kData, kSurface, kMeshNodes, kModel };

// The key of a tag line (without its '#'): the characters before the first
// '=' that are not blanks, ASCII letters lower-cased. The value: what
// follows the '=', up to the first '!'. false when memory runs out.
bool split_tag(std::u16string_view tag, WString& key, WString& value) {
  const size_t eq = tag.find(u'=');
  const bool any = !is_blank_text(tag.substr(0, eq));
  key = folded_key(tag);
  std::u16string_view v = eq == std::u16string_view::npos ? std::u16string_view() : tag.substr(eq + 1);
  v = v.substr(0, v.find(u'!'));
  value = wstring_from_utf16(v);
  return (!any || key.has_data()) && (v.empty() || value.has_data());
}

class KeywordReader {
 public:
  KeywordReader(ProgressNode& node, RunSettings& settings, uint64_t growth)
      : node_(node), settings_(settings), growth_(growth) {}

  ProjectBlocks blocks;

  // Line i of the file; false after an error was reported.
  bool read_line(const WStringArray& lines, uint64_t i) {
    const std::u16string_view line = trimmed(lines.data[i].view());
    if (skipped(line)) return true;
    if (line[0] == u'#') {
      const Block before = open_;
      if (!read_tag(line)) return false;
      if (open_ != before && open_ != Block::kNone) block_rows_ = rows_ahead(lines, i + 1);
      return true;
    }
    return read_row(line);
  }

 private:
  bool skipped(std::u16string_view line) const {
    return line.empty() || line[0] == u'!' || (blocks.wdat && same_text_ignoring_case(line, kRunComplete));
  }

  // The rows from line `from` to the next tag: a block opened there takes
  // them in one allocation instead of growing (and moving its cells) step
  // by step.
  uint64_t rows_ahead(const WStringArray& lines, uint64_t from) const {
    uint64_t rows = 0;
    for (uint64_t k = from; k < lines.count; ++k) {
      const std::u16string_view line = trimmed(lines.data[k].view());
      if (skipped(line)) continue;
      if (line[0] == u'#') break;
      ++rows;
    }
    return rows;
  }

  bool fail_with_line(std::u16string_view text, std::u16string_view line) {
    report_error(text);
    return fail_with_error(node_, line);
  }

  bool read_tag(std::u16string_view line) {
    if (line.size() == 1) return true;
    WString key, value;
    if (!split_tag(line.substr(1), key, value)) return fail_with_memory_error(node_);
    bool handled = false;
    if (!block_tag(key, handled)) return false;
    if (handled) return true;
    switch (store_project_setting(settings_, key, value)) {
      case SettingResult::kStored:
      case SettingResult::kIgnored:
        return true;
      case SettingResult::kUnknown:
        report_message(concat_wstring(wstring_from_utf16(kUnknownTag), key));
        return true;
      case SettingResult::kRefused:
        break;
    }
    return fail_quietly(node_);
  }

  // The header, version and date lines and the block tags. handled is set
  // when the key is one of them; false after an error.
  bool block_tag(const WString& key, bool& handled) {
    const std::u16string_view k = key.view();
    handled = true;
    if (k.substr(0, kFamilyWord.size()) == kFamilyWord) return true;
    if (k == u"version_number" || k == u"date") return true;
    struct Tag {
      std::u16string_view word;
      Block needs;  // the block that must be open (kNone: none)
      Block opens;  // the block open afterwards
      bool new_surface;
    };
    static constexpr Tag kTags[] = {
        {u"elec_start", Block::kNone, Block::kElectrodes, false},
        {u"elec_end", Block::kElectrodes, Block::kNone, false},
        {u"data_start", Block::kNone, Block::kData, false},
        {u"data_end", Block::kData, Block::kNone, false},
        {u"topo_start", Block::kNone, Block::kSurface, true},
        {u"topo_end", Block::kSurface, Block::kNone, false},
        {u"layer_start", Block::kNone, Block::kSurface, true},
        {u"layer_end", Block::kSurface, Block::kNone, false},
        {u"mesh_node_start", Block::kNone, Block::kMeshNodes, false},
        {u"mesh_node_end", Block::kMeshNodes, Block::kNone, false},
        {u"model_start", Block::kNone, Block::kModel, false},
        {u"model_end", Block::kModel, Block::kNone, false},
    };
    for (const Tag& t : kTags) {
      if (k != t.word) continue;
      if (open_ != t.needs) return fail_with_error(node_, concat_wstring(wstring_from_utf16(kUnexpectedTag), key));
      open_ = t.opens;
      if (t.new_surface) {
        ++surface_;
        if (k == u"topo_start" && blocks.topography < 0) blocks.topography = surface_;
      }
      return true;
    }
    handled = false;
    return true;
  }

  bool read_row(std::u16string_view line) {
    switch (open_) {
      case Block::kNone:
        return fail_with_error(node_, kExpectedTag);
      case Block::kElectrodes:
        return text_row(blocks.electrodes, line);
      case Block::kData:
        return text_row(blocks.data, line);
      case Block::kSurface:
        return number_row(surface_rows(), line);
      case Block::kMeshNodes:
        return number_row(&blocks.mesh_nodes, line);
      case Block::kModel:
        return number_row(&blocks.model, line);
    }
    return false;
  }

  bool text_row(TextRows& rows, std::u16string_view line) {
    WString text = wstring_from_utf16(line);
    WStringArray cells;
    if (!text.has_data() || !split_whitespace(std::move(text), cells)) return fail_with_memory_error(node_);
    if (!cells.has_data()) return fail_with_line(kNoValidValue, line);
    return append_row(rows, cells, line);
  }

  bool number_row(NumberRows* rows, std::u16string_view line) {
    if (rows == nullptr) return fail_with_memory_error(node_);
    warn_decimal_separator(line, blocks.decimal_warning_pending);
    WString text = wstring_from_utf16(line);
    if (!text.has_data()) return fail_with_memory_error(node_);
    DoubleArray values;
    // A row must hold at least one number.
    if (!parse_double_list(std::move(text), values) || !values.has_data()) return fail_with_line(kNoValidValue, line);
    return append_row(*rows, values, line);
  }

  template <class T>
  bool append_row(RowBlock<T>& rows, DynArray<T>& cells, std::u16string_view line) {
    if (rows.used != 0 && cells.count != rows.width()) return fail_with_line(kWrongLineLength, line);
    const uint64_t step = rows.rows.rows == 0 && block_rows_ > 0 ? block_rows_ : growth_;
    if (!rows.append(cells, step)) return fail_with_memory_error(node_);
    return true;
  }

  // The rows of the current surface; the list grows to hold it. null when
  // memory runs out.
  NumberRows* surface_rows() {
    const uint64_t wanted = static_cast<uint64_t>(surface_) + 1;
    while (blocks.surfaces.count < wanted) {
      if (!blocks.surfaces.append(NumberRows())) return nullptr;
    }
    return &blocks.surfaces.data[surface_];
  }

  ProgressNode& node_;
  RunSettings& settings_;
  uint64_t growth_;
  uint64_t block_rows_ = 0;  // rows ahead of the block opened last
  Block open_ = Block::kNone;
  int64_t surface_ = -1;
};

bool is_wdat(const WString& path) {
  WString extension = file_extension(path);
  return same_text_ignoring_case(extension.view(), u"wdat");
}

}  // namespace

bool read_project_keyvalue(ProgressNode& node, const WString& path, RunSettings& settings,
                           ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, SurfaceSet& surfaces,
                           MeshModel& mesh, SolverWorkRecord&, InversionWorkArrays&) noexcept {
  if (progress_root().aborted.load() || node.aborted.load()) return false;
  reset_progress(node);

  WStringArray lines;
  if (!read_text_file_lines(lines, copy_wstring(path))) return fail_with_load_error(node, path);
  const uint64_t line_count = lines.count;
  uint64_t growth = line_count / kGrowthParts;
  if (growth == 0) growth = 1;
  if (!start_progress_steps(node, line_count + 1) || node.aborted.load()) return false;

  KeywordReader reader(node, settings, growth);
  reader.blocks.wdat = is_wdat(path);
  for (uint64_t i = 0; i < line_count; ++i) {
    // The root is watched as well: a caller may read on a node of its own.
    if (node.aborted.load() || progress_root().aborted.load()) return false;
    set_progress_step(node, i);
    if (!reader.read_line(lines, i)) return false;
    lines.data[i].release();  // the blocks hold what is kept of the line
  }
  lines.release();
  if (node.aborted.load() || progress_root().aborted.load()) return false;
  set_progress_step(node, line_count);
  return assemble_project(node, path, reader.blocks, settings, electrodes, quadrupoles, surfaces, mesh);
}
