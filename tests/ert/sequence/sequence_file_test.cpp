/*
 * Checks the bytes that save_sequence_file writes in its solver and tables formats, and what it
 * leaves behind when it refuses or fails. A SequenceSurvey builds one fixed survey with a
 * temporary directory, and a test may change the survey before saving. Its short save writes into
 * that directory and hands back the bytes for comparison with a stored file; the one taking a path
 * and a node leaves the result, the messages and the node state to the test.
 */
#include "ert/sequence/sequence_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/test_support.h"
#include "tests/ert/error_capture.h"

namespace sequence_file_test {

namespace {

// Two cables: "L1" with a surface electrode and one below the ground, "B2"
// with a remote surface electrode and a borehole electrode; a full
// quadrupole and a pole-dipole one (B at infinity).
struct SequenceSurvey {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  testsupport::TempDir dir;

  SequenceSurvey() {
    electrodes.cable_names.push_back(wstring_from_utf16(u"L1"));
    electrodes.cable_names.push_back(wstring_from_utf16(u"B2"));
    // The order of these calls fixes the table rows 0 to 3, and quad names electrodes by row, not
    // by their id on the cable: M = 2 is the remote electrode of B2.
    add(0, 0, 0.0, 0.0, 0.0, 0.0);
    add(0, 1, 12.36, 1.25, -0.5, 0.0);
    add(1, 0, 3.0, 4.0, 1.0, 1.0, /*remote=*/true);
    add(1, 1, 5.0, -2.04, 0.0, 0.0, false, /*borehole=*/true);
    quad(0, 1, 2, 3, 12.5);
    quad(0, -1, 1, 3, -3.25);
  }

  void add(int64_t cable, int64_t id, double x, double y, double z, double terrain, bool remote = false,
           bool borehole = false) {
    ElectrodeRow row;
    row.cable_index = cable, row.electrode_id = id;
    row.x = x, row.y = y, row.z = z, row.terrain_elevation = terrain;
    row.remote = remote ? 1 : 0;
    row.borehole = borehole ? 1 : 0;
    // A fatal assertion needs a function returning void, and it leaves only this helper, so the
    // constructor would go on after a refused row.
    ASSERT_TRUE(add_electrode(electrodes, row));
  }

  void quad(int64_t a, int64_t b, int64_t m, int64_t n, double k) {
    QuadrupoleRow row;
    // The count is read before the row is added, so ids run 1, 2 and so on.
    row.id = static_cast<int64_t>(quadrupoles.count) + 1;
    row.a = a, row.b = b, row.m = m, row.n = n, row.k = k;
    ASSERT_TRUE(add_quadrupole(quadrupoles, row));
  }

  bool save(const std::string& path, uint64_t format, ProgressNode& node) {
    return save_sequence_file(node, wstring_from_narrow(path.c_str()), settings, electrodes, quadrupoles, format);
  }

  // The bytes written to name, or "<failed>".
  std::string save(const std::string& name, uint64_t format) {
    ProgressNode node;
    if (!save(dir.file(name), format, node)) return "<failed>";
    EXPECT_TRUE(progress_is_complete(node));
    return testsupport::read_file_bytes(dir.file(name));
  }
};

std::string expected(const std::string& name) {
  return testsupport::read_file_bytes(testsupport::data_path("sequence_file/" + name));
}

TEST(SequenceFile, SolverFormatWritesElectrodesQuadrupolePlacesAndMeshSettings) {
  SequenceSurvey s;
  EXPECT_EQ(s.save("seq.txt", kSequenceFileSolver), expected("solver_format.txt"));
}

TEST(SequenceFile, TablesFormatWritesOneDecimalCoordinatesAndTableRowsFromOne) {
  SequenceSurvey s;
  EXPECT_EQ(s.save("seq.txt", kSequenceFileTables), expected("tables_format.txt"));
}

TEST(SequenceFile, EmptyTablesKeepEveryHeader) {
  SequenceSurvey s;
  s.electrodes.clear();
  s.quadrupoles.clear();
  EXPECT_EQ(s.save("solver.txt", kSequenceFileSolver), expected("solver_format_empty.txt"));
  // With no rows, both tables still get their header line, ended by CR LF.
  EXPECT_EQ(s.save("tables.txt", kSequenceFileTables), " #\t X\t Y\t Z\r\n #\t A \t B \t M \t N \r\n");
}

TEST(SequenceFile, MeshSettingsFollowTheWorkspaceSettings) {
  SequenceSurvey s;
  s.settings.flat_grid = true;
  s.settings.foreground_z_min = -7.5;
  const std::string text = s.save("seq.txt", kSequenceFileSolver);
  // The line ends on both sides make the match cover a whole line, so a value of 10 would not pass
  // for 1.
  EXPECT_NE(text.find("\r\n#flat_grid= 1\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n#foreground_z_min= -7.5\r\n"), std::string::npos);
}

TEST(SequenceFile, UnknownFormatIsRefusedWithoutTouchingFileOrNode) {
  for (uint64_t format : {uint64_t{2}, UINT64_MAX}) {
    SequenceSurvey s;
    ErrorCapture errors;
    ProgressNode node;
    EXPECT_FALSE(s.save(s.dir.file("seq.txt"), format, node));
    EXPECT_EQ(errors.text(), "ERR: Error Saving: unknown format\r\n");
    // A refused format is reported but leaves the node usable, unlike a failed write in the solver
    // format.
    EXPECT_FALSE(progress_is_aborted(node));
    EXPECT_FALSE(std::filesystem::exists(s.dir.file("seq.txt")));
  }
}

TEST(SequenceFile, AbortedNodeLeavesAnExistingFileAlone) {
  for (uint64_t format : {kSequenceFileSolver, kSequenceFileTables}) {
    SequenceSurvey s;
    const std::string path = s.dir.file("keep.txt");
    testsupport::write_file_bytes(path, "old");
    ProgressNode node;
    abort_progress(node);
    EXPECT_FALSE(s.save(path, format, node));
    // Truncating the file and then stopping would leave it empty, so the abort must be seen before
    // the file is touched.
    EXPECT_EQ(testsupport::read_file_bytes(path), "old");
  }
}

TEST(SequenceFile, FailedWriteReportsThePathAndAbortsOnlyTheSolverFormat) {
  struct Case {
    uint64_t format;
    std::string path;
    bool aborts;
  };
  SequenceSurvey s;
  const std::string blocked = s.dir.file("plain");
  testsupport::write_file_bytes(blocked, "x");
  // /dev/full can be opened but fails with no space left once data is written; a path below the
  // plain file cannot be opened at all. Both formats meet both failures.
  const Case cases[] = {
      {kSequenceFileSolver, "/dev/full", true},
      {kSequenceFileTables, "/dev/full", false},
      {kSequenceFileSolver, blocked + "/seq.txt", true},
      {kSequenceFileTables, blocked + "/seq.txt", false},
  };
  for (const Case& c : cases) {
    ErrorCapture errors;
    ProgressNode node;
    EXPECT_FALSE(s.save(c.path, c.format, node)) << c.path;
    EXPECT_EQ(errors.text(), "ERR: Error: Can not save the file " + c.path + "\r\n");
    EXPECT_EQ(progress_is_aborted(node), c.aborts) << c.format << " " << c.path;
  }
  // The paths that used this file as a directory must not have changed it.
  EXPECT_EQ(testsupport::read_file_bytes(blocked), "x");
}

}  // namespace

}  // namespace sequence_file_test
