#pragma once
// A small project for the measurement table and launcher tests: electrodes
// on named cables and rows given by their IDs and electrodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "code/ert/ert_project_data.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "support/small_survey.h"

struct MeasurementRowSpec {
  int64_t id;
  int64_t a, b, m, n;
  uint8_t skip = 0;
  double voltage = 0.01;
};

inline int one_worker() { return 1; }

// Electrodes 2 m apart along x; cable[i] names electrode i's cable among
// names, its ID is its place on that cable.
inline void fill_cable_electrodes(ElectrodeTable& electrodes, std::initializer_list<const char16_t*> names,
                                  const std::vector<int64_t>& cable, const std::vector<uint8_t>& remote = {}) {
  const std::vector<std::u16string_view> cables(names.begin(), names.end());
  std::vector<testsupport::SurveyElectrode> spots;
  for (size_t i = 0; i < cable.size(); ++i) {
    spots.push_back({.x = 2.0 * static_cast<double>(i), .cable = cable[i], .remote = i < remote.size() && remote[i] != 0});
  }
  ASSERT_TRUE(testsupport::fill_survey_electrodes(electrodes, cables, spots));
}

inline void fill_rows(QuadrupoleTable& quadrupoles, std::initializer_list<MeasurementRowSpec> rows) {
  std::vector<QuadrupoleRow> table;
  for (const MeasurementRowSpec& s : rows) {
    table.push_back(
        testsupport::quad_row(s.id, s.a, s.b, s.m, s.n, {.k = 10, .skip = s.skip, .current = 100, .voltage = s.voltage}));
  }
  ASSERT_TRUE(testsupport::fill_quadrupole_rows(quadrupoles, table));
}
