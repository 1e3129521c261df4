// Colour-map files: the reader's acceptance rules, the written form, the
// backup of the previous version, interpolation and the program's list.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "code/widgets/colour_map_file.h"
#include "code/widgets/colour_map_points.h"
#include "ert/wide_text.h"
#include "support/test_support.h"

namespace colour_map_file_test {

namespace {

using testsupport::TempDir;
WString w8(const std::string& s) { return widetext::wide(s); }
// Folder arguments are passed with their trailing slash in every call in these tests, so this
// helper adds the one that path() lacks.
std::string folder_of(const TempDir& dir) { return dir.path().string() + "/"; }

// Each call overwrites the same map.lut, so two results can be compared only through the returned
// matrices, not through the file. The one-argument reader reports no status: a refused file shows
// up as a matrix of 0 rows.
Int64Matrix read_bytes_as_lut(const TempDir& dir, const std::string& bytes) {
  const std::string path = dir.file("map.lut");
  testsupport::write_file_bytes(path, bytes);
  return read_lut_file(w8(path));
}

// Columns 0 to 2 of a colour table are the colour itself and the row number is the position,
// unlike control points, where column 0 holds the position. Joining them as text makes a failed
// comparison print the whole colour.
std::string table_row(const Int64Matrix& table, uint64_t i) {
  return std::to_string(table.at(i, 0)) + " " + std::to_string(table.at(i, 1)) + " " + std::to_string(table.at(i, 2));
}

// Every rejected case breaks one rule: four values per row, values from 0 to 255, at least two
// rows, positions that do not fall. An equal position is allowed, which is why the second case
// keeps its 3 rows.
TEST(ColourMapFile, ReaderAcceptsOnlyWholeMaps) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    uint64_t rows;  // 0: rejected
  } cases[] = {
      {"grey ramp", "0 0 0 0\n255 255 255 255\n", 2},
      {"repeated position", "0 1 2 3\n0 9 9 9\n255 0 0 0", 3},
      {"three values", "0 0 0\n255 255 255\n", 0},
      {"five values", "0 0 0 0 0\n255 255 255 255 255\n", 0},
      {"value 256", "0 0 0 256\n255 255 255 255\n", 0},
      {"value -1", "0 0 0 -1\n255 255 255 255\n", 0},
      {"single line", "0 0 0 0\n", 0},
      {"positions falling", "10 0 0 0\n5 255 255 255\n", 0},
      {"mixed counts", "0 0 0 0\n255 255 255\n", 0},
      {"not a number", "0 0 0 0\n255 x 255 255\n", 0},
      {"empty file", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(read_bytes_as_lut(dir, c.bytes).rows, c.rows) << c.name;
  // A file that is not there gives the same empty matrix as a refused one; only the overload with
  // a status tells the two apart.
  EXPECT_TRUE(read_lut_file(w8(dir.file("missing.lut"))).is_empty());
}

// Used to build a text just past the size limit. With 8-byte lines, limit / 8 + 1 copies always
// exceed the limit: a limit of 20 would give 3 copies, 24 bytes.
std::string repeated(const std::string& line, int64_t n) {
  std::string text;
  for (int64_t i = 0; i < n; ++i) text += line;
  return text;
}

// n rows at positions 0, 1, ... (255 once past it), a valid map up to the bound.
std::string ramp_rows(uint64_t n) {
  std::string text;
  for (uint64_t i = 0; i < n; ++i) {
    // Rows 255 and 256 both get position 255. Repeated positions are accepted, so ramp_rows(257)
    // breaks no rule but the count, and kTooManyPoints can have no other cause. The position
    // doubles as the red value: row 3 is "3 3 0 0".
    const std::string p = std::to_string(i < 255 ? i : 255);
    text += p + " " + p + " 0 0\n";
  }
  return text;
}

TEST(ColourMapFile, FilesPastTheBoundsAreRefusedWithTheirReason) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    LutFileStatus status;
    uint64_t rows;
  };
  // Which status comes out depends on what the reader meets first. A bad line after 10 rows gives
  // kInvalid, while the same line after 257 rows is not reached. The size check comes ahead of
  // both, so the endless blank line is kTooLarge and not kInvalid.
  const Case cases[] = {
      {"256 points", ramp_rows(256), LutFileStatus::kOk, 256},
      {"257 points", ramp_rows(257), LutFileStatus::kTooManyPoints, 0},
      // Reading stops at the bound: the broken line after it is never seen.
      {"257 points then text", ramp_rows(257) + "not a map\n", LutFileStatus::kTooManyPoints, 0},
      {"broken before the bound", ramp_rows(10) + "not a map\n", LutFileStatus::kInvalid, 0},
      // Refused by its size before a byte is read, as a 10^7-line map is.
      {"a long map", repeated("0 0 0 0\n", kColorMapMaxFileBytes / 8 + 1), LutFileStatus::kTooLarge, 0},
      {"one endless line", std::string(static_cast<size_t>(kColorMapMaxFileBytes) + 1, ' '), LutFileStatus::kTooLarge, 0},
      {"blank lines count for nothing", ramp_rows(2) + std::string(1000, '\n'), LutFileStatus::kOk, 2},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file("map.lut");
    testsupport::write_file_bytes(path, c.bytes);
    // The output starts with the 6 built-in points, so the 0 rows expected for a refused file
    // prove that the reader empties the matrix and does not leave the caller's old map in it.
    Int64Matrix map = default_color_map();
    EXPECT_EQ(read_lut_file(w8(path), map), c.status) << c.name;
    EXPECT_EQ(map.rows, c.rows) << c.name;
  }
  Int64Matrix map;
  EXPECT_EQ(read_lut_file(w8(dir.file("missing.lut")), map), LutFileStatus::kUnreadable);
}

