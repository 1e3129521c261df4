/*
 * Turns the geometry of each cell into 26 stored numbers and prepares a forward run around that
 * step. Node coordinates pass through tetrahedron_stiffness and cell_stiffness into a full 8 x 8
 * matrix, from which compute_cell_coefficients keeps the entries that the cell's pattern can fill.
 * add_boundary_conditions then changes diagonals in place and must follow on freshly computed
 * coefficients, since its mixed terms are added. The tables of pairs, diagonals and slots share
 * one coefficient order, so they have to be edited together. set_up_forward_model fixes the
 * sequence: source table and mesh, reference point, coefficients, boundaries, result columns.
 */
#include "solver/fe_discretisation.h"

#include <algorithm>
#include <cmath>

#include "core/alloc.h"

// Corner c lies at x step c & 1, y step (c >> 1) & 1 and z step c >> 2, as kFaces shows. Each
// pattern has one inner tetrahedron, second in its list, and four that cut off one corner each: A
// has 0, 3, 5, 6 inside, B has 1, 2, 4, 7. Where an A cell meets a B cell in x, A's diagonal 3-5
// and B's 2-4 join the same two nodes, so the split agrees across the face.
const int kTetrahedra[2][5][4] = {
    {{0, 1, 3, 5}, {0, 5, 3, 6}, {0, 3, 2, 6}, {0, 4, 5, 6}, {3, 6, 5, 7}},
    {{2, 3, 1, 7}, {2, 7, 1, 4}, {2, 1, 0, 4}, {2, 6, 7, 4}, {1, 4, 7, 5}},
};

// Of the 36 pairs with row <= column, ten share no tetrahedron and their entry is 0, such as 0-7
// or 1-2 in pattern A. What is left is 8 diagonals, 12 cell edges and 6 face diagonals, together
// 26.
const int kCoefficientPairs[2][kCellCoefficients][2] = {
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {1, 1}, {1, 3}, {1, 5}, {2, 2}, {2, 3}, {2, 6},
     {3, 3}, {3, 5}, {3, 6}, {3, 7}, {4, 4}, {4, 5}, {4, 6}, {5, 5}, {5, 6}, {5, 7}, {6, 6}, {6, 7}, {7, 7}},
    {{0, 0}, {0, 1}, {0, 2}, {0, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 7}, {2, 2}, {2, 3}, {2, 4},
     {2, 6}, {2, 7}, {3, 3}, {3, 7}, {4, 4}, {4, 5}, {4, 6}, {4, 7}, {5, 5}, {5, 7}, {6, 6}, {6, 7}, {7, 7}},
};

// Entry c is the index of the pair {c, c} in kCoefficientPairs. Corner 1 is at 7 in pattern A but
// at 4 in B, because corner 0 heads seven pairs in A and four in B.
const int kDiagonalPosition[2][8] = {
    {0, 7, 10, 13, 17, 20, 23, 25},
    {0, 4, 10, 15, 17, 21, 23, 25},
};

// The slot depends on the step from the storing corner to the other one: 0 none, 1 +x, 2 +y, 3 +z,
// 4 +x+y, 5 +x+z, 6 +y+z, 7 -y+z, 8 -x+z, 9 -x+y. Pair {3, 5} of pattern A goes from (1, 1, 0) to
// (1, 0, 1), hence slot 7 at corner 3.
const int kCoefficientSlot[2][kCellCoefficients][2] = {
    {{0, 0}, {0, 1}, {0, 2}, {0, 4}, {0, 3}, {0, 5}, {0, 6}, {1, 0}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 3},
     {3, 0}, {3, 7}, {3, 8}, {3, 3}, {4, 0}, {4, 1}, {4, 2}, {5, 0}, {5, 9}, {5, 2}, {6, 0}, {6, 1}, {7, 0}},
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 9}, {1, 2}, {1, 8}, {1, 3}, {1, 6}, {2, 0}, {2, 1}, {2, 7},
     {2, 3}, {2, 5}, {3, 0}, {3, 3}, {4, 0}, {4, 1}, {4, 2}, {4, 4}, {5, 0}, {5, 2}, {6, 0}, {6, 1}, {7, 0}},
};

