// Heap sorts, stable sorts and the key orderings of the table windows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/dyn_array.h"
#include "core/wstring.h"
#include "tests/core/container_test_util.h"

namespace array_order_test {

namespace {

// Appending one converted literal at a time keeps the order, so element i of the result comes from
// entry i of the list and permutations can be read against the literals.
WStringArray texts(std::initializer_list<const char*> values) {
  WStringArray out;
  for (const char* v : values) out.append(wstring_from_narrow(v));
  return out;
}

// Each UTF-16 unit is cut down to a char, which keeps the text intact only for ASCII, as in the
// cases here. An array with count 0 gives an empty vector without its data pointer being touched.
std::vector<std::string> narrow(const WStringArray& a) {
  std::vector<std::string> out;
  for (uint64_t i = 0; i < a.count; ++i) out.emplace_back(a.data[i].view().begin(), a.data[i].view().end());
  return out;
}

// A permutation entry i names the index the element now at i had before the sort. For {3, 1, 3, 1}
// the stable sort takes the ones from 1 and 3 and then the threes from 0 and 2, so the permutation
// is {1, 3, 0, 2}.
TEST(ArrayOrder, SelectionSortIsStableAndHeapSortGivesTheSameValues) {
  DoubleArray a = make_array<double>({3, 1, 3, 1});
  Int64Array perm;
  ASSERT_TRUE(a.selection_sort_with_index(perm));
  EXPECT_EQ(values_of(a), (std::vector<double>{1, 1, 3, 3}));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 3, 0, 2}));

  DoubleArray h = make_array<double>({3, 1, 3, 1});
  ASSERT_TRUE(h.sort_with_index(perm));
  EXPECT_EQ(values_of(h), (std::vector<double>{1, 1, 3, 3}));
  // The heap sort may place equal keys either way round, so no fixed permutation is expected.
  // Looking each sorted value up in a fresh copy of the input through perm holds for any valid tie
  // order.
  for (uint64_t i = 0; i < 4; ++i) EXPECT_EQ(h.data[i], make_array<double>({3, 1, 3, 1}).data[perm.data[i]]);

  // Every element kind sorts; integers as unsigned, so -1 goes last.
  Int64Array i = make_array<int64_t>({-1, 2, 0, 2});
  // Read as unsigned, -1 is 2^64 - 1 and so the largest value. The two equal 2s, from indices 1
  // and 3, keep their order in the permutation.
  ASSERT_TRUE(i.selection_sort_with_index(perm));
  EXPECT_EQ(values_of(i), (std::vector<int64_t>{0, 2, 2, -1}));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{2, 1, 3, 0}));
  ByteArray b = make_array<uint8_t>({200, 7, 7});
  ASSERT_TRUE(b.sort_with_index(perm));
  EXPECT_EQ(values_of(b), (std::vector<uint8_t>{7, 7, 200}));
}

TEST(ArrayOrder, SortsOfOneOrNoElementSetThePermutation) {
  DoubleArray one = make_array<double>({5});
  // The permutation starts with two stale entries, so a sort that returned early for a single
  // element without resetting it would leave {9, 9} and fail here.
  Int64Array perm = make_array<int64_t>({9, 9});
  ASSERT_TRUE(one.sort_with_index(perm));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{0}));
  ASSERT_TRUE(one.selection_sort_with_index(perm));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{0}));
  DoubleArray none;
  // An empty array is a success too, and it must clear the {0} left in perm by the sort before.
  ASSERT_TRUE(none.selection_sort_with_index(perm));
  EXPECT_FALSE(perm.has_data());
}

TEST(ArrayOrder, TextOrderIsByCodeUnitWithPrefixesFirst) {
  // Comparing code units puts every capital before the small letters: "Z" is 0x5A and "a" is 0x61.
  // "AB" is a prefix of "ABC" and so comes first, although it stood later in the input.
  WStringArray a = texts({"B", "ABC", "a", "AB", "Z"});
  Int64Array perm;
  ASSERT_TRUE(a.sort_with_index(perm));
  EXPECT_EQ(narrow(a), (std::vector<std::string>{"AB", "ABC", "B", "Z", "a"}));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{3, 1, 0, 4, 2}));
  WStringArray s = texts({"b", "a", "b", "a"});
  ASSERT_TRUE(s.selection_sort_with_index(perm));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 3, 0, 2}));
}

TEST(ArrayOrder, KeyOrderingFollowsThePreOrderAmongEqualKeys) {
  DoubleArray out;
  Int64Array perm;
  // The pre-order {2, 1, 0} lists the rows as they stood before this ordering. Key 1 of row 1
  // comes first; rows 2 and 0 share key 2 and follow the pre-order, which gives {1, 2, 0} and not
  // {1, 0, 2}.
  ASSERT_TRUE(order_by_real_key(out, make_array<double>({2, 1, 2}), make_array<int64_t>({2, 1, 0}), perm));
  EXPECT_EQ(values_of(out), (std::vector<double>{1, 2, 2}));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 2, 0}));

  // A pre-order of another length (or naming rows beyond the keys) is ignored.
  WStringArray tout;
  // Two pre-order entries for three keys do not fit, so the rows with "b" fall back to their
  // natural order, 0 before 2, and the call still succeeds.
  ASSERT_TRUE(order_by_text_key(tout, texts({"b", "a", "b"}), make_array<int64_t>({1, 0}), perm));
  EXPECT_EQ(narrow(tout), (std::vector<std::string>{"a", "b", "b"}));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 0, 2}));
  // The length fits here, but entry 7 names no row of a two-row table. The result is the plain key
  // order.
  ASSERT_TRUE(order_by_text_key(tout, texts({"b", "a"}), make_array<int64_t>({0, 7}), perm));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 0}));

  Int64Array iout;
  // The integer keys compare as unsigned, so -1 goes last. An empty pre-order means natural order
  // among the equal 3s, rows 1 and 2.
  ASSERT_TRUE(order_by_uint64_key(iout, make_array<int64_t>({-1, 3, 3}), Int64Array(), perm));
  EXPECT_EQ(values_of(iout), (std::vector<int64_t>{3, 3, -1}));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 2, 0}));
  ByteArray bout;
  ASSERT_TRUE(order_by_byte_key(bout, make_array<uint8_t>({1, 0, 1, 0}), Int64Array(), perm));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 3, 0, 2}));
}