TEST(ColourMapFile, LineEndsBlanksAndMarksReadTheSame) {
  TempDir dir;
  const std::string plain = "0 10 20 30\n128 40 50 60\n255 70 80 90";
  // The reference has bare \n line ends and none after its last row. It is held in memory because
  // each variant below overwrites the file it was read from.
  const Int64Matrix expected = read_bytes_as_lut(dir, plain);
  ASSERT_EQ(expected.rows, 3u);
  // FF FE is the UTF-16 little-endian byte order mark. The text is plain ASCII, so following each
  // character with a zero byte encodes it: '0' becomes 30 00.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("0\t10\t20\t30\r\n128\t40\t50\t60\r\n255\t70\t80\t90")) {
    utf16 += c;
    utf16 += '\0';
  }
  // In order: CRLF ends, lone CR ends, stray blanks and empty lines, a UTF-8 mark, and UTF-16. The
  // UTF-8 mark is a separate literal because a hex escape takes in every hex digit after it, so
  // "\xBF0" would be read as one escape.
  const std::string variants[] = {
      "0 10 20 30\r\n128 40 50 60\r\n255 70 80 90\r\n",
      "0 10 20 30\r128 40 50 60\r255 70 80 90",
      "\n\n  0 10 20 30   \n\t\n128\t40\t50\t60  \r\n\r\n255 70 80 90\n\n",
      "\xEF\xBB\xBF" "0 10 20 30\n128 40 50 60\n255 70 80 90",
      utf16,
  };
  for (const std::string& bytes : variants) {
    const Int64Matrix m = read_bytes_as_lut(dir, bytes);
    ASSERT_EQ(m.rows, 3u) << bytes;
    for (uint64_t i = 0; i < m.count; ++i) EXPECT_EQ(m.data[i], expected.data[i]);
  }
}

TEST(ColourMapFile, BuiltInMapIsWrittenAsExpected) {
  TempDir dir;
  // The comparison is byte for byte, so a change of separator, line end or number format fails
  // here even if the reader would still accept the file.
  ASSERT_TRUE(write_lut_file(w8(folder_of(dir)), w8("default"), default_color_map()));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("default.lut")),
            testsupport::read_file_bytes(testsupport::data_path("code/widgets/default.lut")));
  // And reads back as the same map.
  const Int64Matrix back = read_lut_file(w8(dir.file("default.lut")));
  const Int64Matrix builtin = default_color_map();
  ASSERT_EQ(back.rows, 6u);
  for (uint64_t i = 0; i < back.count; ++i) EXPECT_EQ(back.data[i], builtin.data[i]);
}

