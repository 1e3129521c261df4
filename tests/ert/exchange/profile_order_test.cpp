/*
 * Checks order_points_along_profile, which turns a cloud of points into a sequence of indices
 * along a line, together with helpers for step lengths, rotation and edit distance. Hand-made
 * clouds pin results that can be worked out on paper, while random clouds are compared index for
 * index with reference_order(), a slow model of the same method. The model seeds a chain with the
 * closest pair, grows it at either end, cuts the closed loop at its longest step and then swaps
 * pairs while the open length falls.
 */
#include "ert/exchange/profile_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/progress_node.h"
#include "tests/core/container_test_util.h"

namespace profile_order_test {

namespace {

// Parallel arrays: index i in all three is one point, and the orders hold these indices.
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

bool order_cloud(const Cloud& c, Int64Array& order) {
  ProgressNode node;
  return order_points_along_profile(node, c.x, c.y, c.z, order);
}

// The ordering as first written: every exchange of a pass measured whole on
// the exchanged order. The fast passes must take exactly its decisions.
std::vector<int64_t> reference_order(const Cloud& c) {
  const uint64_t n = c.x.count;
  std::vector<int64_t> order(n);
  for (uint64_t i = 0; i < n; ++i) order[i] = static_cast<int64_t>(i);
  // The seed search below reads points 0 and 1, so smaller clouds have to leave here.
  if (n <= 2) return order;
  auto dist = [&](int64_t a, int64_t b) {
    const double dx = c.x.data[a] - c.x.data[b], dy = c.y.data[a] - c.y.data[b], dz = c.z.data[a] - c.z.data[b];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  // Sums the closed loop and drops its longest step. A gap of k means that step runs from position
  // k - 1 to k, so rotating k to the front moves it to the open ends; 0 means the closing step is
  // already there.
  auto open_length = [&](const std::vector<int64_t>& o, uint64_t& gap) {
    gap = 0;
    const double closing = dist(o[n - 1], o[0]);
    double sum = closing, longest = 0;
    for (uint64_t k = 1; k < n; ++k) {
      const double step = dist(o[k - 1], o[k]);
      sum += step;
      // Strict comparisons keep the first of equal steps, and an inner step wins a tie with the
      // closing one.
      if (step > longest) {
        longest = step;
        gap = k;
      }
    }
    if (closing > longest) {
      longest = closing;
      gap = 0;
    }
    return sum - longest;
  };
  auto squared = [&](uint64_t i, uint64_t j) {
    const double dx = c.x.data[i] - c.x.data[j], dy = c.y.data[i] - c.y.data[j], dz = c.z.data[i] - c.z.data[j];
    return dx * dx + dy * dy + dz * dz;
  };
  // Of equally close pairs the first in (i, j) order wins. Squares are compared here but roots in
  // closest(), and rounding can make different squares equal as roots, so the two are not
  // interchangeable for ties.
  uint64_t si = 0, sj = 1;
  double best = squared(0, 1);
  for (uint64_t i = 0; i < n; ++i) {
    for (uint64_t j = i + 1; j < n; ++j) {
      const double d = squared(i, j);
      if (d < best) {
        best = d;
        si = i;
        sj = j;
      }
    }
  }
  std::vector<int64_t> chain{static_cast<int64_t>(si), static_cast<int64_t>(sj)};
  std::vector<bool> used(n, false);
  used[si] = used[sj] = true;
  // Ties go to the lowest index. d is set only when an unused point exists, which the loop
  // condition below guarantees.
  auto closest = [&](int64_t p, double& d) {
    int64_t found = -1;
    for (uint64_t i = 0; i < n; ++i) {
      if (used[i]) continue;
      const double e = dist(p, static_cast<int64_t>(i));
      if (found < 0 || e < d) {
        found = static_cast<int64_t>(i);
        d = e;
      }
    }
    return found;
  };
  while (chain.size() < n) {
    double f = 0, b = 0;
    const int64_t front = closest(chain.front(), f);
    const int64_t back = closest(chain.back(), b);
    // Equal distances extend the front, since only a strictly nearer point goes to the back.
    if (b < f) {
      chain.push_back(back);
      used[back] = true;
    } else {
      chain.insert(chain.begin(), front);
      used[front] = true;
    }
  }
  order = chain;
  uint64_t gap = 0;
  open_length(order, gap);
  std::rotate(order.begin(), order.begin() + static_cast<int64_t>(gap), order.end());
  // Measured again after the rotation, because adding the same steps from another start can round
  // differently.
  double length = open_length(order, gap);
  // Passes repeat until one finds no improvement. Each accepted swap strictly lowers the length,
  // so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (uint64_t i = 0; i + 1 < n; ++i) {
      for (uint64_t j = i + 1; j < n; ++j) {
        std::swap(order[i], order[j]);
        const double trial = open_length(order, gap);
        if (trial < length) {
          // The length kept is the one measured before the rotation. Measuring again here could
          // change its last bits and with them later decisions.
          length = trial;
          // i and j carry on over the rotated order; the pass does not restart.
          std::rotate(order.begin(), order.begin() + static_cast<int64_t>(gap), order.end());
          changed = true;
        } else {
          std::swap(order[i], order[j]);
        }
      }
    }
  }
  return order;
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
    ASSERT_TRUE(order_cloud(c, order));
    std::vector<int64_t> expected;
    for (size_t i = 0; i < n; ++i) expected.push_back(static_cast<int64_t>(i));
    EXPECT_EQ(values_of(order), expected);
  }
}

