// Finding the quadrupoles that measure the same thing.
#include "code/ert/equivalent_quadrupoles.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/code/ert/report_capture.h"
#include "tests/core/container_test_util.h"

namespace equivalent_quadrupoles_test {

namespace {

using Abmn = std::array<int64_t, 4>;

// Ids are row + 1, while the groups and the results use rows counted from 0. A skipped list
// shorter than rows leaves the remaining rows in use, so most cases can pass an empty one.
void fill(QuadrupoleTable& q, const std::vector<Abmn>& rows, const std::vector<uint8_t>& skipped = {}) {
  for (size_t r = 0; r < rows.size(); ++r) {
    QuadrupoleRow row;
    row.id = static_cast<int64_t>(r + 1);
    row.a = rows[r][0];
    row.b = rows[r][1];
    row.m = rows[r][2];
    row.n = rows[r][3];
    row.skip = r < skipped.size() ? skipped[r] : 0;
    ASSERT_TRUE(add_quadrupole(q, row));
  }
}

// Puts each row into a group of its own, {0}, {1} and so on, so that the search compares single
// quadrupoles.
Int64ArrayArray single_groups(uint64_t n) {
  Int64ArrayArray groups;
  for (uint64_t i = 0; i < n; ++i) groups.push_back_copy(int64s({static_cast<int64_t>(i)}));
  return groups;
}

// Turns the nested arrays into standard vectors, so that one comparison covers the number of
// lists, their order and their members.
std::vector<std::vector<int64_t>> lists_of(const Int64ArrayArray& merged) {
  std::vector<std::vector<int64_t>> out;
  for (uint64_t i = 0; i < merged.count; ++i) out.push_back(values_of(merged.data[i]));
  return out;
}

TEST(EquivalentQuadrupoles, SingleQuadrupoleGroups) {
  struct Case {
    const char* name;
    std::vector<Abmn> rows;
    std::vector<uint8_t> skipped;
    std::vector<std::vector<int64_t>> merged;
  };
  // Swapping inside both pairs, or exchanging AB with MN, leaves the quadrupole equivalent: the
  // three orderings end in one list {0, 1, 2}. {1, 2, 3, 5} differs in N and stays apart. A row
  // without a partner gives no list of one, which is why some cases expect nothing new.
  const Case cases[] = {
      {"three orderings of one quadrupole", {{1, 2, 3, 4}, {2, 1, 4, 3}, {3, 4, 1, 2}}, {}, {{0, 1, 2}}},
      {"different quadrupoles stay apart", {{1, 2, 3, 4}, {1, 2, 3, 5}, {5, 6, 7, 8}}, {}, {}},
      {"skipped row neither grouped nor starting a list",
       {{1, 2, 3, 4}, {2, 1, 4, 3}, {3, 4, 1, 2}},
       {1, 0, 0},
       {{1, 2}}},
      {"skipped partner leaves nothing to merge", {{1, 2, 3, 4}, {2, 1, 4, 3}}, {0, 1}, {}},
      {"two sets", {{1, 2, 3, 4}, {5, 6, 7, 8}, {3, 4, 1, 2}, {6, 5, 8, 7}}, {}, {{0, 2}, {1, 3}}},
  };
  for (const Case& c : cases) {
    QuadrupoleTable q;
    fill(q, c.rows, c.skipped);
    ElectrodeTable electrodes;
    Int64ArrayArray groups = single_groups(q.count);
    Int64ArrayArray merged;
    merged.push_back_copy(int64s({99}));  // earlier results are kept
    Int64Array counts;
    ByteArray exchanged;
    ASSERT_TRUE(find_equivalent_quadrupoles(electrodes, q, 0, groups, merged, counts, exchanged)) << c.name;
    // New lists are appended, so the earlier {99} has to come first in the expected result.
    auto expected = c.merged;
    expected.insert(expected.begin(), std::vector<int64_t>{99});
    EXPECT_EQ(lists_of(merged), expected) << c.name;
    // Both outputs have one entry for each table row, also when rows are skipped or nothing
    // merges.
    EXPECT_EQ(counts.count, q.count) << c.name;
    EXPECT_EQ(exchanged.count, q.count) << c.name;
  }
}

// Groups that share M and N: equal keys, but a group of another length
// between two equal groups ends the walk, so the later one is not merged.
TEST(EquivalentQuadrupoles, GroupOfAnotherLengthEndsTheWalk) {
  QuadrupoleTable q;
  // Rows 3 and 4 are rows 0 and 1 with both pairs swapped, so groups 0 and 2 match member by
  // member.
  fill(q, {{1, 2, 5, 6}, {3, 4, 5, 6},   // group 0
           {1, 2, 5, 6},                 // group 1: same keys, one member
           {2, 1, 6, 5}, {4, 3, 6, 5}}); // group 2: equal to group 0
  Int64ArrayArray groups;
  groups.push_back_copy(int64s({0, 1}));
  groups.push_back_copy(int64s({2}));
  groups.push_back_copy(int64s({3, 4}));
  Int64ArrayArray merged;
  Int64Array counts;
  ByteArray exchanged;
  ASSERT_TRUE(find_equivalent_quadrupoles(ElectrodeTable(), q, 1, groups, merged, counts, exchanged));
  // The key sort is stable, so group 1 stays between the two equal groups
  // and the walk from group 0 stops there.
  EXPECT_TRUE(lists_of(merged).empty());

  // Without the shorter group the two equal groups merge.
  Int64ArrayArray two;
  // Row 2 stays in the table but belongs to no group here.
  two.push_back_copy(int64s({0, 1}));
  two.push_back_copy(int64s({3, 4}));
  Int64ArrayArray merged_two;
  ASSERT_TRUE(find_equivalent_quadrupoles(ElectrodeTable(), q, 1, two, merged_two, counts, exchanged));
  // One list takes the members of both groups, 2 + 2 = 4 rows.
  ASSERT_EQ(merged_two.count, 1u);
  EXPECT_EQ(merged_two.data[0].count, 4u);
}

TEST(EquivalentQuadrupoles, NothingToGroupIsNoWork) {
  QuadrupoleTable empty;
  // These groups name rows 0 and 1, which the empty table lacks, so the call has to succeed
  // without looking them up.
  Int64ArrayArray groups = single_groups(2), merged;
  Int64Array counts;
  ByteArray exchanged;
  EXPECT_TRUE(find_equivalent_quadrupoles(ElectrodeTable(), empty, 0, groups, merged, counts, exchanged));
  QuadrupoleTable q;
  fill(q, {{1, 2, 3, 4}});
  Int64ArrayArray none;
  EXPECT_TRUE(find_equivalent_quadrupoles(ElectrodeTable(), q, 0, none, merged, counts, exchanged));
  // Both calls wrote to the same merged, so this check covers the two of them.
  EXPECT_EQ(merged.count, 0u);
}

TEST(EquivalentQuadrupoles, MemoryFailureReportsAndLeavesMergedUnchanged) {
  NoInjectedFailures guard;
  QuadrupoleTable q;
  fill(q, {{1, 2, 3, 4}, {2, 1, 4, 3}, {3, 4, 1, 2}, {5, 6, 7, 8}, {6, 5, 8, 7}});
  bool failed_once = false;
  // Each pass lets a later allocation fail and starts from fresh containers, so nothing left by
  // one failure reaches the next pass.
  for (int nth = 1; nth <= 60; ++nth) {
    Int64ArrayArray groups = single_groups(q.count);
    Int64ArrayArray merged;
    merged.push_back_copy(int64s({7}));
    Int64Array counts;
    ByteArray exchanged;
    ReportCapture capture;
    // Armed just before the call and switched off right after it, so that building the inputs does
    // not use up the count and the checks can allocate.
    alloc_fail_nth(nth);
    const bool ok = find_equivalent_quadrupoles(ElectrodeTable(), q, 0, groups, merged, counts, exchanged);
    alloc_fail_nth(0);
    // Once nth is larger than the number of allocations the call makes, no failure happens and
    // there is nothing to check.
    if (ok) continue;
    failed_once = true;
    EXPECT_EQ(capture.errors(), (std::vector<std::u16string>{u"Error: Memory"})) << nth;
    // Lists found before the failure must not stay behind: what remains is the {7} put in before
    // the call.
    EXPECT_EQ(lists_of(merged), (std::vector<std::vector<int64_t>>{{7}})) << nth;
  }
  // Guards against an empty test: if no pass failed, the checks in the loop would not have run.
  EXPECT_TRUE(failed_once);
}

}  // namespace

}  // namespace equivalent_quadrupoles_test
