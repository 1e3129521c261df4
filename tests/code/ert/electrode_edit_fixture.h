#pragma once
// A small project for the electrode-editing tests: group "A" with ids 0..3
// at x = 0, 2, 4, 6 (y = 0) and group "B" with ids 0..2 at x = 1, 3, 5
// (y = 10), every electrode at a position of its own; measurements with
// shared ids and electrodes at infinity (-1). Endpoints() names each
// measurement's electrodes by position, so a test can check that A, B, M
// and N still point at the same electrodes after an edit.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "code/ert/ert_project_data.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "support/small_survey.h"

inline void fill_two_groups(ElectrodeTable& t) {
  ASSERT_TRUE(testsupport::fill_survey_electrodes(t, {u"A", u"B"},
                                      {{.x = 0}, {.x = 2}, {.x = 4}, {.x = 6},
                                       {.x = 1, .y = 10, .cable = 1}, {.x = 3, .y = 10, .cable = 1},
                                       {.x = 5, .y = 10, .cable = 1}}));
}

// Rows (id, A, B, M, N): ids 1 and 2 are shared by two rows each.
inline void fill_fixture_quadrupoles(QuadrupoleTable& q) {
  const QuadrupoleRow values{.current = 100, .voltage = 1};
  using testsupport::quad_row;
  ASSERT_TRUE(testsupport::fill_quadrupole_rows(q, {quad_row(1, 0, 1, 2, 3, values), quad_row(1, 0, 1, 4, 5, values),
                                        quad_row(2, 3, -1, 6, -1, values), quad_row(2, 2, -1, 5, -1, values),
                                        quad_row(3, 4, 5, 6, 0, values)}));
}

inline void fill_fixture_project(ErtProjectData& p) {
  fill_two_groups(p.electrodes);
  fill_fixture_quadrupoles(p.quadrupoles);
}

// "x,y" of each electrode a measurement names, "-" for -1, row by row.
inline std::vector<std::string> endpoints(const ElectrodeTable& t, const QuadrupoleTable& q) {
  std::vector<std::string> out;
  for (uint64_t r = 0; r < q.count; ++r) {
    std::string row;
    for (uint64_t c = 0; c < 4; ++c) {
      const int64_t i = q.electrodes.at(r, c);
      if (i < 0) {
        row += "- ";
      } else if (static_cast<uint64_t>(i) >= t.count) {
        row += "out ";
      } else {
        std::ostringstream cell;
        cell << std::lround(t.x.data[i]) << ',' << std::lround(t.y.data[i]) << ' ';
        row += cell.str();
      }
    }
    out.push_back(row);
  }
  return out;
}

// "group:id" of every electrode in table order.
inline std::string group_ids(const ElectrodeTable& t) {
  std::ostringstream out;
  for (uint64_t i = 0; i < t.count; ++i) {
    const WString& name = t.cable_names.data[t.cable_index.data[i]];
    for (char16_t c : name.view()) out << static_cast<char>(c);
    out << ':' << t.electrode_id.data[i] << ' ';
  }
  return out.str();
}

inline std::vector<double> xs(const ElectrodeTable& t) {
  return std::vector<double>(t.x.data, t.x.data + t.count);
}
