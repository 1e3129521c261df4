/*
 * Runs read_project_keyvalue on small project files made up as text, and checks the records, the
 * captured messages and the abort flag of the progress node. The helpers lines, electrodes, survey
 * and mesh_file build the text, load passes it to the reader through ProjectRecords, and
 * ErrorCapture collects what is reported. The cases go from single key lines through the
 * electrode, data, surface and mesh blocks to aborted loads, a missing file and failing
 * allocations. Where a test loads twice into the same records, the order matters, because a file
 * without a survey leaves the earlier one in place.
 */
#include "ert/project/project_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/project_test_records.h"

namespace project_reader_test {

namespace {

// Ends each line with CR LF, the last one too, so that results can be joined with + into longer
// files.
std::string lines(std::initializer_list<const char*> ls) {
  std::string out;
  for (const char* l : ls) out += std::string(l) + "\r\n";
  return out;
}

// Four electrodes of cable A, 1 m apart along x, in the writer's layout.
const char* const kElectrodeBlock[] = {"#elec_start", "! \tCable\tID\tX(m)\tY(m)\tZ(m)", "A\t1\t0\t0\t0",
                                       "A\t2\t1\t0\t0", "A\t3\t2\t0\t0", "A\t4\t3\t0\t0", "#elec_end"};

// Gives the block used by the survey tests: ids 1 to 4 at x = 0 to 3. The expected geometric
// factors and electrode indices further down depend on these positions.
std::string electrodes() {
  std::string out;
  for (const char* l : kElectrodeBlock) out += std::string(l) + "\r\n";
  return out;
}

// Tests that look at the abort flag call read themselves with a node of their own; this shorter
// form is for the others.
bool load(ProjectRecords& r, const std::string& text, const std::string& name = "project.data") {
  return r.read(read_project_keyvalue, text, name);
}

TEST(KeywordReader, KeyLineIsCaseFreeBlankFreeAndCutAtComment) {
  ProjectRecords r;
  ErrorCapture capture;
  ASSERT_TRUE(load(r, lines({"#  DATA_Res_Col = 10 ! the resistance", "#x_rough _weight=2.5"})));
  // Blanks inside the key and capital letters do not matter, and the text from the exclamation
  // mark on is not part of the value. Column 10 of the file is held as 9, because columns are
  // stored zero-based.
  EXPECT_EQ(r.settings.data_res_col, 9);
  EXPECT_TRUE(r.settings.data_res_col.set);
  EXPECT_EQ(r.settings.x_rough_weight, 2.5);
  EXPECT_FALSE(r.settings.data_v_col.set);
  EXPECT_EQ(capture.text(), "");
}

TEST(KeywordReader, ValueRefusalsEndTheLoadWithTheValidatorMessage) {
  struct Case {
    const char* line;
    std::string message;
  };
  // A list is refused for one bad member: boundary_conds fails on its fifth value and dim_grid_x
  // on its second. The res_anomaly line has the right number of values but its first pair of
  // limits runs from 1 down to 0.
  const Case cases[] = {
      {"#elec_x_col=", "Error: No numeric value specified for elec_x_col"},
      {"#elec_x_col= -1", "Error: Only positive values allowed for elec_x_col"},
      {"#data_v_col= 0", "Error: Only positive (or -1 if not used) values allowed for data_v_col"},
      {"#forw_max_iterations= 0", "Error: Only positive values allowed for forw_max_iterations"},
      {"#pc_num_core= -2", "Error: Only positive or null values allowed for pc_num_core"},
      {"#forw_ssor_omega= 2", "Error: Only >0 and <2 values allowed for forw_ssor_omega"},
      {"#flat_grid= 0", "Error: Only 1 and 2 values allowed for flat_grid"},
      {"#elec_no_cable= 2", "Error: Only 1 and -1 values allowed for elec_no_cable"},
      {"#plot_bounds= 1 2 3", "Error: Required 5 or 6 values for plot_bounds"},
      {"#boundary_conds= 1 1 1 1 3", "Error: Only 0, 1 and 2 values allowed for boundary_conds"},
      {"#dim_grid_x= 1 -1", "Error: Only positive or null values allowed for dim_grid_x"},
      {"#model_entity_col= 0", "Error: Only positive values allowed for model_entity_col"},
      {"#layer_ref= 1 2 3", "Error: Needed 2 values (coordinate x and y) for layer_ref"},
      {"#layer_ref= 5", "Error: Needed 2 values (coordinate x and y) for layer_ref"},
      {"#ip_anomaly= 0 1 0 1 0 1 5 1", "Error: Required 7 values for ip_anomaly"},
      {"#res_anomaly= 1 0 0 1 0 1 5", "Error: Bad limits for res_anomaly"},
      {"#res_noise_constant= x", "Error: No numeric value specified for res_noise_constant"},
  };
  for (const Case& c : cases) {
    // Records, capture and node are new for each case. A node aborted by one refusal would stop
    // the next load before it read its line.
    ProjectRecords r;
    ErrorCapture capture;
    ProgressNode node;
    EXPECT_FALSE(r.read(read_project_keyvalue, lines({"#Sorvane_Vell", c.line}), "p.data", node)) << c.line;
    EXPECT_EQ(capture.text(), "ERR: " + c.message + "\r\n") << c.line;
    EXPECT_TRUE(node.aborted.load());
  }
}

TEST(KeywordReader, ValidValuesAreStoredWithTheirFlags) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, lines({"#elec_no_cable= -1", "#elec_roll_col= -1", "#data_ip_scale= 100",
                             "#layer_ref= -1", "#mesh_node_x_size= 0", "#boundary_conds= 0 1 2 1 0",
                             "#model_entity_col= 4 6", "#model_entity_name= rock soil", "#pads_z_max= 3 4",
                             "#simple_inversion= 1", "#plot_bounds= 0 1 0 1 -1 0"})));
  const RunSettings& s = r.settings;
  // For this key -1 stands for false, and the flag goes up all the same, since the file did name
  // the key.
  EXPECT_FALSE(s.elec_no_cable);
  EXPECT_TRUE(s.elec_no_cable.set);
  EXPECT_EQ(s.elec_roll_col, -1);
  EXPECT_EQ(s.data_ip_scale, 100);
  // A lone -1 means no reference point: the list ends up empty but counts as set, unlike a key
  // that the file does not mention.
  EXPECT_EQ(s.layer_ref.count, 0u);
  EXPECT_TRUE(s.layer_ref.set);
  // Five codes are given and six are held; the reader adds the last one, 2, itself.
  EXPECT_EQ(values_of(s.boundary_conds), (std::vector<int64_t>{0, 1, 2, 1, 0, 2}));
  // Columns 4 and 6 become 3 and 5. The unused mark -1 of elec_roll_col above is not shifted and
  // stays -1.
  EXPECT_EQ(values_of(s.model_entity_col), (std::vector<int64_t>{3, 5}));
  EXPECT_EQ(texts_of(s.model_entity_name), (std::vector<std::u16string>{u"rock", u"soil"}));
  // Padding values are not columns and keep the numbers of the file.
  EXPECT_EQ(values_of(s.pads_z_max), (std::vector<int64_t>{3, 4}));
  EXPECT_TRUE(s.simple_inversion && s.simple_inversion.set);
  EXPECT_EQ(s.plot_bounds.count, 6u);
}

