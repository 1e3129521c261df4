/*
 * Checks the editing operations on a set of topography surfaces: merging imports, building a
 * surface from table columns, density, decimation, cropping, deletion, electrode elevations,
 * export and a log line. Most tests build a SurfaceSet from short point lists, run one operation
 * and compare the points or counts left. Surfaces are parallel x, y and z arrays, with a flag that
 * marks the terrain as opposed to a layer. Several cases fix that a surface without points stays
 * in the set.
 */
#include "code/ert/geometry_tools/topography_edits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/text_file.h"
#include "tests/support/test_support.h"

namespace topography_edits_test {

namespace {

struct P {
  double x, y, z;
};

// The assertion returns from this helper only, so after a failed append the calling test is marked
// as failed but carries on.
void add_surface(SurfaceSet& s, const std::vector<P>& points, uint8_t flag) {
  DoubleArray x, y, z;
  for (const P& p : points) {
    x.push_back(p.x);
    y.push_back(p.y);
    z.push_back(p.z);
  }
  ASSERT_TRUE(append_topography_surface(s, std::move(x), std::move(y), std::move(z), flag));
}

// A surface without points may have no storage at all, hence the has_data() test before the count
// is used. The x array alone sets the number of points.
std::vector<P> points_of(const SurfaceSet& s, uint64_t k) {
  std::vector<P> out;
  const DoubleArray& x = s.surface_x.data[k];
  for (uint64_t i = 0; x.has_data() && i < x.count; ++i) out.push_back({s.point_x(k, i), s.point_y(k, i), s.point_z(k, i)});
  return out;
}

// Makes a mismatch readable as a list of points. std::to_string writes six decimals, so
// differences below that do not show, and an empty list gives an empty string.
std::string text(const std::vector<P>& points) {
  std::string out;
  for (const P& p : points) out += std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " ";
  return out;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(TopographyEdits, ImportedPointsAreAppendedSurfaceBySurface) {
  struct Case {
    const char* name;
    std::vector<std::vector<P>> project;
    std::vector<std::vector<P>> imported;
    std::vector<std::string> expected;
    std::vector<bool> flags;
  };
  // The first imported surface joins the first project surface, and further ones become new
  // layers. Duplicates are kept, so one point imported onto itself gives two.
  const Case cases[] = {
      {"into an empty topography: one terrain surface", {}, {{{1, 2, 3}}}, {text({{1, 2, 3}})}, {true}},
      {"the same file twice doubles the points",
       {{{1, 2, 3}}},
       {{{1, 2, 3}}},
       {text({{1, 2, 3}, {1, 2, 3}})},
       {true}},
      {"two imported surfaces into one: the second is added as a layer",
       {{{0, 0, 0}}},
       {{{1, 1, 1}}, {{2, 2, 2}}},
       {text({{0, 0, 0}, {1, 1, 1}}), text({{2, 2, 2}})},
       {true, false}},
      {"an empty import into an empty topography still gives the terrain surface", {}, {{}}, {""}, {true}},
  };
  for (const Case& c : cases) {
    SurfaceSet project, imported;
    // The count is still 0 when the first surface is added, so only that one is flagged as
    // terrain. With an empty project the loop does nothing, and the expected flag must come from
    // the merge.
    for (const auto& s : c.project) add_surface(project, s, project.surface_count() == 0);
    // The imported flags are not taken.
    for (const auto& s : c.imported) add_surface(imported, s, 0);
    ASSERT_TRUE(merge_topography(project, imported)) << c.name;
    ASSERT_EQ(project.surface_count(), c.expected.size()) << c.name;
    for (uint64_t k = 0; k < project.surface_count(); ++k) {
      EXPECT_EQ(text(points_of(project, k)), c.expected[k]) << c.name << " " << k;
      EXPECT_EQ(project.topography_flag(k), c.flags[k]) << c.name << " " << k;
    }
  }
}

TEST(TopographyEdits, TableColumnsBecomeOneSurfaceOfNumericRows) {
  struct Case {
    const char* name;
    std::vector<double> x, y, z;
    TopographyColumns result;
    uint64_t points;
  };
  // In the first case only row 1 is complete: row 2 lacks x and row 3 lacks z. The case without x
  // values also has unequal lengths (0, 1, 1) but expects kNoData, so emptiness has to be tested
  // before the lengths are compared.
  const Case cases[] = {
      {"rows with a blank cell dropped", {1, kNaN, 3}, {1, 2, 3}, {1, 2, kNaN}, TopographyColumns::kDone, 1},
      {"no x values", {}, {1}, {1}, TopographyColumns::kNoData, 0},
      {"lengths differ", {1, 2}, {1, 2}, {1}, TopographyColumns::kLengthsDiffer, 0},
      {"no complete row", {kNaN, 2}, {1, kNaN}, {1, 2}, TopographyColumns::kNoData, 0},
  };
  for (const Case& c : cases) {
    DoubleArray x, y, z;
    for (double v : c.x) x.push_back(v);
    for (double v : c.y) y.push_back(v);
    for (double v : c.z) z.push_back(v);
    SurfaceSet out;
    EXPECT_EQ(surface_from_columns(x, y, z, out), c.result) << c.name;
    if (c.result == TopographyColumns::kDone) {
      ASSERT_EQ(out.surface_count(), 1u);
      EXPECT_EQ(out.surface_x.data[0].count, c.points) << c.name;
    }
  }
  DoubleArray x, y, z;
  x.push_back(kNaN);
  y.push_back(1);
  z.push_back(1);
  // With no complete row this function still succeeds and gives one surface without points, where
  // surface_from_columns reports kNoData.
  SurfaceSet text_route;
  ASSERT_TRUE(surface_of_numeric_rows(x, y, z, text_route));
  ASSERT_EQ(text_route.surface_count(), 1u);
  EXPECT_FALSE(text_route.surface_x.data[0].has_data());
}

TEST(TopographyEdits, DensityNeedsTwoPointsCloserThanADecimetreInPlan) {
  struct Case {
    const char* name;
    std::vector<std::vector<P>> surfaces;
    bool dense;
  };
  // Only x and y count, the limit is strict, and both points must lie in the same surface but need
  // not be neighbours in the list. The pair in the second surface is sqrt(0.03² + 0.04²) = 0.05
  // apart, and the diagonal of the 7 cm grid is about 0.099, just under the limit.
  const Case cases[] = {
      {"5 cm apart", {{{0, 0, 0}, {10, 10, 0}, {0.05, 0, 0}}}, true},
      {"exactly 10 cm apart is not dense", {{{0, 0, 0}, {0.1, 0, 5}, {0.2, 0, 0}}}, false},
      {"far apart in plan whatever z", {{{0, 0, 0}, {0, 0.5, 100}, {0.5, 0, -100}}}, false},
      {"close in y, same x", {{{3, 1, 0}, {3, 1.09, 0}, {3, 50, 0}}}, true},
      {"close pair in the second surface", {{{0, 0, 0}}, {{5, 5, 0}, {5.03, 5.04, 0}}}, true},
      {"close points in different surfaces", {{{0, 0, 0}}, {{0.01, 0, 0}}}, false},
      {"diagonal neighbours on a 7 cm grid", {{{0, 0, 0}, {0.07, 0.07, 0}, {0.14, 0.14, 0}}}, true},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SurfaceSet s;
    for (const auto& surface : c.surfaces) add_surface(s, surface, 0);
    EXPECT_EQ(topography_is_dense(s), c.dense) << c.name;
  }
}

TEST(TopographyEdits, DecimationDefaultIsAHundredthOfTheSmallerExtent) {
  struct Case {
    PlanBounds b;
    double expected;
  };
  // The result is rounded to two significant digits: the smaller extent 123.456 gives 1.23456,
  // then 1.2, and 0.0347 gives 0.000347, then 0.00035. A zero extent gives 0, a distance at which
  // decimation leaves the points alone.
  const Case cases[] = {
      {{0, 250, 0, 1234}, 2.5},
      {{-10, 113.456, 0, 500}, 1.2},
      {{0, 0.0347, 0, 10}, 0.00035},
      {{5, 5, 0, 10}, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(default_decimation_distance(c.b), c.expected);

  SurfaceSet s;
  PlanBounds b;
  EXPECT_FALSE(topography_plan_bounds(s, b));
  add_surface(s, {}, 1);
  EXPECT_FALSE(topography_plan_bounds(s, b));
  // The bounds come from a surface flagged as a layer, so they are not limited to the terrain.
  add_surface(s, {{3, -2, 0}, {-1, 7, 0}}, 0);
  ASSERT_TRUE(topography_plan_bounds(s, b));
  EXPECT_EQ(b.x_min, -1);
  EXPECT_EQ(b.x_max, 3);
  EXPECT_EQ(b.y_min, -2);
  EXPECT_EQ(b.y_max, 7);
}

TEST(TopographyEdits, DecimationThinsOnlyForAPositiveFiniteDistance) {
  const std::vector<P> line = {{0, 0, 0}, {0.3, 0, 0}, {0.6, 0, 0}, {1.0, 0, 0}, {1.2, 0, 0}};
  struct Case {
    double distance;
    uint64_t kept;
  };
  // Measured from the last point kept, 0.5 keeps 0, 0.6 and 1.2: 0.3 is too near 0, and 1.0 is
  // only 0.4 from 0.6. The test fixes the number kept, not which points. The other distances count
  // as success with nothing removed.
  const Case cases[] = {{0.5, 3}, {0, 5}, {-1, 5}, {kNaN, 5}, {std::numeric_limits<double>::infinity(), 5}};
  for (const Case& c : cases) {
    SurfaceSet s;
    add_surface(s, line, 1);
    EXPECT_TRUE(decimate_topography(s, c.distance));
    EXPECT_EQ(s.surface_x.data[0].count, c.kept) << c.distance;
  }
}

TEST(TopographyEdits, CropKeepsTheEdgesInBothModes) {
  const std::vector<P> points = {{0, 0, 1}, {1, 1, 2}, {2, 1, 3}, {1, 2, 4}, {5, 1, 5}, {1, -3, 6}, {2, 2, 7}};
  const PlanBounds box{0, 2, 0, 2};
  struct Case {
    bool keep_inside;
    std::vector<P> expected;
  };
  // The two modes are not complements. The four points on the edge, (0,0), (2,1), (1,2) and (2,2),
  // survive both, so removing the inside drops only (1,1).
  const Case cases[] = {
      {true, {{0, 0, 1}, {1, 1, 2}, {2, 1, 3}, {1, 2, 4}, {2, 2, 7}}},
      {false, {{0, 0, 1}, {2, 1, 3}, {1, 2, 4}, {5, 1, 5}, {1, -3, 6}, {2, 2, 7}}},
  };
  for (const Case& c : cases) {
    SurfaceSet s;
    add_surface(s, points, 1);
    // This surface lies wholly outside the box, so keeping the inside empties it, yet it must
    // remain in the set.
    add_surface(s, {{9, 9, 9}}, 0);
    ASSERT_TRUE(crop_topography(s, box, c.keep_inside));
    EXPECT_EQ(text(points_of(s, 0)), text(c.expected)) << c.keep_inside;
    EXPECT_EQ(points_of(s, 1).size(), c.keep_inside ? 0u : 1u);
    EXPECT_EQ(s.surface_count(), 2u);
  }
}

TEST(TopographyEdits, DeleteEmptiesSurfacesButKeepsThemAndTheirFlags) {
  SurfaceSet s;
  // The result tells whether any points were removed: false for an empty set, and false again
  // below once the surfaces have been emptied.
  EXPECT_FALSE(delete_topography_points(s));
  add_surface(s, {{1, 1, 1}}, 1);
  add_surface(s, {{2, 2, 2}}, 0);
  EXPECT_TRUE(delete_topography_points(s));
  ASSERT_EQ(s.surface_count(), 2u);
  EXPECT_TRUE(points_of(s, 0).empty());
  EXPECT_TRUE(points_of(s, 1).empty());
  EXPECT_TRUE(s.topography_flag(0));
  EXPECT_FALSE(s.topography_flag(1));
  EXPECT_FALSE(delete_topography_points(s));
}

TEST(TopographyEdits, ElectrodeZFollowsTheTerrainOnlyForElectrodesOnTheSurface) {
  SurfaceSet s;
  // Placed first and at a very different height, so that choosing the terrain by position instead
  // of by flag would show up as 900.
  add_surface(s, {{0, 0, 900}, {10, 0, 900}, {0, 10, 900}, {10, 10, 900}}, 0);  // a layer, not the terrain
  // The terrain: z = 100 + x.
  add_surface(s, {{-10, -10, 90}, {30, -10, 130}, {-10, 30, 90}, {30, 30, 130}, {10, 10, 110}}, 1);
  ElectrodeTable e;
  // All rows lie at y = 5. The first has z equal to its old terrain elevation, so it counts as on
  // the surface and moves to 100 + 5. The second is below its terrain, and the third is a borehole
  // that keeps z although it equals the terrain. The terrain elevation is renewed for all three.
  const struct {
    double x, z, terrain;
    uint8_t borehole;
  } rows[] = {{5, 0, 0, 0}, {10, 50, 52, 0}, {15, 7, 7, 1}};
  for (const auto& r : rows) {
    ElectrodeRow row;
    row.x = r.x;
    row.y = 5;
    row.z = r.z;
    row.terrain_elevation = r.terrain;
    row.borehole = r.borehole;
    ASSERT_TRUE(add_electrode(e, row));
  }
  ProgressNode progress;
  ASSERT_EQ(electrode_z_from_topography(progress, s, e), ElectrodeZUpdate::kDone);
  EXPECT_NEAR(e.z.data[0], 105, 1e-9);
  EXPECT_NEAR(e.terrain_elevation.data[0], 105, 1e-9);
  EXPECT_EQ(e.z.data[1], 50);  // 2 m below its terrain: keeps z
  EXPECT_NEAR(e.terrain_elevation.data[1], 110, 1e-9);
  EXPECT_EQ(e.z.data[2], 7);  // borehole
  EXPECT_NEAR(e.terrain_elevation.data[2], 115, 1e-9);

  SurfaceSet layer_only;
  add_surface(layer_only, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0);
  // Sets the flag directly, so that the set has no terrain whatever appending did with the flag of
  // its first surface.
  layer_only.is_topography.data[0] = 0;
  EXPECT_EQ(electrode_z_from_topography(progress, layer_only, e), ElectrodeZUpdate::kNoTopography);
  SurfaceSet empty_terrain;
  add_surface(empty_terrain, {}, 1);
  EXPECT_EQ(electrode_z_from_topography(progress, empty_terrain, e), ElectrodeZUpdate::kNoTopography);
  // The terrain passed here is the valid one from above, so the missing electrodes alone decide
  // the result.
  ElectrodeTable none;
  EXPECT_EQ(electrode_z_from_topography(progress, s, none), ElectrodeZUpdate::kNoElectrodes);
}

TEST(TopographyEdits, ExportWritesTheFirstSurfaceOnlyByteForByte) {
  SurfaceSet s;
  // Large, negative and very small values exercise the number formatting that the reference file
  // fixes.
  add_surface(s, {{1.5, -2.25, 100}, {1000000.125, 4999999.5, -0.001}, {0, 1e-7, 3}}, 1);
  add_surface(s, {{7, 7, 7}}, 0);
  WString body;
  ASSERT_TRUE(topography_export_text(s, body));
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "topography_export_test.xyz";
  ASSERT_TRUE(write_text_file(std::move(body), wstring_from_narrow(path.string().c_str())));
  // Comparing raw bytes also covers line endings and encoding, which a comparison of decoded text
  // could miss.
  EXPECT_EQ(testsupport::read_file_bytes(path.string()),
            testsupport::read_file_bytes(testsupport::data_path("code/ert/geometry_tools/topography_export.xyz")));
  std::filesystem::remove(path);

  // An empty first surface makes the export fail even though the second has a point, so there is
  // no falling back to a later surface.
  SurfaceSet first_empty;
  add_surface(first_empty, {}, 1);
  add_surface(first_empty, {{7, 7, 7}}, 0);
  WString none;
  EXPECT_FALSE(topography_export_text(first_empty, none));
  EXPECT_FALSE(topography_export_text(SurfaceSet(), none));
}

TEST(TopographyEdits, RototranslationLogLine) {
  // The values are given in the order angle, X, Y, Z, and whole numbers must appear in the log
  // without a decimal part.
  const Rototranslation r{30, 1.5, -2, 0.25};
  EXPECT_EQ(std::u16string(topography_rototranslation_log_text(r).view()),
            u"Topo Roto-translation: Angle= 30; X= 1.5; Y= -2; Z= 0.25");
}

}  // namespace topography_edits_test
