// Reading seismic project files: one small file per case with its result
// and its exact log lines.
#include "code/seismic/engine/project_file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "code/seismic/engine/seg2_file.h"
#include "seismic_test_support.h"
#include "support/test_support.h"

namespace project_file_reader_test {

namespace {

using namespace seismic_test;
using testsupport::TempDir;

// Keeps what one load leaves behind: its return value and log in result, the filled project for
// the value checks, and whether the progress node ended up aborted.
struct Loaded {
  ReadResult result;
  SeismicProject project;
  bool aborted = false;
};

// Loads text as a project file in folder (its seismograms beside it).
void load_text(const std::string& text, Loaded& out, const TempDir* folder = nullptr) {
  // Serves as the project folder when the caller passes none. A test with seismograms passes its
  // own folder, since those files must be there before the load.
  TempDir own;
  const TempDir& dir = folder != nullptr ? *folder : own;
  ProgressNode node;
  SeismicProject& p = out.project;
  const std::string path = dir.file("project.data");
  testsupport::write_file_bytes(path, text);
  // Created after the project file is written and right before the load, so that it records the
  // load's own lines.
  LogRecorder log;
  out.result.ok = load_seismic_project(node, W(path), p.settings, p.sources, p.receivers, p.seismograms,
                                       p.arrival_times, p.surfaces, p.grid);
  out.result.log = log.taken();
  // The temporary folder's path is not known in advance, so it is replaced by <dir> to allow exact
  // comparison. One occurrence per line is replaced, which is enough for messages that name a
  // single file.
  for (std::string& line : out.result.log) {
    const size_t at = line.find(dir.path().string());
    if (at != std::string::npos) line.replace(at, dir.path().string().size(), "<dir>");
  }
  out.aborted = progress_is_aborted(node);
}

const std::string kLoading = "LOG: Loading project: <dir>/project.data";

// One small project text with its expected outcome. check may be left empty, as the failing cases
// do; run then compares just the result, the abort state and the log.
struct Case {
  const char* name;
  std::string text;
  bool ok;
  std::vector<std::string> log;  // after the "Loading project" line
  std::function<void(const SeismicProject&)> check;
};

void run(const Case& c) {
  Loaded l;
  load_text(c.text, l);
  EXPECT_EQ(l.result.ok, c.ok) << c.name;
  // A failed load must also abort the progress node, and a successful one must leave it running,
  // so the two flags are always opposite.
  EXPECT_EQ(l.aborted, !c.ok) << c.name;
  std::vector<std::string> expected = {kLoading};
  expected.insert(expected.end(), c.log.begin(), c.log.end());
  // The whole log is compared, so an additional warning or a missing line fails the case even when
  // the loaded values are right.
  EXPECT_EQ(l.result.log, expected) << c.name;
  if (c.check) c.check(l.project);
}

TEST(ProjectFileReader, KeysValuesAndTheirChecks) {
  const Case cases[] = {
      {"header only", "#VELM3D\r\n", true, {},
       [](const SeismicProject& p) {
         // With no keys given, the settings hold their defaults.
         EXPECT_EQ(p.settings.mesh_node_x_size, 0u);
         EXPECT_EQ(p.settings.inv_freq_max, 70.0);
         EXPECT_EQ(p.sources.count, 0u);
       }},
      {"no header", "#flat_grid= 1\n#mesh_node_x_size= 4\n", true, {},
       [](const SeismicProject& p) {
         // Switches are written as 1 for on and 2 for off; the next case reads 2 as false, and 0
         // is refused further down. The mesh size of 4 is dropped because no mesh table backs it.
         EXPECT_TRUE(p.settings.flat_grid);
         EXPECT_EQ(p.settings.mesh_node_x_size, 0u);  // no mesh table
       }},
      {"blanks and capitals in keys", "#VELM3D\n  #Flat_Grid = 2\n#M_tX= 2\n# sources _start\n1 2 3\n#sources_end\n",
       true, {},
       [](const SeismicProject& p) {
         // Key matching ignores case and blanks, even a blank inside a tag such as "sources
         // _start".
         EXPECT_FALSE(p.settings.flat_grid);
         EXPECT_EQ(p.settings.M_tX, 2);
         EXPECT_EQ(p.sources.count, 1u);
       }},
      {"comment after a value", "#dim_grid_x= 0.5 ! size\n#dim_grid_z= 1 2 ! 3\n#inv_freq_max= 12abc\n", true, {},
       [](const SeismicProject& p) {
         // Everything from the exclamation mark on is ignored, so dim_grid_x has one value and
         // dim_grid_z two. A number followed by letters is read up to the first letter: 12abc
         // gives 12.
         ASSERT_EQ(p.settings.dim_grid_x.count, 1u);
         EXPECT_EQ(p.settings.dim_grid_x.data[0], 0.5);
         EXPECT_EQ(p.settings.dim_grid_z.count, 2u);
         EXPECT_EQ(p.settings.inv_freq_max, 12.0);
       }},
      {"columns stored zero-based", "#receivers_group_col= -1\n#sources_x_pos_col= 3\n#model_entity_col= 4 5\n"
                                    "#model_entity_name= a b\n#seism_default_sampling= 0.002\n",
       true, {},
       [](const SeismicProject& p) {
         // Columns count from 1 in the file and from 0 in memory: 3 becomes 2 and 5 becomes 4. -1
         // means the column is not used and is kept as it is, not shifted to -2.
         EXPECT_EQ(p.settings.receivers_group_col, -1);
         EXPECT_EQ(p.settings.sources_x_pos_col, 2);
         EXPECT_EQ(p.settings.model_entity_col.data[1], 4);
         EXPECT_EQ(p.settings.model_entity_name.count, 2u);
         EXPECT_EQ(p.settings.seism_default_sampling, 0.002);
       }},
      {"reference point and boundaries", "#layer_ref= -1\n#boundary_conds= 1 1 1 1 1\n", true, {},
       [](const SeismicProject& p) {
         // A lone -1 means no reference point and leaves the array empty, while a lone 5 is
         // refused below because a point needs x and y.
         EXPECT_EQ(p.settings.layer_ref.count, 0u);
         ASSERT_EQ(p.settings.boundary_conds.count, 6u);
         // Five boundary values are accepted and the sixth is then filled in as 2.
         EXPECT_EQ(p.settings.boundary_conds.data[5], 2);
       }},
      {"anomaly rows", "#vs_anomaly_to_flat_grid= 0 10 0 5 -5 0 300\n#vs_anomaly= 1 2 3 4 5 6 7\n", true, {},
       [](const SeismicProject& p) {
         // Both keys add rows to one matrix in file order. Column 0 tells them apart, 1 for the
         // flat-grid key and 0 for the plain one; the seven values follow in columns 1 to 7, so
         // the fifth value, -5, is found at column 5.
         const Matrix& a = p.settings.vs_anomaly;
         ASSERT_EQ(a.rows, 2u);
         EXPECT_EQ(a.at(0, 0), 1.0);
         EXPECT_EQ(a.at(0, 5), -5.0);
         EXPECT_EQ(a.at(0, 7), 300.0);
         EXPECT_EQ(a.at(1, 0), 0.0);
       }},
      {"unknown tag", "#foo= 1\n#topo_id= 3\n#date= 2024/01/01\n", true, {"LOG: Warning: Skipped Unknown Tag foo"}, {}},
      {"zero cell size", "#dim_grid_x= 0\n", false, {"ERR: Error: Only positive or null values allowed for dim_grid_x"}, {}},
      {"switch 0", "#flat_grid= 0\n", false, {"ERR: Error: Only 1 and 2 values allowed for flat_grid"}, {}},
      {"required column 0", "#sources_x_pos_col= 0\n", false,
       {"ERR: Error: Only positive values allowed for sources_x_pos_col"}, {}},
      {"column 0", "#sources_id_col= 0\n", false,
       {"ERR: Error: Only positive (or -1 if not used) values allowed for sources_id_col"}, {}},
      {"no number", "#time_step= abc\n", false, {"ERR: Error: No numeric value specified for time_step"}, {}},
      {"negative count", "#pad= -1\n", false, {"ERR: Error: Only positive or null values allowed for pad"}, {}},
      {"reference point of one value", "#layer_ref= 5\n", false,
       {"ERR: Error: Needed 2 values (coordinate x and y) for layer_ref"}, {}},
      {"four boundaries", "#boundary_conds= 1 1 1 1\n", false, {"ERR: Error: Required 5 or 6 values for boundary_conds"},
       {}},
      {"anomaly limits", "#vs_anomaly= 10 0 0 5 -5 0 300\n", false, {"ERR: Error: Bad limits for vs_anomaly"}, {}},
      {"anomaly of six", "#dens_anomaly= 0 1 0 1 0 1\n", false, {"ERR: Error: Required 7 values for dens_anomaly"}, {}},
      {"anomaly value", "#vp_anomaly= 0 1 0 1 0 1 -2\n", false,
       {"ERR: Error: Only positive or null values allowed for vp_anomaly"}, {}},
      {"ips below 0", "#ips= 1 -1\n", false, {"ERR: Error: Only positive or null values allowed for ips"}, {}},
      {"arrival-time keys a save wrote", "#atinv_therror= 5\n#ATINV_Smooth_Factor= 40\n", true, {},
       [](const SeismicProject& p) {
         EXPECT_EQ(p.settings.atinv_therror, 5.0);
         EXPECT_EQ(p.settings.atinv_smooth_factor, 40u);
         // The set flags record which arrival-time keys the file really held, so that a value read
         // can be told from a default. Just the two keys given here may be marked.
         const ArrivalTimeKeysSet& set = p.settings.atinv_set;
         EXPECT_TRUE(set.atinv_therror && set.atinv_smooth_factor);
         EXPECT_FALSE(set.atinv_initializemodel || set.atinv_usesourcedelay || set.atinv_usefastevolution ||
                      set.atinv_max_num_iterations);
       }},
      {"arrival-time switch 0", "#atinv_usesourcedelay= 0\n", false,
       {"ERR: Error: Only 1 and 2 values allowed for atinv_usesourcedelay"}, {}},
  };
  for (const Case& c : cases) run(c);
}

TEST(ProjectFileReader, BlocksRowsAndColumns) {
  // Where a block may open or close is checked as the lines are read, but picks are matched to
  // points once the sets are known. In the last case the picks come before both blocks, and still
  // the error is about receiver 3 of a set of one, not about the source.
  const Case cases[] = {
      {"row before any block", "1 2 3\n", false, {"ERR: Error: Expected a tag"}, {}},
      {"block opened twice", "#sources_start\n#sources_start\n", false, {"ERR: Error: Unexpected tag sources_start"}, {}},
      {"end of a block not open", "#receivers_end\n", false, {"ERR: Error: Unexpected tag receivers_end"}, {}},
      {"layer_end closes topo, a file may end inside a block",
       "#topo_start\n0 0 1\n1 0 2\n#layer_end\n#layer_start\n5 5 5\n", true, {},
       [](const SeismicProject& p) {
         // layer_end closes the topo block, so the layer after it opens as a second surface. That
         // block is still open when the file ends, and its point must be kept.
         ASSERT_EQ(p.surfaces.surface_count(), 2u);
         EXPECT_TRUE(p.surfaces.topography_flag(0));
         EXPECT_FALSE(p.surfaces.topography_flag(1));
         EXPECT_EQ(p.surfaces.point_z(0, 1), 2.0);
         EXPECT_EQ(p.surfaces.point_x(1, 0), 5.0);
       }},
      {"rows of 5 then 6 cells", "#receivers_start\n1 2 3 4 5\n1 2 3 4 5 6\n", false, {"ERR: Error: Wrong line length"}, {}},
      {"a bad number row", "#mesh_node_start\n1 2 T\n", false, {"ERR: Error: No valid value specified"}, {}},
      {"column beyond the cells", "#receivers_ch_col= 4\n#receivers_start\n1 2 3\n", false,
       {"ERR: Error: Bad column index for receivers_ch_col"}, {}},
      {"receivers without group, id and channel",
       "#receivers_start\n0 0 0\n1 0 0\n2 0 0\n#receivers_end\n", true, {},
       [](const SeismicProject& p) {
         // Missing columns are filled with defaults: one group named Rec1, ids and channels that
         // follow the row number from 0, and a direction along z.
         const SeismicPointSet& r = p.receivers;
         ASSERT_EQ(r.count, 3u);
         ASSERT_EQ(r.group_names.count, 1u);
         EXPECT_EQ(narrow(r.group_names.data[0]), "Rec1");
         EXPECT_EQ(r.id.data[2], 2);
         EXPECT_EQ(r.channel.data[2], 2);
         EXPECT_EQ(r.dir_z.data[1], 1.0);
         EXPECT_EQ(r.x.data[2], 2.0);
       }},
      {"sources with groups and ids",
       "#sources_group_col= 1\n#sources_id_col= 2\n#sources_x_pos_col= 3\n#sources_y_pos_col= 4\n"
       "#sources_z_pos_col= 5\n#sources_borehole_col= 6\n#sources_start\n"
       "A 1 0 0 0 2\nb 1 5 0 0 1\na 2 9 0 0 2\n#sources_end\n",
       true, {},
       [](const SeismicProject& p) {
         // Group names match without regard to case and keep their first spelling, so the third
         // row's "a" joins group 0, "A", and two names remain. Id 2 is stored as 1. The borehole
         // column holds 1 for yes and 2 for no, stored as 1 and 0.
         const SeismicPointSet& s = p.sources;
         ASSERT_EQ(s.group_names.count, 2u);
         EXPECT_EQ(narrow(s.group_names.data[1]), "b");
         EXPECT_EQ(s.group.data[2], 0);
         EXPECT_EQ(s.id.data[2], 1);
         EXPECT_EQ(s.borehole.data[1], 1);
         EXPECT_EQ(s.borehole.data[0], 0);
         // Channels belong to receivers; for sources the array stays empty.
         EXPECT_EQ(s.channel.count, 0u);
       }},
      {"id 0", "#sources_id_col= 4\n#sources_start\n1 2 3 0\n", false,
       {"ERR: Error: Only positive ids are valid for sources"}, {}},
      {"borehole 3", "#receivers_borehole_col= 4\n#receivers_start\n1 2 3 3\n", false,
       {"ERR: Error: No valid value specified"}, {}},
      {"duplicate seismogram names",
       "#sources_start\n0 0 0\n#sources_end\n#receivers_start\n0 0 0\n#receivers_end\n"
       "#seismograms_start\nA.sg2 Src1 1 Rec1\na.SG2 Src1 1 Rec1\n#seismograms_end\n",
       false, {"ERR: Error: Seismogram file name already used"}, {}},
      {"seismogram source group column left out",
       "#seism_src_group_col= -1\n#seismograms_start\nA.sg2 Src1 1 Rec1\n", false,
       {"ERR: Error: Bad column index for seism_src_group_col"}, {}},
      {"pick receiver group column left out", "#arrivaltime_rec_group_col= -1\n#arrivaltime_start\nSrc1 1 Rec1 1\n",
       false, {"ERR: Error: Bad column index for arrivaltime_rec_group_col"}, {}},
      {"picks in later groups",
       "#sources_group_col= 1\n#sources_x_pos_col= 2\n#sources_y_pos_col= 3\n#sources_z_pos_col= 4\n"
       "#receivers_group_col= 1\n#receivers_x_pos_col= 2\n#receivers_y_pos_col= 3\n#receivers_z_pos_col= 4\n"
       "#arrivaltime_time_ex_col= 5\n"
       "#sources_start\nS1 0 0 0\nS2 1 0 0\nS2 2 0 0\n#sources_end\n"
       "#receivers_start\nR1 0 0 0\nR2 0 0 0\nR2 1 0 0\n#receivers_end\n"
       "#arrivaltime_start\ns2 2 r2 2 0.5\nS1 1 R1 1 0.25\n#arrivaltime_end\n",
       true, {},
       [](const SeismicProject& p) {
         // A pick stores row indices into the whole point set. "s2 2" looks for stored id 1 in
         // group S2, which is row 1; numbering within the group would have given row 2.
         const ArrivalTimeTable& t = p.arrival_times;
         ASSERT_EQ(t.source.count, 2u);
         // Ids without an id column are row numbers: S2 holds ids 1 and 2.
         EXPECT_EQ(t.source.data[0], 1);
         EXPECT_EQ(t.receiver.data[0], 1);
         EXPECT_EQ(t.source.data[1], 0);
         EXPECT_EQ(t.time_ex.data[0], 0.5);
         // The file names no column for calculated times, so they are set to -1, the mark for not
         // calculated.
         EXPECT_EQ(t.time_th.data[1], -1.0);
       }},
      {"pick of a missing receiver",
       "#arrivaltime_start\nSrc1 1 Rec1 3\n#arrivaltime_end\n#sources_start\n0 0 0\n#sources_end\n"
       "#receivers_start\n0 0 0\n#receivers_end\n",
       false, {"ERR: Error: ArrivalTime use invalid receiver"}, {}},
  };
  for (const Case& c : cases) run(c);
}

// Builds a project text with a node table and a model table. The row counts are separate from the
// declared sizes so that a case can make them disagree; 3 3 2 needs 18 nodes and 2 * 2 * 1 = 4
// cells.
std::string mesh_text(uint64_t mesh_rows, uint64_t model_rows, const std::string& sizes = "3 3 2") {
  std::string t;
  std::string nx, ny, nz;
  {
    // Splits sizes at its first and last blank, so it must hold exactly three numbers with single
    // blanks between them.
    size_t a = sizes.find(' '), b = sizes.rfind(' ');
    nx = sizes.substr(0, a);
    ny = sizes.substr(a + 1, b - a - 1);
    nz = sizes.substr(b + 1);
  }
  t += "#mesh_node_x_size= " + nx + "\n#mesh_node_y_size= " + ny + "\n#mesh_node_z_size= " + nz + "\n";
  // The model rows hold vs, density and the entity value in that order. The vp column is switched
  // off with -1, so the loaded vp must come out as -1.
  t += "#mesh_node_type_col= 4\n#model_entity_col= 3\n#model_entity_name= q\n#model_vp_col= -1\n#model_dens_col= 2\n";
  t += "#mesh_node_start\n";
  // x runs fastest, then y, then z: row 17 is node (2, 2, 1). The coordinates follow a 3 x 3
  // layout whatever sizes says. Row 4 alone gets flag 1, which shows whether flags land on the
  // right node.
  for (uint64_t r = 0; r < mesh_rows; ++r) t += std::to_string(r % 3) + " " + std::to_string(r / 3 % 3) + " " + std::to_string(r / 9) + (r == 4 ? " 1\n" : " 0\n");
  t += "#mesh_node_end\n#model_start\n";
  // Tabs separate the cells here while the node rows use blanks, so both separators are covered.
  // vs is 100 plus the row number, which makes each cell recognisable.
  for (uint64_t r = 0; r < model_rows; ++r) t += std::to_string(100 + r) + "\t1800\t" + std::to_string(r) + "\n";
  t += "#model_end\n";
  return t;
}

TEST(ProjectFileReader, MeshAndModel) {
  Loaded l;
  load_text(mesh_text(18, 4), l);
  ASSERT_TRUE(l.result.ok);
  const SeismicGrid& g = l.project.grid;
  EXPECT_EQ(g.nx, 3u);
  EXPECT_EQ(g.nz, 2u);
  EXPECT_EQ(g.nodes.at(17, 0), 2.0);
  EXPECT_EQ(g.nodes.at(17, 2), 1.0);
  // Row 4 carries the one flag, so its neighbour must read 0.
  EXPECT_EQ(g.foreground.data[4], 1);
  EXPECT_EQ(g.foreground.data[5], 0);
  // Columns 0 and 7 are the first and last corners of the cell. Node numbers are x + 3y + 9z: (1,
  // 1, 0) gives 4 and (2, 2, 1) gives 8 + 9 = 17.
  EXPECT_EQ(g.cells.at(3, 0), 4.0);   // cell (1, 1, 0) starts at node (1, 1, 0)
  EXPECT_EQ(g.cells.at(3, 7), 17.0);  // and ends at node (2, 2, 1)
  EXPECT_EQ(g.vs.data[3], 103.0);
  EXPECT_EQ(g.vp.data[3], -1.0);
  EXPECT_EQ(g.density.data[0], 1800.0);
  ASSERT_EQ(g.entities.cols, 1u);
  EXPECT_EQ(g.entities.at(2, 0), 2.0);
  EXPECT_EQ(narrow(g.entity_names.data[0]), "q");

  // The overflowing sizes multiply to 2^65, which wraps to 0 in 64 bits, so the size check cannot
  // rest on the plain product. Keys placed after the tables still count: flag column 5 is refused
  // for rows of four cells although it was 4 when they were read.
  const Case cases[] = {
      {"17 mesh rows", mesh_text(17, 4), false, {"ERR: Error: Wrong mesh size"}, {}},
      {"3 model rows", mesh_text(18, 3), false, {"ERR: Error: Wrong model size"}, {}},
      {"sizes whose product overflows", mesh_text(18, 4, "4294967296 4294967296 2"), false,
       {"ERR: Error: Wrong mesh size"}, {}},
      {"a node flag column beyond the cells", mesh_text(18, 4) + "#mesh_node_type_col= 5\n", false,
       {"ERR: Error: Bad column index for mesh_node_type_col"}, {}},
      {"entity names and columns differ", mesh_text(18, 4) + "#model_entity_name= q r\n", false,
       {"ERR: Error: Wrong entity size"}, {}},
      {"no cell sizes along y", "#dim_grid_y=\n", false, {"ERR: Error: Bad mesh setting for axe y"}, {}},
      {"falling foreground top", "#foreground_z_max= 0 -1\n", false, {"ERR: Error: Bad mesh setting for axe z"}, {}},
      {"repeated depth", "#depth_of_investigation= 5 5\n", false, {"ERR: Error: Bad mesh setting for axe x"}, {}},
  };
  for (const Case& c : cases) run(c);
}

TEST(ProjectFileReader, AnUnreadableFileAndAnAbortedNode) {
  LogRecorder log;
  SeismicProject p;
  ProgressNode node;
  EXPECT_FALSE(load_seismic_project(node, W("/nonexistent/p.data"), p.settings, p.sources, p.receivers, p.seismograms,
                                    p.arrival_times, p.surfaces, p.grid));
  const std::vector<std::string> expected = {"LOG: Loading project: /nonexistent/p.data",
                                             "ERR: Error: Can not load the file /nonexistent/p.data"};
  EXPECT_EQ(log.taken(), expected);
  ProgressNode aborted;
  // A node aborted beforehand stops the load before its first log line; even "Loading project"
  // must not appear.
  abort_progress(aborted);
  LogRecorder quiet;
  EXPECT_FALSE(load_seismic_project(aborted, W("/nonexistent/p.data"), p.settings, p.sources, p.receivers,
                                    p.seismograms, p.arrival_times, p.surfaces, p.grid));
  EXPECT_TRUE(quiet.taken().empty());
}

// ---- seismograms beside the project

const std::string kPoints =
    "#receivers_group_col= 1\n#receivers_ch_col= 2\n#receivers_x_pos_col= 3\n#receivers_y_pos_col= 4\n"
    "#receivers_z_pos_col= 5\n#sources_start\n0 0 0\n#sources_end\n";

// Each row holds group, channel, x, y and z, as the columns set in kPoints require. Channels run
// from 1 to the given number; the positions are all 0 because these tests look at channels, not at
// geometry.
std::string receivers_block(const std::string& group, int channels) {
  std::string t = "#receivers_start\n";
  for (int c = 1; c <= channels; ++c) t += group + " " + std::to_string(c) + " 0 0 0\n";
  return t + "#receivers_end\n";
}

// Writes a SEG-2 file of four equal samples per trace. The assertions return from this helper
// only; a failure is reported, but the calling test goes on.
void write_sg2(const TempDir& dir, const std::string& name, uint64_t traces, double interval) {
  Matrix m;
  ASSERT_TRUE(m.resize(traces, 4));
  m.fill(1.5);
  DoubleArray offsets;
  ASSERT_TRUE(offsets.resize(traces));
  ASSERT_TRUE(write_seg2(W(dir.file(name)), m, offsets, interval));
}

TEST(ProjectSeismograms, SegTwoAndTextFilesBesideTheProject) {
  TempDir dir;
  write_sg2(dir, "a.sg2", 24, 0.0005);
  std::filesystem::create_directories(dir.path() / "sub");
  testsupport::write_file_bytes(dir.file("sub/b.txt"), "1 2 3\n4 5 6\n");  // read as text
  // The text file carries no sampling interval, so the project has to supply one. It equals the
  // 0.0005 of a.sg2 because seismograms with different intervals are refused together.
  const std::string text = kPoints + "#seism_default_sampling= 0.0005\n" + receivers_block("G", 24) +
                           receivers_block("H", 3) +
                           "#seismograms_start\na.sg2 src1 1 g\nsub/b.txt Src1 1 H\n#seismograms_end\n";
  Loaded l;
  load_text(text, l, &dir);
  ASSERT_TRUE(l.result.ok) << l.result.log.back();
  const std::vector<std::string> expected = {kLoading, "LOG: Importing: <dir>/a.sg2", "LOG: Importing: <dir>/sub/b.txt"};
  EXPECT_EQ(l.result.log, expected);
  const SeismogramList& s = l.project.seismograms;
  ASSERT_EQ(s.traces.count, 2u);
  EXPECT_EQ(s.traces.data[0].rows, 24u);
  // In a text file each column is a trace and each line a sample. Two lines of three numbers load
  // as 3 rows and 2 columns, so trace 2 at sample 1 is 6.
  EXPECT_EQ(s.traces.data[1].rows, 3u);
  EXPECT_EQ(s.traces.data[1].cols, 2u);
  EXPECT_EQ(s.traces.data[1].at(2, 1), 6.0);
  EXPECT_EQ(s.sampling.data[1], 0.0005);
  // H is the second receiver group, index 1. The first entry finds its groups through "src1" and
  // "g", so names match without regard to case here too.
  EXPECT_EQ(s.receiver_group.data[1], 1);
}

TEST(ProjectSeismograms, UpperCaseSegTwoExtensionLoadsAsSegTwo) {
  TempDir dir;
  write_sg2(dir, "SHOT1.SG2", 24, 0.0005);
  const std::string text = kPoints + receivers_block("G", 24) +
                           "#seismograms_start\nSHOT1.SG2 src1 1 g\n#seismograms_end\n";
  Loaded l;
  load_text(text, l, &dir);
  ASSERT_TRUE(l.result.ok) << l.result.log.back();
  const SeismogramList& s = l.project.seismograms;
  ASSERT_EQ(s.traces.count, 1u);
  EXPECT_EQ(s.traces.data[0].rows, 24u);
  // The project text sets no default sampling, so the interval is expected from the file itself.
  EXPECT_EQ(s.sampling.data[0], 0.0005);
}

TEST(ProjectSeismograms, NamesLeadingOutOfTheFolderAreRefusedUnread) {
  // A good seismogram waits outside the project's folder: any name that
  // reached it would load.
  TempDir outer;
  write_sg2(outer, "x.sg2", 24, 0.0005);
  const std::filesystem::path folder = outer.path() / "project";
  std::filesystem::create_directories(folder);
  const std::string project = (folder / "project.data").string();
  // Four ways out of the folder: a parent step, the same with a backslash, a detour through a
  // subfolder that climbs too far, and an absolute path.
  for (const std::string& name : std::vector<std::string>{"../x.sg2", "..\\x.sg2", "sub/../../x.sg2", outer.file("x.sg2")}) {
    testsupport::write_file_bytes(project, kPoints + receivers_block("G", 24) + "#seismograms_start\n" + name +
                                               " Src1 1 G\n#seismograms_end\n");
    // A fresh project and node for every name, so that neither loaded traces nor an abort carry
    // over from the name before.
    SeismicProject p;
    ProgressNode node;
    LogRecorder log;
    EXPECT_FALSE(load_seismic_project(node, W(project), p.settings, p.sources, p.receivers, p.seismograms,
                                      p.arrival_times, p.surfaces, p.grid))
        << name;
    const std::vector<std::string> lines = log.taken();
    // The loader is called directly here, so the lines keep the real path instead of <dir>. There
    // is no "Importing" line between the first line and the refusal: the name is judged before the
    // file is opened.
    const std::vector<std::string> expected = {"LOG: Loading project: " + project,
                                               "ERR: Error: A seismogram must be a file of the project's folder: " + name,
                                               "ERR: Error: Can not load the seismogram(s)"};
    EXPECT_EQ(lines, expected) << name;
    EXPECT_TRUE(progress_is_aborted(node)) << name;
    EXPECT_EQ(p.seismograms.traces.count, 0u) << name;
  }
}

TEST(ProjectSeismograms, FailuresNameTheirCause) {
  struct SeismogramCase {
    const char* name;
    uint64_t traces;         // of a.sg2
    double second_interval;  // of b.sg2
    std::string receivers;
    std::string last_line;
  };
  // A file needs as many traces as the highest channel of its receiver group. 23 traces fall short
  // of channel 24; in the last case G has just the channel 1 appended below, and 0 traces fall
  // short of that.
  const SeismogramCase cases[] = {
      {"23 traces for channel 24", 23, 0.0005, receivers_block("G", 24), "ERR: The file loaded has not enough channels"},
      {"two intervals", 24, 0.001, receivers_block("G", 24), "ERR: Found a wrong sampling frequency"},
      {"a group without receivers needs one trace", 0, 0.0005, receivers_block("H", 1),
       "ERR: The file loaded has not enough channels"},
  };
  for (const SeismogramCase& c : cases) {
    TempDir dir;
    write_sg2(dir, "a.sg2", c.traces, 0.0005);
    // b.sg2 has 24 traces in all cases and is listed second. In the interval case a.sg2 loads
    // first with 0.0005, and b.sg2 then fails with 0.001.
    write_sg2(dir, "b.sg2", 24, c.second_interval);
    // The additional G row repeats channel 1 where G already has 24 channels, so its highest
    // channel stays 24.
    const std::string text = kPoints + c.receivers + "#receivers_start\nG 1 0 0 0\n#receivers_end\n" +
                             "#seismograms_start\na.sg2 Src1 1 G\nb.sg2 Src1 1 G\n#seismograms_end\n";
    Loaded l;
    load_text(text, l, &dir);
    EXPECT_FALSE(l.result.ok) << c.name;
    // Without two lines, size() - 2 below would wrap round and index far outside the log.
    ASSERT_GE(l.result.log.size(), 2u) << c.name;
    // The cause is logged just before the general closing line, so it is the last but one.
    EXPECT_EQ(l.result.log[l.result.log.size() - 2], c.last_line) << c.name;
    EXPECT_EQ(l.result.log.back(), "ERR: Error: Can not load the seismogram(s)") << c.name;
  }
}

}  // namespace

}  // namespace project_file_reader_test
