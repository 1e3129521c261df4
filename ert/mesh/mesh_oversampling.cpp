/*
 * Builds a finer copy of a structured grid and swaps it in for the old one. oversample_mesh first
 * has settle_grid work out the factors and cell counts in a Grid, which the later steps share, and
 * holds_grid check the old tables against those counts. It then allocates a second mesh and fills
 * its nodes, its corner lists and three per-cell arrays. The old mesh is only read until the final
 * take, so a failure on the way leaves it as it was.
 */
#include "ert/mesh/mesh_oversampling.h"

#include <cmath>
#include <utility>

#include "core/message_table.h"
#include "core/report.h"
#include "ert/mesh/anomaly_boxes.h"

namespace {

constexpr uint64_t kMinFactor = 2;
// landing_index divides by the coarse cell count less one, so a single cell along an axis would
// divide by zero.
constexpr uint64_t kMinInnerCells = 2;
// Cells without a value carry this multiple of the largest value.
constexpr double kMarkerFactor = 10.0;

// Index 0, 1, 2 stands for x, y, z. Eight stored nodes along x with factor 2 give coarse 5 and
// fine 10, hence 13 new nodes.
struct Grid {
  uint64_t f[3];       // factors
  uint64_t coarse[3];  // inner cells of the old grid
  uint64_t fine[3];    // cells of the new grid
};

// The old mesh holds the tables its grid needs and every corner names a node.
bool holds_grid(const MeshModel& mesh, const Grid& g) {
  const uint64_t nodes = mesh.node_count();
  const uint64_t cells = g.coarse[0] * g.coarse[1] * g.coarse[2];
  if (!mesh.node_coordinates.has_data() || mesh.node_coordinates.rows < nodes || mesh.node_coordinates.cols < 3 ||
      !mesh.cells.has_data() || mesh.cells.rows < cells || mesh.cells.cols < 8 || mesh.node_type.count < nodes) {
    return false;
  }
  for (uint64_t c = 0; c < cells; ++c) {
    for (uint64_t k = 0; k < 8; ++k) {
      // The cast turns a negative corner into a huge number, so one comparison refuses both
      // negative and too large entries.
      if (static_cast<uint64_t>(mesh.cells.at(c, k)) >= nodes) return false;
    }
  }
  return true;
}

bool settle_grid(const MeshModel& mesh, uint64_t fx, uint64_t fy, uint64_t fz, Grid& g) {
  const uint64_t stored[3] = {mesh.node_count_x, mesh.node_count_y, mesh.node_count_z};
  const uint64_t f[3] = {fx, fy, fz};
  for (int a = 0; a < 3; ++a) {
    // Tested before the subtraction below, which would otherwise wrap for an axis with fewer than
    // three nodes.
    if (f[a] < kMinFactor || stored[a] < kMinInnerCells + 3) return false;
    g.f[a] = f[a];
    g.coarse[a] = stored[a] - 3;
    // The second test leaves room for the three nodes that oversample_mesh adds to each fine
    // count.
    if (!checked_element_count(f[a], g.coarse[a], g.fine[a]) || g.fine[a] > UINT64_MAX - 3) return false;
  }
  return true;
}

// Works in two passes: the outer ring is zeroed first, then each coarse cell writes the nodes of
// its own block. Together they set every coordinate of the new mesh.
void place_nodes(const MeshModel& old, const Grid& g, MeshModel& m) {
  for (uint64_t k = 0; k < m.node_count_z; ++k) {
    for (uint64_t j = 0; j < m.node_count_y; ++j) {
      for (uint64_t i = 0; i < m.node_count_x; ++i) {
        const bool ring = i == 0 || j == 0 || k == 0 || i + 1 == m.node_count_x || j + 1 == m.node_count_y ||
                          k + 1 == m.node_count_z;
        if (!ring) continue;
        const uint64_t p = m.node_index(i, j, k);
        for (uint64_t a = 0; a < 3; ++a) m.node_coordinates.at(p, a) = 0.0;
      }
    }
  }
  const uint64_t fx = g.f[0], fy = g.f[1], fz = g.f[2];
  for (uint64_t f = 0; f < g.coarse[0]; ++f) {
    for (uint64_t i = 0; i < g.coarse[1]; ++i) {
      for (uint64_t o = 0; o < g.coarse[2]; ++o) {
        // Cells are numbered with x running fastest, then y, then z; the value arrays in
        // carry_values follow the same order.
        const uint64_t cell = f + (i + o * g.coarse[1]) * g.coarse[0];
        CellPoint corners[8];
        uint8_t flag = 0;
        for (uint64_t c = 0; c < 8; ++c) {
          const uint64_t node = static_cast<uint64_t>(old.cells.at(cell, c));
          corners[c] = {old.node_coordinates.at(node, 0), old.node_coordinates.at(node, 1),
                        old.node_coordinates.at(node, 2)};
          if (old.node_type.data[node] != 0) flag = 1;
        }
        // The bounds are inclusive, so neighbouring cells both write their shared face. With fx =
        // 2, cell f fills x positions 2f + 1 to 2f + 3, and the last of these is the first of cell
        // f + 1.
        for (uint64_t a = 0; a <= fx; ++a) {
          for (uint64_t b = 0; b <= fy; ++b) {
            for (uint64_t l = 0; l <= fz; ++l) {
              // Corner 4 of sub-cell (a, b, fz - l) lies at fractions
              // (a / fx, b / fy, (fz - l) / fz).
              CellPoint at[8];
              subcell_corner_position(a, b, fz - l, fx, fy, fz, 4, corners, at);
              // The added 1 steps over the ring. With fz = 2, l = 0, 1, 2 asks for z fractions 1,
              // 0.5 and 0 and fills layers 2o + 1, 2o + 2 and 2o + 3.
              const uint64_t p = m.node_index(f * fx + a + 1, i * fy + b + 1, o * fz + l + 1);
              m.node_coordinates.at(p, 0) = at[4].x;
              m.node_coordinates.at(p, 1) = at[4].y;
              m.node_coordinates.at(p, 2) = at[4].z;
              m.node_type.data[p] = flag;
            }
          }
        }
      }
    }
  }
}

void connect_cells(MeshModel& m) {
  for (uint64_t k = 0; k < m.cell_count_z; ++k) {
    for (uint64_t j = 0; j < m.cell_count_y; ++j) {
      for (uint64_t i = 0; i < m.cell_count_x; ++i) {
        const uint64_t c = m.cell_index(i, j, k);
        for (unsigned corner = 0; corner < 8; ++corner) {
          // The refined cell lists the face on layer k + 2 first.
          const uint64_t layer = corner < 4 ? k + 2 : k + 1;
          // Bit 0 of the corner steps along x and bit 1 along y. For cell (0, 0, 0), corner 3 is
          // node (2, 2, 2) and corner 4 is node (1, 1, 1).
          m.cells.at(c, corner) = static_cast<int64_t>(m.node_index(i + 1 + (corner & 1u), j + 1 + ((corner >> 1) & 1u), layer));
        }
      }
    }
  }
}

// One line of the new value grid (start, step, length) set to the linear
// interpolation through its cells that differ from the marker. false only
// when memory runs out.
bool interpolate_line(double* w, uint64_t start, uint64_t step, uint64_t length, double marker) {
  uint64_t known = 0;
  for (uint64_t t = 0; t < length; ++t) known += !(w[start + t * step] == marker);
  // A line without a known value keeps its markers; a later pass along another axis fills it.
  if (known == 0) return true;
  DoubleArray queries, x, y;
  if (!queries.resize(length) || !x.resize(known) || !y.resize(known)) return false;
  uint64_t n = 0;
  for (uint64_t t = 0; t < length; ++t) {
    queries.data[t] = static_cast<double>(t);
    const double v = w[start + t * step];
    if (v == marker) continue;
    x.data[n] = static_cast<double>(t);
    y.data[n++] = v;
  }
  const DoubleArray line = interpolate_linear(std::move(queries), std::move(x), std::move(y));
  for (uint64_t t = 0; t < line.count; ++t) w[start + t * step] = line.data[t];
  return true;
}

// The new index of coarse index c: c (fine - 1) / (coarse - 1), halves up.
uint64_t landing_index(uint64_t c, uint64_t coarse, uint64_t fine) {
  // With coarse 3 and fine 6, cells 0, 1, 2 land on 0, 2.5 rounded to 3, and 5. The first and last
  // cells land on the ends of the line, so gaps lie between known values. Since the factor is at
  // least 2, no two coarse cells share a landing place.
  return static_cast<uint64_t>(
      round_half_up(static_cast<double>(c) * static_cast<double>(fine - 1) / static_cast<double>(coarse - 1)));
}

bool carry_values(const DoubleArray& v, const Grid& g, DoubleArray& w) {
  const uint64_t cx = g.coarse[0], cy = g.coarse[1], cz = g.coarse[2];
  const uint64_t CX = g.fine[0], CY = g.fine[1], CZ = g.fine[2];
  const uint64_t coarse_cells = cx * cy * cz;
  // A short array has no value for every cell: the refined cells stay unset.
  if (!v.has_data() || v.count < coarse_cells) return true;
  double largest = NAN;
  for (uint64_t c = 0; c < coarse_cells; ++c) {
    // A NaN gives way to the next entry and never replaces a number, so largest ends as NaN only
    // when every entry is NaN.
    if (std::isnan(largest) || v.data[c] > largest) largest = v.data[c];
  }
  // For a finite positive largest value the marker exceeds every entry, so no carried value is
  // taken for a gap: 0.05 gives 0.5.
  const double marker = kMarkerFactor * largest;
  w.fill(marker);
  for (uint64_t e = 0; e < cz; ++e) {
    for (uint64_t d = 0; d < cy; ++d) {
      for (uint64_t c = 0; c < cx; ++c) {
        const uint64_t i = landing_index(c, cx, CX), j = landing_index(d, cy, CY), k = landing_index(e, cz, CZ);
        w.data[i + (j + k * CY) * CX] = v.data[c + (d + e * cy) * cx];
      }
    }
  }
  // The three passes build on one another. This one completes the rows that received coarse
  // values, the y pass then completes the layers holding such rows, and the z pass fills the
  // layers between them.
  for (uint64_t k = 0; k < CZ; ++k) {
    for (uint64_t j = 0; j < CY; ++j) {
      if (!interpolate_line(w.data, (j + k * CY) * CX, 1, CX, marker)) return false;
    }
  }
  for (uint64_t k = 0; k < CZ; ++k) {
    for (uint64_t i = 0; i < CX; ++i) {
      if (!interpolate_line(w.data, i + k * CY * CX, CX, CY, marker)) return false;
    }
  }
  for (uint64_t j = 0; j < CY; ++j) {
    for (uint64_t i = 0; i < CX; ++i) {
      if (!interpolate_line(w.data, i + j * CX, CX * CY, CZ, marker)) return false;
    }
  }
  return true;
}

}  // namespace

bool oversample_mesh(ProgressNode& progress, uint64_t fx, uint64_t fy, uint64_t fz, MeshModel& mesh) noexcept {
  Grid g;
  // settle_grid has to come first, because holds_grid reads the counts it puts into g.
  if (!settle_grid(mesh, fx, fy, fz, g) || !holds_grid(mesh, g)) {
    return fail_with_error(progress, message_table().error_bad_parameter);
  }
  MeshModel fine;
  if (!fine.allocate_grid(g.fine[0] + 3, g.fine[1] + 3, g.fine[2] + 3, g.fine[0], g.fine[1], g.fine[2])) {
    return fail_with_memory_error(progress);
  }
  place_nodes(mesh, g, fine);
  fine.set_cell_parity();
  connect_cells(fine);
  if (!carry_values(mesh.conductivity, g, fine.conductivity) || !carry_values(mesh.chargeability, g, fine.chargeability) ||
      !carry_values(mesh.sensitivity, g, fine.sensitivity)) {
    return fail_with_memory_error(progress);
  }
  mesh.take(fine);
  return true;
}
