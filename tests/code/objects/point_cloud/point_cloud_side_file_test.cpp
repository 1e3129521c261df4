// The side file of a point cloud: its bytes, its name beside the scene, and
// what a file's column count loads.
#include "code/objects/point_cloud/point_cloud_side_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text_file.h"
#include "core/number_format.h"
#include "tests/support/test_support.h"

namespace point_cloud_side_file_test {

namespace {

WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }
std::u16string str(const WString& s) { return std::u16string(s.view()); }

// extra picks what follows the coordinates: 1 reads row[3] as the value, 3 reads row[3] to row[5]
// as red, green and blue, and other numbers take the coordinates alone. The indexes are not
// checked, so each row needs at least 3 + extra entries.
PointCloudData cloud_of(const std::vector<std::vector<double>>& rows, int extra) {
  PointCloudColumns columns;
  for (const auto& row : rows) {
    columns.x.push_back(row[0]);
    columns.y.push_back(row[1]);
    columns.z.push_back(row[2]);
    if (extra == 1) columns.v.push_back(row[3]);
    if (extra == 3) {
      columns.r.push_back(row[3]);
      columns.g.push_back(row[4]);
      columns.b.push_back(row[5]);
    }
  }
  PointCloudData cloud;
  EXPECT_TRUE(point_cloud_from_columns(columns, cloud));
  return cloud;
}

// Three points with one value each. The NaN brings a non-number into the byte comparison, and
// ColumnCountDecidesWhatLoads relies on the count of 3 and on the values being present to
// recognise data that a failed load left alone.
PointCloudData values_cloud() {
  return cloud_of({{1, 2, 3, 0.5}, {-1.25, 0, 1e6, -7}, {0.1, 0.2, 0.3, std::nan("")}}, 1);
}

// The colours take in a fraction, a number above 255 and a negative one.
// SavedCloudLoadsBackThePoints reads two of them again: 17.9 comes back as 17, and 300 stays 300.
PointCloudData colours_cloud() { return cloud_of({{10, 20, 30, 255, 0, 17.9}, {1.5, 2.5, 3.5, 300, 128, -4}}, 3); }

std::vector<std::string> folder_listing(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives entries in no fixed order, so they are sorted before a test compares
  // them with a fixed list. Subfolders are listed too, but not entered.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PointCloudSideFile, BytesOfValueAndColourCloudsMatchTheExpectedFiles) {
  struct Case {
    PointCloudData cloud;
    const char* expected;
  };
  Case cases[] = {{values_cloud(), "code/objects/point_cloud/cloud_values.txt"},
                  {colours_cloud(), "code/objects/point_cloud/cloud_colours.txt"}};
  for (Case& c : cases) {
    // A new folder for each case: both clouds are saved under the node name Cloud, and in a shared
    // folder the second, with other bytes, would be stored as Cloud_1.txt instead.
    testsupport::TempDir dir;
    WString stored;
    ASSERT_TRUE(
        save_point_cloud_side_file(c.cloud, w8(dir.path().string() + "/"), wstring_from_utf16(u"Cloud"), stored));
    EXPECT_EQ(str(stored), u"Cloud.txt");
    EXPECT_EQ(testsupport::read_file_bytes(dir.file("Cloud.txt")),
              testsupport::read_file_bytes(testsupport::data_path(c.expected)))
        << c.expected;
  }
}

// Clouds of many blocks' worth of rows: numbers of every print form (long
// fractions, large, tiny, negative zero, NaN) and colours above 255.
PointCloudData big_cloud(uint64_t n, bool values, bool colours) {
  PointCloudColumns columns;
  for (uint64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    columns.x.push_back(std::sin(t) * 1e3 + t / 7);
    // Negative zero for every fifth row, then a tiny number for the multiples of 11 that are left:
    // row 11 gives 1.1e-16, while row 55 is already taken by the first choice. The other rows are
    // large and negative, about -333333333.33 for row 1.
    columns.y.push_back(i % 5 == 0 ? -0.0 : (i % 11 == 0 ? 1e-17 * t : -t * 1e9 / 3));
    columns.z.push_back(i % 13 == 0 ? std::nan("") : 1e21 / (t + 1));
    if (values) columns.v.push_back(std::cos(t) / 3);
    if (colours) {
      columns.r.push_back(static_cast<double>(i % 300));
      columns.g.push_back(static_cast<double>(i % 256));
      columns.b.push_back(static_cast<double>(i % 1000));
    }
  }
  PointCloudData cloud;
  EXPECT_TRUE(point_cloud_from_columns(columns, cloud));
  return cloud;
}

// The side file's bytes made the plain way, for a reference: the whole
// table of X Y Z, then the value or the colours, in the program's number
// table format.
std::string whole_side_text(const PointCloudData& cloud) {
  const uint64_t n = cloud.point_count();
  if (n == 0) return "";
  const bool values = cloud.has_values(), colours = cloud.has_colours();
  Matrix table;
  EXPECT_TRUE(table.resize(n, 3 + (values ? 1 : 0) + (colours ? 3 : 0)));
  for (uint64_t r = 0; r < n; ++r) {
    uint64_t col = 0;
    for (; col < 3; ++col) table.at(r, col) = cloud.points.at(r, col);
    if (values) table.at(r, col++) = cloud.values[r];
    // col carries on from where the coordinates or the value ended, so red lands in column 3 or,
    // after a value, in column 4.
    for (uint64_t c = 0; colours && c < 3; ++c) table.at(r, col++) = static_cast<double>(cloud.colours.at(r, c));
  }
  const WString text = format_matrix(table);
  std::string bytes;
  // Each 16-bit character is cut to one byte, which is lossless only while the number text stays
  // within single-byte characters.
  for (char16_t c : text.view()) bytes.push_back(static_cast<char>(c));
  return bytes;
}

TEST(PointCloudSideFile, StreamedFileHasTheBytesOfTheWholeText) {
  struct Case {
    uint64_t points;
    bool values;
    bool colours;
  };
  const Case cases[] = {{70001, true, false}, {40000, false, true}, {33000, true, true},
                        {16384, false, false}, {1, true, false},  {0, false, false}};
  for (const Case& c : cases) {
    const PointCloudData cloud = big_cloud(c.points, c.values, c.colours);
    testsupport::TempDir dir;
    ASSERT_TRUE(write_point_cloud_side_file(cloud, w8(dir.file("sub/p.txt"))));
    EXPECT_EQ(testsupport::read_file_bytes(dir.file("sub/p.txt")), whole_side_text(cloud))
        << c.points << " points";
    EXPECT_EQ(folder_listing(dir.path() / "sub"), std::vector<std::string>{"p.txt"});
  }
}

// Files cannot grow past a few kilobytes while it lives (a full disk).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // By default SIGXFSZ ends the process when a write crosses the limit. Once it is ignored, the
    // write fails with an error instead, much as on a full disk.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    // Only the soft limit is lowered. The hard limit stays as read, since an ordinary process
    // could not raise it again in the destructor.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Undone in the reverse order: the old limit returns first, so there is no moment with the low
  // limit and the old signal handler together.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(PointCloudSideFile, FailedWritesLeaveTheOldFilesAndNoTemporary) {
  const PointCloudData cloud = big_cloud(40000, true, false);
  testsupport::TempDir dir;
  const std::string old_bytes = "1\t2\t3\r\n";
  testsupport::write_file_bytes(dir.file("Cloud.txt"), old_bytes);
  testsupport::write_file_bytes(dir.file("export.txt"), old_bytes);
  // Filled beforehand, so that the empty text checked below must come from the failed save.
  WString stored = wstring_from_utf16(u"before");
  bool saved = true, exported = true;
  {
    // The limit holds for the whole process, so it lives only in this block; the checks and their
    // file reads run after it is lifted. Forty thousand rows of four numbers are far more than
    // 4096 bytes.
    FileSizeLimit limit(4096);
    saved = save_point_cloud_side_file(cloud, w8(dir.path().string() + "/"), wstring_from_utf16(u"Cloud"), stored);
    exported = write_point_cloud_side_file(cloud, w8(dir.file("export.txt")));
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(stored.is_empty_text());
  EXPECT_FALSE(exported);
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("Cloud.txt")), old_bytes);
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("export.txt")), old_bytes);
  EXPECT_EQ(folder_listing(dir.path()), (std::vector<std::string>{"Cloud.txt", "export.txt"}));
}

