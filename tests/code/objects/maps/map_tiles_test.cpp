/*
 * Checks the arithmetic between coordinates, web map tiles and the mosaic built around a centre
 * point. A latitude and longitude first become a tile and a pixel within it; grid, mosaic, window
 * and drag computations then build on that pixel and on the definition, which scales the picture.
 * Expected values come from an independent formula or from numbers worked out by hand. The tests
 * need no files or network and share no state.
 */
#include "code/objects/maps/map_tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "ert/exchange/geodesy.h"

namespace map_tiles_test {

namespace {

// The published tile formula, written independently of the code under test.
void reference_tile(double lat, double lon, int z, double& tx, double& ty) {
  const double pi = std::numbers::pi;
  // Fractional tile coordinates: the whole part is the tile, and the fraction times 256 the pixel.
  // Longitude 13.405 at zoom 10 gives 550.13, which is column 550, pixel 33.
  tx = (lon + 180) / 360 * std::ldexp(1.0, z);
  // Rows count southwards from the northern edge; latitude 0 gives half the number of rows.
  ty = (1 - std::asinh(std::tan(lat * pi / 180)) / pi) / 2 * std::ldexp(1.0, z);
}

TEST(MapTiles, TileOfLatLonMatchesThePublishedScheme) {
  struct Case {
    double lat, lon;
    int z;
  };
  const Case cases[] = {{52.52, 13.405, 10}, {-33.86, 151.21, 12}, {40.7, -74.0, 17}, {0.1, 0.1, 1}, {60, -150, 5}};
  for (const Case& c : cases) {
    double tx = 0, ty = 0;
    reference_tile(c.lat, c.lon, c.z, tx, ty);
    const TileOfLatLon t = tile_of_latlon(c.lat, c.lon, c.z);
    EXPECT_EQ(t.x, static_cast<int64_t>(std::floor(tx))) << c.lat << " " << c.lon;
    EXPECT_EQ(t.y, static_cast<int64_t>(std::floor(ty))) << c.lat << " " << c.lon;
    // The pixel is a whole number and the reference is not, so they may differ by up to one.
    EXPECT_NEAR(t.px, (tx - std::floor(tx)) * 256, 1.0);
    EXPECT_NEAR(t.py, (ty - std::floor(ty)) * 256, 1.0);
  }
}

TEST(MapTiles, TileOfLatLonNormalisesAndKeepsTheAntimeridianOutsideTheWorld) {
  struct Case {
    const char* what;
    double lat, lon;
    int z;
    int64_t x, y;
    int px, py;
  };
  // Pixels are cut, not rounded: longitude 170 lies at 350/360 of 256, which is 248.9 and gives
  // 248. Latitude -20 lies at 142.5 and gives 142.
  const Case cases[] = {
      {"origin at zoom 0", 0, 0, 0, 0, 0, 128, 128},
      {"origin at zoom 1 is a tile corner", 0, 0, 1, 1, 1, 0, 0},
      {"longitude 180 is column 2^z, outside", 0, 180, 2, 4, 2, 0, 0},
      {"longitude -180 is column 0", 0, -180, 2, 0, 2, 0, 0},
      {"540 is 180", 0, 540, 2, 4, 2, 0, 0},
      {"-190 is 170", 0, -190, 0, 0, 0, 248, 128},
      {"latitude 200 is -160, folded to -20", 200, 0, 0, 0, 0, 128, 142},
  };
  for (const Case& c : cases) {
    const TileOfLatLon t = tile_of_latlon(c.lat, c.lon, c.z);
    EXPECT_EQ(t.x, c.x) << c.what;
    EXPECT_EQ(t.y, c.y) << c.what;
    EXPECT_EQ(t.px, c.px) << c.what;
    EXPECT_EQ(t.py, c.py) << c.what;
  }
  // At zoom 2 the columns run from 0 to 3, so column 4, where longitude 180 ends up, gets no tile.
  EXPECT_FALSE(tile_in_world(4, 2, 2));
  EXPECT_TRUE(tile_in_world(3, 3, 2));
}

TEST(MapTiles, CentreBeyondTheLatitudeLimitGivesRowsOutsideTheWorld) {
  for (int z : {0, 3, 19}) {
    const TileOfLatLon north = tile_of_latlon(89, 10, z);
    const TileOfLatLon south = tile_of_latlon(-89, 10, z);
    EXPECT_LT(north.y, 0) << z;
    EXPECT_GE(south.y, int64_t{1} << z) << z;
    EXPECT_FALSE(tile_in_world(north.x, north.y, z));
    // The pixel stays within 0 to 255 even for a negative row, which requires rounding the row
    // down rather than towards zero.
    EXPECT_GE(north.py, 0);
    EXPECT_LT(north.py, 256);
  }
  // Just inside the limit the first and last rows are used.
  EXPECT_EQ(tile_of_latlon(85.05, 0, 4).y, 0);
  EXPECT_EQ(tile_of_latlon(-85.05, 0, 4).y, 15);
}

TEST(MapTiles, GridMosaicPreviewAndOutputSizes) {
  struct Case {
    int definition, n, mosaic, preview, output;
  };
  // The mosaic is n tiles of 256 pixels and the output 256 pixels per definition step. The preview
  // is the mosaic times 2 / definition, cut to a whole number: 4864 * 2 / 6 gives 1621.
  const Case cases[] = {
      {1, 3, 768, 1536, 256}, {2, 7, 1792, 1792, 512}, {6, 19, 4864, 1621, 1536}, {10, 31, 7936, 1587, 2560}};
  for (const Case& c : cases) {
    EXPECT_EQ(grid_size(c.definition), c.n) << c.definition;
    EXPECT_EQ(mosaic_size(c.definition), c.mosaic) << c.definition;
    EXPECT_EQ(preview_size(c.definition), c.preview) << c.definition;
    EXPECT_EQ(output_size(c.definition), c.output) << c.definition;
  }
}

// The centre tile is shifted by the pixel within it, so the wanted point stays put. At definition
// 1 and pixel 100 the tile starts at 284, and 284 + 100 is 384.
TEST(MapTiles, CentrePointSitsAt384TimesDefinitionInTheMosaic) {
  for (int d = kMinDefinition; d <= kMaxDefinition; ++d) {
    const int centre = grid_size(d) / 2;
    for (int p : {0, 1, 128, 255}) {
      EXPECT_EQ(tile_mosaic_left(centre, p, d) + p, 384 * d) << d << " " << p;
      EXPECT_EQ(tile_mosaic_top(centre, p, d) + p, 384 * d) << d << " " << p;
      // Neighbours are one tile apart.
      EXPECT_EQ(tile_mosaic_left(centre + 1, p, d) - tile_mosaic_left(centre, p, d), 256);
    }
  }
}

TEST(MapTiles, OnlyTheCentrePlaceHoldsATileAtZoomZero) {
  const TileOfLatLon t = tile_of_latlon(0, 0, 0);
  const int n = grid_size(1);
  int in_world = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // Row i and column j count from the grid's corner; subtracting n / 2 makes the middle place
      // the centre tile.
      if (tile_in_world(t.x + j - n / 2, t.y + i - n / 2, 0)) {
        ++in_world;
        EXPECT_EQ(i, n / 2);
        EXPECT_EQ(j, n / 2);
      }
    }
  }
  EXPECT_EQ(in_world, 1);
}

