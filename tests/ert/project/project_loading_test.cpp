#include "ert/project/project_loading.h"

#include <gtest/gtest.h>

#include <string>

#include "core/progress_report.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/project_test_records.h"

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
