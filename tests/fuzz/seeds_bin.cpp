// Start inputs for fuzz_bin: every header variant, type-2 records, and a
// GPS track in ddmm.mmmm.
#include <cstdio>

#include "tests/fuzz/seeds_common.h"

// Builds each start input in memory as a header followed by measurement records, then writes it
// under its own name into the folder given as the only argument. The records come from shared
// fixtures, so the inputs differ mainly in header and record layout.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  using fixture::Bytes;
  const fixture::Measurement m = fixture::line_measurement(0);
  // Sixteen zero bytes that follow every record in the type3 and gps inputs.
  const std::string ext16(16, '\0');
  seeds::write(argv[1], "type2", Bytes().u32(0x80000001).u8(2).b +
                                     fixture::bin_type2_record(0, 0, 10, 5, 0, 100, 50, 3, 2) +
                                     fixture::bin_type2_record(1, 0, 10, 5, 0, 100, 50, 0, 2));
  seeds::write(argv[1], "type3", Bytes().u32(0x80000003).u8(3).zeros(1024).zeros(12).b + fixture::bin_record(m, 2) +
                                     ext16 + fixture::bin_record(fixture::line_measurement(1), 2) + ext16);
  seeds::write(argv[1], "type8_list", Bytes().u32(0x80000004).u8(8).zeros(1024).zeros(260).i16(1).i16(4).zeros(4).b +
                                          fixture::bin_record(m, 3) + std::string(28, '\0'));
  seeds::write(argv[1], "type5_short", Bytes().u32(0x80000002).u8(5).zeros(1024).b + fixture::bin_record(m, 0, 248));
  std::string gps = Bytes().u32(0x80000002).u8(3).zeros(1024).b;
  for (int i = 0; i < 8; ++i) {
    // Latitude 4530.5 reads as 45 degrees 30.5 minutes, about 45.5083 degrees. Longitude starts at
    // 7 degrees 30 minutes and grows by 0.01 minute a record, reaching 730.07 at the eighth.
    gps += fixture::bin_record(seeds::gps_measurement(i, 4530.5, 730.0 + 0.01 * i), 2) + ext16;
  }
  seeds::write(argv[1], "gps", gps);
  return 0;
}