TEST(KeywordReader, AnomalyLinesAppendRows) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, lines({"#res_anomaly= 0 10 0 10 0 5 100", "#res_anomaly= 1 2 1 2 1 2 7",
                             "#res_anomaly_to_flat_grid= 0 1 0 1 0 1 3", "#res_anomaly= 3 3 4 4 -10 0 50 0.5",
                             "#res_anomaly_to_flat_grid= 3 3 4 4 -10 0 50 0.5", "#ip_anomaly_to_flat_grid= 0 1 0 1 0 1 9",
                             "#borehole_res_anomaly= 0 1 0 1 0 1 9"})));
  const RunSettings& s = r.settings;
  // The rows come from the two seven-value res_anomaly lines and the seven-value flat-grid line,
  // in file order. The eight-value line goes to the borehole matrix.
  ASSERT_EQ(s.res_anomaly.rows, 3u);
  EXPECT_EQ(values_of(s.res_anomaly.get_row(0)), (std::vector<double>{0, 0, 10, 0, 10, 0, 5, 100}));
  // Column 0 separates the two forms: 0 for a plain line, 1 for a flat-grid line. The seven
  // numbers of the line follow in columns 1 to 7.
  EXPECT_EQ(s.res_anomaly.at(1, 0), 0.0);
  EXPECT_EQ(s.res_anomaly.at(2, 0), 1.0);
  ASSERT_EQ(s.borehole_res_anomaly.rows, 1u);  // the flat-grid borehole and the 7-value line add none
  // A borehole row has no leading mark, so its eight numbers fill columns 0 to 7 directly.
  EXPECT_EQ(values_of(s.borehole_res_anomaly.get_row(0)), (std::vector<double>{3, 3, 4, 4, -10, 0, 50, 0.5}));
  EXPECT_TRUE(s.borehole_res_anomaly.set);
  ASSERT_EQ(s.ip_anomaly.rows, 1u);
  EXPECT_EQ(s.ip_anomaly.at(0, 0), 1.0);
}

TEST(KeywordReader, UnknownKeysWarnAndReadingGoesOn) {
  ProjectRecords r;
  ErrorCapture capture;
  ASSERT_TRUE(load(r, lines({"#Sorvane_Anything", "#sorvanex= 3", "#version_number= 2.39.5", "#date= 2026/03/07 ",
                             "#rough_anomaly= 1 2", "#topo_count= 4", "#mesh_type= 1", "#", "#Mystery_Key= 1",
                             "#forw_max_iterations= 12"})));
  EXPECT_EQ(r.settings.forw_max_iterations, 12);
  const std::string out = capture.text();
  // The search begins at the closing bracket because the text in front of it is not part of the
  // check. The key is reported in lower case, so Mystery_Key is looked for as mystery_key.
  EXPECT_NE(out.find("] Warning: Skipped Unknown Tag rough_anomaly\r\n"), std::string::npos);
  EXPECT_NE(out.find("] Warning: Skipped Unknown Tag mystery_key\r\n"), std::string::npos);
  // Keys such as topo_count, and header lines that begin with the sorvane word, must pass without
  // a warning.
  EXPECT_EQ(out.find("topo_count"), std::string::npos);
  EXPECT_EQ(out.find("sorvane"), std::string::npos);
  EXPECT_EQ(out.find("ERR"), std::string::npos);
}

TEST(KeywordReader, BlockStructureErrors) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // An end tag has to match the open block, a block cannot start inside another, and a plain row
  // needs an open block. Wrong rows give a second message line with the row itself, outer blanks
  // removed. In the data case the third row has nine cells where the first two have ten.
  const Case cases[] = {
      {lines({"#elec_start", "A 1 0 0 0", "#data_end"}), "ERR: Error: Unexpected tag data_end\r\n"},
      {lines({"#data_start", "#topo_start"}), "ERR: Error: Unexpected tag topo_start\r\n"},
      {lines({"#topo_start", "#mesh_node_end"}), "ERR: Error: Unexpected tag mesh_node_end\r\n"},
      {lines({"#elec_end"}), "ERR: Error: Unexpected tag elec_end\r\n"},
      {electrodes() + lines({"1 2 3"}), "ERR: Error: Expected a tag\r\n"},
      {lines({"#data_start", "1 A 1 A 2 A 3 A 4 10", "2 A 1 A 2 A 3 A 4 10", "3 A 1 A 2 A 3 A 4", "#data_end"}),
       "ERR: Error: Wrong line length\r\nERR: 3 A 1 A 2 A 3 A 4\r\n"},
      {lines({"#topo_start", "0 0 0", "  1 1  ", "#topo_end"}), "ERR: Error: Wrong line length\r\nERR: 1 1\r\n"},
      {lines({"#mesh_node_start", "a b c", "#mesh_node_end"}), "ERR: Error: No valid value specified\r\nERR: a b c\r\n"},
      {lines({"#model_start", "1 2 T", "#model_end"}), "ERR: Error: No valid value specified\r\nERR: 1 2 T\r\n"},
  };
  for (const Case& c : cases) {
    ProjectRecords r;
    ErrorCapture capture;
    EXPECT_FALSE(load(r, c.text)) << c.text;
    EXPECT_EQ(capture.text(), c.expected) << c.text;
  }
}

