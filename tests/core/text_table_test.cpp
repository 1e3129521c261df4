/*
 * Feeds text lines to the add-row functions for real, integer and word tables, and whole files to
 * read_number_matrix_file, then checks the matrix that results. The row tests also check the
 * preallocation counter, the node's aborted flag and the exact console text. The fixture points
 * the process-wide message log at a temporary file, and printed() reads that file back. Because
 * the log is shared state, the console is set under its lock and goes back to stdout after each
 * test.
 */
#include "core/text_table.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/message_log.h"
#include "support/test_support.h"

namespace text_table_test {

namespace {

WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }

Int64Matrix hint(int64_t rows) { return Int64Matrix::single(rows); }

// Catches what the program's channel prints to its console.
class TextTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_ = std::tmpfile();
    LockHolder hold(message_log().lock);
    message_log().console = capture_;
  }
  // The console returns to stdout before the file is closed, so the global log is not left holding
  // a closed stream.
  void TearDown() override {
    shutdown_message_log(message_log());
    LockHolder hold(message_log().lock);
    message_log().console = stdout;
    std::fclose(capture_);
  }
  // Returns everything captured since the file was last empty, so a second call repeats the
  // earlier text unless the test truncates the file. The log is shut down before reading, and
  // tests go on adding rows afterwards, so it has to accept messages again after a shutdown.
  std::string printed() {
    shutdown_message_log(message_log());
    std::string out;
    std::rewind(capture_);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, capture_)) > 0) out.append(buf, n);
    // C requires a positioning call between reading and writing one stream. Seeking to the end
    // also makes later messages append.
    std::fseek(capture_, 0, SEEK_END);
    return out;
  }
  std::FILE* capture_ = nullptr;
};

// Goes through at(r, c), so the expected lists do not depend on how the matrix stores its
// elements.
std::vector<double> values_of(const Matrix& m) {
  std::vector<double> out;  // row by row
  for (uint64_t r = 0; r < m.rows; ++r) {
    for (uint64_t c = 0; c < m.cols; ++c) out.push_back(m.at(r, c));
  }
  return out;
}

}  // namespace

// With a hint of 0 the first row sizes the table to 1 x 3. The second has two numbers, so it is
// refused, the node is aborted and the offending line is printed below the message.
TEST_F(TextTableTest, RowOfAnotherLengthIsRejectedWithTheLine) {
  ProgressNode node;
  Matrix table;
  uint64_t counter = 0;
  EXPECT_TRUE(add_real_table_row(node, w8("1 2 3"), table, hint(0), counter));
  EXPECT_EQ(table.rows, 1u);
  EXPECT_EQ(table.cols, 3u);
  EXPECT_FALSE(add_real_table_row(node, w8("4 5"), table, Int64Matrix(), counter));
  EXPECT_TRUE(node.aborted.load());
  EXPECT_EQ(table.rows, 1u) << "the table keeps its row";
  EXPECT_EQ(counter, 0u);
  EXPECT_EQ(printed(), "ERR: Error: Wrong line length\r\nERR: 4 5\r\n");
}

// A lone x acts as a separator, so "1 x 2" gives the two columns 1 and 2. T is taken as a token
// that is no integer, and the row fails.
TEST_F(TextTableTest, IntegerRowsSeparateAtLettersAndRejectBadTokens) {
  ProgressNode node;
  Int64Matrix table;
  uint64_t counter = 0;
  EXPECT_TRUE(add_integer_table_row(node, w8("1 x 2"), table, hint(0), counter));
  ASSERT_EQ(table.cols, 2u);
  EXPECT_EQ(table.at(0, 0), 1);
  EXPECT_EQ(table.at(0, 1), 2);
  EXPECT_FALSE(add_integer_table_row(node, w8("1 T 2"), table, hint(0), counter));
  EXPECT_TRUE(node.aborted.load());
  EXPECT_EQ(printed(), "ERR: Error: Invalid value specified\r\nERR: 1 T 2\r\n");
}

// The first row with a hint of 3 makes all three rows at once, while the counter says how many are
// filled: 1 after the first call, 3 after the third. The fourth call finds none left and grows the
// table to 4 rows, leaving the counter at 3.
TEST_F(TextTableTest, UsableHintPreallocatesThenAppendsBeyondIt) {
  ProgressNode node;
  Matrix table;
  uint64_t counter = 0;
  ASSERT_TRUE(add_real_table_row(node, w8("0.5 1e2"), table, hint(3), counter));
  EXPECT_EQ(table.rows, 3u);
  EXPECT_EQ(table.cols, 2u);
  EXPECT_EQ(counter, 1u);
  ASSERT_TRUE(add_real_table_row(node, w8("1.5 2e2"), table, hint(3), counter));
  ASSERT_TRUE(add_real_table_row(node, w8("2.5 3e2"), table, hint(3), counter));
  EXPECT_EQ(table.rows, 3u);
  ASSERT_TRUE(add_real_table_row(node, w8("3.5\t4e2"), table, hint(3), counter));
  EXPECT_EQ(table.rows, 4u) << "the fourth row is appended";
  EXPECT_EQ(counter, 3u) << "the counter counts preallocated rows only";
  EXPECT_EQ(values_of(table), (std::vector<double>{0.5, 100, 1.5, 200, 2.5, 300, 3.5, 400}));
  EXPECT_EQ(printed(), "");
}