TEST(ColourMapFile, SavingTwiceKeepsThePreviousVersionAsBak) {
  TempDir dir;
  const WString folder = w8(folder_of(dir));
  ASSERT_TRUE(write_lut_file(folder, w8("Sea_1"), map_of({{0, 1, 1, 1}, {255, 2, 2, 2}})));
  EXPECT_FALSE(std::filesystem::exists(dir.file("Sea_1.bak")));
  // Three saves show that the backup moves along: after the second it holds the 1-2 map, after the
  // third the 3-4 map. Only one earlier version is kept.
  ASSERT_TRUE(write_lut_file(folder, w8("Sea_1"), map_of({{0, 3, 3, 3}, {255, 4, 4, 4}})));
  ASSERT_TRUE(write_lut_file(folder, w8("Sea_1"), map_of({{0, 5, 5, 5}, {255, 6, 6, 6}})));
  // The written form has tabs between values, CRLF between rows and nothing after the last row.
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("Sea_1.lut")), "0\t5\t5\t5\r\n255\t6\t6\t6");
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("Sea_1.bak")), "0\t3\t3\t3\r\n255\t4\t4\t4");
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2u);  // no temporary file left behind
}

TEST(ColourMapFile, FailedWriteKeepsTheOldMap) {
  TempDir dir;
  const WString folder = w8(folder_of(dir));
  ASSERT_TRUE(write_lut_file(folder, w8("sea"), map_of({{0, 1, 1, 1}, {255, 2, 2, 2}})));
  // Something the new file cannot be written through (a folder in the way;
  // a read-only folder would not stop a privileged test run).
  std::filesystem::create_directories(dir.file("sea.lut.new.tmp") + "/x");
  // Both folders hold a child, so a plain remove or a rename onto them fails as well, and the
  // writer cannot clear its way by replacing them.
  std::filesystem::create_directories(dir.file("sea.lut.~new") + "/x");
  EXPECT_FALSE(write_lut_file(folder, w8("sea"), map_of({{0, 3, 3, 3}, {255, 4, 4, 4}})));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("sea.lut")), "0\t1\t1\t1\r\n255\t2\t2\t2");
  // No backup may appear either: the old map must not be moved aside before the new text is
  // completely written, or a failure would leave sea.lut missing.
  EXPECT_FALSE(std::filesystem::exists(dir.file("sea.bak")));
  // A missing folder is created by nobody: the write fails, nothing appears.
  EXPECT_FALSE(write_lut_file(w8("/proc/no_such_folder/"), w8("sea"), default_color_map()));
}

// A map of 256 points that only writer w's round r writes.
Int64Matrix writer_map(int64_t w, int64_t r) {
  Int64Matrix m;
  EXPECT_TRUE(m.resize(kColorMapMaxPoints, 4));
  for (uint64_t i = 0; i < m.rows; ++i) {
    // Positions run 0, 1, 2 and so on without falling, and w and r stay below 256, so the map is
    // valid. Columns 1 and 2 carry writer and round, which makes each save's text unique.
    m.at(i, 0) = static_cast<int64_t>(i);
    m.at(i, 1) = w;
    m.at(i, 2) = r;
    m.at(i, 3) = static_cast<int64_t>(i);
  }
  return m;
}