TEST(KeywordReader, SettingsBeforeAFailingLineStay) {
  ProjectRecords r;
  ErrorCapture capture;
  // The plain row stands outside a block and ends the load at the third line. Settings are stored
  // as they are met and are not rolled back, so the 7 and the column stay, while the later 9 is
  // not reached.
  EXPECT_FALSE(load(r, lines({"#forw_max_iterations= 7", "#data_res_col= 3", "1 2 3", "#forw_max_iterations= 9"})));
  EXPECT_EQ(r.settings.forw_max_iterations, 7);
  EXPECT_EQ(r.settings.data_res_col, 2);
}

TEST(KeywordReader, HeaderlessFileWithBomAndLfLinesLoads) {
  ProjectRecords r;
  // The three leading bytes are the UTF-8 byte order mark. They must be dropped before the first
  // line is judged, or it would not begin with a tag sign.
  std::string text = "\xEF\xBB\xBF#elec_start\nA 1 0 0 0\nA 2 5 0 0\n#elec_end\n";
  ASSERT_TRUE(load(r, text));
  EXPECT_EQ(r.electrodes.count, 2u);
  EXPECT_EQ(values_of(r.electrodes.x), (std::vector<double>{0, 5}));
}

TEST(KeywordReader, WdatFileSkipsRunCompleteAndTakesZAsTerrain) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, lines({"#elec_start", "A 1 0 0 -2", "A 2 1 0 -3", "#elec_end", "RUN Complete"}), "x.WDAT"));
  // For this file name the z column also supplies the terrain elevation, which otherwise defaults
  // to 0 when no column is given for it.
  EXPECT_EQ(values_of(r.electrodes.terrain_elevation), (std::vector<double>{-2, -3}));
  ProjectRecords other;
  ErrorCapture capture;
  // Under another file name the same words are an ordinary row outside a block, and the load
  // fails.
  EXPECT_FALSE(load(other, lines({"run complete"}), "x.data"));
  EXPECT_EQ(capture.text(), "ERR: Error: Expected a tag\r\n");
}

