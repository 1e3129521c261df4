/*
 * Checks load_electrodes, which reads electrode positions from a text file and appends them to an
 * ElectrodeTable. The load_text helpers write literal bytes to a temporary file and load that, so
 * a test can show its input beside the expected columns. Tests of successful loads compare whole
 * columns and the list of cable names. Tests of failed loads check that the table still holds just
 * what it held before the call, and several also check that the progress node was aborted.
 */
#include "ert/exchange/electrode_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "tests/core/container_test_util.h"

namespace electrode_file_test {

namespace {

WString path_text(const std::string& path) { return wstring_from_narrow(path.c_str()); }

// Copies the names in index order, the order that cable_index refers to, so a name's place in the
// result is its cable index.
std::vector<std::u16string> names_of(const ElectrodeTable& t) {
  std::vector<std::u16string> out;
  for (uint64_t i = 0; i < t.cable_names.count; ++i) out.emplace_back(t.cable_names.data[i].view());
  return out;
}

// Loads a file holding bytes into table.
bool load_text(ElectrodeTable& table, const std::string& bytes, ProgressNode& node) {
  // The directory is a local here, so the path stays usable until load_electrodes has returned.
  testsupport::TempDir dir;
  const std::string path = dir.file("electrodes.txt");
  testsupport::write_file_bytes(path, bytes);
  return load_electrodes(node, table, path_text(path));
}

bool load_text(ElectrodeTable& table, const std::string& bytes) {
  ProgressNode node;
  return load_text(table, bytes, node);
}

// A three-word row is x y z without cable or number, so the loader supplies both: one cable named
// "1" and ids counting up from 0. The flags get defaults too: tx and rx are 1, the other four are
// 0.
TEST(LoadElectrodes, ThreeWordRowsMakeOneCableNumberedInRowOrder) {
  ElectrodeTable t;
  ProgressNode node;
  ASSERT_TRUE(load_electrodes(node, t, path_text(testsupport::data_path("ert/electrodes_xyz.txt"))));
  EXPECT_EQ(t.count, 4u);
  EXPECT_EQ(values_of(t.x), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(values_of(t.terrain_elevation), values_of(t.z));
  EXPECT_EQ(values_of(t.cable_index), (std::vector<int64_t>(4, 0)));
  EXPECT_EQ(values_of(t.electrode_id), (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(values_of(t.tx), (std::vector<uint8_t>(4, 1)));
  EXPECT_EQ(values_of(t.rx), (std::vector<uint8_t>(4, 1)));
  EXPECT_EQ(values_of(t.remote), (std::vector<uint8_t>(4, 0)));
  EXPECT_EQ(values_of(t.borehole), (std::vector<uint8_t>(4, 0)));
  EXPECT_EQ(values_of(t.skip), (std::vector<uint8_t>(4, 0)));
  EXPECT_EQ(values_of(t.roll), (std::vector<uint8_t>(4, 0)));
  EXPECT_EQ(names_of(t), (std::vector<std::u16string>{u"1"}));
  EXPECT_TRUE(progress_is_complete(node));
}

TEST(LoadElectrodes, FiveWordRowsKeepFirstCableOrder) {
  ElectrodeTable t;
  ProgressNode node;
  ASSERT_TRUE(load_electrodes(node, t, path_text(testsupport::data_path("ert/electrodes_cables.txt"))));
  // The 3-word line is ignored; the line starting with blanks is data.
  EXPECT_EQ(t.count, 4u);
  EXPECT_EQ(names_of(t), (std::vector<std::u16string>{u"A", u"B"}));
  // Cables are indexed by first appearance, while ids belong to their cable: rows on A, B, A, A
  // give indices 0, 1, 0, 0 and ids 0, 0, 1, 2.
  EXPECT_EQ(values_of(t.cable_index), (std::vector<int64_t>{0, 1, 0, 0}));
  EXPECT_EQ(values_of(t.electrode_id), (std::vector<int64_t>{0, 0, 1, 2}));
  EXPECT_EQ(values_of(t.x), (std::vector<double>{0, 10, 1, 2}));
  EXPECT_EQ(values_of(t.z), (std::vector<double>{0, 0, 0, -1}));
}

// Once a line of three or five words has fixed the layout, lines with another word count are
// passed over. In the second case "c 1 7 0 0" selects five words, so "8 0 0" is skipped and x
// becomes 7, 9.
TEST(LoadElectrodes, LayoutComesFromFirstLineOfThreeOrFiveWords) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<double> x;
  };
  const Case cases[] = {
      {"four-word line ignored", "1 2 3 4\n5 0 0\n6 0 0\n", {5, 6}},
      {"five-word file ignores 3-word lines", "c 1 7 0 0\n8 0 0\nc 2 9 0 0\n", {7, 9}},
      {"tabs and CR LF", "1\t2\t3\r\n4 5  6\r\n", {1, 4}},
      {"only the first character makes a comment", "#1 0 0\n 2 0 0\n", {2}},
  };
  for (const Case& c : cases) {
    ElectrodeTable t;
    ASSERT_TRUE(load_text(t, c.file)) << c.name;
    EXPECT_EQ(values_of(t.x), c.x) << c.name;
  }
}

// The id is stored as the written number less one, so a written 0 becomes -1 and the row is still
// accepted.
TEST(LoadElectrodes, ElectrodeNumberZeroWrapsToUnsetId) {
  ElectrodeTable t;
  ASSERT_TRUE(load_text(t, "A 0 1 2 3\n"));
  EXPECT_EQ(values_of(t.electrode_id), (std::vector<int64_t>{-1}));
}

// A file without data rows counts as a success: the earlier row stays and the node still reaches
// completion.
TEST(LoadElectrodes, CommentsOnlyChangeNothing) {
  ElectrodeTable t;
  ASSERT_TRUE(load_text(t, "A 1 0 0 0\n"));
  ProgressNode node;
  ASSERT_TRUE(load_text(t, "# nothing\n\n", node));
  EXPECT_EQ(t.count, 1u);
  EXPECT_EQ(names_of(t), (std::vector<std::u16string>{u"A"}));
  EXPECT_TRUE(progress_is_complete(node));
}

// Names already in the table are reused and new ones appended. The second file adds C at index 2
// but finds A at 0; the three-word row then brings cable "1" at index 3.
TEST(LoadElectrodes, LoadingIntoFilledTableKeepsEveryCableIndexValid) {
  ElectrodeTable t;
  ASSERT_TRUE(load_text(t, "A 1 0 0 0\nB 1 1 0 0\n"));
  ASSERT_TRUE(load_text(t, "C 1 2 0 0\nA 2 3 0 0\n"));
  ASSERT_TRUE(load_text(t, "4 0 0\n"));
  EXPECT_EQ(t.count, 5u);
  EXPECT_EQ(values_of(t.x), (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(names_of(t), (std::vector<std::u16string>{u"A", u"B", u"C", u"1"}));
  EXPECT_EQ(values_of(t.cable_index), (std::vector<int64_t>{0, 1, 2, 0, 3}));
}

// The second file has a good row before the bad one, so rows parsed before the failure must not
// reach the table either.
TEST(LoadElectrodes, UnreadableNumberFailsAndLeavesTableUnchanged) {
  const std::string files[] = {"x y z\n1 2 3\n", "1 2 3\n4 five 6\n", "A one 0 0 0\n", "A 1 0 0 zero\n"};
  for (const std::string& file : files) {
    ElectrodeTable t;
    ASSERT_TRUE(load_text(t, "A 1 9 9 9\n"));
    ProgressNode node;
    EXPECT_FALSE(load_text(t, file, node)) << file;
    EXPECT_TRUE(node.aborted.load());
    EXPECT_EQ(t.count, 1u);
    EXPECT_EQ(values_of(t.x), (std::vector<double>{9}));
    EXPECT_EQ(names_of(t), (std::vector<std::u16string>{u"A"}));
  }
}

TEST(LoadElectrodes, MissingFileFailsAndAbortsNode) {
  testsupport::TempDir dir;
  ElectrodeTable t;
  ProgressNode node;
  EXPECT_FALSE(load_electrodes(node, t, path_text(dir.file("missing.txt"))));
  EXPECT_TRUE(node.aborted.load());
  EXPECT_EQ(t.count, 0u);
}

TEST(LoadElectrodes, AbortedNodeLoadsNothing) {
  ElectrodeTable t;
  ProgressNode node;
  abort_progress(node);
  EXPECT_FALSE(load_text(t, "1 2 3\n", node));
  EXPECT_EQ(t.count, 0u);
}

// Fails the first allocation of the load, then the second, and so on until a load gets through.
TEST(LoadElectrodes, ShortMemoryFailsWithTableUnchanged) {
  NoInjectedFailures guard;
  testsupport::TempDir dir;
  const std::string path = dir.file("e.txt");
  testsupport::write_file_bytes(path, "A 1 0 0 0\nB 1 1 0 0\nA 2 2 0 0\n");
  bool loaded = false;
  for (int nth = 1; nth <= 2000 && !loaded; ++nth) {
    ElectrodeTable t;
    ASSERT_TRUE(load_text(t, "Z 1 9 9 9\n"));
    ProgressNode node;
    // Converted before the failure is armed, so the counted allocations belong to the load and not
    // to the path.
    WString p = path_text(path);
    alloc_fail_nth(nth);
    loaded = load_electrodes(node, t, p);
    alloc_fail_nth(0);
    if (loaded) {
      EXPECT_EQ(t.count, 4u);
      EXPECT_EQ(names_of(t), (std::vector<std::u16string>{u"Z", u"A", u"B"}));
    } else {
      EXPECT_EQ(t.count, 1u) << nth;
      // The column's own length is checked besides the row count, since a column grown before the
      // failure would not show in t.count.
      EXPECT_EQ(t.x.count, 1u) << nth;
      EXPECT_EQ(names_of(t), (std::vector<std::u16string>{u"Z"})) << nth;
    }
  }
  EXPECT_TRUE(loaded);
}

}  // namespace

}  // namespace electrode_file_test
