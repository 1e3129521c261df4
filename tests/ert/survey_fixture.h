#pragma once
// A small survey built in memory: electrodes and quadrupoles added row by
// row, for the tests of derived values, data columns and settings updaters.
#include <cstdint>
#include <vector>

#include "ert/model/derived_data.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"
#include "ert/model/run_settings.h"
#include "tests/support/small_survey.h"

struct Survey {
  RunSettings settings;
  ElectrodeTable electrodes;
  QuadrupoleTable quadrupoles;
  DerivedDataCache cache;

  // A surface electrode (z equal to the terrain elevation) unless told otherwise.
  uint64_t electrode(double x, double y = 0.0, double z = 0.0) { return electrode_at(x, y, z, z); }
  uint64_t electrode_at(double x, double y, double z, double terrain, bool remote = false, bool borehole = false,
                        int64_t cable = 0, int64_t id = -1) {
    testsupport::add_survey_electrode(electrodes, {.x = x, .y = y, .z = z, .cable = cable,
                                                   .id = id >= 0 ? id : static_cast<int64_t>(electrodes.count),
                                                   .remote = remote, .terrain = terrain, .borehole = borehole});
    return electrodes.count - 1;
  }
  // Electrodes along x at the given positions, on flat ground.
  void line(const std::vector<double>& xs) {
    for (double x : xs) electrode(x);
  }

  // A quadrupole with its id; the value columns as given in row.
  void quad(const QuadrupoleRow& row) { add_quadrupole(quadrupoles, row); }
  void quad(int64_t id, int64_t a, int64_t b, int64_t m, int64_t n) {
    QuadrupoleRow row;
    row.id = id, row.a = a, row.b = b, row.m = m, row.n = n;
    quad(row);
  }
  // A measured quadrupole: K, I in mA and V in volts.
  void measured(int64_t id, int64_t a, int64_t b, int64_t m, int64_t n, double k, double current, double voltage) {
    QuadrupoleRow row;
    row.id = id, row.a = a, row.b = b, row.m = m, row.n = n;
    row.k = k, row.current = current, row.voltage = voltage;
    quad(row);
  }

  bool refresh(uint64_t workers = 1) {
    return update_dataset_statistics(cache, settings, electrodes, quadrupoles, workers);
  }
};