TEST(KeywordReader, ElectrodeBlockOfFourColumnsGetsDefaults) {
  ProjectRecords r;
  // Switching the cable column off with -1 moves the remaining columns one place to the left: id,
  // x, y, z are now 1 to 4.
  ASSERT_TRUE(load(r, lines({"#elec_cable_col= -1", "#elec_id_col= 1", "#elec_x_col= 2", "#elec_y_col= 3",
                             "#elec_z_col= 4", "#elec_start", "1 0 0 0", "2 1 0 0", "3 2 0 -1", "#elec_end"})));
  const ElectrodeTable& e = r.electrodes;
  ASSERT_EQ(e.count, 3u);
  // Without a cable column all three electrodes share one cable named 1, with index 0. Ids are
  // held zero-based, so 1, 2, 3 become 0, 1, 2.
  EXPECT_EQ(texts_of(e.cable_names), (std::vector<std::u16string>{u"1"}));
  EXPECT_EQ(values_of(e.cable_index), (std::vector<int64_t>{0, 0, 0}));
  EXPECT_EQ(values_of(e.electrode_id), (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(values_of(e.tx), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(values_of(e.rx), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(values_of(e.skip), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(values_of(e.roll), (std::vector<uint8_t>{0, 0, 0}));
  // The terrain stays 0 even for the electrode at z = -1; it is not taken from z here.
  EXPECT_EQ(values_of(e.terrain_elevation), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(values_of(e.z), (std::vector<double>{0, 0, -1}));
}

TEST(KeywordReader, ElectrodeBlockInTheWriterLayoutReadsEveryColumnBack) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, lines({"#elec_elev_col= 6", "#elec_type_col= 7", "#elec_tx_col= 8", "#elec_rx_col= 9",
                             "#elec_skip_col= 10", "#elec_roll_col= 11", "#elec_start",
                             "! \tCable\tID\tX(m)\tY(m)\tZ(m)\tTerr_Elev(m)\tElec_Type\tTX\tRX\tSkip\tRoll",
                             "L1\t1\t0\t0\t0\t0\t2\t1\t1\t2\t2", "l1\t2\t1\t0\t-1\t0\t1\t2\t1\t1\t1",
                             "Far\t1\t0\t0\t0\t0\t-2\t1\t2\t2\t1", "#elec_end"})));
  const ElectrodeTable& e = r.electrodes;
  ASSERT_EQ(e.count, 3u);
  // Cable names match without regard to case: l1 joins L1, the first spelling is kept, and Far
  // becomes the second cable.
  EXPECT_EQ(texts_of(e.cable_names), (std::vector<std::u16string>{u"L1", u"Far"}));
  EXPECT_EQ(values_of(e.cable_index), (std::vector<int64_t>{0, 0, 1}));
  EXPECT_EQ(values_of(e.electrode_id), (std::vector<int64_t>{0, 1, 0}));
  // The type column feeds two flags: 1 marks a borehole electrode, -2 a remote one, and 2 sets
  // neither.
  EXPECT_EQ(values_of(e.borehole), (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_EQ(values_of(e.remote), (std::vector<uint8_t>{0, 0, 1}));
  // Yes and no are written as 1 and 2 in these columns, so the TX cells 1, 2, 1 are held as 1, 0,
  // 1.
  EXPECT_EQ(values_of(e.tx), (std::vector<uint8_t>{1, 0, 1}));
  EXPECT_EQ(values_of(e.rx), (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(values_of(e.skip), (std::vector<uint8_t>{0, 1, 0}));
  // The roll flag is read back as written, 1 yes and 2 no.
  EXPECT_EQ(values_of(e.roll), (std::vector<uint8_t>{0, 1, 1}));
}

TEST(KeywordReader, ElectrodeCellErrors) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The yes-or-no cells take 1 and 2 only, which is why 3 and 0 are refused. In the last case the
  // id column is 2 while the row has a single cell, so the message is about the column index and
  // names the key.
  const Case cases[] = {
      {lines({"#elec_start", "A 0 0 0 0", "#elec_end"}), "Error: Only positive ids are valid for electrodes"},
      {lines({"#elec_start", "A 1 x 0 0", "#elec_end"}), "Error: No valid value specified"},
      {lines({"#elec_tx_col= 6", "#elec_start", "A 1 0 0 0 3", "#elec_end"}), "Error: No valid value specified"},
      {lines({"#elec_roll_col= 6", "#elec_start", "A 1 0 0 0 0", "#elec_end"}), "Error: No valid value specified"},
      {lines({"#elec_id_col= 2", "#elec_cable_col= -1", "#elec_x_col=1", "#elec_y_col=1", "#elec_z_col=1",
              "#elec_start", "5", "#elec_end"}),
       "Error: Bad column index for elec_id_col"},
  };
  for (const Case& c : cases) {
    ProjectRecords r;
    ErrorCapture capture;
    EXPECT_FALSE(load(r, c.text)) << c.text;
    EXPECT_EQ(capture.text(), "ERR: " + c.message + "\r\n") << c.text;
    // A refused cell leaves the table cleared, never half built.
    EXPECT_EQ(r.electrodes.count, 0u);
    EXPECT_EQ(r.electrodes.x.count, 0u);
  }
}

// Data rows with id, cables and electrodes of A, B, M, N, then the cells the
// settings name.
std::string survey(std::initializer_list<const char*> settings, std::initializer_list<const char*> rows) {
  // Each data row has 1 + 4 * 2 = 9 fixed cells, so the settings usually start naming extra cells
  // at column 10. Electrodes stand before the data block, as the rows refer to them.
  std::string out;
  for (const char* s : settings) out += std::string(s) + "\r\n";
  out += electrodes();
  out += "#data_start\r\n";
  for (const char* row : rows) out += std::string(row) + "\r\n";
  out += "#data_end\r\n";
  return out;
}

TEST(KeywordReader, DataRowsBecomeQuadrupolesWithCompletedValues) {
  ProjectRecords r;
  ErrorCapture capture;
  ASSERT_TRUE(load(r, survey({"#data_v_col= 10", "#data_res_col= 11", "#data_i_curr_col= 12",
                              "#data_ip_wind_col= 13", "#data_calc_std_v_col= 14", "#data_skip_col= 15"},
                             {"1 A 1 A 4 a 2 A 3 0.5 0 0 10 0.01 0", "2 A 1 A 4 A 2 A 3 0 10 0 0 0 1",
                              "3 A 2 A 1 A 3 A 4 0.2 0 100 0 0 0"})));
  const QuadrupoleTable& q = r.quadrupoles;
  ASSERT_EQ(q.count, 3u);
  EXPECT_EQ(values_of(q.quadrupole_id), (std::vector<int64_t>{1, 2, 3}));
  // A row holds A, B, M, N as indices into the electrode table, so ids 1, 4, 2, 3 give 0, 3, 1, 2.
  // The lower-case cable name in the first row still finds cable A.
  EXPECT_EQ(values_of(q.electrodes.get_row(0)), (std::vector<int64_t>{0, 3, 1, 2}));
  // V given alone: I becomes 1000 mA; IP 10 mV/V at 0.5 V is held as -0.005 V.
  EXPECT_DOUBLE_EQ(q.current.data[0], 1000);
  EXPECT_DOUBLE_EQ(q.ip_voltage.data[0], -0.005);
  // The weight is the reciprocal of the deviation in the file: 1 / 0.01 = 100.
  EXPECT_DOUBLE_EQ(q.calc_voltage_weight.data[0], 100);
  // R given alone: I 1000 mA and V equal to R.
  EXPECT_DOUBLE_EQ(q.voltage.data[1], 10);
  EXPECT_DOUBLE_EQ(q.current.data[1], 1000);
  EXPECT_DOUBLE_EQ(q.voltage.data[2], 0.2);
  EXPECT_DOUBLE_EQ(q.current.data[2], 100);
  EXPECT_EQ(values_of(q.skip), (std::vector<uint8_t>{0, 1, 0}));
  // K from the electrodes: Wenner alpha with a = 1 m gives 2 pi a.
  EXPECT_NEAR(q.geometric_factors.data[0], 2 * M_PI, 1e-9);
  EXPECT_EQ(capture.text(), "");
}

TEST(KeywordReader, ResistancesAreDividedByKWhenTheyAreNotApparent) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, survey({"#data_appres= 2", "#data_geom_fact_col= 10", "#data_res_col= 11",
                              "#data_i_curr_col= 12"},
                             {"1 A 1 A 4 A 2 A 3 50 100 100"})));
  // With data_appres at 2 the resistance cell is divided by the K cell of the file: 100 / 50 = 2
  // ohm, which at 100 mA gives 0.2 V.
  EXPECT_DOUBLE_EQ(r.quadrupoles.voltage.data[0], 0.2);
  // The K column of the file gives way to the computed factor.
  EXPECT_NEAR(r.quadrupoles.geometric_factors.data[0], 2 * M_PI, 1e-9);
}

TEST(KeywordReader, ColumnSettingAfterTheBlockAppliesToIt) {
  ProjectRecords r;
  // Data cells are interpreted after the whole file has been read, not as the rows come in. The
  // late settings therefore turn off the 7 in column 10 and take V from column 11.
  ASSERT_TRUE(load(r, survey({}, {"1 A 1 A 4 A 2 A 3 7 0.5"}) + lines({"#data_res_col= -1", "#data_v_col= 11"})));
  EXPECT_DOUBLE_EQ(r.quadrupoles.voltage.data[0], 0.5);
}

TEST(KeywordReader, KeyLineInsideADataBlockKeepsTheBlockOpen) {
  ProjectRecords r;
  // A key line is not a start or end tag, so the second row still belongs to the open block and
  // both rows count.
  ASSERT_TRUE(load(r, electrodes() + lines({"#data_start", "1 A 1 A 4 A 2 A 3 10", "#data_res_col= 10",
                                            "2 A 1 A 4 A 2 A 3 20", "#data_end"})));
  EXPECT_EQ(r.quadrupoles.count, 2u);
}

TEST(KeywordReader, QuadrupoleErrors) {
  struct Case {
    const char* row;
    std::string message;
  };
  const Case cases[] = {
      {"1 A 0 A 4 A 2 A 3 1", "Error: Only positive ids are valid for electrodes"},
      {"1 A x A 4 A 2 A 3 1", "Error: No valid value specified"},
      {"1 B 1 A 4 A 2 A 3 1", "Error: Invalid Cable Name (B) on quadrupole 1"},
      {"x A 1 A 4 A 2 A 3 1", "Error: No valid value specified"},
  };
  for (const Case& c : cases) {
    ProjectRecords r;
    ErrorCapture capture;
    // A good row comes first, so the failure happens after one quadrupole could be read; the table
    // must still end up empty.
    EXPECT_FALSE(load(r, survey({}, {"7 A 1 A 4 A 2 A 3 1", c.row}))) << c.row;
    std::string expected = "ERR: " + c.message + "\r\n";
    // The message counts rows and does not use the id: the bad row has id 1 but is the second of
    // the block, hence quadrupole 2.
    if (std::string(c.row).rfind("1 B", 0) == 0) expected = "ERR: Error: Invalid Cable Name (B) on quadrupole 2\r\n";
    EXPECT_EQ(capture.text(), expected) << c.row;
    EXPECT_EQ(r.quadrupoles.count, 0u);
    EXPECT_EQ(r.electrodes.count, 4u);  // rebuilt before the data failed
  }
  ProjectRecords r;
  ErrorCapture capture;
  // Electrode 99 is a well-formed id that the table does not hold. That is reported against the
  // file path, not as a cell error.
  EXPECT_FALSE(load(r, survey({}, {"1 A 1 A 99 A 2 A 3 1"})));
  EXPECT_EQ(capture.text(), "ERR: Error: Invalid file " + r.last_path + "\r\n");
}

TEST(KeywordReader, RowNamingOneElectrodeTwiceIsDropped) {
  ProjectRecords r;
  // Inserting at position 0 puts the column settings in front of the whole text. With the id
  // column off, each remaining column is one less than usual. The middle row uses electrode 1 as
  // both A and B.
  ASSERT_TRUE(load(r, survey({"#data_id_col= -1"}, {"A 1 A 4 A 2 A 3 1", "A 1 A 1 A 2 A 3 1", "A 2 A 4 A 1 A 3 1"})
                          .replace(0, 0, lines({"#data_a_cable_col= 1", "#data_a_elec_col= 2", "#data_b_cable_col= 3",
                                                "#data_b_elec_col= 4", "#data_m_cable_col= 5", "#data_m_elec_col= 6",
                                                "#data_n_cable_col= 7", "#data_n_elec_col= 8",
                                                "#data_res_col= 9"}))));
  const QuadrupoleTable& q = r.quadrupoles;
  ASSERT_EQ(q.count, 2u);
  // No placeholder row; the dropped row still used its id.
  EXPECT_EQ(values_of(q.quadrupole_id), (std::vector<int64_t>{1, 3}));
  // The second row kept is the third of the file: ids 2, 4, 1, 3 become indices 1, 3, 0, 2.
  EXPECT_EQ(values_of(q.electrodes.get_row(1)), (std::vector<int64_t>{1, 3, 0, 2}));
}

// A K cell or a calculated value that does not read means "no value": K is
// computed, the calculated value is 0.
TEST(KeywordReader, UnreadableKOrCalculatedCellMeansNoValue) {
  ProjectRecords r;
  ErrorCapture capture;
  ASSERT_TRUE(load(r, survey({"#data_v_col= 10", "#data_calc_v_col= 11", "#data_i_curr_col= 12",
                              "#data_geom_fact_col= 13"},
                             {"1 A 1 A 4 A 2 A 3 0.5 abc 100 none"})));
  const QuadrupoleTable& q = r.quadrupoles;
  ASSERT_EQ(q.count, 1u);
  EXPECT_EQ(q.voltage.data[0], 0.5);
  EXPECT_EQ(q.calc_voltage.data[0], 0.0);
  // With A at 0, M at 1, N at 2 and B at 3, the sum 1/AM - 1/BM - 1/AN + 1/BN is 1 - 0.5 - 0.5 + 1
  // = 1, so K is 2 pi.
  EXPECT_NEAR(q.geometric_factors.data[0], 2 * M_PI, 1e-9);
  EXPECT_EQ(capture.text(), "");
}

// A measured value that is not a finite number refuses the file: a 0 in its
// place would be fitted as a reading. The message names the column and row.
TEST(KeywordReader, UnreadableMeasuredCellRefusesTheFile) {
  struct Case {
    const char* column;  // the setting naming column 10
    const char* cell;
  };
  // The cells cover three kinds of bad value: words, the spelled-out NaN and infinities, and
  // 1e999, which is too large for a double.
  const Case cases[] = {
      {"#data_v_col= 10", "nan"},       {"#data_v_col= 10", "inf"},       {"#data_v_col= 10", "-inf"},
      {"#data_v_col= 10", "abc"},       {"#data_v_col= 10", "n/a"},       {"#data_v_col= 10", "1e999"},
      {"#data_ip_wind_col= 10", "nan"}, {"#data_ip_wind_col= 10", "abc"}, {"#data_i_curr_col= 10", "-inf"},
      {"#data_i_curr_col= 10", "abc"},  {"#data_res_col= 10", "abc"},     {"#data_std_v_col= 10", "nan"},
      {"#data_std_res_col= 10", "x"},   {"#data_std_ip_col= 10", "inf"},
  };
  for (const Case& c : cases) {
    ProjectRecords r;
    ErrorCapture capture;
    ProgressNode node;
    const std::string bad = std::string("2 A 1 A 4 A 2 A 3 ") + c.cell + " 0.5";
    // The case's column line follows data_res_col= -1, so when the case names data_res_col itself,
    // the later 10 wins.
    EXPECT_FALSE(r.read(read_project_keyvalue,
                        survey({"#data_res_col= -1", c.column, "#data_calc_v_col= 11"},
                               {"1 A 1 A 4 A 2 A 3 0.25 0.5", bad.c_str()}),
                        "p.data", node))
        << c.column << " " << c.cell;
    // Cuts the key out of the setting line: in the first case the equals sign is at position 11,
    // so 10 characters from position 1 give data_v_col.
    const std::string key = std::string(c.column).substr(1, std::string(c.column).find('=') - 1);
    EXPECT_EQ(capture.text(), "ERR: Error: No valid value specified for " + key + " (" + c.cell +
                                  ") on quadrupole 2\r\n")
        << c.column << " " << c.cell;
    EXPECT_TRUE(node.aborted.load());
    EXPECT_EQ(r.quadrupoles.count, 0u);
  }
}

TEST(KeywordReader, QuadrupolesSharingAnIdAgreeOnSkip) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, survey({"#data_skip_col= 11"},
                             {"7 A 1 A 4 A 2 A 3 1 1", "5 A 1 A 4 A 2 A 3 1 0", "7 A 1 A 3 A 2 A 4 1 0",
                              "8 A 1 A 4 A 2 A 3 1 0", "7 A 2 A 3 A 1 A 4 1 0", "8 A 1 A 3 A 2 A 4 1 0"})));
  // One skipped row marks all rows with its id, adjacent or not. Id 7 is flagged in row 1 only,
  // yet rows 3 and 5 become skipped too; ids 5 and 8 have no flagged row and stay at 0.
  EXPECT_EQ(values_of(r.quadrupoles.skip), (std::vector<uint8_t>{1, 0, 1, 0, 1, 0}));
}

