/*
 * Tests build_mesh by filling a Project with settings, ground surfaces and electrodes, building,
 * and then reading back the mesh, the changed settings and electrodes, and the captured messages.
 * Many expected numbers follow from the default grid: 0.5 steps over a foreground of 10 x 10 x 5,
 * pad cells at the sides and below, and an outer ring of nodes around the grid. A build may also
 * rewrite foreground_z_max and the electrode elevations, so the failure tests check that these
 * inputs stay as they were. One test calls build_grid_adapted_to_electrodes directly, to hand it a
 * region of its own.
 */
#include "ert/mesh/mesh_generation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/progress_node.h"
#include "ert/model/electrode_table.h"
#include "ert/mesh/grid_adaptation.h"
#include "ert/mesh/grid_axes.h"
#include "ert/model/mesh_model.h"
#include "ert/model/run_settings.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/error_capture.h"

namespace mesh_generation_test {

namespace {

// Electrodes stay out of the ground surface unless a test says otherwise,
// so that each test's ground is the one it gives.
struct Project {
  RunSettings settings;
  SurfaceSet surfaces;
  ElectrodeTable electrodes;
  MeshModel mesh;

  Project() { settings.use_elec_in_topography = false; }

  // Sets the terrain elevation to z, so a new electrode lies on the ground by its own values; a
  // test that wants another relation edits the column afterwards. The :: is needed because this
  // method hides the free function. A failing ASSERT leaves just this helper, and the calling test
  // goes on.
  void add_electrode(double x, double y, double z, int64_t cable = 0, int64_t id = 0, bool remote = false,
                     bool borehole = false) {
    ElectrodeRow row;
    row.x = x;
    row.y = y;
    row.z = z;
    row.terrain_elevation = z;
    row.remote = remote ? 1 : 0;
    row.borehole = borehole ? 1 : 0;
    row.cable_index = cable;
    row.electrode_id = id;
    ASSERT_TRUE(::add_electrode(electrodes, row));
  }
  void name_cables(const std::vector<std::u16string>& names) {
    ASSERT_TRUE(electrodes.cable_names.resize(names.size()));
    for (size_t i = 0; i < names.size(); ++i) electrodes.cable_names.data[i] = wstring_from_utf16(names[i]);
  }
  // The plane z = z0 + sx x, known at the corners of a square well beyond the grid.
  void add_ground_plane(double z0, double sx) {
    const double r = 500.0;
    ASSERT_TRUE(surfaces.surface_x.append(doubles({-r, r, -r, r})));
    ASSERT_TRUE(surfaces.surface_y.append(doubles({-r, -r, r, r})));
    // The heights follow the order of the x values above. With z0 = 0 and sx = 0.1 they are -50,
    // 50, -50, 50.
    ASSERT_TRUE(surfaces.surface_z.append(doubles({z0 - r * sx, z0 + r * sx, z0 - r * sx, z0 + r * sx})));
    ASSERT_TRUE(surfaces.is_topography.push_back(1));
  }
  // Uses a new node per call, so an abort in one build cannot leak into the next. The mesh and the
  // settings carry over, which the tests that build twice rely on.
  bool build() {
    ProgressNode node;
    const bool ok = build_mesh(node, settings, surfaces, electrodes, mesh);
    EXPECT_EQ(ok, !node.aborted.load()) << "a failure aborts the node, a success does not";
    return ok;
  }

