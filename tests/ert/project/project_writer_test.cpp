/*
 * Checks saved project files byte for byte, down to tabs, CRLF line ends and the digits of a
 * number. A test fills a fresh four-electrode Project, changes a few records, saves and cuts the
 * part of interest out of the text with lines_between() or key_line(). The writer changes some of
 * the records it is given, so two tests look at the settings again after the save. The last two
 * tests feed saved files back through read_configuration() to show that loading and saving agree.
 */
#include "ert/project/project_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "ert/model/inversion_work_arrays.h"
#include "ert/project/project_loading.h"
#include "support/test_support.h"
#include "tests/ert/error_capture.h"
#include "tests/solver/forward_survey.h"

namespace project_writer_test {

namespace {

// A project with four electrodes 0..3 on cable "L1" at x = 0, 1, 2, 3.
struct Project : ForwardSurvey {
  InversionWorkArrays inversion;
  testsupport::TempDir dir;
  bool with_quadrupoles = true;
  bool with_forward = true;

  Project() {
    electrodes.cable_names.push_back(wstring_from_utf16(u"L1"));
    for (int i = 0; i < 4; ++i) add_surface_electrode(i, 0);
  }

  // Starts with the measured and calculated values at -1, the mark for "absent"; a test switches a
  // column on by setting its field. a, b, m and n are 0-based electrode indices, with -1 for an
  // electrode at infinity, while the file numbers electrodes from 1, so index 3 is saved as
  // electrode 4.
  QuadrupoleRow row(int64_t id, int64_t a, int64_t b, int64_t m, int64_t n) {
    QuadrupoleRow r;
    r.id = id, r.a = a, r.b = b, r.m = m, r.n = n;
    r.current = r.voltage = r.ip_voltage = r.std_voltage = r.std_ip_voltage = -1;
    r.calc_voltage = r.calc_ip_voltage = r.calc_voltage_weight = r.calc_ip_weight = -1;
    return r;
  }

