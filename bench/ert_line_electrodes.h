#pragma once
// The electrodes of the ERT benchmark surveys: n electrodes 1 m apart on
// one cable named "Line".
#include <cstdint>

#include "ert/editing/quadrupole_maintenance.h"
#include "ert/model/electrode_table.h"

inline void add_bench_line_electrodes(ElectrodeTable& electrodes, int64_t n) {
  electrodes.cable_names.push_back_copy(wstring_from_utf16(u"Line"));
  for (int64_t i = 0; i < n; ++i) {
    ElectrodeRow e;
    e.x = static_cast<double>(i);
    e.electrode_id = i;
    add_electrode(electrodes, e);
  }
}