  // Indices are the stored ones, counting the outer ring: 0 is a ring node, 1 the first node of
  // the grid axis.
  double coord(uint64_t a, uint64_t b, uint64_t c, uint64_t axis) const {
    return mesh.node_coordinates.at(mesh.node_index(a, b, c), axis);
  }
  // Row of the node at (x, y, z) within tol, or -1.
  int64_t find_node(double x, double y, double z, double tol = 1e-9) const {
    const Matrix& m = mesh.node_coordinates;
    for (uint64_t r = 0; r < m.rows; ++r) {
      // Tests each axis on its own and returns the first match in storage order. Because of <=, a
      // tol of 0 works and asks for exact equality.
      if (std::fabs(m.at(r, 0) - x) <= tol && std::fabs(m.at(r, 1) - y) <= tol && std::fabs(m.at(r, 2) - z) <= tol) {
        return static_cast<int64_t>(r);
      }
    }
    return -1;
  }
  // The cell whose corner-mean lies nearest to (x, y, z).
  uint64_t cell_at(double x, double y, double z) const {
    uint64_t best = 0;
    double best_d = INFINITY;
    for (uint64_t c = 0; c < mesh.cell_count(); ++c) {
      double cx = 0, cy = 0, cz = 0;
      element_centroid(mesh, c, cx, cy, cz);
      const double d = (cx - x) * (cx - x) + (cy - y) * (cy - y) + (cz - z) * (cz - z);
      // A strict comparison, so of equally near cells the one with the lowest index wins. A mesh
      // without cells gives 0, which is then no valid index.
      if (d < best_d) {
        best_d = d;
        best = c;
      }
    }
    return best;
  }
};

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

}  // namespace

TEST(BuildMesh, DefaultSettingsGiveTheDefaultGridInProjectCoordinates) {
  Project p;
  ASSERT_TRUE(p.build());
  const MeshModel& m = p.mesh;
  // Nodes per axis are cells + 3: one for the closing node and two for the ring. In x that is 20
  // foreground cells of 0.5 plus 11 pad cells on each side, 42 cells and 45 nodes; z has pads just
  // below, 10 + 11 = 21 cells.
  EXPECT_EQ(m.node_count_x, 45u);
  EXPECT_EQ(m.node_count_y, 45u);
  EXPECT_EQ(m.node_count_z, 24u);
  EXPECT_EQ(m.cell_count_x, 42u);
  EXPECT_EQ(m.cell_count_y, 42u);
  EXPECT_EQ(m.cell_count_z, 21u);
  // Axis node i at stored index i + 1; z counted from the top.
  EXPECT_DOUBLE_EQ(p.coord(1, 1, 1, 0), -32.0);
  EXPECT_DOUBLE_EQ(p.coord(43, 1, 1, 0), 42.0);
  EXPECT_DOUBLE_EQ(p.coord(1, 12, 1, 1), 0.0);
  EXPECT_DOUBLE_EQ(p.coord(1, 1, 1, 2), 0.0) << "node layer 1 is the top of the z axis";
  EXPECT_DOUBLE_EQ(p.coord(1, 1, 11, 2), -5.0);
  // Stored layer 1 is the top, 10 foreground cells lead to layer 11 at -5, and 11 pad cells reach
  // layer 22, 32 further down.
  EXPECT_DOUBLE_EQ(p.coord(1, 1, 22, 2), -37.0);
  for (uint64_t c = 0; c < m.cell_count(); ++c) {
    ASSERT_DOUBLE_EQ(m.conductivity.data[c], 0.01);
    // Chargeability is stored as the setting divided by 1000, conductivity as the reciprocal of
    // the resistivity.
    ASSERT_DOUBLE_EQ(m.chargeability.data[c], 0.01 / 1000.0);
    ASSERT_EQ(m.sensitivity.data[c], -1.0);
  }
  EXPECT_EQ(p.settings.foreground_z_min, -5.0);
  EXPECT_EQ(values_of(p.settings.foreground_z_max), std::vector<double>{0.0});
}

TEST(BuildMesh, CellsListTheUpperFaceFirstAndLayerZeroIsTheHighest) {
  Project p;
  ASSERT_TRUE(p.build());
  const MeshModel& m = p.mesh;
  for (uint64_t k = 0; k < m.cell_count_z; ++k) {
    for (uint64_t j = 0; j < m.cell_count_y; ++j) {
      for (uint64_t i = 0; i < m.cell_count_x; ++i) {
        const uint64_t cell = m.cell_index(i, j, k);
        for (unsigned c = 0; c < 8; ++c) {
          // Compares the stored cell table with corner_node, so the two ways of finding a corner
          // cannot drift apart.
          ASSERT_EQ(static_cast<uint64_t>(m.cells.at(cell, c)), m.corner_node(i, j, k, c)) << cell << " corner " << c;
        }
        // Corner 0 belongs to the upper face and corner 4 to the lower one; the strict comparison
        // also rules out cells of zero height here.
        const uint64_t upper = static_cast<uint64_t>(m.cells.at(cell, 0));
        const uint64_t lower = static_cast<uint64_t>(m.cells.at(cell, 4));
        ASSERT_GT(m.node_coordinates.at(upper, 2), m.node_coordinates.at(lower, 2));
      }
    }
  }
  double x = 0, y = 0, z_top = 0, z_next = 0;
  element_centroid(m, m.cell_index(0, 0, 0), x, y, z_top);
  element_centroid(m, m.cell_index(0, 0, 1), x, y, z_next);
  EXPECT_GT(z_top, z_next);
}

TEST(BuildMesh, ActiveFlagsMarkTheForegroundBoxAndMoveWithTheirNodes) {
  Project p;
  ASSERT_TRUE(p.build());
  const MeshModel& m = p.mesh;
  uint64_t active = 0;
  for (uint64_t r = 0; r < m.node_count(); ++r) {
    const double x = m.node_coordinates.at(r, 0), y = m.node_coordinates.at(r, 1), z = m.node_coordinates.at(r, 2);
    // Takes the row apart with x running fastest, then y, then z. In the 45 x 45 x 24 grid row
    // 2577 gives a = 12, b = 12, c = 1, the foreground corner at (0, 0, 0).
    const uint64_t a = r % m.node_count_x, b = (r / m.node_count_x) % m.node_count_y,
                   c = r / (m.node_count_x * m.node_count_y);
    // Ring nodes need their own test: without electrodes they sit at the foreground minima (0, 0,
    // -5), which the coordinate check alone would count as inside.
    const bool ring = a == 0 || b == 0 || c == 0 || a == m.node_count_x - 1 || b == m.node_count_y - 1 ||
                      c == m.node_count_z - 1;
    const bool inside = !ring && x >= 0 && x <= 10 && y >= 0 && y <= 10 && z >= -5 && z <= 0;
    ASSERT_EQ(m.node_type.data[r], inside ? 1 : 0) << "node " << r;
    active += m.node_type.data[r];
  }
  // Both ends of the foreground count: 10 / 0.5 + 1 = 21 nodes in x and y, 5 / 0.5 + 1 = 11 in z.
  EXPECT_EQ(active, 21u * 21u * 11u);
}

TEST(BuildMesh, BadNodeSizesFailCleanlyAndKeepTheProject) {
  struct Case {
    const char* name;
    std::vector<double> x, y, z;
  };
  const std::vector<Case> cases = {
      {"zero x size", {0}, {0.5}, {0.5}},
      {"negative y size", {0.5}, {-1}, {0.5}},
      {"empty z list", {0.5}, {0.5}, {}},
      {"NaN size", {0.5, NAN}, {0.5}, {0.5}},
  };
  for (const Case& c : cases) {
    Project p;
    p.add_electrode(1, 1, 0);
    // A good build comes first, so that there is a mesh which the failing build could destroy.
    ASSERT_TRUE(p.build());
    const uint64_t nodes = p.mesh.node_count();
    p.settings.dim_grid_x = doubles(c.x);
    p.settings.dim_grid_y = doubles(c.y);
    p.settings.dim_grid_z = doubles(c.z);
    ErrorCapture capture;
    EXPECT_FALSE(p.build()) << c.name;
    EXPECT_TRUE(contains(capture.text(), "ERR: Error: Bad Parameter\r\n")) << c.name << capture.text();
    EXPECT_EQ(p.mesh.node_count(), nodes) << c.name << ": the previous mesh stays";
    EXPECT_EQ(p.electrodes.z.data[0], 0.0) << c.name;
  }
}

TEST(BuildMesh, FlatForegroundFailsWithTheZMessage) {
  Project p;
  // The foreground top is 0 by default, so this leaves no height to divide into cells. Nothing was
  // built before, hence the node count of 0 below.
  p.settings.foreground_z_min = 0.0;
  ErrorCapture capture;
  EXPECT_FALSE(p.build());
  EXPECT_TRUE(contains(capture.text(), "ERR: Error: Mesh is needing more elements in the Z axis\r\n"))
      << capture.text();
  EXPECT_EQ(p.mesh.node_count(), 0u);
}

TEST(BuildGridAdaptedToElectrodes, ForegroundCollapsedToOneNodeFailsWithTheXMessage) {
  // Steps of 0.5 vanish next to 1e20: every x node is the same value.
  RunSettings settings;
  SurfaceSet surfaces;
  ElectrodeTable electrodes;
  MeshModel mesh;
  MeshRegion region;
  ASSERT_TRUE(mesh_region_from_settings(region, settings));
  // Doubles near 1e20 are 16384 apart, so adding 0.5 changes nothing and the axis gets no second
  // distinct node.
  region.x_min = 1e20;
  region.x_breaks.release();
  ProgressNode node;
  ErrorCapture capture;
  EXPECT_FALSE(build_grid_adapted_to_electrodes(node, settings, surfaces, electrodes, mesh, region));
  EXPECT_EQ(capture.text(), "ERR: Error: Mesh is needing more elements in the X axis\r\n");
  EXPECT_TRUE(node.aborted.load());
  // The region was filled by this test and not by build_mesh, so its axes are released here.
  destroy_grid_axes(region);
}

TEST(BuildMesh, TopographyMovesTheForegroundTopAndSaysSo) {
  struct Case {
    const char* name;
    double ground;
    std::string from_to;
  };
  const std::vector<Case> cases = {
      {"raised", 2.0, "From 0 To 2\r\n"},
      {"lowered", -2.0, "From 0 To -2\r\n"},
  };
  for (const Case& c : cases) {
    Project p;
    p.add_ground_plane(c.ground, 0.0);
    ErrorCapture capture;
    ASSERT_TRUE(p.build()) << c.name;
    const std::string out = capture.text();
    EXPECT_TRUE(contains(out, "Updating foreground_z_max because the Topography\r\n")) << c.name << out;
    EXPECT_TRUE(contains(out, c.from_to)) << c.name << out;
    EXPECT_FALSE(contains(out, "foreground_z_min")) << c.name << ": the bottom stays";
    EXPECT_EQ(values_of(p.settings.foreground_z_max), std::vector<double>{c.ground}) << c.name;
    EXPECT_EQ(p.settings.foreground_z_min, -5.0) << c.name;
    // Index 20 lies within the foreground, which spans 12 to 32, and layer 1 is its top.
    EXPECT_NEAR(p.coord(20, 20, 1, 2), c.ground, 1e-9) << c.name << ": the top follows the ground";
  }
}

TEST(BuildMesh, NoUpdatingLinesWhenTheForegroundStays) {
  Project p;
  // The ground coincides with the default foreground top of 0, so there is a surface but no change
  // to announce.
  p.add_ground_plane(0.0, 0.0);
  ErrorCapture capture;
  ASSERT_TRUE(p.build());
  EXPECT_FALSE(contains(capture.text(), "Updating")) << capture.text();
}

TEST(BuildMesh, ElectrodesTakeTheGroundElevationUnlessBuriedOrBelowAnother) {
  Project p;
  p.settings.update_z_surface_electrodes = true;
  p.settings.use_elec_in_topography = false;
  // Ground height is 0.1 x, so the expected elevations are 0.2 at x = 2, 0.4 at x = 4 and 0.6 at x
  // = 6.
  p.add_ground_plane(0.0, 0.1);
  p.add_electrode(2, 5, 0);   // on the ground
  p.add_electrode(4, 5, -3);  // buried
  // Index 1 is the electrode just added. The helper had set its terrain elevation to -3, so the
  // next line puts that back to 0, above the electrode. The build then updates the terrain
  // elevation but leaves z alone.
  p.electrodes.borehole.data[1] = 1;
  p.electrodes.terrain_elevation.data[1] = 0;
  p.add_electrode(6, 5, 0);    // on the ground, above the next one
  p.add_electrode(6, 5, -1);   // on the ground by its own values, below the previous one
  ErrorCapture capture;  // the sloping ground moves the foreground top
  ASSERT_TRUE(p.build());
  const ElectrodeTable& e = p.electrodes;
  EXPECT_NEAR(e.z.data[0], 0.2, 1e-9);
  EXPECT_NEAR(e.terrain_elevation.data[0], 0.2, 1e-9);
  EXPECT_EQ(e.z.data[1], -3.0) << "a buried electrode keeps its depth";
  EXPECT_NEAR(e.terrain_elevation.data[1], 0.4, 1e-9);
  EXPECT_NEAR(e.z.data[2], 0.6, 1e-9);
  EXPECT_EQ(e.z.data[3], -1.0) << "below another electrode at the same spot";
  EXPECT_NEAR(e.terrain_elevation.data[3], 0.6, 1e-9);
}

TEST(BuildMesh, ElectrodeTableUntouchedWhenNothingChanged) {
  Project p;
  p.add_electrode(1.3, 2.7, 0);
  const double* z_before = p.electrodes.z.data;
  ASSERT_TRUE(p.build());
  // Compares the address and not the values: an updated copy swapped in with equal contents would
  // go unnoticed otherwise.
  EXPECT_EQ(p.electrodes.z.data, z_before) << "the column is not replaced";
  EXPECT_EQ(p.electrodes.z.data[0], 0.0);
}

TEST(BuildMesh, NodesSnapOntoElectrodes) {
  Project p;
  p.settings.adapt_grid_to_electrodes = true;
  // With nodes 0.5 apart the nearest one to (1.1, 2.2, 0) is (1.0, 2.0, 0), and (3.3, 4.4, -0.7)
  // takes (3.5, 4.5, -0.5). Those two spots must be empty afterwards.
  p.add_electrode(1.1, 2.2, 0);
  p.add_electrode(3.3, 4.4, -0.7);
  p.add_electrode(6.2, 6.2, 0);  // two at one spot share a node
  p.add_electrode(6.2, 6.2, 0);
  ErrorCapture capture;
  ASSERT_TRUE(p.build());
  EXPECT_FALSE(contains(capture.text(), "Warning")) << capture.text();
  EXPECT_GE(p.find_node(1.1, 2.2, 0), 0);
  EXPECT_GE(p.find_node(3.3, 4.4, -0.7), 0);
  EXPECT_GE(p.find_node(6.2, 6.2, 0), 0);
  EXPECT_LT(p.find_node(1.0, 2.0, 0), 0) << "the nearest node moved";
  EXPECT_LT(p.find_node(3.5, 4.5, -0.5), 0);
  EXPECT_GE(p.find_node(1.5, 2.0, 0), 0) << "its neighbour stays";
}

TEST(BuildMesh, ElectrodesTooCloseLeaveTheirNodeAndAreListed) {
  Project p;
  p.settings.adapt_grid_to_electrodes = true;
  p.name_cables({u"North", u"South"});
  p.add_electrode(1.1, 2.2, 0, 0, 0);
  // This electrode and the next both have (5.0, 5.0, 0) as their nearest node but stand at
  // different spots. One node cannot serve both, so it stays put and both are listed. Messages
  // print the id plus one: ids 4 and 6 show up as 5 and 7.
  p.add_electrode(5.0, 5.0, 0, 0, 4);
  p.add_electrode(5.1, 5.0, 0, 1, 6);
  ErrorCapture capture;
  ASSERT_TRUE(p.build());
  const std::string out = capture.text();
  const size_t warn = out.find(
      "Warning: Electrodes are too close to adapt grid to electrodes or their arrangement could cause numerical "
      "instability!\r\n");
  const size_t head = out.find("Following electrodes will be adapted to grid:\r\n");
  const size_t first = out.find("Cable: North, Electrode: 5\r\n");
  const size_t second = out.find("Cable: South, Electrode: 7\r\n");
  ASSERT_NE(warn, std::string::npos) << out;
  ASSERT_NE(head, std::string::npos) << out;
  ASSERT_NE(first, std::string::npos) << out;
  ASSERT_NE(second, std::string::npos) << out;
  // The order counts, since the list makes sense just below its heading.
  EXPECT_TRUE(warn < head && head < first && first < second) << out;
  EXPECT_GE(p.find_node(5.0, 5.0, 0), 0) << "the shared node stays";
  EXPECT_LT(p.find_node(5.1, 5.0, 0), 0);
  EXPECT_GE(p.find_node(1.1, 2.2, 0), 0) << "the others still move their nodes";
}

TEST(BuildMesh, RemoteElectrodesMayTakePadNodesOthersOnlyForegroundNodes) {
  Project p;
  p.settings.adapt_grid_to_electrodes = true;
  // Sits on a node already and is not remote, so it fixes the origin without moving anything.
  p.add_electrode(2, 2, 0);
  p.add_electrode(29, 5, -0.3, 0, 1, true);  // remote: nearest pad node x = 30
  // Pad node x = 30 is only 1 away and the foreground edge 19 away, yet the edge node is taken
  // because this electrode is not remote.
  p.add_electrode(29, 7, 0);                 // not remote: the foreground edge x = 10
  ASSERT_TRUE(p.build());
  EXPECT_GE(p.find_node(29, 5, -0.3), 0);
  EXPECT_LT(p.find_node(30, 5, -0.5), 0);
  EXPECT_GE(p.find_node(29, 7, 0), 0);
  EXPECT_LT(p.find_node(10, 7, 0), 0) << "the foreground node moved out to the electrode";
  EXPECT_GE(p.find_node(30, 7, 0), 0) << "the pad node stays";
}

TEST(BuildMesh, FarFromTheCoordinateOriginTheGridKeepsItsSpacing) {
  // Both values are exact in binary, so the inputs themselves add no rounding.
  const double e0 = 512345.25, n0 = 4987654.75;
  Project p;
  p.settings.adapt_grid_to_electrodes = true;
  p.settings.foreground_x_min = e0;
  p.settings.foreground_y_min = n0;
  p.settings.foreground_x_max = doubles({e0 + 10});
  p.settings.foreground_y_max = doubles({n0 + 10});
  p.add_electrode(e0 + 3.1, n0 + 1.7, 100, 0, 0, true);  // remote: not the origin
  p.add_electrode(e0 + 2.3, n0 + 4.9, 0);
  ASSERT_TRUE(p.build());
  // Tolerance 0 can hold because this electrode is the origin: its local coordinates are 0, and
  // adding the origin back returns the same values.
  EXPECT_GE(p.find_node(e0 + 2.3, n0 + 4.9, 0, 0.0), 0) << "snapped exactly onto the origin electrode";
  // Near 5e6 doubles lie about 1e-9 apart, so the default tolerance would be too tight for a
  // coordinate that has been shifted to the origin and back.
  EXPECT_GE(p.find_node(e0 + 5.0, n0 + 5.0, -5.0, 1e-6), 0);
  // Neighbouring nodes 0.5 m apart along x, in project coordinates.
  const double dx = p.coord(30, 20, 5, 0) - p.coord(29, 20, 5, 0);
  EXPECT_NEAR(dx, 0.5, 1e-6);
  EXPECT_NEAR(p.coord(12, 12, 1, 0), e0, 1e-6);
}

TEST(BuildMesh, OriginIsTheFirstElectrodeThatIsNotRemote) {
  // The outer-ring nodes keep local coordinates 0, so they show the origin.
  struct Case {
    const char* name;
    bool with_electrodes;
    double x, y, z;
  };
  const std::vector<Case> cases = {
      {"first electrodes remote", true, 1.0, 0.5, 0.25},
      {"no electrode: the foreground minima", false, 0.0, 0.0, -5.0},
  };
  for (const Case& c : cases) {
    Project p;
    if (c.with_electrodes) {
      p.add_electrode(100, 100, 50, 0, 0, true);
      // The remote electrode in front is passed over, and the later one at x = 2 shows that the
      // first match is kept.
      p.add_electrode(1.0, 0.5, 0.25);
      p.add_electrode(2.0, 0.5, 0.25);
    }
    ASSERT_TRUE(p.build()) << c.name;
    EXPECT_EQ(p.coord(0, 0, 0, 0), c.x) << c.name;
    EXPECT_EQ(p.coord(0, 0, 0, 1), c.y) << c.name;
    EXPECT_EQ(p.coord(0, 0, 0, 2), c.z) << c.name;
    // Stored index 12 is the foreground minimum, after the ring node and 11 pad nodes. The origin
    // is a matter of calculation and must not shift the grid.
    EXPECT_NEAR(p.coord(12, 12, 1, 0), 0.0, 1e-12) << c.name << ": the grid itself stays where the settings put it";
  }
}

TEST(BuildMesh, BackgroundLayersFillFromTheGroundDown) {
  Project p;
  p.settings.background_res = doubles({100, 10, 1});  // the third has no surface below
  p.settings.background_ip = doubles({20, 40});
  ASSERT_TRUE(p.build());
  const MeshModel& m = p.mesh;
  // One probe in each layer: resistivities 100 and 10 become conductivities 0.01 and 0.1, and the
  // settings 20 and 40 become 0.02 and 0.04.
  const uint64_t above = p.cell_at(5, 5, -1);
  const uint64_t below = p.cell_at(5, 5, -10);
  EXPECT_DOUBLE_EQ(m.conductivity.data[above], 0.01);
  EXPECT_DOUBLE_EQ(m.conductivity.data[below], 0.1);
  EXPECT_DOUBLE_EQ(m.chargeability.data[above], 0.02);
  EXPECT_DOUBLE_EQ(m.chargeability.data[below], 0.04);
  EXPECT_DOUBLE_EQ(m.conductivity.data[p.cell_at(-30, 5, -36)], 0.1) << "deepest pad cell";
}

TEST(BuildMesh, AnomalyBoxesSetTheStartingModel) {
  Project p;
  p.settings.res_anomaly.set = true;
  p.settings.ip_anomaly.set = true;
  ASSERT_TRUE(p.settings.res_anomaly.resize(1, 8));
  ASSERT_TRUE(p.settings.ip_anomaly.resize(1, 8));
  // A row holds a flag, then lower and upper limits for x, y and z, then the value. Here
  // resistivity 10 fills x and y from 2 to 4 and z from -2 to -1, giving a conductivity of 1 / 10
  // = 0.1.
  const double res[8] = {0, 2, 4, 2, 4, -2, -1, 10};
  const double ip[8] = {0, 6, 8, 6, 8, -3, 0, 50};
  for (uint64_t c = 0; c < 8; ++c) {
    p.settings.res_anomaly.at(0, c) = res[c];
    p.settings.ip_anomaly.at(0, c) = ip[c];
  }
  p.add_electrode(0.2, 0.1, 0.0);  // a frame of its own: the boxes move with it
  ASSERT_TRUE(p.build());
  const MeshModel& m = p.mesh;
  EXPECT_DOUBLE_EQ(m.conductivity.data[p.cell_at(3.25, 3.25, -1.25)], 0.1);
  EXPECT_DOUBLE_EQ(m.conductivity.data[p.cell_at(5.25, 3.25, -1.25)], 0.01);
  EXPECT_DOUBLE_EQ(m.chargeability.data[p.cell_at(7.25, 7.25, -0.25)], 0.05);
  // This cell is inside the resistivity box but outside the chargeability box, so it keeps the
  // default and shows that the two tables act apart.
  EXPECT_DOUBLE_EQ(m.chargeability.data[p.cell_at(3.25, 3.25, -1.25)], 0.01 / 1000.0);
}

TEST(BuildMesh, AnomaliesToFlatGridSwitchTestsEveryBoxOnTheFlatGrid) {
  // The sloping ground bends the node columns, so flat and actual positions differ.
  const auto conductivity_with = [](double flag, bool all_flat) {
    Project p;
    p.add_ground_plane(0.0, 0.05);
    p.settings.add_anomalies_to_flat_grid = all_flat;
    EXPECT_TRUE(p.settings.res_anomaly.resize(1, 8));
    const double box[8] = {flag, 2, 6, 2, 6, -3, -0.5, 10};
    for (uint64_t c = 0; c < 8; ++c) p.settings.res_anomaly.at(0, c) = box[c];
    ErrorCapture capture;  // the ground moves the foreground top
    EXPECT_TRUE(p.build()) << capture.text();
    return values_of(p.mesh.conductivity);
  };
  const std::vector<double> flat = conductivity_with(1.0, false);
  // Needed to give the next check its meaning: if flat and bent grids selected the same cells, the
  // switch could do nothing and still pass.
  EXPECT_NE(conductivity_with(0.0, false), flat) << "the box as given follows the bent nodes";
  EXPECT_EQ(conductivity_with(0.0, true), flat);
}

// Lets allocation 1, 2, 3 and so on fail in turn until a build gets through, and after each
// failure compares the mesh, foreground top and first electrode with their earlier state. A build
// must therefore do its failing work on the side and commit at the end.
TEST(BuildMesh, AllocationFailuresLeaveTheProjectAsItWas) {
  NoInjectedFailures reset;
  Project p;
  // Coarse steps and two pads per side keep the grid small, as the loop below repeats the whole
  // build for each allocation.
  p.settings.dim_grid_x = doubles({1});
  p.settings.dim_grid_y = doubles({1});
  p.settings.dim_grid_z = doubles({1});
  p.settings.foreground_x_max = doubles({3});
  p.settings.foreground_y_max = doubles({3});
  for (Int64Array* pads : {&p.settings.pads_x_min, &p.settings.pads_x_max, &p.settings.pads_y_min,
                           &p.settings.pads_y_max, &p.settings.pads_z_min}) {
    *pads = int64s({1, 2});
  }
  p.settings.update_z_surface_electrodes = true;
  p.settings.adapt_grid_to_electrodes = true;
  ASSERT_TRUE(p.settings.res_anomaly.resize(1, 8));
  const double box[8] = {0, 0.5, 2.5, 0.5, 2.5, -3, -0.5, 10};
  for (uint64_t c = 0; c < 8; ++c) p.settings.res_anomaly.at(0, c) = box[c];
  p.add_ground_plane(0.5, 0.1);
  p.add_electrode(0.3, 1.2, 0);
  p.add_electrode(2.2, 1.7, 0);
  {
    ErrorCapture capture;
    ASSERT_TRUE(p.build());
  }
  // Recorded after one good build, so the failing runs have a finished mesh and an already moved
  // foreground top to preserve.
  const std::vector<double> nodes_before = values_of(p.mesh.node_coordinates);
  const std::vector<double> z_max_before = values_of(p.settings.foreground_z_max);
  // The first build lifted this electrode to the ground at 0.5 + 0.1 * 0.3 = 0.53. Back at 0, it
  // stays there as long as runs fail and leaves 0 when one succeeds, which the last check of the
  // test uses.
  p.electrodes.z.data[0] = 0.0;  // off the ground again: a successful run changes it
  p.electrodes.terrain_elevation.data[0] = 0.0;
  bool built = false;
  int k = 1;
  for (; k < 2000 && !built; ++k) {
    ErrorCapture capture;
    alloc_fail_nth(k);
    built = p.build();
    // Switched off before the checks, so that a failure still pending cannot strike outside the
    // build.
    alloc_fail_nth(0);
    if (built) break;
    ASSERT_EQ(values_of(p.mesh.node_coordinates), nodes_before) << "failure at allocation " << k;
    ASSERT_EQ(values_of(p.settings.foreground_z_max), z_max_before) << k;
    ASSERT_EQ(p.electrodes.z.data[0], 0.0) << k;
    ASSERT_EQ(p.electrodes.terrain_elevation.data[0], 0.0) << k;
  }
  ASSERT_TRUE(built);
  // On success k is one past the number of failed runs. The limit of 2000 just stops the loop if
  // no build ever succeeds, which the check above reports.
  EXPECT_GT(k, 20) << "the run allocates many times; each failure point was tried";
  EXPECT_NE(p.electrodes.z.data[0], 0.0);
}

TEST(BuildMesh, ElectrodesOnNodesLeaveTheGridAsItIs) {
  const auto nodes_with = [](bool adapt) {
    Project p;
    p.settings.adapt_grid_to_electrodes = adapt;
    // The three positions are multiples of 0.5 inside the foreground, each on a node of its own,
    // so there is neither a conflict nor a distance to move. The lists are compared exactly, so
    // even a rounding difference from the snapping step would show.
    p.add_electrode(1.0, 2.0, 0);
    p.add_electrode(1.5, 2.0, 0);
    p.add_electrode(4.0, 7.5, -2.5);
    EXPECT_TRUE(p.build());
    return values_of(p.mesh.node_coordinates);
  };
  EXPECT_EQ(nodes_with(true), nodes_with(false));
}

}  // namespace mesh_generation_test