TEST(KeywordReader, DecimalCommaWarnsOncePerLoad) {
  ProjectRecords r;
  ErrorCapture capture;
  // Three cells in two different blocks have a decimal comma, and still one warning is expected.
  // The load goes on, with each number read up to its comma.
  ASSERT_TRUE(load(r, lines({"#elec_start", "A 1 0,5 0 0", "A 2 1,5 0 0", "#elec_end", "#topo_start", "1,5 0 0",
                             "#topo_end"})));
  const std::string warning =
      "ERR: Warning: Check international settings!\r\nThe decimal separator needs to be the char '.'\r\n";
  EXPECT_EQ(capture.text(), warning);
  // The fraction is lost: 0,5 reads as 0 and 1,5 as 1.
  EXPECT_EQ(values_of(r.electrodes.x), (std::vector<double>{0, 1}));
  // The once-only rule holds per load, so a second load must warn again.
  ErrorCapture second;
  ASSERT_TRUE(load(r, lines({"#topo_start", "1,5 0 0", "#topo_end"})));
  EXPECT_EQ(second.text(), warning);
}

TEST(KeywordReader, SurfacesInFileOrderWithTheFirstTopoAsTopography) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, lines({"#layer_x_col= 2", "#layer_y_col= 3", "#layer_z_col= 1", "#layer_start",
                             "-5 0 0", "-6 1 0", "#layer_end", "#topo_start", "0 0 1", "#topo_end", "#layer_start",
                             "#layer_end", "#layer_start", "-7 2 2", "#layer_end"})));
  const SurfaceSet& s = r.surfaces;
  // The empty layer block counts as a surface without points, so surface indices keep matching the
  // order of blocks in the file.
  ASSERT_EQ(s.surface_x.count, 4u);
  EXPECT_EQ(values_of(s.is_topography), (std::vector<uint8_t>{0, 1, 0, 0}));
  EXPECT_EQ(values_of(s.surface_x.data[0]), (std::vector<double>{0, 1}));
  // The layer columns put z first, so the row -5 0 0 gives z = -5. The topo block has column
  // settings of its own and takes z = 1 from its third cell.
  EXPECT_EQ(values_of(s.surface_z.data[0]), (std::vector<double>{-5, -6}));
  EXPECT_EQ(values_of(s.surface_z.data[1]), (std::vector<double>{1}));
  EXPECT_EQ(s.surface_x.data[2].count, 0u);
  EXPECT_EQ(values_of(s.surface_y.data[3]), (std::vector<double>{2}));
}

