// Writing seismic project files: whole files compared with expected ones,
// value forms, failures, and save -> load -> save.
#include "code/seismic/engine/project_file_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "code/seismic/engine/project_file_reader.h"
#include "seismic_test_support.h"
#include "support/test_support.h"

namespace project_file_writer_test {

namespace {

using namespace seismic_test;
using testsupport::TempDir;

// The date the expected files carry.
constexpr ProjectDate kFixedDate{2024, 3, 5};

// The caller passes the node so that a test can check afterwards whether a failed save aborted it.
// The date is fixed because the tests compare whole files byte for byte, and a changing date would
// break that.
bool save(const SeismicProject& p, const std::string& path, ProgressNode& node) {
  return save_seismic_project(node, W(path), kFixedDate, p.settings, p.sources, p.receivers, p.seismograms, p.arrival_times,
                              p.surfaces, p.grid);
}

// For tests that need only the result: the node is local and its state is lost on return.
bool save(const SeismicProject& p, const std::string& path) {
  ProgressNode node;
  return save(p, path, node);
}

// Appends one row across the parallel columns and then raises count, which is kept apart from the
// columns. A negative channel adds no channel entry, so a set should use channels for all of its
// points or for none; mixing them would shift later channels against their rows. Ids are stored as
// given and may repeat between groups.
void add_point(SeismicPointSet& s, int64_t group, int64_t id, int64_t channel, double x, uint8_t borehole) {
  s.group.push_back(group);
  s.id.push_back(id);
  if (channel >= 0) s.channel.push_back(channel);
  s.x.push_back(x);
  s.y.push_back(0.5);
  s.z.push_back(-1);
  s.elevation.push_back(0);
  s.borehole.push_back(borehole);
  s.dir_x.push_back(0);
  s.dir_y.push_back(0);
  s.dir_z.push_back(1);
  ++s.count;
}

// Every table, anomalies of both kinds, Vs and density without Vp, an
// entity column, and the value forms worth a look.
void fill_full(SeismicProject& p) {
  SeismicSettings& s = p.settings;
  s.layer_ref = make_array<double>({2.5, 3});
  s.seism_default_sampling = 0.00025;
  s.add_anomalies_to_flat_grid = true;
  s.flat_grid = true;
  s.ips = make_array<int64_t>({3, 0, 7});
  s.descent_step = NAN;
  s.wndp = 0.00001;
  s.f_fmax_desired = 1e20;
  s.fl_fti = 4;
  s.model_entity_col = make_array<int64_t>({5});
  s.model_entity_name.push_back(W("Q"));
  // ASSERT macros return from the function they stand in, which is why this helper returns void.
  ASSERT_TRUE(s.vs_anomaly.resize(2, 8));
  // The first column is the anomaly's key. The 0.7 is deliberately not a whole number: the save
  // and load test expects it back as 0.
  const double rows[2][8] = {{0, 0, 10, 0, 5, -5, 0, 300}, {0.7, 1, 2, 3, 4, 5, 6, 7}};
  for (uint64_t r = 0; r < 2; ++r) {
    for (uint64_t c = 0; c < 8; ++c) s.vs_anomaly.at(r, c) = rows[r][c];
  }
  ASSERT_TRUE(s.dens_anomaly.resize(1, 8));
  const double dens[8] = {1, 0, 1, 0, 1, -1, 0, 1800};
  for (uint64_t c = 0; c < 8; ++c) s.dens_anomaly.at(0, c) = dens[c];

  p.sources.group_names.push_back(W("Src1"));
  p.sources.group_names.push_back(W("Far"));
  // Sources pass -1 and so get no channel column. Both have id 0 because each is the first of its
  // own group.
  add_point(p.sources, 0, 0, -1, 0, 0);
  add_point(p.sources, 1, 0, -1, 48.25, 1);
  p.receivers.group_names.push_back(W("Line"));
  add_point(p.receivers, 0, 0, 0, 1, 0);
  add_point(p.receivers, 0, 1, 1, 2, 0);
  p.seismograms.names.push_back(W("shot1.sg2"));
  // Indexes count from 0: source 1 is the second of the two sources, and receiver group 0 is the
  // only one, "Line".
  p.seismograms.source.push_back(1);
  p.seismograms.receiver_group.push_back(0);
  // Two picks, read down the columns: source 1 to receiver 1 with only time_ex given, and source 0
  // to receiver 0 with only time_th given. The other time is -1 in each.
  p.arrival_times.source = make_array<int64_t>({1, 0});
  p.arrival_times.receiver = make_array<int64_t>({1, 0});
  p.arrival_times.time_ex = make_array<double>({0.0125, -1});
  p.arrival_times.time_th = make_array<double>({-1, 0.01});
  // Surface 1 is flagged; surface 0 becomes a layer, surface 2 has no point.
  ASSERT_TRUE(p.surfaces.surface_x.resize(3));
  ASSERT_TRUE(p.surfaces.surface_y.resize(3));
  ASSERT_TRUE(p.surfaces.surface_z.resize(3));
  p.surfaces.surface_x.data[0] = make_array<double>({0, 1});
  p.surfaces.surface_y.data[0] = make_array<double>({0, 0});
  p.surfaces.surface_z.data[0] = make_array<double>({-3, -3.5});
  p.surfaces.surface_x.data[1] = make_array<double>({0});
  p.surfaces.surface_y.data[1] = make_array<double>({1});
  p.surfaces.surface_z.data[1] = make_array<double>({0.125});
  // One flag per surface, in the same order. After a reload the flagged surface comes first, so
  // its z of 0.125 is then found at surface 0, point 0.
  p.surfaces.is_topography = make_array<uint8_t>({0, 1, 0});
  SeismicGrid& g = p.grid;
  ASSERT_TRUE(g.allocate(2, 2, 2, 1, 1, 1));
  // The row number gives the corner, with x changing fastest and z slowest: row 5 is (1, 0, -1)
  // and row 7 is (1, 1, -1). The cast comes before the minus sign because negating the unsigned r
  // / 4 would wrap round to a huge number.
  for (uint64_t r = 0; r < 8; ++r) {
    g.nodes.at(r, 0) = static_cast<double>(r % 2);
    g.nodes.at(r, 1) = static_cast<double>(r / 2 % 2);
    g.nodes.at(r, 2) = -static_cast<double>(r / 4);
  }
  g.cells.fill(0);
  // Only Vs and density are set for the single cell. Vp is left as allocate made it and reads back
  // as -1 after a save.
  g.vs.data[0] = 250;
  g.density.data[0] = 1900;
  // One row per cell and one column per entity name; a failure case below breaks this match by
  // adding a second name.
  ASSERT_TRUE(g.entities.resize(1, 1));
  g.entities.at(0, 0) = 0.5;
  g.entity_names.push_back(W("Q"));
}

TEST(ProjectFileWriter, ANewProjectAndAFullProjectGiveTheExpectedFiles) {
  TempDir dir;
  SeismicProject empty;
  ASSERT_TRUE(save(empty, dir.file("new/empty.data")));  // the folder is created
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("new/empty.data")),
            testsupport::read_file_bytes(testsupport::data_path("seismic/empty_project.data")));
  SeismicProject full;
  fill_full(full);
  // Created after the empty project's save, so the list below holds the message of the full
  // project's save alone.
  LogRecorder log;
  ASSERT_TRUE(save(full, dir.file("full.data")));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("full.data")),
            testsupport::read_file_bytes(testsupport::data_path("seismic/full_project.data")));
  const std::vector<std::string> expected = {"LOG: Saving project: " + dir.file("full.data")};
  EXPECT_EQ(log.taken(), expected);
}

