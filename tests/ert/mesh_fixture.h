#pragma once
// Small meshes laid out as mesh generation lays them out: an outer ring of
// nodes at 0, 0, 0 (inactive), inner node (a, b, c) at
// (x0 + a dx, y0 + b dy, top - c dz), so the z index counts from the top,
// and corner c of cell (i, j, k) on node layer k + 1 + (c >> 2).
#include <cstdint>

#include "ert/model/electrode_table.h"
#include "ert/model/mesh_model.h"
#include "ert/model/quadrupole_table.h"
#include "tests/support/small_survey.h"

namespace fixture {

struct BoxMesh {
  uint64_t cx = 2, cy = 2, cz = 2;
  double x0 = 0, y0 = 0, top = 0;
  double dx = 1, dy = 1, dz = 1;
};

inline bool make_box_mesh(MeshModel& mesh, const BoxMesh& b) {
  const uint64_t nx = b.cx + 3, ny = b.cy + 3, nz = b.cz + 3;
  if (!mesh.allocate_grid(nx, ny, nz, b.cx, b.cy, b.cz)) return false;
  for (uint64_t k = 0; k < nz; ++k) {
    for (uint64_t j = 0; j < ny; ++j) {
      for (uint64_t i = 0; i < nx; ++i) {
        const uint64_t p = mesh.node_index(i, j, k);
        const bool ring = i == 0 || j == 0 || k == 0 || i + 1 == nx || j + 1 == ny || k + 1 == nz;
        mesh.node_coordinates.at(p, 0) = ring ? 0.0 : b.x0 + static_cast<double>(i - 1) * b.dx;
        mesh.node_coordinates.at(p, 1) = ring ? 0.0 : b.y0 + static_cast<double>(j - 1) * b.dy;
        mesh.node_coordinates.at(p, 2) = ring ? 0.0 : b.top - static_cast<double>(k - 1) * b.dz;
        mesh.node_type.data[p] = ring ? 0 : 1;
      }
    }
  }
  for (uint64_t k = 0; k < b.cz; ++k) {
    for (uint64_t j = 0; j < b.cy; ++j) {
      for (uint64_t i = 0; i < b.cx; ++i) {
        const uint64_t c = mesh.cell_index(i, j, k);
        for (unsigned corner = 0; corner < 8; ++corner) {
          mesh.cells.at(c, corner) = static_cast<int64_t>(mesh.corner_node(i, j, k, corner));
        }
        // Distinct values per cell: resistivity 10 + c, IP c / 4 (scaled by 1000 in files).
        mesh.conductivity.data[c] = 1.0 / (10.0 + static_cast<double>(c));
        mesh.chargeability.data[c] = static_cast<double>(c) * 0.25 / 1000.0;
        mesh.sensitivity.data[c] = 0.5 + static_cast<double>(c);
      }
    }
  }
  mesh.set_cell_parity();
  return true;
}

// n electrodes on cable "Line1" along x at the ground (z = 0), ids 0..n-1.
inline bool make_line_electrodes(ElectrodeTable& e, uint64_t n, double spacing = 1.0) {
  return testsupport::fill_electrode_line(e, n, spacing, u"Line1");
}

// Dipole-dipole quadrupoles (i, i+1, i+2, i+3) over the electrodes, ids 0...
inline bool make_quadrupoles(QuadrupoleTable& q, uint64_t electrodes) {
  return testsupport::fill_quadrupole_rows(q, testsupport::dipole_dipole_rows(electrodes, 0));
}

}  // namespace fixture
