// Appending data files to a project: electrode matching, the two merge
// roads, cable prefixes over one operation, refused files and the run over
// several files.
#include "code/ert/data_in/data_append.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/progress_node.h"
#include "ert/project/project_writer.h"
#include "tests/code/ert/data_in/quadrupole_rows.h"
#include "tests/code/ert/report_capture.h"
#include "tests/ert/wide_text.h"
#include "tests/support/small_survey.h"
#include "tests/support/test_support.h"

namespace data_append_test {

namespace {

using widetext::narrow;
using widetext::wide;

// Runs merge_appended_file and appended_indices_valid on tables built in memory, then
// append_data_files and append_configuration_file on files saved in a temporary folder. The fill
// helpers turn short Cable and Quad lists into tables, Project supplies a start of two cables,
// eight electrodes and two quadrupoles, and names_of and quadrupole_rows bring the result back as
// plain lists to compare. Appends made through one Project share its naming state, so the prefixes
// they get depend on the order of the calls.
struct Cable {
  const char16_t* name;
  std::vector<double> x;  // electrodes at (x, 0, 0)
};

// Electrodes are laid down cable after cable, so an electrode's index is its place in the joined
// lists: with {0, 1, 2, 3} and {10, 11, 12, 13}, x = 10 has index 4. The shift moves every
// electrode along x.
void fill_electrodes(ElectrodeTable& t, const std::vector<Cable>& cables, double shift = 0) {
  std::vector<std::u16string_view> names;
  std::vector<testsupport::SurveyElectrode> spots;
  for (uint64_t c = 0; c < cables.size(); ++c) {
    names.push_back(cables[c].name);
    for (double x : cables[c].x) spots.push_back({.x = x + shift, .cable = static_cast<int64_t>(c)});
  }
  // A failed ASSERT leaves just this helper: the failure is recorded, but the calling test runs on
  // with whatever the table holds.
  ASSERT_TRUE(testsupport::fill_survey_electrodes(t, names, spots));
}

using Quad = QuadRow;

// A row is the id followed by four electrode indices, with -1 for a pole at infinity. Current and
// voltage are the same throughout, as the checks compare ids and indices.
void fill_quadrupoles(QuadrupoleTable& t, const std::vector<Quad>& rows) {
  std::vector<QuadrupoleRow> table;
  for (const Quad& q : rows) {
    table.push_back(testsupport::quad_row(q[0], q[1], q[2], q[3], q[4], {.current = 10, .voltage = 0.5}));
  }
  ASSERT_TRUE(testsupport::fill_quadrupole_rows(t, table));
}

std::vector<std::u16string> names_of(const ElectrodeTable& t) {
  std::vector<std::u16string> out;
  for (uint64_t c = 0; c < t.cable_names.count; ++c) out.emplace_back(t.cable_names.data[c].view());
  return out;
}

// Indices 0 to 3 lie on "Group" at x = 0 to 3, and 4 to 7 on "Line" at x = 10 to 13. The ids 1 and
// 7 leave a gap, so a shift by the largest id (7) can be told from a shift by the row count (2).
struct Project {
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  AppendCableNaming naming;