// Each linear shape function has a constant gradient g, so an entry is the dot product of two
// gradients times the volume. With unit edges along the axes det is 1 and the volume 1/6; g[0] is
// (-1, -1, -1), so out[0][0] is 3/6 and out[0][1] is -1/6.
bool tetrahedron_stiffness(const double x[4], const double y[4], const double z[4], double out[4][4]) {
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) out[a][b] = 0.0;
  const double e1[3] = {x[1] - x[0], y[1] - y[0], z[1] - z[0]};
  const double e2[3] = {x[2] - x[0], y[2] - y[0], z[2] - z[0]};
  const double e3[3] = {x[3] - x[0], y[3] - y[0], z[3] - z[0]};
  // With the edges as columns of J, the rows of J^-1 are the cross products
  // of the other two edges over the triple product.
  const double c23[3] = {e2[1] * e3[2] - e2[2] * e3[1], e2[2] * e3[0] - e2[0] * e3[2], e2[0] * e3[1] - e2[1] * e3[0]};
  const double c31[3] = {e3[1] * e1[2] - e3[2] * e1[1], e3[2] * e1[0] - e3[0] * e1[2], e3[0] * e1[1] - e3[1] * e1[0]};
  const double c12[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
  const double det = e1[0] * c23[0] + e1[1] * c23[1] + e1[2] * c23[2];
  if (det == 0.0) return false;
  double g[4][3];
  for (int i = 0; i < 3; ++i) {
    g[1][i] = c23[i] / det;
    g[2][i] = c31[i] / det;
    g[3][i] = c12[i] / det;
    // The four shape functions sum to 1, so their gradients sum to 0. This makes each row of the
    // result sum to 0 up to rounding: a constant potential drives no current.
    g[0][i] = -(g[1][i] + g[2][i] + g[3][i]);
  }
  // The sign of det follows from the order of the corners. It cancels in the product of two
  // gradients but not in the volume, so the tables need not list the corners in one orientation.
  const double vol = std::fabs(det) / 6.0;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) out[a][b] = (g[a][0] * g[b][0] + g[a][1] * g[b][1] + g[a][2] * g[b][2]) * vol;
  return true;
}

// Clears out and adds up five 4 x 4 matrices, so a corner pair shared by several tetrahedra
// collects a share from each. On failure out holds the sum of the tetrahedra before the degenerate
// one and is not usable.
bool cell_stiffness(const double x[8], const double y[8], const double z[8], TetraPattern pattern, double out[8][8],
                    int* bad_tetra) {
  for (int a = 0; a < 8; ++a)
    for (int b = 0; b < 8; ++b) out[a][b] = 0.0;
  const int pi = pattern_index(pattern);
  for (int t = 0; t < 5; ++t) {
    const int* c = kTetrahedra[pi][t];
    double tx[4], ty[4], tz[4], k[4][4];
    for (int v = 0; v < 4; ++v) {
      tx[v] = x[c[v]];
      ty[v] = y[c[v]];
      tz[v] = z[c[v]];
    }
    if (!tetrahedron_stiffness(tx, ty, tz, k)) {
      if (bad_tetra) *bad_tetra = t;
      return false;
    }
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) out[c[a]][c[b]] += k[a][b];
  }
  return true;
}

bool compute_cell_coefficients(const GridView& grid, double* coefficients, DegenerateTetrahedron* bad) {
  return compute_cell_coefficients(grid, coefficients, bad, 0, grid.cell_count());
}

