#include "solver/jacobian_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "tests/solver/jacobian_survey.h"

namespace {

std::vector<double> values(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }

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
  JacobianSurvey& j;
  uint64_t threads = 1;

  bool product(const std::vector<double>& p, std::vector<double>& out) {
    ProgressNode node;
    DoubleArray pa = array_of(p), o;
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

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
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
    const std::vector<double> p = random_vector(r, j.cells()), y = random_vector(r, j.groups());
    std::vector<double> jp, jty;
    ASSERT_TRUE(ops.product(p, jp));
    ASSERT_TRUE(ops.transpose(y, jty));
    ASSERT_EQ(jp.size(), j.groups());
    ASSERT_EQ(jty.size(), j.cells());
    const double left = dot(y, jp), right = dot(p, jty);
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
    unit[c] = 1.0;
    ASSERT_TRUE(ops.product(unit, column));
    unit[c] = 0.0;
    double expected = 0.0;
    for (uint64_t h = 0; h < j.groups(); ++h) expected += (column[h] * w[h]) * (column[h] * w[h]);
    EXPECT_GT(expected, 0.0) << c;
    EXPECT_NEAR(diag[c], expected, 1e-11 * expected) << electrodes << " electrodes, cell " << c;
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
  ASSERT_TRUE(one.product(p, ref_p));
  ASSERT_TRUE(one.transpose(y, ref_t));
  ASSERT_TRUE(one.diagonal(y, ref_d));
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
    ASSERT_TRUE(model.resize(j.cells() + static_cast<uint64_t>(c.model_extra)));
    model.fill(0.01);
    DoubleArray p, y, out;
    ASSERT_TRUE(p.resize(model.count + static_cast<uint64_t>(c.p_extra)));
    ASSERT_TRUE(y.resize(j.groups() + static_cast<uint64_t>(c.y_extra)));
    ProgressNode node;
    const bool product = jacobian_product(node, 2, j.s.mesh, j.s.electrodes, j.s.work, model, p, out);
    const bool transpose = jacobian_transpose_product(node, 2, j.s.mesh, j.s.electrodes, j.s.work, y, model, out);
    const bool diagonal =
        data_term_diagonal(node, 2, j.s.mesh, j.s.electrodes, j.s.quadrupoles, j.s.work, y, model, out);
    reset_task_slots_for_testing();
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
    for (int k = 1; k < 400 && !passed; ++k) {
      DoubleArray out;
      alloc_fail_nth(k);
      const bool ok = run(op, out);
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
  ASSERT_TRUE(p.resize(j.cells()));
  ASSERT_TRUE(y.resize(j.groups()));
  ProgressNode node;
  abort_progress(node);
  const DoubleArray& m = j.s.mesh.conductivity;
  EXPECT_FALSE(jacobian_product(node, 2, j.s.mesh, j.s.electrodes, j.s.work, m, p, out));
  EXPECT_FALSE(jacobian_transpose_product(node, 2, j.s.mesh, j.s.electrodes, j.s.work, y, m, out));
  EXPECT_FALSE(data_term_diagonal(node, 2, j.s.mesh, j.s.electrodes, j.s.quadrupoles, j.s.work, y, m, out));
  reset_task_slots_for_testing();
}

}  // namespace
