// Batch processing without the dialog: settings, status lines, paths with
// free results names, the settle test, and scans of a watched folder with
// a stand-in run.
#include "code/app/batch_logic.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "code/ert/ert_project_data.h"
#include "core/utf8_text.h"
#include "support/test_support.h"

namespace batch_logic_test {

namespace {

namespace fs = std::filesystem;
using testsupport::read_file_bytes;
using testsupport::write_file_bytes;
WString w(std::u16string_view s) { return wstring_from_utf16(s); }
WString wpath(const std::string& s) { return wstring_from_utf8(s); }
// Cuts each UTF-16 unit down to one char, so the text is right for ASCII only. The paths and
// messages compared through it have to stay within that range.
std::string narrow(const WString& s) {
  std::string out;
  for (char16_t c : s.view()) out.push_back(static_cast<char>(c));
  return out;
}

TEST(BatchSettings, FirstTextMemberNormalisedAndChoicesGetOneSeparator) {
  JsonValue settings;
  EXPECT_TRUE(batch_folder_from_settings(settings).is_empty_text());
  uint64_t pos = 0;
  ASSERT_TRUE(parse_json_document(
      settings, w(u"{\"ERTBatchProcessingDataFolder\": 5, \"ERTBatchProcessingDataFolder\": \" D:\\\\data\\\\ \"}"), pos));
  EXPECT_EQ(batch_folder_from_settings(settings).view(), u"D:/data/");
  EXPECT_EQ(batch_folder_from_choice(w(u"/home/me/data")).view(), u"/home/me/data/");
  EXPECT_EQ(batch_folder_from_choice(w(u"D:\\data")).view(), u"D:/data/");
}

TEST(BatchStatusLines, ZeroPaddedLocalTimeStampAndCrLf) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so month 0 prints as 01.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  EXPECT_EQ(batch_status_line(t, w(u"Done")).view(), u"[2026/01/05 07:03:09] Done\r\n");
  t.tm_hour = 23;
  // An empty message still leaves the space after the bracket, so the line keeps its shape.
  EXPECT_EQ(batch_status_line(t, WString()).view(), u"[2026/01/05 23:03:09] \r\n");
}

// The first call finds no results folder and uses the plain name. With survey1 and survey1_1 both
// on disk the next free name is survey1_2, and the number goes into the folder only: the data file
// inside keeps its name.
TEST(BatchPaths, ResultsInAndOutWithTheNextFreeResultsName) {
  testsupport::TempDir dir;
  const std::string w_folder = dir.path().string() + "/";
  BatchPaths p = batch_paths(wpath(w_folder), wpath(w_folder + "survey1.data"));
  EXPECT_EQ(narrow(p.results_folder), w_folder + "Results/survey1/");
  EXPECT_EQ(narrow(p.moved_input), w_folder + "Results/survey1/In/survey1.data");
  EXPECT_EQ(narrow(p.output), w_folder + "Results/survey1/Out/survey1.data");
  fs::create_directories(w_folder + "Results/survey1");
  fs::create_directories(w_folder + "Results/survey1_1");
  p = batch_paths(wpath(w_folder), wpath(w_folder + "survey1.data"));
  EXPECT_EQ(narrow(p.results_folder), w_folder + "Results/survey1_2/");
  EXPECT_EQ(narrow(p.output), w_folder + "Results/survey1_2/Out/survey1.data");
}

TEST(BatchSettle, AFileIsTakenTwoSecondsAfterItsLastChange) {
  struct Case {
    int64_t modified, now;
    bool settled;
  };
  // An age of exactly 2000 ms is enough and 1999 ms is not. A change time later than now (5000
  // against 3000) counts as unsettled, and a change time of 0 is treated as an ordinary old time.
  const Case cases[] = {{1000, 3000, true}, {1000, 2999, false}, {5000, 3000, false}, {0, 100000, true}};
  for (const Case& c : cases) EXPECT_EQ(batch_file_settled(c.modified, c.now), c.settled) << c.modified << " " << c.now;
}

// Milliseconds of the system clock since its epoch, the scale on which a scan compares the present
// with a file's last change.
int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A watched folder and a record of one scan.
struct Watched {
  testsupport::TempDir dir;
  std::string folder() const { return dir.path().string() + "/"; }
  std::vector<std::string> lines;
  std::vector<std::string> runs;  // the results folders the runs were given
  BatchRunOutcome outcome = BatchRunOutcome::results;
  // The default time lies ten seconds ahead, so a file written just now already counts as settled
  // and the tests need not sleep. The default is worked out anew at each call.
  void scan(int64_t at = now_ms() + 10000) {
    process_batch_folder(
        wpath(folder()), at,
        [this](ErtDataset& data, const WString& results) {
          // Stands in for the real inversion: it notes the folder it was given and, for the
          // results outcome only, fills the conductivities with 0.5, a value the test can look for
          // in the written output.
          runs.push_back(narrow(results));
          if (outcome == BatchRunOutcome::results) data.mesh.conductivity.fill(0.5);
          return outcome;
        },
        [this](WString message) { lines.push_back(narrow(message)); });
  }
  void add_survey(const std::string& name) const {
    fs::copy_file(testsupport::data_path("code/ert/run/tiny_survey.data"), folder() + name);
  }
};

TEST(BatchScan, AFileMovesIntoItsResultsFolderAndTheRunsDataAreWritten) {
  Watched f;
  f.add_survey("survey1.data");
  // Two files that the scan must leave alone: one in a subfolder, since only the watched folder
  // itself is searched, and one with another extension.
  fs::create_directories(f.folder() + "sub");
  f.add_survey("sub/nested.data");
  f.add_survey("other.dat");
  f.scan();
  const std::string path = f.folder() + "survey1.data";
  EXPECT_EQ(f.lines, (std::vector<std::string>{"Found the file " + path, "Done"}));
  EXPECT_EQ(f.runs, (std::vector<std::string>{f.folder() + "Results/survey1/"}));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(fs::exists(f.folder() + "Results/survey1/In/survey1.data"));
  ErtDataset out;
  ASSERT_TRUE(read_dataset_file(out, wpath(f.folder() + "Results/survey1/Out/survey1.data")));
  EXPECT_EQ(out.mesh.conductivity.data[0], 0.5);
  EXPECT_TRUE(fs::exists(f.folder() + "sub/nested.data"));
  EXPECT_TRUE(fs::exists(f.folder() + "other.dat"));

  // Nothing new: a scan without lines; a second file of the same name gets
  // a results folder of its own.
  f.lines.clear();
  f.scan();
  EXPECT_TRUE(f.lines.empty());
  f.add_survey("survey1.data");
  f.scan();
  // Results/survey1 is still there from the first scan, so the second file goes to survey1_1 and
  // the earlier output stays in place.
  EXPECT_EQ(f.runs.back(), f.folder() + "Results/survey1_1/");
  EXPECT_TRUE(fs::exists(f.folder() + "Results/survey1/Out/survey1.data"));
  EXPECT_TRUE(fs::exists(f.folder() + "Results/survey1_1/Out/survey1.data"));
}

// Both outcomes lead to the same message. The input is still found in the In folder, while the Out
// folder is not even created.
TEST(BatchScan, NoResultsOrNoStartWriteNoOutputButSaySo) {
  for (BatchRunOutcome outcome : {BatchRunOutcome::no_results, BatchRunOutcome::not_started}) {
    Watched f;
    f.outcome = outcome;
    f.add_survey("s.data");
    f.scan();
    const std::string path = f.folder() + "s.data";
    EXPECT_EQ(f.lines, (std::vector<std::string>{"Found the file " + path, "Error: No results for the file " + path}));
    EXPECT_TRUE(fs::exists(f.folder() + "Results/s/In/s.data"));
    EXPECT_FALSE(fs::exists(f.folder() + "Results/s/Out"));
  }
}

// A file that cannot be loaded stays where it is, so the second scan reports the same two lines
// again. The run is not called in either scan.
TEST(BatchScan, AnUnloadableFileStaysAndIsTriedAgain) {
  Watched f;
  write_file_bytes(f.folder() + "bad.data", "no project here\n");
  const std::string path = f.folder() + "bad.data";
  const std::vector<std::string> once{"Found the file " + path, "Error: Can not load the file " + path};
  f.scan();
  EXPECT_EQ(f.lines, once);
  f.lines.clear();
  f.scan();
  EXPECT_EQ(f.lines, once);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(f.runs.empty());
}

TEST(BatchScan, AFileStillChangingWaitsForALaterScan) {
  Watched f;
  f.add_survey("copying.data");
  // The file's age is close to zero here, below the settle time, so the scan passes it over
  // without a line. The later call puts the age 100 ms beyond the limit.
  f.scan(now_ms());  // just written
  EXPECT_TRUE(f.lines.empty());
  EXPECT_TRUE(fs::exists(f.folder() + "copying.data"));
  f.scan(now_ms() + kBatchSettleMs + 100);
  EXPECT_EQ(f.lines.back(), "Done");
}

TEST(BatchLog, LinesAreAppendedToTheFoldersLog) {
  testsupport::TempDir dir;
  const WString folder = wpath(dir.path().string() + "/");
  // The first call has to create Log.txt and the second must add to it. The texts bring their own
  // line ends, and the exact comparison shows that none are added.
  ASSERT_TRUE(append_batch_log(folder, w(u"[2026/01/05 07:03:09] Found\r\n")));
  ASSERT_TRUE(append_batch_log(folder, w(u"[2026/01/05 07:03:10] Done\r\n")));
  EXPECT_EQ(read_file_bytes(dir.file("Log.txt")), "[2026/01/05 07:03:09] Found\r\n[2026/01/05 07:03:10] Done\r\n");
}

}  // namespace

}  // namespace batch_logic_test