// Equal bytes alone would not reveal a value that both saves lose or change in the same way, so
// single values of the loaded project are checked as well.
TEST(ProjectFileWriter, SaveLoadSaveGivesTheSameBytesAndParts) {
  TempDir dir;
  SeismicProject full;
  fill_full(full);
  // The three columns describe the same seismograms, so they are emptied together.
  full.seismograms.names.release();  // no trace files here
  full.seismograms.source.release();
  full.seismograms.receiver_group.release();
  ASSERT_TRUE(save(full, dir.file("a.data")));
  SeismicProject back;
  ProgressNode node;
  LogRecorder log;
  // The streamed text is evaluated only when the assertion fails, so a successful load leaves the
  // log untaken.
  ASSERT_TRUE(load_seismic_project(node, W(dir.file("a.data")), back.settings, back.sources, back.receivers,
                                   back.seismograms, back.arrival_times, back.surfaces, back.grid))
      << log.taken().back();
  ASSERT_TRUE(save(back, dir.file("b.data")));
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("a.data")), testsupport::read_file_bytes(dir.file("b.data")));
  EXPECT_EQ(back.settings.seism_default_sampling, 0.00025);
  EXPECT_TRUE(back.settings.add_anomalies_to_flat_grid);
  EXPECT_EQ(back.settings.vs_anomaly.rows, 2u);
  EXPECT_EQ(back.settings.vs_anomaly.at(1, 0), 0.0);  // 0.7 wrote the plain key
  EXPECT_EQ(back.sources.count, 2u);
  EXPECT_EQ(narrow(back.sources.group_names.data[1]), "Far");
  EXPECT_EQ(back.sources.borehole.data[1], 1);
  EXPECT_EQ(back.receivers.channel.data[1], 1);
  EXPECT_EQ(back.arrival_times.source.data[0], 1);
  EXPECT_EQ(back.arrival_times.time_th.data[1], 0.01);
  EXPECT_EQ(back.surfaces.surface_count(), 2u);  // the topography, then the layer with points
  EXPECT_EQ(back.surfaces.point_z(0, 0), 0.125);
  EXPECT_EQ(back.grid.nx, 2u);
  EXPECT_EQ(back.grid.vs.data[0], 250.0);
  EXPECT_EQ(back.grid.vp.data[0], -1.0);
  EXPECT_EQ(back.grid.density.data[0], 1900.0);
  EXPECT_EQ(back.grid.entities.at(0, 0), 0.5);
  EXPECT_EQ(back.grid.nodes.at(7, 2), -1.0);
}

