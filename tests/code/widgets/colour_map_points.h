#pragma once
// Control points written out in tests: one {position, red, green, blue}
// per row.
#include <array>
#include <initializer_list>

#include "core/matrix.h"

inline Int64Matrix map_of(std::initializer_list<std::array<int64_t, 4>> rows) {
  Int64Matrix m;
  m.resize(rows.size(), 4);
  uint64_t r = 0;
  for (const auto& row : rows) {
    for (uint64_t c = 0; c < 4; ++c) m.at(r, c) = row[c];
    ++r;
  }
  return m;
}
