#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/jacobian_ops.h"
#include "tests/solver/jacobian_survey.h"

namespace {

std::vector<double> group_voltages(JacobianSurvey& j) {
  const DoubleArray& v = fw_array(j.s.work, kGroupCalcV);
  return std::vector<double>(v.data, v.data + j.groups());
}

// Group voltages with ln(sigma) of one cell moved by delta.
std::vector<double> perturbed_voltages(uint64_t cell, double delta) {
  JacobianSurvey j;
  j.s.mesh.conductivity.data[cell] *= std::exp(delta);
  EXPECT_TRUE(j.run());
  return group_voltages(j);
}

TEST(JacobianOpsHeavy, ProductMatchesCentralDifferencesOfTwoForwardRuns) {
  ErrorCapture quiet;
  JacobianSurvey j;
  ASSERT_TRUE(j.run());
  const uint64_t cx = j.s.mesh.node_count_x - 3, cy = j.s.mesh.node_count_y - 3;
  struct Case {
    const char* name;
    uint64_t i, j, k;
  };
  const Case cases[] = {
      {"below the middle electrodes", 5, 2, 0},
      {"one layer down", 4, 3, 1},
      {"deep", 6, 2, 3},
      {"padding beside the line", 1, 0, 2},
  };
  constexpr double kDelta = 1e-3;
  for (const Case& c : cases) {
    const uint64_t cell = c.i + cx * (c.j + cy * c.k);
    DoubleArray p, out;
    ASSERT_TRUE(p.resize(j.cells()));
    p.data[cell] = 1.0;
    ProgressNode node;
    ASSERT_TRUE(jacobian_product(node, 2, j.s.mesh, j.s.electrodes, j.s.work, j.s.mesh.conductivity, p, out));
    reset_task_slots_for_testing();
    const std::vector<double> up = perturbed_voltages(cell, kDelta), down = perturbed_voltages(cell, -kDelta);
    double largest = 0.0;
    for (uint64_t h = 0; h < j.groups(); ++h) largest = std::max(largest, std::fabs(out.data[h]));
    ASSERT_GT(largest, 0.0) << c.name;
    for (uint64_t h = 0; h < j.groups(); ++h) {
      const double fd = (up[h] - down[h]) / (2.0 * kDelta);
      EXPECT_NEAR(out.data[h], fd, 1e-6 * largest) << c.name << ", group " << h;
    }
  }
}

}  // namespace
