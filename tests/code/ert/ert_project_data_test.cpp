// The live project data: stamps, derived values, installing and reading
// data, and the model views the mesh calls for.
#include "code/ert/ert_project_data.h"

#include <gtest/gtest.h>

#include <string>

#include "core/path.h"
#include "ert/model/column_length.h"
#include "tests/code/ert/ert_test_survey.h"
#include "tests/code/ert/report_capture.h"
#include "tests/core/container_test_util.h"
#include "tests/support/test_support.h"

namespace ert_project_data_test {

namespace {

// Checks the live project data without a scene or window. A project holds its parts beside change
// stamps, and a larger stamp means a later change, so the tests compare stamps to learn which part
// was renewed and in what order. Some tests fill the tables directly and take the stamp by hand;
// others go through install_dataset or the data file and expect those to renew the stamps. The
// last test builds bare meshes and checks which model views their values call for.
WString w8(const std::string& s) { return wstring_from_narrow(s.c_str()); }

TEST(ErtProjectData, ConstructionStampsStrictlyIncreaseInPartOrder) {
  ErtProjectData project;
  const uint32_t stamps[] = {project.topography_stamp, project.mesh_stamp,       project.settings_stamp,
                             project.electrode_stamp,  project.quadrupole_stamp, project.derived_stamp};
  // Comparing neighbours is enough: if each stamp is larger than the one before it, the whole row
  // is strictly increasing and no two parts share a stamp.
  for (size_t i = 1; i < std::size(stamps); ++i) EXPECT_LT(stamps[i - 1], stamps[i]) << i;
  EXPECT_TRUE(project.plot_only_foreground);
  EXPECT_TRUE(project.log.is_empty_text());
  // A new project has its derived stamp last, so its empty derived values already count as
  // current.
  EXPECT_FALSE(derived_values_stale(project));
}

TEST(ErtProjectData, DerivedValuesAreRecomputedOnlyAfterElectrodeOrQuadrupoleChanges) {
  ErtProjectData project;
  fill_line_electrodes(project.electrodes, 8);
  fill_dipole_quadrupoles(project.quadrupoles, 8);
  // The fill helpers see only the tables, not the stamps. Without this stamp the project would
  // still count as up to date and the first step would not recompute.
  take_change_stamp(project.quadrupole_stamp);
  // The steps run in order on one project, so what a step expects depends on the refreshes before
  // it: the second is idle only because the first has just recomputed.
  struct Step {
    const char* what;
    void (*change)(ErtProjectData&);
    bool recomputes;
  };
  const Step steps[] = {
      {"first call after new quadrupoles", [](ErtProjectData&) {}, true},
      {"second call without a change", [](ErtProjectData&) {}, false},
      {"settings alone", [](ErtProjectData& p) { take_change_stamp(p.settings_stamp); }, false},
      {"new electrode stamp", [](ErtProjectData& p) { take_change_stamp(p.electrode_stamp); }, true},
      {"new quadrupole stamp", [](ErtProjectData& p) { take_change_stamp(p.quadrupole_stamp); }, true},
      {"then nothing", [](ErtProjectData&) {}, false},
  };
  for (const Step& step : steps) {
    step.change(project);
    // Read after the change and before the refresh, so a difference can come only from the refresh
    // itself.
    const uint32_t before = project.derived_stamp;
    const DerivedDataCache& derived = refresh_quad_derived_values(project, [] { return 0; });  // 0 processors: one worker
    EXPECT_EQ(project.derived_stamp != before, step.recomputes) << step.what;
    EXPECT_EQ(&derived, &project.derived);
    // Eight electrodes give 8 - 3 = 5 quadrupoles. The length is checked in the idle steps too,
    // where the cached values must still be there.
    EXPECT_EQ(length_of(derived.app_res), 5u) << step.what;
  }
  // Zero and negative processor counts are raised to one worker; a positive count such as 6 is
  // taken as it is.
  EXPECT_EQ(derived_worker_count(0), 1u);
  EXPECT_EQ(derived_worker_count(-3), 1u);
  EXPECT_EQ(derived_worker_count(6), 6u);
}

TEST(ErtProjectData, InstallCopiesEveryPartAndStampsInOrder) {
  ErtProjectData project;
  {
    // The dataset ends with this block, so the checks after it read what the project holds for
    // itself.
    ErtDataset data;
    data.source_path = w8("/surveys/line.data");
    fill_line_electrodes(data.electrodes, 6);
    fill_dipole_quadrupoles(data.quadrupoles, 6);
    fill_box_mesh(data.mesh, 6, 5, 4);
    data.topography.surface_x.push_back_copy(doubles({1}));
    data.topography.surface_y.push_back_copy(doubles({1}));
    data.topography.surface_z.push_back_copy(doubles({1}));
    const uint32_t settings_stamp = project.settings_stamp;
    ASSERT_TRUE(install_dataset(project, data, [] { return 2; }));
    // A dataset brings no settings, so installing one must leave their stamp alone.
    EXPECT_EQ(project.settings_stamp, settings_stamp);
  }
  EXPECT_EQ(std::u16string(project.source_path.view()), u"/surveys/line.data");
  EXPECT_EQ(project.electrodes.count, 6u);
  ASSERT_EQ(project.quadrupoles.count, 3u);
  EXPECT_NE(project.quadrupoles.geometric_factors.data[0], 0.0);  // geometric factors from the electrodes
  EXPECT_EQ(length_of(project.derived.app_res), 3u);
  EXPECT_EQ(project.mesh.node_count_y, 5u);
  EXPECT_EQ(project.topography.surface_count(), 1u);
  // Together these lines pin one chain: settings, electrodes, quadrupoles, derived values,
  // topography, mesh. In a new project topography and mesh come first instead; here they end up
  // newest because the install stamps them last.
  EXPECT_LT(project.settings_stamp, project.electrode_stamp);
  EXPECT_LT(project.electrode_stamp, project.quadrupole_stamp);
  EXPECT_LT(project.quadrupole_stamp, project.derived_stamp);
  EXPECT_LT(project.derived_stamp, project.topography_stamp);
  EXPECT_LT(project.topography_stamp, project.mesh_stamp);
  EXPECT_FALSE(derived_values_stale(project));
}

TEST(ErtProjectData, DataFileReadsBackAndRenewsItsStamps) {
  testsupport::TempDir dir;
  const WString path = w8(dir.file("line.data"));
  ErtProjectData saved;
  fill_line_electrodes(saved.electrodes, 8);
  fill_dipole_quadrupoles(saved.quadrupoles, 8);
  fill_box_mesh(saved.mesh, 7, 6, 5);
  ASSERT_TRUE(write_project_data_file(saved, path));

  ErtProjectData project;
  // Taken before the read, so the checks below can tell renewed stamps from those given at
  // construction.
  const uint32_t electrode_stamp = project.electrode_stamp, mesh_stamp = project.mesh_stamp;
  ASSERT_TRUE(read_project_data_file(project, path));
  EXPECT_EQ(project.electrodes.count, 8u);
  EXPECT_EQ(project.quadrupoles.count, 5u);
  EXPECT_EQ(project.mesh.node_count_x, 7u);
  EXPECT_TRUE(project.source_path.equals(path));
  EXPECT_GT(project.electrode_stamp, electrode_stamp);
  EXPECT_GT(project.quadrupole_stamp, project.electrode_stamp);
  EXPECT_GT(project.topography_stamp, project.quadrupole_stamp);
  EXPECT_GT(project.mesh_stamp, mesh_stamp);
}

// The readers empty their targets first: a file that fails to read must
// not wipe the project.
TEST(ErtProjectData, DataFileThatFailsToReadLeavesTheProjectAsItWas) {
  testsupport::TempDir dir;
  ErtProjectData project;
  project.source_path = w8("/kept.data");
  fill_line_electrodes(project.electrodes, 8);
  fill_dipole_quadrupoles(project.quadrupoles, 8);
  fill_box_mesh(project.mesh, 5, 5, 5);
  const uint32_t electrode_stamp = project.electrode_stamp;
  struct Case {
    const char* name;
    const char* bytes;  // null: no file
  };
  // One read fails because there is no file, the other because the text is not a project. Both use
  // the same project, so the second round also starts from what the first left.
  const Case cases[] = {{"missing.data", nullptr}, {"garbage.data", "not a project\r\n1 2 3\r\n"}};
  for (const Case& c : cases) {
    if (c.bytes != nullptr) testsupport::write_file_bytes(dir.file(c.name), c.bytes);
    ReportCapture capture;
    EXPECT_FALSE(read_project_data_file(project, w8(dir.file(c.name)))) << c.name;
    EXPECT_EQ(project.electrodes.count, 8u) << c.name;
    EXPECT_EQ(project.quadrupoles.count, 5u) << c.name;
    EXPECT_EQ(project.mesh.node_count_x, 5u) << c.name;
    EXPECT_EQ(std::u16string(project.source_path.view()), u"/kept.data") << c.name;
    // An unchanged stamp matters as much as unchanged counts: a newer one would make the derived
    // values stale although nothing was read.
    EXPECT_EQ(project.electrode_stamp, electrode_stamp) << c.name;
  }
}

TEST(ErtProjectData, ModelViewsFollowTheMeshColumns) {
  struct Case {
    const char* name;
    uint64_t nodes;                 // per axis
    std::vector<double> ip;         // chargeability
    std::vector<double> sensitivity;
    uint64_t entities;
    std::vector<int> kinds;         // expected, entity views as 5
  };
  // Kind 0 is expected in every row. Varying chargeability adds 2 and 4, varying sensitivity adds
  // 3, and each entity adds one 5; a column with equal values adds nothing. With 2 nodes per axis
  // the varying columns are passed over, which leaves 0 and 5.
  const Case cases[] = {
      {"empty mesh", 0, {}, {}, 0, {0}},
      {"flat IP and sensitivity", 4, {0.1, 0.1}, {2, 2}, 0, {0}},
      {"IP varies", 4, {0.1, 0.2}, {}, 0, {0, 2, 4}},
      {"sensitivity varies", 4, {}, {1, 3}, 0, {0, 3}},
      {"all and two entities", 4, {0, 1}, {1, 3}, 2, {0, 2, 3, 4, 5, 5}},
      {"small mesh keeps only resistivity and entities", 2, {0, 1}, {1, 3}, 1, {0, 5}},
  };
  for (const Case& c : cases) {
    MeshModel mesh;
    mesh.node_count_x = mesh.node_count_y = mesh.node_count_z = c.nodes;
    mesh.chargeability = doubles(c.ip);
    mesh.sensitivity = doubles(c.sensitivity);
    if (c.entities > 0) {
      ASSERT_TRUE(mesh.entity_values.resize(3, c.entities));
    }
    ModelNodeKeys keys;
    ASSERT_TRUE(model_nodes_to_ensure(mesh, keys));
    std::vector<int> kinds;
    // Collected in key order, so the comparison checks the order of the views as well as their
    // presence.
    for (uint64_t i = 0; i < keys.count; ++i) kinds.push_back(keys.data[i].kind);
    EXPECT_EQ(kinds, c.kinds) << c.name;
    if (c.entities == 2) {
      EXPECT_EQ(keys.data[keys.count - 2].index, 0);
      EXPECT_EQ(keys.data[keys.count - 1].index, 1);
    }
  }
}

}  // namespace

}  // namespace ert_project_data_test
