// The map type list "Map.txt": any bytes give parallel tables in which every
// type has at least one template, or an empty list.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "code/objects/maps/map_list.h"
#include "tests/fuzz/seismic_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = seismic_fuzz::write_input("Map.txt", data, size);
  if (path.empty()) return 0;
  MapList list;
  const MapListResult result = read_map_list(wstring_from_narrow(path.c_str()), list);
  if (result == MapListResult::kBadFile) return 0;
  const uint64_t n = list.map_type_names.count;
  if (list.url_templates.count != n) std::abort();
  if ((result == MapListResult::kOk) != (n > 0)) std::abort();
  for (uint64_t i = 0; i < n; ++i) {
    if (list.url_templates.data[i].count == 0) std::abort();
  }
  const int64_t nearest = nearest_map_type(list, wstring_from_narrow("Street Map"));
  if (n == 0 ? nearest != -1 : (nearest < 0 || static_cast<uint64_t>(nearest) >= n)) std::abort();
  return 0;
}
