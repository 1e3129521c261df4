/*
 * Converts between degrees, world pixels, tile numbers and mosaic pixels in the Web Mercator
 * projection. world_of_latlon places a position in a square of 256 by 256 at zoom 0, scaling by
 * 2^zoom turns that into tile coordinates, and latitude_of_world_y leads back. Bounds and dragging
 * build on this pair, while the grid functions share an offset that depends on whether definition
 * is even. World and tile rows grow southwards.
 */
#include "code/objects/maps/map_tiles.h"

#include <cmath>
#include <numbers>

#include "core/number_format.h"
#include "core/text_builder.h"
#include "ert/exchange/geodesy.h"

namespace {

constexpr double kWorldSize = 256.0;       // world pixels at zoom 0
constexpr double kWorldCentre = 128.0;
constexpr double kSinLatitudeLimit = 0.9999;  // about 89.19 degrees

// Whole turns removed so that the result lies in [-180, 180]; fmod does what
// repeated subtraction would without looping on huge values.
double into_turn(double degrees) noexcept {
  // A NaN or infinite angle becomes 0, which keeps it out of the later casts to integers, where it
  // would be undefined behaviour.
  if (!std::isfinite(degrees)) return 0;
  // fmod keeps the sign of its argument and stays within one turn, so a single correction is
  // enough: 540 gives 180, -190 gives 170.
  double r = std::fmod(degrees, 360.0);
  if (r > 180) r -= 360;
  if (r < -180) r += 360;
  return r;
}

double zoom_scale(int zoom) noexcept { return std::ldexp(1.0, zoom); }

}  // namespace

double normalized_longitude(double longitude) noexcept { return into_turn(longitude); }

double normalized_latitude(double latitude) noexcept {
  double r = into_turn(latitude);
  // Folds a latitude back over the pole: 100 becomes 80, and below, -100 becomes -80.
  if (r > 90) r = 180 - r;
  if (r < -90) r = -180 - r;
  return r;
}

void world_of_latlon(double latitude, double longitude, double& wx, double& wy) noexcept {
  const double lon = normalized_longitude(longitude);
  const double lat = normalized_latitude(latitude);
  double s = std::sin(lat * std::numbers::pi / 180);
  // At a pole 1 - s or 1 + s would be 0 and the logarithm infinite; the limit keeps wy finite.
  if (s > kSinLatitudeLimit) s = kSinLatitudeLimit;
  if (s < -kSinLatitudeLimit) s = -kSinLatitudeLimit;
  wx = kWorldCentre + lon * kWorldSize / 360;
  // The equator has s = 0 and log(1) = 0, so wy is 128, the middle; northern latitudes give
  // smaller values.
  wy = kWorldCentre - 0.5 * std::log((1 + s) / (1 - s)) * kWorldSize / (2 * std::numbers::pi);
}

double latitude_of_world_y(double wy) noexcept {
  const double pi = std::numbers::pi;
  return (2 * std::atan(std::exp(-(wy - kWorldCentre) * 2 * pi / kWorldSize)) - pi / 2) * 180 / pi;
}

TileOfLatLon tile_of_latlon(double latitude, double longitude, int zoom) noexcept {
  double wx = 0, wy = 0;
  world_of_latlon(latitude, longitude, wx, wy);
  const double tx = wx * zoom_scale(zoom) / kWorldSize;
  const double ty = wy * zoom_scale(zoom) / kWorldSize;
  // floor, not truncation: a row above the world stays negative instead of
  // becoming row 0 (or a huge unsigned number).
  TileOfLatLon t;
  const double fx = std::floor(tx), fy = std::floor(ty);
  t.x = static_cast<int64_t>(fx);
  t.y = static_cast<int64_t>(fy);
  // The fraction lies in [0, 1), so 5.25 gives column 5 and a pixel a quarter of the way into the
  // tile.
  t.px = static_cast<int>((tx - fx) * kTileSize);
  t.py = static_cast<int>((ty - fy) * kTileSize);
  return t;
}

bool tile_in_world(int64_t x, int64_t y, int zoom) noexcept {
  // 62 is the largest shift whose result still fits a signed 64-bit number. Longitude 180 gives
  // column 2^zoom, one past the last, and is refused below.
  if (zoom < 0 || zoom > 62) return false;
  const int64_t side = int64_t{1} << zoom;
  return x >= 0 && x < side && y >= 0 && y < side;
}

// The result is odd either way (3, 7, 9, 13 for definitions 1 to 4), so there is always a middle
// tile.
int grid_size(int definition) noexcept { return definition % 2 == 0 ? 3 * definition + 1 : 3 * definition; }

int mosaic_offset(int definition) noexcept { return definition % 2 == 0 ? kTileSize / 2 : 0; }

int mosaic_size(int definition) noexcept { return grid_size(definition) * kTileSize; }

int preview_size(int definition) noexcept {
  if (definition % 2 != 0) return 3 * kPreviewWindow;
  return static_cast<int>(std::lround((1.0 / definition + 3) * kPreviewWindow));
}

int output_size(int definition) noexcept { return kTileSize * definition; }

// Puts the requested point, px into the middle tile, at 1.5 * definition tiles from the mosaic's
// left edge. At definition 2 the middle column is j = 3, and the half tile added and the offset
// cancel, so left + px is 3 tiles.
int tile_mosaic_left(int j, int px, int definition) noexcept {
  return kTileSize / 2 - px + kTileSize * j - mosaic_offset(definition);
}

int tile_mosaic_top(int i, int py, int definition) noexcept {
  return kTileSize / 2 - py + kTileSize * i - mosaic_offset(definition);
}

