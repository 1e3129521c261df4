#pragma once
// Electrodes as KML geometry: the check of the UTM zone the user types, and
// the named points and per-group lines in longitude, latitude and z that
// write_kml_file (code/objects/kml_export.h) writes.
#include "core/matrix.h"
#include "core/wstring.h"
#include "ert/model/electrode_table.h"

// The zone text trimmed of blanks, tabs and line ends and upper-cased is
// valid when its last character is a latitude band C to X other than I and
// O and the characters before it are digits reading 1 to 60; the zones 32X,
// 34X and 36X do not exist. zone receives the number followed by the band
// ("032t" gives "32T"). false, zone untouched, for an invalid text.
bool normalized_utm_zone(const WString& text, WString& zone) noexcept;

struct ElectrodeKml {
  Matrix points;             // per electrode: longitude, latitude, z
  WStringArray point_names;  // group name + " - " + (id + 1)
  MatrixArray lines;         // per group in group order, its electrodes by ascending id
  WStringArray line_names;   // the group names
};

// Every electrode converted from the zone (as normalized_utm_zone gives it)
// on the ellipsoid. false, out empty, when a conversion fails or memory
// runs out.
bool electrode_kml_geometry(const ElectrodeTable& electrodes, const WString& zone, const WString& ellipsoid,
                            ElectrodeKml& out) noexcept;
