/*
 * Checks the helpers behind a layer surface without opening a window. Plain values go into the
 * test whether points span an area and into the conversion of a smoother setting to whole levels.
 * The layer tests call ensure_one_layer and add_layer on one SurfaceSet and read back its counts
 * and terrain flags, so each expectation depends on the calls before it.
 */
#include "code/ert/topography_surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/container_test_util.h"

#include "ert/model/mesh_model.h"

namespace topography_surface_test {

TEST(TopographySurface, SurfaceShownOnlyForPointsOffOneLine) {
  struct Case {
    const char* name;
    std::vector<double> x, y;
    bool shown;
  };
  const Case cases[] = {
      {"triangle", {0, 10, 0}, {0, 0, 10}, true},
      {"two points", {0, 10}, {0, 5}, false},
      {"three on a sloped line", {0, 1, 2}, {1, 3, 5}, false},
      {"three on a horizontal line", {0, 5, 10}, {2, 2, 2}, false},
      {"same x: fitted along y", {4, 4, 4, 4}, {0, 1, 2, 3}, false},
      {"all points identical", {1, 1, 1}, {2, 2, 2}, false},
      {"nearly on a line", {0, 50, 100}, {0, 0.001, 0}, false},
      {"clearly off the line", {0, 50, 100}, {0, 5, 0}, true},
      {"steep line", {0, 0.001, 0.002}, {0, 100, 200}, false},
      {"grid of points", {0, 1, 0, 1}, {0, 0, 1, 1}, true},
      {"not finite", {0, 1, NAN}, {0, 1, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(layer_surface_shown(doubles(c.x), doubles(c.y)), c.shown) << c.name;
}

TEST(TopographySurface, SmootherAppliesOnlyWithPolygons) {
  EXPECT_EQ(smoother_levels(3.7, true), 3);
  EXPECT_EQ(smoother_levels(3, false), 0);
  EXPECT_EQ(smoother_levels(0, true), 0);
  // Converting NaN to an integer is undefined in C++, so this 0 needs a check before the
  // conversion.
  EXPECT_EQ(smoother_levels(NAN, true), 0);
}

TEST(TopographySurface, GroupEnsuresOneTerrainLayerAndAddLayerAppends) {
  SurfaceSet layers;
  ASSERT_TRUE(ensure_one_layer(layers));
  ASSERT_EQ(layers.surface_count(), 1u);
  EXPECT_EQ(layers.is_topography.data[0], 1);
  ASSERT_TRUE(ensure_one_layer(layers));
  EXPECT_EQ(layers.surface_count(), 1u);

  EXPECT_EQ(add_layer(layers), 1);
  EXPECT_EQ(add_layer(layers), 2);
  ASSERT_EQ(layers.surface_count(), 3u);
  EXPECT_EQ(layers.is_topography.data[2], 0);
  EXPECT_EQ(layers.surface_x.data[2].count, 0u);

  SurfaceSet empty;
  // An empty set gets its terrain layer first, so the added layer has index 1, not 0.
  EXPECT_EQ(add_layer(empty), 1);
  ASSERT_EQ(empty.surface_count(), 2u);
  EXPECT_EQ(empty.is_topography.data[0], 1);
  EXPECT_EQ(empty.is_topography.data[1], 0);
}

TEST(TopographySurface, LayerTableWithoutFlagsGetsThemWhenGrown) {
  SurfaceSet layers;
  // The flags stay empty while the coordinates hold two layers; growing to three must fill in 1,
  // 0, 0.
  layers.surface_x.resize(2);
  layers.surface_y.resize(2);
  layers.surface_z.resize(2);
  EXPECT_EQ(add_layer(layers), 2);
  ASSERT_EQ(layers.is_topography.count, 3u);
  EXPECT_EQ(layers.is_topography.data[0], 1);
  EXPECT_EQ(layers.is_topography.data[1], 0);
  EXPECT_EQ(layers.is_topography.data[2], 0);
}

}  // namespace topography_surface_test
