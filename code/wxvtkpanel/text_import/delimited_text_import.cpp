/*
 * Turns delimited text, held in memory or read from a file, into rows of cells and then into
 * columns of numbers or texts. Both parse routes share one walk: each_line yields the lines of the
 * chosen range, each_kept_row filters and splits them, and its callback stores or converts the
 * cells. split_lines keeps the rows for column_values and column_texts, while read_column_values
 * streams numbers without storing rows. An empty file_path selects the lines in memory. Column
 * choices live in excluded_columns and column_order, which reset_columns refits when a parse finds
 * another width.
 */
#include "code/wxvtkpanel/text_import/delimited_text_import.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/ascii_text.h"
#include "core/number_parse.h"
#include "core/number_scan.h"
#include "core/progress_node.h"
#include "core/text_file.h"

namespace {

// A cell as a place in its line, so splitting copies no text; it has a meaning only beside the
// line it was cut from.
struct CellSpan {
  uint64_t start = 0;
  uint64_t length = 0;
};

// The words of a filter box, A-Z folded; none when the box is off.
std::vector<std::u16string> filter_words(bool enabled, const WString& text) {
  std::vector<std::u16string> words;
  if (!enabled) return words;
  WStringArray split;
  split_whitespace(copy_wstring(text), split);
  for (uint64_t i = 0; i < split.count; ++i) {
    std::u16string word(split[i].view());
    for (char16_t& c : word) c = fold_ascii(c);
    words.push_back(std::move(word));
  }
  return words;
}

// A plain substring search: the word "end" also hits "weekend". The caller must fold the line, as
// the words are folded already.
bool contains_any(std::u16string_view folded_line, const std::vector<std::u16string>& words) {
  for (const std::u16string& word : words)
    if (folded_line.find(word) != std::u16string_view::npos) return true;
  return false;
}

// Keeps a reference to the options and a view of their separator text, so the options must outlive
// the splitter unchanged. The cell list is reused: the result of split holds until the next call.
class LineSplitter {
 public:
  explicit LineSplitter(const ImportOptions& options) : options_(options), custom_(options.custom_separators.view()) {}

  // The cells of line as spans; a line always has at least one cell.
  const std::vector<CellSpan>& split(std::u16string_view line) {
    cells_.assign(1, CellSpan{0, 0});
    bool previous_separator = false;
    for (uint64_t i = 0; i < line.size(); ++i) {
      if (is_separator(line[i])) {
        // Grouping lets a run of separators count as one: "a,,b" gives three cells ungrouped and
        // two grouped. A separator at the start of a line opens a second cell even with grouping,
        // so the first is then empty.
        if (!(options_.group && previous_separator)) cells_.push_back(CellSpan{i + 1, 0});
        previous_separator = true;
        continue;
      }
      CellSpan& last = cells_.back();
      // The start is set at the first character because grouped separators may lie between: in a
      // grouped "a,,b" the second cell was opened at 2, but its text starts at 3.
      if (last.length == 0) last.start = i;
      ++last.length;
      previous_separator = false;
    }
    return cells_;
  }

 private:
  bool is_separator(char16_t c) const {
    if ((c == u'\t' && options_.tab) || (c == u',' && options_.comma) || (c == u';' && options_.semicolon) ||
        (c == u' ' && options_.space))
      return true;
    // The line's letter is folded; the custom characters compare as typed.
    return options_.custom && custom_.find(fold_ascii(c)) != std::u16string_view::npos;
  }

