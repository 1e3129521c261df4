// Volume setting: everywhere, bubbles, and inside surfaces read from files
// under the convex and the generic test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "code/ert/model_tool/model_quantities.h"
#include "code/ert/model_tool/model_volume_setting.h"
#include "core/random_normal.h"
#include "model_tool_fixture.h"
#include "support/test_support.h"

namespace model_volume_setting_test {

namespace {

// OBJ text of a closed prism over a counter-clockwise polygon from z = bottom
// to z = top, outward by the right-hand rule (or inward).
std::string prism_obj(const std::vector<std::pair<double, double>>& polygon, double bottom, double top,
                      bool outward = true) {
  std::string s;
  // The bottom ring is written first, so corner i is vertex i below and vertex n + i above; the
  // faces rely on this numbering.
  for (double z : {bottom, top}) {
    for (auto [x, y] : polygon) s += "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
  }
  const int n = static_cast<int>(polygon.size());
  // Corners are passed counting from 0, while OBJ counts vertices from 1.
  auto face = [&](int a, int b, int c) {
    // Swapping two corners reverses the winding and with it the side the face looks to.
    if (!outward) std::swap(b, c);
    s += "f " + std::to_string(a + 1) + " " + std::to_string(b + 1) + " " + std::to_string(c + 1) + "\n";
  };
  // A fan from corner 0 covers the polygon only if that corner sees all the others. For the
  // square, i = 1 and 2 give the top triangles 4 5 6 and 4 6 7; the bottom ones run the other way
  // round so that they face down.
  for (int i = 1; i + 1 < n; ++i) {
    face(n, n + i, n + i + 1);  // top, fanned from the first corner
    face(0, i + 1, i);          // bottom
  }
  // Each edge gives a side wall of two triangles, and the modulo joins the last corner to the
  // first to close the prism.
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    face(i, j, n + j);
    face(i, n + j, n + i);
  }
  return s;
}

const std::vector<std::pair<double, double>> kSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
// The L starts at the corner where both arms meet, because the fan in prism_obj needs a first
// corner that sees the whole polygon.
const std::vector<std::pair<double, double>> kL = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};

// Cells whose value was set to 5 in an entity column.
uint64_t cells_set(const MeshModel& m) {
  uint64_t n = 0;
  // The comparison adds 1 for a match. Exact equality works because entity values are stored
  // without conversion; column 0 must exist whenever there are rows.
  for (uint64_t c = 0; c < m.entity_values.rows; ++c) n += m.entity_values.at(c, 0) == 5.0;
  return n;
}

bool read_surfaces(const std::string& path, SurfaceArray& s) {
  return read_region_surfaces(wide(path), region_file_kind(wide(path)), s);
}

}  // namespace

TEST(ModelVolumeSetting, EverywhereFillsTheQuantity) {
  MeshModel m;
  make_cube_model(m, 2);
  // Target 1 takes mS/m, so 10 is stored as 0.01.
  set_everywhere(m, 1000.0, 1, 10.0);
  for (uint64_t c = 0; c < 8; ++c) EXPECT_DOUBLE_EQ(m.conductivity.data[c], 0.01);
  set_everywhere(m, 1000.0, 0, 0.0);
  EXPECT_DOUBLE_EQ(m.conductivity.data[7], 1e8);
  // With an IP scale of 500 the stored value is 10 / 500 = 0.02.
  set_everywhere(m, 500.0, 2, 10.0);
  EXPECT_DOUBLE_EQ(m.chargeability.data[3], 0.02);
  ASSERT_TRUE(add_entity_column(m, wide("E")));
  // Target 3 is the first entity column, the one cells_set counts.
  set_everywhere(m, 1000.0, 3, 5.0);
  EXPECT_EQ(cells_set(m), 8u);
}

TEST(ModelVolumeSetting, BubblesReachTheirDistance) {
  MeshModel m;
  make_cube_model(m, 3, 2.0);  // centres 1, 3, 5 and -1, -3, -5
  ASSERT_TRUE(add_entity_column(m, wide("E")));
  // The second point has no x and must be passed over without disturbing the first.
  const DoubleArray x = doubles({1, NAN}), y = doubles({1, 0}), z = doubles({-1, 0});
  // The radius equals the cell spacing, so the face neighbours lie exactly at 2 and count: the
  // limit is inclusive. Diagonal neighbours, at about 2.83, stay out. The point sits in a corner
  // cell, which has just three face neighbours.
  ASSERT_TRUE(set_in_bubbles(m, 1000.0, 3, 5.0, x, y, z, 2.0));
  EXPECT_EQ(cells_set(m), 4u);  // the cell around the point and its three face neighbours
  ASSERT_TRUE(set_in_bubbles(m, 1000.0, 3, 5.0, x, y, z, 0.0));
  EXPECT_EQ(cells_set(m), 27u);  // no limit: every cell
  MeshModel none;
  EXPECT_FALSE(set_in_bubbles(none, 1000.0, 3, 5.0, x, y, z, 0.0));
}

