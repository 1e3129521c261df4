// A 3D matrix of 200 x 200 x 200 cells (8M cells, 201^3 corners) turned
// from its point table into the model the views draw: values reordered,
// centres, corners by the corner rule and the value range, timed, with the
// peak resident memory of the process.
//
//   bench_matrix3d_model          small smoke size (CI)
//   bench_matrix3d_model --full   the size above
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/full_size_flag.h"
#include "code/objects/matrix3d_model.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

long peak_resident_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// A gently curved grid of 2 m cells and a smooth value field, in the point
// table's order (z fastest).
MatrixRecord3D make_record(uint64_t n) {
  MatrixRecord3D record;
  record.cells_x = record.cells_y = record.cells_z = n;
  record.point_table.resize(n * n * n, 4);
  uint64_t row = 0;
  for (uint64_t ix = 0; ix < n; ++ix)
    for (uint64_t iy = 0; iy < n; ++iy)
      for (uint64_t iz = 0; iz < n; ++iz, ++row) {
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

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  const bool full = take_full_size_flag(argc, argv, rest);
  const uint64_t n = full ? 200 : 20;
  const MatrixRecord3D record = make_record(n);
  std::printf("matrix3d_model: %llu^3 cells, table built, peak %ld MB\n", static_cast<unsigned long long>(n),
              peak_resident_mb());

  Matrix3DModel model;
  const auto t0 = std::chrono::steady_clock::now();
  const bool ok = model_from_record(record, model);
  const double seconds = seconds_since(t0);
  if (!ok) {
    std::printf("record to model FAILED\n");
    return 1;
  }
  std::printf("record to model (values, centres, corners): %.3f s, %llu corners, range %.3f..%.3f, peak %ld MB\n",
              seconds, static_cast<unsigned long long>(model.cell_corners.rows), model.value_min, model.value_max,
              peak_resident_mb());
  return 0;
}