  // Writes name in the temp folder; the file's bytes, or "<failed>".
  std::string save(const std::string& name, bool legacy_v1 = false) {
    ProgressNode node;
    const ProjectFileRecords records{settings, electrodes, with_quadrupoles ? &quadrupoles : nullptr,
                                     surfaces, mesh,       with_forward};
    if (!write_project_file(node, wstring_from_narrow(dir.file(name).c_str()), legacy_v1, records)) {
      return "<failed>";
    }
    return testsupport::read_file_bytes(dir.file(name));
  }
};

// The lines from the one starting with `from` up to and including the one
// starting with `to`.
std::string lines_between(const std::string& text, const std::string& from, const std::string& to) {
  // `to` is searched for from the position of `from`, so an earlier match cannot end the block. A
  // missing marker comes back as "<no ...>", which fails the comparison and names the marker. The
  // end line must close with CRLF.
  const size_t a = text.find(from);
  if (a == std::string::npos) return "<no " + from + ">";
  const size_t b = text.find(to, a);
  if (b == std::string::npos) return "<no " + to + ">";
  return text.substr(a, text.find("\r\n", b) + 2 - a);
}

std::string key_line(const std::string& text, const std::string& key) {
  // The "#" in front and the "=" behind make the key match whole: "data_v_col" cannot hit
  // "#data_std_v_col=". The result stops before the CRLF.
  const size_t a = text.find("#" + key + "=");
  if (a == std::string::npos) return "<no " + key + ">";
  return text.substr(a, text.find("\r\n", a) - a);
}

TEST(ProjectWriter, AbortedNodeFailsWithoutTouchingTheFile) {
  Project p;
  const std::string path = p.dir.file("keep.data");
  testsupport::write_file_bytes(path, "old");
  ProgressNode node;
  // The node is aborted before the call, so the writer has to look at it before it opens the path;
  // opening a file for writing would normally empty it, and "old" would be gone.
  abort_progress(node);
  const ProjectFileRecords records{p.settings, p.electrodes, &p.quadrupoles, p.surfaces, p.mesh, true};
  EXPECT_FALSE(write_project_file(node, wstring_from_narrow(path.c_str()), false, records));
  EXPECT_EQ(testsupport::read_file_bytes(path), "old");
}

TEST(ProjectWriter, AbsentQuadrupoleTableAndForwardRecordLeaveTheirSectionsOut) {
  Project p;
  p.with_quadrupoles = false;
  p.with_forward = false;
  const std::string text = p.save("p.data");
  EXPECT_EQ(text.find("! Data input/output format"), std::string::npos);
  EXPECT_EQ(text.find("#data_start"), std::string::npos);
  EXPECT_NE(text.find("#pc_num_core= 0\r\n! Inversion parameters\r\n"), std::string::npos);
  EXPECT_NE(text.find("#elec_roll_col= 11\r\n! Topography input/output format\r\n"), std::string::npos);
}

TEST(ProjectWriter, TightRowHoldsIdsCablesAndPresentValuesOnly) {
  Project p;
  QuadrupoleRow r = p.row(5, 0, 3, 1, 2);
  r.voltage = 0.5;
  r.current = 100;
  ASSERT_TRUE(add_quadrupole(p.quadrupoles, r));
  const std::string text = p.save("Run.TIGHT.data");
  EXPECT_EQ(key_line(text, "data_v_col"), "#data_v_col= 10");
  EXPECT_EQ(key_line(text, "data_res_col"), "#data_res_col= -1");
  EXPECT_EQ(key_line(text, "data_i_curr_col"), "#data_i_curr_col= 11");
  EXPECT_EQ(key_line(text, "data_skip_col"), "#data_skip_col= 12");
  EXPECT_EQ(key_line(text, "data_quad_x_col"), "#data_quad_x_col= -1");
  EXPECT_EQ(lines_between(text, "#data_start", "#data_end"),
            "#data_start\r\n!\tID\tC_A\tE_A\tC_B\tE_B\tC_M\tE_M\tC_N\tE_N\tV(V)\tI(mA)\tSkip\r\n"
            "5\tL1\t1\tL1\t4\tL1\t2\tL1\t3\t0.5\t100\t0\r\n#data_end\r\n");
}

// In the first case 0.5 V over 100 mA is 5 ohm, and the deviation of 0.001 V gives 0.01 ohm.
// Calculated deviations are the reciprocals of the weights: 1/4 = 0.25 V, or 2.5 ohm at 100 mA,
// and 1/2 = 0.5 for IP. The second case multiplies by K = -18.85, so 5 ohm becomes -94.25 ohm*m
// and 0.01 ohm becomes -0.188.
TEST(ProjectWriter, DataCellsFollowTheResistanceSwitchAndTheWeights) {
  struct Case {
    const char* name;
    // True gives the RES(ohm) column, false gives APPRES(ohm*m), where resistances and their
    // deviations are multiplied by K.
    bool appres;
    double voltage, current, std_voltage, calc_voltage, calc_weight, calc_ip_weight;
    const char* header;
    const char* row;  // the cells after the four position cells
  };
  // Electrodes 0, 1, 2, 3 as A, B, M, N: K = -6 pi. A zero resistance that
  // is turned into an apparent resistivity keeps the sign of K.
  const Case cases[] = {
      {"r.data", true, 0.5, 100, 0.001, 0.25, 4, 2,
       "\tV(V)\tRES(ohm)\tI(mA)\tStdDev_V\tStdDev_RES\tCalc_V\tCalc_RES\tCalc_StdDev_V\tCalc_StdDev_RES"
       "\tCalc_StdDev_IP\tSkip",
       "\t0.5\t5\t100\t0.001\t0.01\t0.25\t2.5\t0.25\t2.5\t0.5\t0"},
      {"a.data", false, 0.5, 100, 0.001, 0.25, 4, 2,
       "\tV(V)\tAPPRES(ohm*m)\tI(mA)\tStdDev_V\tStdDev_RES\tCalc_V\tCalc_RES\tCalc_StdDev_V\tCalc_StdDev_RES"
       "\tCalc_StdDev_IP\tSkip",
       "\t0.5\t-94.2477796076938\t100\t0.001\t-0.188495559215388\t0.25\t-47.1238898038469\t0.25"
       "\t-47.1238898038469\t0.5\t0"},
      // No current: the resistance cannot be formed and keeps -1 also as an
      // apparent resistivity; weights of 0 and -1 give zero cells.
      {"u.data", false, 0.5, -1, 0.001, 0.25, 0, -1,
       "\tV(V)\tAPPRES(ohm*m)\tStdDev_V\tStdDev_RES\tCalc_V\tCalc_RES\tCalc_StdDev_V\tCalc_StdDev_RES\tSkip",
       "\t0.5\t-1\t0.001\t-0\t0.25\t-0\t0\t0\t0"},
  };
  for (const Case& c : cases) {
    Project p;
    p.settings.data_appres = c.appres;
    QuadrupoleRow r = p.row(1, 0, 1, 2, 3);
    r.voltage = c.voltage, r.current = c.current, r.std_voltage = c.std_voltage;
    r.calc_voltage = c.calc_voltage, r.calc_voltage_weight = c.calc_weight, r.calc_ip_weight = c.calc_ip_weight;
    ASSERT_TRUE(add_quadrupole(p.quadrupoles, r));
    if (c.calc_weight == 0) {  // a second row keeps the weight column present
      QuadrupoleRow s = r;
      s.id = 2, s.calc_voltage_weight = 4, s.skip = 1;
      ASSERT_TRUE(add_quadrupole(p.quadrupoles, s));
    }
    const std::string block = lines_between(p.save(c.name), "#data_start", "#data_end");
    // Names without ".tight." get the four extra cells X, Y, Z and K after the electrode pairs.
    // The row check below starts behind them, so their values are not tested here.
    const std::string header = std::string("!\tID\tC_A\tE_A\tC_B\tE_B\tC_M\tE_M\tC_N\tE_N\tX(m)\tY(m)\tZ(m)\tK(m)") +
                               c.header + "\r\n";
    EXPECT_NE(block.find(header), std::string::npos) << c.name << "\n" << block;
    const std::string cells = std::string(c.row) + "\r\n";
    EXPECT_NE(block.find(cells), std::string::npos) << c.name << "\n" << block;
    if (c.calc_weight == 0) {
      EXPECT_NE(block.find("\t0.25\t0\t1\r\n"), std::string::npos) << block;
    }
  }
}

// The row is left out, but the save itself still succeeds, and the remaining row keeps its id 2
// instead of being renumbered. Neither row has a current, so the header has no I(mA) column.
TEST(ProjectWriter, RowWithAnElectrodeAtInfinityIsSkippedWithAWarning) {
  Project p;
  QuadrupoleRow pole = p.row(1, 0, -1, 1, 2);
  pole.voltage = 0.5;
  QuadrupoleRow full = p.row(2, 0, 3, 1, 2);
  full.voltage = 0.25;
  ASSERT_TRUE(add_quadrupole(p.quadrupoles, pole));
  ASSERT_TRUE(add_quadrupole(p.quadrupoles, full));
  ErrorCapture messages;
  const std::string block = lines_between(p.save("p.tight.data"), "#data_start", "#data_end");
  EXPECT_EQ(block,
            "#data_start\r\n!\tID\tC_A\tE_A\tC_B\tE_B\tC_M\tE_M\tC_N\tE_N\tV(V)\tSkip\r\n"
            "2\tL1\t1\tL1\t4\tL1\t2\tL1\t3\t0.25\t0\r\n#data_end\r\n");
  EXPECT_NE(messages.text().find("Warning: Quadrupoles with an electrode at infinity not saved: 1\r\n"),
            std::string::npos);
}

// /dev/full is a Linux device that opens normally but answers writes with "no space left".
// Checking only the open and the single writes would report success here, so the result of the
// final flush and close has to count as well, and the failure also marks the node as aborted.
TEST(ProjectWriter, FailedCloseReportsTheSaveError) {
  Project p;
  ErrorCapture errors;
  ProgressNode node;
  const ProjectFileRecords records{p.settings, p.electrodes, &p.quadrupoles, p.surfaces, p.mesh, true};
  // Every write lands in the stream's buffer; the device refuses the flush.
  EXPECT_FALSE(write_project_file(node, wstring_from_utf16(u"/dev/full"), false, records));
  EXPECT_TRUE(node.aborted.load());
  EXPECT_EQ(errors.text(), "ERR: Error: Can not save the file /dev/full\r\n");
}

TEST(ProjectWriter, UnopenablePathReportsTheSaveError) {
  Project p;
  testsupport::write_file_bytes(p.dir.file("plain"), "x");
  ErrorCapture errors;
  EXPECT_EQ(p.save("plain/p.data"), "<failed>");
  EXPECT_EQ(errors.text(), "ERR: Error: Can not save the file " + p.dir.file("plain/p.data") + "\r\n");
}

// The size of Elec_Type tells the place and its sign the remote flag: 2 at the terrain elevation,
// 1 below it, negative when remote. Electrode 2 lies at -0.5 under terrain 0 and is remote, which
// gives -1; electrode 3 is remote at the surface, which gives -2.
TEST(ProjectWriter, ElectrodeRowsGiveTypeFromSurfaceAndRemoteFlags) {
  Project p;
  p.electrodes.z.data[1] = -0.5;  // below its terrain elevation
  ASSERT_TRUE(p.electrodes.remote.resize(4));
  p.electrodes.remote.fill(0);
  p.electrodes.remote.data[2] = 1;
  p.electrodes.remote.data[1] = 1;
  p.electrodes.roll.release();  // an empty flag column counts as set
  const std::string block = lines_between(p.save("p.data"), "#elec_start", "#elec_end");
  EXPECT_EQ(block,
            "#elec_start\r\n! \tCable\tID\tX(m)\tY(m)\tZ(m)\tTerr_Elev(m)\tElec_Type\tTX\tRX\tSkip\tRoll\r\n"
            "L1\t1\t0\t0\t0\t0\t2\t1\t1\t2\t1\r\n"
            "L1\t2\t1\t0\t-0.5\t0\t-1\t1\t1\t2\t1\r\n"
            "L1\t3\t2\t0\t0\t0\t-2\t1\t1\t2\t1\r\n"
            "L1\t4\t3\t0\t0\t0\t2\t1\t1\t2\t1\r\n#elec_end\r\n");
}

// Surface 1 is the flagged one, yet its block comes first; surfaces 0 and 2 follow as layers in
// their own order. Topography is rounded to three decimals, so 2.0006 becomes 2.001. The
// comparison runs to the end of the text, so these blocks must also close the file.
TEST(ProjectWriter, FirstFlaggedSurfaceIsTheRoundedTopographyAndTheOthersLayers) {
  Project p;
  const double xs[3] = {1.0, 2.0006, 3.0};
  for (int s = 0; s < 3; ++s) {
    DoubleArray x, y, z;
    // The integer is negated before the conversion, so surface 0 gets a plain 0. Negating the
    // double 0.0 would give a negative zero, which this writer shows as "-0" in its data cells.
    x.push_back(xs[s]), y.push_back(0.0), z.push_back(static_cast<double>(-s));
    p.surfaces.surface_x.append(std::move(x));
    p.surfaces.surface_y.append(std::move(y));
    p.surfaces.surface_z.append(std::move(z));
    p.surfaces.is_topography.push_back(s == 1 ? 1 : 0);
  }
  const std::string text = p.save("p.data");
  const size_t topo = text.find("#topo_start");
  ASSERT_NE(topo, std::string::npos);
  EXPECT_EQ(text.substr(topo),
            "#topo_start\r\n! X\tY\tZ\r\n2.001\t0\t-1\r\n#topo_end\r\n"
            "#layer_start\r\n! X\tY\tZ\r\n1\t0\t0\r\n#layer_end\r\n"
            "#layer_start\r\n! X\tY\tZ\r\n3\t0\t-2\r\n#layer_end\r\n");

  p.surfaces.is_topography.fill(0);  // no topography: every surface a layer, unrounded
  const std::string layers = p.save("q.data");
  EXPECT_EQ(layers.find("#topo_start"), std::string::npos);
  EXPECT_NE(layers.find("#layer_start\r\n! X\tY\tZ\r\n2.0006\t0\t-1\r\n#layer_end\r\n"), std::string::npos);
}

TEST(ProjectWriter, WithoutModelValuesTheNodeSizeSettingsBecomeZero) {
  Project p;
  // A nonzero start shows that the writer sets the sizes itself, in the file and in the caller's
  // settings, so that the header does not announce nodes for which no block follows.
  p.settings.mesh_node_x_size = p.settings.mesh_node_y_size = p.settings.mesh_node_z_size = 5;
  const std::string text = p.save("p.data");
  EXPECT_NE(text.find("#mesh_node_x_size= 0\r\n#mesh_node_y_size= 0\r\n#mesh_node_z_size= 0\r\n"), std::string::npos);
  EXPECT_EQ(p.settings.mesh_node_x_size, 0u);
  EXPECT_EQ(p.settings.mesh_node_z_size, 0u);
  EXPECT_EQ(text.find("#mesh_node_start"), std::string::npos);
  EXPECT_EQ(text.find("#model_start"), std::string::npos);
}

// A mesh whose cells do not all name their corners cannot give the model
// block a row per cell; the file leaves the mesh out and still opens.
TEST(ProjectWriter, MeshWithUnfilledCellsIsLeftOutSoTheFileStillOpens) {
  // Covers both extremes: all corners of both cells unset, then a single corner of the second
  // cell. One -1 is enough to leave out the whole mesh, nodes included, and not just that cell.
  for (const bool all_cells : {true, false}) {
    Project p;
    ASSERT_TRUE(p.build_mesh({0, 1, 2}, {0, 1}, {0, -1}, 100.0));  // 2 cells
    if (all_cells) {
      p.mesh.cells.fill(-1);
    } else {
      p.mesh.cells.at(1, 5) = -1;
    }
    const std::string text = p.save("p.data");
    EXPECT_NE(text.find("#mesh_node_x_size= 0\r\n#mesh_node_y_size= 0\r\n#mesh_node_z_size= 0\r\n"), std::string::npos);
    EXPECT_EQ(text.find("#mesh_node_start"), std::string::npos);
    EXPECT_EQ(text.find("#model_start"), std::string::npos);
    Project back;
    // The constructor has already added four electrodes. Unless they are removed, the count of 4
    // below would not show that the rows came from the file.
    back.electrodes.clear();
    InversionWorkArrays inversion;
    ProgressNode node;
    EXPECT_TRUE(read_configuration(node, wstring_from_narrow(p.dir.file("p.data").c_str()), back.settings,
                                   back.electrodes, back.quadrupoles, back.surfaces, back.mesh, back.work, inversion))
        << all_cells;
    EXPECT_EQ(back.electrodes.count, 4u);
  }
}

TEST(ProjectWriter, ModelBlockNumbersPresentQuantitiesAndTrimsEntityNames) {
  Project p;
  ASSERT_TRUE(p.build_mesh({0, 1, 2}, {0, 1}, {0, -1}, 100.0));  // 2 cells
  // Conductivity is saved as resistivity with four significant digits: 1/0.003 = 333.33 becomes
  // 333.3. A conductivity of 0 gives a cell of 0 instead of an infinite value.
  p.mesh.conductivity.data[0] = 0.003;
  p.mesh.conductivity.data[1] = 0.0;
  p.mesh.sensitivity.data[0] = 0.123456;
  ASSERT_TRUE(p.mesh.entity_values.resize(2, 2));
  p.mesh.entity_values.fill(7);
  p.mesh.entity_names.push_back(wstring_from_utf16(u" Zone\t"));
  p.mesh.entity_names.push_back(wstring_from_utf16(u"Rock"));
  const std::string text = p.save("p.data");
  EXPECT_NE(text.find("#mesh_node_x_size=3\r\n#mesh_node_y_size=2\r\n#mesh_node_z_size=2\r\n"), std::string::npos);
  // Only quantities that are present get a number, so with no IP the sensitivity moves up to
  // column 2 and the two entities take 3 and 4. Names are separated by tabs, so the tab at the end
  // of " Zone\t" would split a cell if it were kept.
  EXPECT_NE(text.find("#model_res_col= 1\r\n#model_ip_col= -1\r\n#model_sensitivity_col= 2\r\n"
                      "#model_entity_col= 3\t4\r\n#model_entity_name= Zone\tRock\r\n! Processing"),
            std::string::npos);
  EXPECT_EQ(lines_between(text, "#model_start", "#model_end"),
            "#model_start\r\n!\tRES\tSENSITIVITY\tZone\tRock\r\n333.3\t0.1235\t7\t7\r\n0\t-1\t7\t7\r\n#model_end\r\n");
  // The trimmed names go back into the mesh and into the settings list, so memory and file agree
  // after the save.
  EXPECT_EQ(p.mesh.entity_names.data[0].view(), u"Zone");
  ASSERT_EQ(p.settings.model_entity_name.count, 2u);
  EXPECT_EQ(p.settings.model_entity_name.data[0].view(), u"Zone");
  EXPECT_TRUE(p.settings.model_entity_name.set);
}

TEST(ProjectWriter, TightNameAndIterationPaths) {
  struct Case {
    std::u16string_view path;
    bool tight;
  };
  // The path must contain ".tight." with both dots, in upper or lower case. "Line1.tight" lacks
  // the second dot, "x.tight/Line1.data" has a slash in its place, and "a.Tight." passes although
  // nothing follows.
  const Case cases[] = {{u"runs/Line1.tight.data", true}, {u"Run.TIGHT.data", true}, {u"runs/Line1.tight", false},
                        {u"runs/Line1.data", false},      {u"x.tight/Line1.data", false}, {u"a.Tight.", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(is_tight_project_path(wstring_from_utf16(c.path)), c.tight) << std::string(c.path.begin(), c.path.end());
  }
  // The suffix goes in front of the extension, and a name without one gets ".data".
  EXPECT_EQ(iteration_file_path(wstring_from_utf16(u"out/Result.data"), false, 3).view(), u"out/Result_Rho_Iter_3.data");
  EXPECT_EQ(iteration_file_path(wstring_from_utf16(u"Result"), true, 12).view(), u"Result_IP_Iter_12.data");
}

// Every file the writer writes loads again and writes back byte for byte,
// the date line aside.
TEST(ProjectWriter, LoadSaveLoadSaveIsIdentityOnEveryFixture) {
  const char* fixtures[] = {"savecfg_project_blocks/survey.data", "savecfg_model_without_resistivity/ip_model.data",
                            "savecfg_round_trip_default/default.data", "savecfg_round_trip_tight/Line1.TIGHT.data",
                            "savecfg_round_trip_v1/v1.data"};
  // The writer stamps the day of the save, so two saves on either side of midnight would differ.
  // The check after both rounds proves that the pattern really matched.
  const std::regex date(R"(#date= \d{4}/\d\d/\d\d \r\n)");
  for (const char* fixture : fixtures) {
    const std::string name = std::string(fixture).substr(std::string(fixture).rfind('/') + 1);
    const bool v1 = name == "v1.data";
    testsupport::TempDir dir;
    std::string path = testsupport::data_path(std::string("../e2e/cases/") + fixture);
    std::string saved[2];
    // Round 0 loads the fixture and saves it, round 1 loads that result and saves it again. Only
    // the two saves are compared, so a fixture may be laid out differently from the writer's
    // output.
    for (int round = 0; round < 2; ++round) {
      Project p;  // fresh records every time
      p.electrodes.clear();
      ProgressNode node;
      ASSERT_TRUE(read_configuration(node, wstring_from_narrow(path.c_str()), p.settings, p.electrodes,
                                     p.quadrupoles, p.surfaces, p.mesh, p.work, p.inversion))
          << fixture;
      // The fixture's name stays at the end of the new one, so "0_Line1.TIGHT.data" still counts
      // as a tight path in both rounds.
      path = dir.file(std::to_string(round) + "_" + name);
      ProgressNode save_node;
      const ProjectFileRecords records{p.settings, p.electrodes, &p.quadrupoles, p.surfaces, p.mesh, true};
      ASSERT_TRUE(write_project_file(save_node, wstring_from_narrow(path.c_str()), v1, records)) << fixture;
      saved[round] = std::regex_replace(testsupport::read_file_bytes(path), date, "#date= <date> \r\n");
    }
    EXPECT_EQ(saved[0], saved[1]) << fixture;
    EXPECT_NE(saved[0].find("#date= <date> \r\n"), std::string::npos);
  }
}

// Whatever loads is saved and loads again: a row whose cells read, but
// whose values or derived values (R, K R, IP in mV/V, the deviations) lie
// past the range of a real, is refused at the load, as the saved cell of
// it would be at the next one.
TEST(ProjectWriter, WhatLoadsSavesAndLoadsAgain) {
  struct Case {
    const char* name;
    std::vector<std::string> columns;  // keys of columns 10, 11, ...
    const char* cells;
    const char* refusal;  // "" when the row loads
  };
  // The electrode layout gives K = 2 pi. 1e308 V over 50 mA is 2e309 ohm, past the largest double
  // of about 1.8e308. -5e306 V gives -1e308 ohm, still in range, but K takes it to -6.3e308. An IP
  // of 2000 mV/V times 1e308 V is too large even after dividing by 1000. The large row that loads
  // has 1e306 V, thus 2e307 ohm and 1.3e308 ohm*m, just below the limit.
  const Case cases[] = {
      {"V past the resistance", {"data_v_col", "data_i_curr_col"}, "1e308 50",
       "data_res_col (inf) on quadrupole 1"},
      {"negative V past the apparent resistivity", {"data_v_col", "data_i_curr_col"}, "-5e306 50",
       "data_res_col (-inf) on quadrupole 1"},
      {"subnormal I", {"data_v_col", "data_i_curr_col"}, "0.1 4.9e-324", "data_res_col (inf) on quadrupole 1"},
      {"IP times V past range", {"data_v_col", "data_ip_wind_col", "data_i_curr_col"}, "2000 1e308 50",
       "data_ip_wind_col (-inf) on quadrupole 1"},
      {"StdDev_V over a tiny I", {"data_v_col", "data_i_curr_col", "data_std_v_col"}, "0.1 1e-10 1e300",
       "data_std_res_col (inf) on quadrupole 1"},
      {"StdDev_IP times V past range", {"data_v_col", "data_ip_wind_col", "data_std_ip_col"}, "2000 5 1e308",
       "data_std_ip_col (inf) on quadrupole 1"},
      {"K past range", {"data_v_col", "data_geom_fact_col"}, "0.1 1e999",
       "data_geom_fact_col (inf) on quadrupole 1"},
      {"large but in range", {"data_v_col", "data_ip_wind_col", "data_i_curr_col"}, "1e306 1e-300 50", ""},
      {"tiny V and large I", {"data_v_col", "data_ip_wind_col", "data_i_curr_col"}, "1e-3 1e300 1e300", ""},
      {"plain row", {"data_v_col", "data_ip_wind_col", "data_i_curr_col", "data_std_v_col"}, "0.1 5 50 0.001", ""},
  };
  for (const Case& c : cases) {
    // No resistance column is declared, so R has to be derived from V and I; a refusal names
    // data_res_col all the same.
    std::string text = "#Sorvane_Vell\r\n#data_res_col= -1\r\n";
    for (size_t k = 0; k < c.columns.size(); ++k) text += "#" + c.columns[k] + "= " + std::to_string(10 + k) + "\r\n";
    text += "#elec_start\r\nA\t1\t0\t0\t0\r\nA\t2\t1\t0\t0\r\nA\t3\t2\t0\t0\r\nA\t4\t3\t0\t0\r\n#elec_end\r\n";
    text += "#data_start\r\n1 A 1 A 4 A 2 A 3 " + std::string(c.cells) + "\r\n#data_end\r\n";
    testsupport::TempDir dir;
    std::string path = dir.file("first.data");
    testsupport::write_file_bytes(path, text);
    // The first pass loads the hand-written text, the second loads what the first one saved. A
    // refused row ends after the first pass, as there is nothing to save.
    for (int round = 0; round < 2; ++round) {
      const std::string where = std::string(c.name) + (round == 0 ? ", first load" : ", reload");
      ErrorCapture capture;
      Project p;
      p.electrodes.clear();
      ProgressNode node;
      const bool loaded = read_configuration(node, wstring_from_narrow(path.c_str()), p.settings, p.electrodes,
                                             p.quadrupoles, p.surfaces, p.mesh, p.work, p.inversion);
      if (round == 0 && *c.refusal != '\0') {
        EXPECT_FALSE(loaded) << where;
        EXPECT_NE(capture.text().find(std::string("ERR: Error: No valid value specified for ") + c.refusal + "\r\n"),
                  std::string::npos)
            << where << ": " << capture.text();
        break;
      }
      ASSERT_TRUE(loaded) << where << ": " << capture.text();
      ASSERT_EQ(p.quadrupoles.count, 1u) << where;
      path = dir.file("saved.data");
      ProgressNode save_node;
      const ProjectFileRecords records{p.settings, p.electrodes, &p.quadrupoles, p.surfaces, p.mesh, true};
      ASSERT_TRUE(write_project_file(save_node, wstring_from_narrow(path.c_str()), false, records)) << where;
    }
  }
}

}  // namespace

}  // namespace project_writer_test
