#include "ert/exchange/profile_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/core/container_test_util.h"

namespace {

struct Cloud {
  DoubleArray x, y, z;
};

Cloud cloud_of(const std::vector<std::vector<double>>& points) {
  Cloud c;
  for (const auto& p : points) {
    EXPECT_TRUE(c.x.push_back(p[0]));
    EXPECT_TRUE(c.y.push_back(p[1]));
    EXPECT_TRUE(c.z.push_back(p[2]));
  }
  return c;
}

Int64Array array_of(const std::vector<int64_t>& v) {
  Int64Array a;
  for (int64_t e : v) EXPECT_TRUE(a.push_back(e));
  return a;
}

TEST(ProfileOrder, FewPointsKeepTheirOrder) {
  for (size_t n = 0; n <= 2; ++n) {
    Cloud c = cloud_of(std::vector<std::vector<double>>(n, {5, 5, 5}));
    Int64Array order;
    ASSERT_TRUE(order_points_along_profile(c.x, c.y, c.z, order));
    std::vector<int64_t> expected;
    for (size_t i = 0; i < n; ++i) expected.push_back(static_cast<int64_t>(i));
    EXPECT_EQ(values_of(order), expected);
  }
}

TEST(ProfileOrder, ChainGrowsFromClosestPair) {
  Cloud c = cloud_of({{0, 0, 0}, {10, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Int64Array order;
  ASSERT_TRUE(order_points_along_profile(c.x, c.y, c.z, order));
  EXPECT_EQ(values_of(order), (std::vector<int64_t>{0, 2, 3, 1}));
  uint64_t gap = 99;
  EXPECT_EQ(profile_step_lengths(c.x, c.y, c.z, order, gap), 10);
  EXPECT_EQ(gap, 0u);
}

TEST(ProfileOrder, ShuffledLineComesBackInLineOrder) {
  // Positions 0 .. 7 along a slanted line, given shuffled.
  const int64_t at[] = {5, 2, 7, 0, 3, 6, 1, 4};
  std::vector<std::vector<double>> points;
  for (int64_t k : at) points.push_back({3.0 * k, 4.0 * k, -0.5 * k});
  Cloud c = cloud_of(points);
  Int64Array order;
  ASSERT_TRUE(order_points_along_profile(c.x, c.y, c.z, order));
  std::vector<int64_t> positions;
  for (uint64_t k = 0; k < order.count; ++k) positions.push_back(at[order.data[k]]);
  if (positions.front() != 0) std::reverse(positions.begin(), positions.end());
  EXPECT_EQ(positions, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(ProfileOrder, RingWithGapStartsAndEndsAtTheGap) {
  // Points every 30 degrees from 0 to 210 on a circle: the gap lies between
  // 210 and 360 degrees (indices 7 and 0).
  std::vector<std::vector<double>> points;
  const int64_t shuffled[] = {3, 7, 1, 5, 0, 6, 2, 4};
  for (int64_t k : shuffled) {
    const double a = 30.0 * static_cast<double>(k) * 3.141592653589793 / 180;
    points.push_back({100 * std::cos(a), 100 * std::sin(a), 0});
  }
  Cloud c = cloud_of(points);
  Int64Array order;
  ASSERT_TRUE(order_points_along_profile(c.x, c.y, c.z, order));
  ASSERT_EQ(order.count, 8u);
  const int64_t first = shuffled[order.data[0]];
  const int64_t last = shuffled[order.data[7]];
  EXPECT_EQ(std::min(first, last), 0);
  EXPECT_EQ(std::max(first, last), 7);
}

TEST(ProfileOrder, CoincidentPointsFormTheSeed) {
  Cloud c = cloud_of({{0, 0, 0}, {5, 0, 0}, {9, 0, 0}, {5, 0, 0}});
  Int64Array order;
  ASSERT_TRUE(order_points_along_profile(c.x, c.y, c.z, order));
  // 1 and 3 stay neighbours.
  uint64_t p1 = 0, p3 = 0;
  for (uint64_t k = 0; k < 4; ++k) {
    if (order.data[k] == 1) p1 = k;
    if (order.data[k] == 3) p3 = k;
  }
  EXPECT_EQ(p1 > p3 ? p1 - p3 : p3 - p1, 1u);
}

TEST(ProfileOrder, UnequalLengthsLeaveOrderUntouched) {
  Cloud c = cloud_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  c.z.erase_at(4);
  Int64Array order = array_of({9, 9});
  EXPECT_FALSE(order_points_along_profile(c.x, c.y, c.z, order));
  EXPECT_EQ(values_of(order), (std::vector<int64_t>{9, 9}));
}

TEST(ProfileOrder, StepLengthsCutTheFirstLongestStep) {
  // Square of side 1 visited in order: all steps equal, the first one wins.
  Cloud c = cloud_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  uint64_t gap = 99;
  EXPECT_EQ(profile_step_lengths(c.x, c.y, c.z, array_of({0, 1, 2, 3}), gap), 3);
  EXPECT_EQ(gap, 1u);
  EXPECT_NEAR(profile_step_lengths(c.x, c.y, c.z, array_of({0, 2, 1, 3}), gap), 2 + std::sqrt(2.0), 1e-12);
  EXPECT_EQ(gap, 1u);
}

TEST(ProfileOrder, RotateToFrontKeepsCyclicSequence) {
  Int64Array order = array_of({0, 1, 2, 3, 4});
  rotate_to_front(order, 3);
  EXPECT_EQ(values_of(order), (std::vector<int64_t>{3, 4, 0, 1, 2}));
  rotate_to_front(order, 0);
  rotate_to_front(order, 7);
  EXPECT_EQ(values_of(order), (std::vector<int64_t>{3, 4, 0, 1, 2}));
}

TEST(EditDistance, CountsInsertionsDeletionsAndSubstitutions) {
  struct Case {
    const char* a;
    const char* b;
    uint64_t expected;
  };
  const Case cases[] = {
      {"conductivity", "conductivity", 0}, {"", "abc", 3},  {"abc", "", 3},       {"kitten", "sitting", 3},
      {"a", "A", 1},                       {"flaw", "lawn", 2}, {"", "", 0},      {"Resistivity", "Resistivty", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edit_distance(wstring_from_narrow(c.a), wstring_from_narrow(c.b)), c.expected) << c.a << "/" << c.b;
  }
}

}  // namespace
