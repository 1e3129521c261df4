#pragma once
// The coordinate tuples of a KML file's placemarks. Element names are
// compared after turning ASCII capitals into small letters; below an element
// named "placemark" (at any depth) every "coordinates" element's own text is
// split at blanks, tabs and line ends into tuples, commas inside a tuple
// separate its numbers; a tuple of two numbers is longitude, latitude at
// altitude 0, one of three longitude, latitude, altitude, any other tuple is
// skipped. Coordinates outside placemarks are ignored. The file is read as
// untrusted XML (code/ert/geometry_tools/xml_reader.h).
#include <string_view>

#include "core/dyn_array.h"
#include "core/wstring.h"

struct KmlPoints {
  DoubleArray longitude;  // degrees, east positive
  DoubleArray latitude;   // degrees, north positive
  DoubleArray altitude;   // metres
  uint64_t count() const noexcept { return longitude.count; }
};

// false, points empty, for a document that is not well-formed XML or when
// memory runs out; true with possibly no point otherwise.
bool read_kml_points(std::string_view document, KmlPoints& points) noexcept;

// The same for a file; false also when it does not open or read.
bool read_kml_points_file(const WString& path, KmlPoints& points) noexcept;
