// The steps after a run: noise on calculated data, making it real, the
// difference models, the files "Iterations only" deletes and the clean-up
// that keeps what the save step wrote into the run folder.
#include "code/ert/run/post_run_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/path.h"
#include "core/random_normal.h"
#include "core/utf8_text.h"
#include "tests/code/ert/ert_test_survey.h"
#include "tests/support/test_support.h"

namespace post_run_steps_test {

namespace {

WString w8(const std::string& s) { return wstring_from_utf8(s); }

// Rows: id, calculated V, calculated IP voltage.
void fill_rows(QuadrupoleTable& q, const std::vector<std::vector<double>>& rows) {
  q.clear();
  for (const auto& r : rows) {
    QuadrupoleRow row;
    row.id = static_cast<int64_t>(r[0]);
    row.a = 0;
    row.b = 1;
    row.m = 2;
    row.n = 3;
    row.calc_voltage = r[1];
    row.calc_ip_voltage = r[2];
    ASSERT_TRUE(add_quadrupole(q, row));
  }
}

TEST(PostRunSteps, NoiseDrawsOncePerMeasurementAndLeavesUnsetValues) {
  struct Case {
    const char* what;
    double rho, ip;
    std::vector<std::vector<double>> rows;
    bool added;
    // Per row: calculated V changed, calculated IP changed, IP result (NaN: any).
    std::vector<std::vector<double>> expect;  // {v changed, ip changed, ip value or NaN}
  };
  const double any = std::nan("");
  const Case cases[] = {
      {"both below the smallest noise", 0.00005, -0.00005, {{1, 2, -0.2}}, false, {{0, 0, -0.2}}},
      {"rho only", 5, 0, {{1, 2, -0.2}, {2, -1, -0.2}}, true, {{1, 0, -0.2}, {0, 0, -0.2}}},
      {"ip only", 0, 5, {{1, 2, -0.2}, {2, 2, -1}, {3, 0, -0.2}}, true, {{0, 1, any}, {0, 0, -1}, {0, 1, 0}}},
      {"both", 5, 5, {{1, -1, -1}, {2, 2, -0.2}}, true, {{0, 0, -1}, {1, 1, any}}},
  };
  for (const Case& c : cases) {
    seed_random_integer(7);
    QuadrupoleTable q;
    fill_rows(q, c.rows);
    EXPECT_EQ(add_calculated_noise(q, c.rho, c.ip, 1000.0), c.added) << c.what;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(q.calc_voltage.data[i] != c.rows[i][1], c.expect[i][0] != 0) << c.what << " row " << i;
      EXPECT_EQ(q.calc_ip_voltage.data[i] != c.rows[i][2], c.expect[i][1] != 0) << c.what << " row " << i;
      if (!std::isnan(c.expect[i][2])) {
        EXPECT_EQ(q.calc_ip_voltage.data[i], c.expect[i][2]) << c.what << " row " << i;
      }
    }
  }
  // Rows of one measurement get one draw; the next measurement another.
  seed_random_integer(7);
  QuadrupoleTable q;
  fill_rows(q, {{4, 2, -0.2}, {5, 2, -0.2}, {4, 2, -0.2}});
  add_calculated_noise(q, 10, 10, 1000.0);
  EXPECT_EQ(q.calc_voltage.data[0], q.calc_voltage.data[2]);
  EXPECT_EQ(q.calc_ip_voltage.data[0], q.calc_ip_voltage.data[2]);
  EXPECT_NE(q.calc_voltage.data[0], q.calc_voltage.data[1]);
  // The IP keeps its chargeability relation to the (noisy) voltage.
  const double c0 = -(1000.0 * q.calc_ip_voltage.data[0] / q.calc_voltage.data[0]);
  EXPECT_NEAR(c0, 100.0, 50.0);  // -(1000 x -0.2 / 2)
}

TEST(PostRunSteps, MakeRealMovesCalculatedColumnsAndDeleteMeshDropsAnomalies) {
  QuadrupoleTable q;
  fill_rows(q, {{1, 2, -0.2}});
  q.calc_voltage_weight.data[0] = 0.3;
  q.calc_ip_weight.data[0] = 0.4;
  make_calculated_data_real(q);
  const double got[] = {q.voltage.data[0], q.ip_voltage.data[0], q.std_voltage.data[0], q.std_ip_voltage.data[0],
                        q.calc_voltage.data[0], q.calc_ip_voltage.data[0], q.calc_voltage_weight.data[0],
                        q.calc_ip_weight.data[0]};
  const double expected[] = {2, -0.2, 0.3, 0.4, 0, 0, 0, 0};
  for (size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], expected[i]) << i;

  MeshModel mesh;
  fill_box_mesh(mesh, 5, 5, 5);
  RunSettings settings;
  ASSERT_TRUE(settings.res_anomaly.resize(1, 8));
  ASSERT_TRUE(settings.ip_anomaly.resize(2, 8));
  delete_run_mesh(mesh, settings);
  EXPECT_EQ(mesh.node_count_x, 0u);
  EXPECT_EQ(settings.res_anomaly.rows, 0u);
  EXPECT_EQ(settings.ip_anomaly.rows, 0u);
}

