#pragma once
// The instrument files of the import and export end-to-end cases, built
// record by record: six electrodes on a line at x = 0 .. 5 (met in the file
// in the order 2, 3, 4, 5, 0, 1) and one pole at infinity.
#include <limits>
#include <string>

#include "tests/ert/instrument_fixtures.h"

namespace survey_fixture {

// Record version without instrument numbers of its own: the file order stays.
inline constexpr uint32_t kRecordVersion = 10003;

inline std::string record(double a, double b, double m, double n, double v, double i, double charge) {
  fixture::Measurement r;
  const double x[4] = {a, b, m, n};
  for (int k = 0; k < 4; ++k) r.e[k].x = x[k];
  r.v = v;
  r.i = i;
  r.m = charge;
  r.dev1 = 2;
  return fixture::rpp_record(r, kRecordVersion);
}

// Four measurements; the last one has B at infinity.
inline std::string line_survey() {
  return record(2, 3, 4, 5, 100, 50, 5) + record(0, 1, 2, 3, 200, 50, 6) + record(1, 2, 3, 4, 150, 40, 7) +
         record(0, 9999999.0, 1, 2, 300, 60, 8);
}

// The same measurements with other values.
inline std::string line_survey_repeated() {
  return record(2, 3, 4, 5, 110, 55, 9) + record(0, 1, 2, 3, 210, 55, 10) + record(1, 2, 3, 4, 160, 45, 11) +
         record(0, 9999999.0, 1, 2, 310, 65, 12);
}

// Three of the four measurements.
inline std::string line_survey_short() {
  return record(2, 3, 4, 5, 100, 50, 5) + record(0, 1, 2, 3, 200, 50, 6) + record(1, 2, 3, 4, 150, 40, 7);
}

// The four measurements with no voltage that is a number: every record is
// left out.
inline std::string line_survey_without_voltages() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return record(2, 3, 4, 5, nan, 50, 5) + record(0, 1, 2, 3, nan, 50, 6) + record(1, 2, 3, 4, nan, 40, 7) +
         record(0, 9999999.0, 1, 2, nan, 60, 8);
}

}  // namespace survey_fixture