TEST(MapTiles, DownloadOrderStartsAtTheCentreAndNeverMovesAway) {
  for (int n : {3, 7, 19}) {
    const Int64Array order = download_order(n);
    ASSERT_EQ(order.count, static_cast<uint64_t>(n * n));
    // Places are numbered row by row, so the middle of a grid of 3 is 1 * 3 + 1 = 4.
    EXPECT_EQ(order.data[0], (n / 2) * n + n / 2);
    std::set<int64_t> seen;
    double last = 0;
    for (uint64_t k = 0; k < order.count; ++k) {
      const int64_t p = order.data[k];
      seen.insert(p);
      const double i = static_cast<double>(p / n) - n / 2, j = static_cast<double>(p % n) - n / 2;
      const double d = std::sqrt(i * i + j * j);
      // Places at equal distance may come in any order; only a step back towards the centre fails.
      EXPECT_GE(d, last);
      last = d;
    }
    // As many different places as entries means that none is repeated.
    EXPECT_EQ(seen.size(), static_cast<size_t>(n * n));
  }
}

TEST(MapTiles, OnlyTilesTouchingTheWindowAreDue) {
  struct Case {
    const char* what;
    int definition, px, py, dx, dy, touching;
  };
  // At definition 1 the window covers mosaic pixels 256 to 512. With pixel 100 the columns start
  // at 28, 284 and 540, so the right one stays out. A drag of -56 shifts them by 28, to 0, 256 and
  // 512, and both outer columns just touch. With -60 the left column ends at 254 and drops out.
  const Case cases[] = {
      {"centre in the middle of its tile: edges touch", 1, 128, 128, 0, 0, 9},
      {"centre left of the middle: the right column stays out", 1, 100, 128, 0, 0, 6},
      {"and above: the bottom row too", 1, 100, 100, 0, 0, 4},
      {"a drag of 28 mosaic pixels to the left brings the right column in", 1, 100, 100, -56, 0, 6},
      {"and a little further takes the left column out", 1, 100, 100, -60, 0, 4},
      {"definition 2", 2, 128, 128, 0, 0, 9},
  };
  for (const Case& c : cases) {
    const int n = grid_size(c.definition);
    int touching = 0;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) touching += tile_touches_window(i, j, c.px, c.py, c.definition, c.dx, c.dy);
    }
    EXPECT_EQ(touching, c.touching) << c.what;
  }
}