TEST(PostRunSteps, DifferenceModelsFillVarEntitiesFromRefPairsOnly) {
  MeshModel mesh;
  fill_box_mesh(mesh, 5, 5, 5);  // 8 cells of 100 ohm·m
  const uint64_t cells = mesh.conductivity.count;
  ASSERT_TRUE(mesh.entity_values.resize(cells, 4));
  for (uint64_t r = 0; r < cells; ++r) {
    mesh.entity_values.at(r, 0) = r == 0 ? 0.0 : 50.0;  // Resistivity Model_REF
    mesh.entity_values.at(r, 1) = -9;                   // Resistivity Model_VAR
    mesh.entity_values.at(r, 2) = 7;                    // Lone_REF (no _VAR)
    mesh.entity_values.at(r, 3) = -9;                   // Other
  }
  ModelList models = default_model_list();
  const char* names[] = {"Resistivity Model_REF", "Resistivity Model_VAR", "Lone_REF", "Other"};
  for (int64_t e = 0; e < 4; ++e) models.push_back_copy(ModelListEntry{w8(names[e]), e});
  EXPECT_EQ(apply_difference_models(mesh, models, 1000.0), 1u);
  EXPECT_EQ(mesh.entity_values.at(0, 1), 0.0);    // reference 0
  EXPECT_NEAR(mesh.entity_values.at(1, 1), 100.0, 1e-9);  // (100 - 50) / 50
  EXPECT_EQ(mesh.entity_values.at(1, 3), -9.0);
  EXPECT_EQ(mesh.entity_values.at(1, 2), 7.0);

  // An entity shorter than the model is read only as far as it goes.
  MeshModel short_mesh;
  fill_box_mesh(short_mesh, 5, 5, 5);
  ASSERT_TRUE(short_mesh.entity_values.resize(3, 2));
  short_mesh.entity_values.fill(20.0);
  ModelList list = default_model_list();
  list.data[1].name = w8("C");  // "Conductivity Model" renamed by its node
  list.push_back_copy(ModelListEntry{w8("C_REF"), 0});
  list.push_back_copy(ModelListEntry{w8("C_VAR"), 1});
  EXPECT_EQ(apply_difference_models(short_mesh, list, 1000.0), 1u);
  EXPECT_NEAR(short_mesh.entity_values.at(2, 1), (0.01 - 20.0) / 20.0 * 100.0, 1e-9);
}

TEST(PostRunSteps, DifferencePairsMatchEntityNamesWrittenWithUnderscores) {
  // Entity names keep a model's blanks as '_': "Resistivity Model" pairs
  // with "Resistivity_Model_REF"; case and the letters still count.
  struct Case {
    const char* ref;
    const char* var;
    uint64_t written;
  };
  const Case cases[] = {
      {"Resistivity_Model_REF", "Resistivity_Model_VAR", 1},
      {"Resistivity Model_REF", "Resistivity_Model_VAR", 1},
      {"resistivity_model_REF", "resistivity_model_VAR", 0},
      {"ResistivityModel_REF", "ResistivityModel_VAR", 0},
  };
  for (const Case& c : cases) {
    MeshModel mesh;
    fill_box_mesh(mesh, 5, 5, 5);  // 100 ohm·m
    ASSERT_TRUE(mesh.entity_values.resize(mesh.conductivity.count, 2));
    for (uint64_t r = 0; r < mesh.conductivity.count; ++r) {
      mesh.entity_values.at(r, 0) = 50.0;
      mesh.entity_values.at(r, 1) = -9.0;
    }
    ModelList models = default_model_list();
    models.push_back_copy(ModelListEntry{w8(c.ref), 0});
    models.push_back_copy(ModelListEntry{w8(c.var), 1});
    EXPECT_EQ(apply_difference_models(mesh, models, 1000.0), c.written) << c.ref;
    EXPECT_NEAR(mesh.entity_values.at(1, 1), c.written == 1 ? 100.0 : -9.0, 1e-9) << c.ref;
  }
}

