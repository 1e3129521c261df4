#pragma once
// Tile arithmetic of the map mosaic. Tiles are the Web Mercator scheme of
// 256-pixel tiles: at zoom z the tile column x and row y run from 0 to
// 2^z - 1, west to east and north to south. At zoom 0 the world is 256 x 256
// "world pixels" with longitude 0, latitude 0 at (128, 128).
//
// The mosaic is a square grid of n x n tiles around the tile of the centre
// point (n odd, the centre tile at (n div 2, n div 2)); its output square,
// 256 * definition pixels wide, is centred on the centre point. The preview
// shows the mosaic scaled by about 2 / definition in a 512-pixel window.
#include <array>
#include <cstdint>

#include "code/wxvtkpanel/settings/setting.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

// The host of the automatic map node's test tile: "host" or "host:port",
// plain HTTP; none is built in.
inline constexpr ProgramSetting<WString> setting_map_tile_server{u"MapTileServer", u"map tiles"};

inline constexpr int kTileSize = 256;
inline constexpr int kMinZoom = 0;
inline constexpr int kMaxZoom = 19;
inline constexpr int kMinDefinition = 1;
inline constexpr int kMaxDefinition = 10;
inline constexpr int kPreviewWindow = 512;  // side of the mosaic panel, screen pixels

// x and y are signed: a centre beyond the scheme's latitude limit (about
// 85.05 degrees) gives a row below 0 or at 2^z and above, outside the world.
struct TileOfLatLon {
  int64_t x = 0;
  int64_t y = 0;
  int px = 0;  // position inside the tile, 0..255
  int py = 0;
};

// Longitude brought into [-180, 180], latitude folded into [-90, 90]; a
// value that is not finite counts as 0.
double normalized_longitude(double longitude) noexcept;
double normalized_latitude(double latitude) noexcept;

// World pixels at zoom 0 of a point (normalised; sin(latitude) clamped to
// +-0.9999, about 89.19 degrees).
void world_of_latlon(double latitude, double longitude, double& wx, double& wy) noexcept;
// The latitude of a world-pixel row at zoom 0.
double latitude_of_world_y(double wy) noexcept;

TileOfLatLon tile_of_latlon(double latitude, double longitude, int zoom) noexcept;
// true when the tile exists at zoom (0 <= x, y < 2^z).
bool tile_in_world(int64_t x, int64_t y, int zoom) noexcept;

// n = 3 * definition, plus 1 when the definition is even.
int grid_size(int definition) noexcept;
// The shift of every mosaic position: 128 for even definitions, else 0.
int mosaic_offset(int definition) noexcept;
// n * 256.
int mosaic_size(int definition) noexcept;
// The preview's side: 1536 for odd definitions, round((1/d + 3) * 512) for even.
int preview_size(int definition) noexcept;
// The side of the output square: 256 * definition.
int output_size(int definition) noexcept;

// Top-left corner in the mosaic of the tile at (row, column) = (i, j), for a
// centre at (px, py) inside its tile. The centre point then lies at
// 384 * definition pixels from the mosaic's left and top edges.
int tile_mosaic_left(int j, int px, int definition) noexcept;
int tile_mosaic_top(int i, int py, int definition) noexcept;

// A drag of (dx, dy) screen pixels in mosaic pixels: round(d * definition / 2).
int drag_in_mosaic(int d, int definition) noexcept;

// true when the tile at (i, j) touches the visible window of the preview
// while it is dragged by (dx, dy) screen pixels.
bool tile_touches_window(int i, int j, int px, int py, int definition, int dx, int dy) noexcept;

// The places of an n x n grid (index i * n + j) ordered by their distance
// from the centre place, nearest first (the order of the project's
// index sort for equal distances). Empty when memory runs out.
Int64Array download_order(int n) noexcept;

struct LatLon {
  double latitude = 0;
  double longitude = 0;
};
// The new centre after the mosaic was dragged by (dx, dy) screen pixels: the
// map follows the mouse, so a drag to the right moves the centre west.
LatLon centre_after_drag(double latitude, double longitude, int zoom, int definition, int dx, int dy) noexcept;

// Edges of the output square in degrees.
struct MapBounds {
  double south = 0;
  double west = 0;
  double north = 0;
  double east = 0;
};
MapBounds mosaic_bounds(double latitude, double longitude, int zoom, int definition) noexcept;

// Ground placement of the output image: position x, y, z (UTM easting and
// northing on WGS 84 to the centimetre, 0), rotation x, y, z (0) and scale
// x, y, z (width and height of the square in metres to the millimetre, 1),
// in the order of the position/rotation/scale widget.
std::array<double, 9> compute_map_placement(double latitude, double longitude, int zoom, int definition) noexcept;

// The UTM field of the dialog: "Lat: " northing " N", "Lon: " easting " E"
// and "Zone: " zone, each line ended by CR LF, metres with two decimals.
WString utm_field_text(double latitude, double longitude) noexcept;
// A latitude or longitude field: fixed notation with six decimals.
WString degrees_field_text(double degrees) noexcept;

// A typed latitude brought into (-180, 180] by whole turns.
double latitude_into_half_open_turn(double latitude) noexcept;
