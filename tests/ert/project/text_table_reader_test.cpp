/*
 * Writes small texts to a temporary file and checks the table of cells that read_text_table makes
 * of them. Texts that differ in line ends, blanks or encoding must give the same two by two table,
 * while rows of unequal length must fail.
 */
#include "ert/project/text_table_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ert/wide_text.h"
#include "tests/support/test_support.h"

namespace text_table_reader_test {

namespace {

using widetext::narrow;
using widetext::wide;

std::string cell(const WStringMatrix& m, uint64_t r, uint64_t c) { return narrow(m.at(r, c)); }

TEST(TextTable, LineEndsBlankLinesAndSeparatorsGiveTheSameTable) {
  testsupport::TempDir dir;
  // The last text is UTF-16 and full of zero bytes, so its length is passed explicitly: 2 bytes of
  // byte order mark and 8 for each line make 18.
  const std::string texts[] = {
      "a b\r\nc\t d\r\n",
      "a b\nc d",
      "a b\rc d\r",
      "\n  \t \na   \t b\n\n\t\nc d\n   \n",
      "\xEF\xBB\xBF" "a b\nc d\n",
      std::string("\xFF\xFE" "a\0 \0b\0\n\0c\0 \0d\0\n\0", 18),
  };
  for (const std::string& t : texts) {
    const std::string path = dir.file("t.txt");
    testsupport::write_file_bytes(path, t);
    WStringMatrix m;
    ASSERT_TRUE(read_text_table(m, wide(path))) << testing::PrintToString(t);
    ASSERT_EQ(m.rows, 2u) << t;
    ASSERT_EQ(m.cols, 2u) << t;
    EXPECT_EQ(cell(m, 0, 0), "a");
    EXPECT_EQ(cell(m, 0, 1), "b");
    EXPECT_EQ(cell(m, 1, 0), "c");
    EXPECT_EQ(cell(m, 1, 1), "d");
  }
}

TEST(TextTable, RaggedRowsFailAndEmptyFilesGiveAnEmptyTable) {
  testsupport::TempDir dir;
  struct Case {
    std::string text;
    bool ok;
    uint64_t rows;
  };
  const Case cases[] = {{"a b\nc d\ne f g\n", false, 0}, {"", true, 0}, {" \n\t\n", true, 0}, {"x\n", true, 1}};
  for (const Case& c : cases) {
    const std::string path = dir.file("t.txt");
    testsupport::write_file_bytes(path, c.text);
    WStringMatrix m;
    EXPECT_EQ(read_text_table(m, wide(path)), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(m.rows, c.rows) << c.text;
    }
  }
  WStringMatrix m;
  // A missing file fails, unlike an empty one, which loads as a table of no rows.
  EXPECT_FALSE(read_text_table(m, wide(dir.file("missing.txt"))));
}

}  // namespace

}  // namespace text_table_reader_test