TEST(PostRunSteps, IterationsOnlyKeepsInputsOutputsLogAndLastChartOfEachFamily) {
  testsupport::TempDir dir;
  const char* files[] = {"Input.data", "Output.data", "ProcessingLog.txt", "info.json", "Progress.txt",
                         "Script.txt", "Input_Rho_Iter_1.data", "Input_Rho_Iter_2.vwer", "Other.data",
                         "RES Iter 1 Trial 1.png", "RES Iter 1 Trial 2.png", "RES Iter 2 Trial 1.png",
                         "IP Iter 1 Trial 1.png", "RES Histogram Iter 3 Trial 1.png"};
  for (const char* f : files) testsupport::write_file_bytes(dir.file(f), "x");
  const WString folder = w8(dir.path().string() + "/");
  const WStringArray list = iteration_cleanup_files(folder, 3, 2);
  std::vector<std::string> names;
  for (uint64_t i = 0; i < list.count; ++i) {
    CharArray utf8;
    ASSERT_TRUE(path_to_utf8(list.data[i], utf8));
    names.push_back(std::string(utf8.data).substr(dir.path().string().size() + 1));
  }
  const std::vector<std::string> expected = {"Input_Rho_Iter_1.data", "Input_Rho_Iter_2.vwer", "Progress.txt",
                                             "Script.txt", "RES Iter 1 Trial 1.png", "RES Iter 1 Trial 2.png"};
  EXPECT_EQ(names, expected);
  delete_files(list);
  for (const char* kept : {"Input.data", "Output.data", "ProcessingLog.txt", "info.json", "Other.data",
                           "RES Iter 2 Trial 1.png", "IP Iter 1 Trial 1.png"}) {
    EXPECT_TRUE(path_exists(w8(dir.file(kept)))) << kept;
  }
  EXPECT_FALSE(path_exists(w8(dir.file("Script.txt"))));
  // No trials planned: no chart image is looked for.
  EXPECT_EQ(iteration_cleanup_files(folder, 3, 0).count, 0u);
}

std::vector<std::string> names_below(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(entry.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PostRunSteps, CleanUpKeepsTheFilesTheSaveWroteIntoTheRunFolder) {
  namespace fs = std::filesystem;
  testsupport::TempDir dir;
  const fs::path run = dir.path() / "run";
  fs::create_directories(run / "iterations");
  fs::create_directories(dir.path() / "elsewhere");
  for (const char* f : {"Input.data", "Output.data", "Script.txt", "iterations/Input_Rho_Iter_1.vwer"})
    testsupport::write_file_bytes((run / f).string(), "x");
  testsupport::write_file_bytes(dir.file("elsewhere/other.data"), "x");
  fs::create_directory_symlink(dir.path() / "elsewhere", run / "link");
  const WString folder = w8(run.string() + "/");
  const RunFolderSnapshot before = snapshot_run_folder(folder);

  // The save: new files, and one replaced through a temporary by the same
  // bytes (same size, maybe the same clock tick). Their names are the
  // folder's bytes, UTF-8 or not.
  const std::vector<std::string> saved = {"caf\xc3\xa9.data", "caf\xe9.data", "my.data", "my.json",
                                          "proj\xff\xfe.data", "\x80.json"};
  for (const std::string& f : saved) testsupport::write_file_bytes((run / f).string(), "project");
  testsupport::write_file_bytes((run / "Output.tmp").string(), "x");
  fs::rename(run / "Output.tmp", run / "Output.data");
  std::vector<std::string> kept;
  ASSERT_TRUE(files_written_since(folder, before, kept));
  std::vector<std::string> written;
  for (const std::string& path : kept) written.push_back(fs::path(path).lexically_relative(run).string());
  std::vector<std::string> expected = saved;
  expected.push_back("Output.data");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);

  // "Iterations only" leaves them too, whatever their names.
  WStringArray iteration_files;
  for (const char* f : {"Script.txt", "my.data"}) iteration_files.push_back_copy(w8((run / f).string()));
  delete_files(iteration_files, kept);
  EXPECT_FALSE(fs::exists(run / "Script.txt"));
  EXPECT_TRUE(fs::exists(run / "my.data"));

  // "All files and folder": the rest goes, the link without what it leads to.
  EXPECT_TRUE(remove_run_folder(folder, kept));
  EXPECT_EQ(names_below(run), expected);
  for (const std::string& f : saved) EXPECT_EQ(testsupport::read_file_bytes((run / f).string()), "project") << f;
  EXPECT_TRUE(fs::exists(dir.path() / "elsewhere/other.data"));
  // Nothing kept: the folder goes with everything in it. A folder that
  // cannot be read tells nothing of what was written.
  EXPECT_TRUE(remove_run_folder(folder));
  EXPECT_FALSE(fs::exists(run));
  EXPECT_FALSE(files_written_since(folder, before, kept));
}

TEST(PostRunSteps, ChartFileNamesPerModeAndKind) {
  struct Case {
    bool voltage;
    int kind;
    const char* name;
  };
  const Case cases[] = {{true, 0, "F/RES Histogram Iter 3 Trial 2.png"},
                        {true, 1, "F/RES ScatterPlot Iter 3 Trial 2.png"},
                        {true, 2, "F/RES Iter 3 Trial 2.png"},
                        {false, 2, "F/IP Iter 3 Trial 2.png"}};
  for (const Case& c : cases) {
    EXPECT_EQ(std::u16string(make_chart_file_name(w8("F/"), c.voltage, c.kind, 3, 2).view()),
              std::u16string(w8(c.name).view()));
  }
}

}  // namespace

}  // namespace post_run_steps_test
