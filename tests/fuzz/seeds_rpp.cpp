// Start inputs for fuzz_rpp: records before and after the number pairs.
#include <cstdio>

#include "tests/fuzz/seeds_common.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  fixture::Measurement m = fixture::line_measurement(0);
  for (int k = 0; k < 4; ++k) m.e[k].number = k + 1;
  seeds::write(argv[1], "two", fixture::rpp_record(m, 10003) + fixture::rpp_record(fixture::line_measurement(2), 10004, 1, 2));
  return 0;
}
