/*
 * Compares derivatives from the Jacobian code with central differences of whole forward runs. One
 * cell's ln(sigma) is moved up and down by a small delta, each time in a freshly built survey, and
 * the change of the group voltages is set against the Jacobian product or the single-quadrupole
 * sensitivity. Both sides must use the same electrodes and boundary conditions, or the differences
 * describe another problem.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/jacobian_ops.h"
#include "solver/sensitivity.h"
#include "tests/solver/jacobian_survey.h"

namespace jacobian_ops_heavy_test {

namespace {

std::vector<double> group_voltages(JacobianSurvey& j) {
  const DoubleArray& v = j.s.work.group_calc_v;
  return std::vector<double>(v.data, v.data + j.groups());
}

// Fixed potential on the sides and the bottom, so that a reduced survey
// sees the same boundary as the whole one.
void ground_the_box(JacobianSurvey& j) {
  // Must be called before the survey is run. Five of the faces are set; the sixth keeps its
  // condition.
  for (int f = 0; f < 5; ++f) j.s.settings.boundary_conds.data[f] = 0;
}

// Group voltages with ln(sigma) of one cell moved by delta.
std::vector<double> perturbed_voltages(int electrodes, uint64_t cell, double delta, bool grounded = false) {
  JacobianSurvey j(electrodes);
  if (grounded) ground_the_box(j);
  // Multiplying by exp(delta) adds delta to ln(sigma), the parameter the Jacobian is taken for.
  j.s.mesh.conductivity.data[cell] *= std::exp(delta);
  EXPECT_TRUE(j.run());
  return group_voltages(j);
}

TEST(JacobianOpsHeavy, ProductMatchesCentralDifferencesOfTwoForwardRuns) {
  ErrorCapture quiet;
  struct Case {
    const char* name;
    int electrodes;
    uint64_t i, j, k;
  };
  // The larger survey solves several positions per task.
  const Case cases[] = {
      {"below the middle electrodes", 8, 5, 2, 0},
      {"one layer down", 8, 4, 3, 1},
      {"deep", 8, 6, 2, 3},
      {"padding beside the line", 8, 1, 0, 2},
      {"long line, shallow", 43, 20, 2, 0},
      {"long line, deep", 43, 31, 3, 2},
  };
  constexpr double kDelta = 1e-3;
  for (const Case& c : cases) {
    JacobianSurvey j(c.electrodes);
    ASSERT_TRUE(j.run());
    const uint64_t cx = j.s.mesh.node_count_x - 3, cy = j.s.mesh.node_count_y - 3;
    // Cells are numbered with x running fastest, then y, then z.
    const uint64_t cell = c.i + cx * (c.j + cy * c.k);
    DoubleArray p, out;
    ASSERT_TRUE(p.resize(j.cells()));
    // A unit vector picks out one column of J: the response of all groups to this cell.
    p.data[cell] = 1.0;
    ProgressNode node;
    ASSERT_TRUE(jacobian_product(node, 2, j.s.mesh, j.s.electrodes, j.s.work, j.s.mesh.conductivity, p, out));
    reset_task_slots_for_testing();
    const std::vector<double> up = perturbed_voltages(c.electrodes, cell, kDelta),
                              down = perturbed_voltages(c.electrodes, cell, -kDelta);
    double largest = 0.0;
    for (uint64_t h = 0; h < j.groups(); ++h) largest = std::max(largest, std::fabs(out.data[h]));
    ASSERT_GT(largest, 0.0) << c.name;
    for (uint64_t h = 0; h < j.groups(); ++h) {
      // The error of a central difference falls with delta squared. The tolerance is tied to the
      // largest entry of the column, since small entries are lost in the rounding of the two runs.
      const double fd = (up[h] - down[h]) / (2.0 * kDelta);
      EXPECT_NEAR(out.data[h], fd, 1e-6 * largest) << c.name << ", group " << h;
    }
  }
}

// One quadrupole without weights: sigma_c * dV / d ln(sigma_c) for 1 A.
TEST(JacobianOpsHeavy, SingleQuadrupoleSensitivityMatchesDifferencesOfForwardRuns) {
  ErrorCapture quiet;
  constexpr uint64_t kId = 6;  // electrodes 2, 3, 5, 6
  JacobianSurvey j;
  ground_the_box(j);
  SensitivityOptions o;
  o.Sensitivity_Quad_ID.push_back(kId);
  o.Sensitivity_UseK = false;
  ProgressNode node;
  // No forward run comes first here; the call leaves one value per cell in the mesh.
  ASSERT_TRUE(generate_sensitivity(node, o, j.s.settings, j.s.surfaces, j.s.electrodes, j.s.quadrupoles, j.s.mesh));
  reset_task_slots_for_testing();
  const DoubleArray& s = j.s.mesh.sensitivity;
  ASSERT_EQ(s.count, j.cells());
  double largest = 0.0;
  for (uint64_t c = 0; c < s.count; ++c) largest = std::max(largest, std::fabs(s.data[c]));
  const uint64_t row = kId - 1;  // one row per group before the shared one
  constexpr double kDelta = 1e-3;
  for (uint64_t cell : {uint64_t{0}, uint64_t{27}, uint64_t{60}, uint64_t{95}, uint64_t{150}}) {
    // Both runs are grounded like the survey above. The difference is per unit of ln(sigma), so it
    // is multiplied by the cell's conductivity to match.
    const double fd = (perturbed_voltages(8, cell, kDelta, true)[row] - perturbed_voltages(8, cell, -kDelta, true)[row]) /
                      (2.0 * kDelta);
    EXPECT_NEAR(s.data[cell], j.s.mesh.conductivity.data[cell] * fd, 1e-6 * largest) << "cell " << cell;
  }
}

}  // namespace

}  // namespace jacobian_ops_heavy_test