  const ImportOptions& options_;
  std::u16string_view custom_;
  std::vector<CellSpan> cells_;
};

bool store_row(WStringArray& row, std::u16string_view line, const std::vector<CellSpan>& cells) {
  if (!row.resize(cells.size())) return false;
  for (size_t c = 0; c < cells.size(); ++c) {
    if (cells[c].length != 0) row[c] = wstring_from_utf16(line.substr(cells[c].start, cells[c].length));
  }
  return true;
}

// A row that ends before the column counts as empty there, so short rows do not keep a column
// alive.
bool cell_is_empty(const WStringArray& row, uint64_t column) {
  return column >= row.count || row[column].is_empty_text();
}

void remove_empty_columns(WStringRows& rows) {
  uint64_t width = 0;
  for (uint64_t r = 0; r < rows.count; ++r) width = std::max(width, rows[r].count);
  // Goes from right to left, so that erasing a column leaves the indexes still to be checked as
  // they were: with 1 and 3 empty, 3 goes first and 1 is still 1.
  for (uint64_t c = width; c-- > 0;) {
    bool empty = true;
    for (uint64_t r = 0; r < rows.count && empty; ++r) empty = cell_is_empty(rows[r], c);
    if (!empty) continue;
    for (uint64_t r = 0; r < rows.count; ++r)
      if (c < rows[r].count) rows[r].erase_at(c);
  }
}

constexpr std::u16string_view kSpaceAndTab = u" \t";

std::u16string_view trim_spaces_and_tabs(std::u16string_view s) {
  const size_t first = s.find_first_not_of(kSpaceAndTab);
  if (first == std::u16string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpaceAndTab) - first + 1);
}

// A cell's text after the per-cell options (trim, then quotes, then the
// decimal comma); scratch holds a text the options changed.
std::u16string_view processed_cell(std::u16string_view cell, const ImportOptions& o, std::u16string& scratch) {
  if (o.trim) cell = trim_spaces_and_tabs(cell);
  // Quotes are looked for inside outer blanks even when trimming is off: a quoted cell loses both,
  // an unquoted one keeps its blanks. Two characters are needed so that a lone quote is not taken
  // as its own partner.
  if (o.strip_quotes) {
    const std::u16string_view t = trim_spaces_and_tabs(cell);
    if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front())
      cell = t.substr(1, t.size() - 2);
  }
  if (o.decimal_comma) {
    // Blanks, signs, digits and exponent letters with exactly one ',' give
    // the same number with '.', when it reads as one.
    int commas = 0;
    for (char16_t c : cell) {
      if (c == u',') {
        ++commas;
      } else if (!(c == u'\t' || c == u' ' || c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || c == u'E' ||
                   c == u'e')) {
        return cell;
      }
    }
    // Two commas cannot be one decimal comma, so "1,234,5" stays as it is, while "1,5" becomes
    // "1.5".
    if (commas != 1) return cell;
    std::u16string text(cell);
    text[text.find(u',')] = u'.';
    double value = 0;
    if (scan_double(text.data(), text.size(), value)) {
      // The result now points into scratch, so callers use or copy it before they process the next
      // cell.
      scratch = std::move(text);
      cell = scratch;
    }
  }
  return cell;
}

bool has_cell_options(const ImportOptions& o) { return o.trim || o.strip_quotes || o.decimal_comma; }

double cell_value(std::u16string_view cell) {
  double v = std::numeric_limits<double>::quiet_NaN();
  // NaN is set again after a failed scan, whatever the scan may have left in v.
  if (!scan_double(cell.data(), cell.size(), v)) v = std::numeric_limits<double>::quiet_NaN();
  return v;
}

// Every how many lines a parse looks at the abort flag.
constexpr uint64_t kAbortCheckLines = 4096;

}  // namespace

void SeparatorCounts::add(std::u16string_view line) noexcept {
  for (char16_t c : line) {
    tabs += c == u'\t';
    commas += c == u',';
    semicolons += c == u';';
    spaces += c == u' ';
  }
}

// Strict comparisons let the earlier candidate win a tie, in the order tab, comma, semicolon,
// space: 4 commas and 4 semicolons give the comma. Text with none of them gives the tab.
ImportSeparator guess_separator(const SeparatorCounts& counts) noexcept {
  ImportSeparator best = ImportSeparator::kTab;
  uint64_t most = counts.tabs;
  if (counts.commas > most) best = ImportSeparator::kComma, most = counts.commas;
  if (counts.semicolons > most) best = ImportSeparator::kSemicolon, most = counts.semicolons;
  if (counts.spaces > most) best = ImportSeparator::kSpace;
  return best;
}

