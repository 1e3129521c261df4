/*
 * Builds small electrode and quadrupole tables from short literal lists and reads quadrupoles back
 * as plain rows that can be compared and printed. The fill functions use fatal assertions, which
 * return from the helper but do not stop the calling test.
 */
#pragma once
// Electrodes on named cables and quadrupole rows for the sequence tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "support/small_survey.h"

namespace seqtest {

// The cable is an index into the name list given with the rows, so it must be smaller than the
// number of names.
struct CableElectrode {
  int64_t cable;
  double x, y, z;
  bool remote = false;
};

// Electrodes in the order given; ids count from 0 along each cable.
inline void fill_cable_electrodes(ElectrodeTable& electrodes, const std::vector<std::u16string>& cables,
                                  const std::vector<CableElectrode>& rows) {
  std::vector<testsupport::SurveyElectrode> spots;
  for (const CableElectrode& c : rows) spots.push_back({.x = c.x, .y = c.y, .z = c.z, .cable = c.cable, .remote = c.remote});
  // The views borrow from the caller's strings, which outlive the call.
  const std::vector<std::u16string_view> names(cables.begin(), cables.end());
  ASSERT_TRUE(testsupport::fill_survey_electrodes(electrodes, names, spots));
}

struct QuadRow {
  int64_t id, a, b, m, n;
  bool skip = false;
};

// Each row gets the same measured values, so tests can check that a current of 100 survived. The
// electrodes are row numbers in the electrode table.
inline void fill_quadrupoles(QuadrupoleTable& quadrupoles, const std::vector<QuadRow>& rows) {
  std::vector<QuadrupoleRow> table;
  for (const QuadRow& r : rows) {
    table.push_back(testsupport::quad_row(r.id, r.a, r.b, r.m, r.n,
                                          {.k = 12, .skip = uint8_t(r.skip ? 1 : 0), .current = 100, .voltage = 0.5}));
  }
  ASSERT_TRUE(testsupport::fill_quadrupole_rows(quadrupoles, table));
}

inline std::vector<QuadRow> quadrupole_rows(const QuadrupoleTable& q) {
  std::vector<QuadRow> out;
  for (uint64_t r = 0; r < q.count; ++r)
    out.push_back({q.quadrupole_id.data[r], q.electrodes.at(r, 0), q.electrodes.at(r, 1), q.electrodes.at(r, 2),
                   q.electrodes.at(r, 3), q.skip.data[r] != 0});
  return out;
}

// Compares ids, electrodes and skip flag; the measured values are not part of a row.
inline bool operator==(const QuadRow& x, const QuadRow& y) {
  return x.id == y.id && x.a == y.a && x.b == y.b && x.m == y.m && x.n == y.n && x.skip == y.skip;
}

// GoogleTest finds this by argument-dependent lookup and prints readable rows when a comparison
// fails.
inline void PrintTo(const QuadRow& r, std::ostream* os) {
  *os << "{" << r.id << ": " << r.a << " " << r.b << " " << r.m << " " << r.n << (r.skip ? " skip" : "") << "}";
}

}  // namespace seqtest
