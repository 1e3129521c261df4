/*
 * Checks the element-wise comparisons that turn an array into a byte mask, and what is then done
 * with masks: any and all tests, combination, and conversion to positions. Further tests pick
 * elements by index, find the nearest value and reduce arrays to distinct values. An array without
 * data stands for an empty input, for counts that do not fit and for a failed allocation alike, so
 * callers cannot tell these apart by the result. NaN runs through many cases because it compares
 * unequal to everything, itself included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/dyn_array.h"
#include "tests/core/container_test_util.h"

namespace array_masks_test {

namespace {

using Bytes = std::vector<uint8_t>;
const double kNaN = std::nan("");

TEST(ArrayMasks, DoubleMasksAgainstAValue) {
  const DoubleArray a = doubles({0, -1, 2, kNaN, 3});
  EXPECT_EQ(values_of(a.equal_int_mask(2)), (Bytes{0, 0, 1, 0, 0}));
  EXPECT_EQ(values_of(a.equal_int_mask(-1)), (Bytes{0, 1, 0, 0, 0}));
  EXPECT_EQ(values_of(a.equal_int_mask(uint64_t{3})), (Bytes{0, 0, 0, 0, 1}));
  // Only -1 is unset for this mask; the leading 0 counts as set, unlike in is_set_value, which
  // rejects 0 too.
  EXPECT_EQ(values_of(a.is_set_mask()), (Bytes{1, 0, 1, 1, 1}));
  // Strictly above zero: 0 gives 0, and NaN fails the comparison.
  EXPECT_EQ(values_of(doubles({-1, 0, 2, kNaN}).positive_mask()), (Bytes{0, 0, 1, 0}));
  EXPECT_FALSE(DoubleArray().positive_mask().has_data());
  EXPECT_FALSE(DoubleArray().is_set_mask().has_data());
}

TEST(ArrayMasks, Int64MasksCompareRawAndUnsigned) {
  const Int64Array a = int64s({3, 7, 12, -1});
  // The comparison is unsigned, so -1 acts as the largest 64-bit value and is not below 7.
  EXPECT_EQ(values_of(a.less_mask(7)), (Bytes{1, 0, 0, 0}));
  // The top bit set is never below a small limit.
  EXPECT_EQ(values_of(int64s({INT64_MIN, 0}).less_mask(5)), (Bytes{0, 1}));
  EXPECT_FALSE(Int64Array().less_mask(7).has_data());
  EXPECT_EQ(values_of(a.not_minus_one_mask()), (Bytes{1, 1, 1, 0}));
  EXPECT_EQ(values_of(a.not_equal_value_mask(7)), (Bytes{1, 0, 1, 1}));
  EXPECT_EQ(values_of(a.equal_to_mask(-1)), (Bytes{0, 0, 0, 1}));
  const int32_t minus_one = -1;  // widened with its sign
  // Widened without its sign, the value would be 4294967295 and match no element.
  EXPECT_EQ(values_of(a.equal_to_mask(minus_one)), (Bytes{0, 0, 0, 1}));
  EXPECT_EQ(values_of(int64s({1, 2, 2}).equal_to_mask(2)), (Bytes{0, 1, 1}));
}

TEST(ArrayMasks, Int64BoundsAndByteCombinationsCompareAsTheirKindsSay) {
  EXPECT_EQ(values_of(int64s({1, 5, 9}).at_most_mask(5.0)), (Bytes{1, 1, 0}));
  // Unsigned: -1 is the largest value.
  EXPECT_EQ(values_of(int64s({1, 5, -1}).greater_equal_mask(uint64_t{5})), (Bytes{0, 1, 1}));
  EXPECT_EQ(values_of(int64s({1, 5, -1}).less_equal_mask(uint64_t{5})), (Bytes{1, 1, 0}));
  // The second mask may be longer: its fourth byte is ignored and the result has three. A shorter
  // one, as on the next line, gives no mask.
  EXPECT_EQ(values_of(array_of<uint8_t>({1, 0, 1}).and_mask(array_of<uint8_t>({1, 1, 0, 1}))), (Bytes{1, 0, 0}));
  EXPECT_FALSE(array_of<uint8_t>({1, 0, 1}).and_mask(array_of<uint8_t>({1})).has_data());
  EXPECT_EQ(values_of(array_of<uint8_t>({1, 0, 1}).differs_mask(array_of<uint8_t>({1, 1, 1}))), (Bytes{0, 1, 0}));
  EXPECT_FALSE(array_of<uint8_t>({1, 0, 1}).differs_mask(array_of<uint8_t>({1, 1})).has_data());
  EXPECT_FALSE(Int64Array().at_most_mask(1).has_data());
}

TEST(ArrayMasks, TwoArrayMasksNeedEqualCounts) {
  // The NaN pair is marked as different although both sides hold NaN.
  EXPECT_EQ(values_of(doubles({1, kNaN, 3}).not_equal_mask(doubles({1, kNaN, 4}))), (Bytes{0, 1, 1}));
  EXPECT_FALSE(doubles({1, 2, 3}).not_equal_mask(doubles({1, 2, 3, 4})).has_data());
  EXPECT_FALSE(doubles({1}).not_equal_mask(DoubleArray()).has_data());
  EXPECT_EQ(values_of(int64s({1, -1}).not_equal_mask(int64s({1, 1}))), (Bytes{0, 1}));
}

TEST(ArrayMasks, MaskTestsAndPositions) {
  struct Case {
    Bytes mask;
    bool any, all;
    std::vector<int64_t> positions;
  };
  // Any nonzero byte counts as set, as {1, 2} shows. An empty mask has neither any nor all set, so
  // all_set is not true merely for want of a zero.
  const Case cases[] = {
      {{0, 1, 1, 0, 1}, true, false, {1, 2, 4}},
      {{0, 0, 0}, false, false, {}},
      {{1, 2}, true, true, {0, 1}},
      {{}, false, false, {}},
  };
  for (const Case& c : cases) {
    ByteArray m;
    for (uint8_t b : c.mask) push_byte(m, b, 1);
    EXPECT_EQ(m.any_set(), c.any);
    EXPECT_EQ(m.all_set(), c.all);
    EXPECT_EQ(values_of(m.true_indices()), c.positions);
    // Starts with an old value, to show that the positions replace the contents instead of being
    // appended.
    Int64Array into = int64s({5});
    EXPECT_EQ(&m.true_indices_into(into), &into);
    EXPECT_EQ(values_of(into), c.positions);
  }
  ByteArray m;
  push_byte(m, 3, 2);
  EXPECT_EQ(values_of(m.equal_mask(3)), (Bytes{1, 1}));
}

TEST(ArrayMasks, FailedAllocationGivesEmptyMask) {
  NoInjectedFailures guard;
  const Int64Array a = int64s({1, 2});
  // The source array is built before arming, so the failure meets the allocation of the mask
  // itself.
  alloc_fail_next(1);
  EXPECT_FALSE(a.less_mask(5).has_data());
  const ByteArray m = a.less_mask(2);
  alloc_fail_next(1);
  EXPECT_FALSE(m.true_indices().has_data());
}

TEST(Selection, GatherAndNearestValue) {
  const DoubleArray a = doubles({1, 3, 5});
  EXPECT_EQ(values_of(a.gather_by_index(int64s({2, 0}))), (std::vector<double>{5, 1}));
  ByteArray b;
  push_byte(b, 7, 1);
  push_byte(b, 8, 1);
  // Indices may repeat and come in any order; the result follows the index list, not the source.
  EXPECT_EQ(values_of(b.gather_by_index(int64s({1, 1, 0}))), (Bytes{8, 8, 7}));
  struct Case {
    std::vector<double> values;
    double x;
    uint64_t index;
  };
  // On a tie the first index wins: 4 is as far from 3 as from 5 and gives 1. A NaN is passed over
  // even at the front. An empty array also gives 0, so a caller must check the count before using
  // the index.
  const Case cases[] = {
      {{1, 3, 5}, 4, 1}, {{1, 3, 5}, 100, 2}, {{}, 4, 0}, {{kNaN, 2}, 0, 1}, {{-2, 2}, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(nearest_value_index(doubles(c.values), c.x), c.index);
}

TEST(DistinctValues, FirstOccurrencesInOrder) {
  DoubleArray u = DoubleArray::unique_values(doubles({2, 1, 2, kNaN, kNaN}));
  // Both NaN are kept, as neither equals the other: 2, 1, NaN, NaN.
  ASSERT_EQ(u.count, 4u);
  EXPECT_EQ(u.data[0], 2);
  EXPECT_EQ(u.data[1], 1);
  EXPECT_TRUE(std::isnan(u.data[2]) && std::isnan(u.data[3]));
  EXPECT_EQ(values_of(Int64Array::unique_values(int64s({-1, 4, -1, 4, 0}))), (std::vector<int64_t>{-1, 4, 0}));
  int x = 0, y = 0;
  PointerArray p;
  for (void* q : {static_cast<void*>(&x), static_cast<void*>(&y), static_cast<void*>(&x)}) p.push_back(q);
  EXPECT_EQ(PointerArray::unique_values(std::move(p)).count, 2u);
  EXPECT_FALSE(DoubleArray::unique_values(DoubleArray()).has_data());
}

TEST(DistinctValues, ResultIsRightAlsoWhenTheExactBlockCannotBeMade) {
  NoInjectedFailures guard;
  Int64Array in = int64s({5, 5, 6});
  alloc_fail_nth(2);  // the scratch block succeeds, the exact-size one fails
  Int64Array u = Int64Array::unique_values(std::move(in));
  EXPECT_EQ(values_of(u), (std::vector<int64_t>{5, 6}));
  // The result now sits in the larger scratch block. The append checks that its count is still the
  // two distinct values, so that 7 lands right behind 6.
  ASSERT_TRUE(u.push_back(7));
  EXPECT_EQ(values_of(u), (std::vector<int64_t>{5, 6, 7}));
  const ByteArray mask = array_of<uint8_t>({0, 1, 0});
  alloc_fail_nth(2);
  EXPECT_EQ(values_of(mask.true_indices()), (std::vector<int64_t>{1}));
}

TEST(DistinctValues, WithinToleranceComparesWithKeptValuesOnly) {
  struct Case {
    std::vector<double> in;
    double tolerance;
    std::vector<double> out;
  };
  // A value is dropped when it lies within the tolerance of one already kept. In {0, 0.8, 1.6}
  // with tolerance 1, 0.8 goes because of 0, but 1.6 stays: it is 1.6 from 0, and the dropped 0.8
  // no longer counts. With tolerance 0 only equal values go.
  const Case cases[] = {
      {{1, 1.05, 2, 0.98}, 0.1, {1, 2}},
      {{1, 1.05, 1, 2, 2}, 0, {1, 1.05, 2}},
      {{0, 0.8, 1.6}, 1, {0, 1.6}},
      {{}, 1, {}},
  };
  for (const Case& c : cases) {
    const DoubleArray in = doubles(c.in);
    EXPECT_EQ(values_of(DoubleArray::unique_with_tolerance(in, c.tolerance)), c.out);
    EXPECT_EQ(values_of(in), c.in);
  }
  DoubleArray nan = DoubleArray::unique_with_tolerance(doubles({kNaN, kNaN}), 10);
  // The distance between two NaN is NaN, which is within no tolerance, however large.
  EXPECT_EQ(nan.count, 2u);
}

}  // namespace

}  // namespace array_masks_test
