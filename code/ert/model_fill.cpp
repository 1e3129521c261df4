/*
 * Turns mesh arrays into what a view draws: one value per cell, the sample points and the node
 * grid. ert_model_values checks the requested cells against the mesh and the source array before
 * it reads, then converts the values while copying. ert_model_points walks the cells in the same
 * order, from the highest layer down, so its sample rows pair with the value rows. Entity lookup
 * and renaming share one blank-to-underscore rule, so a name with blanks still finds the entity
 * stored under it.
 */
#include "code/ert/model_fill.h"

#include <algorithm>
#include <cmath>

#include "core/ascii_text.h"
#include "ert/model/mesh_model.h"

namespace {

constexpr double kConductivityFloor = 1e-8;
constexpr double kConductivityCeiling = 1e8;
constexpr double kSiemensToMilli = 1000.0;

// Clamping before the division keeps the result between 1e-8 and 1e8: 0.01 gives 100, while 0 or a
// negative input gives 1e8. NaN needs its own test because it would pass through std::max and
// std::min unchanged.
double resistivity_of(double sigma) noexcept {
  // NaN takes the floor, as in the metal factor.
  const double s = std::isnan(sigma) ? kConductivityFloor : std::min(std::max(sigma, kConductivityFloor), kConductivityCeiling);
  return 1.0 / s;
}

// The mesh cells a view reads must lie inside the mesh on every axis.
bool cells_inside_mesh(const MeshModel& mesh, const ModelCells& cells) noexcept {
  const uint64_t mesh_counts[3] = {mesh.cell_count_x, mesh.cell_count_y, mesh.cell_count_z};
  const uint64_t counts[3] = {cells.nx, cells.ny, cells.nz};
  for (int a = 0; a < 3; ++a) {
    // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. With 10 mesh cells, offset 8 and count 3, only 2 cells remain and the
    // request is refused.
    if (cells.offset[a] > mesh_counts[a] || counts[a] > mesh_counts[a] - cells.offset[a]) return false;
  }
  return true;
}

// The per-cell values of a quantity; an entity is one column of the entity
// matrix, which is stored column by column.
struct CellSource {
  const double* data = nullptr;
  uint64_t count = 0;
};

// The source only points into the mesh or into metal, so both must outlive it. Kinds 0 and 1 share
// the conductivity array; quantity_value makes the difference between them later.
bool quantity_source(const MeshModel& mesh, const ModelQuantity& q, const DoubleArray& metal, CellSource& source) noexcept {
  switch (q.kind) {
    case 0:
    case 1: source = {mesh.conductivity.data, mesh.conductivity.count}; return true;
    case 2: source = {mesh.chargeability.data, mesh.chargeability.count}; return true;
    case 3: source = {mesh.sensitivity.data, mesh.sensitivity.count}; return true;
    case 4: source = {metal.data, metal.count}; return true;
    case 5:
      if (q.entity_index < 0 || static_cast<uint64_t>(q.entity_index) >= mesh.entity_values.cols) return false;
      source = {&mesh.entity_values.at(0, static_cast<uint64_t>(q.entity_index)), mesh.entity_values.rows};
      return true;
    default: return false;
  }
}

double quantity_value(const ModelQuantity& q, double v) noexcept {
  switch (q.kind) {
    case 0: return resistivity_of(v);
    case 1: return v * kSiemensToMilli;
    case 2: return v * q.ip_scale;
    default: return v;
  }
}

void blend(double* acc, double w, const double* p) noexcept {
  acc[0] += w * p[0];
  acc[1] += w * p[1];
  acc[2] += w * p[2];
}

// Runs from 0 at the first cell to 1 at the last: cell 2 of 5 gives 0.5. The test for n > 1 avoids
// dividing by zero.
double cell_weight(uint64_t i, uint64_t n) noexcept {
  return n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
}

}  // namespace