int drag_in_mosaic(int d, int definition) noexcept {
  // Rounds halves away from zero, so opposite drags stay symmetric: at definition 1, 5 gives 3 and
  // -5 gives -3.
  return static_cast<int>(std::lround(static_cast<double>(d) * definition / 2));
}

bool tile_touches_window(int i, int j, int px, int py, int definition, int dx, int dy) noexcept {
  // The window shows mosaic pixels 256 * definition - c .. 512 * definition - c.
  const int left = tile_mosaic_left(j, px, definition) + drag_in_mosaic(dx, definition) - kTileSize * definition;
  const int top = tile_mosaic_top(i, py, definition) + drag_in_mosaic(dy, definition) - kTileSize * definition;
  const int window = kTileSize * definition;
  // Both ends are inclusive, so a tile that only meets the window's edge counts as touching.
  return left + kTileSize >= 0 && left <= window && top + kTileSize >= 0 && top <= window;
}

Int64Array download_order(int n) noexcept {
  Int64Array order;
  DoubleArray distance;
  // The cast comes before the product, so n * n is computed in 64 bits. A bad n or a failed
  // allocation gives an empty order.
  if (n <= 0 || !distance.resize(static_cast<uint64_t>(n) * n)) return order;
  const int c = n / 2;
  for (int i = 0; i < n; ++i) {
    // Cells are numbered row by row. For n = 3, cell 4 has distance 0, cells 1, 3, 5 and 7 have 1,
    // and the corners have the square root of 2.
    for (int j = 0; j < n; ++j) distance.data[i * n + j] = std::sqrt(double((i - c) * (i - c) + (j - c) * (j - c)));
  }
  if (!distance.sort_with_index(order)) order.release();
  return order;
}

LatLon centre_after_drag(double latitude, double longitude, int zoom, int definition, int dx, int dy) noexcept {
  const TileOfLatLon t = tile_of_latlon(latitude, longitude, zoom);
  const int fx = drag_in_mosaic(dx, definition);
  const int fy = drag_in_mosaic(dy, definition);
  // Dragging the map to the right brings a point further west to the centre, hence the minus. t.px
  // is a whole pixel, so the new centre lies on the pixel grid of this zoom.
  const double tx = static_cast<double>(t.x) + static_cast<double>(t.px - fx) / kTileSize;
  const double ty = static_cast<double>(t.y) + static_cast<double>(t.py - fy) / kTileSize;
  const double wx = tx * kWorldSize / zoom_scale(zoom);
  const double wy = ty * kWorldSize / zoom_scale(zoom);
  LatLon out;
  // Not wrapped: a drag across the 180 degree meridian gives a longitude beyond it.
  out.longitude = (wx - kWorldCentre) * 360 / kWorldSize;
  out.latitude = latitude_of_world_y(wy);
  return out;
}

MapBounds mosaic_bounds(double latitude, double longitude, int zoom, int definition) noexcept {
  double wx = 0, wy = 0;
  world_of_latlon(latitude, longitude, wx, wy);
  // Half the window's side in world pixels at zoom 0; each zoom step halves it.
  const double h = static_cast<double>(kTileSize) * definition / 2 / zoom_scale(zoom);
  MapBounds b;
  b.west = (wx - h - kWorldCentre) * 360 / kWorldSize;
  b.east = (wx + h - kWorldCentre) * 360 / kWorldSize;
  // Rows grow southwards, so the smaller wy is the northern edge.
  b.north = latitude_of_world_y(wy - h);
  b.south = latitude_of_world_y(wy + h);
  return b;
}

std::array<double, 9> compute_map_placement(double latitude, double longitude, int zoom, int definition) noexcept {
  double easting = 0, northing = 0;
  WString zone;
  latlon_to_utm(latitude, longitude, easting, northing, zone, wstring_from_utf16(u"WGS 84"));
  const MapBounds b = mosaic_bounds(latitude, longitude, zoom, definition);
  // Measured through the centre, along its latitude for the width and its longitude for the
  // height.
  const double width = great_circle_distance(latitude, b.west, latitude, b.east);
  const double height = great_circle_distance(b.south, longitude, b.north, longitude);
  // std::round goes half away from zero.
  return {std::round(easting * 100) / 100, std::round(northing * 100) / 100, 0, 0, 0, 0,
          std::round(width * 1000) / 1000, std::round(height * 1000) / 1000, 1};
}

WString utm_field_text(double latitude, double longitude) noexcept {
  double easting = 0, northing = 0;
  WString zone;
  latlon_to_utm(latitude, longitude, easting, northing, zone, wstring_from_utf16(u"WGS 84"));
  TextBuilder text;
  // The Lat line carries the northing and the Lon line the easting, each with two decimals.
  text.add(u"Lat: ");
  text.add(format_number(northing, u".2", u"f").view());
  text.add(u" N\r\nLon: ");
  text.add(format_number(easting, u".2", u"f").view());
  text.add(u" E\r\nZone: ");
  text.add(zone.view());
  text.add(u"\r\n");
  return text.finish();
}

WString degrees_field_text(double degrees) noexcept { return format_number(degrees, u".6", u"f"); }

// Differs from into_turn in two ways: -180 becomes 180, and a value that is not finite comes back
// unchanged. Nothing is folded at the poles, so 100 stays 100 and 270 gives -90.
double latitude_into_half_open_turn(double latitude) noexcept {
  if (!std::isfinite(latitude)) return latitude;
  double r = std::fmod(latitude, 360.0);
  if (r > 180) r -= 360;
  if (r <= -180) r += 360;
  return r;
}