TEST(ModelVolumeSetting, SurfacesUnderBothTests) {
  testsupport::TempDir dir;
  // The upper-case ending of the first name also puts the file kind through its case-insensitive
  // match.
  const std::string cube = dir.file("cube.OBJ"), inward = dir.file("inward.obj"), two = dir.file("two.obj"),
                    ell = dir.file("ell.obj");
  // Cells 1 m, centres at x, y = -0.13 + i, z = -0.73 - k.
  testsupport::write_file_bytes(cube, prism_obj(kSquare, -2, 0));
  testsupport::write_file_bytes(inward, prism_obj(kSquare, -2, 0, false));
  // OBJ numbers vertices through the whole file, so the faces of the second prism must be moved
  // past the 8 vertices of the first; without that they would describe the first prism again.
  testsupport::write_file_bytes(two, prism_obj(kSquare, -2, 0) + "o second\n" + [] {
    // The same square two metres further along x, its vertices numbered on.
    std::string s = prism_obj({{2, 0}, {4, 0}, {4, 2}, {2, 2}}, -2, 0);
    std::string out;
    size_t pos = 0;
    while (pos < s.size()) {
      size_t end = s.find('\n', pos);
      std::string line = s.substr(pos, end - pos);
      // Only face lines carry vertex numbers; vertex lines are copied as they are.
      if (line[0] == 'f') {
        int a, b, c;
        std::sscanf(line.c_str(), "f %d %d %d", &a, &b, &c);
        line = "f " + std::to_string(a + 8) + " " + std::to_string(b + 8) + " " + std::to_string(c + 8);
      }
      out += line + "\n";
      pos = end + 1;
    }
    return out;
  }());
  testsupport::write_file_bytes(ell, prism_obj(kL, -4, 0));
  struct Case {
    const char* name;
    std::string path;
    bool convex;
    uint64_t expected;
  } cases[] = {
      {"outward cube, convex", cube, true, 8},
      {"outward cube, generic", cube, false, 8},
      {"inward cube, convex: nothing", inward, true, 0},
      {"two cubes, convex: either", two, true, 16},
      {"L, generic: the whole L", ell, false, 48},
      {"L, convex: where the arms overlap", ell, true, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshModel m;
    // The odd origin keeps cell centres off the faces. Along x the centres 0.87 and 1.87 fall
    // between 0 and 2, so the cube takes 2 * 2 * 2 = 8 cells. The L covers 12 columns in 4 layers,
    // 48 cells; its convex test demands the inner side of every face, which leaves 2 * 2 columns
    // in 4 layers, 16.
    make_cube_model(m, 6, 1.0, -0.63, -0.63, -0.23);
    ASSERT_TRUE(add_entity_column(m, wide("E")));
    SurfaceArray surfaces;
    ASSERT_TRUE(read_surfaces(c.path, surfaces));
    ASSERT_TRUE(surfaces_have_triangles(surfaces));
    // Seeding inside the loop gives every row the same random sequence, so that no result depends
    // on the rows before it.
    seed_random_integer(1);
    uint64_t count = 0;
    ASSERT_TRUE(set_inside_surfaces(m, 1000.0, 3, 5.0, surfaces, c.convex, count, 3));
    EXPECT_EQ(count, c.expected);
    EXPECT_EQ(cells_set(m), c.expected);
  }
}

TEST(ModelVolumeSetting, PointTablesGiveTheirHull) {
  MeshModel m;
  make_cube_model(m, 4, 1.0);  // centres 0.5 .. 3.5
  ASSERT_TRUE(add_entity_column(m, wide("E")));
  SurfaceArray surfaces;
  // Eight corners of a 2 m cube, then a row without x whose other values of 9 must not stretch the
  // hull.
  const DoubleArray x = doubles({0, 2, 0, 2, 0, 2, 0, 2, NAN}), y = doubles({0, 0, 2, 2, 0, 0, 2, 2, 9}),
                    z = doubles({0, 0, 0, 0, -2, -2, -2, -2, 9});
  ASSERT_TRUE(append_point_hull(x, y, z, surfaces));
  ASSERT_EQ(surfaces.count, 1u);
  uint64_t count = 0;
  ASSERT_TRUE(set_inside_surfaces(m, 1000.0, 3, 5.0, surfaces, true, count));
  // The centres 0.5 and 1.5 lie inside along x and y, and -0.5 and -1.5 along z: 8 cells.
  EXPECT_EQ(count, 8u);
  SurfaceArray flat;
  // Points on one line enclose nothing, yet the call succeeds; a caller has to ask
  // surfaces_have_triangles to find out.
  ASSERT_TRUE(append_point_hull(doubles({0, 1, 2}), doubles({0, 1, 2}), doubles({0, 1, 2}), flat));
  EXPECT_FALSE(surfaces_have_triangles(flat));
}

// The kind comes from the ending of the last path component, in either case, so a directory named
// a.obj does not count and everything unrecognised here is a point table.
TEST(ModelVolumeSetting, FileKindsAndModelsWithoutCells) {
  struct Case {
    const char* path;
    RegionFileKind kind;
  } cases[] = {{"/a/b.obj", RegionFileKind::kObj},  {"/a/b.STL", RegionFileKind::kStl},
               {"/a/b.Ply", RegionFileKind::kPly},  {"/a/b.xyz", RegionFileKind::kPointTable},
               {"/a.obj/b", RegionFileKind::kPointTable}};
  for (const Case& c : cases) EXPECT_EQ(region_file_kind(wide(c.path)), c.kind) << c.path;
  MeshModel none;
  // Two nodes per axis are too few for a cell, so the call fails whatever the surfaces hold.
  ASSERT_TRUE(none.allocate_grid(2, 2, 2, 1, 1, 1));
  SurfaceArray surfaces;
  uint64_t count = 0;
  EXPECT_FALSE(set_inside_surfaces(none, 1000.0, 0, 5.0, surfaces, true, count));
}

}  // namespace model_volume_setting_test