TEST(PointCloudSideFile, SameBytesAreReusedOtherBytesTakeTheNextNameAndNoTemporaryStays) {
  testsupport::TempDir dir;
  const WString folder = w8(dir.path().string() + "/");
  const WString name = wstring_from_utf16(u"Scan");
  WString stored;
  ASSERT_TRUE(save_point_cloud_side_file(values_cloud(), folder, name, stored));
  EXPECT_EQ(str(stored), u"Scan.txt");
  // The same cloud again: the name stays Scan.txt and no file is added. The cloud holds a NaN,
  // which is unequal even to itself, so comparing the clouds number by number would not find them
  // the same.
  ASSERT_TRUE(save_point_cloud_side_file(values_cloud(), folder, name, stored));
  EXPECT_EQ(str(stored), u"Scan.txt");
  ASSERT_TRUE(save_point_cloud_side_file(colours_cloud(), folder, name, stored));
  EXPECT_EQ(str(stored), u"Scan_1.txt");
  EXPECT_EQ(folder_listing(dir.path()), (std::vector<std::string>{"Scan.txt", "Scan_1.txt"}));
}

TEST(PointCloudSideFile, NodeNamesWithSeparatorsStayInTheScenesFolder) {
  struct Case {
    std::u16string node;
    std::u16string file;
  };
  // Each separator or control character in these names becomes one underscore, and dots are kept.
  // So "../../escape" turns into ".._.._escape", and ".." plus ".txt" gives "...txt", an ordinary
  // file name.
  const Case cases[] = {
      {u"../../escape", u".._.._escape.txt"},
      {u"a\\b", u"a_b.txt"},
      {u"tab\there\n", u"tab_here_.txt"},
      {u"..", u"...txt"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const std::filesystem::path inner = dir.path() / "scene";
    std::filesystem::create_directories(inner);
    WString stored;
    ASSERT_TRUE(
        save_point_cloud_side_file(values_cloud(), w8(inner.string() + "/"), wstring_from_utf16(c.node), stored));
    EXPECT_EQ(str(stored), c.file);
    EXPECT_EQ(folder_listing(dir.path()), std::vector<std::string>{"scene"});
    // One entry here shows that the file landed in the scene's folder. That matters for
    // "../../escape", whose two steps up would end above dir, where the listing of dir would not
    // show it.
    EXPECT_EQ(folder_listing(inner).size(), 1u);
  }
}

TEST(PointCloudSideFile, StoredNamesWithAFolderPartOrDotsAreRefused) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "scene");
  // Both files hold the same readable row. As inside.txt loads, a refusal of ../outside.txt comes
  // from the name and not from the content.
  testsupport::write_file_bytes(dir.file("outside.txt"), "1\t2\t3\r\n");
  testsupport::write_file_bytes(dir.file("scene/inside.txt"), "1\t2\t3\r\n");
  const WString folder = w8(dir.path().string() + "/scene/");
  struct Case {
    std::u16string stored;
    bool loads;
  };
  const Case cases[] = {{u"inside.txt", true},
                        {u"../outside.txt", false},
                        {u"..\\outside.txt", false},
                        {u"/etc/passwd", false},
                        {u"..", false},
                        {u".", false},
                        {u"", false},
                        {u"sub/inside.txt", false}};
  for (const Case& c : cases) {
    PointCloudData cloud;
    EXPECT_EQ(load_point_cloud_side_file(folder, wstring_from_utf16(c.stored), cloud), c.loads)
        << std::string(c.stored.begin(), c.stored.end());
    EXPECT_EQ(cloud.point_count(), c.loads ? 1u : 0u);
  }
}