  Project() {
    fill_electrodes(electrodes, {{u"Group", {0, 1, 2, 3}}, {u"Line", {10, 11, 12, 13}}});
    fill_quadrupoles(quadrupoles, {{1, 0, 1, 2, 3}, {7, 4, 5, 6, 7}});
  }
  // The file's tables are locals, so the tests judge a merge by its return value and the project's
  // own tables. Passing the member naming carries the prefix count from one append to the next.
  AppendMerge append(const std::vector<Cable>& cables, const std::vector<Quad>& rows, double shift = 0) {
    ElectrodeTable e;
    QuadrupoleTable q;
    fill_electrodes(e, cables, shift);
    fill_quadrupoles(q, rows);
    return merge_appended_file(electrodes, quadrupoles, e, q, naming);
  }
};

// File indices 0, 1, 2, 3 sit at x = 13, 12, 11, 10 and so become project indices 7, 6, 5, 4. The
// row {2, 3, -1, 1, 0} turns into {9, 4, -1, 6, 7}: its id rises by the project's largest, 7, and
// the -1 stays.
TEST(AppendMerge, CoincidentElectrodesAddOnlyRenumberedQuadrupoles) {
  struct Case {
    const char* what;
    double shift;
    AppendMerge road;
  };
  // The two small shifts lie on either side of 1e-4. Exactly 1e-4 would be a poor case, because
  // adding it to a coordinate such as 13 rounds.
  const Case cases[] = {
      {"same positions", 0, AppendMerge::kQuadrupolesOnly},
      {"just within 1e-4", 0.99e-4, AppendMerge::kQuadrupolesOnly},
      {"1e-4 apart is not within", 1.0001e-4, AppendMerge::kNewCables},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh project, since a merge changes its tables.
    Project p;
    // The file's cable lists the "Line" electrodes backwards, with a pole at infinity.
    EXPECT_EQ(p.append({{u"L", {13, 12, 11, 10}}}, {{1, 0, 1, 2, 3}, {2, 3, -1, 1, 0}}, c.shift), c.road) << c.what;
    if (c.road != AppendMerge::kQuadrupolesOnly) continue;
    EXPECT_EQ(p.electrodes.count, 8u) << c.what;
    EXPECT_EQ(names_of(p.electrodes), (std::vector<std::u16string>{u"Group", u"Line"}));
    const std::vector<Quad> expected = {{1, 0, 1, 2, 3}, {7, 4, 5, 6, 7}, {8, 7, 6, 5, 4}, {9, 4, -1, 6, 7}};
    EXPECT_EQ(quadrupole_rows(p.quadrupoles), expected) << c.what;
  }
}

TEST(AppendMerge, OneFileCableMustMatchOneProjectCable) {
  Project p;
  // The first electrode finds "Group", the second only "Line": new cables.
  EXPECT_EQ(p.append({{u"G", {0, 10}}}, {{1, 0, 1, -1, -1}}), AppendMerge::kNewCables);
  // Eight electrodes plus the file's two. The name "G" is free in the project, so the new cable
  // takes no prefix.
  EXPECT_EQ(p.electrodes.count, 10u);
  EXPECT_EQ(names_of(p.electrodes), (std::vector<std::u16string>{u"Group", u"Line", u"G"}));
}

// The ids 1 and 7 become 8 and 14, each raised by the largest id present. The gap between them
// survives, so rows are shifted and not counted anew.
TEST(AppendMerge, SameFileTwiceAddsItsQuadrupolesAgainWithShiftedIds) {
  Project p;
  ElectrodeTable e;
  QuadrupoleTable q;
  ASSERT_TRUE(assign_electrode_table(e, p.electrodes));
  ASSERT_TRUE(q.copy_from(p.quadrupoles));
  EXPECT_EQ(merge_appended_file(p.electrodes, p.quadrupoles, e, q, p.naming), AppendMerge::kQuadrupolesOnly);
  const std::vector<Quad> expected = {{1, 0, 1, 2, 3}, {7, 4, 5, 6, 7}, {8, 0, 1, 2, 3}, {14, 4, 5, 6, 7}};
  EXPECT_EQ(quadrupole_rows(p.quadrupoles), expected);
  EXPECT_EQ(p.electrodes.count, 8u);
}

// The prefix belongs to the whole file: "Other" becomes "2_Other" though that name was free,
// because "Group" in the same file collided. The second file gets 2 since p.naming remembers that
// 1 was used.
TEST(AppendMerge, CollidingCableNamesTakePrefixesKeptOverTheOperation) {
  Project p;
  EXPECT_EQ(p.append({{u"Group", {100, 101}}}, {{1, 0, 1, -1, -1}}), AppendMerge::kNewCables);
  EXPECT_EQ(p.append({{u"Group", {200, 201}}, {u"Other", {300}}}, {{5, 1, -1, 2, 0}}), AppendMerge::kNewCables);
  EXPECT_EQ(names_of(p.electrodes),
            (std::vector<std::u16string>{u"Group", u"Line", u"1_Group", u"2_Group", u"2_Other"}));
  EXPECT_EQ(p.electrodes.count, 13u);
  // The last of the 8 + 2 + 3 electrodes is on the fifth cable, "2_Other"; the next check finds
  // the second file's first electrode at index 10.
  EXPECT_EQ(p.electrodes.cable_index.data[12], 4);
  EXPECT_EQ(p.electrodes.x.data[10], 200);
  // Indices past the project's electrodes, -1 kept, ids after the largest.
  const std::vector<Quad> expected = {{1, 0, 1, 2, 3}, {7, 4, 5, 6, 7}, {8, 8, 9, -1, -1}, {13, 11, -1, 12, 10}};
  EXPECT_EQ(quadrupole_rows(p.quadrupoles), expected);
  // The columns must stay equally long after a merge, also one that these cables never set.
  EXPECT_EQ(p.electrodes.skip.count, p.electrodes.count);
}

TEST(AppendMerge, FileWithUnevenColumnsAddsNothing) {
  Project p;
  ElectrodeTable e;
  QuadrupoleTable q;
  fill_electrodes(e, {{u"New", {50, 51, 52, 53}}});
  fill_quadrupoles(q, {{1, 0, 1, 2, 3}});
  e.remote.keep_first(3);  // one column short
  // The quadrupoles are sound by themselves, yet a refused electrode table must keep them out too,
  // along with the cable name.
  EXPECT_EQ(merge_appended_file(p.electrodes, p.quadrupoles, e, q, p.naming), AppendMerge::kElectrodesRefused);
  EXPECT_EQ(p.electrodes.count, 8u);
  // Checked apart from the count, as a single column could have grown before the refusal.
  EXPECT_EQ(p.electrodes.remote.count, 8u);
  EXPECT_EQ(names_of(p.electrodes), (std::vector<std::u16string>{u"Group", u"Line"}));
  EXPECT_EQ(p.quadrupoles.count, 2u);
}

// Four electrodes allow the indices 0 to 3, and -1 for a pole at infinity. The refused rows sit
// just outside: 4 is one past the end and -2 one below the marker.
TEST(AppendedIndicesValid, IndicesOutsideTheFilesElectrodesAreRefused) {
  struct Case {
    Quad row;
    bool valid;
  };
  const Case cases[] = {{{1, 0, 1, 2, 3}, true}, {{1, -1, 1, -1, 3}, true}, {{1, 0, 1, 2, 4}, false},
                        {{1, -2, 1, 2, 3}, false}};
  for (const Case& c : cases) {
    ElectrodeTable e;
    QuadrupoleTable q;
    fill_electrodes(e, {{u"A", {0, 1, 2, 3}}});
    fill_quadrupoles(q, {c.row});
    EXPECT_EQ(appended_indices_valid(e, q), c.valid) << c.row[1] << " " << c.row[4];
  }
}

// ---- the run over several files ----

struct Files {
  testsupport::TempDir dir;

