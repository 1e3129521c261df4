/*
 * Checks the finite-element discretisation from the inside out: the stiffness matrix of one
 * tetrahedron, the matrix of an eight-corner cell, then the coefficients of a whole grid and the
 * boundary terms added to them. Grids come from make_test_grid, and the parity of a cell's corner
 * 0 selects which of the two tetrahedron patterns its coefficients follow. The final test covers
 * zeroing a matrix in slices under an abortable progress node.
 */
#include "solver/fe_discretisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/solver/fe_test_grid.h"

namespace fe_discretisation_test {

namespace {

TEST(TetrahedronStiffness, UnitCornerTetrahedronHasKnownMatrixInAnyCornerOrder) {
  const double expected[4][4] = {{3, -1, -1, -1}, {-1, 1, 0, 0}, {-1, 0, 1, 0}, {-1, 0, 0, 1}};
  const double px[4] = {0, 1, 0, 0}, py[4] = {0, 0, 1, 0}, pz[4] = {0, 0, 0, 1};
  // Both reordered rows are odd permutations, which flip the sign of the signed volume; the matrix
  // must not change with it.
  const int orders[3][4] = {{0, 1, 2, 3}, {1, 0, 2, 3}, {3, 2, 0, 1}};
  for (const auto& ord : orders) {
    double x[4], y[4], z[4], k[4][4];
    for (int i = 0; i < 4; ++i) x[i] = px[ord[i]], y[i] = py[ord[i]], z[i] = pz[ord[i]];
    ASSERT_TRUE(tetrahedron_stiffness(x, y, z, k));
    // Row a of the result belongs to original corner ord[a]. With order 1, 0, 2, 3 the entry
    // k[0][0] is expected[1][1] / 6, or 1/6. The divisor comes from the volume of the unit corner
    // tetrahedron, 1/6.
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) EXPECT_NEAR(k[a][b], expected[ord[a]][ord[b]] / 6.0, 1e-15);
  }
}

TEST(TetrahedronStiffness, FlatTetrahedronIsRefused) {
  // All four corners lie in the plane z = 2, so the volume is zero.
  const double x[4] = {0, 1, 0, 1}, y[4] = {0, 0, 1, 1}, z[4] = {2, 2, 2, 2};
  double k[4][4];
  EXPECT_FALSE(tetrahedron_stiffness(x, y, z, k));
}

bool stored_pair(int pattern, int a, int b) {
  // The pair lists hold each pair once with the lower corner first, so the arguments are put in
  // that order before the search.
  if (a > b) std::swap(a, b);
  for (const auto& p : kCoefficientPairs[pattern])
    if (p[0] == a && p[1] == b) return true;
  return false;
}

TEST(CellStiffness, IrregularCellMatrixIsSymmetricWithZeroRowSumsAndOnlyThePatternsEntries) {
  // Corner numbers are bit sets: bit 0 steps in x, bit 1 in y, bit 2 down in z. Corner 5 is
  // therefore at (1.2, -0.05, -1.1).
  const double x[8] = {0, 1.1, 0.05, 1.0, -0.1, 1.2, 0.0, 0.9};
  const double y[8] = {0, 0.1, 1.0, 1.1, 0.0, -0.05, 0.95, 1.0};
  const double z[8] = {0, 0.05, -0.1, 0.0, -1.0, -1.1, -0.9, -1.05};
  for (TetraPattern pat : {TetraPattern::A, TetraPattern::B}) {
    double m[8][8];
    ASSERT_TRUE(cell_stiffness(x, y, z, pat, m));
    const int pi = pattern_index(pat);
    for (int a = 0; a < 8; ++a) {
      double sum = 0;
      for (int b = 0; b < 8; ++b) {
        // A constant potential drives no current, so each row must cancel to zero apart from
        // rounding.
        sum += m[a][b];
        EXPECT_EQ(m[a][b], m[b][a]);
        if (!stored_pair(pi, a, b)) {
          EXPECT_EQ(m[a][b], 0.0) << a << "," << b;
        }
      }
      EXPECT_NEAR(sum, 0.0, 1e-14);
      EXPECT_GT(m[a][a], 0.0);
      EXPECT_EQ(kCoefficientPairs[pi][kDiagonalPosition[pi][a]][0], a);
      EXPECT_EQ(kCoefficientPairs[pi][kDiagonalPosition[pi][a]][1], a);
    }
  }
}

// A node's parity is that of corner 0 changed by the corner's bit sum, so in both patterns the
// face diagonals join flagged nodes. Two cells that share a face therefore cut it along the same
// diagonal.
TEST(CellStiffness, PatternsJoinFaceDiagonalsOfEqualParityCorners) {
  // Pattern A is used when corner 0 is flagged: its diagonals join corners of
  // even bit sum (0, 3, 5, 6); pattern B those of odd bit sum (1, 2, 4, 7).
  for (int pi = 0; pi < 2; ++pi)
    for (const auto& p : kCoefficientPairs[pi]) {
      const int a = p[0], b = p[1];
      // One differing bit means a cell edge and two bits a face diagonal. Corners 3 and 5 give 6,
      // a diagonal. Two flipped bits keep the parity, so testing corner a also covers b.
      const int d = a ^ b;
      const bool diagonal = d == 3 || d == 5 || d == 6;
      if (!diagonal) continue;
      const int bits = __builtin_popcount(static_cast<unsigned>(a));
      EXPECT_EQ(bits % 2, pi == 0 ? 0 : 1) << a << "," << b;
    }
}

TEST(CellCoefficients, StoredSlotsMatchTheNodeOffsetsOfEachPair) {
  const TestGrid t = make_test_grid(axis(0, 1, 4), axis(0, 1, 4), axis(0, -1, 4));
  const GridView g = t.view();
  const uint64_t nx = g.nx, nxy = g.nx * g.ny;
  // Distances between node numbers, indexed by slot. Here nx is 6 and nxy is 36, so the pair of
  // corners 2 and 4 is 36 - 6 = 30 apart, which is slot 7.
  const int64_t offsets[10] = {0, 1, static_cast<int64_t>(nx), static_cast<int64_t>(nxy),
                               static_cast<int64_t>(1 + nx), static_cast<int64_t>(1 + nxy),
                               static_cast<int64_t>(nx + nxy), static_cast<int64_t>(nxy - nx),
                               static_cast<int64_t>(nxy - 1), static_cast<int64_t>(nx - 1)};
  for (uint64_t cell = 0; cell < g.cell_count(); ++cell) {
    const int pi = t.parity[g.corner(cell, 0)] ? 0 : 1;
    for (int j = 0; j < kCellCoefficients; ++j) {
      const int a = kCoefficientPairs[pi][j][0], b = kCoefficientPairs[pi][j][1];
      EXPECT_EQ(kCoefficientSlot[pi][j][0], a);
      EXPECT_EQ(g.corner(cell, b) - g.corner(cell, a), offsets[kCoefficientSlot[pi][j][1]]);
    }
  }
}

// The member order matters: g points into the vectors of t, and coef takes its size from g. A
// copied fixture would still view the grid of the original. The box has 3 * 2 * 2 = 12 cells.
struct BoxFixture {
  TestGrid t = make_test_grid(axis(0, 2, 4), axis(10, 1, 3), axis(0, -1.5, 3));
  GridView g = t.view();
  std::vector<double> coef = std::vector<double>(kCellCoefficients * g.cell_count());
  BoxFixture() { EXPECT_TRUE(compute_cell_coefficients(g, coef.data(), nullptr)); }
  double diag(uint64_t cell, int corner) const {
    const int pi = t.parity[g.corner(cell, 0)] ? 0 : 1;
    return coef[cell * kCellCoefficients + kDiagonalPosition[pi][corner]];
  }
};

TEST(BoundaryConditions, DirichletSetsDiagonalsAndTopStaysNeumann) {
  BoxFixture f;
  const std::vector<double> before = f.coef;
  // The first code belongs to the side of smallest x, the fifth to the bottom and the sixth to the
  // top. Code 0 is Dirichlet, 1 is mixed and 2 leaves the coefficients alone.
  const uint64_t conds[6] = {0, 2, 2, 2, 2, 0};
  const double ref[3] = {1, 11, -1};
  add_boundary_conditions(f.g, conds, ref, f.coef.data());
  const uint64_t cx = f.g.cells_x();
  for (uint64_t cell = 0; cell < f.g.cell_count(); ++cell) {
    const bool xmin = cell % cx == 0;
    for (int c = 0; c < 8; ++c) {
      // Even corners have bit 0 clear and so lie on the low-x side of their cell.
      if (xmin && (c & 1) == 0)
        EXPECT_EQ(f.diag(cell, c), kDirichletDiagonal);
      else {
        const int pi = f.t.parity[f.g.corner(cell, 0)] ? 0 : 1;
        const uint64_t at = cell * kCellCoefficients + kDiagonalPosition[pi][c];
        EXPECT_EQ(f.coef[at], before[at]);
      }
    }
  }
  // Mixed or Dirichlet on the top changes nothing.
  BoxFixture top;
  const std::vector<double> clean = top.coef;
  for (uint64_t v : {0u, 1u}) {
    const uint64_t c2[6] = {2, 2, 2, 2, 2, v};
    add_boundary_conditions(top.g, c2, ref, top.coef.data());
    EXPECT_EQ(top.coef, clean);
  }
}

TEST(BoundaryConditions, MixedTermOfBottomFaceMatchesHandValue) {
  BoxFixture f;
  const std::vector<double> before = f.coef;
  const uint64_t conds[6] = {2, 2, 2, 2, 1, 2};
  const double ref[3] = {1.0, 11.0, -0.5};
  add_boundary_conditions(f.g, conds, ref, f.coef.data());
  const uint64_t cx = f.g.cells_x(), cy = f.g.cells_y(), cz = f.g.cells_z();
  // Cell (1, 1) of the bottom layer, number 1 + (1 + 1 * 2) * 3 = 10. Its corners 4 to 7 lie on
  // the bottom face.
  const uint64_t cell = 1 + (1 + (cz - 1) * cy) * cx;
  const double area = 2.0 * 1.0;
  for (int c = 4; c < 8; ++c) {
    const uint64_t n = static_cast<uint64_t>(f.g.corner(cell, c));
    const double dx = ref[0] - f.g.x(n), dy = ref[1] - f.g.y(n);
    const double dz = ref[2] - f.g.z(n), dzi = ref[2] + f.g.z(n);
    const double h2 = dx * dx + dy * dy;
    // dzi is the height difference to the reference point mirrored at z = 0. For corner 4 at (2,
    // 11, -3), h2 is 1, dz is 2.5 and dzi is -3.5, so the term is (3.5 / 13.25 + 2.5 / 7.25) *
    // 0.25, about 0.152.
    const double term = (std::fabs(dzi) / (h2 + dzi * dzi) + std::fabs(dz) / (h2 + dz * dz)) * area * 0.125;
    const int pi = f.t.parity[f.g.corner(cell, 0)] ? 0 : 1;
    const uint64_t at = cell * kCellCoefficients + kDiagonalPosition[pi][c];
    EXPECT_NEAR(f.coef[at] - before[at], term, 1e-15);
  }
}

TEST(CellCoefficients, DegenerateCellReportsTheTetrahedronCentre) {
  TestGrid t = make_test_grid(axis(0, 1, 3), axis(0, 1, 3), axis(0, -1, 3));
  const uint64_t n = t.nx * t.ny * t.nz;
  // Collapse the top layer of the first cell onto the second layer.
  for (uint64_t j = 1; j <= 2; ++j)
    for (uint64_t i = 1; i <= 2; ++i) t.xyz[t.node(i, j, 1) + 2 * n] = -1.0;
  const GridView g = t.view();
  std::vector<double> coef(kCellCoefficients * g.cell_count());
  DegenerateTetrahedron bad;
  EXPECT_FALSE(compute_cell_coefficients(g, coef.data(), &bad));
  // All eight corners of the first cell now have z = -1, so the centre has this height whichever
  // of its tetrahedra is reported.
  EXPECT_EQ(bad.z, -1.0);
}

}  // namespace

