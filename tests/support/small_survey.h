#pragma once
// The small surveys of the tests, built into the tables the code reads:
// electrodes at given spots on named cables or along a line, and quadrupole
// rows given whole or dipole-dipole along a line. Each fill_ builder clears
// its table first and is false when the table refuses a row (tests wrap it
// in ASSERT_TRUE). Header only and free of GoogleTest: the programs that use
// it link the solver-side ert library, the fuzz seeders use it too.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/wstring.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

namespace testsupport {

struct SurveyElectrode {
  double x = 0, y = 0, z = 0;
  int64_t cable = 0;
  // -1: the electrode's place on its cable, counted from 0.
  int64_t id = -1;
  bool remote = false;
  double terrain = 0;
  bool borehole = false;
};

// n electrodes from (0, 0, 0), each (dx, dy) from the one before, on
// cable 0, ids 0 .. n-1.
inline std::vector<SurveyElectrode> line_spots(uint64_t n, double dx, double dy = 0) {
  std::vector<SurveyElectrode> spots;
  for (uint64_t i = 0; i < n; ++i) {
    const double step = static_cast<double>(i);
    spots.push_back({.x = dx * step, .y = dy * step, .id = static_cast<int64_t>(i)});
  }
  return spots;
}

// Appends the electrode with the id given (an id of -1 stays -1).
inline bool add_survey_electrode(ElectrodeTable& t, const SurveyElectrode& e) {
  ElectrodeRow row;
  row.x = e.x;
  row.y = e.y;
  row.z = e.z;
  row.terrain_elevation = e.terrain;
  row.remote = e.remote ? 1 : 0;
  row.borehole = e.borehole ? 1 : 0;
  row.cable_index = e.cable;
  row.electrode_id = e.id;
  return add_electrode(t, row);
}

// The electrodes in the order given, the cables named by cables.
inline bool fill_survey_electrodes(ElectrodeTable& t, const std::vector<std::u16string_view>& cables,
                                   const std::vector<SurveyElectrode>& electrodes) {
  t.clear();
  for (std::u16string_view name : cables) {
    if (!t.cable_names.push_back_copy(wstring_from_utf16(name))) return false;
  }
  std::vector<int64_t> next;
  for (const SurveyElectrode& e : electrodes) {
    if (e.cable < 0) return false;
    const auto cable = static_cast<size_t>(e.cable);
    if (cable >= next.size()) next.resize(cable + 1, 0);
    SurveyElectrode numbered = e;
    if (numbered.id < 0) numbered.id = next[cable]++;
    if (!add_survey_electrode(t, numbered)) return false;
  }
  return true;
}

// n electrodes `spacing` apart along x on the one cable, ids 0 .. n-1.
inline bool fill_electrode_line(ElectrodeTable& t, uint64_t n, double spacing, std::u16string_view cable) {
  return fill_survey_electrodes(t, {cable}, line_spots(n, spacing));
}

// A row (id, A, B, M, N), every other column as in values.
inline QuadrupoleRow quad_row(int64_t id, int64_t a, int64_t b, int64_t m, int64_t n, QuadrupoleRow values = {}) {
  values.id = id;
  values.a = a;
  values.b = b;
  values.m = m;
  values.n = n;
  return values;
}

// Dipole-dipole rows over n electrodes of a line: A = i, B = i + 1,
// M = i + 2, N = i + 3, ids from first_id; every other column as in values.
inline std::vector<QuadrupoleRow> dipole_dipole_rows(uint64_t electrodes, int64_t first_id,
                                                     const QuadrupoleRow& values = {}) {
  std::vector<QuadrupoleRow> rows;
  for (uint64_t i = 0; i + 3 < electrodes; ++i) {
    const auto a = static_cast<int64_t>(i);
    rows.push_back(quad_row(first_id + a, a, a + 1, a + 2, a + 3, values));
  }
  return rows;
}

// The rows in the order given; the table itself drops a row that names one
// electrode twice.
inline bool fill_quadrupole_rows(QuadrupoleTable& q, const std::vector<QuadrupoleRow>& rows) {
  q.clear();
  for (const QuadrupoleRow& row : rows) {
    if (!add_quadrupole(q, row)) return false;
  }
  return true;
}

}  // namespace testsupport
