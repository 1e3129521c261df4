#pragma once
// The 3D matrix of the model benchmarks: a gently curved grid of 2 m
// cells with a smooth value field, in the point table's order (z fastest).
#include <cmath>
#include <cstdint>

#include "code/objects/matrix/matrix3d_model.h"

inline MatrixRecord3D curved_matrix_record(uint64_t nx, uint64_t ny, uint64_t nz) {
  MatrixRecord3D record;
  record.cells_x = nx;
  record.cells_y = ny;
  record.cells_z = nz;
  record.point_table.resize(nx * ny * nz, 4);
  uint64_t row = 0;
  for (uint64_t ix = 0; ix < nx; ++ix)
    for (uint64_t iy = 0; iy < ny; ++iy)
      for (uint64_t iz = 0; iz < nz; ++iz, ++row) {
        const double x = 2.0 * ix;
        const double y = 2.0 * iy;
        const double z = -2.0 * iz + 0.01 * x;
        record.point_table.at(row, 0) = x;
        record.point_table.at(row, 1) = y;
        record.point_table.at(row, 2) = z;
        record.point_table.at(row, 3) = 100 + 50 * std::sin(x / 40) * std::cos(y / 30) + z;
      }
  return record;
}
