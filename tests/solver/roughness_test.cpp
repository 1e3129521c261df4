#include "solver/roughness.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/container_test_util.h"

namespace {

TEST(RoughTrials, ListValuesThenItsLastValue) {
  DoubleArray t = rough_trials_per_iteration(8, array_of<int64_t>({4, 1, 1, 1, 1, 4}), false, false);
  EXPECT_EQ(values_of(t), (std::vector<double>{4, 1, 1, 1, 1, 4, 4, 4}));
  DoubleArray shorter = rough_trials_per_iteration(2, array_of<int64_t>({4, 1, 1}), true, true);
  EXPECT_EQ(values_of(shorter), (std::vector<double>{4, 1}));
}

TEST(RoughTrials, EmptyListFollowsSimpleInversion) {
  struct Case {
    bool value, set;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {true, true, {4, 1, 1}},
      {false, true, {4, 4, 4}},
      // Unset: the default (not simple), whatever the field holds.
      {false, false, {4, 4, 4}},
      {true, false, {4, 4, 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(values_of(rough_trials_per_iteration(3, Int64Array(), c.value, c.set)), c.expected)
        << c.value << c.set;
  }
  EXPECT_FALSE(rough_trials_per_iteration(0, Int64Array(), true, true).has_data());
}

}  // namespace
