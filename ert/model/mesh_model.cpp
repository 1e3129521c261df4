/*
 * Manages the storage of a grid model and of the surfaces it is shaped from, and derives per-cell
 * numbers from it. allocate_grid sizes the arrays and records the counts; the caller then fills in
 * coordinates and corner nodes, which element_centroid reads. Copying is explicit: assign
 * duplicates and can fail, while take hands the arrays over. model_element_values needs just the
 * two value arrays, not the grid geometry.
 */
#include "ert/model/mesh_model.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kMinConductivity = 1e-8;
constexpr double kMaxConductivity = 1e8;

// The fill runs only after a successful resize. The byte array caller names T explicitly, because
// a plain 1 would deduce int and clash with the array's element type.
template <class T>
bool resize_filled(DynArray<T>& a, uint64_t n, T v) {
  if (!a.resize(n)) return false;
  a.fill(v);
  return true;
}

}  // namespace

void MeshModel::clear() noexcept {
  node_coordinates.release();
  cells.release();
  node_parity.release();
  conductivity.release();
  chargeability.release();
  sensitivity.release();
  entity_values.release();
  entity_names.release();
  node_count_x = node_count_y = node_count_z = 0;
  cell_count_x = cell_count_y = cell_count_z = 0;
  node_type.release();
}

bool MeshModel::assign(const MeshModel& source) noexcept {
  if (this == &source) return true;
  // Each copy stands before "&& ok", so it still runs after an earlier one has failed; the single
  // clear at the end then removes whatever did arrive.
  bool ok = node_coordinates.assign(source.node_coordinates);
  ok = cells.assign(source.cells) && ok;
  ok = node_parity.assign(source.node_parity) && ok;
  ok = conductivity.assign(source.conductivity) && ok;
  ok = chargeability.assign(source.chargeability) && ok;
  ok = sensitivity.assign(source.sensitivity) && ok;
  ok = entity_values.assign(source.entity_values) && ok;
  ok = entity_names.assign(source.entity_names) && ok;
  ok = node_type.assign(source.node_type) && ok;
  node_count_x = source.node_count_x;
  node_count_y = source.node_count_y;
  node_count_z = source.node_count_z;
  cell_count_x = source.cell_count_x;
  cell_count_y = source.cell_count_y;
  cell_count_z = source.cell_count_z;
  if (!ok) clear();
  return ok;
}

void MeshModel::take(MeshModel& source) noexcept {
  // Without this test, taking from itself would release the arrays before they could be moved.
  if (this == &source) return;
  clear();
  node_coordinates = std::move(source.node_coordinates);
  cells = std::move(source.cells);
  node_parity = std::move(source.node_parity);
  conductivity = std::move(source.conductivity);
  chargeability = std::move(source.chargeability);
  sensitivity = std::move(source.sensitivity);
  entity_values = std::move(source.entity_values);
  entity_names = std::move(source.entity_names);
  node_type = std::move(source.node_type);
  // The counts are plain integers, so moving would not reset them; source.clear() below sets them
  // to 0 to match the emptied arrays.
  node_count_x = source.node_count_x;
  node_count_y = source.node_count_y;
  node_count_z = source.node_count_z;
  cell_count_x = source.cell_count_x;
  cell_count_y = source.cell_count_y;
  cell_count_z = source.cell_count_z;
  source.clear();
}

bool MeshModel::allocate_grid(uint64_t nx, uint64_t ny, uint64_t nz, uint64_t cx, uint64_t cy,
                              uint64_t cz) noexcept {
  // The zero tests come first because nx - 1 would wrap for an unsigned 0 and let any cell count
  // through. An axis with 10 real nodes has nx = 12 and cx = 9, which passes since 9 <= 11.
  if (nx == 0 || ny == 0 || nz == 0 || cx > nx - 1 || cy > ny - 1 || cz > nz - 1) return false;
  uint64_t nxy = 0, n_nodes = 0, cxy = 0, n_cells = 0;
  // The products are built two factors at a time, each one checked, so a refused size returns
  // before any array is touched.
  if (!checked_element_count(nx, ny, nxy) || !checked_element_count(nxy, nz, n_nodes) ||
      !checked_element_count(cx, cy, cxy) || !checked_element_count(cxy, cz, n_cells)) {
    return false;
  }
  // The chain stops at the first array that cannot be sized. The arrays before it already have
  // their new size then, while the counts still describe the old grid.
  const bool ok = node_coordinates.resize(n_nodes, 3) && cells.resize(n_cells, 8) && node_parity.resize(n_nodes) &&
                  resize_filled(conductivity, n_cells, -1.0) && resize_filled(chargeability, n_cells, -1.0) &&
                  resize_filled(sensitivity, n_cells, -1.0) && resize_filled<uint8_t>(node_type, n_nodes, 1);
  if (!ok) return false;
  node_count_x = nx;
  node_count_y = ny;
  node_count_z = nz;
  cell_count_x = cx;
  cell_count_y = cy;
  cell_count_z = cz;
  return true;
}