TEST(MapTiles, DragOf100PixelsAtDefinition4Moves200MosaicPixels) {
  const int z = 10;
  const TileOfLatLon before = tile_of_latlon(45.3, 9.2, z);
  const LatLon right = centre_after_drag(45.3, 9.2, z, 4, 100, 0);
  const TileOfLatLon after = tile_of_latlon(right.latitude, right.longitude, z);
  // To the right: the centre goes 200 mosaic pixels west; the row stays.
  EXPECT_NEAR(static_cast<double>(after.x * 256 + after.px), static_cast<double>(before.x * 256 + before.px) - 200, 1);
  EXPECT_NEAR(static_cast<double>(after.y * 256 + after.py), static_cast<double>(before.y * 256 + before.py), 1);
  EXPECT_LT(right.longitude, 9.2);
  // Upwards is negative: 50 pixels at definition 4 are 100 mosaic pixels, by which the centre
  // moves south.
  const LatLon up = centre_after_drag(45.3, 9.2, z, 4, 0, -50);
  const TileOfLatLon south = tile_of_latlon(up.latitude, up.longitude, z);
  EXPECT_NEAR(static_cast<double>(south.y * 256 + south.py), static_cast<double>(before.y * 256 + before.py) + 100, 1);
  EXPECT_LT(up.latitude, 45.3);
  EXPECT_EQ(drag_in_mosaic(-3, 1), -2);  // half away from zero
}

TEST(MapTiles, BoundsAndPlacementOfTheOutputSquare) {
  // At zoom 0 the output square of definition 1 is exactly the one tile of the world. Its latitude
  // limit of about 85.05 degrees is where the Mercator map becomes square.
  const MapBounds world = mosaic_bounds(0, 0, 0, 1);
  EXPECT_DOUBLE_EQ(world.west, -180);
  EXPECT_DOUBLE_EQ(world.east, 180);
  EXPECT_NEAR(world.north, 85.0511287798, 1e-9);
  EXPECT_NEAR(world.south, -85.0511287798, 1e-9);

  const std::array<double, 9> p = compute_map_placement(45, 9, 10, 1);
  double easting = 0, northing = 0;
  WString zone;
  latlon_to_utm(45, 9, easting, northing, zone, wstring_from_utf16(u"WGS 84"));
  // The position is the centre in UTM, rounded to hundredths.
  EXPECT_DOUBLE_EQ(p[0], std::round(easting * 100) / 100);
  EXPECT_DOUBLE_EQ(p[1], std::round(northing * 100) / 100);
  for (int k : {2, 3, 4, 5}) EXPECT_EQ(p[k], 0);
  EXPECT_EQ(p[8], 1);
  // 256 pixels at zoom 10 on the 6371 km sphere at 45 degrees.
  const double width = 2 * std::numbers::pi * 6371000 * std::cos(std::numbers::pi / 4) / 1024;
  EXPECT_NEAR(p[6], width, 1.0);
  EXPECT_NEAR(p[7], width, 0.01 * width);  // Mercator: nearly square on the ground
  EXPECT_DOUBLE_EQ(p[6], std::round(p[6] * 1000) / 1000);
}

TEST(MapTiles, FieldTexts) {
  double easting = 0, northing = 0;
  WString zone;
  latlon_to_utm(45.5, 9.25, easting, northing, zone, wstring_from_utf16(u"WGS 84"));
  char expected[160];
  // The northing is printed first, under "Lat", and the easting under "Lon". Zone 32 covers 6 to
  // 12 degrees east and band T 40 to 48 north.
  std::snprintf(expected, sizeof expected, "Lat: %.2f N\r\nLon: %.2f E\r\nZone: 32T\r\n", northing, easting);
  const WString text = utm_field_text(45.5, 9.25);
  EXPECT_EQ(std::string(text.view().begin(), text.view().end()), expected);
  const WString degrees = degrees_field_text(-3.5);
  EXPECT_EQ(std::u16string(degrees.view()), u"-3.500000");
}

TEST(MapTiles, TypedLatitudeIsBroughtIntoHalfOpenTurn) {
  struct Case {
    double typed, stored;
  };
  // The range excludes -180 and includes 180, so -180 and -540 both become 180. Values past 90,
  // such as 180, are not folded to the other side here.
  for (const Case& c : {Case{270, -90}, Case{-180, 180}, Case{180, 180}, Case{540, 180}, Case{-540, 180},
                        Case{10, 10}, Case{-190, 170}})
    EXPECT_DOUBLE_EQ(latitude_into_half_open_turn(c.typed), c.stored) << c.typed;
}

}  // namespace

}  // namespace map_tiles_test
