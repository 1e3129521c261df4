// Parsing of delimited text tables: separator guess, cell splitting with and
// without grouping, word filters, inconsistent rows, line range, preview and
// final parses, column exclusion and naming, numbers out of cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "code/wxvtkpanel/text_import/delimited_text_import.h"
#include "core/progress_node.h"
#include "tests/support/test_support.h"

namespace delimited_text_import_test {

namespace {

using Table = std::vector<std::vector<std::u16string>>;

WString w(std::u16string_view s) { return wstring_from_utf16(s); }

WStringArray lines_of(const std::vector<std::u16string>& lines) {
  WStringArray out;
  out.resize(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) out[i] = w(lines[i]);
  return out;
}

// Rows keep their own lengths, so a comparison also catches a row with too many or too few cells.
Table table_of(const WStringRows& rows) {
  Table t;
  for (uint64_t r = 0; r < rows.count; ++r) {
    t.emplace_back();
    for (uint64_t c = 0; c < rows[r].count; ++c) t.back().emplace_back(rows[r][c].view());
  }
  return t;
}

// The lines must be set before this is called, since the inclusive, zero-based range is taken from
// their count. The cast comes before the subtraction, so an empty import gives -1 and not a huge
// unsigned number. The other options keep their defaults, among them inconsistent, which drops
// rows whose cell count differs from the first kept row's.
ImportOptions all_lines(const DelimitedTextImport& import) {
  ImportOptions o;
  o.last_line = static_cast<int64_t>(import.lines.count) - 1;
  return o;
}

// The first case holds three semicolons against one comma. Without any separator, as in the second
// and third cases, all counts are zero and the tie falls to the tab.
TEST(ImportSeparatorGuess, MostFrequentWinsTiesInTabCommaSemicolonSpaceOrder) {
  struct Case {
    std::vector<std::u16string> lines;
    ImportSeparator expected;
  } cases[] = {
      {{u"a;b;c,d", u"1;2"}, ImportSeparator::kSemicolon},
      {{u"abc", u"def"}, ImportSeparator::kTab},
      {{}, ImportSeparator::kTab},
      {{u"a\tb,c"}, ImportSeparator::kTab},
      {{u"a,b;c"}, ImportSeparator::kComma},
      {{u"a;b c"}, ImportSeparator::kSemicolon},
      {{u"a b c,d"}, ImportSeparator::kSpace},
  };
  for (const Case& c : cases) EXPECT_EQ(guess_separator(lines_of(c.lines)), c.expected) << c.lines.size();
}

TEST(ImportSplit, GroupingJoinsSeparatorRunsButALeadingSeparatorStillOpensACell) {
  struct Case {
    bool group;
    Table expected;
  } cases[] = {
      {true, {{u"a", u"b"}, {u"", u"c"}, {u"d", u""}}},
      {false, {{u"a", u"", u"b"}, {u"", u"c"}, {u"d", u""}}},
  };
  for (const Case& c : cases) {
    DelimitedTextImport import;
    import.lines = lines_of({u"a,,b", u",c", u"d,"});
    ImportOptions o = all_lines(import);
    o.comma = true;
    o.group = c.group;
    // Without grouping the rows have 3, 2 and 2 cells, and the default would drop the last two.
    o.inconsistent = false;
    // The flag selects the parse: false for the preview, true for the final one.
    ASSERT_TRUE(import.split_lines(o, false));
    EXPECT_EQ(table_of(import.rows), c.expected) << c.group;
  }
}

// Only the character from the line is folded to lower case, not the separator. A typed x therefore
// splits at both X and x.
TEST(ImportSplit, CustomSeparatorsMatchTheFoldedCharacterAsTyped) {
  DelimitedTextImport import;
  import.lines = lines_of({u"1X2x3|4"});
  ImportOptions o = all_lines(import);
  o.custom = true;
  o.custom_separators = w(u"x|");
  ASSERT_TRUE(import.split_lines(o, false));
  EXPECT_EQ(table_of(import.rows), (Table{{u"1", u"2", u"3", u"4"}}));
  // Both X and x in the line fold to x, which never equals the typed X, so the line stays one
  // cell.
  o.custom_separators = w(u"X");
  ASSERT_TRUE(import.split_lines(o, false));
  EXPECT_EQ(table_of(import.rows), (Table{{u"1X2x3|4"}}));
}

// Words and lines are both folded, so "NOTE" and "note" select the same row. É lies outside A to Z
// and is left alone, which is why skipping "été" does not remove "Été 3".
TEST(ImportSplit, WordFiltersFoldOnlyAToZ) {
  struct Case {
    std::u16string skip, keep;
    std::vector<std::u16string> kept;
  } cases[] = {
      {u"NOTE", u"", {u"1 2", u"Été 3"}},
      {u"note", u"", {u"1 2", u"Été 3"}},
      {u"", u"NOTE", {u"a note here"}},
      {u"été", u"", {u"a note here", u"1 2", u"Été 3"}},  // accented letters keep their case
      {u"x note", u"", {u"1 2", u"Été 3"}},               // any of the words
  };
  for (const Case& c : cases) {
    DelimitedTextImport import;
    import.lines = lines_of({u"a note here", u"1 2", u"Été 3"});
    ImportOptions o = all_lines(import);
    // No line contains a tab, so each kept line is a single cell and cell 0 below is the whole
    // line.
    o.tab = true;
    o.inconsistent = false;
    o.skip = !c.skip.empty();
    o.skip_words = w(c.skip);
    o.keep = !c.keep.empty();
    o.keep_words = w(c.keep);
    ASSERT_TRUE(import.split_lines(o, false));
    std::vector<std::u16string> kept;
    for (uint64_t r = 0; r < import.rows.count; ++r) kept.emplace_back(import.rows[r][0].view());
    EXPECT_EQ(kept, c.kept) << std::string(c.skip.begin(), c.skip.end());
  }
}

// The header's two cells set the expected width, so both rows of three are dropped and the header
// alone remains.
TEST(ImportSplit, FirstKeptRowIsTheReferenceForInconsistentRows) {
  DelimitedTextImport import;
  import.lines = lines_of({u"x,y", u"1,2,3", u"4,5,6"});
  ImportOptions o = all_lines(import);
  o.comma = true;
  ASSERT_TRUE(import.split_lines(o, false));
  EXPECT_EQ(table_of(import.rows), (Table{{u"x", u"y"}}));
  o.inconsistent = false;
  ASSERT_TRUE(import.split_lines(o, false));
  EXPECT_EQ(import.rows.count, 3u);
  // The widest row counts here, not the first one, which has only two cells.
  EXPECT_EQ(import.column_count(), 3u);
  // A skipped header is no reference.
  o.inconsistent = true;
  o.skip = true;
  // The filter runs before the width check: the header goes, "1,2,3" becomes the reference and
  // both number rows fit it.
  o.skip_words = w(u"X");
  ASSERT_TRUE(import.split_lines(o, false));
  EXPECT_EQ(import.rows.count, 2u);
}

// The blank line in the middle stays as a row with one empty cell, while the two at the end
// vanish, so five lines give three rows.
TEST(ImportSplit, TrailingBlankLinesAndAnInvertedRangeGiveNoRows) {
  DelimitedTextImport import;
  import.lines = lines_of({u"1\t2", u"", u"3\t4", u"", u""});
  ImportOptions o = all_lines(import);
  o.tab = true;
  o.inconsistent = false;
  ASSERT_TRUE(import.split_lines(o, false));
  EXPECT_EQ(table_of(import.rows), (Table{{u"1", u"2"}, {u""}, {u"3", u"4"}}));

  // An inverted range counts as a successful parse without rows, and the column queries must then
  // cope with an empty table.
  o.first_line = 3;
  o.last_line = 1;
  ASSERT_TRUE(import.split_lines(o, false));
  EXPECT_EQ(import.rows.count, 0u);
  EXPECT_EQ(import.included_column_count(), 0u);
  EXPECT_EQ(import.column_values(0).count, 0u);
}

TEST(ImportSplit, NoLinesGiveAnEmptyTableAndNoColumns) {
  DelimitedTextImport import;
  ImportOptions o;  // what the dialog passes for an unreadable file: lines 0..0
  o.tab = true;
  ASSERT_TRUE(import.split_lines(o, false));
  ASSERT_TRUE(import.split_lines(o, true));
  EXPECT_EQ(import.rows.count, 0u);
  EXPECT_EQ(import.included_column_count(), 0u);
  EXPECT_EQ(import.column_values(0).count, 0u);
  EXPECT_EQ(import.column_texts(0).count, 0u);
}

// A comma turns into a point only if the cell is then a number with a single decimal comma. "1,5"
// becomes 1.5, whereas "1,5,6" with two commas and "a,5" with a letter stay as they are. Trimming
// makes " 7 " into "7".
TEST(ImportSplit, DecimalCommaCellsBecomeNumbers) {
  DelimitedTextImport import;
  import.lines = lines_of({u"1,5\t-2,5e3\t1,5,6\ta,5\t 7 "});
  ImportOptions o = all_lines(import);
  o.tab = true;
  o.decimal_comma = true;
  o.trim = true;
  ASSERT_TRUE(import.split_lines(o, false));
  EXPECT_EQ(table_of(import.rows), (Table{{u"1.5", u"-2.5e3", u"1,5,6", u"a,5", u"7"}}));
  DoubleArray second = import.column_values(1);
  ASSERT_EQ(second.count, 1u);
  EXPECT_EQ(second[0], -2500.0);
}

// Quotes go only as a matching pair, so 'c" keeps both of its marks. The spaces inside ' b '
// survive because trim is off. The middle column is empty in both rows and is removed; the last
// one stays although its second cell is empty, because the first row has text there.
TEST(ImportSplit, QuotesAndEmptyColumnsAreRemovedOnRequest) {
  DelimitedTextImport import;
  import.lines = lines_of({u"\"a\";;' b '", u"'c\";;\"\""});
  ImportOptions o = all_lines(import);
  o.semicolon = true;
  o.strip_quotes = true;
  o.remove_empty = true;
  ASSERT_TRUE(import.split_lines(o, false));
  EXPECT_EQ(table_of(import.rows), (Table{{u"a", u" b "}, {u"'c\"", u""}}));
}

TEST(ImportPreview, PreviewKeepsAHundredRowsTheFinalParseAll) {
  DelimitedTextImport import;
  std::vector<std::u16string> lines;
  for (int i = 0; i < 250; ++i) lines.push_back(u"1 2 3");
  import.lines = lines_of(lines);
  ImportOptions o = all_lines(import);
  o.space = true;
  o.first_line = 10;
  ASSERT_TRUE(import.split_lines(o, false));
  EXPECT_EQ(import.rows.count, 100u);
  ASSERT_TRUE(import.split_lines(o, true));
  EXPECT_EQ(import.rows.count, 240u);
}

// Two numberings meet here: toggle_exclusion takes the column's place in the file, while
// column_values and column_texts count only included columns. With file column 1 excluded,
// included columns 0, 1 and 2 are file columns 0, 2 and 3.
TEST(ImportColumns, ExcludedColumnIsSkippedAndCellsThatAreNoNumberGiveNaN) {
  DelimitedTextImport import;
  import.lines = lines_of({u"1;a;2;3", u"4;b;x5;6", u"7;c"});
  ImportOptions o = all_lines(import);
  o.semicolon = true;
  o.inconsistent = false;
  ASSERT_TRUE(import.split_lines(o, false));
  import.toggle_exclusion(1);
  EXPECT_EQ(import.included_column_count(), 3u);
  DoubleArray second = import.column_values(1);  // file column 2
  ASSERT_EQ(second.count, 3u);
  EXPECT_EQ(second[0], 2.0);
  // "x5" is no number. The row still yields an entry, so all columns keep the same length and
  // their rows stay aligned.
  EXPECT_TRUE(std::isnan(second[1]));
  EXPECT_TRUE(std::isnan(second[2]));  // the row is shorter
  WStringArray texts = import.column_texts(2);
  ASSERT_EQ(texts.count, 3u);
  EXPECT_EQ(texts[1].view(), u"6");
  EXPECT_TRUE(texts[2].is_empty_text());
  EXPECT_EQ(import.column_values(3).count, 0u);  // no fourth included column
  import.toggle_exclusion(1);
  EXPECT_EQ(import.included_column_count(), 4u);
}

// Three columns are enough for three names, so the preview assigns them in order by itself. With
// two columns nothing is assigned until the user picks.
TEST(ImportColumns, NamesMapInOrderOnThreeColumnsAndNeverStartOnTwo) {
  DelimitedTextImport three;
  three.requested_names = lines_of({u"X", u"Y", u"Z"});
  three.lines = lines_of({u"1 2 3", u"4 5 6"});
  ImportOptions o = all_lines(three);
  o.space = true;
  ASSERT_TRUE(three.split_lines(o, false));
  EXPECT_TRUE(three.assignment_complete());
  EXPECT_EQ(three.column_label(2).view(), u"Z");
  three.toggle_exclusion(0);  // no exclusion while naming
  EXPECT_EQ(three.included_column_count(), 3u);
  ASSERT_TRUE(three.split_lines(o, true));
  EXPECT_EQ(three.column_values(2)[1], 6.0);

  DelimitedTextImport two;
  two.requested_names = lines_of({u"X", u"Y", u"Z"});
  two.lines = lines_of({u"1 2", u"4 5"});
  o = all_lines(two);
  o.space = true;
  ASSERT_TRUE(two.split_lines(o, false));
  EXPECT_FALSE(two.assignment_complete());
  // The order of the picks decides, not the position: the first picked column gets X, the second
  // Y. Z is left without a column, so the assignment stays incomplete.
  two.pick_column(1);
  two.pick_column(0);
  EXPECT_FALSE(two.assignment_complete());
  EXPECT_EQ(two.column_label(1).view(), u"X");
  EXPECT_EQ(two.column_label(0).view(), u"Y");
}

// Two names over four columns start out on columns 0 and 1.
TEST(ImportColumns, ClickingAnAssignedHeaderClearsAndExtraPicksDropTheOldest) {
  DelimitedTextImport import;
  import.requested_names = lines_of({u"X", u"Y"});
  import.lines = lines_of({u"1 2 3 4"});
  ImportOptions o = all_lines(import);
  o.space = true;
  ASSERT_TRUE(import.split_lines(o, false));
  ASSERT_EQ(import.column_order.count, 2u);
  import.pick_column(1);  // assigned: everything cleared
  EXPECT_EQ(import.column_order.count, 0u);
  EXPECT_EQ(import.column_label(0).view(), u" ");
  // The order holds only as many columns as there are names. Picking 3, 2 and 0 for two names
  // pushes out 3 and leaves 2 for X and 0 for Y.
  for (int64_t c : {3, 2, 0}) import.pick_column(c);
  ASSERT_EQ(import.column_order.count, 2u);
  EXPECT_EQ(import.column_order[0], 2);
  EXPECT_EQ(import.column_order[1], 0);
}

TEST(ImportColumns, FinalParseThatWidensTheTableResetsOrderAndExtendsExclusions) {
  std::vector<std::u16string> lines(150, u"1 2 3");
  lines[120] = u"1 2 3 4";
  DelimitedTextImport named;
  named.requested_names = lines_of({u"X", u"Y", u"Z"});
  named.lines = lines_of(lines);
  ImportOptions o = all_lines(named);
  o.space = true;
  o.inconsistent = false;
  ASSERT_TRUE(named.split_lines(o, false));
  named.pick_column(0);  // clears
  // Reversed on purpose: the 0, 1, 2 found after the final parse can then only come from a reset.
  for (int64_t c : {2, 1, 0}) named.pick_column(c);
  ASSERT_TRUE(named.split_lines(o, true));
  ASSERT_EQ(named.column_order.count, 3u);
  EXPECT_EQ(named.column_order[0], 0);
  EXPECT_EQ(named.column_order[2], 2);

  DelimitedTextImport plain;
  plain.lines = lines_of(lines);
  ASSERT_TRUE(plain.split_lines(o, false));
  plain.toggle_exclusion(1);
  ASSERT_TRUE(plain.split_lines(o, true));
  // The final parse keeps the choice made on column 1 and adds the new fourth column as included,
  // so three of four remain.
  ASSERT_EQ(plain.excluded_columns.count, 4u);
  EXPECT_EQ(plain.excluded_columns[1], 1);
  EXPECT_EQ(plain.excluded_columns[3], 0);
  EXPECT_EQ(plain.included_column_count(), 3u);
  // A preview with another column count starts the exclusions afresh.
  o.last_line = 100;
  // Three columns after four is a change, and a preview then discards the exclusions: all three
  // are included again.
  ASSERT_TRUE(plain.split_lines(o, false));
  EXPECT_EQ(plain.included_column_count(), 3u);
  EXPECT_EQ(plain.excluded_columns.count, 3u);
}

// The numbers a parse gives, NaN as a bit pattern of its own.
std::vector<std::vector<uint64_t>> bits_of(const DynArray<DoubleArray>& columns) {
  // NaN differs from itself, so comparing doubles would fail even on equal results. Bit patterns
  // compare exactly and also tell 0.0 from -0.0.
  std::vector<std::vector<uint64_t>> out;
  for (uint64_t k = 0; k < columns.count; ++k) {
    out.emplace_back();
    for (uint64_t r = 0; r < columns[k].count; ++r) {
      uint64_t b = 0;
      std::memcpy(&b, &columns[k][r], sizeof b);
      out.back().push_back(std::isnan(columns[k][r]) ? 1 : b);
    }
  }
  return out;
}

std::vector<int64_t> order_of(const DelimitedTextImport& t) {
  return std::vector<int64_t>(t.column_order.data, t.column_order.data + t.column_order.count);
}
std::vector<uint8_t> exclusions_of(const DelimitedTextImport& t) {
  return std::vector<uint8_t>(t.excluded_columns.data, t.excluded_columns.data + t.excluded_columns.count);
}

// The streamed read against the kept-cell final parse: every option
// combination of a mixed table, with and without names, from memory and
// from the file, must give the same numbers and the same column state.
// The streamed read against the kept-cell final parse on one table: option
// combinations (every step-th), with and without names, from memory and
// from the file; the same numbers and the same column state. The count of
// comparisons made.
int compare_streamed_read(const std::vector<std::u16string>& text, int step) {
  testsupport::TempDir dir;
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i)
    bytes += std::string(text[i].begin(), text[i].end()) + (i + 1 < text.size() ? "\r\n" : "");
  const std::string path = dir.file("t.txt");
  testsupport::write_file_bytes(path, bytes);
  int compared = 0;
  // Each of the twelve low bits switches one option. An odd step changes the lowest bit each time,
  // so a sample still mixes the options.
  for (int bits = 0; bits < (1 << 12); bits += step) {
    ImportOptions o;
    o.tab = bits & 1, o.semicolon = bits & 2, o.space = bits & 4, o.comma = bits & 8, o.group = bits & 16;
    o.remove_empty = bits & 32, o.trim = bits & 64, o.strip_quotes = bits & 128, o.decimal_comma = bits & 256;
    o.inconsistent = bits & 512, o.skip = bits & 1024, o.keep = bits & 2048;
    o.skip_words = w(u"#");
    o.keep_words = w(u"1 ;");
    o.first_line = bits % 3;
    o.last_line = static_cast<int64_t>(text.size()) - 1 - bits % 2;
    for (bool named : {false, true}) {
      const std::vector<std::u16string> names =
          named ? std::vector<std::u16string>{u"X", u"Y", u"Z"} : std::vector<std::u16string>{};
      DelimitedTextImport kept;
      kept.lines = lines_of(text);
      kept.requested_names = lines_of(names);
      // The preview has to come first, as it sets up the column order and the exclusions that are
      // copied below.
      if (!kept.split_lines(o, false)) return -1;
      // Exclusions are ignored while naming, so only the unnamed run gets a column to skip.
      if (!named) kept.toggle_exclusion(1);
      DelimitedTextImport memory, file;
      memory.lines = lines_of(text);
      // The file must split into the same lines, or the range would select other rows. The -1
      // makes the caller's minimum count fail.
      if (!file.open_file(wstring_from_narrow(path.c_str())) || file.line_count() != text.size()) return -1;
      // The state is copied before kept runs its final parse. The streamed reads thus start from
      // the preview's state and must make the same changes to it themselves.
      for (DelimitedTextImport* t : {&memory, &file}) {
        t->requested_names = lines_of(names);
        t->column_order.assign(kept.column_order);
        t->excluded_columns.assign(kept.excluded_columns);
      }
      if (!kept.split_lines(o, true)) return -1;
      DynArray<DoubleArray> expected;
      // Four columns are requested even if fewer are included; the surplus ones must come out
      // empty on both sides.
      expected.resize(4);
      for (uint64_t k = 0; k < 4; ++k) expected[k] = kept.column_values(k);
      for (DelimitedTextImport* t : {&memory, &file}) {
        ProgressNode progress;
        DynArray<DoubleArray> got;
        EXPECT_TRUE(t->read_column_values(progress, o, 4, got)) << bits;
        EXPECT_EQ(bits_of(got), bits_of(expected)) << bits << " named " << named << " file " << (t == &file);
        // The read must leave the column state as the final parse does, not just return equal
        // numbers.
        EXPECT_EQ(order_of(*t), order_of(kept)) << bits;
        EXPECT_EQ(exclusions_of(*t), exclusions_of(kept)) << bits;
        ++compared;
      }
    }
  }
  return compared;
}

// Step 7 visits 586 of the 4096 option sets; with two name settings and two sources that makes
// 2344 comparisons. The minimum guards against a loop that hardly ran or ended with -1.
TEST(ImportNumbers, StreamedReadMatchesTheFinalParseForEveryOption) {
  // Mixed separators, quotes, decimal commas, blank and inconsistent rows.
  EXPECT_GT(compare_streamed_read({u"# x;y;z", u"1,5; 2 ;'3'", u"", u"4;;6;7", u"\"8\";9,25;1e3", u"  ", u"a;b;c",
                                   u"10;11;12", u"13\t14 15", u"", u" ;x; ;", u"16;17;18", u"", u""},
                                  7),
            1000);
  // A row beyond the preview that widens the table renews the column order.
  std::vector<std::u16string> wide(150, u"1;2;3");
  wide[120] = u"1;2;3;4";
  EXPECT_GT(compare_streamed_read(wide, 61), 100);
}

// CRLF and LF endings are mixed, and the final newline opens a fifth, empty line. The lines in
// memory therefore end with an empty text too.
TEST(ImportNumbers, FileLinesGiveTheSamePreviewAndSeparatorAsLinesInMemory) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("t.txt"), "a;b;c\r\n1;2;3\n\n4;5;6\n");
  DelimitedTextImport file;
  ASSERT_TRUE(file.open_file(wstring_from_narrow(dir.file("t.txt").c_str())));
  EXPECT_EQ(file.line_count(), 5u);
  EXPECT_EQ(file.separator_guess(), ImportSeparator::kSemicolon);
  DelimitedTextImport memory;
  memory.lines = lines_of({u"a;b;c", u"1;2;3", u"", u"4;5;6", u""});
  ImportOptions o = all_lines(memory);
  o.semicolon = true;
  for (bool final_parse : {false, true}) {
    ASSERT_TRUE(file.split_lines(o, final_parse));
    ASSERT_TRUE(memory.split_lines(o, final_parse));
    EXPECT_EQ(table_of(file.rows), table_of(memory.rows));
  }
  EXPECT_FALSE(DelimitedTextImport().open_file(wstring_from_narrow(dir.file("missing.txt").c_str())));
}

TEST(ImportNumbers, AnAbortedReadGivesNothing) {
  DelimitedTextImport import;
  import.lines = lines_of({u"1 2 3", u"4 5 6"});
  ImportOptions o = all_lines(import);
  o.space = true;
  ProgressNode progress;
  // Aborted before the read begins, so the result must be false with no columns at all, not three
  // empty ones.
  abort_progress(progress);
  DynArray<DoubleArray> got;
  EXPECT_FALSE(import.read_column_values(progress, o, 3, got));
  EXPECT_EQ(got.count, 0u);
}

}  // namespace

}  // namespace delimited_text_import_test
