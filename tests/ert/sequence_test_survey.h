#pragma once
// Small surveys and parameter records for the sequence generator tests.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/sequence/sequence_parameters.h"

namespace seqtest {

using Quad = std::array<int64_t, 4>;  // A, B, M, N

struct Spot {
  double x, y;
  int64_t cable = 0;
  int64_t id = 0;
};

// Surface electrodes at the spots (z = terrain = 0), with cable names "1",
// "2", ... for as many cables as the spots use.
inline void fill_survey(ElectrodeTable& t, const std::vector<Spot>& spots) {
  int64_t cables = 0;
  for (const Spot& s : spots) {
    ElectrodeRow row;
    row.x = s.x;
    row.y = s.y;
    row.cable_index = s.cable;
    row.electrode_id = s.id;
    ASSERT_TRUE(add_electrode(t, row));
    cables = std::max(cables, s.cable + 1);
  }
  ASSERT_TRUE(t.cable_names.resize(static_cast<uint64_t>(cables)));
  for (int64_t c = 0; c < cables; ++c) {
    const std::u16string name = std::u16string(1, static_cast<char16_t>(u'1' + c));
    t.cable_names.data[c] = wstring_from_utf16(name);
  }
}

// e electrodes 1 m apart along x on one cable, ids in order.
inline void fill_line(ElectrodeTable& t, uint64_t e) {
  std::vector<Spot> spots;
  for (uint64_t i = 0; i < e; ++i) spots.push_back({static_cast<double>(i), 0.0, 0, static_cast<int64_t>(i)});
  fill_survey(t, spots);
}

// rows x cols electrodes on a 1 m grid, row by row (electrode r * cols + c
// at x = c, y = r), one cable.
inline void fill_grid(ElectrodeTable& t, uint64_t rows, uint64_t cols) {
  std::vector<Spot> spots;
  for (uint64_t r = 0; r < rows; ++r) {
    for (uint64_t c = 0; c < cols; ++c) {
      spots.push_back({static_cast<double>(c), static_cast<double>(r), 0, static_cast<int64_t>(r * cols + c)});
    }
  }
  fill_survey(t, spots);
}

template <class T>
DynArray<T> list_of(std::initializer_list<T> values) {
  DynArray<T> out;
  for (T v : values) EXPECT_TRUE(out.push_back(v));
  return out;
}

// Direction mode along the grid rows only, T = 1, one cable list entry per
// cable (all false), nothing else chosen.
inline void set_basic(SequenceParameters& p, std::initializer_list<uint64_t> a, std::initializer_list<int64_t> n,
                      uint64_t cables = 1) {
  p.ArrayPar_A = list_of<uint64_t>(a);
  p.ArrayPar_N = list_of<int64_t>(n);
  p.ArrayPar_TXIncr = 1;
  p.ModeDir_Hor = true;
  EXPECT_TRUE(p.ModeCable_TXs.resize(cables));
  EXPECT_TRUE(p.ModeCable_RXs.resize(cables));
}

inline std::vector<Quad> quads_of(const QuadrupoleTable& t) {
  std::vector<Quad> out;
  for (uint64_t i = 0; i < t.count; ++i) {
    out.push_back({t.electrodes.at(i, 0), t.electrodes.at(i, 1), t.electrodes.at(i, 2), t.electrodes.at(i, 3)});
  }
  return out;
}

inline std::vector<int64_t> ids_of(const QuadrupoleTable& t) {
  return std::vector<int64_t>(t.quadrupole_id.data, t.quadrupole_id.data + t.count);
}

// Appends rows (id, A, B, M, N), K 1, every value -1.
inline void add_rows(QuadrupoleTable& t, const std::vector<std::pair<int64_t, Quad>>& rows) {
  for (const auto& [id, q] : rows) {
    QuadrupoleRow row;
    row.id = id;
    row.a = q[0];
    row.b = q[1];
    row.m = q[2];
    row.n = q[3];
    row.k = 1;
    row.current = row.voltage = row.ip_voltage = row.std_voltage = row.std_ip_voltage = -1;
    row.calc_voltage = row.calc_ip_voltage = row.calc_voltage_weight = row.calc_ip_weight = -1;
    ASSERT_TRUE(add_quadrupole(t, row));
  }
}

}  // namespace seqtest