TEST(ProfileOrder, ChainGrowsFromClosestPair) {
  // Points 0 and 2 are the seed, at distance 1. Point 3 is 1 from the back and 2 from the front,
  // then point 1 is 8 from the back and 10 from the front, so both are appended. The steps 1, 1, 8
  // add up to 10, and the closing step of 10 is the one dropped.
  Cloud c = cloud_of({{0, 0, 0}, {10, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  Int64Array order;
  ASSERT_TRUE(order_cloud(c, order));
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
  ASSERT_TRUE(order_cloud(c, order));
  std::vector<int64_t> positions;
  for (uint64_t k = 0; k < order.count; ++k) positions.push_back(at[order.data[k]]);
  // A profile may come back in either direction, so it is turned to start at position 0.
  if (positions.front() != 0) std::reverse(positions.begin(), positions.end());
  EXPECT_EQ(positions, (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(ProfileOrder, RingWithGapStartsAndEndsAtTheGap) {
  // Points every 30 degrees from 0 to 210 on a circle: the gap lies between
  // 210 and 360 degrees (indices 7 and 0).
  std::vector<std::vector<double>> points;
  const int64_t shuffled[] = {3, 7, 1, 5, 0, 6, 2, 4};
  // Neighbours are about 51.8 apart, while the 150 degree gap spans about 193.2, so the loop is
  // cut there.
  for (int64_t k : shuffled) {
    const double a = 30.0 * static_cast<double>(k) * 3.141592653589793 / 180;
    points.push_back({100 * std::cos(a), 100 * std::sin(a), 0});
  }
  Cloud c = cloud_of(points);
  Int64Array order;
  ASSERT_TRUE(order_cloud(c, order));
  ASSERT_EQ(order.count, 8u);
  const int64_t first = shuffled[order.data[0]];
  const int64_t last = shuffled[order.data[7]];
  EXPECT_EQ(std::min(first, last), 0);
  EXPECT_EQ(std::max(first, last), 7);
}

TEST(ProfileOrder, CoincidentPointsFormTheSeed) {
  Cloud c = cloud_of({{0, 0, 0}, {5, 0, 0}, {9, 0, 0}, {5, 0, 0}});
  Int64Array order;
  ASSERT_TRUE(order_cloud(c, order));
  // 1 and 3 stay neighbours.
  uint64_t p1 = 0, p3 = 0;
  for (uint64_t k = 0; k < 4; ++k) {
    if (order.data[k] == 1) p1 = k;
    if (order.data[k] == 3) p3 = k;
  }
  // The larger position comes first because an unsigned difference would wrap.
  EXPECT_EQ(p1 > p3 ? p1 - p3 : p3 - p1, 1u);
}

TEST(ProfileOrder, UnequalLengthsLeaveOrderUntouched) {
  Cloud c = cloud_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  // With z one short the call fails and leaves the earlier contents of order alone, unlike an
  // aborted run, which empties it.
  c.z.erase_at(4);
  Int64Array order = array_of({9, 9});
  EXPECT_FALSE(order_cloud(c, order));
  EXPECT_EQ(values_of(order), (std::vector<int64_t>{9, 9}));
}

TEST(ProfileOrder, StepLengthsCutTheFirstLongestStep) {
  // Square of side 1 visited in order: all steps equal, the first one wins.
  Cloud c = cloud_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  uint64_t gap = 99;
  EXPECT_EQ(profile_step_lengths(c.x, c.y, c.z, array_of({0, 1, 2, 3}), gap), 3);
  EXPECT_EQ(gap, 1u);
  // The steps are sqrt(2), 1, sqrt(2) and a closing 1. Dropping one sqrt(2) leaves 2 + sqrt(2),
  // and the first of the two long steps gives gap 1.
  EXPECT_NEAR(profile_step_lengths(c.x, c.y, c.z, array_of({0, 2, 1, 3}), gap), 2 + std::sqrt(2.0), 1e-12);
  EXPECT_EQ(gap, 1u);
}

TEST(ProfileOrder, RotateToFrontKeepsCyclicSequence) {
  Int64Array order = array_of({0, 1, 2, 3, 4});
  rotate_to_front(order, 3);
  EXPECT_EQ(values_of(order), (std::vector<int64_t>{3, 4, 0, 1, 2}));
  rotate_to_front(order, 0);
  // An index past the end is ignored, not wrapped: 7 modulo 5 would rotate by 2 and restore 0 to
  // 4.
  rotate_to_front(order, 7);
  EXPECT_EQ(values_of(order), (std::vector<int64_t>{3, 4, 0, 1, 2}));
}

TEST(ProfileOrder, SameOrderAsMeasuringEveryExchangeWhole) {
  // Random surveys of up to 60 points: scattered reals, lines with noise,
  // small integer grids full of equal steps and repeated points, and a
  // spread of very different scales, where close calls are common.
  std::mt19937_64 rng(20261217);
  enum Shape { kScatter, kNoisyLine, kIntegerGrid, kScales, kShapes };
  int compared = 0;
  for (int shape = 0; shape < kShapes; ++shape) {
    for (int trial = 0; trial < 60; ++trial) {
      // Gives 3 to 60 points, so the early return for tiny clouds is never taken.
      const uint64_t n = 3 + rng() % 58;
      std::uniform_real_distribution<double> u(0, 1);
      std::vector<std::vector<double>> points;
      for (uint64_t i = 0; i < n; ++i) {
        switch (shape) {
          // Elements of a braced list are evaluated left to right, which fixes the sequence of
          // random draws.
          case kScatter: points.push_back({100 * u(rng), 100 * u(rng), 5 * u(rng)}); break;
          case kNoisyLine: points.push_back({2.0 * static_cast<double>(rng() % n), 0.01 * u(rng), 0}); break;
          case kIntegerGrid:
            // The grid has only 4 * 3 = 12 sites, so more than 12 points must repeat some.
            points.push_back({static_cast<double>(rng() % 4), static_cast<double>(rng() % 3), 0});
            break;
          default: points.push_back({std::pow(10.0, 6 * u(rng)) * (u(rng) - 0.5), 1e-6 * u(rng), u(rng)}); break;
        }
      }
      const Cloud c = cloud_of(points);
      Int64Array order;
      ASSERT_TRUE(order_cloud(c, order));
      // The indices have to match, not just the lengths, so ties and rounding are compared too.
      EXPECT_EQ(values_of(order), reference_order(c)) << "shape " << shape << ", trial " << trial;
      ++compared;
    }
  }
  EXPECT_EQ(compared, kShapes * 60);
}

TEST(ProfileOrder, AbortedNodeStopsTheOrdering) {
  std::vector<std::vector<double>> points;
  // 17 and 40 share no factor, so the 40 points take each position 0 to 39 once, out of order.
  for (int i = 0; i < 40; ++i) points.push_back({static_cast<double>((i * 17) % 40), 0, 0});
  const Cloud c = cloud_of(points);
  ProgressNode node;
  abort_progress(node);
  Int64Array order = array_of({1, 2});
  EXPECT_FALSE(order_points_along_profile(node, c.x, c.y, c.z, order));
  EXPECT_EQ(order.count, 0u);
}

TEST(EditDistance, CountsInsertionsDeletionsAndSubstitutions) {
  struct Case {
    const char* a;
    const char* b;
    uint64_t expected;
  };
  // An empty side costs the length of the other, and case counts: "a" to "A" is 1. "flaw" becomes
  // "lawn" by dropping f and adding n, which makes 2.
  const Case cases[] = {
      {"conductivity", "conductivity", 0}, {"", "abc", 3},  {"abc", "", 3},       {"kitten", "sitting", 3},
      {"a", "A", 1},                       {"flaw", "lawn", 2}, {"", "", 0},      {"Resistivity", "Resistivty", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edit_distance(wstring_from_narrow(c.a), wstring_from_narrow(c.b)), c.expected) << c.a << "/" << c.b;
  }
}

}  // namespace

}  // namespace profile_order_test
