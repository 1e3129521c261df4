// Start inputs for fuzz_binx: records of several versions, numbered
// electrodes and a GPS track in decimal degrees.
#include <cstdio>

#include "tests/fuzz/seeds_common.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  fixture::Measurement m = fixture::line_measurement(0);
  for (int k = 0; k < 4; ++k) m.e[k].number = 9 - k;
  for (uint32_t v : {1u, 3u, 5u, 9u, 11u, 13u}) {
    seeds::write(argv[1], "v" + std::to_string(v),
                 fixture::binx_header(2, v == 5 ? 6 : 1) + fixture::binx_record(m, v, 2) +
                     fixture::binx_record(fixture::line_measurement(1), v));
  }
  std::string gps = fixture::binx_header(6);
  for (int i = 0; i < 6; ++i) gps += fixture::binx_record(seeds::gps_measurement(i, 45.5, 7.5 + 0.0001 * i), 4);
  seeds::write(argv[1], "gps", gps);
  return 0;
}