// The arrival-time keys are not among the file's own: only the set ones are
// written, after the private keys, and a file that holds them reads back
// with the same keys set.
TEST(ProjectFileWriter, OnlySetArrivalTimeKeysAreWrittenAndReadBackSet) {
  TempDir dir;
  SeismicProject project;
  project.settings.atinv_smooth_factor = 70;  // changed but not set: not written
  project.settings.atinv_usefastevolution = true;
  project.settings.atinv_set.atinv_usefastevolution = true;
  project.settings.atinv_therror = 0.75;
  project.settings.atinv_set.atinv_therror = true;
  ASSERT_TRUE(save(project, dir.file("set.data")));
  // The expected file is the empty project's with the new lines spliced in, so this test also
  // shows that setting these keys changes nothing else.
  std::string expected = testsupport::read_file_bytes(testsupport::data_path("seismic/empty_project.data"));
  const std::string last = "#maximum_checkpoints_buffer_dim= 200\r\n";
  const size_t at = expected.find(last);
  ASSERT_NE(at, std::string::npos);
  // The search text includes its line end, so at + last.size() is the start of the next line and
  // the inserted lines stay whole.
  expected.insert(at + last.size(),
                  "! Arrival-time inversion parameters\r\n#atinv_usefastevolution= 1\r\n#atinv_therror= 0.75\r\n");
  EXPECT_EQ(testsupport::read_file_bytes(dir.file("set.data")), expected);

  SeismicProject back;
  ProgressNode node;
  ASSERT_TRUE(load_seismic_project(node, W(dir.file("set.data")), back.settings, back.sources, back.receivers,
                                   back.seismograms, back.arrival_times, back.surfaces, back.grid));
  const ArrivalTimeKeysSet& set = back.settings.atinv_set;
  EXPECT_TRUE(set.atinv_usefastevolution && set.atinv_therror);
  EXPECT_FALSE(set.atinv_initializemodel || set.atinv_usesourcedelay || set.atinv_max_num_iterations ||
               set.atinv_smooth_factor);
  EXPECT_TRUE(back.settings.atinv_usefastevolution);
  EXPECT_EQ(back.settings.atinv_therror, 0.75);
  // The 70 was never written, so the loaded project keeps the default of 30.
  EXPECT_EQ(back.settings.atinv_smooth_factor, 30u);
  // A copy keeps the flags.
  SeismicSettings copy;
  ASSERT_TRUE(copy.assign(back.settings));
  EXPECT_TRUE(copy.atinv_set.atinv_therror && !copy.atinv_set.atinv_smooth_factor);
}

