#pragma once
// A small project for the measurement table and launcher tests: electrodes
// on named cables and rows given by their IDs and electrodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "code/ert/ert_project_data.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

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
  electrodes.clear();
  for (const char16_t* name : names) electrodes.cable_names.push_back_copy(wstring_from_utf16(name));
  std::vector<int64_t> next(64, 0);  // cable indices past the names too
  for (size_t i = 0; i < cable.size(); ++i) {
    ElectrodeRow row;
    row.x = 2.0 * static_cast<double>(i);
    row.cable_index = cable[i];
    row.electrode_id = next[static_cast<size_t>(cable[i])]++;
    row.remote = i < remote.size() ? remote[i] : 0;
    ASSERT_TRUE(add_electrode(electrodes, row));
  }
}

inline void fill_rows(QuadrupoleTable& quadrupoles, std::initializer_list<MeasurementRowSpec> rows) {
  quadrupoles.clear();
  for (const MeasurementRowSpec& s : rows) {
    QuadrupoleRow row;
    row.id = s.id;
    row.a = s.a, row.b = s.b, row.m = s.m, row.n = s.n;
    row.skip = s.skip;
    row.current = 100;
    row.voltage = s.voltage;
    row.k = 10;
    ASSERT_TRUE(add_quadrupole(quadrupoles, row));
  }
}
