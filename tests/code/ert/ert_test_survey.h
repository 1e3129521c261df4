#pragma once
// Small surveys and meshes for the ERT project tests.
#include <gtest/gtest.h>

#include <cstdint>

#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"

// n electrodes 2 m apart along x on one cable "Line".
inline void fill_line_electrodes(ElectrodeTable& electrodes, uint64_t n) {
  electrodes.clear();
  electrodes.cable_names.push_back_copy(wstring_from_utf16(u"Line"));
  for (uint64_t i = 0; i < n; ++i) {
    ElectrodeRow row;
    row.x = 2.0 * static_cast<double>(i);
    row.electrode_id = static_cast<int64_t>(i);
    ASSERT_TRUE(add_electrode(electrodes, row));
  }
}

// Dipole-dipole rows over n electrodes: A = i, B = i + 1, M = i + 2, N = i + 3.
inline void fill_dipole_quadrupoles(QuadrupoleTable& quadrupoles, uint64_t electrodes) {
  quadrupoles.clear();
  for (uint64_t i = 0; i + 3 < electrodes; ++i) {
    QuadrupoleRow row;
    row.id = static_cast<int64_t>(i + 1);
    row.a = static_cast<int64_t>(i);
    row.b = row.a + 1;
    row.m = row.a + 2;
    row.n = row.a + 3;
    row.current = 100;
    row.voltage = 0.01 * static_cast<double>(i + 1);
    row.ip_voltage = 0;  // no IP, in the form the project reader gives back
    ASSERT_TRUE(add_quadrupole(quadrupoles, row));
  }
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
