/*
 * Tests the three Jacobian operations: J p, J^T y and the diagonal of the weighted data term. A
 * survey is run once and leaves its node potentials, entry table and cell coefficients in the work
 * record, which the operations then read, so run() has to come first. The results are checked
 * against each other through the adjoint identity and column sums, and against slow reference
 * versions written out in this code. Further tests cover thread counts, bad input, failed
 * allocations and aborts.
 */
#include "solver/jacobian_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "solver/fe_discretisation.h"
#include "solver/stiffness_assembly.h"
#include "tests/solver/jacobian_survey.h"

namespace jacobian_ops_test {

namespace {

std::vector<double> values(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

// Uses EXPECT because the function returns a value; callers pass vectors that are not empty.
DoubleArray array_of(const std::vector<double>& v) {
  DoubleArray a;
  EXPECT_TRUE(a.resize(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a.data[i] = v[i];
  return a;
}

std::vector<double> random_vector(TestRandom& r, uint64_t n) {
  std::vector<double> v(n);
  for (double& x : v) x = r.next();
  return v;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  for (size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

// The three operations on a survey's records with a chosen worker count.
struct Ops {
  // Held by reference, so the survey must outlive this object and must have been run before an
  // operation is called.
  JacobianSurvey& j;
  uint64_t threads = 1;

  bool product(const std::vector<double>& p, std::vector<double>& out) {
    ProgressNode node;
    DoubleArray pa = array_of(p), o;
    // The slots are cleared before and after the call, so a run with one thread count leaves
    // nothing behind for a run with another.
    reset_task_slots_for_testing();
    const bool ok = jacobian_product(node, threads, j.s.mesh, j.s.electrodes, j.s.work, j.s.mesh.conductivity, pa, o);
    reset_task_slots_for_testing();
    out = values(o);
    return ok;
  }
  bool transpose(const std::vector<double>& y, std::vector<double>& out) {
    ProgressNode node;
    DoubleArray ya = array_of(y), o;
    reset_task_slots_for_testing();
    const bool ok =
        jacobian_transpose_product(node, threads, j.s.mesh, j.s.electrodes, j.s.work, ya, j.s.mesh.conductivity, o);
    reset_task_slots_for_testing();
    out = values(o);
    return ok;
  }
  bool diagonal(const std::vector<double>& w, std::vector<double>& out) {
    ProgressNode node;
    DoubleArray wa = array_of(w), o;
    reset_task_slots_for_testing();
    const bool ok = data_term_diagonal(node, threads, j.s.mesh, j.s.electrodes, j.s.quadrupoles, j.s.work, wa,
                                       j.s.mesh.conductivity, o);
    reset_task_slots_for_testing();
    out = values(o);
    return ok;
  }
};

// Stricter than ==: it tells 0.0 from -0.0 and finds a difference in the last bit.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// J p one source position at a time, as defined: b = (sum_c t_c K_c) u_p over
// the whole grid, then one plain dot of b with each entry's receiver field.
// The product itself works a row of nodes at a time for several positions.
std::vector<double> product_by_position(const JacobianSurvey& j, const std::vector<double>& p) {
  const GridView g = grid_view(j.s.mesh);
  const uint64_t nodes = g.node_count();
  const SolverWorkArrays& t = j.s.work.source_table;
  const double* u = j.s.work.node_potentials.data;
  std::vector<double> tc(g.cell_count()), system(kStencilSlots * nodes), b(nodes);
  // The voltage falls as the conductivity rises, hence the minus sign, and the factor sigma turns
  // a derivative by sigma into one by ln(sigma).
  for (size_t c = 0; c < tc.size(); ++c) tc[c] = -(j.s.mesh.conductivity.data[c] * p[c]);
  // The usual assembly is given tc in place of the conductivities, which yields the sum of t_c K_c
  // as one matrix for all positions.
  assemble_system_matrix(g, j.s.work.cell_coefficients.data, tc.data(), system.data());
  std::vector<double> out(j.s.work.group_count, 0.0);
  for (uint64_t q = 0; q < j.s.electrodes.count; ++q) {
    // Positions without entries inject no current for any group, so they add nothing.
    if (t.position_count.data[q] == 0.0) continue;
    std::fill(b.begin(), b.end(), 0.0);
    system_product(g, system.data(), u + q * nodes, b.data(), false);
    // The table keeps its indices as doubles, so they are cast back. The entries of position q are
    // the range from first up to but not including last.
    const uint64_t first = static_cast<uint64_t>(t.position_start.data[q]);
    const uint64_t last = first + static_cast<uint64_t>(t.position_count.data[q]);
    for (uint64_t e = first; e < last; ++e) {
      const double* ur = u + static_cast<uint64_t>(t.entry_receiver.data[e]) * nodes;
      double dot = 0.0;
      for (uint64_t n = 0; n < nodes; ++n) dot += ur[n] * b[n];
      // Several entries can belong to one group, so their shares are added up, each with its own
      // factor.
      out[static_cast<uint64_t>(t.entry_group.data[e])] += j.s.work.entry_factor.data[e] * dot;
    }
  }
  return out;
}

// J^T y one source position at a time, as defined: the combined receiver
// field z_p of each position, then every cell's form [u_p, z_p]_c from its
// 8 x 8 matrix. The product itself works on shared edge forms instead.
std::vector<double> transpose_product_by_position(const JacobianSurvey& j, const std::vector<double>& y) {
  const GridView g = grid_view(j.s.mesh);
  const uint64_t nodes = g.node_count(), cells = g.cell_count();
  const SolverWorkArrays& t = j.s.work.source_table;
  const double* u = j.s.work.node_potentials.data;
  const double* k = j.s.work.cell_coefficients.data;
  std::vector<double> out(cells, 0.0), z(nodes), d(j.s.electrodes.count);
  for (uint64_t p = 0; p < j.s.electrodes.count; ++p) {
    if (t.position_count.data[p] == 0.0) continue;
    const uint64_t first = static_cast<uint64_t>(t.position_start.data[p]);
    const uint64_t last = first + static_cast<uint64_t>(t.position_count.data[p]);
    // d is cleared for each position. Entries with the same receiver merge into one coefficient,
    // so each receiver field is added to z once at most.
    std::fill(d.begin(), d.end(), 0.0);
    for (uint64_t e = first; e < last; ++e)
      d[static_cast<uint64_t>(t.entry_receiver.data[e])] +=
          y[static_cast<uint64_t>(t.entry_group.data[e])] * j.s.work.entry_factor.data[e];
    std::fill(z.begin(), z.end(), 0.0);
    for (uint64_t r = 0; r < d.size(); ++r)
      if (d[r] != 0.0)
        for (uint64_t n = 0; n < nodes; ++n) z[n] += d[r] * u[r * nodes + n];
    for (uint64_t c = 0; c < cells; ++c) {
      // The corner parity tells which of the two pair patterns the cell uses; with the wrong one
      // the coefficients would land on other corners.
      const int pi = g.parity[g.corner(c, 0)] ? 0 : 1;
      double K[8][8] = {};
      for (int i = 0; i < kCellCoefficients; ++i) {
        const int a = kCoefficientPairs[pi][i][0], b = kCoefficientPairs[pi][i][1];
        // Only one of each symmetric pair is stored, so both places are filled. Corner pairs that
        // the pattern doesn't list stay 0.
        K[a][b] = K[b][a] = k[c * kCellCoefficients + i];
      }
      double form = 0.0;
      for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b)
          form += u[p * nodes + static_cast<uint64_t>(g.corner(c, a))] * K[a][b] *
                  z[static_cast<uint64_t>(g.corner(c, b))];
      // The same factor -sigma as in tc above, here applied after the form instead of before the
      // assembly.
      out[c] -= form * j.s.mesh.conductivity.data[c];
    }
  }
  return out;
}

// Electrode counts of the surveys: few positions are solved one per task,
// many several per task (down to a last, shorter task).
constexpr int kSurveySizes[] = {8, 43};

TEST(JacobianOps, ProductAndTransposeSatisfyTheAdjointIdentity) {
  for (int electrodes : kSurveySizes) {
  ErrorCapture quiet;
  JacobianSurvey j(electrodes);
  ASSERT_TRUE(j.run());
  ASSERT_GE(j.groups(), 10u);
  Ops ops{j, 3};
  TestRandom r;
  for (int trial = 0; trial < 4; ++trial) {
    // For any p and y, y . (J p) must equal p . (J^T y). Random vectors bring every cell and every
    // group into the check at once.
    const std::vector<double> p = random_vector(r, j.cells()), y = random_vector(r, j.groups());
    std::vector<double> jp, jty;
    ASSERT_TRUE(ops.product(p, jp));
    ASSERT_TRUE(ops.transpose(y, jty));
    ASSERT_EQ(jp.size(), j.groups());
    ASSERT_EQ(jty.size(), j.cells());
    const double left = dot(y, jp), right = dot(p, jty);
    // The sum of absolute terms measures the rounding to expect even where the terms cancel in the
    // dot product.
    double scale = 0.0;
    for (size_t h = 0; h < y.size(); ++h) scale += std::fabs(y[h] * jp[h]);
    EXPECT_GT(std::fabs(left), 1e-6 * scale) << "the identity must not hold trivially";
    EXPECT_NEAR(left, right, 1e-12 * scale) << electrodes << " electrodes, trial " << trial;
  }
  }
}

TEST(JacobianOps, DiagonalEqualsColumnSumsOfSquaresOfTheProduct) {
  for (int electrodes : kSurveySizes) {
  ErrorCapture quiet;
  JacobianSurvey j(electrodes);
  ASSERT_TRUE(j.run());
  Ops ops{j, 4};
  TestRandom r;
  std::vector<double> w = random_vector(r, j.groups());
  std::vector<double> diag;
  ASSERT_TRUE(ops.diagonal(w, diag));
  ASSERT_EQ(diag.size(), j.cells());
  std::vector<double> unit(j.cells(), 0.0), column;
  // A spread of cells: all layers, both patterns and the padding.
  const uint64_t stride = electrodes < 20 ? 3 : 11;
  for (uint64_t c = 0; c < j.cells(); c += stride) {
    // The product with a unit vector is column c of J. The entry is set back to 0 afterwards so
    // that the next column is not mixed with this one.
    unit[c] = 1.0;
    ASSERT_TRUE(ops.product(unit, column));
    unit[c] = 0.0;
    double expected = 0.0;
    // The weights are squared together with the column: the diagonal is the sum over the groups of
    // (J_hc * w_h)^2.
    for (uint64_t h = 0; h < j.groups(); ++h) expected += (column[h] * w[h]) * (column[h] * w[h]);
    EXPECT_GT(expected, 0.0) << c;
    EXPECT_NEAR(diag[c], expected, 1e-11 * expected) << electrodes << " electrodes, cell " << c;
  }
  }
}

// Both products against their forms taken one source position at a time.
TEST(JacobianOps, ProductsMatchTheirFormsTakenOnePositionAtATime) {
  for (int electrodes : kSurveySizes) {
    ErrorCapture quiet;
    JacobianSurvey j(electrodes);
    ASSERT_TRUE(j.run());
    TestRandom r;
    for (bool transpose : {false, true})
      for (uint64_t threads : {1u, 3u}) {
        // J^T takes one value per group and J one per cell, so the length depends on the
        // direction.
        const std::vector<double> v = random_vector(r, transpose ? j.groups() : j.cells());
        std::vector<double> fast;
        Ops ops{j, threads};
        ASSERT_TRUE(transpose ? ops.transpose(v, fast) : ops.product(v, fast));
        const std::vector<double> slow = transpose ? transpose_product_by_position(j, v) : product_by_position(j, v);
        ASSERT_EQ(fast.size(), slow.size());
        // The error limit is relative to the largest value of the result, since the two ways of
        // summing round differently in small entries.
        double largest = 0.0;
        for (double x : slow) largest = std::max(largest, std::fabs(x));
        ASSERT_GT(largest, 0.0);
        for (size_t i = 0; i < slow.size(); ++i)
          EXPECT_NEAR(fast[i], slow[i], 1e-12 * largest)
              << electrodes << " electrodes, " << (transpose ? "J^T y cell " : "J p group ") << i;
      }
  }
}

TEST(JacobianOps, ResultsAreTheSameBitsForAnyThreadCount) {
  for (int electrodes : kSurveySizes) {
  ErrorCapture quiet;
  JacobianSurvey j(electrodes);
  ASSERT_TRUE(j.run());
  TestRandom r;
  const std::vector<double> p = random_vector(r, j.cells()), y = random_vector(r, j.groups());
  std::vector<double> ref_p, ref_t, ref_d;
  Ops one{j, 1};
  // The run with one thread is the reference. For equal bits the order of the additions must not
  // depend on how the work is shared out.
  ASSERT_TRUE(one.product(p, ref_p));
  ASSERT_TRUE(one.transpose(y, ref_t));
  ASSERT_TRUE(one.diagonal(y, ref_d));
  // 40 threads are more than the 8 electrodes of the small survey, so some of them can find no
  // position to work on.
  for (uint64_t threads : {2u, 8u, 40u}) {
    Ops many{j, threads};
    std::vector<double> a, b, c;
    ASSERT_TRUE(many.product(p, a));
    ASSERT_TRUE(many.transpose(y, b));
    ASSERT_TRUE(many.diagonal(y, c));
    EXPECT_TRUE(same_bits(a, ref_p)) << threads;
    EXPECT_TRUE(same_bits(b, ref_t)) << threads;
    EXPECT_TRUE(same_bits(c, ref_d)) << threads;
  }
  }
}

TEST(JacobianOps, RefusesPotentialsThatWereNotKeptAndMismatchedVectors) {
  struct Case {
    const char* name;
    bool skip;
    int64_t p_extra, y_extra, model_extra;
  };
  const Case cases[] = {
      {"skip flag set: no potentials", true, 0, 0, 0},
      {"short cell vector", false, -1, 0, 0},
      {"short group vector", false, 0, -1, 0},
      {"model of another mesh", false, 0, 0, 1},
  };
  for (const Case& c : cases) {
    ErrorCapture console;
    JacobianSurvey j;
    ASSERT_TRUE(j.run(c.skip)) << c.name;
    DoubleArray model;
    // An extra of -1 wraps in the cast, but the unsigned addition wraps back and gives one less.
    ASSERT_TRUE(model.resize(j.cells() + static_cast<uint64_t>(c.model_extra)));
    model.fill(0.01);
    DoubleArray p, y, out;
    // Sized from the model and not from the mesh: in the last case both vectors agree with each
    // other, and only the mesh can show that they are wrong.
    ASSERT_TRUE(p.resize(model.count + static_cast<uint64_t>(c.p_extra)));
    ASSERT_TRUE(y.resize(j.groups() + static_cast<uint64_t>(c.y_extra)));
    ProgressNode node;
    const bool product = jacobian_product(node, 2, j.s.mesh, j.s.electrodes, j.s.work, model, p, out);
    const bool transpose = jacobian_transpose_product(node, 2, j.s.mesh, j.s.electrodes, j.s.work, y, model, out);
    const bool diagonal =
        data_term_diagonal(node, 2, j.s.mesh, j.s.electrodes, j.s.quadrupoles, j.s.work, y, model, out);
    reset_task_slots_for_testing();
    // Each operation is judged by its own input only: a short group vector must not stop J p, and
    // a short cell vector must not stop the other two.
    const bool p_bad = c.skip || c.p_extra != 0 || c.model_extra != 0;
    const bool y_bad = c.skip || c.y_extra != 0 || c.model_extra != 0;
    EXPECT_EQ(product, !p_bad) << c.name;
    EXPECT_EQ(transpose, !y_bad) << c.name;
    EXPECT_EQ(diagonal, !y_bad) << c.name;
    EXPECT_NE(console.text().find("ERR: Error: Bad Parameter\r\n"), std::string::npos) << c.name;
  }
}

TEST(JacobianOps, EveryFailedAllocationFailsCleanlyWithAMemoryError) {
  ErrorCapture console;
  JacobianSurvey j;
  ASSERT_TRUE(j.run());
  TestRandom r;
  DoubleArray p = array_of(random_vector(r, j.cells())), y = array_of(random_vector(r, j.groups()));
  const DoubleArray& m = j.s.mesh.conductivity;
  // A single worker is used so that the number of an allocation means the same thing on each pass.
  auto run = [&](int op, DoubleArray& out) {
    ProgressNode node;
    if (op == 0) return jacobian_product(node, 1, j.s.mesh, j.s.electrodes, j.s.work, m, p, out);
    if (op == 1) return jacobian_transpose_product(node, 1, j.s.mesh, j.s.electrodes, j.s.work, y, m, out);
    return data_term_diagonal(node, 1, j.s.mesh, j.s.electrodes, j.s.quadrupoles, j.s.work, y, m, out);
  };
  // Fail each allocation in turn until an operation gets through untouched.
  for (int op = 0; op < 3; ++op) {
    DoubleArray ref;
    ASSERT_TRUE(run(op, ref));
    bool passed = false;
    // Allocation k fails in pass k. Once k is beyond the last allocation of the operation the run
    // succeeds, and its result must then equal the undisturbed one bit for bit. The limit of 400
    // ends the loop if that never happens.
    for (int k = 1; k < 400 && !passed; ++k) {
      DoubleArray out;
      alloc_fail_nth(k);
      const bool ok = run(op, out);
      // Disarmed at once, so that the copies made for the comparison can't be hit.
      alloc_fail_nth(0);
      if (ok) {
        EXPECT_TRUE(same_bits(values(out), values(ref))) << "op " << op << " allocation " << k;
        passed = true;
      }
    }
    EXPECT_TRUE(passed) << op;
  }
  reset_task_slots_for_testing();
  EXPECT_NE(console.text().find("ERR: Error: Memory\r\n"), std::string::npos);
}

TEST(JacobianOps, AnAbortedNodeStopsEveryOperation) {
  ErrorCapture quiet;
  JacobianSurvey j;
  ASSERT_TRUE(j.run());
  DoubleArray p, y, out;
  // Both vectors have the right length, so a refusal can't come from the size check but must come
  // from the abort.
  ASSERT_TRUE(p.resize(j.cells()));
  ASSERT_TRUE(y.resize(j.groups()));
  ProgressNode node;
  // The node is aborted before any operation starts, and all three share it, so each one has to
  // notice by itself.
  abort_progress(node);
  const DoubleArray& m = j.s.mesh.conductivity;
  EXPECT_FALSE(jacobian_product(node, 2, j.s.mesh, j.s.electrodes, j.s.work, m, p, out));
  EXPECT_FALSE(jacobian_transpose_product(node, 2, j.s.mesh, j.s.electrodes, j.s.work, y, m, out));
  EXPECT_FALSE(data_term_diagonal(node, 2, j.s.mesh, j.s.electrodes, j.s.quadrupoles, j.s.work, y, m, out));
  reset_task_slots_for_testing();
}

}  // namespace

}  // namespace jacobian_ops_test