namespace {

// A block larger than one slice: zeroed whole when the run goes on, refused
// at once once it is aborted, also through an aborted parent of the node.
TEST(ZeroMatrixInSlices, ZeroesEverySliceAndStopsOnAnAbort) {
  const uint64_t rows = 3, cols = kValuesPerAbortCheck / 2 + 7;
  Matrix m;
  ASSERT_TRUE(m.resize(rows, cols));
  // Non-zero values make sure that the zeros counted later come from the call under test.
  m.fill(5.0);
  ProgressNode parent, node;
  create_child_progress(node, &parent, 1.0);
  ASSERT_TRUE(zero_matrix_in_slices(node, m, rows, cols));
  EXPECT_EQ(m.rows, rows);
  EXPECT_EQ(m.cols, cols);
  uint64_t nonzero = 0;
  for (uint64_t i = 0; i < m.count; ++i) nonzero += m.data[i] != 0.0;
  EXPECT_EQ(nonzero, 0u);

  abort_progress(parent);
  ProgressNode late;
  create_child_progress(late, &parent, 1.0);  // refused by the aborted parent
  // The late node's own flag is still clear, so the refusal below can only come from looking at
  // its parent.
  ASSERT_FALSE(late.aborted.load());
  Matrix other;
  EXPECT_FALSE(zero_matrix_in_slices(late, other, rows, cols));
  // The node linked before the abort must refuse too, even for a block of four values.
  EXPECT_FALSE(zero_matrix_in_slices(node, m, 2, 2));
}

}  // namespace

}  // namespace fe_discretisation_test
