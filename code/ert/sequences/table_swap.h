#pragma once
// Exchanging the whole contents of two tables without copying: a table
// built aside replaces the project's in one step, and a saved one comes
// back just as cheaply.
#include <utility>

#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

inline void swap_quadrupole_tables(QuadrupoleTable& x, QuadrupoleTable& y) noexcept {
  std::swap(x.count, y.count);
  std::swap(x.electrodes, y.electrodes);
  visit_quadrupole_columns(
      [](auto& a, auto& b) {
        a.swap(b);
        return true;
      },
      x, y);
}

inline void swap_electrode_tables(ElectrodeTable& x, ElectrodeTable& y) noexcept {
  std::swap(x.remote_poles, y.remote_poles);
  std::swap(x.count, y.count);
  visit_electrode_columns(
      [](auto& a, auto& b) {
        a.swap(b);
        return true;
      },
      x, y);
  x.cable_names.swap(y.cable_names);
}
