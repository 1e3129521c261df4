/*
 * Fills an ErtDataset in memory with as little as a Home test needs: electrodes first, then
 * measurements that refer to them by index from 0, and, where wanted, a mesh with one conductivity
 * and one chargeability. The setters turn short brace lists into the rows of the shared test
 * support and let it fill the tables. They assert inside void functions, so a failure leaves the
 * helper and marks the test, while the caller runs on unless it checks for it.
 */
#pragma once
// Small surveys for the Home tests: electrodes on one cable along x and
// quadrupoles given row by row, optionally with a one-cell mesh and model.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "code/ert/ert_dataset.h"
#include "core/wstring.h"
#include "support/small_survey.h"

namespace homefixture {

struct Electrode {
  double x, y, z;
};
// Filled by position from brace lists, so the order of the fields is part of its use.
struct Quad {
  int64_t id, a, b, m, n;
  double current, voltage, ip_voltage, calc_voltage, calc_ip_voltage;
};

// Widens byte by byte without decoding UTF-8, so it suits ASCII text only.
inline WString text(const std::string& s) { return wstring_from_utf16(std::u16string(s.begin(), s.end())); }

inline void set_electrodes(ErtDataset& data, std::initializer_list<Electrode> electrodes) {
  std::vector<testsupport::SurveyElectrode> rows;
  // The terrain height is taken from z, which puts the electrodes on the surface.
  for (const Electrode& e : electrodes) rows.push_back({.x = e.x, .y = e.y, .z = e.z, .terrain = e.z});
  ASSERT_TRUE(testsupport::fill_survey_electrodes(data.electrodes, {u"1"}, rows));
}

// count electrodes at x = 0, 1, ...
inline void line_of_electrodes(ErtDataset& data, int count) {
  ASSERT_TRUE(testsupport::fill_electrode_line(data.electrodes, static_cast<uint64_t>(count), 1.0, u"1"));
}

inline void set_quadrupoles(ErtDataset& data, std::initializer_list<Quad> quads) {
  std::vector<QuadrupoleRow> rows;
  for (const Quad& q : quads) {
    rows.push_back(testsupport::quad_row(q.id, q.a, q.b, q.m, q.n,
                                         {.k = 1, .current = q.current, .voltage = q.voltage,
                                          .ip_voltage = q.ip_voltage, .std_voltage = -1, .std_ip_voltage = -1,
                                          .calc_voltage = q.calc_voltage, .calc_ip_voltage = q.calc_ip_voltage,
                                          .calc_voltage_weight = -1, .calc_ip_weight = -1}));
  }
  ASSERT_TRUE(testsupport::fill_quadrupole_rows(data.quadrupoles, rows));
}

// A grid of 2 x 2 x 2 real nodes (one cell) with the given model values.
inline void one_cell_mesh(ErtDataset& data, double conductivity, double chargeability) {
  MeshModel& mesh = data.mesh;
  // Four nodes per axis are the two real ones and one extra on either side.
  mesh.allocate_grid(4, 4, 4, 1, 1, 1);
  for (uint64_t k = 0; k < 4; ++k)
    for (uint64_t j = 0; j < 4; ++j)
      for (uint64_t i = 0; i < 4; ++i) {
        const uint64_t n = mesh.node_index(i, j, k);
        // Real nodes have indices 1 and 2. The test also keeps the unsigned i - 1 from wrapping at
        // index 0, since the subtraction is evaluated for inner nodes alone.
        const bool inner = i >= 1 && i <= 2 && j >= 1 && j <= 2 && k >= 1 && k <= 2;
        mesh.node_coordinates.at(n, 0) = inner ? static_cast<double>(i - 1) * 5 : 0;
        mesh.node_coordinates.at(n, 1) = inner ? static_cast<double>(j - 1) * 5 : 0;
        // Depth is negative z: k = 1 lies at 0 and k = 2 at -5, so the cell is a cube with sides
        // of 5.
        mesh.node_coordinates.at(n, 2) = inner ? -static_cast<double>(k - 1) * 5 : 0;
      }
  for (unsigned c = 0; c < 8; ++c) mesh.cells.at(0, c) = static_cast<int64_t>(mesh.corner_node(0, 0, 0, c));
  mesh.set_cell_parity();
  mesh.conductivity.data[0] = conductivity;
  mesh.chargeability.data[0] = chargeability;
}

}  // namespace homefixture