ImportSeparator guess_separator(const WStringArray& lines) {
  SeparatorCounts counts;
  for (uint64_t i = 0; i < lines.count; ++i) counts.add(lines[i].view());
  return guess_separator(counts);
}

bool DelimitedTextImport::open_file(WString path) {
  ProgressNode progress;
  return open_file(progress, std::move(path));
}

bool DelimitedTextImport::open_file(ProgressNode& progress, WString path) {
  // The old source goes first, so a failed open leaves no lines and no file. The new totals are
  // gathered in locals and stored only once the read has succeeded.
  lines.release();
  file_path.release();
  file_lines = 0;
  file_separators = SeparatorCounts();
  uint64_t count = 0;
  SeparatorCounts counts;
  const bool read = for_each_text_line(progress, copy_wstring(path), LineEnds::kLf, [&](std::u16string_view line) noexcept {
    ++count;
    counts.add(line);
    return true;
  });
  if (!read) return false;
  file_path = std::move(path);
  file_lines = count;
  file_separators = counts;
  return true;
}

ImportSeparator DelimitedTextImport::separator_guess() const {
  return file_path.is_empty_text() ? guess_separator(lines) : guess_separator(file_separators);
}

template <class Visit>
bool DelimitedTextImport::each_line(ProgressNode& progress, int64_t first, int64_t end, Visit&& visit) const {
  if (end <= first) return !progress_run_aborted(progress);
  if (file_path.is_empty_text()) {
    for (int64_t i = first; i < end; ++i) {
      // True at the first line of the range and then every 4096 lines, so an abort set beforehand
      // stops the walk before any visit.
      if (static_cast<uint64_t>(i - first) % kAbortCheckLines == 0 && progress_run_aborted(progress)) return false;
      if (!visit(i, lines[static_cast<uint64_t>(i)].view())) break;
    }
    return true;
  }
  int64_t index = 0;
  return for_each_text_line(progress, copy_wstring(file_path), LineEnds::kLf, [&](std::u16string_view line) noexcept {
    // A file is read from its beginning, so lines before first are counted and passed over;
    // returning false at end stops the read there.
    const int64_t i = index++;
    if (i < first) return true;
    return i < end && visit(i, line);
  });
}

template <class Keep>
bool DelimitedTextImport::each_kept_row(ProgressNode& progress, const ImportOptions& options, uint64_t limit,
                                        Keep&& keep) const {
  const std::vector<std::u16string> skip = filter_words(options.skip, options.skip_words);
  const std::vector<std::u16string> keep_words = filter_words(options.keep, options.keep_words);
  const int64_t first = std::max<int64_t>(options.first_line, 0);
  // last_line is inclusive, end is not: first_line 2 and last_line 4 of ten lines visit 2, 3 and
  // 4.
  const int64_t end = std::min<int64_t>(options.last_line + 1, static_cast<int64_t>(line_count()));
  LineSplitter splitter(options);
  std::u16string folded;
  uint64_t kept = 0;
  uint64_t reference_cells = 0;
  bool stored = true;
  const bool read = each_line(progress, first, end, [&](int64_t, std::u16string_view line) {
    if (kept >= limit) return false;
    if (!skip.empty() || !keep_words.empty()) {
      folded.assign(line);
      for (char16_t& c : folded) c = fold_ascii(c);
      // Skip words win over keep words: a line holding both is dropped. Both are tested on the
      // whole line, before it is split.
      if (!skip.empty() && contains_any(folded, skip)) return true;
      if (!keep_words.empty() && !contains_any(folded, keep_words)) return true;
    }
    const std::vector<CellSpan>& cells = splitter.split(line);
    // The first line that passes the filters sets the cell count that the inconsistent option
    // holds later lines to.
    if (kept == 0) reference_cells = cells.size();
    if (options.inconsistent && cells.size() != reference_cells) return true;
    // Reaching the limit also stops the walk, so a failed keep is noted in stored to tell the two
    // apart.
    if (!keep(line, cells)) return stored = false;
    ++kept;
    return true;
  });
  return read && stored;
}