TEST(KeywordReader, LoneLayerIsTheTopography) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, lines({"#topo_x_col= 3", "#layer_start", "1 2 3", "#layer_end"})));
  EXPECT_EQ(values_of(r.surfaces.is_topography), (std::vector<uint8_t>{1}));
  // The lone layer is also read with the topo columns: topo_x_col is 3, so x is 3 and not the 1 of
  // the first cell.
  EXPECT_EQ(values_of(r.surfaces.surface_x.data[0]), (std::vector<double>{3}));
}

TEST(KeywordReader, SettingsOnlyFileKeepsTheSurveyAndZeroesTheMeshSizes) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, survey({}, {"1 A 1 A 4 A 2 A 3 10"}) + lines({"#topo_start", "0 0 0", "#topo_end"})));
  // This file has no electrode, data or surface block, so the records of the first load must come
  // through unchanged.
  ASSERT_TRUE(load(r, lines({"#mesh_node_x_size= 4", "#forw_max_iterations= 3"})));
  EXPECT_EQ(r.electrodes.count, 4u);
  EXPECT_EQ(r.quadrupoles.count, 1u);
  EXPECT_EQ(r.surfaces.surface_x.count, 1u);
  // A node count without a mesh block does not stand: the 4 is replaced by 0. The y count is
  // marked as set too, although the file does not name it.
  EXPECT_EQ(r.settings.mesh_node_x_size, 0u);
  EXPECT_TRUE(r.settings.mesh_node_y_size.set);
}

