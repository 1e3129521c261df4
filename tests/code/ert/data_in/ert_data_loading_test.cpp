// Loading ERT data files: the IP window setting, the conversion table beside
// an instrument file, and the reader each extension leads to.
#include "code/ert/data_in/ert_data_loading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/json.h"
#include "tests/code/ert/report_capture.h"
#include "tests/ert/import_survey_fixture.h"
#include "tests/ert/wide_text.h"
#include "tests/support/test_support.h"

namespace ert_data_loading_test {

namespace {

using widetext::narrow;
using widetext::wide;

// A missing key, a string, a boolean, a negative number and a number beyond the range of uint64_t
// all read as 0, so a caller can't tell a missing setting from a malformed one. A fraction is cut
// off and not rounded: 7.9 gives 7. The 1e300 row matters because converting a double that does
// not fit to an unsigned integer is undefined in C++, so the range has to be tested before the
// cast.
TEST(IrisIpWindow, NumberWithoutFractionElseZero) {
  struct Case {
    const char* document;
    uint64_t expected;
  };
  const Case cases[] = {
      {"{}", 0},
      {"{\"IrisIPWin\": 3}", 3},
      {"{\"IrisIPWin\": 7.9}", 7},
      {"{\"IrisIPWin\": \"5\"}", 0},
      {"{\"IrisIPWin\": -2}", 0},
      {"{\"IrisIPWin\": 1e300}", 0},
      {"{\"IrisIPWin\": true}", 0},
  };
  for (const Case& c : cases) {
    JsonValue doc;
    JsonValue::init_text_buffers(doc);
    uint64_t pos = 0;
    // ASSERT_TRUE leaves the whole test at the first document that does not parse, so the rows
    // after it are not run; EXPECT_EQ below lets the loop go on.
    ASSERT_TRUE(parse_json_document(doc, wide(c.document), pos)) << c.document;
    EXPECT_EQ(iris_ip_window(doc), c.expected) << c.document;
  }
}

// The flag decides only for instrument extensions: .rpp is an instrument file with it and a
// project without it, while .vwer gives the mesh route either way. Unknown extensions fall to the
// project route. The path "/d/vwer" has no dot, so its last part is a name and not an extension.
TEST(DataFileRoute, ExtensionDecidesInAnyLetterCase) {
  struct Case {
    const char* path;
    bool instruments;
    DataFileRoute route;
  };
  const Case cases[] = {
      {"/d/a.vwer", true, DataFileRoute::kViewerMesh},   {"/d/a.VWer", false, DataFileRoute::kViewerMesh},
      {"/d/a.bin", true, DataFileRoute::kInstrument},    {"/d/a.BINX", true, DataFileRoute::kInstrument},
      {"/d/a.Rpp", true, DataFileRoute::kInstrument},    {"/d/a.rpp", false, DataFileRoute::kProject},
      {"/d/a.data", true, DataFileRoute::kProject},      {"/d/a.txt", true, DataFileRoute::kProject},
      {"/d/vwer", true, DataFileRoute::kProject},
  };
  for (const Case& c : cases) EXPECT_EQ(data_file_route(wide(c.path), c.instruments), c.route) << c.path;
}

// Each test gets its own folder with one survey in it. The order of the members matters: path is
// built from dir, and members are initialised in the order they are declared. The stem "line" is
// what ties the file to a conversion table, which the tests below write as line.txt in the same
// folder.
struct InstrumentFile {
  testsupport::TempDir dir;
  std::string path = dir.file("line.RPP");
  InstrumentFile() { testsupport::write_file_bytes(path, survey_fixture::line_survey()); }

