#pragma once
// UTM easting/northing back to latitude and longitude (degrees), the inverse
// of latlon_to_utm in ert/exchange/geodesy.h.
#include "core/wstring.h"

// zone is the zone number followed by the band letter ("32T"; blanks, tabs
// and line ends around it are ignored; the band letter's case does not
// matter); bands after M are northern. false, outputs untouched, when the
// ellipsoid name (exact) matches no row or several, the zone text is shorter
// than two characters, the zone number does not parse, or the band is Z.
// Both texts are consumed.
bool utm_to_latlon(double easting, double northing, WString zone, double& latitude, double& longitude,
                   WString ellipsoid) noexcept;
