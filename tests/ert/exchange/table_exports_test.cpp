/*
 * Checks the export writers by comparing the complete bytes of the written file, so tabs, CRLF
 * endings and number formatting are all part of what is expected. The cases fill the electrode,
 * quadrupole or surface tables by hand, export them to a file in a temporary directory and read
 * that file back. Failure cases also look at the captured error text and at the abort flag of the
 * progress node, which the writers do not treat alike. The last case writes no file and checks how
 * view options are split into a flag and the remaining words.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ert/exchange/export_dispatch.h"
#include "ert/mesh/mesh_view_options.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/wide_text.h"
#include "tests/support/test_support.h"

namespace table_exports_test {

namespace {

using widetext::narrow;
using widetext::wide;

void add(ElectrodeTable& t, double x, double y, double z, bool remote, int64_t cable = 0, int64_t id = 0) {
  ElectrodeRow row;
  row.x = x, row.y = y, row.z = z;
  row.remote = remote ? 1 : 0;
  row.cable_index = cable;
  row.electrode_id = id;
  // A failed ASSERT returns from this helper only; the calling test goes on with the row missing.
  ASSERT_TRUE(add_electrode(t, row));
}

void add_quad(QuadrupoleTable& t, int64_t id, int64_t a, int64_t b, int64_t m, int64_t n, bool skip = false) {
  QuadrupoleRow row;
  row.id = id;
  row.a = a, row.b = b, row.m = m, row.n = n;
  row.skip = skip ? 1 : 0;
  ASSERT_TRUE(add_quadrupole(t, row));
}

// Electrode rows 0, 2 and 3 become 1, 2 and 3; the remote row 1 gets no line, and a quadrupole
// that refers to it shows 0. Quadrupole numbers are ranks among the sorted distinct ids that are
// not skipped: 3 gives 1 and 7 gives 2, so both rows with id 7 carry a 2.
TEST(ElectreExport, NumbersSkipRemoteElectrodesAndQuadrupolesByDistinctId) {
  ElectrodeTable e;
  add(e, 0, 0, 0, false);
  add(e, 99, 0, 0, true);
  // The NAN height is expected as 0 in the file, and 0.00001 must come out in plain decimals, not
  // with an exponent.
  add(e, 1, 0.00001, NAN, false);
  add(e, 2, 0, 0, false);
  QuadrupoleTable q;
  add_quad(q, 7, 0, 1, 2, 3);
  add_quad(q, 3, 0, -1, 2, 3);  // B at infinity
  // Roles 3, 2, 1, 0 become 3, 2, 0, 1: rows 3 and 2 keep their value as a number because the
  // remote row 1 before them is not counted.
  add_quad(q, 7, 3, 2, 1, 0);
  // Were id 1 counted, ids 3 and 7 would move up to 2 and 3.
  add_quad(q, 1, 0, 2, 3, 1, true);  // skipped: neither written nor numbered
  testsupport::TempDir dir;
  const std::string path = dir.file("seq.txt");
  ProgressNode node;
  ASSERT_TRUE(export_tables(node, wide(path), WString(), e, q));
  EXPECT_EQ(testsupport::read_file_bytes(path),
            " #\t X\t Y\t Z\r\n"
            " 1 \t0\t0\t0\r\n"
            " 2 \t1\t0.00001\t0\r\n"
            " 3 \t2\t0\t0\r\n"
            " #\t A \t B \t M \t N \r\n"
            " 2 \t 1 \t 0 \t 2 \t 3 \r\n"
            " 1 \t 1 \t 0 \t 2 \t 3 \r\n"
            " 2 \t 3 \t 2 \t 0 \t 1 \r\n");
}

// Unlike the sequence export, the remote electrode is written here. The two leading columns are
// cable index and electrode id, each plus one: cable 0 with id 4 gives 1 and 5. Lower case or a
// leading blank in the option falls back to three columns without an error.
TEST(ElectrodeExport, OnlyExact5colGivesFiveColumns) {
  ElectrodeTable e;
  add(e, 1.5, -2, 0.00001, false, 0, 4);
  add(e, 3, 0, 0, true, 1, 0);
  struct Case {
    const char* options;
    const char* text;
  };
  const Case cases[] = {
      {"5COL", "1\t5\t1.5\t-2\t0.00001\r\n2\t1\t3\t0\t0\r\n"},
      {"5col", "1.5\t-2\t0.00001\r\n3\t0\t0\r\n"},
      {" 5COL", "1.5\t-2\t0.00001\r\n3\t0\t0\r\n"},
      {"", "1.5\t-2\t0.00001\r\n3\t0\t0\r\n"},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    // All cases share one path, so each export also has to replace what the case before it wrote.
    const std::string path = dir.file("sub/e.xyz");
    ProgressNode node;
    ASSERT_TRUE(export_5col(node, wide(path), wide(c.options), e)) << c.options;
    EXPECT_EQ(testsupport::read_file_bytes(path), c.text) << c.options;
  }
}

TEST(TopographyExport, OnlyTheFirstTopographySetIsWritten) {
  SurfaceSet s;
  ASSERT_TRUE(s.surface_x.resize(3) && s.surface_y.resize(3) && s.surface_z.resize(3) && s.is_topography.resize(3));
  const uint8_t flags[3] = {0, 1, 1};
  for (uint64_t k = 0; k < 3; ++k) {
    s.is_topography.data[k] = flags[k];
    // x holds the set's index, so the single expected line starting with 1 shows that set 1 was
    // chosen: set 0 is not flagged, and set 2 is flagged but comes later.
    s.surface_x.data[k].push_back(static_cast<double>(k));
    s.surface_y.data[k].push_back(10);
    s.surface_z.data[k].push_back(-1.25);
  }
  testsupport::TempDir dir;
  const std::string path = dir.file("t.xyz");
  ProgressNode node;
  ASSERT_TRUE(export_topography(node, wide(path), WString(), s));
  EXPECT_EQ(testsupport::read_file_bytes(path), "1\t10\t-1.25\r\n");
  SurfaceSet none;
  // With no sets at all the export still succeeds, and the line written just before must be gone.
  ASSERT_TRUE(export_topography(node, wide(path), WString(), none));
  EXPECT_EQ(testsupport::read_file_bytes(path), "");
}

TEST(ExportEntity, UnknownPairsFailWithoutAFile) {
  RunSettings settings;
  ElectrodeTable e;
  QuadrupoleTable q;
  SurfaceSet s;
  MeshModel m;
  testsupport::TempDir dir;
  // Either known words in an unknown combination or words with a stray blank: " ELECTRODES" fails
  // although the call after the loop accepts the same pair without the blank.
  const char* pairs[][2] = {{"ELECTRODES", "EVS"}, {"QUADRUPOLES", "XYZ"}, {" ELECTRODES", "XYZ"}, {"MODEL", "xyz "}};
  for (const auto& p : pairs) {
    ExportRequest r;
    r.OutputFilePath = wide(dir.file("out.txt"));
    r.ExportEntity = wide(p[0]);
    r.ExportMethod = wide(p[1]);
    // Created anew for each pair, so the text compared below holds one message and not those of
    // earlier pairs.
    ErrorCapture capture;
    ProgressNode node;
    EXPECT_FALSE(export_entity(node, r, settings, e, q, s, m)) << p[0];
    EXPECT_EQ(capture.text(), "ERR: Error: Unknown export type\r\n");
    EXPECT_TRUE(node.aborted.load());
    EXPECT_TRUE(testsupport::read_file_bytes(dir.file("out.txt")).empty());
  }
  ExportRequest r;
  r.OutputFilePath = wide(dir.file("lower.txt"));
  r.ExportEntity = wide("electrodes");
  r.ExportMethod = wide("xyz");
  ProgressNode node;
  // Case does not matter for entity and method, and an empty electrode table is no error.
  EXPECT_TRUE(export_entity(node, r, settings, e, q, s, m));
}

TEST(ExportWriters, UnwritablePathReportsTheSaveError) {
  testsupport::TempDir dir;
  const std::string blocker = dir.file("file");
  // A regular file stands where the path needs a directory, so opening a file below it fails
  // whatever the permissions are.
  testsupport::write_file_bytes(blocker, "x");
  const WString path = wide(blocker + "/inside.txt");
  ElectrodeTable e;
  QuadrupoleTable q;
  {
    ErrorCapture capture;
    ProgressNode node;
    EXPECT_FALSE(export_5col(node, path, WString(), e));
    EXPECT_EQ(capture.text(), "ERR: Error: Can not save the file " + blocker + "/inside.txt\r\n");
    EXPECT_TRUE(node.aborted.load());
  }
  {
    ErrorCapture capture;
    ProgressNode node;
    EXPECT_FALSE(export_tables(node, path, WString(), e, q));
    EXPECT_EQ(capture.text(), "ERR: Error: Can not save the file " + blocker + "/inside.txt\r\n");
    // export_tables reports the same message as export_5col but leaves the node running; a caller
    // must look at the return value, not at the abort flag.
    EXPECT_FALSE(node.aborted.load());
  }
}

TEST(MeshViewOptions, ExtentWordsAreTakenOutAndTheLaterWins) {
  struct Case {
    const char* options;
    bool foreground;
    const char* words;
  };
  const Case cases[] = {
      {"fore bin", true, "bin|"}, {"FORE FULL", false, ""}, {"", false, ""}, {"Full TXT RES fore", true, "TXT|RES|"}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves the flag alone fails,
    // also for the empty option string, which must set it to false.
    bool foreground = !c.foreground;
    WStringArray words;
    ASSERT_TRUE(mesh_view_options(wide(c.options), foreground, words));
    EXPECT_EQ(foreground, c.foreground) << c.options;
    std::string joined;
    // The closing bar after each word makes an empty or wrongly split word visible; the words keep
    // their spelling and order.
    for (uint64_t i = 0; i < words.count; ++i) joined += narrow(words.data[i]) + "|";
    EXPECT_EQ(joined, c.words) << c.options;
  }
}

}  // namespace

}  // namespace table_exports_test
