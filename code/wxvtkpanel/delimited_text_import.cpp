/*
 * Cuts lines of text into rows of cells and hands out chosen columns as numbers or texts.
 * split_lines fills rows from lines, lets post_process edit the cells and then has reset_columns
 * fit the exclusions and picked columns to the new width, so it must run before anything that
 * reads columns. requested_column turns the caller's k into a table column, through column_order
 * when names were requested and otherwise by counting the columns not excluded. column_values and
 * column_texts both go through it, so they agree on what k means.
 */
#include "code/wxvtkpanel/delimited_text_import.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/ascii_text.h"
#include "core/number_parse.h"
#include "core/number_scan.h"

namespace {

// A position within the line being split, not a copy of its text, so it is meaningful only
// together with that line.
struct CellSpan {
  uint64_t start = 0;
  uint64_t length = 0;
};

// The words of a filter box, A-Z folded; none when the box is off.
std::vector<std::u16string> filter_words(bool enabled, const WString& text) {
  // An empty result means no filter, which is also what a ticked box with only blanks in it gives.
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

// Matches anywhere in the line, so "art" also finds "start". No words means no match, which is why
// split_lines tests for an empty keep list first.
bool contains_any(std::u16string_view folded_line, const std::vector<std::u16string>& words) {
  for (const std::u16string& word : words)
    if (folded_line.find(word) != std::u16string_view::npos) return true;
  return false;
}

// Keeps a reference to the options and a view of their custom separators, so the options must
// outlive it. The list returned by split is reused and holds only until the next call.
class LineSplitter {
 public:
  explicit LineSplitter(const ImportOptions& options) : options_(options), custom_(options.custom_separators.view()) {}

  // The cells of line as spans; a line always has at least one cell.
  const std::vector<CellSpan>& split(std::u16string_view line) {
    cells_.assign(1, CellSpan{0, 0});
    bool previous_separator = false;
    for (uint64_t i = 0; i < line.size(); ++i) {
      if (is_separator(line[i])) {
        // With commas, "a,,b" gives three cells, the middle one empty; grouped, it gives two. A
        // separator at the start or end of the line still makes an empty cell when grouped.
        if (!(options_.group && previous_separator)) cells_.push_back(CellSpan{i + 1, 0});
        previous_separator = true;
        continue;
      }
      CellSpan& last = cells_.back();
      // The start is set again at the first character because grouped separators may have moved
      // it: in grouped "a,,b" the second cell was opened at 2 but begins at 3.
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

bool cell_is_empty(const WStringArray& row, uint64_t column) {
  return column >= row.count || row[column].is_empty_text();
}

void remove_empty_columns(WStringRows& rows) {
  uint64_t width = 0;
  for (uint64_t r = 0; r < rows.count; ++r) width = std::max(width, rows[r].count);
  // Runs from right to left, so erasing a column does not shift those still to be checked. A row
  // too short to reach a column counts as empty there.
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

void trim_cell(WString& cell) {
  const std::u16string_view kept = trim_spaces_and_tabs(cell.view());
  // kept points into the cell's own buffer; the new string is complete before the assignment
  // replaces that buffer.
  if (kept.size() != cell.length()) cell = wstring_from_utf16(kept);
}

void strip_quotes(WString& cell) {
  const std::u16string_view t = trim_spaces_and_tabs(cell.view());
  // Removes one matching pair together with any blanks outside it; blanks inside stay. The length
  // test keeps a lone quote from matching itself.
  if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front())
    cell = wstring_from_utf16(t.substr(1, t.size() - 2));
}

// A cell of blanks, signs, digits and exponent letters with exactly one ','
// becomes the same number with '.', when it reads as one.
void convert_decimal_comma(WString& cell) {
  int commas = 0;
  for (char16_t c : cell.view()) {
    if (c == u',') {
      ++commas;
    } else if (!(c == u'\t' || c == u' ' || c == u'+' || c == u'-' || (c >= u'0' && c <= u'9') || c == u'E' ||
                 c == u'e')) {
      return;
    }
  }
  // "1,5" goes on to become "1.5", while "1,234,5" has two commas and stays as typed.
  if (commas != 1) return;
  std::u16string text(cell.view());
  text[text.find(u',')] = u'.';
  double value = 0;
  if (scan_double(text.data(), text.size(), value)) cell = wstring_from_utf16(text);
}

}  // namespace

ImportSeparator guess_separator(const WStringArray& lines) {
  uint64_t tabs = 0, commas = 0, semicolons = 0, spaces = 0;
  for (uint64_t i = 0; i < lines.count; ++i) {
    for (char16_t c : lines[i].view()) {
      tabs += c == u'\t';
      commas += c == u',';
      semicolons += c == u';';
      spaces += c == u' ';
    }
  }
  // Each later candidate must be strictly more frequent to win, so 3 commas against 3 semicolons
  // gives comma.
  ImportSeparator best = ImportSeparator::kTab;
  uint64_t most = tabs;
  if (commas > most) best = ImportSeparator::kComma, most = commas;
  if (semicolons > most) best = ImportSeparator::kSemicolon, most = semicolons;
  if (spaces > most) best = ImportSeparator::kSpace;
  return best;
}

bool DelimitedTextImport::split_lines(const ImportOptions& options, bool final_parse) {
  const std::vector<std::u16string> skip = filter_words(options.skip, options.skip_words);
  const std::vector<std::u16string> keep = filter_words(options.keep, options.keep_words);

  const int64_t first = std::max<int64_t>(options.first_line, 0);
  // last_line is inclusive, hence the 1 added; the end is then held to the lines that exist.
  const int64_t end = std::min<int64_t>(options.last_line + 1, static_cast<int64_t>(lines.count));
  uint64_t room = end > first ? static_cast<uint64_t>(end - first) : 0;
  if (!final_parse) room = std::min(room, kImportPreviewRows);
  rows.release();
  if (!rows.resize(room)) return false;

  LineSplitter splitter(options);
  std::u16string folded;
  uint64_t kept = 0;
  uint64_t reference_cells = 0;
  for (int64_t i = first; i < end && kept < room; ++i) {
    const std::u16string_view line = lines[static_cast<uint64_t>(i)].view();
    if (!skip.empty() || !keep.empty()) {
      folded.assign(line);
      for (char16_t& c : folded) c = fold_ascii(c);
      // Skip words win: a line that matches both lists is dropped.
      if (!skip.empty() && contains_any(folded, skip)) continue;
      if (!keep.empty() && !contains_any(folded, keep)) continue;
    }
    const std::vector<CellSpan>& cells = splitter.split(line);
    // The first line that passes the word filters sets the cell count; with inconsistent ticked,
    // later lines with another count are dropped.
    if (kept == 0) reference_cells = cells.size();
    if (options.inconsistent && cells.size() != reference_cells) continue;
    if (!store_row(rows[kept], line, cells)) {
      rows.release();
      return false;
    }
    ++kept;
  }
  // Room was made for every line in the range, so filtered lines leave unused rows at the end.
  rows.keep_first(kept);

  // Has to come before the blank rows are cut and the columns counted: trimming can turn a row of
  // blanks into an empty one, and removing columns changes the width.
  post_process(options);
  // Blank lines at the end of the file.
  uint64_t n = rows.count;
  while (n > 0 && rows[n - 1].count == 1 && rows[n - 1][0].is_empty_text()) --n;
  rows.keep_first(n);

  reset_columns(column_count(), final_parse);
  return true;
}

void DelimitedTextImport::post_process(const ImportOptions& options) {
  // Runs before trimming, so a column whose cells hold only spaces is not empty yet and stays.
  if (options.remove_empty) remove_empty_columns(rows);
  if (!options.trim && !options.strip_quotes && !options.decimal_comma) return;
  for (uint64_t r = 0; r < rows.count; ++r) {
    for (uint64_t c = 0; c < rows[r].count; ++c) {
      WString& cell = rows[r][c];
      if (options.trim) trim_cell(cell);
      if (options.strip_quotes) strip_quotes(cell);
      // Last of the three, so a cell typed as '1,5' in quotes is bare by now and can become 1.5.
      if (options.decimal_comma) convert_decimal_comma(cell);
    }
  }
}

void DelimitedTextImport::reset_columns(uint64_t columns, bool final_parse) {
  // excluded_columns still has the previous width here, so this test must precede the resizing
  // below. Picks made for another width are dropped; from 3 columns on, the names start out
  // assigned to columns in order.
  if (columns != excluded_columns.count) {
    column_order.release();
    if (columns >= 3 && column_order.resize(requested_names.count)) column_order.iota();
  }
  if (excluded_columns.count == columns) return;
  // The final parse can meet longer rows than the preview saw, and the user's choices must survive
  // that: exclusions 0 1 0 become 0 1 0 0 0 at width 5 and 0 1 at width 2.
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
  if (naming_columns() || column < 0 || static_cast<uint64_t>(column) >= excluded_columns.count) return;
  excluded_columns[static_cast<uint64_t>(column)] ^= 1;
}

void DelimitedTextImport::pick_column(int64_t column) {
  if (!naming_columns() || column < 0) return;
  for (uint64_t k = 0; k < column_order.count; ++k) {
    if (column_order[k] == column) {
      column_order.release();
      return;
    }
  }
  // With two names and columns 4 and 7 picked, picking 9 leaves 7 and 9, so the first name moves
  // to column 7.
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
  // With exclusions 0 1 0 0, k = 1 gives column 2.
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

DoubleArray DelimitedTextImport::column_values(uint64_t k) const {
  DoubleArray values;
  uint64_t column = 0;
  // Each row gets a value, even without a usable cell, so the values of different columns stay
  // aligned by row.
  if (!requested_column(k, column) || !values.resize(rows.count)) return values;
  for (uint64_t r = 0; r < rows.count; ++r) {
    double v = std::numeric_limits<double>::quiet_NaN();
    if (column < rows[r].count) {
      const WString& cell = rows[r][column];
      // Set to NaN again because a failed scan may have changed v.
      if (!scan_double(cell.data, cell.length(), v)) v = std::numeric_limits<double>::quiet_NaN();
    }
    values[r] = v;
  }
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
