/*
 * Checks the two ways of copying a solver work record, and clearing it. copy_from_shared takes the
 * flags, groups and node potentials but leaves the target's own source table and cell coefficients
 * alone, while assign replaces the whole record. Both are checked through values that differ
 * between source and target beforehand.
 */
#include "ert/model/solver_work_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/core/container_test_util.h"

namespace solver_work_record_test {

namespace {

// Builds a list by repeated push_back and reports a failed append as a test failure, without
// stopping the test.
template <class T>
DynArray<T> array_of(const std::vector<T>& v) {
  DynArray<T> a;
  for (const T& e : v) EXPECT_TRUE(a.push_back(e));
  return a;
}

TEST(SolverWorkRecord, CopyFromSharedLeavesSourceTableAndCellCoefficients) {
  SolverWorkRecord shared;
  shared.skip_flag = 1;
  shared.reference_given = 1;
  shared.reference_point[2] = 7;
  shared.group_count = 3;
  shared.group_calc_std_dev_ip = array_of<double>({1, 2});
  ASSERT_TRUE(shared.node_potentials.resize(2, 2));
  shared.node_potentials.fill(5);
  ASSERT_TRUE(shared.cell_coefficients.resize(1, 1));
  shared.source_table.entry_count = 9;

  SolverWorkRecord copy;
  // The target starts with 4 and the source holds 9, so the 4 found after the copy proves that the
  // table was skipped and not merely equal.
  copy.source_table.entry_count = 4;
  ASSERT_TRUE(copy.copy_from_shared(shared));
  EXPECT_EQ(copy.skip_flag, 1);
  EXPECT_EQ(copy.reference_point[2], 7);
  EXPECT_EQ(copy.group_count, 3u);
  EXPECT_EQ(values_of(copy.group_calc_std_dev_ip), (std::vector<double>{1, 2}));
  EXPECT_EQ(values_of(copy.node_potentials), (std::vector<double>{5, 5, 5, 5}));
  EXPECT_EQ(copy.source_table.entry_count, 4u);
  EXPECT_TRUE(copy.cell_coefficients.is_empty());

  // Clearing the source comes after the checks on the copy, and resets its scalars as well as its
  // storage.
  shared.clear();
  EXPECT_EQ(shared.skip_flag, 0);
  EXPECT_EQ(shared.source_table.entry_count, 0u);
  EXPECT_TRUE(shared.node_potentials.is_empty());
  EXPECT_FALSE(shared.group_calc_std_dev_ip.has_data());
}

TEST(SolverWorkRecord, AssignCopiesTheWholeRecordIntoStorageOfItsOwn) {
  SolverWorkRecord source;
  source.skip_flag = 1;
  source.group_count = 2;
  source.row_group = array_of<double>({0, 1, 1});
  source.source_table.entry_count = 12;
  source.source_table.position_electrode = array_of<double>({3, 4});
  ASSERT_TRUE(source.cell_coefficients.resize(2, 1));
  source.cell_coefficients.fill(6);

  SolverWorkRecord copy;
  copy.source_table.entry_sign = array_of<double>({9});  // old contents do not survive
  ASSERT_TRUE(copy.assign(source));
  // Changing the source after the copy would show through if the two shared an array; the copy
  // must still read 3.
  source.source_table.position_electrode.data[0] = -1;
  EXPECT_EQ(copy.skip_flag, 1);
  EXPECT_EQ(copy.group_count, 2u);
  EXPECT_EQ(values_of(copy.row_group), (std::vector<double>{0, 1, 1}));
  EXPECT_EQ(copy.source_table.entry_count, 12u);
  EXPECT_EQ(values_of(copy.source_table.position_electrode), (std::vector<double>{3, 4}));
  EXPECT_FALSE(copy.source_table.entry_sign.has_data());
  EXPECT_EQ(values_of(copy.cell_coefficients), (std::vector<double>{6, 6}));

  SolverWorkRecord empty;
  // Assigning an empty record has to empty the target as well, not leave its former lists in
  // place.
  ASSERT_TRUE(copy.assign(empty));
  EXPECT_FALSE(copy.row_group.has_data());
  EXPECT_TRUE(copy.cell_coefficients.is_empty());
  EXPECT_EQ(copy.source_table.entry_count, 0u);
}

}  // namespace

}  // namespace solver_work_record_test