void MeshModel::set_cell_parity() noexcept {
  // The loops run over the counts, so the array must hold at least that many nodes before anything
  // is written.
  if (!node_parity.has_data() || node_parity.count < node_count()) return;
  for (uint64_t k = 0; k < node_count_z; ++k) {
    for (uint64_t j = 0; j < node_count_y; ++j) {
      // The lowest bit of the sum is the parity: node (1, 2, 3) gives 6 and so 0, node (1, 2, 4)
      // gives 7 and so 1. Nodes one step apart along an axis therefore differ.
      for (uint64_t i = 0; i < node_count_x; ++i) node_parity.data[node_index(i, j, k)] = (i + j + k) & 1u;
    }
  }
}

// The cell's corner entries must already be valid node rows, since allocate_grid leaves them
// unfilled. x, y and z are written only on success.
bool element_centroid(const MeshModel& mesh, uint64_t cell, double& x, double& y, double& z) noexcept {
  const Int64Matrix& cells = mesh.cells;
  // The cell is checked against both the recorded counts and the rows actually stored.
  if (!cells.has_data() || cell >= mesh.cell_count() || cell >= cells.rows) return false;
  const Matrix& nodes = mesh.node_coordinates;
  double sum[3] = {0, 0, 0};
  for (uint64_t c = 0; c < 8; ++c) {
    const uint64_t node = static_cast<uint64_t>(cells.at(cell, c));
    for (uint64_t axis = 0; axis < 3; ++axis) sum[axis] += nodes.at(node, axis);
  }
  // 0.125 is one eighth, exact in binary, so this is the plain mean of the eight corners.
  x = sum[0] * 0.125;
  y = sum[1] * 0.125;
  z = sum[2] * 0.125;
  return true;
}

DoubleArray model_element_values(const MeshModel& mesh) noexcept {
  DoubleArray out;
  const DoubleArray& sigma = mesh.conductivity;
  const DoubleArray& charge = mesh.chargeability;
  if (!sigma.has_data() || !charge.has_data() || sigma.count != charge.count) return out;
  if (!out.resize(sigma.count)) return out;
  for (uint64_t i = 0; i < sigma.count; ++i) {
    const double s = sigma.data[i];
    const double m = charge.data[i];
    // A cell lacking either value gets 0 instead of a product built from the unset marker.
    if (!is_set_value(s) || !is_set_value(m)) {
      out.data[i] = 0;
      continue;
    }
    double clamped = s;
    // The comparisons are negated because NaN fails every comparison: written this way, NaN
    // becomes the lower limit instead of slipping through. A conductivity of 0.01 is unchanged and
    // with a chargeability of 5 gives 1000 * 5 * 0.01 = 50.
    if (!(clamped > kMinConductivity)) clamped = kMinConductivity;
    if (!(clamped < kMaxConductivity)) clamped = kMaxConductivity;
    out.data[i] = 1000.0 * m * clamped;
  }
  return out;
}

void SurfaceSet::clear() noexcept {
  surface_x.release();
  surface_y.release();
  surface_z.release();
  is_topography.release();
}

bool SurfaceSet::assign(const SurfaceSet& source) noexcept {
  if (this == &source) return true;
  // As in MeshModel::assign, each copy is tried even after a failure, but here nothing is cleared,
  // so on false the arrays that were copied stay in place.
  bool ok = surface_x.assign(source.surface_x);
  ok = surface_y.assign(source.surface_y) && ok;
  ok = surface_z.assign(source.surface_z) && ok;
  ok = is_topography.assign(source.is_topography) && ok;
  return ok;
}

DoubleArray SurfaceSet::x_copy(uint64_t s) const noexcept {
  DoubleArray out;
  // s must be below surface_count(); it is not checked here.
  out.assign(surface_x.data[s]);
  return out;
}

bool SurfaceSet::topography_flag(uint64_t s) const noexcept {
  // Once flags exist they decide alone, and a surface beyond their end is not topography.
  if (is_topography.has_data()) return s < is_topography.count && is_topography.data[s] != 0;
  return s == 0;
}
