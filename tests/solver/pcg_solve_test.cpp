/*
 * Checks the preconditioned conjugate-gradient solver against a plain reference that performs the
 * same arithmetic in separate loops. System builds a scaled matrix from a test grid, Vectors
 * supplies the work arrays, and both solvers start from a single source node. Results are compared
 * bit for bit, so the order of additions in the reference is part of the contract. The lane solver
 * is held to the single-source solver in the same way. The other tests cover the ways a solve can
 * end: convergence, the iteration cap, an abort, a NaN and a breakdown.
 */
#include "solver/pcg_solve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "solver/stiffness_assembly.h"
#include "tests/solver/fe_test_grid.h"

namespace pcg_solve_test {

namespace {

// The solve written step by step as separate loops: the fused passes must
// give the same bits.
struct Reference {
  uint64_t iterations = 0;
  double residual = 0;
  std::vector<double> x;
};

// Solves for one source node with a forward and a backward sweep as preconditioner. Only interior
// nodes are updated, so the outer layer stays 0 in the vectors. Reordering or regrouping a sum
// here can change the last bits and break the comparison, even if the mathematics is the same.
Reference reference_pcg(const GridView& g, const double* A, uint64_t e, const PcgSettings& st) {
  const uint64_t N = g.node_count(), nx = g.nx, ny = g.ny, nz = g.nz;
  const StencilOffsets o(nx, ny);
  std::vector<double> x(N, 0.0), r(N, 0.0), z(N, 0.0), p(N, 0.0), q(N, 0.0);
  auto inner = [&](auto&& f) {
    for (uint64_t k = 1; k + 1 < nz; ++k)
      for (uint64_t j = 1; j + 1 < ny; ++j)
        for (uint64_t i = 1; i + 1 < nx; ++i) f(i + (j + k * ny) * nx);
  };
  auto inner_reverse = [&](auto&& f) {
    // The indices are unsigned, so the loops stop at 1; a condition of >= 0 would never become
    // false.
    for (uint64_t k = nz - 2; k >= 1; --k)
      for (uint64_t j = ny - 2; j >= 1; --j)
        for (uint64_t i = nx - 2; i >= 1; --i) f(i + (j + k * ny) * nx);
  };
  // The order in which neighbour terms are added, with slot 1 last. Floating-point addition is not
  // associative, so this order affects the bits.
  const int lower_order[] = {2, 3, 4, 5, 6, 7, 8, 9, 1};
  r[e] = A[kStencilSlots * e];
  const double Ninner = static_cast<double>((nx - 2) * (ny - 2) * (nz - 2));
  // Starting at 1000 times the tolerance lets the loop begin when the tolerance is positive. With
  // 0 or a negative value the start is already at or below it, and no iteration runs.
  double residual = st.tolerance * 1000.0, rho_old = 1.0;
  uint64_t it = 0;
  while (it < st.max_iterations) {
    if (residual <= st.tolerance || std::isnan(residual)) break;
    ++it;
    z = r;
    // Must run in ascending order, since z[n] uses neighbours already updated in this sweep. The
    // coupling to a lower neighbour is stored with that neighbour, hence the index n - off.
    inner([&](uint64_t n) {
      double t = 0;
      bool first = true;
      for (int s : lower_order) {
        if (s >= 4 && !g.parity[n]) continue;
        const double term = A[s + kStencilSlots * (n - o.off[s])] * z[n - o.off[s]];
        // The first term is assigned rather than added to 0, because 0 + (-0.0) gives +0.0 and
        // would lose the sign bit.
        t = first ? term : t + term;
        first = false;
      }
      z[n] = r[n] - st.omega * t;
    });
    // Runs in descending order for the same reason; the couplings to higher neighbours are stored
    // with node n itself.
    inner_reverse([&](uint64_t n) {
      double t = 0;
      bool first = true;
      for (int s : lower_order) {
        if (s >= 4 && !g.parity[n]) continue;
        const double term = A[s + kStencilSlots * n] * z[n + o.off[s]];
        t = first ? term : t + term;
        first = false;
      }
      z[n] = z[n] - st.omega * t;
    });
    double rho = 0;
    // Summed in reverse, the order in which the backward sweep finishes z; a forward sum could
    // round differently.
    inner_reverse([&](uint64_t n) { rho += r[n] * z[n]; });
    EXPECT_NE(rho_old, 0.0);
    const double beta = rho / rho_old;
    // p starts at 0, so the first direction is simply z, whatever beta is.
    inner([&](uint64_t n) { p[n] = z[n] + beta * p[n]; });
    system_product(g, A, p.data(), q.data(), true);
    double pap = 0;
    inner([&](uint64_t n) { pap += q[n] * p[n]; });
    const double alpha = rho / pap;
    inner([&](uint64_t n) { x[n] = x[n] + alpha * p[n]; });
    inner([&](uint64_t n) { r[n] = r[n] - alpha * q[n]; });
    double rr = 0;
    inner([&](uint64_t n) { rr += r[n] * r[n]; });
    // The residual is a root mean square over the interior nodes. Multiplying by the reciprocal
    // can round differently from a division, so keep this form.
    residual = std::sqrt(rr * (1.0 / Ninner));
    rho_old = rho;
  }
  return {it, residual, x};
}

// A ready-to-solve system. g is taken from the member t, and members are initialised in
// declaration order, so t must stay declared before g.
struct System {
  TestGrid t;
  GridView g;
  std::vector<double> sys;
  explicit System(TestGrid grid) : t(std::move(grid)), g(t.view()) {
    std::vector<double> coef(kCellCoefficients * g.cell_count());
    EXPECT_TRUE(compute_cell_coefficients(g, coef.data(), nullptr));
    const uint64_t conds[6] = {1, 1, 1, 1, 1, 2};
    const double ref[3] = {2.0, 1.5, -0.2};
    add_boundary_conditions(g, conds, ref, coef.data());
    std::vector<double> sigma(g.cell_count());
    // Varies between 0.005 and 0.015, so the conductivity stays positive but differs from cell to
    // cell.
    for (uint64_t c = 0; c < sigma.size(); ++c) sigma[c] = 0.01 * (1.0 + 0.5 * std::sin(0.7 * static_cast<double>(c)));
    sys.resize(kStencilSlots * g.node_count());
    assemble_system_matrix(g, coef.data(), sigma.data(), sys.data());
    // Scaling has to come after assembly and before a solve: the sweeps divide by no diagonal, and
    // slot 0 of the source node serves as the right-hand side.
    scale_system_matrix(g, sys.data());
  }
};

// Owns the five work arrays; the pointers from view() are valid only while this object lives and
// its vectors are not resized.
struct Vectors {
  std::vector<double> x, r, z, p, q;
  explicit Vectors(uint64_t n) : x(n), r(n), z(n), p(n), q(n) {}
  PcgVectors view() { return {x.data(), r.data(), z.data(), p.data(), q.data()}; }
};

TEST(PcgSolve, FusedPassesGiveTheBitsOfTheStepByStepSolve) {
  System s(make_test_grid(axis(0, 1, 7), axis(0, 1, 5), axis(0, -0.6, 6), 0.07));
  struct Case {
    uint64_t i, j, k;
    PcgSettings st;
  };
  const Case cases[] = {
      {3, 3, 1, {1.6, 1e-7, 4000}},
      {1, 1, 1, {1.6, 1e-9, 4000}},  // a node on the inner boundary
      {4, 2, 3, {1.2, 1e-7, 5}},     // stopped by the cap
  };
  for (const Case& c : cases) {
    const uint64_t e = s.t.node(c.i, c.j, c.k);
    Vectors v(s.g.node_count());
    PcgResult res;
    ASSERT_EQ(pcg_solve(s.g, s.sys.data(), e, c.st, v.view(), nullptr, nullptr, res), PcgStatus::Done);
    const Reference ref = reference_pcg(s.g, s.sys.data(), e, c.st);
    EXPECT_EQ(res.iterations, ref.iterations);
    // memcmp is stricter than ==, as it also tells -0.0 from +0.0.
    EXPECT_EQ(std::memcmp(&res.residual, &ref.residual, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(v.x.data(), ref.x.data(), sizeof(double) * v.x.size()), 0);
    if (c.st.max_iterations > 5) {
      EXPECT_LE(res.residual, c.st.tolerance);
      EXPECT_LT(res.iterations, c.st.max_iterations);
    } else {
      EXPECT_EQ(res.iterations, 5u);
    }
  }
}

TEST(PcgSolve, LockstepLanesGiveEachSourceTheBitsOfItsOwnSolve) {
  System s(make_test_grid(axis(0, 1, 8), axis(0, 1, 6), axis(0, -0.6, 6), 0.05));
  const uint64_t N = s.g.node_count();
  const uint64_t sources[4] = {s.t.node(1, 1, 1), s.t.node(4, 3, 1), s.t.node(8, 6, 6), s.t.node(5, 2, 3)};
  struct Case {
    int lanes;
    PcgSettings st;
  };
  // With fewer than four lanes, only the leading entries of sources are used.
  const Case cases[] = {{4, {1.6, 1e-8, 4000}}, {3, {1.4, 1e-7, 4000}}, {2, {1.6, 1e-7, 7}}};
  bool counts_differ = false;
  for (const Case& c : cases) {
    std::vector<double> x(N * c.lanes), r(N * c.lanes), z(N * c.lanes), p(N * c.lanes), q(N * c.lanes);
    PcgResult res[kMaxPcgLanes];
    ASSERT_EQ(pcg_solve_lanes(s.g, s.sys.data(), c.lanes, sources, c.st,
                              {x.data(), r.data(), z.data(), p.data(), q.data()}, nullptr, nullptr, res),
              PcgStatus::Done);
    for (int k = 0; k < c.lanes; ++k) {
      Vectors v(N);
      PcgResult alone;
      ASSERT_EQ(pcg_solve(s.g, s.sys.data(), sources[k], c.st, v.view(), nullptr, nullptr, alone), PcgStatus::Done);
      EXPECT_EQ(res[k].iterations, alone.iterations) << c.lanes << " lane " << k;
      EXPECT_EQ(std::memcmp(&res[k].residual, &alone.residual, sizeof(double)), 0);
      for (uint64_t n = 0; n < N; ++n) {
        // The lanes are interleaved by node: with 3 lanes, node 5 of lane 2 sits at 5 * 3 + 2 =
        // 17.
        ASSERT_EQ(std::memcmp(&x[n * c.lanes + k], &v.x[n], sizeof(double)), 0) << "lane " << k << " node " << n;
      }
      counts_differ = counts_differ || res[k].iterations != res[0].iterations;
    }
  }
  EXPECT_TRUE(counts_differ);  // some lanes really stop before the others
}

TEST(PcgSolve, SolutionSatisfiesTheSystem) {
  System s(make_test_grid(axis(0, 1, 6), axis(0, 1, 6), axis(0, -1, 6)));
  const uint64_t e = s.t.node(3, 3, 1);
  Vectors v(s.g.node_count());
  PcgResult res;
  ASSERT_EQ(pcg_solve(s.g, s.sys.data(), e, {1.6, 1e-12, 4000}, v.view(), nullptr, nullptr, res), PcgStatus::Done);
  std::vector<double> y(s.g.node_count(), 0.0);
  system_product(s.g, s.sys.data(), v.x.data(), y.data(), true);
  for (uint64_t n = 0; n < y.size(); ++n) {
    // The right-hand side is zero except at the source, where it is slot 0 of that node.
    const double b = n == e ? s.sys[kStencilSlots * e] : 0.0;
    EXPECT_NEAR(y[n], b, 1e-9);
  }
}

TEST(PcgSolve, NoIterationForNonPositiveToleranceOrZeroCap) {
  System s(make_test_grid(axis(0, 1, 4), axis(0, 1, 4), axis(0, -1, 4)));
  const uint64_t e = s.t.node(2, 2, 1);
  struct Case {
    PcgSettings st;
    double residual;
  };
  // The reported residual is the untouched starting value, 1000 times the tolerance: -1e-7 gives
  // -1e-4, and 1e-7 with a cap of 0 gives 1e-4.
  const Case cases[] = {{{1.6, 0.0, 100}, 0.0}, {{1.6, -1e-7, 100}, -1e-4}, {{1.6, 1e-7, 0}, 1e-4}};
  for (const Case& c : cases) {
    Vectors v(s.g.node_count());
    PcgResult res;
    ASSERT_EQ(pcg_solve(s.g, s.sys.data(), e, c.st, v.view(), nullptr, nullptr, res), PcgStatus::Done);
    EXPECT_EQ(res.iterations, 0u);
    EXPECT_DOUBLE_EQ(res.residual, c.residual);
    for (double xv : v.x) EXPECT_EQ(xv, 0.0);
  }
}

TEST(PcgSolve, NotANumberResidualIsAFailureNotConvergence) {
  System s(make_test_grid(axis(0, 1, 4), axis(0, 1, 4), axis(0, -1, 4)));
  // A single NaN coupling spreads through the sweeps and inner products into the residual.
  // Comparisons with NaN are false, so the solver needs an explicit check to report it.
  s.sys[2 + kStencilSlots * s.t.node(2, 2, 2)] = std::numeric_limits<double>::quiet_NaN();
  Vectors v(s.g.node_count());
  PcgResult res;
  EXPECT_EQ(pcg_solve(s.g, s.sys.data(), s.t.node(2, 2, 1), {}, v.view(), nullptr, nullptr, res),
            PcgStatus::NonFinite);
}

TEST(PcgSolve, HookStopsTheSolveAndSeesTheIterationCount) {
  System s(make_test_grid(axis(0, 1, 5), axis(0, 1, 5), axis(0, -1, 5)));
  struct Ctx {
    uint64_t calls = 0, last = 99;
  } ctx;
  auto hook = [](void* c, uint64_t done) {
    auto* x = static_cast<Ctx*>(c);
    x->last = done;
    // Returns true twice and false on the third call. The counts passed are 0, 1 and 2, as the
    // hook sees the iterations completed so far.
    return ++x->calls < 3;
  };
  Vectors v(s.g.node_count());
  PcgResult res;
  EXPECT_EQ(pcg_solve(s.g, s.sys.data(), s.t.node(2, 2, 1), {}, v.view(), hook, &ctx, res), PcgStatus::Aborted);
  EXPECT_EQ(ctx.calls, 3u);
  EXPECT_EQ(ctx.last, 2u);
}

TEST(PcgSolve, ZeroSystemBreaksDownOnPap) {
  System s(make_test_grid(axis(0, 1, 4), axis(0, 1, 4), axis(0, -1, 4)));
  // A zero right-hand side scale: r = 0, so rho = 0 and p = 0.
  s.sys[kStencilSlots * s.t.node(2, 2, 1)] = 0.0;
  Vectors v(s.g.node_count());
  PcgResult res;
  // The tolerance is 1, so the residual starts at 1000 and the loop is entered. The first beta is
  // 0 / 1, which is harmless; the step length would be 0 / 0, and that is where the solve must
  // stop.
  EXPECT_EQ(pcg_solve(s.g, s.sys.data(), s.t.node(2, 2, 1), {1.6, -1.0 + 2.0, 10}, v.view(), nullptr, nullptr, res),
            PcgStatus::PaPZero);
}

}  // namespace

}  // namespace pcg_solve_test
