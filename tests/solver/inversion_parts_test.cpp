// The pieces of the inversion: vector texts, roughness and its
// preconditioner, parameter transforms, robust reweighting, statistics and
// the inner conjugate-gradient solve (on a small explicit Jacobian).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/inversion_statistics.h"
#include "solver/inversion_vectors.h"
#include "solver/model_update.h"
#include "solver/parameter_transforms.h"
#include "solver/roughness.h"
#include "tests/solver/forward_survey.h"

namespace {

// An empty list is accepted whatever resize(0) returns. The check is an EXPECT because ASSERT
// can't be used in a function that returns a value.
DoubleArray arr(std::vector<double> v) {
  DoubleArray a;
  EXPECT_TRUE(a.resize(v.size()) || v.empty());
  for (size_t i = 0; i < v.size(); ++i) a.data[i] = v[i];
  return a;
}
std::vector<double> vec(const DoubleArray& a) { return std::vector<double>(a.data, a.data + a.count); }
// Each UTF-16 unit is cut to a char, so this suits ASCII text only.
std::string narrow(const WString& s) { return std::string(s.view().begin(), s.view().end()); }

// Cells nx * ny * nz of unit size.
void box(ForwardSurvey& s, int nx, int ny, int nz) {
  // n cells need n + 1 node planes. The z axis runs downwards from 0, so the top layer lies
  // between 0 and -1.
  std::vector<double> ax, ay, az;
  for (int i = 0; i <= nx; ++i) ax.push_back(i);
  for (int i = 0; i <= ny; ++i) ay.push_back(i);
  for (int i = 0; i <= nz; ++i) az.push_back(-i);
  EXPECT_TRUE(s.build_mesh(ax, ay, az, 100.0));
}

TEST(InversionVectors, ValueListsAreFifteenWideFieldsJoinedByTabs) {
  struct Case {
    std::vector<double> v;
    std::u16string_view width, type;
    std::string text;
  };
  // DEF as width gives 15 characters and DEF as type six decimals, so 0.5 gets seven leading
  // blanks. In the last case 1.25 is an exact tie in binary and rounds to the even digit, 1.2. The
  // tab stands only between values, and an empty list gives empty text.
  const Case cases[] = {
      {{0.5, 2}, u"DEF", u"DEF", "       0.500000\t       2.000000"},
      {{0.83}, u"DEF", u"DEF", "       0.830000"},
      {{}, u"DEF", u"DEF", ""},
      {{1.25}, u"8", u"DEF", "1.250000"},
      {{1.25, 3}, u"6.1", u"f", "   1.2\t   3.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(narrow(format_value_list(arr(c.v), c.width, c.type)), c.text);
  DoubleArray r;
  // Data minus calculated, times weight: (3 - 1) * 2 = 4 and (1 - 2) * 10 = -10, so the sign is
  // kept.
  ASSERT_TRUE(weighted_residual(arr({3, 1}), arr({1, 2}), arr({2, 10}), r));
  EXPECT_EQ(vec(r), (std::vector<double>{4, -10}));
  EXPECT_EQ(dot(DoubleArray(), DoubleArray()), 0.0);
}

TEST(Roughness, PairsOfNeighboursWeighOnceAndRefCancelsThem) {
  ForwardSurvey two_survey;
  box(two_survey, 2, 1, 1);
  MeshModel& two = two_survey.mesh;
  RoughnessWeights w;
  // A return value of 1.0 means success, here and for apply_roughness.
  ASSERT_EQ(init_roughness_weights(two, 1, 1, 0.1, w), 1.0);
  DoubleArray out;
  // The result is the third argument plus lambda times the roughness term: the cells differ by 1,
  // so 5 + 2 * 1 = 7 and 6 - 2 * 1 = 4. The pair enters once for each of its cells, with opposite
  // signs.
  ASSERT_EQ(apply_roughness(2.0, arr({1, 0}), arr({5, 6}), DoubleArray(), w, two, out), 1.0);
  EXPECT_EQ(vec(out), (std::vector<double>{7, 4}));
  // With a reference equal to the model the difference to it is the same in both cells, so only
  // the added vector is left.
  ASSERT_EQ(apply_roughness(2.0, arr({1, 0}), arr({5, 6}), arr({1, 0}), w, two, out), 1.0);
  EXPECT_EQ(vec(out), (std::vector<double>{5, 6}));

  // Along z a difference weighs a tenth of one along x.
  ForwardSurvey column_survey;
  box(column_survey, 1, 1, 2);
  MeshModel& column = column_survey.mesh;
  ASSERT_EQ(init_roughness_weights(column, 1, 1, 0.1, w), 1.0);
  DoubleArray in = arr({0, 0});
  // The same array serves as added vector and as output, so apply_roughness has to cope with that
  // aliasing; the conjugate-gradient test below uses it in the same way.
  ASSERT_EQ(apply_roughness(1.0, arr({1, 0}), in, DoubleArray(), w, column, in), 1.0);
  EXPECT_NEAR(in.data[0], 0.1, 1e-15);
  EXPECT_NEAR(in.data[1], -0.1, 1e-15);

  ForwardSurvey one_survey;
  box(one_survey, 1, 1, 1);
  MeshModel& one = one_survey.mesh;
  ASSERT_EQ(init_roughness_weights(one, 1, 1, 0.1, w), 1.0);
  // A single cell has no neighbours, so the added vector comes back unchanged whatever lambda is.
  ASSERT_EQ(apply_roughness(3.0, arr({4}), arr({9}), DoubleArray(), w, one, out), 1.0);
  EXPECT_EQ(vec(out), (std::vector<double>{9}));
}

TEST(Roughness, PreconditionerScalesEachPairByTheCentroidDistance) {
  ForwardSurvey one_survey;
  box(one_survey, 1, 1, 1);
  MeshModel& one = one_survey.mesh;
  RoughnessWeights w;
  ASSERT_EQ(init_roughness_weights(one, 1, 1, 0.1, w), 1.0);
  DoubleArray p;
  ASSERT_TRUE(build_jacobi_preconditioner(one, arr({0}), w, 0.0, p));
  // The inverse of the diagonal is taken with 1e-30 added, so an empty diagonal gives 1e30 and not
  // infinity. Next to 4 the added term vanishes in rounding.
  EXPECT_DOUBLE_EQ(p.data[0], 1e30);
  ASSERT_TRUE(build_jacobi_preconditioner(one, arr({4}), w, 5.0, p));
  EXPECT_EQ(p.data[0], 1.0 / (4 + 1e-30));

  // Cells 2 m apart along x (a 2 m wide middle column of nodes).
  ForwardSurvey s;
  ASSERT_TRUE(s.build_mesh({0, 2, 4}, {0, 1}, {0, -1}, 100.0));
  // Here the weight along x is 0.5. With lambda 3 and a distance of 2 the pair adds 3 * 0.5 * 2 =
  // 3 to each cell, which gives 1 / 4 and 1 / 6.
  ASSERT_EQ(init_roughness_weights(s.mesh, 0.5, 1, 0.1, w), 1.0);
  ASSERT_TRUE(build_jacobi_preconditioner(s.mesh, arr({1, 3}), w, 3.0, p));
  EXPECT_DOUBLE_EQ(p.data[0], 1.0 / (1 + 3.0 * 0.5 * 2.0));
  EXPECT_DOUBLE_EQ(p.data[1], 1.0 / (3 + 3.0 * 0.5 * 2.0));
}

TEST(ParameterTransforms, ClampsOfEachKind) {
  DoubleArray out;
  // Values are held between 1e-10 and 1e10 before the logarithm, so zero and negative input give a
  // finite result.
  ASSERT_TRUE(to_log_parameter(arr({0, -5, 1, 1e12}), out));
  EXPECT_EQ(vec(out), (std::vector<double>{std::log(1e-10), std::log(1e-10), 0.0, std::log(1e10)}));
  DoubleArray params = arr({40, -40, 0});
  ASSERT_TRUE(from_log_parameter(params, out));
  EXPECT_EQ(vec(out), (std::vector<double>{std::exp(30.0), std::exp(-30.0), 1.0}));
  // The clamp to -30..30 is also written back into the argument, so the caller's parameters stay
  // in step with the values made from them.
  EXPECT_EQ(vec(params), (std::vector<double>{30, -30, 0}));
  // The limits are not symmetric: -1e8 below, 1e10 above.
  ASSERT_TRUE(clamp_ip_parameter(arr({-2e8, 5, 2e10}), out));
  EXPECT_EQ(vec(out), (std::vector<double>{-1e8, 5, 1e10}));
}

TEST(RobustReweighting, RatioKeepsTheWeightedMisfitAndWeightsNeverExceedTheFirst) {
  ErrorCapture log;
  DoubleArray ratios;
  // Every residual 0: ratio 0, every weight 0.
  DoubleArray w = arr({2, 3});
  EXPECT_EQ(reweight_data_robust(arr({2, 3}), arr({1, 1}), arr({1, 1}), w, ratios), 0.0);
  EXPECT_EQ(vec(w), (std::vector<double>{0, 0}));
  // One datum: the ratio undoes the division.
  w = arr({4});
  // The weighted residual is 4 * 2 = 8, and 8 / sqrt(8) = sqrt(8) is the ratio. The weight comes
  // in as 4 but ends at 3, the value of the first argument.
  const double ratio = reweight_data_robust(arr({3}), arr({0}), arr({2}), w, ratios);
  EXPECT_NEAR(ratio, std::sqrt(8.0), 1e-12);
  EXPECT_EQ(vec(w), (std::vector<double>{3}));
  // Large residuals lose weight against small ones.
  w = arr({1, 1});
  // The weighted residuals start at 1 and 100. Weights near 9.18 and 0.918 meet both checks: they
  // stand 10 to 1, and 9.18 + 91.8 keeps the sum of 101. Both stay below the first weight of 10.
  reweight_data_robust(arr({10, 10}), arr({0, 0}), arr({1, 100}), w, ratios);
  EXPECT_GT(w.data[0] / w.data[1], 9.9);
  EXPECT_NEAR(1 * w.data[0] + 100 * w.data[1], 101.0, 1e-9);
  // Each call appends its ratio to the array, and there were three calls.
  EXPECT_EQ(ratios.count, 3u);
  EXPECT_NE(log.text().find("LOG: ") , std::string::npos);
  EXPECT_NE(log.text().find("       0.000000\r\n"), std::string::npos);
}

TEST(InversionStatistics, ThreeDigitRoundingAndMisfitFigures) {
  struct Case {
    double v, r;
  };
  // 9.996 carries into the next decade, and 0 has no leading digit to scale by. The tolerance is
  // relative, so 0 has to come back exactly.
  for (const Case c : {Case{0.012345, 0.0123}, Case{123456, 123000}, Case{0.5, 0.5}, Case{9.996, 10}, Case{0, 0},
                       Case{-8.2916, -8.29}})
    EXPECT_NEAR(round_three_digits(c.v), c.r, std::fabs(c.r) * 1e-12) << c.v;
  ErrorCapture log;
  ForwardSurvey one_survey;
  box(one_survey, 1, 1, 1);
  MeshModel& one = one_survey.mesh;
  // The relative errors are 10 % and 0, so the standard RMS is sqrt(0.1^2 / 2) = 7.07 %. The mesh
  // has one cell and hence no neighbour pairs, so both smoothness figures are 0.
  inversion_statistics(arr({100, 50}), arr({110, 50}), arr({1, 1}), one, arr({5}));
  const std::string t = log.text();
  for (const char* line : {"Data RMS (weighted, version 1)= 8.29 perc", "Data RMS (standard formulation)= 7.07 perc",
                           "Model smoothness variability = 0 perc",
                           "Model smoothness variability (distance normalized)= 0 perc/m"})
    EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
}

TEST(InversionStatistics, DataValuesLineCarriesMinusOneWithoutIp) {
  ErrorCapture log;
  RunSettings settings;
  SolverWorkRecord work;
  // For each group the line holds measured voltage, measured IP, calculated voltage and calculated
  // IP, and then two extra tabs. With IP absent the two IP places still carry -1, so the columns
  // keep their position.
  fw_array(work, kGroupV) = arr({0.5, 0.25});
  fw_array(work, kGroupIp) = arr({-1, -1});
  fw_array(work, kGroupCalcV) = arr({0.5, 0.125});
  fw_array(work, kGroupCalcIp) = arr({-1, -1});
  EXPECT_TRUE(print_data_values(settings, work));
  EXPECT_NE(log.text().find("IDP: 0.5\t-1\t0.5\t-1\t\t0.25\t-1\t0.125\t-1\t\t\r\n"), std::string::npos) << log.text();
}

// J as a dense matrix (groups x cells).
class DenseJacobian : public JacobianOperator {
 public:
  // Indexed as j[group][cell]. The cell count is taken from the first row, so at least one row is
  // needed and all rows must have the same length.
  std::vector<std::vector<double>> j;
  // Counts forward products, which lets the tests bound the number of solver steps.
  int products = 0;
  // The model argument is ignored because this Jacobian is constant.
  bool product(ProgressNode&, const DoubleArray&, const DoubleArray& p, DoubleArray& out) override {
    ++products;
    if (!out.resize(j.size())) return false;
    for (size_t h = 0; h < j.size(); ++h) {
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
  // Sums (J_hc * w_h)^2 over the groups, which is the diagonal of J^T W^2 J.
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
  box(mesh_survey, 3, 1, 1);
  MeshModel& mesh = mesh_survey.mesh;
  RoughnessWeights rough;
  ASSERT_EQ(init_roughness_weights(mesh, 1, 1, 0.1, rough), 1.0);
  DenseJacobian jac;
  jac.j = {{1, 0.5, 0}, {0, 2, 1}, {0.3, 0, 1}, {1, 1, 1}};
  const DoubleArray w = arr({1, 2, 0.5, 1});
  const double lambda = 0.7;
  const std::vector<double> x_true = {0.3, -0.2, 0.5};
  // b = (J^T W^2 J + lambda R^T R) x_true.
  DoubleArray xt = arr(x_true), u, b;
  ProgressNode node;
  // Builds b from the known solution by applying the operator from right to left: J, then the
  // squared weights, then J^T. The roughness term is then added in place, so the solver must
  // return x_true.
  ASSERT_TRUE(jac.product(node, DoubleArray(), xt, u));
  for (uint64_t i = 0; i < u.count; ++i) u.data[i] *= w.data[i] * w.data[i];
  ASSERT_TRUE(jac.transpose_product(node, u, DoubleArray(), b));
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
  box(mesh_survey, 2, 1, 1);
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
  // No iterations allowed gives no row and a zero update. A huge tolerance still gives one row, so
  // the first step is taken before the tolerance is looked at. With a tiny tolerance the iteration
  // limit ends the loop.
  for (const Case c : {Case{0, 1e-3, 0}, Case{5, 1e9, 1}, Case{1, 1e-30, 1}}) {
    ErrorCapture log;
    ProgressNode node;
    DoubleArray b = arr({4, 0}), x, pre = arr({1, 1});
    ASSERT_TRUE(solve_model_update(node, jac, rough, mesh, DoubleArray(), c.max_iter, c.tol, 0.0, b, pre,
                                   arr({1, 1}), x));
    const std::string t = log.text();
    int rows = 0;
    for (size_t at = t.find("IPT: "); at != std::string::npos; at = t.find("IPT: ", at + 1)) ++rows;
    EXPECT_EQ(rows, c.rows) << c.max_iter;
    // The initial residual is the norm of b, here that of (4, 0).
    EXPECT_NE(t.find("Started PCG with initial residual=        4.000000"), std::string::npos);
    if (c.rows == 0) {
      EXPECT_EQ(vec(x), (std::vector<double>{0, 0}));
    }
  }
  // After one step along (4, 0) with J = diag(1, 3): exact, residual 0.
  // With b = (3, 4) (beta 5) one step leaves r.r = r, and eps = sqrt(r.r / 5).
  ErrorCapture log;
  ProgressNode node;
  DoubleArray b = arr({3, 4}), x, pre = arr({1, 1});
  ASSERT_TRUE(solve_model_update(node, jac, rough, mesh, DoubleArray(), 1, 1e-30, 0.0, b, pre, arr({1, 1}), x));
  // The solver leaves the final residual in b. The step length is 25 / 153, so b ends near (2.51,
  // -1.88), r.r near 9.84, and the printed value is about 1.403.
  const double rr = b.data[0] * b.data[0] + b.data[1] * b.data[1];
  const WString expected = fixed15(std::sqrt(rr / 5.0));
  EXPECT_NE(log.text().find("IPT: 1 " + narrow(expected)), std::string::npos) << log.text();
}

TEST(ModelUpdate, AnAbortStopsBeforeTheNextProduct) {
  ErrorCapture log;
  ForwardSurvey mesh_survey;
  box(mesh_survey, 2, 1, 1);
  MeshModel& mesh = mesh_survey.mesh;
  RoughnessWeights rough;
  ASSERT_EQ(init_roughness_weights(mesh, 1, 1, 0.1, rough), 1.0);
  // Aborts the root node in the middle of a step but still delivers a valid result, so the solver
  // can learn of the abort only from the progress node.
  struct Aborting : DenseJacobian {
    ProgressNode* root = nullptr;
    bool transpose_product(ProgressNode& n, const DoubleArray& y, const DoubleArray& m, DoubleArray& out) override {
      abort_progress(*root);
      return DenseJacobian::transpose_product(n, y, m, out);
    }
  } jac;
  jac.j = {{1, 0}, {0, 3}};
  ProgressNode node;
  jac.root = &node;
  DoubleArray b = arr({3, 4}), x, pre = arr({1, 1});
  EXPECT_FALSE(solve_model_update(node, jac, rough, mesh, DoubleArray(), 10, 1e-30, 0.0, b, pre, arr({1, 1}), x));
  // The first step's product was made before the abort; a second one would mean that the solver
  // went on.
  EXPECT_EQ(jac.products, 1);
}

}  // namespace

namespace {

TEST(ModelUpdate, AZeroRightHandSideGivesAZeroUpdateWithoutNaN) {
  ErrorCapture log;
  ForwardSurvey s;
  box(s, 2, 1, 1);
  RoughnessWeights rough;
  ASSERT_EQ(init_roughness_weights(s.mesh, 1, 1, 0.1, rough), 1.0);
  DenseJacobian jac;
  jac.j = {{1, 0}, {0, 3}};
  ProgressNode node;
  DoubleArray b = arr({0, 0}), x, pre = arr({1, 1});
  // With b = 0 both r.r and the curvature of the first step are 0, so an unguarded step length
  // would be 0 / 0. The call has to succeed with zeros.
  ASSERT_TRUE(solve_model_update(node, jac, rough, s.mesh, DoubleArray(), 15, 1e-3, 10.0, b, pre, arr({1, 1}), x));
  EXPECT_EQ(vec(x), (std::vector<double>{0, 0}));
}

}  // namespace