TEST(PointCloudSideFile, ColumnCountDecidesWhatLoads) {
  struct Case {
    const char* text;
    bool loads;
    uint64_t points;
    bool values;
    bool colours;
  };
  // Three columns are points, a fourth is the value, and six are points with colours. With 5 or 7
  // columns the points load without values or colours. Fewer than three columns, no text, or rows
  // of unequal length load nothing.
  const Case cases[] = {
      {"1 2 3\n4 5 6\n", true, 2, false, false},
      {"1 2 3 9\n4 5 6 8\n", true, 2, true, false},
      {"1 2 3 9 9\n4 5 6 8 8\n", true, 2, false, false},
      {"1 2 3 255 0 1\n4 5 6 300.7 -2 nan\n", false, 0, false, false},  // "nan" is not a number
      {"1 2 3 255 0 1\n4 5 6 300.7 -2 7.9\n", true, 2, false, true},
      {"1 2 3 4 5 6 7\n", true, 1, false, false},
      {"1 2\n3 4\n", false, 0, false, false},
      {"", false, 0, false, false},
      {"1 2 3\n4 5\n", false, 0, false, false},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    testsupport::write_file_bytes(dir.file("p.txt"), c.text);
    // Starting with a filled cloud checks both ways: a refused file must leave its 3 points and
    // values, and a plain three-column file must clear the old values.
    PointCloudData cloud = values_cloud();
    const bool loaded = load_point_cloud_side_file(w8(dir.path().string() + "/"), wstring_from_utf16(u"p.txt"), cloud);
    EXPECT_EQ(loaded, c.loads) << c.text;
    if (!loaded) {
      EXPECT_EQ(cloud.point_count(), 3u) << "a failed load keeps the data: " << c.text;
      EXPECT_TRUE(cloud.has_values());
      continue;
    }
    EXPECT_EQ(cloud.point_count(), c.points) << c.text;
    EXPECT_EQ(cloud.has_values(), c.values) << c.text;
    EXPECT_EQ(cloud.has_colours(), c.colours) << c.text;
  }
}

