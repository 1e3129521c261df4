/*
 * Checks the removal of rows that repeat an earlier quadrupole with A and B, M and N, or both
 * pairs exchanged. Short hand-written cases fix which exchanges count, and pseudo-random tables
 * are compared with a plain pairwise search that serves as the reference. The removal works in two
 * steps that the tests tell apart: repeats are found by their electrodes, but rows are dropped by
 * id, so rows with a shared id go together. The remaining tests cover the solver groups that are
 * emptied by the same call, an aborted node and a memory shortage.
 */
#include "ert/sequence/duplicate_removal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/alloc.h"
#include "ert/model/forward_work.h"
#include "tests/ert/error_capture.h"
#include "tests/ert/sequence_test_survey.h"

namespace duplicate_removal_test {

namespace {

using seqtest::Quad;

std::vector<Quad> without_duplicates(const std::vector<Quad>& quads) {
  QuadrupoleTable t;
  std::vector<std::pair<int64_t, Quad>> rows;
  // Each row gets its own id from 1 upwards, because removal by id would otherwise take unrelated
  // rows along.
  for (size_t i = 0; i < quads.size(); ++i) rows.push_back({static_cast<int64_t>(i + 1), quads[i]});
  seqtest::add_rows(t, rows);
  SolverWorkRecord work;
  ProgressNode node;
  EXPECT_TRUE(remove_duplicate_quadrupoles(node, t, work));
  return seqtest::quads_of(t);
}

// The pairwise definition: q repeats p when it equals one of p's four
// exchange forms; every row is compared with the earlier rows still kept.
std::vector<Quad> pairwise_reference(const std::vector<Quad>& quads) {
  std::vector<Quad> kept;
  for (const Quad& q : quads) {
    bool repeat = false;
    // Comparing with the kept rows is enough: a dropped row is an exchange form of a kept one, and
    // the forms of both are the same four.
    for (const Quad& p : kept) {
      const Quad forms[4] = {{p[0], p[1], p[2], p[3]}, {p[0], p[1], p[3], p[2]}, {p[1], p[0], p[2], p[3]},
                             {p[1], p[0], p[3], p[2]}};
      for (const Quad& f : forms) repeat = repeat || f == q;
      if (repeat) break;
    }
    if (!repeat) kept.push_back(q);
  }
  return kept;
}

TEST(RemoveDuplicateQuadrupoles, ExchangedPairsRepeatButReciprocalsDoNot) {
  struct Case {
    std::vector<Quad> rows;
    std::vector<Quad> kept;
  };
  // The row kept is the first one in its original orientation. An absent electrode, -1, is
  // exchanged like any other number, so 5, -1 and -1, 5 are the same pair, while moving 5 from the
  // current to the potential pair makes a new quadrupole.
  const Case cases[] = {
      {{{1, 2, 3, 4}, {5, 6, 7, 8}, {2, 1, 3, 4}}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
      {{{1, 2, 3, 4}, {1, 2, 4, 3}}, {{1, 2, 3, 4}}},
      {{{1, 2, 3, 4}, {2, 1, 4, 3}}, {{1, 2, 3, 4}}},
      {{{1, 2, 3, 4}, {3, 4, 1, 2}}, {{1, 2, 3, 4}, {3, 4, 1, 2}}},
      {{{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}, {{1, 2, 3, 4}}},
      {{{5, -1, 7, -1}, {-1, 5, 7, -1}}, {{5, -1, 7, -1}}},
      {{{5, -1, 7, -1}, {5, -1, -1, 7}, {7, -1, 5, -1}}, {{5, -1, 7, -1}, {7, -1, 5, -1}}},
      {{{1, 3, 2, 4}, {1, 2, 3, 4}}, {{1, 3, 2, 4}, {1, 2, 3, 4}}},  // other pairs: a new quadrupole
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(without_duplicates(c.rows), c.kept);
}

// Many repeats among few electrodes, -1 included: the hashed pass keeps
// exactly the rows that the pairwise pass keeps, in the same order.
TEST(RemoveDuplicateQuadrupoles, SameResultAsThePairwiseComparison) {
  for (uint64_t seed : {1u, 7u, 42u, 1234u}) {
    uint64_t state = seed;
    auto next = [&state](int64_t range) {
      // A linear congruential generator that relies on unsigned wrap-around. The low bits of such
      // a state repeat quickly, so the upper 31 are used. The result lies between -1 and range -
      // 2, so a range of 3 draws -1, 0 or 1.
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(range)) - 1;
    };
    for (int64_t electrodes : {3, 5, 9}) {
      std::vector<Quad> rows;
      // Rejected draws are not counted, so each table has exactly 600 rows.
      while (rows.size() < 600) {
        const Quad q = {next(electrodes), next(electrodes), next(electrodes), next(electrodes)};
        // Tables never hold a row that names one electrode twice.
        if (!quadrupole_repeats_electrode({.a = q[0], .b = q[1], .m = q[2], .n = q[3]})) rows.push_back(q);
      }
      const std::vector<Quad> expected = pairwise_reference(rows);
      // Makes sure that the table did contain repeats; without them the comparison below would
      // prove little.
      EXPECT_LT(expected.size(), rows.size());
      EXPECT_EQ(without_duplicates(rows), expected) << "seed " << seed << " electrodes " << electrodes;
    }
  }
}

TEST(RemoveDuplicateQuadrupoles, KeepsFirstRowsValuesAndDropsSharedIds) {
  QuadrupoleTable t;
  // The third row repeats the first and goes with id 12. The last row shares id 11 with the second
  // but has another potential pair, so a common id alone is no reason to drop it.
  seqtest::add_rows(t, {{10, {1, 2, 3, 4}}, {11, {5, 6, 7, 8}}, {12, {2, 1, 3, 4}}, {11, {6, 5, 9, 8}}});
  t.voltage.data[0] = 0.25;
  SolverWorkRecord work;
  ProgressNode node;
  ASSERT_TRUE(remove_duplicate_quadrupoles(node, t, work));
  EXPECT_EQ(seqtest::ids_of(t), (std::vector<int64_t>{10, 11, 11}));
  EXPECT_EQ(t.voltage.data[0], 0.25);

  // A repeat whose id another row shares takes that row along.
  QuadrupoleTable shared;
  // The third row repeats the first, and dropping its id 2 also removes the second row, which
  // repeats nothing.
  seqtest::add_rows(shared, {{1, {1, 2, 3, 4}}, {2, {5, 6, 7, 8}}, {2, {1, 2, 4, 3}}});
  ASSERT_TRUE(remove_duplicate_quadrupoles(node, shared, work));
  EXPECT_EQ(seqtest::ids_of(shared), (std::vector<int64_t>{1}));
}

TEST(RemoveDuplicateQuadrupoles, EmptiesCalculatedGroupsEvenForAnEmptyTable) {
  QuadrupoleTable t;
  SolverWorkRecord work;
  // Both groups start with four entries, so the zero counts below must come from the call.
  ASSERT_TRUE(work.group_calc_ip.resize(4));
  ASSERT_TRUE(work.group_calc_std_dev_v.resize(4));
  ProgressNode node;
  ASSERT_TRUE(remove_duplicate_quadrupoles(node, t, work));
  EXPECT_EQ(work.group_calc_ip.count, 0u);
  EXPECT_EQ(work.group_calc_std_dev_v.count, 0u);
  EXPECT_TRUE(progress_is_complete(node));
}

TEST(RemoveDuplicateQuadrupoles, AbortAndMemoryShortage) {
  QuadrupoleTable t;
  // The second row is a repeat, so a count of 2 after each failed call shows that nothing was
  // removed.
  seqtest::add_rows(t, {{1, {1, 2, 3, 4}}, {2, {2, 1, 3, 4}}});
  SolverWorkRecord work;
  {
    ProgressNode node;
    // The abort is set before the call, so the pass has to notice it before it changes the table.
    abort_progress(node);
    EXPECT_FALSE(remove_duplicate_quadrupoles(node, t, work));
    EXPECT_EQ(t.count, 2u);
  }
  ProgressNode node;
  ErrorCapture capture;
  alloc_fail_next(1);
  EXPECT_FALSE(remove_duplicate_quadrupoles(node, t, work));
  alloc_fail_next(0);
  EXPECT_EQ(t.count, 2u);
  EXPECT_TRUE(progress_is_aborted(node));
  // The whole text is compared, so the shortage must be reported exactly once.
  EXPECT_EQ(capture.text(), "ERR: Error: Memory\r\n");
}

}  // namespace

}  // namespace duplicate_removal_test
