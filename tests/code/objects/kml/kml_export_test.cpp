/*
 * Exercises write_kml_file from the caller's side: small helpers turn rows of numbers and UTF-16
 * strings into the matrix and string array types it takes, and the tests look at the bytes on disk
 * afterwards. One test compares a whole document with a stored reference; the others look for
 * single lines or substrings, so they also hold when unrelated parts of the layout change. The
 * refusal and failure tests check the false result together with the state of the folder. Every
 * test writes into its own temporary folder, so entry counts there are exact.
 */
#include "code/objects/kml/kml_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace kml_export_test {

namespace {

using Rows = std::vector<std::vector<double>>;

// Columns from the first row; 3 for no rows.
Matrix matrix(const Rows& rows) {
  // Every row must be at least as wide as the first, because the inner loop reads that many values
  // from each; extra values in a longer row are dropped. The width of 3 for no rows matters, as
  // the writer refuses a matrix without columns but accepts one with 0 rows and 3 columns.
  const uint64_t cols = rows.empty() ? 3 : rows[0].size();
  Matrix m;
  m.resize(rows.size(), cols);
  for (uint64_t r = 0; r < rows.size(); ++r) {
    for (uint64_t c = 0; c < cols; ++c) m.at(r, c) = rows[r][c];
  }
  return m;
}

WStringArray names(const std::vector<std::u16string>& list) {
  WStringArray out;
  out.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) out.data[i] = wstring_from_utf16(list[i]);
  return out;
}

MatrixArray lines(const std::vector<Rows>& list) {
  MatrixArray out;
  out.resize(list.size());
  for (size_t i = 0; i < list.size(); ++i) out.data[i] = matrix(list[i]);
  return out;
}

WString wpath(const std::string& p) { return wstring_from_narrow(p.c_str()); }

