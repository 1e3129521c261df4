#pragma once
// Tables held as text: one row per line, values separated by blanks or tabs.
//
// The row adders take one line at a time from a reader that has split its
// file into lines; they check the row against the table, report a bad row
// through the message channel (the message, then the line itself) and abort
// the reading operation's node. A size hint is a 1 x 1 matrix holding the
// number of rows expected (empty or 0: unknown, every row is appended); the
// row counter, owned by the caller and starting at 0, is the next
// preallocated row to fill. The hint is CONSUMED; the line is only read.
//
// read_number_matrix_file reads a whole file of real numbers in one call and
// prints nothing: its callers report a false result in their own words.
#include <cstdint>

#include "core/matrix.h"
#include "core/progress_node.h"
#include "core/wstring.h"

// Values through parse_int_list (unsigned 64-bit integers).
bool add_integer_table_row(ProgressNode& node, const WString& line, Int64Matrix& table, Int64Matrix size_hint,
                           uint64_t& row_counter) noexcept;
// Values through parse_double_list.
bool add_real_table_row(ProgressNode& node, const WString& line, Matrix& table, Int64Matrix size_hint,
                        uint64_t& row_counter) noexcept;
// Words through split_whitespace; a word never fails to convert.
bool add_word_table_row(ProgressNode& node, const WString& line, WStringMatrix& table, Int64Matrix size_hint,
                        uint64_t& row_counter) noexcept;

// Every line of the file that holds numbers becomes a row (CR and LF both end
// a line; blank lines and lines without a number are skipped). false when the
// file cannot be opened, a token does not convert, a row's length differs or
// memory runs out (the matrix is then not meaningful). A file without a
// numeric line gives an empty matrix and true. path is CONSUMED and used as
// passed.
bool read_number_matrix_file(Matrix& matrix, WString path) noexcept;