TEST(KeywordReader, KeptQuadrupolesMustFitANewElectrodeTable) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, survey({}, {"1 A 1 A 4 A 2 A 3 10"})));
  ErrorCapture capture;
  // The kept quadrupole uses table indices 0 to 3, and the new table has only 0 and 1. The
  // quadrupoles are cleared, while the new electrodes stay.
  EXPECT_FALSE(load(r, lines({"#elec_start", "A 1 0 0 0", "A 2 1 0 0", "#elec_end"})));
  EXPECT_EQ(capture.text(), "ERR: Error: Invalid file " + r.last_path + "\r\n");
  EXPECT_EQ(r.quadrupoles.count, 0u);
  EXPECT_EQ(r.electrodes.count, 2u);
}

TEST(KeywordReader, EmptyGridListFailsTheMeshCheck) {
  ProjectRecords r;
  ErrorCapture capture;
  // The key line itself is accepted without values; it is the later mesh check that fails and
  // names the axis.
  EXPECT_FALSE(load(r, lines({"#dim_grid_x="})));
  EXPECT_EQ(capture.text(), "ERR: Error: Bad mesh setting for axe x\r\n");
}

std::string mesh_file(uint64_t model_rows, const char* extra = "") {
  std::string out = lines({"#mesh_node_x_size= 3", "#mesh_node_y_size= 3", "#mesh_node_z_size= 3",
                           "#mesh_node_type_col= 4", "#model_res_col= 1", "#model_ip_col= 2",
                           "#model_sensitivity_col= 3", "#model_entity_col= 4", "#model_entity_name= rock",
                           "#data_ip_scale= 1000", "#mesh_node_start"});
  // The extra rows go inside the node block, before the regular ones, so that a test can make the
  // block longer than the declared sizes.
  out += extra;
  // The 27 nodes run x fastest, then y, then z, with x from 0 to 2, y from 10 to 12 and z from 0
  // down to -2. Nodes in the middle x position get type 2. Three nodes per axis make two cells per
  // axis, so a matching model block has 8 rows.
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        out += std::to_string(i) + "\t" + std::to_string(10 + j) + "\t" + std::to_string(-k) + "\t" +
               (i == 1 ? "2" : "1") + "\r\n";
      }
    }
  }
  out += "#mesh_node_end\r\n#model_start\r\n";
  for (uint64_t c = 0; c < model_rows; ++c) out += std::to_string(100 * (c + 1)) + "\t20\t0.5\t" + std::to_string(c) + "\r\n";
  out += "#model_end\r\n";
  return out;
}

