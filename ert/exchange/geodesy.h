#pragma once
// Geodesy for GPS positions of instrument files: reference ellipsoids,
// latitude/longitude to UTM, the UTM band letter, great-circle distances and
// two plane-vector helpers. Angles in degrees, distances in metres.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/wstring.h"

// Three parallel columns of equal length, row i describing ellipsoid i.
struct ReferenceEllipsoidTable {
  WStringArray ellipsoid_names;
  DoubleArray equatorial_radii;        // semi-major axis a, metres
  DoubleArray eccentricities_squared;  // first eccentricity squared, as published (rounded)
};

// Appends one row; name is consumed (an empty name is stored as the empty
// text). false, table unchanged, when memory runs out: the columns always
// stay equally long.
bool add_ellipsoid(ReferenceEllipsoidTable& table, double a, double e2, WString name) noexcept;
// Empties the table and appends the 23 reference ellipsoids, "WGS 84" first.
bool reference_ellipsoids(ReferenceEllipsoidTable& table) noexcept;
// The one table of every reference ellipsoid, filled during static start-up
// and never changed after.
const ReferenceEllipsoidTable& ellipsoid_table() noexcept;

// The UTM latitude band: "C" .. "X" (8-degree bands from -80, the top band
// "X" 12 degrees tall and including 84); "Z" outside [-80, 84] and for NaN.
WString utm_band_letter(double latitude) noexcept;

// UTM easting, northing and zone text (zone number and band, e.g. "32T") of
// a position on the ellipsoid named name (consumed; exact comparison against
// the program's table). Unless exactly one ellipsoid has that name nothing
// is computed and the outputs are left as they were.
void latlon_to_utm(double latitude, double longitude, double& easting, double& northing, WString& zone,
                   WString name) noexcept;

// The UTM zone number (1 .. 60, with the widened zones of Norway and
// Svalbard) of a position; 0 for a position that is not finite.
int utm_zone_of(double latitude, double longitude) noexcept;

// latlon_to_utm in a zone chosen by the caller (1 .. 60) and hemisphere
// (southern adds the southern false northing), so that points of one survey
// share one grid even across a zone border. false, outputs untouched, for a
// zone out of range, a position that is not finite or an ellipsoid name
// matched by no row or by several.
bool latlon_to_utm_in_zone(double latitude, double longitude, int zone_number, bool southern, double& easting,
                           double& northing, WString name) noexcept;

// Haversine distance on a sphere of radius 6371000 m.
double great_circle_distance(double latitude1, double longitude1, double latitude2, double longitude2) noexcept;

struct PlaneVector {
  double x = 0;
  double y = 0;
};

// Normalises vector in place when its length is positive (a zero vector
// stays zero) and returns a copy of it.
PlaneVector normalize_plane_vector(PlaneVector& vector) noexcept;
// origin + distance * direction, direction normalised in place first.
PlaneVector offset_point(const PlaneVector& origin, PlaneVector& direction, double distance) noexcept;