// Two programs saving one map at once: each save reports true, and the map
// and its backup are always one save's whole text, never missing.
TEST(ColourMapFile, TwoWritersOfOneMapEachGetATrueResult) {
  TempDir dir;
  const WString folder = w8(folder_of(dir));
  constexpr int kRounds = 60;
  // Holds the 120 texts (2 writers, 60 rounds) that a read may return. A torn or mixed file
  // matches none of them.
  std::set<std::string> whole;
  for (int w = 0; w < 2; ++w) {
    for (int r = 0; r < kRounds; ++r) whole.insert(widetext::narrow(lut_file_text(writer_map(w, r))));
  }
  // Two saves come before the threads start, so that both sea.lut and its backup exist at the
  // first read. With one save, sea.bak could still be absent and be counted as a bad read.
  ASSERT_TRUE(write_lut_file(folder, w8("sea"), writer_map(0, 0)));
  ASSERT_TRUE(write_lut_file(folder, w8("sea"), writer_map(1, 0)));
  std::atomic<int> running{2};
  // Each thread adds only to its own element, and the main thread reads them after the join, so
  // plain ints are enough.
  int failed[2] = {};
  std::thread writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = std::thread([&, w] {
      for (int r = 0; r < kRounds; ++r) failed[w] += write_lut_file(folder, w8("sea"), writer_map(w, r)) ? 0 : 1;
      --running;
    });
  }
  int bad_reads = 0;
  // The main thread plays a third program that keeps reading while the writers replace the files.
  // Each writer lowers the counter after its last round, which ends the loop.
  while (running > 0) {
    for (const char* name : {"sea.lut", "sea.bak"}) bad_reads += whole.count(testsupport::read_file_bytes(dir.file(name))) ? 0 : 1;
  }
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(failed[0], 0);
  EXPECT_EQ(failed[1], 0);
  EXPECT_EQ(bad_reads, 0);
  // Each writer saves its rounds in order, so the final file must be round 59 of one of them.
  // Which one depends on timing, so both are accepted.
  const std::string last = testsupport::read_file_bytes(dir.file("sea.lut"));
  EXPECT_TRUE(last == widetext::narrow(lut_file_text(writer_map(0, kRounds - 1))) ||
              last == widetext::narrow(lut_file_text(writer_map(1, kRounds - 1))));
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "sea.lut" || name == "sea.bak") << name << " left behind";
  }
}

TEST(ColourMapInterpolation, TablesFromControlPoints) {
  const Int64Matrix grey = lut_to_color_table(map_of({{0, 0, 0, 0}, {255, 255, 255, 255}}));
  ASSERT_EQ(grey.rows, 256u);
  EXPECT_EQ(table_row(grey, 128), "128 128 128");
  EXPECT_EQ(table_row(grey, 255), "255 255 255");

  // Outside the control points the nearest end colour is held: entries 0 to 100 take the first
  // row, 200 to 255 the last. Halfway, entry 150 has red 10 + 50 * 100 / 100 = 60.
  const Int64Matrix inner = lut_to_color_table(map_of({{100, 10, 20, 30}, {200, 110, 120, 130}}));
  for (uint64_t i : {0u, 50u, 100u}) EXPECT_EQ(table_row(inner, i), "10 20 30") << i;
  EXPECT_EQ(table_row(inner, 150), "60 70 80");
  for (uint64_t i : {200u, 230u, 255u}) EXPECT_EQ(table_row(inner, i), "110 120 130") << i;

  // Of rows sharing a position the first counts.
  const Int64Matrix repeated = lut_to_color_table(map_of({{0, 0, 0, 0}, {0, 200, 200, 200}, {255, 255, 255, 255}}));
  EXPECT_EQ(table_row(repeated, 0), "0 0 0");
  // Interpolation must also start from the first of the repeated rows: 0 + 1 * 255 / 255 = 1.
  // Starting from the second would give about 200.
  EXPECT_EQ(table_row(repeated, 1), "1 1 1");

  // Halves round away from zero: 127 * 1 / 2 = 63.5 gives 64 on the way up
  // and 127 - 63.5 = 63.5 gives 64 on the way down too.
  const Int64Matrix up = lut_to_color_table(map_of({{0, 0, 127, 0}, {2, 127, 0, 0}}));
  EXPECT_EQ(table_row(up, 1), "64 64 0");

  const Int64Matrix builtin = lut_to_color_table(default_color_map());
  EXPECT_EQ(table_row(builtin, 0), "127 0 127");
  EXPECT_EQ(table_row(builtin, 50), "0 0 255");
  EXPECT_EQ(table_row(builtin, 229), "255 130 0");
  EXPECT_EQ(table_row(builtin, 255), "255 0 0");
}