// Writes the columns first .. last - 1 and touches no others, so the grid can be done in slices.
// An empty range succeeds. On failure the columns before the degenerate cell are already written
// and the rest are not.
bool compute_cell_coefficients(const GridView& grid, double* coefficients, DegenerateTetrahedron* bad,
                               uint64_t first, uint64_t last) {
  for (uint64_t cell = first; cell < last; ++cell) {
    double x[8], y[8], z[8];
    for (int c = 0; c < 8; ++c) {
      const uint64_t n = static_cast<uint64_t>(grid.corner(cell, c));
      x[c] = grid.x(n);
      y[c] = grid.y(n);
      z[c] = grid.z(n);
    }
    // The parity of corner 0 flips from one cell to the next along an axis, which is what
    // alternates the patterns. apply_face repeats this choice and has to agree with it, or it
    // would change off-diagonal coefficients.
    const TetraPattern pattern = grid.parity[grid.corner(cell, 0)] ? TetraPattern::A : TetraPattern::B;
    double m[8][8];
    int t = 0;
    if (!cell_stiffness(x, y, z, pattern, m, &t)) {
      if (bad) {
        const int* c = kTetrahedra[pattern_index(pattern)][t];
        bad->x = (x[c[0]] + x[c[1]] + x[c[2]] + x[c[3]]) / 4.0;
        bad->y = (y[c[0]] + y[c[1]] + y[c[2]] + y[c[3]]) / 4.0;
        bad->z = (z[c[0]] + z[c[1]] + z[c[2]] + z[c[3]]) / 4.0;
      }
      return false;
    }
    double* out = coefficients + cell * kCellCoefficients;
    const int pi = pattern_index(pattern);
    // The matrix is symmetric, so one of each mirrored pair is enough. Cell 3 starts at value 3 *
    // 26 = 78 of the block.
    for (int j = 0; j < kCellCoefficients; ++j) out[j] = m[kCoefficientPairs[pi][j][0]][kCoefficientPairs[pi][j][1]];
  }
  return true;
}

namespace {

// 2D cross product of (b - a) and (c - a) in the plane of axes u, v.
double cross2(const double a[3], const double b[3], const double c[3], int u, int v) {
  // Twice the signed area of the triangle a, b, c as seen in that plane; the sign depends on the
  // turning direction, so the caller takes the absolute value.
  return (b[u] - a[u]) * (c[v] - a[v]) - (b[v] - a[v]) * (c[u] - a[u]);
}

struct Face {
  int corners[4];
};
// Order of the six faces and their corners: x min, x max, y min, y max,
// bottom (largest z index), top (z index 0).
const Face kFaces[6] = {{{0, 2, 4, 6}}, {{1, 3, 5, 7}}, {{0, 1, 4, 5}}, {{2, 3, 6, 7}}, {{4, 5, 6, 7}}, {{0, 1, 2, 3}}};

// Applies one face's condition to one cell by way of the diagonals of the face's four corners. A
// cell on a box edge or corner comes here once for each face it touches, and the effects combine.
void apply_face(const GridView& grid, const uint64_t conds[6], const double ref[3], double* coefficients,
                uint64_t cell, int face) {
  const uint64_t cond = conds[face];
  // Neumann needs no term: zero flux is the natural condition of the finite element form. conds[5]
  // is therefore read but has no effect.
  if (face == 5 || cond == 2) return;  // the ground surface is always insulating
  const int pi = pattern_index(grid.parity[grid.corner(cell, 0)] ? TetraPattern::A : TetraPattern::B);
  double* c = coefficients + cell * kCellCoefficients;
  int pos[4];
  int64_t nodes[4];
  for (int q = 0; q < 4; ++q) {
    pos[q] = kDiagonalPosition[pi][kFaces[face].corners[q]];
    nodes[q] = grid.corner(cell, kFaces[face].corners[q]);
  }
  if (cond == 0) {
    // Assigned, not added, so a mixed term put there earlier is replaced. A mixed face handled
    // later still adds its small positive term on top, so Dirichlet dominates on shared edges in
    // either order.
    for (int q = 0; q < 4; ++q) c[pos[q]] = kDirichletDiagonal;
  } else if (cond == 1) {
    // Faces come in pairs per axis, so face / 2 is the normal: 0 and 1 give x, 2 and 3 give y, 4
    // gives z.
    add_mixed_boundary(face / 2, grid, ref, c, pos, nodes);
  }
}

}  // namespace

