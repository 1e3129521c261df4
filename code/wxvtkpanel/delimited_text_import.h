#pragma once
// The parsing behind the delimited-text import dialog: a text file's lines
// cut into a table of cells by the chosen separators, line range and word
// filters, the columns the user excluded or named, and the chosen columns as
// numbers or texts. Toolkit-free; the dialog (wxImportFileData) reads its
// controls into ImportOptions and shows the table.
//
// Letters compare with A-Z folded only (accented letters keep their case).
#include <cstdint>

#include "code/wxvtkpanel/wstring_rows.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

// The preview parses at most this many kept rows.
inline constexpr uint64_t kImportPreviewRows = 100;

enum class ImportSeparator { kTab, kComma, kSemicolon, kSpace };

struct ImportOptions {
  bool tab = false, comma = false, semicolon = false, space = false;
  bool custom = false;
  WString custom_separators;
  bool group = false;
  // Post-processing; the dialog keeps these boxes hidden and unticked.
  bool remove_empty = false, trim = false, strip_quotes = false, decimal_comma = false;
  bool skip = false, keep = false;
  WString skip_words, keep_words;
  bool inconsistent = true;
  // Zero-based, inclusive.
  int64_t first_line = 0, last_line = 0;
};

// The separator whose character occurs most often in the lines; ties go to
// TAB, comma, semicolon, space in that order; TAB when none occurs.
ImportSeparator guess_separator(const WStringArray& lines);

class DelimitedTextImport {
 public:
  // Cuts lines first_line..last_line into rows. Preview mode stops after
  // kImportPreviewRows kept rows and remakes the exclusions when the column
  // count changes; the final parse keeps the existing exclusions, cut or
  // extended to the new count. false when memory runs out (rows empty).
  bool split_lines(const ImportOptions& options, bool final_parse);

  // The longest row's length.
  uint64_t column_count() const;
  uint64_t included_column_count() const;
  bool naming_columns() const { return requested_names.count != 0; }
  // Double click on column c (excluding mode only): inverts its exclusion.
  void toggle_exclusion(int64_t column);
  // Click on the header of column c (naming mode only): an assigned column
  // clears every assignment, another one is appended (the oldest dropped
  // beyond the number of names).
  void pick_column(int64_t column);
  // Naming mode: every name has its column.
  bool assignment_complete() const { return column_order.count == requested_names.count; }
  // The header of column c: its name in naming mode, else one space.
  WString column_label(uint64_t column) const;

  // One value per row of the k-th requested column: NaN where the row has
  // no such cell or the cell reads as no number. Empty when there is no
  // k-th requested column.
  DoubleArray column_values(uint64_t k) const;
  // One text per row; an empty text where the row is shorter.
  WStringArray column_texts(uint64_t k) const;

  WStringArray lines;
  WStringRows rows;
  ByteArray excluded_columns;  // 1 = excluded by the user
  WStringArray requested_names;
  Int64Array column_order;  // naming mode: for each name, the picked column

 private:
  // The column index of the k-th requested column; false when none.
  bool requested_column(uint64_t k, uint64_t& column) const;
  void post_process(const ImportOptions& options);
  void reset_columns(uint64_t columns, bool final_parse);
};
