#pragma once
// Small surveys and meshes for the ERT project tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "support/small_survey.h"

// n electrodes 2 m apart along x on one cable "Line".
inline void fill_line_electrodes(ElectrodeTable& electrodes, uint64_t n) {
  ASSERT_TRUE(testsupport::fill_electrode_line(electrodes, n, 2.0, u"Line"));
}

// Dipole-dipole rows over n electrodes from id 1, I = 100 mA, V = 0.01 V
// times the id, no IP in the form the project reader gives back.
inline void fill_dipole_quadrupoles(QuadrupoleTable& quadrupoles, uint64_t electrodes) {
  std::vector<QuadrupoleRow> rows = testsupport::dipole_dipole_rows(electrodes, 1, {.current = 100});
  for (QuadrupoleRow& row : rows) row.voltage = 0.01 * static_cast<double>(row.id);
  ASSERT_TRUE(testsupport::fill_quadrupole_rows(quadrupoles, rows));
}

// A grid of nx × ny × nz stored nodes (border nodes included) at x = i,
// y = 10 j, z = -100 k, every cell flag cleared, a starting model of
// 100 ohm·m.
inline void fill_box_mesh(MeshModel& mesh, uint64_t nx, uint64_t ny, uint64_t nz) {
  mesh.clear();
  ASSERT_TRUE(mesh.allocate_grid(nx, ny, nz, nx - 3, ny - 3, nz - 3));
  for (uint64_t k = 0; k < nz; ++k) {
    for (uint64_t j = 0; j < ny; ++j) {
      for (uint64_t i = 0; i < nx; ++i) {
        const uint64_t row = i + nx * (j + ny * k);
        mesh.node_coordinates.at(row, 0) = static_cast<double>(i);
        mesh.node_coordinates.at(row, 1) = 10.0 * static_cast<double>(j);
        mesh.node_coordinates.at(row, 2) = -100.0 * static_cast<double>(k);
      }
    }
  }
  for (uint64_t k = 0; k + 3 < nz; ++k) {
    for (uint64_t j = 0; j + 3 < ny; ++j) {
      for (uint64_t i = 0; i + 3 < nx; ++i) {
        const uint64_t cell = i + (nx - 3) * (j + (ny - 3) * k);
        for (uint64_t c = 0; c < 8; ++c) {
          const uint64_t ci = i + 1 + (c & 1), cj = j + 1 + ((c >> 1) & 1), ck = k + 1 + ((c >> 2) & 1);
          mesh.cells.at(cell, c) = static_cast<int64_t>(ci + nx * (cj + ny * ck));
        }
      }
    }
  }
  mesh.node_type.fill(0);
  mesh.conductivity.fill(0.01);
}

// Flags the inner position (i, j, k) of a mesh made by fill_box_mesh.
inline void flag_inner_position(MeshModel& mesh, uint64_t i, uint64_t j, uint64_t k) {
  mesh.node_type.data[(i + 1) + mesh.node_count_x * ((j + 1) + mesh.node_count_y * (k + 1))] = 1;
}
