#pragma once
// The parsing behind the delimited-text import dialog: a text file's lines
// cut into a table of cells by the chosen separators, line range and word
// filters, the columns the user excluded or named, and the chosen columns as
// numbers or texts. Toolkit-free; the dialog (wxImportFileData) reads its
// controls into ImportOptions and shows the table.
//
// Letters compare with A-Z folded only (accented letters keep their case).
#include <cstdint>
#include <string_view>

#include "code/wxvtkpanel/text_import/wstring_rows.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

struct ProgressNode;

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

// How often each separator's character occurs in some lines.
struct SeparatorCounts {
  uint64_t tabs = 0, commas = 0, semicolons = 0, spaces = 0;
  void add(std::u16string_view line) noexcept;
};

// The separator whose character occurs most often in the lines; ties go to
// TAB, comma, semicolon, space in that order; TAB when none occurs.
ImportSeparator guess_separator(const WStringArray& lines);
ImportSeparator guess_separator(const SeparatorCounts& counts) noexcept;

class DelimitedTextImport {
 public:
  // The lines come from `lines` unless a file was opened: then every parse
  // reads the file again, line by line, and no line is kept. One pass here
  // counts the lines and the separator characters. false when the file
  // cannot be read or progress (its steps the file's bytes) is aborted (no
  // lines then).
  bool open_file(ProgressNode& progress, WString path);
  bool open_file(WString path);
  uint64_t line_count() const { return file_path.is_empty_text() ? lines.count : file_lines; }
  ImportSeparator separator_guess() const;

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

  // The final parse for callers that take numbers only: values[k] becomes
  // what column_values(k) gives after split_lines(options, true), for k
  // below count, and the exclusions and the column order are left as that
  // parse leaves them; but every row's cells are read as the line arrives
  // and none is kept (rows stay as they were). progress counts the bytes of
  // an opened file. false when progress is aborted or memory runs out
  // (values then empty).
  bool read_column_values(ProgressNode& progress, const ImportOptions& options, uint64_t count,
                          DynArray<DoubleArray>& values);

  WStringArray lines;
  WStringRows rows;
  ByteArray excluded_columns;  // 1 = excluded by the user
  WStringArray requested_names;
  Int64Array column_order;  // naming mode: for each name, the picked column
  WString file_path;        // set by open_file
  uint64_t file_lines = 0;

 private:
  // visit(index, line) for the lines first..end - 1 while it returns true;
  // false when the file cannot be read or progress is aborted.
  template <class Visit>
  bool each_line(ProgressNode& progress, int64_t first, int64_t end, Visit&& visit) const;
  // keep(line, cells) for each line of the range that the word filters and
  // the inconsistency rule keep, at most limit of them, while it returns
  // true; false when keep refused or the reading failed.
  template <class Keep>
  bool each_kept_row(ProgressNode& progress, const ImportOptions& options, uint64_t limit, Keep&& keep) const;
  // The column index of the k-th requested column; false when none.
  bool requested_column(uint64_t k, uint64_t& column) const;
  void post_process(const ImportOptions& options);
  void reset_columns(uint64_t columns, bool final_parse);
  SeparatorCounts file_separators;
};
