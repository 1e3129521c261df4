#pragma once
// Small surveys for the Home tests: electrodes on one cable along x and
// quadrupoles given row by row, optionally with a one-cell mesh and model.
#include <initializer_list>
#include <string>

#include "code/ert/ert_dataset.h"
#include "core/wstring.h"

namespace homefixture {

struct Electrode {
  double x, y, z;
};
struct Quad {
  int64_t id, a, b, m, n;
  double current, voltage, ip_voltage, calc_voltage, calc_ip_voltage;
};

inline WString text(const std::string& s) { return wstring_from_utf16(std::u16string(s.begin(), s.end())); }

inline void set_electrodes(ErtDataset& data, std::initializer_list<Electrode> electrodes) {
  data.electrodes.clear();
  data.electrodes.cable_names.append(text("1"));
  int64_t id = 0;
  for (const Electrode& e : electrodes) {
    ElectrodeRow row;
    row.x = e.x;
    row.y = e.y;
    row.z = e.z;
    row.terrain_elevation = e.z;
    row.cable_index = 0;
    row.electrode_id = id++;
    add_electrode(data.electrodes, row);
  }
}

// count electrodes at x = 0, 1, ...
inline void line_of_electrodes(ErtDataset& data, int count) {
  data.electrodes.clear();
  data.electrodes.cable_names.append(text("1"));
  for (int i = 0; i < count; ++i) {
    ElectrodeRow row;
    row.x = i;
    row.electrode_id = i;
    add_electrode(data.electrodes, row);
  }
}

inline void set_quadrupoles(ErtDataset& data, std::initializer_list<Quad> quads) {
  data.quadrupoles.clear();
  for (const Quad& q : quads) {
    QuadrupoleRow row;
    row.id = q.id;
    row.a = q.a;
    row.b = q.b;
    row.m = q.m;
    row.n = q.n;
    row.k = 1;
    row.current = q.current;
    row.voltage = q.voltage;
    row.ip_voltage = q.ip_voltage;
    row.std_voltage = -1;
    row.std_ip_voltage = -1;
    row.calc_voltage = q.calc_voltage;
    row.calc_ip_voltage = q.calc_ip_voltage;
    row.calc_voltage_weight = -1;
    row.calc_ip_weight = -1;
    add_quadrupole(data.quadrupoles, row);
  }
}

// A grid of 2 x 2 x 2 real nodes (one cell) with the given model values.
inline void one_cell_mesh(ErtDataset& data, double conductivity, double chargeability) {
  MeshModel& mesh = data.mesh;
  mesh.allocate_grid(4, 4, 4, 1, 1, 1);
  for (uint64_t k = 0; k < 4; ++k)
    for (uint64_t j = 0; j < 4; ++j)
      for (uint64_t i = 0; i < 4; ++i) {
        const uint64_t n = mesh.node_index(i, j, k);
        const bool inner = i >= 1 && i <= 2 && j >= 1 && j <= 2 && k >= 1 && k <= 2;
        mesh.node_coordinates.at(n, 0) = inner ? static_cast<double>(i - 1) * 5 : 0;
        mesh.node_coordinates.at(n, 1) = inner ? static_cast<double>(j - 1) * 5 : 0;
        mesh.node_coordinates.at(n, 2) = inner ? -static_cast<double>(k - 1) * 5 : 0;
      }
  for (unsigned c = 0; c < 8; ++c) mesh.cells.at(0, c) = static_cast<int64_t>(mesh.corner_node(0, 0, 0, c));
  mesh.set_cell_parity();
  mesh.conductivity.data[0] = conductivity;
  mesh.chargeability.data[0] = chargeability;
}

}  // namespace homefixture
