#include "ert/project/project_loading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress_report.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/project_test_records.h"

namespace project_loading_test {

namespace {

const std::string kKeywordFile =
    "#Sorvane_Vell\r\n#version_number= 2.39.5\r\n! Electrodes input/output format\r\n#forw_max_iterations= 11\r\n"
    "#elec_start\r\nA\t1\t0\t0\t0\r\nA\t2\t1\t0\t0\r\n#elec_end\r\n";
const std::string kCsvFile =
    "xA,yA,zA,xB,yB,zB,xM,yM,zM,xN,yN,zN,xReportPoint,yReportPoint,zReportPoint\r\n"
    "0,0,0,3,0,0,1,0,0,2,0,0,1.5,0,0\r\n";

bool load(ProjectRecords& r, const std::string& text, ProgressNode& node, const std::string& name = "in.data") {
  return r.read(read_configuration, text, name, node);
}

TEST(ProjectLoading, KeywordFileLoadsThroughTheSecondReaderWithoutNoise) {
  ProjectRecords r;
  ErrorCapture capture;
  ProgressNode node;
  ASSERT_TRUE(load(r, kKeywordFile, node));
  EXPECT_EQ(r.settings.forw_max_iterations, 11);
  EXPECT_EQ(r.electrodes.count, 2u);
  EXPECT_EQ(capture.text(), "");
  EXPECT_TRUE(progress_is_complete(node));
}

TEST(ProjectLoading, TabularFileLoadsFirst) {
  ProjectRecords r;
  ErrorCapture capture;
  ProgressNode node;
  ASSERT_TRUE(load(r, "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n1 1 4 2 3\n", node));
  EXPECT_EQ(r.quadrupoles.count, 1u);
  EXPECT_EQ(capture.text(), "");
}

// The first row that counts decides whether the tabular reader takes the
// file: every word of it must be a number on its own. The tabular reader
// names its one cable "1"; the keyword reader keeps the file's names.
TEST(ProjectLoading, FirstRowDecidesWhichReaderTakesTheFile) {
  struct Case {
    const char* name;
    std::string text;
    bool loaded;
    std::vector<std::u16string> cables;
    std::vector<double> x;
    uint64_t quadrupoles;
    std::string messages;
  };
  const std::string keyword_head = "#Sorvane_Vell\r\n#elec_start\r\n";
  const std::string no_tag = "ERR: Error: Expected a tag\r\n";
  const Case cases[] = {
      {"cable word", keyword_head + "L1 1 0 0 0\r\nL1 2 1 0 0\r\nL1 3 2 0 0\r\n#elec_end\r\n", true, {u"L1"},
       {0, 1, 2}, 0, ""},
      // Ids 2, 3 and 4 have no electrode row: electrodes at infinity.
      {"electrode then measurement", "1 2 3 4\n1 1 2 3 4\n", true, {u"1", u"Rem_1"}, {2, 0, 0, 0}, 1, ""},
      {"semicolons and a letter", "A1;2;3;4\n", false, {}, {}, 0, no_tag},
      // Read as 1000, the id of the first electrode, not as 1.
      {"exponent", "1e3 2 3 4\n7 1000 2 3 4\n", true, {u"1", u"Rem_1"}, {2, 0, 0, 0}, 1, ""},
      {"hexadecimal", "0x10 1 2 3\n", false, {}, {}, 0, no_tag},
      {"trailing tab", "1 0 0 0\t\r\n2 1 0 0\r\n", true, {u"1"}, {0, 1}, 0, ""},
      // A keyword file whose rows are all plain numbers reads as a table.
      {"keyword file of numbers", keyword_head + "1 0 0 0\r\n2 5 0 0\r\n#elec_end\r\n", true, {u"1"}, {0, 5}, 0,
       ""},
  };
  for (const Case& c : cases) {
    ProjectRecords r;
    ErrorCapture capture;
    ProgressNode node;
    EXPECT_EQ(load(r, c.text, node), c.loaded) << c.name;
    EXPECT_EQ(capture.text(), c.messages) << c.name;
    if (!c.loaded) continue;
    EXPECT_EQ(texts_of(r.electrodes.cable_names), c.cables) << c.name;
    EXPECT_EQ(values_of(r.electrodes.x).size(), c.x.size()) << c.name;
    if (c.x.size() == 4) {
      // The electrodes at infinity are placed far from the survey.
      EXPECT_EQ(r.electrodes.x.data[0], c.x[0]) << c.name;
      EXPECT_EQ(values_of(r.electrodes.remote), (std::vector<uint8_t>{0, 1, 1, 1})) << c.name;
    } else {
      EXPECT_EQ(values_of(r.electrodes.x), c.x) << c.name;
    }
    EXPECT_EQ(r.quadrupoles.count, c.quadrupoles) << c.name;
    if (c.quadrupoles == 1) {
      EXPECT_EQ(values_of(r.quadrupoles.electrodes.get_row(0)), (std::vector<int64_t>{0, 1, 2, 3})) << c.name;
    }
  }
}

// A script line's node sits under the script's node, which sits under the
// root: the keyword reader turning a comma-separated file down must not
// stop the comma-separated reader, nor leave the tree aborted.
TEST(ProjectLoading, CommaSeparatedFileLoadsUnderANodeWithParents) {
  ProjectRecords r;
  ErrorCapture capture;
  ProgressNode script, line;
  create_child_progress(line, &script, 1.0);
  ASSERT_TRUE(load(r, kCsvFile, line, "survey.csv"));
  EXPECT_EQ(r.electrodes.count, 4u);
  EXPECT_EQ(r.quadrupoles.count, 1u);
  EXPECT_EQ(capture.text(), "ERR: Error: Expected a tag\r\n");
  EXPECT_FALSE(script.aborted.load());
  EXPECT_FALSE(line.aborted.load());
  destroy_progress_node(line);
}

// The two survey readers try the file before the keyword reader: turning
// it down must not cost the survey that a settings-only file keeps.
TEST(ProjectLoading, SettingsOnlyFileKeepsTheLoadedSurvey) {
  ProjectRecords r;
  ProgressNode node;
  {
    ErrorCapture keyword_refusal;
    ASSERT_TRUE(load(r, kCsvFile, node, "survey.csv"));
  }
  r.inversion.axis_weights[0].push_back(2.0);
  ErrorCapture capture;
  ProgressNode second;
  ASSERT_TRUE(load(r, "#forw_max_iterations= 12\r\n", second));
  EXPECT_EQ(r.settings.forw_max_iterations, 12);
  EXPECT_EQ(r.electrodes.count, 4u);
  EXPECT_EQ(r.quadrupoles.count, 1u);
  EXPECT_EQ(r.inversion.axis_weights[0].count, 1u);
  EXPECT_EQ(capture.text(), "");
}

TEST(ProjectLoading, MissingFileIsReportedByEveryReader) {
  ProjectRecords r;
  ErrorCapture capture;
  ProgressNode script, line;
  create_child_progress(line, &script, 1.0);
  const WString path = wstring_from_narrow("/nonexistent/in.data");
  EXPECT_FALSE(read_configuration(line, path, r.settings, r.electrodes, r.quadrupoles, r.surfaces, r.mesh, r.work,
                                  r.inversion));
  const std::string message = "ERR: Error: Can not load the file /nonexistent/in.data\r\n";
  EXPECT_EQ(capture.text(), message + message + message);
  EXPECT_TRUE(line.aborted.load());
  EXPECT_TRUE(script.aborted.load());
  destroy_progress_node(line);
}

TEST(ProjectLoading, AbortedRunLoadsNothing) {
  ProjectRecords r;
  ErrorCapture capture;
  ProgressNode node;
  abort_progress(progress_root());
  const bool loaded = load(r, kKeywordFile, node);
  reset_progress(progress_root());
  EXPECT_FALSE(loaded);
  EXPECT_EQ(r.settings.forw_max_iterations, 4000);
  EXPECT_EQ(capture.text(), "");
}

TEST(ProjectLoading, LoadConfigurationSetsTheOutputBasePathEvenWhenItFails) {
  ErrorCapture capture;
  ProgressNode node;
  testsupport::TempDir dir;
  const std::string path = dir.file("p.data");
  testsupport::write_file_bytes(path, "#forw_max_iterations= 0\r\n");
  const WString wpath = wstring_from_narrow(path.c_str());
  ProjectModel r;
  const int64_t before = r.settings.forw_max_iterations;
  EXPECT_FALSE(load_configuration(node, wpath, r.settings, r.electrodes, r.quadrupoles, r.surfaces, r.mesh, r.work,
                                  r.inversion));
  EXPECT_TRUE(get_output_base_path().equals(wpath));
  EXPECT_EQ(r.settings.forw_max_iterations, before);
  set_output_base_path(wstring_from_narrow("Brelith_DefaultFile.dat"));
}

}  // namespace

}  // namespace project_loading_test
