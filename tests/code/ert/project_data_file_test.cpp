// The project data file beside a saved scene: its name and its placement.
#include "code/ert/project_data_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/path.h"
#include "tests/code/ert/ert_test_survey.h"
#include "tests/code/ert/report_capture.h"
#include "tests/support/test_support.h"

namespace project_data_file_test {

namespace {

// Checks how node names become data file names, how stored names are cut back to bare ones, and
// what a save leaves in its folder. The name tests run tables through one function each, while the
// save tests write below a temporary directory and then list it, so a stray file fails them. Two
// small converters sit between WString and the standard strings, so results compare directly with
// UTF-16 literals.
WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }
std::u16string str(const WString& s) { return std::u16string(s.view()); }

TEST(ProjectDataFile, NamesFromAwkwardNodeNamesStayInTheFolder) {
  struct Case {
    std::u16string node;
    std::u16string file;
  };
  // Separators and control characters are replaced one for one, so "\r\n" gives two underscores.
  // Dots are kept, and an empty node name leaves just the extension.
  const Case cases[] = {
      {u"Survey 1", u"Survey 1.data"},
      {u"../../etc/passwd", u".._.._etc_passwd.data"},
      {u"a\\b", u"a_b.data"},
      {u"line\r\nfeed\ttab", u"line__feed_tab.data"},
      {u"Profilo è", u"Profilo è.data"},
      {u"", u".data"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(str(data_file_name_for_node(wstring_from_utf16(c.node))), c.file);
  }
}

TEST(ProjectDataFile, StoredNamesAreBareNames) {
  struct Case {
    std::u16string stored;
    bool ok;
    std::u16string name;
  };
  // Only the part after the last slash or backslash counts, and it must not be empty, "." or "..":
  // "a/.." leaves ".." and is refused.
  const Case cases[] = {
      {u"line.data", true, u"line.data"},     {u"../x.data", true, u"x.data"},
      {u"C:\\d\\y.data", true, u"y.data"},    {u"/abs/z.data", true, u"z.data"},
      {u"..", false, u""},                    {u"a/..", false, u""},
      {u".", false, u""},                     {u"", false, u""},
      {u"folder/", false, u""},
  };
  for (const Case& c : cases) {
    // Starts filled, so a refused name must clear the output and not merely leave it alone.
    WString name = wstring_from_utf16(u"old");
    EXPECT_EQ(stored_data_file_name(wstring_from_utf16(c.stored), name), c.ok) << std::string(c.stored.begin(), c.stored.end());
    EXPECT_EQ(str(name), c.name);
  }
}

TEST(ProjectDataFile, SameBytesAreReusedOtherBytesTakeTheNextName) {
  testsupport::TempDir dir;
  const WString folder = w8(dir.path().string() + "/");
  ErtProjectData project;
  fill_line_electrodes(project.electrodes, 6);
  fill_dipole_quadrupoles(project.quadrupoles, 6);
  WString stored;
  ASSERT_TRUE(save_project_data_file(project, folder, w8("Line"), stored));
  EXPECT_EQ(str(stored), u"Line.data");
  ASSERT_TRUE(save_project_data_file(project, folder, w8("Line"), stored));
  EXPECT_EQ(str(stored), u"Line.data");  // identical: reused
  // A seventh electrode changes the content while Line.data still holds the old bytes, so the next
  // name is taken.
  fill_line_electrodes(project.electrodes, 7);
  ASSERT_TRUE(save_project_data_file(project, folder, w8("Line"), stored));
  EXPECT_EQ(str(stored), u"Line_1.data");
  // Only the data files stay: no temporary file is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_EQ(entry.path().extension(), ".data") << entry.path();
  }
  EXPECT_EQ(files, 2);
}

TEST(ProjectDataFile, WriteFailureLeavesNoTemporaryFile) {
  testsupport::TempDir dir;
  // A folder where the temporary file should go, but a file stands in its way.
  testsupport::write_file_bytes(dir.file("blocker"), "x");
  // The folder path runs through a regular file, so nothing can be created below it.
  const WString folder = w8(dir.file("blocker") + "/");
  ErtProjectData project;
  fill_line_electrodes(project.electrodes, 4);
  WString stored = w8("old");
  ReportCapture capture;
  EXPECT_FALSE(save_project_data_file(project, folder, w8("Line"), stored));
  EXPECT_TRUE(stored.is_empty_text());
  EXPECT_FALSE(capture.errors().empty());
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "blocker");
  }
  EXPECT_EQ(files, 1);
}

}  // namespace

}  // namespace project_data_file_test