TEST(KeywordReader, MeshAndModelBlocksBuildTheGrid) {
  ProjectRecords r;
  ASSERT_TRUE(load(r, mesh_file(8)));
  const MeshModel& m = r.mesh;
  // The grid adds one border layer on each side, 3 + 2 = 5 nodes per axis. The cell counts cover
  // only the cells of the file, 2 per axis.
  EXPECT_EQ(m.node_count_x, 5u);
  EXPECT_EQ(m.node_count_z, 5u);
  EXPECT_EQ(m.cell_count_x, 2u);
  EXPECT_EQ(m.cell_count(), 8u);
  // Inner node (i, j, k) = (2, 1, 3) is row 1 + 0 * 3 + 2 * 9 of the block.
  const uint64_t node = m.node_index(2, 1, 3);
  // That is row 19 of the block, counted from 0, where i = 1, j = 0 and k = 2 give the coordinates
  // 1, 10 and -2.
  EXPECT_EQ(m.node_coordinates.at(node, 0), 1.0);
  EXPECT_EQ(m.node_coordinates.at(node, 1), 10.0);
  EXPECT_EQ(m.node_coordinates.at(node, 2), -2.0);
  EXPECT_EQ(m.node_type.data[node], 0);  // type 2: inactive
  EXPECT_EQ(m.node_type.data[m.node_index(1, 1, 1)], 1);
  EXPECT_EQ(m.node_coordinates.at(m.node_index(0, 0, 0), 0), 0.0);
  // Cell (1, 0, 1): corners x fastest, then y, then z.
  const uint64_t cell = m.cell_index(1, 0, 1);
  // Because of the border layer, the first corner of cell (1, 0, 1) is node (2, 1, 2): each index
  // is one higher than the cell's.
  const std::vector<uint64_t> corners = {m.node_index(2, 1, 2), m.node_index(3, 1, 2), m.node_index(2, 2, 2),
                                         m.node_index(3, 2, 2), m.node_index(2, 1, 3), m.node_index(3, 1, 3),
                                         m.node_index(2, 2, 3), m.node_index(3, 2, 3)};
  for (unsigned c = 0; c < 8; ++c) EXPECT_EQ(static_cast<uint64_t>(m.cells.at(cell, c)), corners[c]) << c;
  // The file holds resistivities and the mesh holds their reciprocals: 100 becomes 0.01, and the
  // eighth row, 800, becomes 1 / 800.
  EXPECT_DOUBLE_EQ(m.conductivity.data[0], 0.01);
  EXPECT_DOUBLE_EQ(m.conductivity.data[7], 1.0 / 800);
  // The cell is divided by data_ip_scale: 20 / 1000 = 0.02.
  EXPECT_DOUBLE_EQ(m.chargeability.data[0], 0.02);
  EXPECT_DOUBLE_EQ(m.sensitivity.data[3], 0.5);
  EXPECT_EQ(values_of(m.entity_values.column_to_array(0)), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(texts_of(m.entity_names), (std::vector<std::u16string>{u"rock"}));
  EXPECT_EQ(m.node_parity.data[m.node_index(1, 1, 1)], 1);
  EXPECT_EQ(r.settings.mesh_node_x_size, 3u);
}

TEST(KeywordReader, MeshAndModelSizeErrors) {
  ProjectRecords r;
  {
    ErrorCapture capture;
    // Nine model rows do not fit the 2 * 2 * 2 = 8 cells of the grid.
    EXPECT_FALSE(load(r, mesh_file(9)));
    EXPECT_EQ(capture.text(), "ERR: Error: Wrong model size\r\n");
  }
  {
    ErrorCapture capture;
    // The extra row makes 28 nodes where 3 * 3 * 3 = 27 are declared.
    EXPECT_FALSE(load(r, mesh_file(8, "9\t9\t9\t1\r\n")));
    EXPECT_EQ(capture.text(), "ERR: Error: Wrong mesh size\r\n");
  }
  {
    ErrorCapture capture;
    // The later line replaces the name list, leaving two names for one entity column. Column and
    // name settings are compared only once the whole file is known.
    EXPECT_FALSE(load(r, mesh_file(8) + lines({"#model_entity_name= rock soil"})));
    EXPECT_EQ(capture.text(), "ERR: Error: Wrong entity size\r\n");
  }
}

TEST(KeywordReader, AbortedNodeOrRootStopsSilently) {
  ProjectRecords r;
  ErrorCapture capture;
  ProgressNode node;
  // The abort comes before the load, so the key line must not be stored: the setting keeps its
  // default of 4000, and no message is written.
  abort_progress(node);
  EXPECT_FALSE(r.read(read_project_keyvalue, lines({"#forw_max_iterations= 3"}), "p.data", node));
  EXPECT_EQ(r.settings.forw_max_iterations, 4000);
  EXPECT_EQ(capture.text(), "");
}

TEST(KeywordReader, MissingFileIsReported) {
  ProjectRecords r;
  ErrorCapture capture;
  ProgressNode node;
  const WString path = wstring_from_narrow("/nonexistent/folder/p.data");
  EXPECT_FALSE(read_project_keyvalue(node, path, r.settings, r.electrodes, r.quadrupoles, r.surfaces, r.mesh, r.work,
                                     r.inversion));
  EXPECT_EQ(capture.text(), "ERR: Error: Can not load the file /nonexistent/folder/p.data\r\n");
  EXPECT_TRUE(node.aborted.load());
}

}  // namespace

namespace {

// The per-electrode columns all hold count elements.
bool electrode_columns_agree(const ElectrodeTable& e) {
  // Comparing with count itself lets the check hold for an empty table as well as a full one, but
  // not for one whose columns grew unevenly.
  const uint64_t n = e.count;
  return e.x.count == n && e.y.count == n && e.z.count == n && e.terrain_elevation.count == n && e.tx.count == n &&
         e.rx.count == n && e.remote.count == n && e.borehole.count == n && e.cable_index.count == n &&
         e.electrode_id.count == n && e.skip.count == n && e.roll.count == n;
}

TEST(KeywordReader, EveryAllocationFailureFailsTheLoadCleanly) {
  NoInjectedFailures guard;
  const std::string text = survey({"#data_v_col= 10", "#model_entity_name= rock", "#res_anomaly= 0 1 0 1 0 1 5",
                                   "#layer_ref= 1 2", "#pads_x_min= 1 2 4"},
                                  {"1 A 1 A 4 A 2 A 3 0.5", "2 A 2 A 3 A 1 A 4 0.7"}) +
                           lines({"#topo_start", "0 0 0", "1 0 0", "#topo_end"}) + mesh_file(8).substr(0);
  ProjectRecords reference;
  // The undisturbed load is measured first: the number of allocations it makes tells the sweep how
  // many failure points there are to try.
  const uint64_t before = alloc_count();
  ASSERT_TRUE(load(reference, text));
  const uint64_t used = alloc_count() - before;
  // A count near zero would mean that the sweep had almost nothing to fail, and the test would
  // pass without testing.
  ASSERT_GT(used, 10u);
  ErrorCapture capture;
  // The sweep may end a load either way, so the callback accepts both results. What it rules out
  // is a load that reports success with part of the file absent, or one that fails without
  // aborting its node.
  sweep_allocation_failures(read_project_keyvalue, reference.last_path, used, [](uint64_t k, bool loaded,
                                                                                const ProjectModel& r,
                                                                                const ProgressNode& node) {
    // This holds for failed loads as well: a column that could not grow must not leave the others
    // longer than count.
    EXPECT_TRUE(electrode_columns_agree(r.electrodes)) << k;
    if (loaded) {
      // A load that reports success holds the whole file.
      EXPECT_EQ(r.electrodes.count, 4u) << k;
      EXPECT_EQ(r.quadrupoles.count, 2u) << k;
      EXPECT_EQ(r.mesh.cell_count(), 8u) << k;
      EXPECT_EQ(r.settings.res_anomaly.rows, 1u) << k;
      EXPECT_EQ(r.settings.layer_ref.count, 2u) << k;
      EXPECT_EQ(r.settings.pads_x_min.count, 3u) << k;
      EXPECT_EQ(r.settings.model_entity_name.count, 1u) << k;
    } else {
      EXPECT_TRUE(node.aborted.load()) << k;
    }
  });
}

}  // namespace

}  // namespace project_reader_test
