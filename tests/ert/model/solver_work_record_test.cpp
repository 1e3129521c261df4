#include "ert/model/solver_work_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "ert/model/program_records.h"
#include "tests/core/container_test_util.h"

namespace {

template <class T>
DynArray<T> array_of(const std::vector<T>& v) {
  DynArray<T> a;
  for (const T& e : v) EXPECT_TRUE(a.push_back(e));
  return a;
}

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

TEST(DataSetMasks, CompareAsTheirKindsSay) {
  EXPECT_EQ(values_of(at_most_mask(array_of<int64_t>({1, 5, 9}), 5.0)), (std::vector<uint8_t>{1, 1, 0}));
  // Unsigned: -1 is the largest value.
  EXPECT_EQ(values_of(greater_equal_mask(array_of<int64_t>({1, 5, -1}), 5)), (std::vector<uint8_t>{0, 1, 1}));
  EXPECT_EQ(values_of(less_equal_mask(array_of<int64_t>({1, 5, -1}), 5)), (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(values_of(and_mask(array_of<uint8_t>({1, 0, 1}), array_of<uint8_t>({1, 1, 0, 1}))),
            (std::vector<uint8_t>{1, 0, 0}));
  EXPECT_FALSE(and_mask(array_of<uint8_t>({1, 0, 1}), array_of<uint8_t>({1})).has_data());
  EXPECT_EQ(values_of(differs_mask(array_of<uint8_t>({1, 0, 1}), array_of<uint8_t>({1, 1, 1}))),
            (std::vector<uint8_t>{0, 1, 0}));
  EXPECT_FALSE(differs_mask(array_of<uint8_t>({1, 0, 1}), array_of<uint8_t>({1, 1})).has_data());
  EXPECT_FALSE(at_most_mask(Int64Array(), 1).has_data());
}

TEST(DataSetTexts, CaseFoldingAndUnderscores) {
  EXPECT_TRUE(equals_ignore_case(wstring_from_narrow("Mesh"), wstring_from_narrow("MESH")));
  EXPECT_FALSE(equals_ignore_case(wstring_from_utf16(u"Stra\u00dfe"), wstring_from_narrow("STRASSE")));
  EXPECT_FALSE(equals_ignore_case(wstring_from_utf16(u"\u00e9"), wstring_from_utf16(u"\u00c9")));
  EXPECT_TRUE(equals_ignore_case(WString(), wstring_from_narrow("")));
  EXPECT_EQ(std::u16string(underscore_blanks(wstring_from_narrow("Cable 1\t\r\nx")).view()), u"Cable_1___x");
  EXPECT_EQ(underscore_blanks(wstring_from_narrow("")).count, 0u);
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

TEST(MatrixGrid2x2, InitGivesFourEmptyMatricesAndReleaseEmpties) {
  MatrixGrid2x2 g;
  ASSERT_TRUE(g.init());
  EXPECT_EQ(g.matrices.count, 4u);
  EXPECT_EQ(g.rows, 2u);
  EXPECT_TRUE(g.matrices.data[3].is_empty());
  g.release();
  EXPECT_EQ(g.matrices.count, 0u);
  EXPECT_EQ(g.cols, 0u);

  NoInjectedFailures guard;
  alloc_fail_next(1);
  EXPECT_FALSE(g.init());
  EXPECT_EQ(g.matrices.count, 0u);
  EXPECT_EQ(g.rows, 0u);
}

TEST(ReleaseSettingsLists, EmptiesEveryListAndMatrix) {
  RunSettings s;
  ASSERT_TRUE(s.res_anomaly.append_row(array_of<double>({0, 1, 2, 3, 4, 5, 6, 7})));
  release_settings_lists(s);
  EXPECT_FALSE(s.pads_x_min.has_data());
  EXPECT_FALSE(s.plot_bounds.has_data());
  EXPECT_FALSE(s.boundary_conds.has_data());
  EXPECT_TRUE(s.res_anomaly.is_empty());
  EXPECT_EQ(s.data_ip_scale, 1000.0);
}

TEST(ProgramRecords, OneInstanceEachBuiltEmpty) {
  EXPECT_EQ(&program_solver_work(), &program_solver_work());
  EXPECT_EQ(program_electrodes().count, 0u);
  EXPECT_EQ(program_quadrupoles().count, 0u);
  EXPECT_EQ(program_mesh().node_count_x, 0u);
  EXPECT_EQ(program_surfaces().surface_x.count, 0u);
}

}  // namespace
