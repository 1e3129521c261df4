#include "code/ert/mesh_outline.h"

namespace {

struct Walk {
  uint64_t nx, ny, nz;
  Int64Array& ids;
  uint64_t next = 0;

  void put(uint64_t x, uint64_t y, uint64_t z) noexcept { ids.data[next++] = static_cast<int64_t>(x + nx * (y + ny * z)); }
  void along_x(uint64_t y, uint64_t z, bool up) noexcept {
    for (uint64_t i = 0; i < nx; ++i) put(up ? i : nx - 1 - i, y, z);
  }
  void along_y(uint64_t x, uint64_t z, bool up) noexcept {
    for (uint64_t i = 0; i < ny; ++i) put(x, up ? i : ny - 1 - i, z);
  }
  void along_z(uint64_t x, uint64_t y, bool up) noexcept {
    for (uint64_t i = 0; i < nz; ++i) put(x, y, up ? i : nz - 1 - i);
  }
};

}  // namespace

Int64Array grid_outline_ids(uint64_t nx, uint64_t ny, uint64_t nz) noexcept {
  Int64Array ids;
  if (nx == 0 || ny == 0 || nz == 0 || !ids.resize(6 * nx + 5 * ny + 4 * nz)) return ids;
  Walk w{nx, ny, nz, ids};
  const uint64_t X = nx - 1, Y = ny - 1, Z = nz - 1;
  // Bottom rectangle, up the first vertical edge, top rectangle.
  w.along_x(0, 0, true);
  w.along_y(X, 0, true);
  w.along_x(Y, 0, false);
  w.along_y(0, 0, false);
  w.along_z(0, 0, true);
  w.along_x(0, Z, true);
  w.along_y(X, Z, true);
  w.along_x(Y, Z, false);
  w.along_y(0, Z, false);
  // The other three vertical edges; the jumps between legs run along edges
  // already drawn, so the line shows no diagonal.
  w.along_x(0, Z, true);
  w.along_z(X, 0, false);
  w.along_y(X, 0, true);
  w.along_z(X, Y, true);
  w.along_x(Y, 0, false);
  w.along_z(0, Y, false);
  return ids;
}