TEST(ColourMapPicture, ColumnsTakeRoundedTableEntries) {
  // On a grey ramp the channel value equals the table entry used, so each pixel shows which entry
  // its column took. Dividing by width - 1 puts the last column exactly on entry 255.
  const RgbImage image = color_map_picture(map_of({{0, 0, 0, 0}, {255, 255, 255, 255}}), 100, 10);
  ASSERT_EQ(image.width, 100u);
  ASSERT_EQ(image.height, 10u);
  EXPECT_EQ(image.at(0, 9)[0], 0);
  EXPECT_EQ(image.at(1, 0)[0], 3);   // round(255 / 99) = 3
  EXPECT_EQ(image.at(50, 5)[1], 129);  // round(50 * 255 / 99) = 129
  EXPECT_EQ(image.at(99, 0)[2], 255);
  EXPECT_TRUE(color_map_picture(Int64Matrix(), 100, 10).pixels.empty());
}

TEST(ColourMapList, LoadsValidMapsAfterTheBuiltInOne) {
  TempDir dir;
  const WString folder = w8(folder_of(dir));
  ColorMapList missing;
  missing.load(w8(dir.file("no_folder") + "/"));
  EXPECT_FALSE(missing.loaded);
  // Without the folder the built-in map is still there to colour with.
  ASSERT_EQ(missing.entries.size(), 1u);
  EXPECT_EQ(widetext::narrow(missing.entries[0].name), "default");
  missing.load(w8(dir.file("no_folder") + "/"));  // tried again: still one
  EXPECT_EQ(missing.entries.size(), 1u);

  ColorMapList empty;
  empty.load(folder);
  EXPECT_TRUE(empty.loaded);
  ASSERT_EQ(empty.entries.size(), 1u);
  EXPECT_EQ(widetext::narrow(empty.entries[0].name), "default");

  testsupport::write_file_bytes(dir.file("Terrain.lut"), "0 0 0 0\n255 9 9 9");
  testsupport::write_file_bytes(dir.file("broken.lut"), "0 0 0 0");
  testsupport::write_file_bytes(dir.file("notes.txt"), "0 0 0 0\n255 9 9 9");
  std::filesystem::create_directories(dir.file("sub.lut"));
  ColorMapList list;
  list.load(folder);
  // Only the built-in map and Terrain remain: broken.lut has a single row, notes.txt has another
  // ending, and sub.lut is a folder.
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(widetext::narrow(list.entries[1].name), "Terrain");

  // reload_map replaces by folded name (taking the new case) or appends.
  testsupport::write_file_bytes(dir.file("terrain.lut"), "0 1 1 1\n255 2 2 2");
  EXPECT_TRUE(list.reload_map(folder, w8("terrain")));
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(widetext::narrow(list.entries[1].name), "terrain");
  EXPECT_EQ(list.entries[1].points.at(1, 1), 2);
  testsupport::write_file_bytes(dir.file("Sea.lut"), "0 1 1 1\n255 2 2 2");
  EXPECT_TRUE(list.reload_map(folder, w8("Sea")));
  EXPECT_EQ(list.entries.size(), 3u);
  // A map that cannot be read adds no entry, so the count checked below stays at 3.
  EXPECT_FALSE(list.reload_map(folder, w8("broken")));
  EXPECT_FALSE(list.reload_map(folder, WString()));  // never an entry without a name
  EXPECT_EQ(list.entries.size(), 3u);
}

