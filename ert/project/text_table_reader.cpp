/*
 * Loads a text file as a matrix of words by walking the file twice. The first walk counts lines
 * for a row estimate, and the second hands each line to a helper that trims it, splits it and
 * stores the words. Blank lines make the estimate too high, so surplus rows are cut off at the
 * end.
 */
#include "ert/project/text_table_reader.h"

#include <new>

#include "core/alloc.h"
#include "core/ascii_text.h"
#include "core/number_parse.h"
#include "core/text_file.h"

namespace {

// Stores one line as the next row; false ends the read.
bool store_line(WStringMatrix& cells, std::u16string_view line, uint64_t estimate, uint64_t& rows_stored) noexcept {
  line = trimmed(line);
  if (line.empty()) return true;
  WString text = wstring_from_utf16(line);
  if (!text.has_data()) return false;
  WStringArray words;
  if (!split_whitespace(std::move(text), words)) return false;
  if (rows_stored == 0) {
    if (!cells.resize(estimate, words.count)) return false;
  } else if (words.count != cells.cols) {
    return false;
  }
  // The estimate can also be too low, since a lone carriage return ends a line only in the second
  // pass. Two rows parted by one and closed by a line feed count as 1, so the second row is
  // appended.
  if (rows_stored < cells.rows) {
    for (uint64_t c = 0; c < words.count; ++c) cells.at(rows_stored, c) = std::move(words.data[c]);
  } else if (!cells.append_row(words)) {
    return false;
  }
  ++rows_stored;
  return true;
}

}  // namespace

bool read_text_table(WStringMatrix& cells, const WString& path) noexcept {
  cells.release();
  // First pass: line feeds, so that the matrix is sized once.
  uint64_t estimate = 0;
  if (!for_each_text_line(copy_wstring(path), LineEnds::kLf, [&](std::u16string_view) noexcept {
        ++estimate;
        return true;
      })) {
    return false;
  }
  uint64_t rows_stored = 0;
  bool rows_ok = true;
  const bool read_ok = for_each_text_line(copy_wstring(path), LineEnds::kCrOrLf, [&](std::u16string_view line) noexcept {
    rows_ok = store_line(cells, line, estimate, rows_stored);
    return rows_ok;
  });
  if (!read_ok || !rows_ok) return false;
  // Zero is handled first because the unsigned rows_stored - 1 below would wrap around.
  if (rows_stored == 0) {
    cells.release();
  } else if (rows_stored < cells.rows) {
    WStringMatrix kept = cells.sub_matrix(0, rows_stored - 1, 0, cells.cols - 1);
    if (kept.is_empty()) return false;
    cells = std::move(kept);
  }
  return true;
}
