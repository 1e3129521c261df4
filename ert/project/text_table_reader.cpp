#include "ert/project/text_table_reader.h"

#include <new>

#include "core/alloc.h"
#include "core/ascii_text.h"
#include "core/number_parse.h"
#include "core/text_file.h"

namespace {

// Reads one character (unit bytes) and gives its first byte; false at the end.
bool next_char(TextFile& f, uint64_t unit, unsigned char& out) noexcept {
  unsigned char b[2] = {0, 0};
  if (f.read_bytes(b, unit) != unit) return false;
  out = b[0];
  return true;
}

// Stores one line as the next row; false ends the read.
bool store_line(WStringMatrix& cells, const DynArray<char16_t>& line, uint64_t length, uint64_t estimate,
                uint64_t& rows_stored) noexcept {
  uint64_t a = 0;
  uint64_t b = length;
  while (a < b && is_blank(line.data[a])) ++a;
  while (b > a && is_blank(line.data[b - 1])) --b;
  if (a == b) return true;
  WString text;
  if (!text.allocate(b - a + 1)) return false;
  for (uint64_t i = a; i < b; ++i) text.data[i - a] = line.data[i];
  text.data[b - a] = u'\0';
  WStringArray words;
  if (!split_whitespace(std::move(text), words)) return false;
  if (rows_stored == 0) {
    if (!cells.resize(estimate, words.count)) return false;
  } else if (words.count != cells.cols) {
    return false;
  }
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
  TextFile f;
  if (!f.open_read(path)) return false;
  bool utf16 = false;
  uint64_t mark = 0;
  f.detect_encoding(utf16, mark);
  const uint64_t unit = utf16 ? 2 : 1;
  const int64_t size = f.measure_size();
  if (size < 0) return false;

  // First pass: line ends, so that the matrix is sized once.
  uint64_t line_feeds = 0;
  unsigned char c = 0;
  while (next_char(f, unit, c)) {
    if (c == '\n') ++line_feeds;
  }
  const uint64_t estimate = line_feeds + 1;
  if (!f.seek(static_cast<int64_t>(mark))) return false;

  DynArray<char16_t> line;
  if (!line.resize(static_cast<uint64_t>(size) + 3)) return false;
  uint64_t length = 0;
  uint64_t rows_stored = 0;
  bool more = true;
  while (more) {
    more = next_char(f, unit, c);
    if (more && c != '\r' && c != '\n') {
      if (length < line.count) line.data[length++] = c;
      continue;
    }
    if (length > 0 && !store_line(cells, line, length, estimate, rows_stored)) return false;
    length = 0;
  }
  if (rows_stored == 0) {
    cells.release();
  } else if (rows_stored < cells.rows) {
    WStringMatrix kept = cells.sub_matrix(0, rows_stored - 1, 0, cells.cols - 1);
    if (kept.is_empty()) return false;
    cells = std::move(kept);
  }
  return true;
}