bool add_mixed_boundary(int axis, const GridView& grid, const double ref[3], double* cell_coefficients,
                        const int positions[4], const int64_t face_nodes[4]) {
  double q[4][3];
  for (int i = 0; i < 4; ++i) {
    const uint64_t n = static_cast<uint64_t>(face_nodes[i]);
    q[i][0] = grid.x(n);
    q[i][1] = grid.y(n);
    q[i][2] = grid.z(n);
  }
  // Projection plane of the face: the two axes other than its normal.
  const int u = axis == 0 ? 1 : 0;
  const int v = axis == 2 ? 1 : 2;
  const double area = 0.5 * (std::fabs(cross2(q[0], q[1], q[2], u, v)) + std::fabs(cross2(q[0], q[2], q[3], u, v)));
  const double x0 = ref[0], y0 = ref[1], z0 = ref[2];
  for (int i = 0; i < 4; ++i) {
    const double dx = x0 - q[i][0], dy = y0 - q[i][1];
    const double dz = z0 - q[i][2], dzi = z0 + q[i][2];
    const double h2 = dx * dx + dy * dy;
    const double r1 = h2 + dz * dz;    // squared distance to the reference point
    const double r2 = h2 + dzi * dzi;  // and to its image above z = 0
    // Each source contributes cos / r, written as normal distance over squared distance. The image
    // differs from the reference point in z alone, so both share one normal distance on x and y
    // faces. For a bottom corner 10 straight below a reference point at z = 0, both terms are 10 /
    // 100; with area 4 the corner gets 0.2 * 4 * 0.125 = 0.1.
    double direct, image;
    if (axis == 0) {
      direct = image = std::fabs(dx);
    } else if (axis == 1) {
      direct = image = std::fabs(dy);
    } else {
      direct = std::fabs(dz);
      image = std::fabs(dzi);
    }
    // A quarter of the face per corner, the two sources averaged.
    cell_coefficients[positions[i]] += (image / r2 + direct / r1) * area * 0.125;
  }
  return true;
}

void add_boundary_conditions(const GridView& grid, const uint64_t conds[6], const double ref[3],
                             double* coefficients) {
  const uint64_t cx = grid.cells_x(), cy = grid.cells_y(), cz = grid.cells_z();
  // Without this test the unsigned cx - 1, cy - 1 or cz - 1 below would wrap round to a huge
  // index.
  if (cx == 0 || cy == 0 || cz == 0) return;
  // i runs fastest, then j, then k, the order of the coefficient columns. With a single cell along
  // an axis, that cell receives both opposite faces.
  auto cell = [&](uint64_t i, uint64_t j, uint64_t k) { return i + (j + k * cy) * cx; };
  for (uint64_t k = 0; k < cz; ++k)
    for (uint64_t j = 0; j < cy; ++j) {
      apply_face(grid, conds, ref, coefficients, cell(0, j, k), 0);
      apply_face(grid, conds, ref, coefficients, cell(cx - 1, j, k), 1);
    }
  for (uint64_t k = 0; k < cz; ++k)
    for (uint64_t i = 0; i < cx; ++i) {
      apply_face(grid, conds, ref, coefficients, cell(i, 0, k), 2);
      apply_face(grid, conds, ref, coefficients, cell(i, cy - 1, k), 3);
    }
  for (uint64_t j = 0; j < cy; ++j)
    for (uint64_t i = 0; i < cx; ++i) {
      apply_face(grid, conds, ref, coefficients, cell(i, j, cz - 1), 4);
      apply_face(grid, conds, ref, coefficients, cell(i, j, 0), 5);
    }
}

// ---- set-up of a forward run on the data model ----

#include "core/message_log.h"
#include "core/message_table.h"
#include "core/number_format.h"
#include "core/report.h"
#include "ert/mesh/mesh_generation.h"
#include "solver/source_table.h"

