#include "solver/stiffness_assembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/solver/fe_test_grid.h"

namespace stiffness_assembly_test {

namespace {

struct Assembled {
  TestGrid t;
  GridView g;
  std::vector<double> coef, sigma, sys;
  explicit Assembled(TestGrid grid, double conductivity = 0.01) : t(std::move(grid)), g(t.view()) {
    coef.resize(kCellCoefficients * g.cell_count());
    EXPECT_TRUE(compute_cell_coefficients(g, coef.data(), nullptr));
    sigma.assign(g.cell_count(), conductivity);
    sys.assign(kStencilSlots * g.node_count(), -7.0);  // overwritten by the assembly
    assemble_system_matrix(g, coef.data(), sigma.data(), sys.data());
  }
};

TEST(AssembleSystemMatrix, LinearPotentialCarriesNoNetCurrentAtInteriorNodes) {
  // Linear functions lie in the element space, so K u vanishes away from the
  // box faces, on irregular cells too.
  Assembled a(make_test_grid(axis(0, 1, 6), axis(0, 1.5, 5), axis(0, -0.7, 5), 0.08), 0.3);
  std::vector<double> u(a.g.node_count(), 0.0), y(a.g.node_count(), 0.0);
  for (uint64_t n = 0; n < a.g.node_count(); ++n) u[n] = 2.0 * a.g.x(n) - 0.5 * a.g.y(n) + 3.0 * a.g.z(n) + 1.0;
  system_product(a.g, a.sys.data(), u.data(), y.data(), false);
  double scale = 0;
  for (uint64_t k = 2; k + 2 < a.g.nz; ++k)
    for (uint64_t j = 2; j + 2 < a.g.ny; ++j)
      for (uint64_t i = 2; i + 2 < a.g.nx; ++i) {
        const uint64_t n = a.t.node(i, j, k);
        scale = std::max(scale, a.sys[kStencilSlots * n]);
        EXPECT_NEAR(y[n], 0.0, 1e-12) << i << " " << j << " " << k;
      }
  EXPECT_GT(scale, 0.0);
  // Constants carry no current anywhere (Neumann box).
  std::vector<double> one(a.g.node_count(), 1.0);
  system_product(a.g, a.sys.data(), one.data(), y.data(), false);
  for (uint64_t k = 1; k + 1 < a.g.nz; ++k)
    for (uint64_t j = 1; j + 1 < a.g.ny; ++j)
      for (uint64_t i = 1; i + 1 < a.g.nx; ++i) EXPECT_NEAR(y[a.t.node(i, j, k)], 0.0, 1e-12);
}

TEST(AssembleSystemMatrix, DiagonalCouplingsOnlyAtFlaggedNodesAndNoneOutsideTheInnerBox) {
  Assembled a(make_test_grid(axis(0, 1, 5), axis(0, 1, 4), axis(0, -1, 4)));
  for (uint64_t k = 0; k < a.g.nz; ++k)
    for (uint64_t j = 0; j < a.g.ny; ++j)
      for (uint64_t i = 0; i < a.g.nx; ++i) {
        const uint64_t n = a.t.node(i, j, k);
        const bool inner = i > 0 && j > 0 && k > 0 && i + 1 < a.g.nx && j + 1 < a.g.ny && k + 1 < a.g.nz;
        for (int s = 0; s < kStencilSlots; ++s) {
          const double v = a.sys[s + kStencilSlots * n];
          if (!inner || (s >= 4 && !a.t.parity[n])) {
            EXPECT_EQ(v, 0.0) << n << " slot " << s;
          }
        }
      }
  // An interior flagged node couples along face diagonals of both patterns.
  const uint64_t n = a.t.node(2, 2, 2);
  ASSERT_EQ(a.t.parity[n], 0);
  const uint64_t f = a.t.node(3, 2, 2);
  for (int s = 4; s < kStencilSlots; ++s) EXPECT_NE(a.sys[s + kStencilSlots * f], 0.0) << s;
}

TEST(ScaleSystemMatrix, DoublingConductivityOnlyChangesTheScaleFactors) {
  const TestGrid grid = make_test_grid(axis(0, 1, 5), axis(0, 2, 4), axis(0, -1, 4), 0.05);
  Assembled a(grid, 0.01), b(grid, 0.02);
  for (uint64_t i = 0; i < a.sys.size(); ++i) EXPECT_EQ(b.sys[i], 2.0 * a.sys[i]);
  scale_system_matrix(a.g, a.sys.data());
  scale_system_matrix(b.g, b.sys.data());
  for (uint64_t n = 0; n < a.g.node_count(); ++n) {
    EXPECT_NEAR(b.sys[kStencilSlots * n], a.sys[kStencilSlots * n] / std::sqrt(2.0), 1e-12 * a.sys[kStencilSlots * n]);
    for (int s = 1; s < kStencilSlots; ++s)
      EXPECT_NEAR(b.sys[s + kStencilSlots * n], a.sys[s + kStencilSlots * n], 1e-15);
  }
}

TEST(ScaleSystemMatrix, ScaledProductIsTheUnitDiagonalFormOfTheOriginal) {
  Assembled a(make_test_grid(axis(0, 1, 4), axis(0, 1, 5), axis(0, -1, 4), 0.1));
  const std::vector<double> raw = a.sys;
  scale_system_matrix(a.g, a.sys.data());
  std::vector<double> v(a.g.node_count(), 0.0), dv(a.g.node_count(), 0.0), y1(v.size(), 0.0), y2(v.size(), 0.0);
  for (uint64_t k = 1; k + 1 < a.g.nz; ++k)
    for (uint64_t j = 1; j + 1 < a.g.ny; ++j)
      for (uint64_t i = 1; i + 1 < a.g.nx; ++i) {
        const uint64_t n = a.t.node(i, j, k);
        v[n] = std::sin(0.3 * static_cast<double>(n));
        dv[n] = v[n] * a.sys[kStencilSlots * n];
      }
  system_product(a.g, a.sys.data(), v.data(), y1.data(), true);  // D K D v
  system_product(a.g, raw.data(), dv.data(), y2.data(), false);
  for (uint64_t n = 0; n < v.size(); ++n) EXPECT_NEAR(y1[n], y2[n] * a.sys[kStencilSlots * n], 1e-12);
}

TEST(BoreholeAnomaly, VerticalLineAddsOneConductancePerEdgeUnlessCellsAlreadyMatch) {
  const TestGrid grid = make_test_grid(axis(0, 1, 5), axis(0, 1, 5), axis(0, -1, 5));
  Assembled a(grid, 0.01);
  std::vector<double> sys = a.sys;
  // x1 x2 y1 y2 z2 z1 res diameter: from (2,2,-0.9) down to (2,2,-3.1).
  std::vector<double> anomaly = {2, 2, 2, 2, -3.1, -0.9, 1.0, 0.1};
  EXPECT_EQ(add_borehole_anomalies(a.g, anomaly.data(), 1, a.sigma.data(), sys.data()), 0u);
  const double g = 0.01 / 1.0 * 0.7853981633974483 * (4.0 * 1.0 - 4 * 0.01);
  for (uint64_t kz = 1; kz <= 5; ++kz) {
    const uint64_t n = grid.node(3, 3, kz);
    const double added = sys[kStencilSlots * n] - a.sys[kStencilSlots * n];
    const double expect = (kz == 2 || kz == 4) ? g : (kz == 3 ? 2 * g : 0.0);
    EXPECT_NEAR(added, expect, 1e-15) << kz;
    const double coupling = sys[3 + kStencilSlots * n] - a.sys[3 + kStencilSlots * n];
    EXPECT_NEAR(coupling, (kz == 2 || kz == 3) ? -g : 0.0, 1e-15) << kz;
  }
  // Cells that already have the anomaly's conductivity take nothing.
  std::vector<double> sigma(a.g.cell_count(), 1.0);
  std::vector<double> sys2 = a.sys;
  add_borehole_anomalies(a.g, anomaly.data(), 1, sigma.data(), sys2.data());
  EXPECT_EQ(sys2, a.sys);
  // Both ends at one point: no direction, reported.
  std::vector<double> point = {2, 2, 2, 2, -1, -1, 1.0, 0.1};
  EXPECT_EQ(add_borehole_anomalies(a.g, point.data(), 1, a.sigma.data(), sys2.data()), 1u);
  EXPECT_EQ(sys2, a.sys);
}

}  // namespace

}  // namespace stiffness_assembly_test
