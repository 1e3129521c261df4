/*
 * Sizes, copies and frees the arrays of the grid together with its six counts. Sizing checks every
 * count and product before it touches an array and stores the counts last, so a refused request
 * changes nothing. Copying carries on after a failure and reports it at the end.
 */
#include "code/seismic/engine/seismic_grid.h"

#include "core/alloc.h"

namespace {

constexpr uint64_t kNodeColumns = 3;
constexpr uint64_t kCellCorners = 8;

// a*b*c, false when it overflows the element counts a block can have.
bool checked_product(uint64_t a, uint64_t b, uint64_t c, uint64_t& out) noexcept {
  uint64_t ab = 0;
  return checked_element_count(a, b, ab) && checked_element_count(ab, c, out);
}

}  // namespace

void SeismicGrid::clear() noexcept {
  nodes.release();
  cells.release();
  vs.release();
  vp.release();
  density.release();
  entities.release();
  entity_names.release();
  foreground.release();
  nx = ny = nz = 0;
  cx = cy = cz = 0;
}

bool SeismicGrid::allocate(uint64_t new_nx, uint64_t new_ny, uint64_t new_nz, uint64_t new_cx, uint64_t new_cy,
                           uint64_t new_cz) noexcept {
  if (new_nx == 0 || new_ny == 0 || new_nz == 0) return false;
  // The zero test above must come first, since 0 - 1 would wrap and let any cell count through.
  if (new_cx > new_nx - 1 || new_cy > new_ny - 1 || new_cz > new_nz - 1) return false;
  // The last two products are wanted for their overflow check alone: the matrices hold three and
  // eight values per row.
  uint64_t node_count = 0, cell_count = 0, unused = 0;
  if (!checked_product(new_nx, new_ny, new_nz, node_count) || !checked_product(new_cx, new_cy, new_cz, cell_count) ||
      !checked_element_count(node_count, kNodeColumns, unused) ||
      !checked_element_count(cell_count, kCellCorners, unused)) {
    return false;
  }
  if (!nodes.resize(node_count, kNodeColumns) || !cells.resize(cell_count, kCellCorners)) return false;
  if (!vs.resize(cell_count) || !vp.resize(cell_count) || !density.resize(cell_count)) return false;
  if (!foreground.resize(node_count)) return false;
  vs.fill(-1.0);
  vp.fill(-1.0);
  density.fill(-1.0);
  foreground.fill(1);
  // Reached after every resize has succeeded; when memory runs out earlier the old counts remain.
  nx = new_nx;
  ny = new_ny;
  nz = new_nz;
  cx = new_cx;
  cy = new_cy;
  cz = new_cz;
  return true;
}

bool SeismicGrid::assign(const SeismicGrid& source) noexcept {
  if (this == &source) return true;
  bool ok = nodes.assign(source.nodes);
  // The call stands before && ok so that it runs even after an earlier failure. The counts below
  // are copied in that case too, so after false they need not match the arrays.
  ok = cells.assign(source.cells) && ok;
  ok = vs.assign(source.vs) && ok;
  ok = vp.assign(source.vp) && ok;
  ok = density.assign(source.density) && ok;
  ok = entities.assign(source.entities) && ok;
  ok = entity_names.assign(source.entity_names) && ok;
  ok = foreground.assign(source.foreground) && ok;
  nx = source.nx;
  ny = source.ny;
  nz = source.nz;
  cx = source.cx;
  cy = source.cy;
  cz = source.cz;
  return ok;
}