// The lines of a written document, without their CR LF (which is checked).
std::vector<std::string> document_lines(const std::string& bytes) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    // Leaving the loop here is essential: npos + 2 wraps round to 1, so the search would start
    // again near the beginning and could go on for ever.
    if (end == std::string::npos) break;
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// Compares whole lines, leading tabs included, so a wrong indentation counts as missing. Order and
// repetition are not looked at.
bool contains_line(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

TEST(KmlExport, TwoNamedPointsAndTwoPolylinesGiveTheExpectedDocument) {
  testsupport::TempDir dir;
  const std::string path = dir.file("survey.kml");
  // The second polyline has a name but no rows, so it reaches the writer as a matrix of 0 rows and
  // 3 columns.
  ASSERT_TRUE(write_kml_file(wpath(path), matrix({{9.5, 45.25, 120}, {-0.125, 51.5, 3.75}}), names({u"E1", u"E2"}),
                             lines({{{9.5, 45.25, 120}, {9.50001, 45.25002, 121.5}}, {}}),
                             names({u"Cable 1", u"Empty"})));
  EXPECT_EQ(testsupport::read_file_bytes(path),
            testsupport::read_file_bytes(testsupport::data_path("objects/two_points_two_lines.kml")));
}

TEST(KmlExport, EdgeCasesOfNamesAndNumbers) {
  testsupport::TempDir dir;
  struct Case {
    const char* what;
    std::string file;
    Rows points;
    std::vector<std::u16string> point_names;
    std::vector<Rows> lines;
    std::vector<std::u16string> line_names;
    std::vector<std::string> expected_lines;
  };
  std::vector<Case> cases;
  cases.push_back({"no points, no polylines", "empty.kml", {}, {}, {}, {},
                   {"\t<Folder>", "\t\t<name>Markers</name>", "\t\t<open>1</open>", "\t</Folder>",
                    "\t\t<name>Groups</name>", "</kml>"}});
  // An empty name list is allowed for points, which are then numbered from 1. A list that is
  // merely too short is refused, as RefusedInputTouchesNoFile shows.
  cases.push_back({"unnamed points", "unnamed.kml", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {}, {}, {},
                   {"\t\t<name>1</name>", "\t\t<name>2</name>", "\t\t<name>3</name>"}});
  // Marker values are padded to 15 characters with six decimals, so 9.5 has seven spaces before
  // 9.500000. Polyline values use the shortest form instead: 120 has no decimals, NaN and 1e-20
  // both become 0, and 1e20 is spelled out without an exponent. NaN is accepted only in a
  // polyline; in a marker it makes the call fail.
  cases.push_back({"markers and polyline numbers", "numbers.kml", {{9.5, 45.25, 120}}, {u"A & B <x>"},
                   {{{9.5, 45.25, 120}, {std::nan(""), 1e-20, 1e20}}}, {u"G&"},
                   {"\t\t\t<coordinates>       9.500000,      45.250000,     120.000000</coordinates>",
                    "\t\t\t<longitude>       9.500000</longitude>", "\t\t<name>A &amp; B &lt;x&gt;</name>",
                    "\t\t\t<name>G&amp;</name>",
                    "\t\t\t\t\t9.5,45.25,120 0,0,100000000000000000000 \t\t\t\t</coordinates>"}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file(c.file);
    ASSERT_TRUE(write_kml_file(wpath(path), matrix(c.points), names(c.point_names), lines(c.lines),
                               names(c.line_names)));
    const std::vector<std::string> doc = document_lines(testsupport::read_file_bytes(path));
    EXPECT_TRUE(contains_line(doc, "\t<name>" + c.file + "</name>"));
    for (const std::string& l : c.expected_lines) EXPECT_TRUE(contains_line(doc, l)) << l;
  }
}

TEST(KmlExport, ABackslashPathNamesTheDocumentAfterItsLastSeparator) {
  testsupport::TempDir dir;
  const std::string folder = dir.path().string();
  // Nothing here creates the sub folder, so the writer has to make it. Reading the result back
  // through forward slashes shows that the backslashes were taken as separators and not as part of
  // one long file name.
  ASSERT_TRUE(write_kml_file(wpath(folder + "\\sub\\site.kml"), matrix({}), WStringArray(), MatrixArray(),
                             WStringArray()));
  const std::string bytes = testsupport::read_file_bytes(folder + "/sub/site.kml");
  EXPECT_NE(bytes.find("\r\n\t<name>site.kml</name>\r\n"), std::string::npos);
}

TEST(KmlExport, NamesBeyondAsciiAreWrittenAsUtf8) {
  testsupport::TempDir dir;
  const std::string path = dir.file("\xd0\xba\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0.kml");  // "карта.kml"
  // The same file is named twice, here in UTF-16 for the writer and above in UTF-8 bytes for
  // reading back.
  WString utf16_path = wstring_from_utf16(dir.path().u16string() + u"/карта.kml");
  ASSERT_TRUE(write_kml_file(std::move(utf16_path), matrix({{1, 2, 3}}), names({u"Точка №1"}), MatrixArray(),
                             WStringArray()));
  const std::string bytes = testsupport::read_file_bytes(path);
  // The literal is split before the 1 because a hex escape takes in all hex digits that follow;
  // joined, \x96 and 1 would be read as one escape.
  EXPECT_NE(bytes.find("<name>\xd0\xa2\xd0\xbe\xd1\x87\xd0\xba\xd0\xb0 \xe2\x84\x96" "1</name>"), std::string::npos);
  EXPECT_NE(bytes.find("<name>\xd0\xba\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0.kml</name>"), std::string::npos);
  // Every byte sequence is well-formed UTF-8.
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the sequence length: 0xD0 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is 14, so 3
    // bytes. A stray continuation byte such as 0x80 matches no case, gives 0 and fails the next
    // check.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    ASSERT_NE(n, 0u) << "byte " << i;
    // Has to come before the loop below, which would otherwise read past the end when the last
    // sequence is cut short.
    ASSERT_LE(i + n, bytes.size());
    for (size_t k = 1; k < n; ++k) ASSERT_EQ(static_cast<unsigned char>(bytes[i + k]) >> 6, 2u) << "byte " << i + k;
    i += n;
  }
}

// Refused input leaves an earlier document untouched and creates no file.
TEST(KmlExport, RefusedInputTouchesNoFile) {
  testsupport::TempDir dir;
  const std::string path = dir.file("keep.kml");
  testsupport::write_file_bytes(path, "earlier");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    Rows points;
    std::vector<std::u16string> point_names;
    std::vector<Rows> lines;
    std::vector<std::u16string> line_names;
  };
  std::vector<Case> cases;
  cases.push_back({"two columns", {{1, 2}}, {}, {}, {}});
  cases.push_back({"one name for two points", {{1, 2, 3}, {4, 5, 6}}, {u"a"}, {}, {}});
  // Polylines have no fallback numbering like that of points: each one needs a name.
  cases.push_back({"no name for a polyline", {}, {}, {{{1, 2, 3}}}, {}});
  cases.push_back({"a polyline of two columns", {}, {}, {{{1, 2}}}, {u"g"}});
  cases.push_back({"a NaN marker", {{nan, 2, 3}}, {}, {}, {}});
  cases.push_back({"an infinite marker", {{1, inf, 3}}, {}, {}, {}});
  cases.push_back({"an infinite polyline value", {}, {}, {{{1, 2, -inf}}}, {u"g"}});
  // Matrix() differs from matrix({}), which has three columns and is accepted in other tests.
  EXPECT_FALSE(write_kml_file(wpath(path), Matrix(), WStringArray(), MatrixArray(), WStringArray()))
      << "an empty matrix has no columns";
  for (Case& c : cases) {
    EXPECT_FALSE(write_kml_file(wpath(path), matrix(c.points), names(c.point_names), lines(c.lines),
                                names(c.line_names)))
        << c.what;
    EXPECT_EQ(testsupport::read_file_bytes(path), "earlier") << c.what;
  }
  EXPECT_FALSE(write_kml_file(wpath(dir.file("new.kml")), matrix({{nan, 0, 0}}), WStringArray(), MatrixArray(),
                              WStringArray()));
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.kml")));
  // The one entry is keep.kml, so none of the refused calls left a file under another name either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// A write that cannot complete (the target is a folder) keeps no temporary
// file and reports false.
TEST(KmlExport, AFailedWriteLeavesNoTemporaryFile) {
  testsupport::TempDir dir;
  // A folder under the target name makes the write fail while the input itself is valid, so the
  // failure comes from the file system and not from the input checks.
  std::filesystem::create_directory(dir.path() / "taken.kml");
  EXPECT_FALSE(write_kml_file(wpath(dir.file("taken.kml")), matrix({{1, 2, 3}}), WStringArray(), MatrixArray(),
                              WStringArray()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace

}  // namespace kml_export_test
