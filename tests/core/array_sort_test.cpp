/*
 * Pins down what the heap sort does to values, to equal elements and to the arrays handed to it.
 * Each table row gives an input, its sorted values and the exact permutation, whose entry i is the
 * former index of the element now at i. Since the sort is not stable, the rows with ties fix one
 * particular tie order, and a changed sift or swap sequence shows up there even if the values are
 * still sorted. The last tests cover a failed allocation and the median.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/dyn_array.h"
#include "tests/core/container_test_util.h"

namespace array_sort_test {

namespace {

TEST(HeapSort, Int64PermutationsFollowTheHeapOrder) {
  struct Case {
    std::vector<int64_t> in, sorted, perm;
  };
  const Case cases[] = {
      {{30, 10, 20}, {10, 20, 30}, {1, 2, 0}},
      {{5, 5, 5, 5}, {5, 5, 5, 5}, {1, 2, 3, 0}},
      {{2, 1}, {1, 2}, {1, 0}},
      {{7}, {7}, {0}},
      {{}, {}, {}},
      // -1 is all bits set: unsigned, it sorts after everything.
      {{-1, 3, 0, INT64_MIN}, {0, 3, INT64_MIN, -1}, {2, 1, 3, 0}},
      {{4, 1, 3, 1, 2}, {1, 1, 2, 3, 4}, {3, 1, 4, 2, 0}},
  };
  for (const Case& c : cases) {
    Int64Array a = int64s(c.in);
    // Seven stale entries are more than any input has, so a permutation that is not resized to the
    // input's count fails, also for the empty input.
    Int64Array perm = int64s({9, 9, 9, 9, 9, 9, 9});
    ASSERT_TRUE(a.sort_permutation(perm));
    EXPECT_EQ(values_of(a), c.sorted) << ::testing::PrintToString(c.in);
    EXPECT_EQ(values_of(perm), c.perm) << ::testing::PrintToString(c.in);
    Int64Array plain = int64s(c.in);
    plain.sort();
    EXPECT_EQ(values_of(plain), c.sorted);
  }
}

TEST(HeapSort, DoublesSortWithPermutationAndConsumedCopies) {
  struct Case {
    std::vector<double> in, sorted;
    std::vector<int64_t> perm;
  };
  // The pair {1, 1} comes out as {1, 0}: equal elements are swapped, unlike in a stable sort.
  const Case cases[] = {
      {{10, 0, 10}, {0, 10, 10}, {1, 2, 0}},
      {{-1.5, 2, -3, 0}, {-3, -1.5, 0, 2}, {2, 0, 3, 1}},
      {{1, 1}, {1, 1}, {1, 0}},
  };
  for (const Case& c : cases) {
    Int64Array perm;
    DoubleArray in = doubles(c.in);
    DoubleArray s = DoubleArray::sorted_copy(std::move(in), perm);
    // The moved-from input is read on purpose: the sorted copy must have taken over its contents
    // and left it empty.
    EXPECT_FALSE(in.has_data());
    EXPECT_EQ(values_of(s), c.sorted);
    EXPECT_EQ(values_of(perm), c.perm);
  }
  Int64Array perm;
  Int64Array s = Int64Array::sorted_with_index(int64s({3, 1, 2}), perm);
  EXPECT_EQ(values_of(s), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 2, 0}));
  EXPECT_EQ(values_of(Int64Array::sorted_copy(int64s({-1, 2}))), (std::vector<int64_t>{2, -1}));
}

TEST(HeapSort, UnsizablePermutationLeavesArrayUnsorted) {
  NoInjectedFailures guard;
  Int64Array a = int64s({3, 2, 1});
  Int64Array perm;
  // Armed after the array is built, the failure hits the permutation's allocation. That has to
  // come before any element moves, or the caller would get a half-sorted array without its
  // permutation.
  alloc_fail_next(1);
  EXPECT_FALSE(a.sort_permutation(perm));
  EXPECT_EQ(values_of(a), (std::vector<int64_t>{3, 2, 1}));
}

TEST(Median, UpperMiddleAfterSorting) {
  struct Case {
    std::vector<double> in;
    double median;
  };
  const Case cases[] = {{{3, 1, 2}, 2}, {{4, 1, 3, 2}, 3}, {{}, 0}, {{-7}, -7}};
  for (const Case& c : cases) EXPECT_EQ(DoubleArray::median(doubles(c.in)), c.median);
}

}  // namespace

}  // namespace array_sort_test