// The view borrows the mesh's arrays and copies no data. It must be taken again after anything
// that may reallocate them, so the set-up takes it after the mesh is built and checked.
GridView grid_view(const MeshModel& mesh) {
  GridView g;
  g.nx = mesh.node_count_x;
  g.ny = mesh.node_count_y;
  g.nz = mesh.node_count_z;
  g.node_xyz = mesh.node_coordinates.data;
  g.cells = mesh.cells.data;
  g.parity = mesh.node_parity.data;
  return g;
}

namespace {

constexpr uint64_t kMinStoredNodesPerAxis = 4;  // 2 real nodes and the border

WString wtext(const char* s) { return wstring_from_narrow(s); }

// An array without data gives false, so a missing column is not mistaken for one filled with a
// marker value.
bool all_equal(const DoubleArray& a, double v) {
  if (!a.has_data()) return false;
  for (uint64_t i = 0; i < a.count; ++i)
    if (a.data[i] != v) return false;
  return true;
}

double first_or(const DoubleArray& a, double fallback) { return a.has_data() ? a.data[0] : fallback; }

bool sized_filled(DoubleArray& a, uint64_t n, double value) {
  if (!a.resize(n)) return false;
  for (uint64_t i = 0; i < n; ++i) a.data[i] = value;
  return true;
}

// Electrodes that all stand on one point share one node: every potential
// difference is 0, whatever the model.
bool at_one_point(const ElectrodeTable& electrodes) {
  // The comparison is exact. A single electrode counts as one point, an empty table does not.
  if (electrodes.count == 0) return false;
  const double x = electrodes.x.data[0], y = electrodes.y.data[0], z = electrodes.z.data[0];
  for (uint64_t e = 1; e < electrodes.count; ++e) {
    if (electrodes.x.data[e] != x || electrodes.y.data[e] != y || electrodes.z.data[e] != z) return false;
  }
  return true;
}

}  // namespace

// GridView indexes without bounds checks, so the sizes must hold before any cell loop: 5 x 5 x 4
// stored nodes mean 100 node rows and 2 * 2 * 1 = 4 cells. Conductivity may be longer than the
// cell count but not shorter. It is a separate argument because run_forward_model checks its own
// array as well.
bool check_forward_mesh(const MeshModel& mesh, const DoubleArray& conductivity) {
  const uint64_t nx = mesh.node_count_x, ny = mesh.node_count_y, nz = mesh.node_count_z;
  if (nx < kMinStoredNodesPerAxis || ny < kMinStoredNodesPerAxis || nz < kMinStoredNodesPerAxis) {
    print_error(wtext("Error: The mesh needs at least 2 nodes along every axis"));
    return false;
  }
  const GridView g = grid_view(mesh);
  const uint64_t n = g.node_count(), nc = g.cell_count();
  if (mesh.node_coordinates.rows != n || mesh.node_coordinates.cols != 3 || mesh.cells.rows != nc ||
      mesh.cells.cols != 8 || mesh.node_parity.count != n || conductivity.count < nc ||
      mesh.cell_count() != nc) {
    print_error(wtext("Error: The mesh arrays do not match its node counts"));
    return false;
  }
  return true;
}

bool ensure_forward_mesh(ProgressNode& node, RunSettings& settings, const SurfaceSet& surfaces,
                         ElectrodeTable& electrodes, MeshModel& mesh) {
  if (mesh.cells.is_empty() && !build_mesh(node, settings, surfaces, electrodes, mesh)) return false;
  // A column of nothing but -1 counts as not set; one other value is enough to keep it as it is.
  // The default is divided by data_ip_scale, so a background of 20 with a scale of 1000 gives
  // 0.02.
  if (settings.model_ip && (!mesh.chargeability.has_data() || all_equal(mesh.chargeability, -1.0))) {
    if (!sized_filled(mesh.chargeability, mesh.cell_count(),
                      first_or(settings.background_ip, 0.0) / settings.data_ip_scale)) {
      print_error(message_text(msg_error_memory));
      return fail_quietly(node);
    }
  }
  const double fill = 1.0 / first_or(settings.background_res, 100.0);
  // Negative values are the marker for a cell without a conductivity; zero is left alone. With no
  // background given the fill is 1 / 100 = 0.01.
  for (uint64_t c = 0; c < mesh.conductivity.count; ++c)
    if (mesh.conductivity.data[c] < 0.0) mesh.conductivity.data[c] = fill;
  return true;
}

