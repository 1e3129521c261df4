#include "ert/model/solver_work_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/container_test_util.h"

namespace {

template <class T>
DynArray<T> array_of(const std::vector<T>& v) {
  DynArray<T> a;
  for (const T& e : v) EXPECT_TRUE(a.push_back(e));
  return a;
}

TEST(SolverWorkRecord, CopyFromSharedLeavesNestedBlockAndLastMatrix) {
  SolverWorkRecord shared;
  shared.first_flag = 1;
  shared.second_flag = 1;
  shared.point[2] = 7;
  shared.count = 3;
  shared.arrays[14] = array_of<double>({1, 2});
  ASSERT_TRUE(shared.first_matrix.resize(2, 2));
  shared.first_matrix.fill(5);
  ASSERT_TRUE(shared.last_matrix.resize(1, 1));
  shared.nested.count = 9;

  SolverWorkRecord copy;
  copy.nested.count = 4;
  ASSERT_TRUE(copy.copy_from_shared(shared));
  EXPECT_EQ(copy.first_flag, 1);
  EXPECT_EQ(copy.point[2], 7);
  EXPECT_EQ(copy.count, 3u);
  EXPECT_EQ(values_of(copy.arrays[14]), (std::vector<double>{1, 2}));
  EXPECT_EQ(values_of(copy.first_matrix), (std::vector<double>{5, 5, 5, 5}));
  EXPECT_EQ(copy.nested.count, 4u);
  EXPECT_TRUE(copy.last_matrix.is_empty());

  shared.clear();
  EXPECT_EQ(shared.first_flag, 0);
  EXPECT_EQ(shared.nested.count, 0u);
  EXPECT_TRUE(shared.first_matrix.is_empty());
  EXPECT_FALSE(shared.arrays[14].has_data());
}

}  // namespace
