#pragma once
// Small surveys and parameter records for the sequence generator tests.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/sequence/sequence_parameters.h"
#include "tests/support/small_survey.h"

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
  std::vector<testsupport::SurveyElectrode> rows;
  for (const Spot& s : spots) {
    rows.push_back({.x = s.x, .y = s.y, .cable = s.cable, .id = s.id});
    cables = std::max(cables, s.cable + 1);
  }
  // Names "1", "2", ...: one character each, viewed in place.
  std::vector<char16_t> digits;
  for (int64_t c = 0; c < cables; ++c) digits.push_back(static_cast<char16_t>(u'1' + c));
  std::vector<std::u16string_view> names;
  for (const char16_t& d : digits) names.emplace_back(&d, 1);
  ASSERT_TRUE(testsupport::fill_survey_electrodes(t, names, rows));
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
  const QuadrupoleRow unmeasured{.k = 1, .current = -1, .voltage = -1, .ip_voltage = -1, .std_voltage = -1,
                                 .std_ip_voltage = -1, .calc_voltage = -1, .calc_ip_voltage = -1,
                                 .calc_voltage_weight = -1, .calc_ip_weight = -1};
  for (const auto& [id, q] : rows) {
    ASSERT_TRUE(add_quadrupole(t, testsupport::quad_row(id, q[0], q[1], q[2], q[3], unmeasured)));
  }
}

}  // namespace seqtest