bool DelimitedTextImport::split_lines(const ImportOptions& options, bool final_parse) {
  const int64_t first = std::max<int64_t>(options.first_line, 0);
  const int64_t end = std::min<int64_t>(options.last_line + 1, static_cast<int64_t>(line_count()));
  uint64_t room = end > first ? static_cast<uint64_t>(end - first) : 0;
  if (!final_parse) room = std::min(room, kImportPreviewRows);
  rows.release();
  if (!rows.resize(room)) return false;

  ProgressNode progress;
  uint64_t kept = 0;
  bool stored = true;
  // A file that cannot be read again gives the rows read so far.
  each_kept_row(progress, options, room, [&](std::u16string_view line, const std::vector<CellSpan>& cells) {
    if (!store_row(rows[kept], line, cells)) return stored = false;
    ++kept;
    return true;
  });
  if (!stored) {
    rows.release();
    return false;
  }
  rows.keep_first(kept);

  // The cell options come before the blank-line cut, because a last line of blanks may become
  // empty only through them. The columns are counted last, on the rows that remain.
  post_process(options);
  // Blank lines at the end of the file.
  uint64_t n = rows.count;
  while (n > 0 && rows[n - 1].count == 1 && rows[n - 1][0].is_empty_text()) --n;
  rows.keep_first(n);

  reset_columns(column_count(), final_parse);
  return true;
}

void DelimitedTextImport::post_process(const ImportOptions& options) {
  if (options.remove_empty) remove_empty_columns(rows);
  if (!has_cell_options(options)) return;
  std::u16string scratch;
  for (uint64_t r = 0; r < rows.count; ++r) {
    for (uint64_t c = 0; c < rows[r].count; ++c) {
      WString& cell = rows[r][c];
      const std::u16string_view kept = processed_cell(cell.view(), options, scratch);
      // Unchanged cells are left alone. The new text is built before the assignment, so kept may
      // be a view into the very cell being replaced.
      if (kept != cell.view()) cell = wstring_from_utf16(kept);
    }
  }
}

void DelimitedTextImport::reset_columns(uint64_t columns, bool final_parse) {
  // Picks refer to a table of the old width, so another width drops them; with three or more
  // columns the requested names then go to columns 0, 1, 2 and so on. The same width keeps picks
  // and exclusions.
  if (columns != excluded_columns.count) {
    column_order.release();
    if (columns >= 3 && column_order.resize(requested_names.count)) column_order.iota();
  }
  if (excluded_columns.count == columns) return;
  // A preview of another width starts with no exclusions. The final parse keeps the choices for
  // the columns that remain and includes added ones: flags 0, 1, 0 grow to 0, 1, 0, 0, 0 for five
  // columns.
  if (!final_parse || excluded_columns.count == 0) {
    excluded_columns.resize(columns);  // zero bytes
    return;
  }
  if (columns < excluded_columns.count) {
    excluded_columns.keep_first(columns);
  } else {
    excluded_columns.push_n(0, columns - excluded_columns.count);
  }
}

uint64_t DelimitedTextImport::column_count() const {
  uint64_t width = 0;
  for (uint64_t r = 0; r < rows.count; ++r) width = std::max(width, rows[r].count);
  return width;
}

uint64_t DelimitedTextImport::included_column_count() const {
  uint64_t n = 0;
  for (uint64_t c = 0; c < excluded_columns.count; ++c) n += excluded_columns[c] == 0;
  return n;
}

void DelimitedTextImport::toggle_exclusion(int64_t column) {
  // Excluding and naming are separate ways to choose columns, so a toggle has no effect while
  // columns are being named.
  if (naming_columns() || column < 0 || static_cast<uint64_t>(column) >= excluded_columns.count) return;
  excluded_columns[static_cast<uint64_t>(column)] ^= 1;
}

