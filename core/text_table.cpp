/*
 * Turns lines of text into matrix rows, either one line at a time for a caller that keeps the
 * table and row counter between calls, or a whole number file at once. The three row functions
 * share one template, in which the element type picks the row_values overload that parses. Their
 * errors go to the node, whereas the file reader has no node and answers false. In both, the first
 * line with values fixes the column count.
 */
#include "core/text_table.h"

#include <utility>

#include "core/ascii_text.h"
#include "core/message_table.h"
#include "core/number_parse.h"
#include "core/report.h"
#include "core/text_file.h"

namespace {

// The message, then the offending line as it was read; the node is aborted.
bool reject_row(ProgressNode& node, std::u16string_view message, const WString& line) {
  report_error(message);
  return fail_with_error(node, line);
}

// Kept apart because the caller answers them differently: invalid reports the offending line,
// no_memory the memory error.
enum class RowValues { ok, invalid, no_memory };

// The values of a copy of the line (the parsers consume their text).
RowValues row_values(const WString& line, DynArray<int64_t>& values) {
  WString copy = copy_wstring(line);
  // An empty copy of a line that has text means the copy failed; without this test the line would
  // pass as one without values.
  if (copy.is_empty_text() && !line.is_empty_text()) return RowValues::no_memory;
  return parse_int_list(std::move(copy), values) ? RowValues::ok : RowValues::invalid;
}
RowValues row_values(const WString& line, DynArray<double>& values) {
  WString copy = copy_wstring(line);
  if (copy.is_empty_text() && !line.is_empty_text()) return RowValues::no_memory;
  return parse_double_list(std::move(copy), values) ? RowValues::ok : RowValues::invalid;
}
RowValues row_values(const WString& line, DynArray<WString>& values) {
  WString copy = copy_wstring(line);
  if (copy.is_empty_text() && !line.is_empty_text()) return RowValues::no_memory;
  // Any word is a valid value, so a failed split is taken as lack of memory and never as invalid.
  return split_whitespace(std::move(copy), values) ? RowValues::ok : RowValues::no_memory;
}

template <class T>
bool add_table_row(ProgressNode& node, const WString& line, BasicMatrix<T>& table, Int64Matrix size_hint,
                   uint64_t& row_counter) {
  DynArray<T> values;
  const RowValues got = row_values(line, values);
  if (got == RowValues::invalid) return reject_row(node, u"Error: Invalid value specified", line);
  if (got == RowValues::no_memory) return fail_with_memory_error(node);
  const uint64_t n = values.count;
  // A line without values adds no row.
  if (n == 0) return true;
  // The width is checked before anything is stored, so a rejected line leaves the table unchanged.
  if (table.has_data() && n != table.cols) return reject_row(node, u"Error: Wrong line length", line);

  // The first cell of the hint is the number of rows to expect; no data or a zero there means no
  // preallocation.
  const bool hint_usable = size_hint.has_data() && size_hint.data[0] != 0;
  if (hint_usable) {
    const uint64_t expected = static_cast<uint64_t>(size_hint.data[0]);
    // Preallocation waits for the first line with values, since only that gives the column count:
    // a hint of 3 and the line "4 5" make a 3 by 2 table.
    if (!table.has_data() && !table.resize(expected, n)) return fail_with_memory_error(node);
    if (row_counter < table.rows) {
      table.set_row(row_counter, values);
      ++row_counter;
      return true;
    }
  }
  if (!table.append_row(values)) return fail_with_memory_error(node);
  return true;
}

// One numeric line into the matrix, preallocated for `expected` rows.
bool store_number_line(Matrix& matrix, std::u16string_view line, uint64_t expected, uint64_t& counter) {
  DoubleArray values;
  if (!parse_double_list(wstring_from_utf16(line), values)) return false;
  const uint64_t n = values.count;
  if (n == 0) return true;
  if (!matrix.has_data() && !matrix.resize(expected, n)) return false;
  if (matrix.cols != n) return false;
  if (counter < matrix.rows) {
    matrix.set_row(counter, values);
  } else if (!matrix.append_row(values)) {
    return false;
  }
  ++counter;
  return true;
}

}  // namespace

bool add_integer_table_row(ProgressNode& node, const WString& line, Int64Matrix& table, Int64Matrix size_hint,
                           uint64_t& row_counter) noexcept {
  return add_table_row(node, line, table, std::move(size_hint), row_counter);
}

bool add_real_table_row(ProgressNode& node, const WString& line, Matrix& table, Int64Matrix size_hint,
                        uint64_t& row_counter) noexcept {
  return add_table_row(node, line, table, std::move(size_hint), row_counter);
}

bool add_word_table_row(ProgressNode& node, const WString& line, WStringMatrix& table, Int64Matrix size_hint,
                        uint64_t& row_counter) noexcept {
  return add_table_row(node, line, table, std::move(size_hint), row_counter);
}

// Reads the file twice, first to count lines and then to store them, so path is copied for the
// first pass and consumed by the second.
bool read_number_matrix_file(Matrix& matrix, WString path) noexcept {
  matrix.release();
  // First pass: the line feeds fix the rows to preallocate (a file of lone
  // CRs grows its matrix instead).
  uint64_t expected = 0;
  if (!for_each_text_line(copy_wstring(path), LineEnds::kLf, [&](std::u16string_view) noexcept {
        ++expected;
        return true;
      })) {
    return false;
  }
  uint64_t counter = 0;
  bool rows_ok = true;
  const bool read_ok = for_each_text_line(std::move(path), LineEnds::kCrOrLf, [&](std::u16string_view line) noexcept {
    // Blank lines are passed over, among them the empty one that CR LF yields under kCrOrLf.
    rows_ok = is_blank_text(line) || store_number_line(matrix, line, expected, counter);
    return rows_ok;
  });
  // Stopping early still counts as a successful read, so a bad row shows only in rows_ok.
  if (!read_ok || !rows_ok) return false;

  // A file without numbers is a success with an empty matrix; leaving here also keeps counter - 1
  // below from wrapping.
  if (counter == 0) {
    matrix.release();
    return true;
  }
  // Cuts off the rows reserved for blank lines: "1 2", LF, "3 4", LF counts 3 lines, the last one
  // empty, but stores 2 rows, so rows 0 to 1 are kept.
  if (counter < matrix.rows) matrix = matrix.sub_matrix(0, counter - 1, 0, matrix.cols - 1);
  return matrix.has_data();
}