  // Saves with default settings and empty topography and mesh. EXPECT is used because ASSERT
  // cannot return from a function that yields a value.
  std::string project_file(const std::string& name, const std::vector<Cable>& cables, const std::vector<Quad>& rows) {
    RunSettings settings;
    ElectrodeTable e;
    QuadrupoleTable q;
    SurfaceSet surfaces;
    MeshModel mesh;
    fill_electrodes(e, cables);
    fill_quadrupoles(q, rows);
    const std::string path = dir.file(name);
    ProgressNode progress;
    EXPECT_TRUE(save_configuration(progress, wide(path), false, settings, e, q, surfaces, mesh));
    return path;
  }
};

TEST(AppendDataFiles, SecondOfThreeUnreadableStopsAfterTheFirst) {
  Files files;
  ErtProjectData project;
  fill_electrodes(project.electrodes, {{u"Group", {0, 1, 2, 3}}});
  fill_quadrupoles(project.quadrupoles, {{1, 0, 1, 2, 3}});
  WStringArray paths;
  paths.push_back_copy(wide(files.project_file("a.data", {{u"Group", {20, 21, 22, 23}}}, {{1, 0, 1, 2, 3}})));
  const std::string bad = files.dir.file("b.data");
  testsupport::write_file_bytes(bad, "no reader takes this\n");
  paths.push_back_copy(wide(bad));
  paths.push_back_copy(wide(files.project_file("c.data", {{u"Group", {40, 41, 42, 43}}}, {{1, 0, 1, 2, 3}})));
  const uint32_t electrode_stamp = project.electrode_stamp;
  int offers = 0;
  ReportCapture reports;
  // The callback sees the file's own dataset (4 electrodes, not the project's total), and the
  // lines it adds end up in the project's log.
  const AppendRunResult r = append_data_files(project, paths, 0, [&](ErtDataset& file, WStringArray& lines) {
    ++offers;
    EXPECT_EQ(file.electrodes.count, 4u);
    lines.push_back_copy(wstring_from_utf16(u"offered"));
  });
  // The run is not undone by the bad file: the first file's electrodes and quadrupole stay, and
  // files_read counts that one alone. The third file would have made 12 electrodes.
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.files_read, 1u);
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(project.electrodes.count, 8u);
  EXPECT_EQ(names_of(project.electrodes), (std::vector<std::u16string>{u"Group", u"1_Group"}));
  EXPECT_EQ(project.quadrupoles.count, 2u);
  // An unfinished run must change the stamp as well, because the first file did add electrodes.
  EXPECT_NE(project.electrode_stamp, electrode_stamp);
  const std::string log = narrow(project.log);
  EXPECT_NE(log.find("] Appending: " + files.dir.file("a.data") + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("] offered\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("b.data"), std::string::npos) << log;
}

// With no quadrupoles in the project the ids start at 1. The second file's indices move by 8, the
// project's four electrodes plus the first file's four.
TEST(AppendDataFiles, GroupCollidingTwiceInOneOperationTakesPrefixesOneAndTwo) {
  Files files;
  ErtProjectData project;
  fill_electrodes(project.electrodes, {{u"Group", {0, 1, 2, 3}}});
  WStringArray paths;
  paths.push_back_copy(wide(files.project_file("a.data", {{u"Group", {20, 21, 22, 23}}}, {{1, 0, 1, 2, 3}})));
  paths.push_back_copy(wide(files.project_file("b.data", {{u"Group", {40, 41, 42, 43}}}, {{1, 0, 1, 2, 3}})));
  const AppendRunResult r = append_data_files(project, paths, 0, nullptr);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(names_of(project.electrodes), (std::vector<std::u16string>{u"Group", u"1_Group", u"2_Group"}));
  EXPECT_EQ(quadrupole_rows(project.quadrupoles), (std::vector<Quad>{{1, 4, 5, 6, 7}, {2, 8, 9, 10, 11}}));
}

TEST(AppendConfiguration, KeywordFileChangesTheSettingsOnly) {
  Files files;
  ErtProjectData project;
  fill_electrodes(project.electrodes, {{u"Group", {0, 1, 2, 3}}});
  const std::string path = files.dir.file("conf.data");
  {
    RunSettings settings;
    settings.res_noise_percent.store(7.5);
    ElectrodeTable e;
    QuadrupoleTable q;
    SurfaceSet s;
    MeshModel m;
    // The saved file does hold electrodes, so a project that still has four shows they were left
    // out and not merely absent.
    fill_electrodes(e, {{u"Other", {5, 6}}});
    ProgressNode progress;
    ASSERT_TRUE(save_configuration(progress, wide(path), false, settings, e, q, s, m));
  }
  const uint32_t stamp = project.electrode_stamp;
  ASSERT_TRUE(append_configuration_file(project, wide(path)));
  EXPECT_EQ(project.settings.res_noise_percent.value, 7.5);
  EXPECT_EQ(project.electrodes.count, 4u);
  EXPECT_EQ(project.electrode_stamp, stamp);
  ReportCapture reports;
  const std::string junk = files.dir.file("junk.data");
  testsupport::write_file_bytes(junk, "no reader takes this\n");
  // A value unlike both the default file's 7.5 and zero, so a rejected file that touched the
  // settings would show.
  project.settings.res_noise_percent.store(2);
  EXPECT_FALSE(append_configuration_file(project, wide(junk)));
  EXPECT_EQ(project.settings.res_noise_percent.value, 2);
}

}  // namespace

}  // namespace data_append_test