// Picking a column that is already picked clears all picks. Otherwise it takes the next name, and
// beyond the number of names the oldest pick drops out: with two names, picks 0 and 1 followed by
// 4 leave 1 and 4, so the first name moves to column 1.
void DelimitedTextImport::pick_column(int64_t column) {
  if (!naming_columns() || column < 0) return;
  for (uint64_t k = 0; k < column_order.count; ++k) {
    if (column_order[k] == column) {
      column_order.release();
      return;
    }
  }
  column_order.push_back(column);
  while (column_order.count > requested_names.count) column_order.erase_at(0);
}

WString DelimitedTextImport::column_label(uint64_t column) const {
  if (naming_columns()) {
    for (uint64_t k = 0; k < column_order.count && k < requested_names.count; ++k)
      if (column_order[k] == static_cast<int64_t>(column)) return copy_wstring(requested_names[k]);
  }
  return wstring_from_utf16(u" ");
}

bool DelimitedTextImport::requested_column(uint64_t k, uint64_t& column) const {
  if (naming_columns()) {
    if (k >= column_order.count || column_order[k] < 0) return false;
    column = static_cast<uint64_t>(column_order[k]);
    return true;
  }
  // Without names, k counts the included columns only: with flags 0, 1, 0, 0, k = 1 gives column
  // 2.
  uint64_t seen = 0;
  for (uint64_t c = 0; c < excluded_columns.count; ++c) {
    if (excluded_columns[c] != 0) continue;
    if (seen++ == k) {
      column = c;
      return true;
    }
  }
  return false;
}

// Holds one number per row, NaN where the row is too short or the cell is no number, so columns
// stay aligned by row. A request that no column answers gives an empty list.
DoubleArray DelimitedTextImport::column_values(uint64_t k) const {
  DoubleArray values;
  uint64_t column = 0;
  if (!requested_column(k, column) || !values.resize(rows.count)) return values;
  for (uint64_t r = 0; r < rows.count; ++r)
    values[r] = column < rows[r].count ? cell_value(rows[r][column].view()) : std::numeric_limits<double>::quiet_NaN();
  return values;
}

WStringArray DelimitedTextImport::column_texts(uint64_t k) const {
  WStringArray texts;
  uint64_t column = 0;
  if (!requested_column(k, column) || !texts.resize(rows.count)) return texts;
  for (uint64_t r = 0; r < rows.count; ++r)
    if (column < rows[r].count) texts[r] = copy_wstring(rows[r][column]);
  return texts;
}

namespace {

// Where the cells of a row land once the columns empty in every row are
// removed: before[c] counts the kept columns below raw column c.
struct ColumnMap {
  bool removing = false;
  Int64Array before;  // removing only: one more entry than raw columns

  // The number of kept columns among a row's first raw_cells. With columns 0, 2 and 3 of four
  // filled, before is 0, 1, 1, 2, 3, so a row of two cells has width 1.
  uint64_t width(uint64_t raw_cells) const {
    if (!removing) return raw_cells;
    return static_cast<uint64_t>(before[std::min<uint64_t>(raw_cells, before.count - 1)]);
  }
  // The raw column of column c, or INT64_MAX when no row has it.
  int64_t raw_of(int64_t c) const {
    if (!removing) return c;
    // Column c is the raw column where the count steps from c to c + 1: for before 0, 1, 1, 2, 3,
    // c = 1 gives raw column 2.
    for (uint64_t raw = 0; raw + 1 < before.count; ++raw)
      if (before[raw] == c && before[raw + 1] == c + 1) return static_cast<int64_t>(raw);
    return INT64_MAX;
  }
};

// Differs from the INT64_MAX of raw_of: a request with no column gets no values at all, while a
// column that no row reaches gets NaN for each row.
constexpr int64_t kNoColumn = -1;

}  // namespace

