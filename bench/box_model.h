#pragma once
// A box model for the model tool benchmarks: cx x cy x cz cells of side d
// from (0, 0) down from z = 0, laid out as mesh generation lays a grid out.
#include <cstdint>

#include "ert/model/mesh_model.h"

inline bool make_box_model(MeshModel& mesh, uint64_t cx, uint64_t cy, uint64_t cz, double d) {
  const uint64_t nx = cx + 3, ny = cy + 3, nz = cz + 3;
  if (!mesh.allocate_grid(nx, ny, nz, cx, cy, cz)) return false;
  for (uint64_t k = 0; k < nz; ++k) {
    for (uint64_t j = 0; j < ny; ++j) {
      for (uint64_t i = 0; i < nx; ++i) {
        const uint64_t p = mesh.node_index(i, j, k);
        mesh.node_coordinates.at(p, 0) = (static_cast<double>(i) - 1) * d;
        mesh.node_coordinates.at(p, 1) = (static_cast<double>(j) - 1) * d;
        mesh.node_coordinates.at(p, 2) = -(static_cast<double>(k) - 1) * d;
      }
    }
  }
  for (uint64_t k = 0; k < cz; ++k) {
    for (uint64_t j = 0; j < cy; ++j) {
      for (uint64_t i = 0; i < cx; ++i) {
        for (unsigned c = 0; c < 8; ++c) {
          mesh.cells.at(mesh.cell_index(i, j, k), c) = static_cast<int64_t>(mesh.corner_node(i, j, k, c));
        }
      }
    }
  }
  mesh.conductivity.fill(0.01);
  return true;
}
