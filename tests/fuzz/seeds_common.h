#pragma once
// Writing start inputs for the instrument fuzz targets.
#include <cstdio>
#include <string>

#include "tests/ert/instrument_fixtures.h"

namespace seeds {

inline void write(const char* folder, const std::string& name, const std::string& bytes) {
  testsupport::write_file_bytes(std::string(folder) + "/" + name, bytes);
}

// A short GPS track: measurements with kind 12 moving east in steps.
inline fixture::Measurement gps_measurement(int i, double lat, double lon) {
  fixture::Measurement m = fixture::line_measurement(0, 100 + i, 20);
  m.kind = 12;
  m.lat = lat;
  m.lon = lon;
  m.e[1].y = 1;
  return m;
}

}  // namespace seeds