// Gives the numbers the final parse and column_values would, but in one to three passes over the
// lines: one to find empty columns if they are to go, one for the values, and a repeat if the
// column choice changed. A failed or aborted read, or a lack of memory, gives false with values
// empty.
bool DelimitedTextImport::read_column_values(ProgressNode& progress, const ImportOptions& options, uint64_t count,
                                             DynArray<DoubleArray>& values) {
  values.release();
  ColumnMap map;
  if (options.remove_empty) {
    // A column counts as empty only after every row was seen: a pass of its own.
    ByteArray filled;
    const bool read = each_kept_row(progress, options, UINT64_MAX,
                                    [&](std::u16string_view, const std::vector<CellSpan>& cells) {
                                      if (filled.count < cells.size() && !filled.push_n(0, cells.size() - filled.count))
                                        return false;
                                      // The length is taken before the cell options, so a cell of
                                      // blanks or of empty quotes still keeps its column.
                                      for (size_t c = 0; c < cells.size(); ++c)
                                        if (cells[c].length != 0) filled[c] = 1;
                                      return true;
                                    });
    if (!read || !map.before.push_back(0)) return false;
    for (uint64_t c = 0; c < filled.count; ++c)
      if (!map.before.push_back(map.before[c] + filled[c])) return false;
    map.removing = true;
  }
  const auto wanted_columns = [&](Int64Array& raw) {
    raw.release();
    for (uint64_t k = 0; k < count; ++k) {
      uint64_t column = 0;
      if (!raw.push_back(requested_column(k, column) ? map.raw_of(static_cast<int64_t>(column)) : kNoColumn))
        return false;
    }
    return true;
  };
  // One pass over the rows: the wanted raw columns as numbers, the width
  // of the table. Blank rows wait until a row follows: at the end they go.
  uint64_t width = 0;
  DynArray<DoubleArray> out;
  const auto value_pass = [&](const Int64Array& raw) {
    width = 0;
    out.release();
    if (!out.resize(count)) return false;
    uint64_t blanks = 0;
    std::u16string scratch;
    const auto push = [&](uint64_t k, double v, uint64_t n) { return out[k].push_n(v, n); };
    const auto take = [&](std::u16string_view line, const std::vector<CellSpan>& cells) {
      const auto text = [&](uint64_t c) {
        return processed_cell(line.substr(cells[c].start, cells[c].length), options, scratch);
      };
      const uint64_t row_width = map.width(cells.size());
      // A row whose only cell is empty after the options is held back and counts only when another
      // row follows: the lines "1", "", "2", "" give 1, NaN, 2.
      if (row_width == 1 && text(static_cast<uint64_t>(map.raw_of(0))).empty()) {
        ++blanks;
        return true;
      }
      constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
      if (blanks != 0) width = std::max<uint64_t>(width, 1);
      width = std::max(width, row_width);
      for (uint64_t k = 0; k < count; ++k) {
        if (raw[k] == kNoColumn) continue;
        // The held-back rows go in before this row's value in each wanted column, so blanks may be
        // cleared only after the loop; otherwise the columns would differ in length.
        if (blanks != 0 && !push(k, kNaN, blanks)) return false;
        const uint64_t c = static_cast<uint64_t>(raw[k]);
        if (!push(k, c < cells.size() ? cell_value(text(c)) : kNaN, 1)) return false;
      }
      blanks = 0;
      return true;
    };
    return each_kept_row(progress, options, UINT64_MAX, take);
  };
  Int64Array guessed, settled;
  // The first pass works from the present column choice, because the table's width is known only
  // at its end.
  if (!wanted_columns(guessed) || !value_pass(guessed)) return false;
  // The table's width may renew the column order, as the final parse does.
  reset_columns(width, true);
  if (!wanted_columns(settled)) return false;
  bool same = guessed.count == settled.count;
  // If the new width changed the choice, the rows are read again: picks 2, 0, 1 made on three
  // columns become 0, 1, 2 when the table turns out to have five.
  for (uint64_t k = 0; same && k < settled.count; ++k) same = guessed[k] == settled[k];
  if (!same && !value_pass(settled)) return false;
  values = std::move(out);
  return true;
}