TEST_F(TextTableTest, WordRowsSplitAtBlanksAndTabs) {
  ProgressNode node;
  WStringMatrix table;
  uint64_t counter = 0;
  ASSERT_TRUE(add_word_table_row(node, w8("a\tb"), table, hint(0), counter));
  // Leading, doubled and trailing blanks make no empty words, so this line still has two columns
  // like the row before it.
  ASSERT_TRUE(add_word_table_row(node, w8("  T  F "), table, hint(0), counter));
  ASSERT_EQ(table.rows, 2u);
  ASSERT_EQ(table.cols, 2u);
  EXPECT_TRUE(table.at(0, 0).view() == u"a");
  EXPECT_TRUE(table.at(0, 1).view() == u"b");
  EXPECT_TRUE(table.at(1, 0).view() == u"T");
  EXPECT_EQ(printed(), "") << "a word never fails";
}

// Works in two passes: a successful call counts its allocations, then the same call is repeated
// with the first, second and each further allocation failing in turn.
TEST_F(TextTableTest, MemoryShortageIsReportedAndAbortsTheNode) {
  const WString line = w8("1 2");
  // The table's sizing is the last allocation of a row added with a hint.
  uint64_t allocations = 0;
  {
    ProgressNode node;
    Matrix table;
    uint64_t counter = 0;
    // Built before the count is read, so the hint's own allocation is not counted as one of the
    // call's.
    Int64Matrix h = hint(1000);
    const uint64_t before = alloc_count();
    ASSERT_TRUE(add_real_table_row(node, line, table, std::move(h), counter));
    allocations = alloc_count() - before;
  }
  for (uint64_t failing = 1; failing <= allocations; ++failing) {
    ProgressNode node;
    Matrix table;
    uint64_t counter = 0;
    Int64Matrix h = hint(1000);
    alloc_fail_nth(static_cast<int>(failing));
    const bool added = add_real_table_row(node, line, table, std::move(h), counter);
    // Switched off straight after the call, so that the checks and printed() run with working
    // allocations.
    alloc_fail_nth(0);
    EXPECT_FALSE(added) << "allocation " << failing;
    EXPECT_TRUE(node.aborted.load());
    EXPECT_EQ(counter, 0u);
    const std::string out = printed();
    // Which of the two messages appears depends on the allocation that failed; only the last one,
    // the table's sizing, is pinned to the memory message below.
    EXPECT_TRUE(out == "ERR: Error: Memory\r\n" || out == "ERR: Error: Invalid value specified\r\nERR: 1 2\r\n")
        << "allocation " << failing << ": " << out;
    if (failing == allocations) {
      EXPECT_EQ(out, "ERR: Error: Memory\r\n") << "the table cannot be sized";
    }
    // Empties the capture file for the next pass, whose exact comparison would otherwise see this
    // pass's text too. Rewinding first makes the next message start at byte 0 instead of leaving a
    // gap before it.
    std::rewind(capture_);
    std::fflush(capture_);
    ASSERT_EQ(ftruncate(fileno(capture_), 0), 0);
  }
}

TEST(ReadNumberMatrixFile, ReadsRowsOfNumbers) {
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    uint64_t rows, cols;
    std::vector<double> values;
  };
  // The UTF-16 row passes its length, 10 bytes, because the text contains NULs that would end a C
  // string. Its literal is split before the 1 since "\01" would be read as one octal escape.
  const Case cases[] = {
      {"CR LF lines with a blank line", "1 2\r\n\r\n3 4\r\n", true, 2, 2, {1, 2, 3, 4}},
      {"last line without a line end", "1 2\n3 4", true, 2, 2, {1, 2, 3, 4}},
      {"CR alone ends a line", "1\r2\r3", true, 3, 1, {1, 2, 3}},
      {"other punctuation separates", "5;6", true, 1, 2, {5, 6}},
      {"only blank lines", " \r\n\t\r\n\r\n", true, 0, 0, {}},
      {"empty file", "", true, 0, 0, {}},
      {"a longer second row", "1 2\n1 2 3\n", false, 0, 0, {}},
      {"a bad token", "1 2\n1 T\n", false, 0, 0, {}},
      {"UTF-8 mark", "\xEF\xBB\xBF" "7 8\n", true, 1, 2, {7, 8}},
      {"UTF-16 little-endian", std::string("\xFF\xFE" "9\0 \0" "1\0\n\0", 10), true, 1, 2, {9, 1}},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    testsupport::write_file_bytes(dir.file("t.txt"), c.bytes);
    Matrix m;
    EXPECT_EQ(read_number_matrix_file(m, w8(dir.file("t.txt"))), c.ok) << c.name;
    // After a failed read only the return value is checked; the sizes in those rows are
    // placeholders.
    if (!c.ok) continue;
    EXPECT_EQ(m.rows, c.rows) << c.name;
    EXPECT_EQ(m.cols, c.cols) << c.name;
    EXPECT_EQ(values_of(m), c.values) << c.name;
  }
}

TEST(ReadNumberMatrixFile, MissingFileIsFalse) {
  testsupport::TempDir dir;
  // Starts as a 1 x 1 matrix so that the check below proves a failed read empties the output.
  Matrix m = Matrix::single(1.0);
  EXPECT_FALSE(read_number_matrix_file(m, w8(dir.file("none.txt"))));
  EXPECT_TRUE(m.is_empty());
}

}  // namespace text_table_test