// Each case spoils one part of a project that otherwise saves, over a file that already holds
// "older". Besides the result, the test checks the node, the exact log and what is left on disk.
TEST(ProjectFileWriter, FailuresLeaveTheOlderFileAndAbortTheNode) {
  TempDir dir;
  const std::string path = dir.file("p.data");
  testsupport::write_file_bytes(path, "older");
  struct Case {
    const char* name;
    void (*spoil)(SeismicProject&);
  };
  // The bad indexes are mostly the first ones out of range: with two receivers 2 is too large, and
  // with one receiver group 1 is. In the density case vs grows to two values while density is
  // rebuilt with one.
  const Case cases[] = {
      {"seismogram source beyond the sources", [](SeismicProject& p) { p.seismograms.source.data[0] = 9; }},
      {"pick receiver beyond the receivers", [](SeismicProject& p) { p.arrival_times.receiver.data[1] = 2; }},
      {"point group beyond the names", [](SeismicProject& p) { p.receivers.group.data[0] = 1; }},
      {"density shorter than vs", [](SeismicProject& p) { p.grid.density.release(); p.grid.density.push_back(1); p.grid.vs.push_back(1); }},
      // Found only at the model header, after most lines were written.
      {"entity names and columns differ", [](SeismicProject& p) { p.grid.entity_names.push_back(W("R")); }},
  };
  // Project, node and recorder are new for each case, so neither an aborted node nor old log lines
  // carry over.
  for (const Case& c : cases) {
    SeismicProject p;
    fill_full(p);
    c.spoil(p);
    ProgressNode node;
    LogRecorder log;
    EXPECT_FALSE(save(p, path, node)) << c.name;
    EXPECT_TRUE(progress_is_aborted(node)) << c.name;
    const std::vector<std::string> expected = {"LOG: Saving project: " + path, "ERR: Error: Can not save the file " + path};
    EXPECT_EQ(log.taken(), expected) << c.name;
    EXPECT_EQ(testsupport::read_file_bytes(path), "older") << c.name;
    // A name that does not exist passes this check, so the suffix has to stay the same as the
    // writer's own temporary name.
    EXPECT_FALSE(std::filesystem::exists(path + ".~tmp")) << c.name;
  }
  // A path that cannot be opened.
  SeismicProject p;
  ProgressNode node;
  // The path is the temporary folder itself, which cannot be opened as a file for writing.
  EXPECT_FALSE(save(p, dir.path().string(), node));
  EXPECT_TRUE(progress_is_aborted(node));
  // An aborted node: nothing is written, nothing logged.
  ProgressNode aborted;
  abort_progress(aborted);
  // Created after the folder case, so that save's messages cannot appear here. The project is an
  // unspoiled empty one, which leaves the aborted node as the reason for the failure.
  LogRecorder log;
  EXPECT_FALSE(save(p, path, aborted));
  EXPECT_TRUE(log.taken().empty());
  EXPECT_EQ(testsupport::read_file_bytes(path), "older");
}

}  // namespace

}  // namespace project_file_writer_test
