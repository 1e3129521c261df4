// The mesh report with its busy-cell lines, on meshes of the real generator.
#include "code/ert/data_checks/mesh_report.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/code/ert/data_checks/data_check_fixture.h"
#include "tests/core/container_test_util.h"

namespace mesh_report_test {

namespace {

// The default settings: 0.5 m cells, foreground 0..10 m in x and y.
struct MeshProject {
  ErtProjectData p;
  MeshProject() {
    p.settings.use_elec_in_topography = false;
    // The cable name is the "L" of the report's electrode labels.
    p.electrodes.cable_names.push_back_copy(wstring_from_utf16(u"L"));
  }
  // Returns the index of the new electrode, counted from zero in order of adding; the report
  // counts from one, so index 0 is "L - 1". The check is an EXPECT because a fatal ASSERT cannot
  // be used in a function that returns a value.
  int64_t add(double x, double y) {
    ElectrodeRow row;
    row.x = x;
    row.y = y;
    row.electrode_id = static_cast<int64_t>(p.electrodes.count);
    EXPECT_TRUE(add_electrode(p.electrodes, row));
    return row.electrode_id;
  }
  void measure(int64_t a, int64_t b, int64_t m, int64_t n) {
    QuadrupoleRow row;
    // A new id for each call keeps every row a measurement of its own.
    row.id = static_cast<int64_t>(p.quadrupoles.count + 1);
    row.a = a, row.b = b, row.m = m, row.n = n;
    row.current = 100;
    row.voltage = 0.01;
    EXPECT_TRUE(add_quadrupole(p.quadrupoles, row));
  }
  std::u16string generate() {
    WString report;
    EXPECT_TRUE(generate_project_mesh(p, report));
    return std::u16string(report.view());
  }
};

// The node total is the product of the three sizes: 43 * 43 * 22 = 40678.
const std::u16string kHead = u"Mesh generated!\r\nReport:\r\n43x43x22\r\n40678 nodes created\r\n[ 0.5x0.5x0.5 m]\r\n";

// k electrodes side by side (0.5 m, neighbouring nodes), each measured with
// the next, and two far ones (1 m apart: no neighbours) as the potential pair.
std::u16string report_for_adjacent(uint64_t k) {
  MeshProject m;
  for (uint64_t i = 0; i < k; ++i) m.add(0.5 * static_cast<double>(i), 0);
  // Added after the row of neighbours, so that those keep the indices 0 to k - 1 and the labels L
  // - 1 to L - k.
  const int64_t far1 = m.add(8, 8), far2 = m.add(9, 8);
  for (uint64_t i = 0; i + 1 < k; ++i) m.measure(static_cast<int64_t>(i), static_cast<int64_t>(i + 1), far1, far2);
  return m.generate();
}

TEST(MeshReport, SizesAndCellLine) {
  struct Case {
    std::vector<double> x, y, z;
    bool line;
  };
  // The reported sizes are two less than the node counts on each axis, 12x7x5 becoming 10x5x3 with
  // 150 nodes. The cell line appears only when every axis has a single cell size.
  const Case cases[] = {{{0.5}, {0.5}, {0.25}, true}, {{0.5, 1}, {0.5}, {0.5}, false}};
  for (const Case& c : cases) {
    MeshModel mesh;
    mesh.node_count_x = 12, mesh.node_count_y = 7, mesh.node_count_z = 5;
    RunSettings s;
    s.dim_grid_x = doubles(c.x);
    s.dim_grid_y = doubles(c.y);
    s.dim_grid_z = doubles(c.z);
    EXPECT_EQ(std::u16string(mesh_size_report(mesh, s).view()),
              std::u16string(u"Mesh generated!\r\nReport:\r\n10x5x3\r\n150 nodes created\r\n") +
                  (c.line ? u"[ 0.5x0.5x0.25 m]\r\n" : u""));
  }
  MeshModel empty;
  RunSettings s;
  // The counts are unsigned, so an empty mesh must give 0 and not 0 - 2 wrapped round to a huge
  // number.
  EXPECT_EQ(std::u16string(mesh_size_report(empty, s).view()),
            u"Mesh generated!\r\nReport:\r\n0x0x0\r\n0 nodes created\r\n[ 0.5x0.5x0.5 m]\r\n");
}

TEST(MeshReport, NoBusyLinesWithoutNeighboursMeasuredTogether) {
  MeshProject m;
  // Neighbours 0 and 1 are never in one row; 2 and 3 are 1 m apart.
  m.add(0, 0), m.add(0.5, 0), m.add(3, 0), m.add(4, 0);
  // The -1 leaves the row without an n electrode, and it must not turn up as a partner.
  m.measure(0, 2, 3, -1);
  m.measure(1, 2, 3, -1);
  EXPECT_EQ(m.generate(), kHead);
}

TEST(MeshReport, BusyLinesWarnOnlyAboveFiveElectrodes) {
  // The two end electrodes have one partner, those between have two. All five are listed, but
  // without the warning and the advice that six bring.
  EXPECT_EQ(report_for_adjacent(5), kHead + u"L - 1\t L - 2\t \r\nL - 2\t L - 1\t L - 3\t \r\nL - 3\t L - 2\t L - 4\t \r\n"
                                            u"L - 4\t L - 3\t L - 5\t \r\nL - 5\t L - 4\t \r\n");
  const std::u16string six = report_for_adjacent(6);
  EXPECT_EQ(six, kHead + u"\r\nWarning! Found electrode(s) on busy cell:\r\nL - 1\t L - 2\t \r\nL - 2\t L - 1\t L - 3\t "
                         u"\r\nL - 3\t L - 2\t L - 4\t \r\nL - 4\t L - 3\t L - 5\t \r\nL - 5\t L - 4\t L - 6\t \r\n"
                         u"L - 6\t L - 5\t \r\n\r\nIt is suggested to use smaller sized cells!\r\n");
}

TEST(MeshReport, TwelveFlaggedElectrodesListTenLines) {
  // The lines stop after the tenth electrode, and a line of dots stands for L - 11 and L - 12.
  const std::u16string text = report_for_adjacent(12);
  EXPECT_NE(text.find(u"L - 10\t L - 9\t L - 11\t \r\n...\r\n\r\nIt is suggested"), std::u16string::npos);
  EXPECT_EQ(text.find(u"L - 11\t L - 10"), std::u16string::npos);
}

TEST(MeshReport, AnElectrodeWithSixPartnersListsFourThenDots) {
  MeshProject m;
  const int64_t c = m.add(2, 2);
  const std::pair<double, double> around[] = {{1.5, 2}, {2.5, 2}, {2, 1.5}, {2, 2.5}, {1.5, 1.5}, {2.5, 2.5}};
  const int64_t far1 = m.add(8, 8), far2 = m.add(9, 8);
  for (const auto& [x, y] : around) m.measure(c, m.add(x, y), far1, far2);
  const std::u16string text = m.generate();
  // The centre is L - 1 and the far pair L - 2 and L - 3, so the partners start at L - 4. Only
  // four nodes lie straight beside the centre; the dots therefore also show that a diagonal node
  // counts as a neighbour.
  EXPECT_NE(text.find(u"\r\nL - 1\t L - 4\t L - 5\t L - 6\t L - 7\t ...\r\n"), std::u16string::npos)
      << std::string(text.begin(), text.end());
}

TEST(MeshReport, AFailedGenerationLeavesMeshAndReportAlone) {
  MeshProject m;
  m.add(1, 1);
  // A cell size of zero makes the generation fail. The report starts with a text of its own so
  // that clearing it would be noticed as well.
  m.p.settings.dim_grid_x = doubles({0});
  WString report = wstring_from_utf16(u"before");
  const uint32_t stamps[] = {m.p.mesh_stamp, m.p.electrode_stamp, m.p.quadrupole_stamp};
  EXPECT_FALSE(generate_project_mesh(m.p, report));
  EXPECT_EQ(std::u16string(report.view()), u"before");
  EXPECT_EQ(m.p.mesh.node_count_x, 0u);
  EXPECT_EQ(m.p.mesh_stamp, stamps[0]);
  EXPECT_EQ(m.p.electrode_stamp, stamps[1]);
  EXPECT_EQ(m.p.quadrupole_stamp, stamps[2]);
}

TEST(MeshReport, StampsAfterAMeshDifferInOrder) {
  ErtProjectData p;
  stamp_new_mesh(p);
  EXPECT_LT(p.mesh_stamp, p.electrode_stamp);
  EXPECT_LT(p.electrode_stamp, p.quadrupole_stamp);
}

TEST(MeshReport, RotateBackProposal) {
  struct Case {
    double angle;
    bool due;
    double proposal;
  };
  // The proposal is the opposite angle, brought into range by a full turn where needed: 270 gives
  // -270 + 360 = 90, while 180 stays at -180.
  const Case cases[] = {{-1000, false, 0}, {0, false, 0}, {90, true, -90}, {270, true, 90}, {180, true, -180}};
  for (const Case& c : cases) {
    RunSettings s;
    s.data_rotation_angle.value = c.angle;
    double proposal = 0;
    EXPECT_EQ(rotate_back_angle(s, proposal), c.due) << c.angle;
    // The proposal is compared only when a rotation is due.
    if (c.due) {
      EXPECT_EQ(proposal, c.proposal) << c.angle;
    }
  }
}

}  // namespace

}  // namespace mesh_report_test
