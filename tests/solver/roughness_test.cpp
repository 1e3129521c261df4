/*
 * Checks the roughness term on meshes of one or two cells, small enough to work out by hand. The
 * weights are built for a mesh first, then used to add the term to a vector or to build a diagonal
 * preconditioner. The last tests check how many trials each iteration gets, from a list or from a
 * flag.
 */
#include "solver/roughness.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/container_test_util.h"
#include "tests/solver/forward_survey.h"

namespace roughness_test {

namespace {

TEST(Roughness, PairsOfNeighboursWeighOnceAndRefCancelsThem) {
  ForwardSurvey two_survey;
  ASSERT_TRUE(two_survey.build_unit_cells(2, 1, 1));
  MeshModel& two = two_survey.mesh;
  RoughnessWeights w;
  ASSERT_EQ(init_roughness_weights(two, 1, 1, 0.1, w), 1.0);
  DoubleArray out;
  // The only pair differs by 1 - 0, so with factor 2 the first cell gains 2 and the second loses
  // 2: 5 + 2 = 7 and 6 - 2 = 4. A reference equal to the model leaves no difference to add.
  ASSERT_EQ(apply_roughness(2.0, doubles({1, 0}), doubles({5, 6}), DoubleArray(), w, two, out), 1.0);
  EXPECT_EQ(values_of(out), (std::vector<double>{7, 4}));
  ASSERT_EQ(apply_roughness(2.0, doubles({1, 0}), doubles({5, 6}), doubles({1, 0}), w, two, out), 1.0);
  EXPECT_EQ(values_of(out), (std::vector<double>{5, 6}));

  // Along z a difference weighs a tenth of one along x.
  ForwardSurvey column_survey;
  ASSERT_TRUE(column_survey.build_unit_cells(1, 1, 2));
  MeshModel& column = column_survey.mesh;
  ASSERT_EQ(init_roughness_weights(column, 1, 1, 0.1, w), 1.0);
  DoubleArray in = doubles({0, 0});
  // The same array is input and output here, so the function must work in place.
  ASSERT_EQ(apply_roughness(1.0, doubles({1, 0}), in, DoubleArray(), w, column, in), 1.0);
  EXPECT_NEAR(in.data[0], 0.1, 1e-15);
  EXPECT_NEAR(in.data[1], -0.1, 1e-15);

  ForwardSurvey one_survey;
  ASSERT_TRUE(one_survey.build_unit_cells(1, 1, 1));
  MeshModel& one = one_survey.mesh;
  ASSERT_EQ(init_roughness_weights(one, 1, 1, 0.1, w), 1.0);
  ASSERT_EQ(apply_roughness(3.0, doubles({4}), doubles({9}), DoubleArray(), w, one, out), 1.0);
  EXPECT_EQ(values_of(out), (std::vector<double>{9}));
}

TEST(Roughness, PreconditionerScalesEachPairByTheCentroidDistance) {
  ForwardSurvey one_survey;
  ASSERT_TRUE(one_survey.build_unit_cells(1, 1, 1));
  MeshModel& one = one_survey.mesh;
  RoughnessWeights w;
  ASSERT_EQ(init_roughness_weights(one, 1, 1, 0.1, w), 1.0);
  DoubleArray p;
  // With no neighbours the result is 1 / (diagonal + 1e-30); the small term keeps a zero diagonal
  // from dividing by zero.
  ASSERT_TRUE(build_jacobi_preconditioner(one, doubles({0}), w, 0.0, p));
  EXPECT_DOUBLE_EQ(p.data[0], 1e30);
  ASSERT_TRUE(build_jacobi_preconditioner(one, doubles({4}), w, 5.0, p));
  EXPECT_EQ(p.data[0], 1.0 / (4 + 1e-30));

  // Cells 2 m apart along x (a 2 m wide middle column of nodes).
  ForwardSurvey s;
  ASSERT_TRUE(s.build_mesh({0, 2, 4}, {0, 1}, {0, -1}, 100.0));
  ASSERT_EQ(init_roughness_weights(s.mesh, 0.5, 1, 0.1, w), 1.0);
  ASSERT_TRUE(build_jacobi_preconditioner(s.mesh, doubles({1, 3}), w, 3.0, p));
  // The diagonal grows by factor 3 times x weight 0.5 times distance 2, which is 3: 1 / (1 + 3)
  // here and 1 / (3 + 3) for the other cell.
  EXPECT_DOUBLE_EQ(p.data[0], 1.0 / (1 + 3.0 * 0.5 * 2.0));
  EXPECT_DOUBLE_EQ(p.data[1], 1.0 / (3 + 3.0 * 0.5 * 2.0));
}

// The counts of iterations 0 .. n - 1.
std::vector<double> trials_of(uint64_t n, const Int64Array& list, bool value, bool set) {
  std::vector<double> out;
  for (uint64_t k = 0; k < n; ++k) out.push_back(rough_trials_of_iteration(k, list, value, set));
  return out;
}

TEST(RoughTrials, ListValuesThenItsLastValue) {
  EXPECT_EQ(trials_of(8, array_of<int64_t>({4, 1, 1, 1, 1, 4}), false, false),
            (std::vector<double>{4, 1, 1, 1, 1, 4, 4, 4}));
  EXPECT_EQ(trials_of(2, array_of<int64_t>({4, 1, 1}), true, true), (std::vector<double>{4, 1}));
}

TEST(RoughTrials, EmptyListFollowsSimpleInversion) {
  struct Case {
    bool value, set;
    std::vector<double> expected;
  };
  // With no list the first iteration gets 4 trials; later ones drop to 1 only if the flag is both
  // set and true.
  const Case cases[] = {
      {true, true, {4, 1, 1}},
      {false, true, {4, 4, 4}},
      // Unset: the default (not simple), whatever the field holds.
      {false, false, {4, 4, 4}},
      {true, false, {4, 4, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trials_of(3, Int64Array(), c.value, c.set), c.expected) << c.value << c.set;
  }
}

}  // namespace

}  // namespace roughness_test