bool size_matrix_for_overwrite(Matrix& m, uint64_t rows, uint64_t cols) {
  uint64_t n = 0;
  if (!checked_element_count(rows, cols, n)) {
    m.release();
    return false;
  }
  // The test is on the number of values, not the shape: going from 3 x 4 to 4 x 3 keeps the block,
  // which is why rows and cols are set on both paths. The old block is released before the new one
  // is taken, so the two are not held at once. Zero values leave no block and still succeed.
  if (n != m.count || m.data == nullptr) {
    m.release();
    if (n != 0) {
      double* block = alloc_array_uninit<double>(n);
      if (block == nullptr) return false;
      m.adopt(block, n);
    }
  }
  m.rows = rows;
  m.cols = cols;
  return true;
}

bool zero_matrix_in_slices(const ProgressNode& node, Matrix& m, uint64_t rows, uint64_t cols) {
  if (!size_matrix_for_overwrite(m, rows, cols)) return false;
  // An abort leaves m at its new size but zeroed only in part, so the caller must not use it.
  return run_in_slices(node, m.count, kValuesPerAbortCheck, [&](uint64_t first, uint64_t last) {
    std::fill(m.data + first, m.data + last, 0.0);
    return true;
  });
}

bool set_up_forward_model(ProgressNode& node, RunSettings& settings, const SurfaceSet& surfaces,
                          ElectrodeTable& electrodes, QuadrupoleTable& quadrupoles, MeshModel& mesh,
                          ForwardWorkRecord& work) {
  if (node.aborted.load()) return false;
  reset_progress(node);
  ProgressNode mesh_node, cells_node;
  create_child_progress(mesh_node, &node, 0.2);
  create_child_progress(cells_node, &node, 0.8);

  // A current column with one uniform marker value, 0 or -1, is replaced as a whole; a single
  // differing value keeps it unchanged.
  if (all_equal(quadrupoles.current, 0.0) || all_equal(quadrupoles.current, -1.0)) {
    for (uint64_t u = 0; u < quadrupoles.current.count; ++u) quadrupoles.current.data[u] = 1000.0;  // mA
  }
  // Without rows the reference point would be 0/0 and nothing is measured.
  if (quadrupoles.count == 0) {
    print_error(wtext("Error: No quadrupoles, nothing to solve"));
    return fail_quietly(cells_node);
  }
  if (at_one_point(electrodes)) {
    print_error(wtext("Error: All electrodes are at one point, nothing to solve"));
    return fail_quietly(cells_node);
  }
  {
    ProgressNode count_node;
    create_child_progress(count_node, &cells_node, 0.001);
    if (!count_measurements(count_node, quadrupoles, work)) return false;
  }
  // The mesh has to exist before the source table, which is built from it.
  if (!ensure_forward_mesh(mesh_node, settings, surfaces, electrodes, mesh)) return false;
  if (!check_forward_mesh(mesh, mesh.conductivity)) return fail_quietly(cells_node);
  complete_progress(mesh_node);
  if (progress_run_aborted(cells_node)) return false;
  if (!build_source_table(cells_node, electrodes, quadrupoles, mesh, work)) return false;
  if (progress_run_aborted(cells_node)) return false;

  Int64Array uses;
  if (!count_electrode_uses(electrodes, quadrupoles, uses)) {
    // If the array reached its full size, the memory was there and the failure lies in the input;
    // otherwise it was the allocation.
    print_error(message_text(uses.count == electrodes.count ? msg_error_bad_parameter : msg_error_memory));
    return fail_quietly(cells_node);
  }
  if (!work.reference_given) {
    // The mean position over all uses of the electrodes.
    double s[3] = {0, 0, 0};
    for (uint64_t e = 0; e < electrodes.count; ++e) {
      const double u = static_cast<double>(uses.data[e]);
      s[0] += u * electrodes.x.data[e];
      s[1] += u * electrodes.y.data[e];
      s[2] += u * electrodes.z.data[e];
    }
    // Each quadrupole counts as four electrode uses. One row on electrodes at x = 0, 1, 2 and 3
    // gives 6 / 4 = 1.5. The count is not zero here, as an empty table was refused above.
    const double uses_total = 4.0 * static_cast<double>(quadrupoles.count);
    for (int i = 0; i < 3; ++i) work.reference_point[i] = s[i] / uses_total;
  }

  const GridView g = grid_view(mesh);
  // Every cell's coefficients are written in full, so the block is not cleared first.
  Matrix& coef = work.cell_coefficients;
  if (!size_matrix_for_overwrite(coef, kCellCoefficients, g.cell_count())) {
    print_error(message_text(msg_error_memory));
    return fail_quietly(cells_node);
  }
  DegenerateTetrahedron bad;
  const auto cells = [&](uint64_t first, uint64_t last) {
    return compute_cell_coefficients(g, coef.data, &bad, first, last);
  };
  const bool computed = run_in_slices(cells_node, g.cell_count(), kCellsPerAbortCheck, cells);
  if (!computed) {
    coef.release();  // partly written: no later product may take it for coefficients
    // run_in_slices returns false both for an abort and for a degenerate tetrahedron; only the
    // second has filled bad, so the abort is tested first.
    if (progress_run_aborted(cells_node)) return false;
    print_error(message_text(msg_error_software_bug));
    WString t = wtext("funTetrahedron, DET=0 [xyz= ");
    t = concat_wstring(std::move(t), format_double(bad.x));
    t = concat_wstring(std::move(t), wtext(", "));
    t = concat_wstring(std::move(t), format_double(bad.y));
    t = concat_wstring(std::move(t), wtext(", "));
    t = concat_wstring(std::move(t), format_double(bad.z));
    t = concat_wstring(std::move(t), wtext("]"));
    print_error(t);
    return false;
  }
  // By default five faces are mixed and the surface is Neumann. A shorter list of settings
  // replaces just the leading entries: {0, 0} makes both x faces Dirichlet and leaves the rest.
  uint64_t conds[6] = {1, 1, 1, 1, 1, 2};
  for (uint64_t i = 0; i < 6 && i < settings.boundary_conds.count; ++i)
    conds[i] = static_cast<uint64_t>(settings.boundary_conds.data[i]);
  // Done once per set-up, straight after the coefficients are rebuilt; a second call on the same
  // block would add the mixed terms twice. Both later passes read the result.
  add_boundary_conditions(g, conds, work.reference_point, coef.data);
  if (progress_run_aborted(cells_node)) return false;

  const uint64_t rows = quadrupoles.count;
  // A column that already has one value per row keeps its values; any other size is refilled, with
  // -1 for voltages and 0 for weights.
  const bool sized = (quadrupoles.calc_voltage.count == rows || sized_filled(quadrupoles.calc_voltage, rows, -1.0)) &&
                     (quadrupoles.calc_voltage_weight.count == rows ||
                      sized_filled(quadrupoles.calc_voltage_weight, rows, 0.0)) &&
                     (quadrupoles.calc_ip_voltage.count == rows ||
                      sized_filled(quadrupoles.calc_ip_voltage, rows, -1.0)) &&
                     (quadrupoles.calc_ip_weight.count == rows || sized_filled(quadrupoles.calc_ip_weight, rows, 0.0));
  if (!sized) {
    print_error(message_text(msg_error_memory));
    return fail_quietly(cells_node);
  }
  if (cells_node.aborted.load()) return false;
  return complete_progress(cells_node);
}
