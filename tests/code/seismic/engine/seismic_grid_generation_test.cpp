// Seismic grid generation: axes, geometry, surfaces, foreground, objects,
// starting values, anomaly boxes and the renumbering from the top.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "code/seismic/engine/seismic_anomaly_boxes.h"
#include "code/seismic/engine/seismic_grid_axes.h"
#include "code/seismic/engine/seismic_grid_generation.h"
#include "code/seismic/engine/seismic_grid_geometry.h"
#include "code/seismic/engine/seismic_project.h"
#include "core/progress_node.h"
#include "seismic_test_support.h"

namespace seismic_grid_generation_test {

namespace {

using seismic_test::LogRecorder;

// Checks seismic grid generation from its single steps up to a whole run. The first tests call the
// axis, geometry and cell point functions directly with small inputs. The later ones fill a
// Project with settings, points and surfaces, call its generate, and then look at the nodes, cell
// values and log lines, and at the settings and points that the run changed in place. Many
// expected numbers rest on the default foreground, 0 to 10 in x and y and -5 to 0 in z, with cells
// of 0.5. After a whole run, k counts downwards from the top.
DoubleArray list(std::initializer_list<double> v) { return make_array<double>(v); }

std::vector<double> values_of(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// Adds one surface as scattered points. The coordinate arrays and the flag are appended together,
// so one index means the same surface in all four. Flag 1 marks a topography, 0 a layer.
void add_surface(SurfaceSet& set, std::vector<double> x, std::vector<double> y, std::vector<double> z,
                 uint8_t topography) {
  DoubleArray xs, ys, zs;
  for (double v : x) xs.push_back(v);
  for (double v : y) ys.push_back(v);
  for (double v : z) zs.push_back(v);
  set.surface_x.append(std::move(xs));
  set.surface_y.append(std::move(ys));
  set.surface_z.append(std::move(zs));
  set.is_topography.push_back(topography);
}

// A plane z = a + b x + c y given at the corners of a square well around the
// default foreground.
void add_plane(SurfaceSet& set, double a, double b, double c, uint8_t topography) {
  // The four corners lie in one plane, so linear interpolation gives a + b x + c y whichever
  // diagonal splits the square. With a = 0 and b = 0.1, the height at x = 10 is 1.
  std::vector<double> x = {-20, 30, -20, 30}, y = {-20, -20, 30, 30}, z;
  for (int p = 0; p < 4; ++p) z.push_back(a + b * x[p] + c * y[p]);
  add_surface(set, x, y, z, topography);
}

// Adds a point to group 0, which the first call names. Each per-point array gets one entry per
// call, and count is set last to match them.
void add_point(SeismicPointSet& set, double x, double y, double z, double elevation, uint8_t borehole = 0) {
  if (set.point_count() == 0) set.group_names.push_back(seismic_test::W("Rec1"));
  set.group.push_back(0);
  set.id.push_back(static_cast<int64_t>(set.point_count()));
  set.x.push_back(x);
  set.y.push_back(y);
  set.z.push_back(z);
  set.elevation.push_back(elevation);
  set.borehole.push_back(borehole);
  set.count = set.x.count;
}

// Owns all that one run reads and writes. A run may change the settings and points as well as the
// grid, so tests that compare runs use a new Project for each.
struct Project {
  SeismicSettings settings;
  SeismicPointSet sources, receivers;
  SurfaceSet surfaces;
  SeismicGrid grid;
  ProgressNode progress;
  std::vector<std::string> log;

  bool generate() {
    // The recorder lives only for this call, so log holds the lines of this run alone.
    LogRecorder recorder;
    const bool ok = generate_seismic_mesh(progress, settings, sources, receivers, surfaces, grid);
    log = recorder.taken();
    return ok;
  }
  double node(uint64_t i, uint64_t j, uint64_t k, int c) const {
    return grid.nodes.at(grid.node_index(i, j, k), static_cast<uint64_t>(c));
  }
  double vp(uint64_t i, uint64_t j, uint64_t k) const { return grid.vp.data[grid.cell_index(i, j, k)]; }
};

// ---- axes

TEST(SeismicGridAxes, SegmentsBreakPointsAndAbsorbingCells) {
  struct Case {
    const char* name;
    double start;
    std::vector<double> sizes, breaks;
    uint64_t pad;
    std::vector<double> expected;
  };
  // The last cell before a break point takes up the remainder: the axis goes from 1 straight to
  // 2.4 and leaves no cell of 0.4. Without break points the start gets one cell on either side, 3
  // - 0.5 and 3 + 2. Absorbing cells repeat the first size on the left and the last size on the
  // right.
  const std::vector<Case> cases = {
      {"uneven last cell", 0, {1}, {2.4}, 0, {0, 1, 2.4}},
      {"no break point", 3, {0.5, 2}, {}, 0, {2.5, 3, 5}},
      {"two segments", 0, {1, 0.5}, {2, 3}, 0, {0, 1, 2, 2.5, 3}},
      {"absorbing cells", 0, {1, 0.5}, {2, 3}, 2, {-2, -1, 0, 1, 2, 2.5, 3, 3.5, 4}},
  };
  for (const Case& c : cases) {
    SeismicSettings s;
    s.dim_grid_x = DoubleArray();
    for (double v : c.sizes) s.dim_grid_x.push_back(v);
    s.adsorbing_layer_num = c.pad;
    GridBounds b;
    b.x_min = c.start;
    for (double v : c.breaks) b.x_max.push_back(v);
    b.y_max = list({10});
    DoubleArray x, y;
    ASSERT_TRUE(build_horizontal_axes(s, x, y, b)) << c.name;
    EXPECT_EQ(values_of(x), c.expected) << c.name;
  }
}

TEST(SeismicGridAxes, DefaultSettingsGive21By21By11Nodes) {
  SeismicSettings s;
  GridBounds b;
  b.x_max = list({10});
  b.y_max = list({10});
  b.z_min = -5;
  b.z_max = list({0});
  DoubleArray x, y, z;
  ASSERT_TRUE(build_horizontal_axes(s, x, y, b));
  ASSERT_TRUE(build_vertical_axis(s, z, b));
  EXPECT_EQ(x.count, 21u);
  EXPECT_EQ(y.count, 21u);
  EXPECT_EQ(z.count, 11u);
  // An estimate may be too high but must not fall below the nodes really built: 10 / 0.5 + 1 = 21
  // across and 5 / 0.5 + 1 = 11 down.
  EXPECT_GE(estimate_horizontal_nodes(s, b, false), 21u);
  EXPECT_GE(estimate_vertical_nodes(s, b), 11u);
}

TEST(SeismicGridAxes, PadAxisSortsAndDropsRepeatedNodes) {
  DoubleArray axis = list({0, 1, 1, 2});
  // One cell of the first size, 0.5, goes in front and two of the last size, 1, go behind. The
  // repeated 1 is dropped, as it would make a cell of zero width.
  ASSERT_TRUE(pad_axis(1, 2, list({0.5, 1}), axis));
  EXPECT_EQ(values_of(axis), (std::vector<double>{-0.5, 0, 1, 2, 3, 4}));
}

// ---- geometry

TEST(SeismicGridGeometry, OneSurfaceShiftsEveryNodeOfItsColumn) {
  DoubleArray x = list({0, 1, 2}), y = list({0, 1}), z = list({-2, -1, 0});
  Int64Array levels = make_array<int64_t>({2});
  MatrixArray offsets;
  Matrix m;
  m.resize(3, 2);
  for (uint64_t c = 0; c < 6; ++c) m.data[c] = 0.1 * static_cast<double>(c);
  offsets.append(std::move(m));
  ProgressNode progress;
  SeismicGrid grid;
  ASSERT_TRUE(build_grid_geometry(progress, grid, x, y, z, levels, offsets));
  EXPECT_EQ(grid.cx * grid.cy * grid.cz, 2u * 1u * 2u);
  for (uint64_t k = 0; k < 3; ++k)
    for (uint64_t j = 0; j < 2; ++j)
      for (uint64_t i = 0; i < 3; ++i) {
        const uint64_t n = grid.node_index(i, j, k);
        EXPECT_EQ(grid.nodes.at(n, 0), x.data[i]);
        EXPECT_EQ(grid.nodes.at(n, 1), y.data[j]);
        EXPECT_EQ(grid.nodes.at(n, 2), z.data[k] + 0.1 * static_cast<double>(i + 3 * j));
      }
  // Upper face (k + 1) first while building.
  EXPECT_EQ(grid.cells.at(0, 0), static_cast<double>(grid.node_index(0, 0, 1)));
  // Slot 3 ends the upper face and slot 4 starts the lower one. A whole run renumbers from the
  // top, after which slots 0 to 3 belong to k and not to k + 1.
  EXPECT_EQ(grid.cells.at(0, 3), static_cast<double>(grid.node_index(1, 1, 1)));
  EXPECT_EQ(grid.cells.at(0, 4), static_cast<double>(grid.node_index(0, 0, 0)));
  EXPECT_TRUE(progress_is_complete(progress));
}

TEST(SeismicGridGeometry, TouchingSurfacesAndBadLevelsAreRefused) {
  DoubleArray x = list({0, 1}), y = list({0, 1}), z = list({-2, -1, 0});
  struct Case {
    const char* name;
    std::vector<int64_t> levels;
    double touch;  // offset of the upper surface at column (1, 1)
    const char* line;
  };
  const std::vector<Case> cases = {
      {"touching", {0, 2}, -2.0, "ERR: Error: Topographic Surfuces are Crossing"},
      {"levels not increasing", {2, 2}, 0.0, "ERR: Error: Bad Parameter"},
      {"one level for two surfaces", {0}, 0.0, "ERR: Error: Bad Parameter"},
  };
  for (const Case& c : cases) {
    MatrixArray offsets;
    for (int s = 0; s < 2; ++s) {
      Matrix m;
      m.resize(2, 2);
      m.fill(0.0);
      // Level 2 is at z = 0, so an offset of -2 brings the upper surface to -2 here, exactly the
      // height of the lower surface at level 0. Equal heights already count as crossing.
      if (s == 1) m.at(1, 1) = c.touch;
      offsets.append(std::move(m));
    }
    Int64Array levels;
    for (int64_t l : c.levels) levels.push_back(l);
    ProgressNode progress;
    SeismicGrid grid;
    LogRecorder log;
    EXPECT_FALSE(build_grid_geometry(progress, grid, x, y, z, levels, offsets)) << c.name;
    EXPECT_EQ(log.taken(), std::vector<std::string>{c.line}) << c.name;
    EXPECT_TRUE(progress_is_aborted(progress)) << c.name;
  }
}

TEST(SeismicGridGeometry, CellPointAtFractionIsTrilinear) {
  // Corners 0 to 3 are the upper face. One step is a thirtieth of an edge, so 0.1 on this cube of
  // edge 3: index 2 gives x = 0.2, and index 7, raised to 8 for an upper corner, gives z = 0.8.
  const CellPoint cube[8] = {{0, 0, 3}, {3, 0, 3}, {0, 3, 3}, {3, 3, 3}, {0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {3, 3, 0}};
  CellPoint p;
  cell_point_at_fraction(2, 5, 7, 0, cube, p);  // upper corner: c + 1
  EXPECT_DOUBLE_EQ(p.x, 0.2);
  EXPECT_DOUBLE_EQ(p.y, 0.5);
  EXPECT_DOUBLE_EQ(p.z, 0.8);
  cell_point_at_fraction(2, 5, 7, 7, cube, p);  // lower face, a + 1, b + 1
  EXPECT_DOUBLE_EQ(p.x, 0.3);
  EXPECT_DOUBLE_EQ(p.y, 0.6);
  EXPECT_DOUBLE_EQ(p.z, 0.7);
}

// ---- whole generation

TEST(SeismicGridGeneration, DefaultsGiveARegularBoxNumberedFromTheTop) {
  Project p;
  ASSERT_TRUE(p.generate()) << ::testing::PrintToString(p.log);
  EXPECT_EQ(p.grid.nx, 21u);
  EXPECT_EQ(p.grid.ny, 21u);
  EXPECT_EQ(p.grid.nz, 11u);
  EXPECT_EQ(p.grid.cx, 20u);
  EXPECT_EQ(p.grid.cy, 20u);
  EXPECT_EQ(p.grid.cz, 10u);
  EXPECT_TRUE(p.log.empty()) << ::testing::PrintToString(p.log);
  for (uint64_t k = 0; k < 11; ++k) {
    EXPECT_DOUBLE_EQ(p.node(3, 4, k, 0), 1.5);
    EXPECT_DOUBLE_EQ(p.node(3, 4, k, 1), 2.0);
    EXPECT_DOUBLE_EQ(p.node(3, 4, k, 2), -0.5 * static_cast<double>(k));
  }
  for (uint64_t c = 0; c < p.grid.vp.count; ++c) {
    ASSERT_EQ(p.grid.vp.data[c], 200.0);
    ASSERT_EQ(p.grid.vs.data[c], 100.0);
    ASSERT_EQ(p.grid.density.data[c], 1500.0);
  }
  for (uint64_t n = 0; n < p.grid.foreground.count; ++n) ASSERT_EQ(p.grid.foreground.data[n], 1);
  // Corner slots: (i,j,k), (i+1,j,k), (i,j+1,k), (i+1,j+1,k), then k + 1.
  const uint64_t cell = p.grid.cell_index(2, 3, 4);
  for (unsigned t = 0; t < 8; ++t) {
    // The bits of t choose the corner: bit 0 adds to i, bit 1 to j and bit 2 to k. Slot 5, for
    // example, is node (3, 3, 5).
    const uint64_t n = p.grid.node_index(2 + (t & 1u), 3 + ((t >> 1) & 1u), 4 + ((t >> 2) & 1u));
    EXPECT_EQ(p.grid.cells.at(cell, t), static_cast<double>(n)) << t;
  }
  EXPECT_EQ(values_of(p.settings.foreground_z_max), std::vector<double>{0});
  EXPECT_EQ(p.settings.foreground_z_min, -5);
}

TEST(SeismicGridGeneration, FirstSourceIsTheOriginAndNodesComeBackInProjectCoordinates) {
  Project p;
  p.settings.foreground_x_min = 1000;
  p.settings.foreground_x_max = list({1010});
  p.settings.foreground_y_min = 2000;
  p.settings.foreground_y_max = list({2010});
  p.settings.foreground_z_min = 95;
  p.settings.foreground_z_max = list({100});
  p.settings.update_z_surface_obj = false;
  p.settings.adapt_grid_to_obj = false;
  p.settings.use_obj_in_topography = false;
  add_point(p.sources, 1002, 2003, 100, 100);
  add_point(p.receivers, 1005, 2005, 100, 100);
  ASSERT_TRUE(p.generate()) << ::testing::PrintToString(p.log);
  // Were the shift to the first source left in, x would be 1000 - 1002 = -2 here.
  EXPECT_DOUBLE_EQ(p.node(0, 0, 0, 0), 1000);
  EXPECT_DOUBLE_EQ(p.node(20, 20, 10, 1), 2010);
  EXPECT_DOUBLE_EQ(p.node(0, 0, 0, 2), 100);
  EXPECT_DOUBLE_EQ(p.node(0, 0, 10, 2), 95);
}

TEST(SeismicGridGeneration, FlatGridIgnoresSurfacesAndKeepsTheForeground) {
  Project p;
  p.settings.flat_grid = true;
  add_plane(p.surfaces, 3, 0.1, 0, 1);
  ASSERT_TRUE(p.generate());
  EXPECT_TRUE(p.log.empty()) << ::testing::PrintToString(p.log);
  EXPECT_EQ(values_of(p.settings.foreground_z_max), std::vector<double>{0});
  EXPECT_DOUBLE_EQ(p.node(20, 0, 0, 2), 0);
  EXPECT_EQ(p.grid.nz, 11u);
}

TEST(SeismicGridGeneration, TopographyMovesTheForegroundTopAndIsLogged) {
  {  // above the top: only the last break point rises
    Project p;
    add_plane(p.surfaces, 2, 0, 0, 1);
    ASSERT_TRUE(p.generate()) << ::testing::PrintToString(p.log);
    ASSERT_EQ(p.log.size(), 2u) << ::testing::PrintToString(p.log);
    EXPECT_EQ(p.log[0], "LOG: Updating foreground_z_max because the Topography");
    EXPECT_EQ(p.log[1].rfind("LOG: From 0 To 2", 0), 0u) << p.log[1];
    ASSERT_EQ(p.settings.foreground_z_max.count, 1u);
    EXPECT_NEAR(p.settings.foreground_z_max.data[0], 2, 1e-9);
    EXPECT_EQ(p.settings.foreground_z_min, -5);
    EXPECT_NEAR(p.node(5, 5, 0, 2), 2, 1e-9);
  }
  {  // below: the break points above it and the bottom go down as well
    Project p;
    // The top falls from 0 to -4, and the same 4 is taken from the other limits: -3 becomes -7 and
    // the bottom goes from -5 to -9. Moving the top alone would put it below the break point at
    // -3.
    p.settings.foreground_z_max = list({-3, 0});
    add_plane(p.surfaces, -4, 0, 0, 1);
    ASSERT_TRUE(p.generate()) << ::testing::PrintToString(p.log);
    ASSERT_EQ(p.log.size(), 4u) << ::testing::PrintToString(p.log);
    EXPECT_EQ(p.log[0], "LOG: Updating foreground_z_max because the Topography");
    EXPECT_EQ(p.log[1].rfind("LOG: From -3\t0 To -7", 0), 0u) << p.log[1];
    EXPECT_EQ(p.log[2], "LOG: Updating foreground_z_min because the Topography");
    EXPECT_EQ(p.log[3].rfind("LOG: From -5 To -9", 0), 0u) << p.log[3];
    ASSERT_EQ(p.settings.foreground_z_max.count, 2u);
    EXPECT_NEAR(p.settings.foreground_z_max.data[0], -7, 1e-9);
    EXPECT_NEAR(p.settings.foreground_z_max.data[1], -4, 1e-9);
    EXPECT_NEAR(p.settings.foreground_z_min, -9, 1e-9);
  }
}

TEST(SeismicGridGeneration, WithoutFlatBottomTheBottomFollowsTheHighestSurface) {
  Project p;
  p.settings.flat_z_bottom = false;
  p.settings.depth_of_investigation = list({3});
  add_plane(p.surfaces, 0, 0.1, 0, 1);
  ASSERT_TRUE(p.generate()) << ::testing::PrintToString(p.log);
  EXPECT_EQ(p.grid.nz, 7u);
  for (uint64_t i : {0u, 10u, 20u}) {
    // Node i is at x = 0.5 * i, so column 20 has its top at 1 and its bottom at -2. Each column is
    // 3 deep, which makes 6 layers of 0.5 and the 7 nodes above.
    const double top = 0.1 * 0.5 * static_cast<double>(i);
    EXPECT_NEAR(p.node(i, 3, 0, 2), top, 1e-9) << i;
    EXPECT_NEAR(p.node(i, 3, 6, 2), top - 3, 1e-9) << i;
  }
}

TEST(SeismicGridGeneration, SecondTopographyFlagIsALayerWithOneWarning) {
  Project p;
  add_plane(p.surfaces, 0, 0, 0, 1);
  add_plane(p.surfaces, -2.5, 0, 0, 1);
  ASSERT_TRUE(p.generate()) << ::testing::PrintToString(p.log);
  EXPECT_EQ(p.log, std::vector<std::string>{"LOG: Warning: Topografy on surface already definded, skipped"});
}

TEST(SeismicGridGeneration, LayerTouchingTheTopographyIsACrossing) {
  Project p;
  for (int s = 0; s < 3; ++s) p.grid.vp.push_back(7.0);  // what the project had
  add_plane(p.surfaces, 0, 0, 0, 1);
  // The layer lies at -1 in the corners and rises to 0 at (5, 5), so it meets the topography in
  // one point, which falls on grid node (10, 10).
  add_surface(p.surfaces, {-20, 30, -20, 30, 5}, {-20, -20, 30, 30, 5}, {-1, -1, -1, -1, 0}, 0);
  EXPECT_FALSE(p.generate());
  EXPECT_EQ(p.log, std::vector<std::string>{
                       "ERR: Error: Topography is crossing in x=       5.000000 y=       5.000000 z=       5.000000"});
  EXPECT_TRUE(progress_is_aborted(p.progress));
  // A failed run must leave the values that the caller's grid already had.
  EXPECT_EQ(values_of(p.grid.vp), (std::vector<double>{7, 7, 7}));
}

TEST(SeismicGridGeneration, ImpossibleSizesFailWithMemoryBeforeAnyAxisLoop) {
  struct Case {
    const char* name;
    double size;
    uint64_t pad;
  };
  // Cells of 1e-9 over a length of 10 are 1e10 cells, and 2^60 absorbing cells on both sides add
  // 2^61. Sizes like these have to be refused before an axis is filled, and nx must still be 0.
  const std::vector<Case> cases = {{"tiny cells", 1e-9, 0}, {"huge absorbing count", 0.5, uint64_t{1} << 60}};
  for (const Case& c : cases) {
    Project p;
    p.settings.dim_grid_x = list({c.size});
    p.settings.adsorbing_layer_num = c.pad;
    EXPECT_FALSE(p.generate()) << c.name;
    EXPECT_EQ(p.log, std::vector<std::string>{"ERR: Error: Memory"}) << c.name;
    EXPECT_EQ(p.grid.nx, 0u) << c.name;
  }
}

TEST(SeismicGridGeneration, AnomalyBoxCoveringCellsWhollyOrByHalf) {
  Project p;
  Matrix& t = p.settings.vp_anomaly;
  t.resize(1, 8);
  // The row holds the flat grid flag, the lower and upper limits in x, y and z, and the value. In
  // x and y the box covers cells 0 and 1 whole, while its top at -2.25 cuts layer 4 in the middle.
  const double row[8] = {1, 0, 1, 0, 1, -5, -2.25, 1000};
  for (uint64_t c = 0; c < 8; ++c) t.at(0, c) = row[c];
  ASSERT_TRUE(p.generate()) << ::testing::PrintToString(p.log);
  // Cell layers from the top: 0 .. 4 above -2.5, 5 .. 9 below it.
  EXPECT_EQ(p.vp(1, 1, 9), 1000.0);
  EXPECT_EQ(p.vp(0, 1, 5), 1000.0);
  EXPECT_EQ(p.vp(3, 3, 9), 200.0);
  EXPECT_EQ(p.vp(1, 1, 3), 200.0);
  // The cell from -2.5 to -2 is half covered: 15 of its 29 sampled slices.
  const double half = p.vp(1, 1, 4);
  // The mean over the sampled slices is 17800 / 29, about 613.8, and not the 600 of an exact half.
  // The next line keeps the two apart.
  EXPECT_NEAR(half, (15.0 * 1000 + 14.0 * 200) / 29.0, 1e-9);
  EXPECT_NE(half, (1000.0 + 200.0) / 2.0);
}

TEST(SeismicGridGeneration, AnomaliesOnTheFlatGridWhenAskedForAll) {
  // The box goes onto the flat grid either by the flag in its own row or by the setting for all
  // rows. With neither it is laid on the tilted grid, whose top climbs from 0 to 2 across the
  // foreground, and so reaches other cells.
  auto run = [](double flag, bool all_flat) {
    Project p;
    add_plane(p.surfaces, 0, 0.2, 0, 1);
    p.settings.add_anomalies_to_flat_grid = all_flat;
    Matrix& t = p.settings.vp_anomaly;
    t.resize(1, 8);
    const double row[8] = {flag, 2, 6, 2, 6, -3, -1, 900};
    for (uint64_t c = 0; c < 8; ++c) t.at(0, c) = row[c];
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda must
    // return one.
    EXPECT_TRUE(p.generate());
    return values_of(p.grid.vp);
  };
  const std::vector<double> flat = run(1, false);
  EXPECT_EQ(run(0, true), flat);
  EXPECT_NE(run(0, false), flat);
}

TEST(SeismicGridGeneration, ReceiversSharingANodeLeaveItAndAreLogged) {
  Project p;
  // Both receivers are nearest to node (10, 10) at (5, 5). One node cannot move to two places, so
  // it moves to neither and the log names both points.
  add_point(p.receivers, 5.1, 5.1, 0, 0);
  add_point(p.receivers, 5.2, 5.0, 0, 0);
  ASSERT_TRUE(p.generate()) << ::testing::PrintToString(p.log);
  EXPECT_EQ(p.log, (std::vector<std::string>{
                       "LOG: Warning: Object are too close to adapt grid to electrodes or their arrangement could "
                       "cause numerical instability!",
                       "LOG: Following Object will be adapted to grid:", "LOG: Group: Rec1, Electrode: 1",
                       "LOG: Group: Rec1, Electrode: 2"}));
  // The node nearest both stays on the axes.
  EXPECT_NEAR(p.node(10, 10, 0, 0), 5.0, 1e-9);
  EXPECT_NEAR(p.node(10, 10, 0, 1), 5.0, 1e-9);

  Project same;
  same.settings.use_obj_in_topography = false;  // two equal points make no surface
  // Equal positions are no conflict: the shared node moves to 5.1 and nothing is logged.
  add_point(same.receivers, 5.1, 5.1, 0, 0);
  add_point(same.receivers, 5.1, 5.1, 0, 0);
  ASSERT_TRUE(same.generate());
  EXPECT_TRUE(same.log.empty()) << ::testing::PrintToString(same.log);
  EXPECT_NEAR(same.node(10, 10, 0, 0), 5.1, 1e-9);
}

TEST(SeismicGridGeneration, ObjectsGoOntoTheTopographyUnlessInABorehole) {
  Project p;
  p.settings.use_obj_in_topography = false;
  p.settings.adapt_grid_to_obj = false;
  add_plane(p.surfaces, 1, 0, 0, 1);
  add_point(p.receivers, 3, 3, 0, 0, 0);   // at the surface
  add_point(p.receivers, 6, 6, -3, 0, 1);  // in a borehole, below it
  ASSERT_TRUE(p.generate()) << ::testing::PrintToString(p.log);
  // The run writes into the points. The surface receiver is lifted from 0 to the topography at 1,
  // while the one in the borehole keeps z = -3 and only gets the elevation of the surface above
  // it.
  EXPECT_NEAR(p.receivers.z.data[0], 1, 1e-9);
  EXPECT_NEAR(p.receivers.elevation.data[0], 1, 1e-9);
  EXPECT_EQ(p.receivers.z.data[1], -3);
  EXPECT_NEAR(p.receivers.elevation.data[1], 1, 1e-9);
}

}  // namespace

}  // namespace seismic_grid_generation_test
