// KML files: any bytes must read without a crash or a sanitizer report; a
// read that succeeds gives three equally long columns, and its points
// become electrodes or are refused cleanly.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "code/ert/geometry_tools/electrode_import.h"
#include "code/ert/geometry_tools/kml_points.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KmlPoints points;
  const bool ok = read_kml_points(std::string_view(reinterpret_cast<const char*>(data), size), points);
  if (!ok && points.count() != 0) std::abort();
  if (points.latitude.count != points.count() || points.altitude.count != points.count()) std::abort();
  if (ok && points.count() != 0 && points.count() < 64) {
    ElectrodeTable table;
    if (kml_electrode_table(points, wstring_from_narrow("WGS 84"), table) && table.count != points.count()) {
      std::abort();
    }
  }
  return 0;
}
