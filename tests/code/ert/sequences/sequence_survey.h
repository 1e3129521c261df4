#pragma once
// Electrodes on named cables and quadrupole rows for the sequence tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

namespace seqtest {

struct CableElectrode {
  int64_t cable;
  double x, y, z;
  bool remote = false;
};

// Electrodes in the order given; ids count from 0 along each cable.
inline void fill_cable_electrodes(ElectrodeTable& electrodes, const std::vector<std::u16string>& cables,
                                  const std::vector<CableElectrode>& rows) {
  electrodes.clear();
  for (const auto& name : cables) ASSERT_TRUE(electrodes.cable_names.push_back_copy(wstring_from_utf16(name)));
  std::vector<int64_t> next(cables.size(), 0);
  for (const CableElectrode& c : rows) {
    ElectrodeRow row;
    row.x = c.x;
    row.y = c.y;
    row.z = c.z;
    row.remote = c.remote ? 1 : 0;
    row.cable_index = c.cable;
    row.electrode_id = next[static_cast<size_t>(c.cable)]++;
    ASSERT_TRUE(add_electrode(electrodes, row));
  }
}

struct QuadRow {
  int64_t id, a, b, m, n;
  bool skip = false;
};

inline void fill_quadrupoles(QuadrupoleTable& quadrupoles, const std::vector<QuadRow>& rows) {
  quadrupoles.clear();
  for (const QuadRow& r : rows) {
    QuadrupoleRow row;
    row.id = r.id;
    row.a = r.a;
    row.b = r.b;
    row.m = r.m;
    row.n = r.n;
    row.skip = r.skip ? 1 : 0;
    row.current = 100;
    row.voltage = 0.5;
    row.k = 12;
    ASSERT_TRUE(add_quadrupole(quadrupoles, row));
  }
}

inline std::vector<QuadRow> quadrupole_rows(const QuadrupoleTable& q) {
  std::vector<QuadRow> out;
  for (uint64_t r = 0; r < q.count; ++r)
    out.push_back({q.quadrupole_id.data[r], q.electrodes.at(r, 0), q.electrodes.at(r, 1), q.electrodes.at(r, 2),
                   q.electrodes.at(r, 3), q.skip.data[r] != 0});
  return out;
}

inline bool operator==(const QuadRow& x, const QuadRow& y) {
  return x.id == y.id && x.a == y.a && x.b == y.b && x.m == y.m && x.n == y.n && x.skip == y.skip;
}

inline void PrintTo(const QuadRow& r, std::ostream* os) {
  *os << "{" << r.id << ": " << r.a << " " << r.b << " " << r.m << " " << r.n << (r.skip ? " skip" : "") << "}";
}

}  // namespace seqtest