// Sorting a table by one column after another: the second ordering keeps the
// first one among equal keys.
TEST(ArrayOrder, KeyOrderingChainsAcrossColumns) {
  const DoubleArray first = make_array<double>({2, 1, 2, 1});
  const WStringArray second = texts({"x", "y", "x", "x"});
  DoubleArray sorted_first;
  Int64Array by_first;
  // Both slice bounds are inclusive, so slice(0, 3) copies all four keys. Ordering {2, 1, 2, 1}
  // gives the rows {1, 3, 0, 2}, which become the pre-order of the second step.
  ASSERT_TRUE(order_by_real_key(sorted_first, first.slice(0, 3), Int64Array(), by_first));
  WStringArray sorted_second;
  Int64Array rows;
  WStringArray second_copy;
  // The ordering is given its keys by move and second is const, so a separate copy is handed over.
  second_copy.assign(second);
  ASSERT_TRUE(order_by_text_key(sorted_second, std::move(second_copy), std::move(by_first), rows));
  // In the pre-order {1, 3, 0, 2} the texts read y, x, x, x. The three "x" rows keep that
  // sequence, 3, 0, 2, and row 1 with "y" follows.
  EXPECT_EQ(values_of(rows), (std::vector<int64_t>{3, 0, 2, 1}));
}

TEST(ArrayOrder, NaNKeysGoLastInTheirOrder) {
  DoubleArray out;
  Int64Array perm;
  // The numbers come first, 1 from row 3 and 2 from row 1; then the NaN rows 0 and 2 in their
  // input order.
  ASSERT_TRUE(order_by_real_key(out, make_array<double>({NAN, 2, NAN, 1}), Int64Array(), perm));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{3, 1, 0, 2}));
  EXPECT_EQ(out.data[0], 1);
  // NaN is unequal to itself, so the values are tested one by one instead of being compared as a
  // vector.
  EXPECT_TRUE(std::isnan(out.data[2]) && std::isnan(out.data[3]));
  // NaN keys count as equal to each other for the pre-order, so {1, 0} comes back unchanged.
  ASSERT_TRUE(order_by_real_key(out, make_array<double>({NAN, NAN}), make_array<int64_t>({1, 0}), perm));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 0}));
  // Without keys the call succeeds and empties out, which still held two NaNs.
  ASSERT_TRUE(order_by_real_key(out, DoubleArray(), Int64Array(), perm));
  EXPECT_FALSE(out.has_data());
}

TEST(ArrayOrder, MedianAndDistinctValues) {
  // With an even count the upper of the two middle values is taken, not their average: 1, 2, 3, 4
  // gives 3. An empty array gives 0.
  EXPECT_EQ(DoubleArray::median(make_array<double>({4, 1, 3, 2})), 3);
  EXPECT_EQ(DoubleArray::median(make_array<double>({5})), 5);
  EXPECT_EQ(DoubleArray::median(DoubleArray()), 0);
  // Distinct means unequal by ==, with first occurrences kept in order. The second 1 is dropped,
  // both NaNs stay because neither equals the other, and 0.0 goes because it equals the -0.0
  // before it, which leaves five.
  const DoubleArray u = DoubleArray::unique_values(make_array<double>({1, 2, 1, NAN, NAN, -0.0, 0.0}));
  ASSERT_EQ(u.count, 5u);
  EXPECT_EQ(u.data[0], 1);
  EXPECT_EQ(u.data[1], 2);
  EXPECT_TRUE(std::isnan(u.data[2]) && std::isnan(u.data[3]));
  EXPECT_EQ(u.data[4], 0);
  EXPECT_FALSE(DoubleArray::unique_values(DoubleArray()).has_data());
}

TEST(ArrayOrder, SortedCopiesCarryThePermutation) {
  Int64Array perm;
  // The permutation refers to positions in the array passed in: 4 stood at 1, 6 at 2 and 9 at 0.
  const Int64Array s = Int64Array::sorted_copy_with_index(make_array<int64_t>({9, 4, 6}), perm);
  EXPECT_EQ(values_of(s), (std::vector<int64_t>{4, 6, 9}));
  EXPECT_EQ(values_of(perm), (std::vector<int64_t>{1, 2, 0}));
  const WStringArray t = WStringArray::sorted_copy_with_index(texts({"b", "a"}), perm);
  EXPECT_EQ(narrow(t), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(values_of(Int64Array::sorted_copy(make_array<int64_t>({3, 1}))), (std::vector<int64_t>{1, 3}));
}

}  // namespace

}  // namespace array_order_test