TEST(PointCloudSideFile, LoadedColoursAreTruncatedNotClampedAndNegativesBecomeZero) {
  testsupport::TempDir dir;
  testsupport::write_file_bytes(dir.file("p.txt"), "0 0 0 300.7 -2 7.9\r\n");
  PointCloudData cloud;
  ASSERT_TRUE(load_point_cloud_side_file(w8(dir.path().string() + "/"), wstring_from_utf16(u"p.txt"), cloud));
  EXPECT_EQ(cloud.colours.at(0, 0), 300u);
  EXPECT_EQ(cloud.colours.at(0, 1), 0u);
  EXPECT_EQ(cloud.colours.at(0, 2), 7u);
  // The stored 300 is limited to 255 only when the drawing colour is asked for.
  EXPECT_EQ(drawn_colour(cloud.colours.at(0, 0)), 255);
}

TEST(PointCloudSideFile, SavedCloudLoadsBackThePoints) {
  testsupport::TempDir dir;
  const WString folder = w8(dir.path().string() + "/");
  WString stored;
  ASSERT_TRUE(save_point_cloud_side_file(colours_cloud(), folder, wstring_from_utf16(u"c"), stored));
  PointCloudData back;
  ASSERT_TRUE(load_point_cloud_side_file(folder, stored, back));
  ASSERT_TRUE(back.has_colours());
  EXPECT_EQ(back.points.at(1, 2), 3.5);
  EXPECT_EQ(back.colours.at(0, 2), 17u);
  EXPECT_EQ(back.colours.at(1, 0), 300u);
}

}  // namespace

}  // namespace point_cloud_side_file_test
