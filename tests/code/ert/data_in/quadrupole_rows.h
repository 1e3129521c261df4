#pragma once
// A quadrupole table as rows of (id, A, B, M, N), for comparing whole.
#include <array>
#include <cstdint>
#include <vector>

#include "ert/model/quadrupole_table.h"

using QuadRow = std::array<int64_t, 5>;

inline std::vector<QuadRow> quadrupole_rows(const QuadrupoleTable& q) {
  std::vector<QuadRow> out;
  for (uint64_t i = 0; i < q.count; ++i) {
    out.push_back({q.quadrupole_id.data[i], q.electrodes.at(i, 0), q.electrodes.at(i, 1), q.electrodes.at(i, 2),
                   q.electrodes.at(i, 3)});
  }
  return out;
}
