/*
 * Writes short texts to a temporary file, reads them as conversion tables and checks the arrays or
 * the refusal message that come back. The number of cells in a row decides the form: four for
 * tabular electrode rows, five for sequence rows, seven with a destination, eight with a leading
 * cable name. Each accepted form ends up in the same layout of seven columns: id, initial x, y, z,
 * destination x, y, z. Cable names, ids and the sequence are returned beside it.
 */
#include "ert/exchange/conversion_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/message_log.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/wide_text.h"
#include "tests/support/test_support.h"

namespace conversion_table_test {

namespace {

using widetext::narrow;
using widetext::wide;

// Gathers the outputs of one read. The message is filled on refusal and printed when an unexpected
// refusal fails a test.
struct ReadResult {
  bool ok = false;
  Matrix table;
  WStringArray names;
  Int64Array ids;
  Int64Matrix sequence;
  WString message;
};

ReadResult read_table(const std::string& text) {
  testsupport::TempDir dir;
  const std::string path = dir.file("conv.txt");
  testsupport::write_file_bytes(path, text);
  ReadResult r;
  ProgressNode node;
  r.ok = read_conversion_table(node, wide(path), r.table, r.names, r.ids, r.sequence, r.message);
  return r;
}

TEST(ConversionTable, TabularFormTakesTheInitialPositionAsDestination) {
  ReadResult r = read_table("# electrodes\n1 0 0 0\n2 1 0 0\n");
  ASSERT_TRUE(r.ok) << narrow(r.message);
  ASSERT_EQ(r.table.rows, 2u);
  ASSERT_EQ(r.table.cols, 7u);
  EXPECT_EQ(r.table.at(1, 1), 1.0);
  // Columns 4 to 6 repeat columns 1 to 3, since a row of four cells gives no destination.
  EXPECT_EQ(r.table.at(1, 4), 1.0);
  EXPECT_EQ(r.table.at(1, 5), 0.0);
  EXPECT_EQ(r.sequence.rows, 0u);
  EXPECT_EQ(r.names.count, 0u);
}

TEST(ConversionTable, TabularSequenceRowsAreReturned) {
  // The first row of five cells starts the sequence. The closing row of two cells adds no entry
  // and does not make the file invalid.
  ReadResult r = read_table("1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n1 0 1 2 3\n2 1 2 3 0\n5 6\n");
  ASSERT_TRUE(r.ok) << narrow(r.message);
  ASSERT_EQ(r.sequence.rows, 2u);
  EXPECT_EQ(r.sequence.at(1, 4), 0);
  EXPECT_EQ(r.sequence.at(1, 1), 1);
}

TEST(ConversionTable, SevenAndEightColumnForms) {
  // The negative id is kept with its sign in column 0.
  ReadResult seven = read_table("1 0 0 0 5 5 5\n-2 9 9 9 8 8 8\n");
  ASSERT_TRUE(seven.ok) << narrow(seven.message);
  EXPECT_EQ(seven.table.at(0, 4), 5.0);
  EXPECT_EQ(seven.table.at(1, 0), -2.0);

  // Id 1 occurs on both cables, which is allowed because ids need to be unique only within a
  // cable.
  ReadResult eight = read_table("L1 1 0 0 0 5 5 5\nL2 1 1 0 0 6 5 5\nL2 -1 9 9 9 9 9 9\n");
  ASSERT_TRUE(eight.ok) << narrow(eight.message);
  ASSERT_EQ(eight.names.count, 3u);
  EXPECT_EQ(narrow(eight.names.data[1]), "L2");
  EXPECT_EQ(eight.ids.data[2], -1);
  EXPECT_EQ(eight.table.at(1, 0), 1.0);
  EXPECT_EQ(eight.table.at(1, 4), 6.0);
}

TEST(ConversionTable, EveryRefusalHasItsMessage) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // Positions 0.0005 apart on each axis, or 0.0009 on one, count as the same. Ids 3 and -3 clash
  // because the sign is ignored. 9007199254740993 is 2^53 + 1, which a double cannot hold exactly.
  // When initial and destination positions both repeat, the initial ones are reported.
  const Case cases[] = {
      {"six cells", "1 2 3 4 5 6\n", "Error: Invalid file "},
      {"seven cells not numbers", "1 0 0 0 5 5 x\n", "Error: Invalid file "},
      {"eight cells bad id", "L1 a 0 0 0 5 5 5\n", "Error: Invalid file "},
      {"eight cells bad real", "L1 1 0 0 0 5 5 q\n", "Error: Invalid file "},
      {"id beyond whole reals", "L1 9007199254740993 0 0 0 5 5 5\n", "Error: Invalid file "},
      {"id zero", "L1 0 0 0 0 5 5 5\n", "Error: Electrode ID must be not null"},
      {"id twice on a cable", "L1 1 0 0 0 5 5 5\nL1 1 1 0 0 6 5 5\n",
       "Error: Bad conversion table format: each electrode in a group must have an unique ID"},
      {"empty", "# nothing\n", "Error: Empty data table"},
      {"sequence first", "1 0 1 2 3\n", "Error: Empty data table"},
      {"three numbers", "1 0 0\n2 1 0\n", "Error: Invalid file "},
      {"ids by absolute value", "3 0 0 0\n-3 1 0 0\n", "Error: The IDs in the conversion table are not unique"},
      {"initial positions", "1 0 0 0 0 0 0\n2 0.0005 0.0005 0.0005 1 0 0\n",
       "Error: The initial positions in the conversion table are not unique"},
      {"both positions", "1 0 0 0 0 0 0\n2 0 0 0 0 0 0\n",
       "Error: The initial positions in the conversion table are not unique"},
      {"destination positions", "1 0 0 0 5 5 5\n2 1 0 0 5 5 5.0009\n",
       "Error: The destination positions in the conversion table are not unique"},
  };
  for (const Case& c : cases) {
    ReadResult r = read_table(c.text);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(narrow(r.message), c.message) << c.name;
  }
}

TEST(ConversionTable, AcceptedNearAndRepeatedRows) {
  // These lie just outside the refusals above: 0.002 is enough to separate two positions, and rows
  // with negative ids may share both their initial and their destination position.
  const char* accepted[] = {
      "1 0 0 0\n2 0.002 0 0\n",                      // 0.002 apart in one coordinate
      "-1 9 9 9 9 9 9\n-2 9 9 9 9 9 9\n",           // remote rows share a spot
      "A 1 0 0 0 5 5 5\nB 1 1 0 0 6 5 5\n",         // one ID on two cables
  };
  for (const char* text : accepted) {
    ReadResult r = read_table(text);
    EXPECT_TRUE(r.ok) << text << " " << narrow(r.message);
  }
}

TEST(ConversionTable, MissingFileIsAnEmptyTableAfterTheLoadLine) {
  ErrorCapture capture;
  testsupport::TempDir dir;
  ReadResult r;
  ProgressNode node;
  const std::string path = dir.file("none.txt");
  // Called directly, since read_table would create the file. The reader prints the load error to
  // the console but returns the message for an empty table, so both are checked.
  r.ok = read_conversion_table(node, wide(path), r.table, r.names, r.ids, r.sequence, r.message);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(narrow(r.message), "Error: Empty data table");
  EXPECT_NE(capture.text().find("Error: Can not load the file "), std::string::npos);
}

}  // namespace

}  // namespace conversion_table_test