TEST(ColourMapList, NamesComeFirstAndEachMapIsReadWhenAsked) {
  TempDir dir;
  const WString folder = w8(folder_of(dir));
  testsupport::write_file_bytes(dir.file("Terrain.lut"), "0 0 0 0\n255 9 9 9");
  testsupport::write_file_bytes(dir.file("broken.lut"), "0 0 0 0");
  testsupport::write_file_bytes(dir.file("huge.lut"), ramp_rows(300));
  ColorMapList list;
  ASSERT_TRUE(list.list_names(folder));
  // The indices used below rely on the order default, Terrain, broken, huge. Listing keeps bad
  // files too, since their content is not yet known.
  ASSERT_EQ(list.entries.size(), 4u);
  EXPECT_FALSE(list.entries[0].unread);  // the built-in map
  for (uint64_t i = 1; i < 4; ++i) {
    EXPECT_TRUE(list.entries[i].unread) << i;
    EXPECT_TRUE(list.entries[i].points.is_empty()) << i;
  }
  // Listing read no map: a file changed after it is read as it is now.
  testsupport::write_file_bytes(dir.file("Terrain.lut"), "0 0 0 0\n255 7 7 7");
  EXPECT_EQ(list.read_entry(1), LutFileStatus::kOk);
  EXPECT_EQ(list.entries[1].points.at(1, 1), 7);
  // Read once: the entry keeps what it read.
  testsupport::write_file_bytes(dir.file("Terrain.lut"), "0 0 0 0");
  EXPECT_EQ(list.read_entry(1), LutFileStatus::kOk);
  EXPECT_EQ(list.read_entry(2), LutFileStatus::kInvalid);
  EXPECT_EQ(list.read_entry(3), LutFileStatus::kTooManyPoints);
  // Index 4 is one past the end: the call answers with a status and adds no entry.
  EXPECT_EQ(list.read_entry(4), LutFileStatus::kUnreadable);
  ASSERT_EQ(list.entries.size(), 4u);  // refused entries stay, indices hold
  EXPECT_TRUE(list.entries[3].points.is_empty());
  // Refused maps are never the nearest; unread ones are read on the way.
  ColorMapList fresh;
  ASSERT_TRUE(fresh.list_names(folder));
  // Edit distances from "huge" are 0 to itself, 5 to broken, 6 to default and 7 to Terrain. The
  // two nearest are refused on reading, so the built-in map at index 0 is the answer.
  EXPECT_EQ(fresh.nearest_readable_entry(w8("huge")), 0);  // "huge" and "broken" refused
  EXPECT_EQ(fresh.entries[3].status, LutFileStatus::kTooManyPoints);
  EXPECT_EQ(fresh.nearest_entry(w8("huge")), 0);
  EXPECT_FALSE(ColorMapList().list_names(w8(dir.file("no_folder") + "/")));
}

TEST(ColourMapList, NearestNameByFoldedEditDistance) {
  ColorMapList list;
  // The empty name is there to be passed over: it would be at distance 0 from an empty question,
  // yet "sea" at distance 3 must win. "sea" and "Seas" check that an exact folded match beats a
  // near one.
  for (const char* name : {"default", "Terrain", "sea", "", "Seas"}) list.entries.push_back({w8(name), default_color_map()});
  struct Case {
    const char* asked;
    int64_t index;
  } cases[] = {
      {"TERRAIN", 1}, {"terain", 1}, {"SEA", 2}, {"seas", 4}, {"sex", 2},
      // Equally far from all: the earliest named entry.
      {"zzzzzzzzzzzz", 0},
      {"", 2},  // "sea" is the shortest name
  };
  for (const Case& c : cases) EXPECT_EQ(list.nearest_entry(w8(c.asked)), c.index) << c.asked;
  // With no entries there is no index to give, so callers must be ready for -1.
  EXPECT_EQ(ColorMapList().nearest_entry(w8("default")), -1);
}

}  // namespace

namespace {

TEST(ColourMapList, ShippedMapsAreAllValid) {
  const std::string folder = testsupport::data_path("../../code/widgets/Colormap/");
  ColorMapList list;
  list.load(w8(folder));
  ASSERT_TRUE(list.loaded);
  WStringArray names;
  ASSERT_TRUE(lut_file_names(w8(folder), names));
  // Guards the next check: with an empty folder, 0 names and 1 entry would agree and prove
  // nothing. Since load leaves out refused files, equal counts mean that each listed file was
  // accepted.
  EXPECT_GE(names.count, 3u);
  EXPECT_EQ(list.entries.size(), names.count + 1);  // every file is a map
}

}  // namespace

}  // namespace colour_map_file_test
