#pragma once
// write_kml_file: named points and named polylines in geographic
// coordinates as one KML 2.2 document (UTF-8, CR LF line ends, tab
// indents). Points become icon placemarks in the folder "Markers",
// polylines line placemarks in the folder "Groups"; both folders are always
// present.
//
// points: N rows of longitude, latitude (decimal degrees, east and north
// positive) and altitude (metres) in columns 0, 1, 2. point_names: N names,
// or none for "1" .. "N". group_lines: one matrix per polyline, rows as in
// points (a polyline may have no rows); group_names: one name per polyline.
// Every argument is consumed.
//
// false, with no file touched, when points does not have 3 columns, a
// polyline with rows does not have 3 columns, a names list has the wrong
// length, a point value or a polyline value is infinite, or a point value
// is NaN (a NaN polyline value is written 0). The document is written to a
// temporary file beside path and renamed over it when complete, so a failed
// write leaves any earlier file as it was; false then too.
#include "core/matrix.h"
#include "core/wstring.h"

bool write_kml_file(WString path, Matrix points, WStringArray point_names, MatrixArray group_lines,
                    WStringArray group_names) noexcept;
