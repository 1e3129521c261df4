/*
 * Checks the conjugate-gradient solve for a model update on problems small enough to work out by
 * hand. A dense matrix acts as the Jacobian operator: the solve calls its products, and the first
 * test also uses it beforehand to build the right-hand side and the preconditioner diagonal. The
 * roughness weights are initialised on the mesh before the solve. The solve overwrites the
 * right-hand side with its residual, so a b that has been used cannot serve a second solve.
 * Progress rows are read back from the captured log, so the capture is set up first.
 */
#include "solver/model_update.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/inversion_vectors.h"
#include "tests/core/container_test_util.h"
#include "tests/ert/wide_text.h"
#include "tests/solver/forward_survey.h"

namespace model_update_test {

namespace {

using widetext::narrow;

// J as a dense matrix (groups x cells).
class DenseJacobian : public JacobianOperator {
 public:
  // Indexed as j[group][cell]. There must be at least one row, because j[0] supplies the cell
  // count, and the rows must be equally long.
  std::vector<std::vector<double>> j;
  // Counts forward products, including one a test makes itself; transposes and diagonals leave it
  // alone.
  int products = 0;
  bool product(ProgressNode&, const DoubleArray&, const DoubleArray& p, DoubleArray& out) override {
    ++products;
    if (!out.resize(j.size())) return false;
    for (size_t h = 0; h < j.size(); ++h) {
      // The output is cleared before p is read, so out and p must be separate arrays.
      out.data[h] = 0;
      for (size_t c = 0; c < j[h].size(); ++c) out.data[h] += j[h][c] * p.data[c];
    }
    return true;
  }
  bool transpose_product(ProgressNode&, const DoubleArray& y, const DoubleArray&, DoubleArray& out) override {
    if (!out.resize(j[0].size())) return false;
    for (size_t c = 0; c < j[0].size(); ++c) {
      out.data[c] = 0;
      for (size_t h = 0; h < j.size(); ++h) out.data[c] += j[h][c] * y.data[h];
    }
    return true;
  }
  // Gives the diagonal of J^T W^2 J as a column sum of squares. With the first test's matrix and w
  // = (1, 2, 0.5, 1), cell 0 gets 1 + 0 + 0.15^2 + 1 = 2.0225.
  bool diagonal(ProgressNode&, const DoubleArray& w, const DoubleArray&, DoubleArray& out) override {
    if (!out.resize(j[0].size())) return false;
    for (size_t c = 0; c < j[0].size(); ++c) {
      out.data[c] = 0;
      for (size_t h = 0; h < j.size(); ++h) out.data[c] += (j[h][c] * w.data[h]) * (j[h][c] * w.data[h]);
    }
    return true;
  }
};

TEST(ModelUpdate, ConjugateGradientSolvesTheRegularisedNormalEquations) {
  ErrorCapture log;
  ForwardSurvey mesh_survey;
  ASSERT_TRUE(mesh_survey.build_unit_cells(3, 1, 1));
  MeshModel& mesh = mesh_survey.mesh;
  RoughnessWeights rough;
  ASSERT_EQ(init_roughness_weights(mesh, 1, 1, 0.1, rough), 1.0);
  DenseJacobian jac;
  jac.j = {{1, 0.5, 0}, {0, 2, 1}, {0.3, 0, 1}, {1, 1, 1}};
  const DoubleArray w = doubles({1, 2, 0.5, 1});
  const double lambda = 0.7;
  const std::vector<double> x_true = {0.3, -0.2, 0.5};
  // b = (J^T W^2 J + lambda R^T R) x_true.
  DoubleArray xt = doubles(x_true), u, b;
  ProgressNode node;
  ASSERT_TRUE(jac.product(node, DoubleArray(), xt, u));
  // The weights enter squared because the normal equations carry W once from each side; the solve
  // itself is handed the plain w.
  for (uint64_t i = 0; i < u.count; ++i) u.data[i] *= w.data[i] * w.data[i];
  ASSERT_TRUE(jac.transpose_product(node, u, DoubleArray(), b));
  // b is both the data part going in and the sum coming out, so the roughness term is added on top
  // of J^T W^2 J x_true.
  ASSERT_EQ(apply_roughness(lambda, xt, b, DoubleArray(), rough, mesh, b), 1.0);
  DoubleArray d, pre, x;
  ASSERT_TRUE(jac.diagonal(node, w, DoubleArray(), d));
  ASSERT_TRUE(build_jacobi_preconditioner(mesh, std::move(d), rough, lambda, pre));
  ASSERT_TRUE(solve_model_update(node, jac, rough, mesh, DoubleArray(), 10, 1e-12, lambda, b, pre, w, x));
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(x.data[c], x_true[c], 1e-9);
  // Three cells: exact after at most three steps (in exact arithmetic).
  EXPECT_LE(jac.products, 4);
  const std::string t = log.text();
  EXPECT_NE(t.find("Started PCG with initial residual= "), std::string::npos);
  EXPECT_NE(t.find(" Inner   Rel Residual      Abs Roughness\r\n"), std::string::npos);
  EXPECT_NE(t.find("IPT: 1 "), std::string::npos);
}

TEST(ModelUpdate, RowsPerIterationAndTheRelativeResidualOverBeta) {
  ForwardSurvey mesh_survey;
  ASSERT_TRUE(mesh_survey.build_unit_cells(2, 1, 1));
  MeshModel& mesh = mesh_survey.mesh;
  RoughnessWeights rough;
  ASSERT_EQ(init_roughness_weights(mesh, 1, 1, 0.1, rough), 1.0);
  DenseJacobian jac;
  jac.j = {{1, 0}, {0, 3}};
  struct Case {
    uint64_t max_iter;
    double tol;
    int rows;
  };
  // A cap of 0 takes no step, a huge tolerance still takes one, and a tolerance out of reach is
  // stopped by the cap of 1.
  for (const Case c : {Case{0, 1e-3, 0}, Case{5, 1e9, 1}, Case{1, 1e-30, 1}}) {
    ErrorCapture log;
    ProgressNode node;
    DoubleArray b = doubles({4, 0}), x, pre = doubles({1, 1});
    ASSERT_TRUE(solve_model_update(node, jac, rough, mesh, DoubleArray(), c.max_iter, c.tol, 0.0, b, pre,
                                   doubles({1, 1}), x));
    const std::string t = log.text();
    int rows = 0;
    // The search resumes one character past the last match, so that the same row is not found
    // again.
    for (size_t at = t.find("IPT: "); at != std::string::npos; at = t.find("IPT: ", at + 1)) ++rows;
    EXPECT_EQ(rows, c.rows) << c.max_iter;
    EXPECT_NE(t.find("Started PCG with initial residual=        4.000000"), std::string::npos);
    if (c.rows == 0) {
      EXPECT_EQ(values_of(x), (std::vector<double>{0, 0}));
    }
  }
  // After one step along (4, 0) with J = diag(1, 3): exact, residual 0.
  // With b = (3, 4) (beta 5) one step leaves r.r = r, and eps = sqrt(r.r / 5).
  ErrorCapture log;
  ProgressNode node;
  DoubleArray b = doubles({3, 4}), x, pre = doubles({1, 1});
  ASSERT_TRUE(solve_model_update(node, jac, rough, mesh, DoubleArray(), 1, 1e-30, 0.0, b, pre, doubles({1, 1}), x));
  // b now holds the residual. The step length is 25 / (9 + 144) = 0.1634, which leaves r =
  // (2.5098, -1.8824), r.r = 9.842 and a logged value of about sqrt(9.842 / 5) = 1.403.
  const double rr = b.data[0] * b.data[0] + b.data[1] * b.data[1];
  const WString expected = fixed15(std::sqrt(rr / 5.0));
  EXPECT_NE(log.text().find("IPT: 1 " + narrow(expected)), std::string::npos) << log.text();
}

TEST(ModelUpdate, AnAbortStopsBeforeTheNextProduct) {
  ErrorCapture log;
  ForwardSurvey mesh_survey;
  ASSERT_TRUE(mesh_survey.build_unit_cells(2, 1, 1));
  MeshModel& mesh = mesh_survey.mesh;
  RoughnessWeights rough;
  ASSERT_EQ(init_roughness_weights(mesh, 1, 1, 0.1, rough), 1.0);
  struct Aborting : DenseJacobian {
    ProgressNode* root = nullptr;
    bool transpose_product(ProgressNode& n, const DoubleArray& y, const DoubleArray& m, DoubleArray& out) override {
      // The abort is raised here but the product still succeeds, so the solve has to notice the
      // abort itself and cannot rely on a failed operator call.
      abort_progress(*root);
      return DenseJacobian::transpose_product(n, y, m, out);
    }
  } jac;
  jac.j = {{1, 0}, {0, 3}};
  ProgressNode node;
  jac.root = &node;
  DoubleArray b = doubles({3, 4}), x, pre = doubles({1, 1});
  EXPECT_FALSE(solve_model_update(node, jac, rough, mesh, DoubleArray(), 10, 1e-30, 0.0, b, pre, doubles({1, 1}), x));
  EXPECT_EQ(jac.products, 1);
}

TEST(ModelUpdate, AZeroRightHandSideGivesAZeroUpdateWithoutNaN) {
  ErrorCapture log;
  ForwardSurvey s;
  ASSERT_TRUE(s.build_unit_cells(2, 1, 1));
  RoughnessWeights rough;
  ASSERT_EQ(init_roughness_weights(s.mesh, 1, 1, 0.1, rough), 1.0);
  DenseJacobian jac;
  jac.j = {{1, 0}, {0, 3}};
  ProgressNode node;
  DoubleArray b = doubles({0, 0}), x, pre = doubles({1, 1});
  // With b = 0 both r.z and the curvature term are 0, and an unguarded step length would be 0 / 0.
  // A NaN compares unequal to 0, so the check below would catch it.
  ASSERT_TRUE(solve_model_update(node, jac, rough, s.mesh, DoubleArray(), 15, 1e-3, 10.0, b, pre, doubles({1, 1}), x));
  EXPECT_EQ(values_of(x), (std::vector<double>{0, 0}));
}

}  // namespace

}  // namespace model_update_test