  bool load(ErtDataset& data) {
    // The null pointer stands where the merge tests pass an InstrumentNumberPairs to be filled;
    // these tests do not ask for those lists.
    return load_ert_data_file(wide(path), data.settings, data.electrodes, data.quadrupoles, nullptr, 0);
  }
};

// A table that does not exist is no error: the load succeeds without a message. The counts of 4
// and 7 are the baseline for the test with an unreadable table.
TEST(LoadErtDataFile, ImportsWithoutTableWhenNoneLiesBeside) {
  InstrumentFile f;
  ReportCapture reports;
  ErtDataset data;
  ASSERT_TRUE(f.load(data));
  EXPECT_EQ(data.quadrupoles.count, 4u);
  EXPECT_EQ(data.electrodes.count, 7u);
  EXPECT_TRUE(ReportCapture::errors().empty());
}

TEST(LoadErtDataFile, TableBesideTheFileIsUsed) {
  InstrumentFile f;
  // Every electrode moves 100 m along x.
  std::string rows;
  // Each row holds a number from 1, the old position and the new one: i = 2 writes "3 2 0 0 102 0
  // 0".
  for (int i = 0; i < 6; ++i) {
    rows += std::to_string(i + 1) + " " + std::to_string(i) + " 0 0 " + std::to_string(100 + i) + " 0 0\n";
  }
  testsupport::write_file_bytes(f.dir.file("line.txt"), rows);
  ReportCapture reports;
  ErtDataset data;
  ASSERT_TRUE(f.load(data));
  // Expects silence, and turns each captured message into a failure that shows its text, which a
  // bare check on the count would hide.
  for (auto& e : ReportCapture::errors()) ADD_FAILURE() << narrow(wstring_from_utf16(e));
  bool moved = false;
  // The row for i = 0 sends x = 0 to x = 100, so one electrode at exactly 100 shows that the table
  // was applied. The search does not depend on the order of the electrodes.
  for (uint64_t i = 0; i < data.electrodes.count; ++i) moved = moved || data.electrodes.x.data[i] == 100;
  EXPECT_TRUE(moved);
}

TEST(LoadErtDataFile, UnreadableTableIsReportedTwiceAndLeftOut) {
  InstrumentFile f;
  const std::string table = f.dir.file("line.txt");
  testsupport::write_file_bytes(table, "not a table\n");
  ReportCapture reports;
  ErtDataset data;
  ASSERT_TRUE(f.load(data));
  // Has to be an ASSERT, since the next line reads element 0. Only the first of the two messages
  // is compared by text.
  ASSERT_EQ(ReportCapture::errors().size(), 2u);
  EXPECT_EQ(ReportCapture::errors()[0], u"Error: Can not load the file " + std::u16string(wide(table).view()));
  // Same counts as without a table, so the survey itself is still imported in full.
  EXPECT_EQ(data.quadrupoles.count, 4u);
  EXPECT_EQ(data.electrodes.count, 7u);
}

// The desktop's import leaves out a record with a value that is not a
// number as the solver's does, and its sink receives the warning.
TEST(LoadErtDataFile, NonFiniteRecordIsLeftOutWithAWarningThroughTheSink) {
  InstrumentFile f;
  // Replaces the survey that the constructor wrote. The record with the NaN voltage is appended
  // last and becomes record 4, as the message counts records from 1; the three before it are kept.
  testsupport::write_file_bytes(f.path, survey_fixture::line_survey_short() +
                                            survey_fixture::record(3, 4, 5, 0, std::nan(""), 50, 5));
  ReportCapture reports;
  ErtDataset data;
  ASSERT_TRUE(f.load(data));
  EXPECT_EQ(data.quadrupoles.count, 3u);
  EXPECT_EQ(data.electrodes.count, 6u);
  // Warnings arrive in the same list as errors, so a size of 1 also rules out any error.
  ASSERT_EQ(ReportCapture::errors().size(), 1u);
  EXPECT_EQ(narrow(wstring_from_utf16(ReportCapture::errors()[0])),
            "Warning: Skipped record 4 during import because a value is not a finite number: " + f.path);
}

// A file every record of which is left out is a failed load in the desktop
// too: its sink receives the warnings, then the load failure naming the
// file and the reader's text, and the data set stays empty.
TEST(LoadErtDataFile, FileWhoseEveryRecordIsLeftOutFailsThroughTheSink) {
  InstrumentFile f;
  testsupport::write_file_bytes(f.path, survey_fixture::line_survey_without_voltages());
  ReportCapture reports;
  ErtDataset data;
  EXPECT_FALSE(f.load(data));
  EXPECT_EQ(data.quadrupoles.count, 0u);
  EXPECT_EQ(data.electrodes.count, 0u);
  // Four warnings at indexes 0 to 3, then the load failure at 4 and the reader's text at 5. Index
  // 3 therefore names record 4.
  ASSERT_EQ(ReportCapture::errors().size(), 6u);
  EXPECT_EQ(narrow(wstring_from_utf16(ReportCapture::errors()[3])),
            "Warning: Skipped record 4 during import because a value is not a finite number: " + f.path);
  EXPECT_EQ(narrow(wstring_from_utf16(ReportCapture::errors()[4])), "Error: Can not load the file " + f.path);
  EXPECT_EQ(narrow(wstring_from_utf16(ReportCapture::errors()[5])), "No valid measurement in the file");
}

// The same .rpp bytes load with the instrument flag and fail without it, because the flag changes
// the reader and not the file. The two junk files take the project route and the mesh route, and
// both must return false.
TEST(ReadDataFileInto, EachRouteReadsItsKindAndRefusesOthers) {
  testsupport::TempDir dir;
  const std::string rpp = dir.file("s.rpp");
  testsupport::write_file_bytes(rpp, survey_fixture::line_survey());
  const std::string junk = dir.file("s.data");
  testsupport::write_file_bytes(junk, "nothing a reader takes\n");
  const std::string junk_mesh = dir.file("s.vwer");
  testsupport::write_file_bytes(junk_mesh, "nothing a reader takes\n");
  // Lives for the whole test, so messages from the reads that are meant to fail end up here; their
  // text is not checked.
  ReportCapture reports;
  {
    ErtDataset data;
    EXPECT_TRUE(read_data_file_into(data, wide(rpp), true, 0));
    EXPECT_EQ(data.quadrupoles.count, 4u);
  }
  {
    // A configuration read takes instrument files to the project readers.
    ErtDataset data;
    EXPECT_FALSE(read_data_file_into(data, wide(rpp), false, 0));
  }
  for (const std::string& path : {junk, junk_mesh}) {
    ErtDataset data;
    EXPECT_FALSE(read_data_file_into(data, wide(path), true, 0)) << path;
  }
}

}  // namespace

}  // namespace ert_data_loading_test