bool ert_model_values(const MeshModel& mesh, const ModelQuantity& quantity, const ModelCells& cells,
                      DoubleArray& values) noexcept {
  values.clear();
  if (!cells_inside_mesh(mesh, cells)) return false;
  DoubleArray metal;
  if (quantity.kind == 4) metal = model_element_values(mesh);
  CellSource source;
  if (!quantity_source(mesh, quantity, metal, source)) return false;
  const uint64_t n = cells.nx * cells.ny * cells.nz;
  // This return must come before the index below, where a count of 0 would wrap in the subtraction
  // of 1.
  if (n == 0) return true;
  const uint64_t NX = mesh.cell_count_x, NY = mesh.cell_count_y;
  // This is the largest index the loops read, so one comparison covers them all. For a whole 4 x 3
  // x 2 mesh it is 3 + 4 * (2 + 3 * 1) = 23, which needs 24 values.
  const uint64_t last = (cells.offset[0] + cells.nx - 1) +
                        NX * ((cells.offset[1] + cells.ny - 1) + NY * (cells.offset[2] + cells.nz - 1));
  if (source.data == nullptr || last >= source.count) return false;
  if (!values.resize(n)) return false;
  uint64_t row = 0;
  for (uint64_t j = 0; j < cells.nz; ++j) {
    // Mesh layers are read downwards while rows are written upwards: with offset 2 and 3 layers, j
    // = 0, 1, 2 reads mesh layers 4, 3, 2.
    const uint64_t mz = cells.offset[2] + (cells.nz - 1 - j);
    for (uint64_t k = 0; k < cells.ny; ++k) {
      const uint64_t base = cells.offset[0] + NX * ((cells.offset[1] + k) + NY * mz);
      for (uint64_t l = 0; l < cells.nx; ++l) values.data[row++] = quantity_value(quantity, source.data[base + l]);
    }
  }
  return true;
}

void model_sample_point(NodeGridSource& grid, uint64_t i, uint64_t j, uint64_t k, uint64_t nx, uint64_t ny,
                        uint64_t nz, double& x, double& y, double& z) noexcept {
  const double u = cell_weight(i, nx), v = cell_weight(j, ny), w = cell_weight(k, nz);
  double acc[3] = {0, 0, 0};
  for (unsigned c = 0; c < 8; ++c) {
    // The three bits of c pick the corner: c = 5 is binary 101, so the corner is one step on in i
    // and k but not in j. The eight weights add up to 1.
    const uint64_t di = c & 1u, dj = (c >> 1) & 1u, dk = (c >> 2) & 1u;
    const double weight = (di ? u : 1 - u) * (dj ? v : 1 - v) * (dk ? w : 1 - w);
    double p[3] = {0, 0, 0};
    grid.grid_point(grid.grid_point_index(i + di, j + dj, k + dk), p[0], p[1], p[2]);
    blend(acc, weight, p);
  }
  x = acc[0];
  y = acc[1];
  z = acc[2];
}

bool ert_model_points(NodeGridSource& grid, uint64_t ni, uint64_t nj, uint64_t nk, Matrix& samples,
                      Matrix& nodes) noexcept {
  samples.resize(0, 0);
  nodes.resize(0, 0);
  // Fewer than two points on an axis make no cell; this counts as success with both matrices
  // empty, and it keeps the subtractions below from wrapping.
  if (ni < 2 || nj < 2 || nk < 2) return true;
  const uint64_t nx = ni - 1, ny = nj - 1, nz = nk - 1;
  if (!samples.resize(nx * ny * nz, 3) || !nodes.resize(ni * nj * nk, 3)) {
    // One resize may have succeeded before the other failed, so both are emptied and no unfilled
    // matrix is left behind.
    samples.resize(0, 0);
    nodes.resize(0, 0);
    return false;
  }
  uint64_t row = 0;
  for (uint64_t j = 0; j < nz; ++j) {
    for (uint64_t k = 0; k < ny; ++k) {
      for (uint64_t l = 0; l < nx; ++l, ++row) {
        model_sample_point(grid, l, k, nz - 1 - j, nx, ny, nz, samples.at(row, 0), samples.at(row, 1),
                           samples.at(row, 2));
      }
    }
  }
  row = 0;
  for (uint64_t k = 0; k < nk; ++k) {
    for (uint64_t l = 0; l < nj; ++l) {
      for (uint64_t m = 0; m < ni; ++m, ++row) {
        // The node layers are reversed like the cell layers, so row 0 belongs to layer nk - 1.
        grid.grid_point(grid.grid_point_index(m, l, nk - 1 - k), nodes.at(row, 0), nodes.at(row, 1), nodes.at(row, 2));
      }
    }
  }
  return true;
}

int64_t find_entity_index(const MeshModel& mesh, const WString& name) noexcept {
  // A renamed entity view keeps its blanks while the entity took '_' for
  // them: its saved name must still find the entity.
  const WString underscored = underscore_blanks(copy_wstring(name));
  // The name as given is tried on the whole list before the underscored form, so a direct match
  // wins even at a later index. Among equal names the lowest index is returned.
  for (const WString* wanted : {&name, &underscored}) {
    for (uint64_t i = 0; i < mesh.entity_names.count; ++i) {
      if (same_text_ignoring_case(mesh.entity_names.data[i].view(), wanted->view())) return static_cast<int64_t>(i);
    }
  }
  return -1;
}

bool rename_entity(MeshModel& mesh, int64_t index, WString name) noexcept {
  if (index < 0 || static_cast<uint64_t>(index) >= mesh.entity_names.count) return false;
  mesh.entity_names.data[index] = underscore_blanks(std::move(name));
  return true;
}
