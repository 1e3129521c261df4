// Editing operations of the numeric and text arrays: listed removal,
// repeated appends, insertion, access helpers and the growable buffer.
#include <gtest/gtest.h>

#include <vector>

#include "core/alloc.h"
#include "core/dyn_array.h"
#include "core/grow_buffer.h"
#include "core/wstring.h"
#include "tests/core/container_test_util.h"

namespace array_editing_test {

namespace {

TEST(ArrayEditing, RemoveListedKeepsUnlistedElementsInOrder) {
  struct Case {
    const char* name;
    std::vector<int64_t> list;
    std::vector<int64_t> expected;
  };
  // Listed positions refer to the array before the call. With {2, 2, 0} the values 12 and 10 go
  // and {11, 13} stays; the repeated 2 does not take a further element.
  const Case cases[] = {
      {"every position", {0, 1, 2, 3}, {}},
      {"empty list", {}, {10, 11, 12, 13}},
      {"only beyond the count", {4, 99}, {10, 11, 12, 13}},
      {"unset index -1 names nothing", {-1}, {10, 11, 12, 13}},
      {"position listed twice", {2, 2, 0}, {11, 13}},
      {"last", {3}, {10, 11, 12}},
  };
  for (const Case& c : cases) {
    // Each case needs fresh arrays and a fresh list, as the removal changes the array and takes
    // the list.
    Int64Array a = make_array<int64_t>({10, 11, 12, 13});
    ASSERT_TRUE(a.remove_listed(int64s(c.list))) << c.name;
    EXPECT_EQ(values_of(a), c.expected) << c.name;

    // The same positions on bytes, opaque values and texts.
    ByteArray b = make_array<uint8_t>({10, 11, 12, 13});
    ASSERT_TRUE(b.remove_listed(int64s(c.list))) << c.name;
    EXPECT_EQ(b.count, c.expected.size()) << c.name;
    WStringArray t;
    for (const char* s : {"a", "b", "c", "d"}) t.append(wstring_from_narrow(s));
    ASSERT_TRUE(t.remove_listed(int64s(c.list))) << c.name;
    ASSERT_EQ(t.count, c.expected.size()) << c.name;
    for (uint64_t i = 0; i < t.count; ++i) {
      // The texts a to d stand at the places of 10 to 13, so an expected 11 means 'a' + 1 = 'b'.
      EXPECT_EQ(t.data[i].view()[0], u'a' + (c.expected[i] - 10)) << c.name;
    }
  }
}

TEST(ArrayEditing, RemoveListedFailureLeavesArrayUnchangedAndTakesTheList) {
  NoInjectedFailures guard;
  PointerArray a;
  int x = 0, y = 0;
  a.push_back(&x);
  a.push_back(&y);
  Int64Array list = make_array<int64_t>({0});
  // Armed only after the array and the list are built, so the failure hits the first allocation
  // made inside remove_listed.
  alloc_fail_next(1);
  EXPECT_FALSE(a.remove_listed(std::move(list)));
  // The list is used up even on failure; a caller who wants to try again must build it anew.
  EXPECT_FALSE(list.has_data());
  ASSERT_EQ(a.count, 2u);
  EXPECT_EQ(a.data[0], &x);
  EXPECT_EQ(a.data[1], &y);
}

TEST(ArrayEditing, AppendRepeatedAndInsertAt) {
  int v = 0;
  PointerArray p;
  ASSERT_TRUE(p.append_repeated(&v, 3));
  EXPECT_EQ(values_of(p), (std::vector<void*>{&v, &v, &v}));
  PointerArray two;
  two.push_back(nullptr);
  two.push_back(&v);
  // Zero repeats count as success and change nothing; below, an array without data also stays
  // without a block.
  ASSERT_TRUE(two.append_repeated(&v, 0));
  EXPECT_EQ(values_of(two), (std::vector<void*>{nullptr, &v}));
  PointerArray none;
  ASSERT_TRUE(none.append_repeated(&v, 0));
  EXPECT_FALSE(none.has_data());

  Int64Array a = make_array<int64_t>({1, 3});
  // The steps give {1, 2, 3}, then {1, 2, 3, 4}, then {0, 1, 2, 3, 4}. An index equal to the count
  // is valid for insertion, though no element is there yet.
  ASSERT_TRUE(a.insert_at(1, 2));
  ASSERT_TRUE(a.insert_at(a.count, 4));  // at the count: appended
  ASSERT_TRUE(a.insert_at(0, 0));
  EXPECT_EQ(values_of(a), (std::vector<int64_t>{0, 1, 2, 3, 4}));
  ByteArray b = make_array<uint8_t>({1, 2, 3});
  ASSERT_TRUE(b.erase_at(1));
  EXPECT_EQ(values_of(b), (std::vector<uint8_t>{1, 3}));
  ASSERT_TRUE(a.append_array(make_array<int64_t>({5, 6})));
  EXPECT_EQ(a.count, 7u);
  EXPECT_EQ(a.data[6], 6);
}

TEST(ArrayEditing, AccessHelpersAndIndexFill) {
  DoubleArray d = make_array<double>({1, 2, 3});
  // Positions from the end start at zero: 0 is the last element, and 2 is the first of three.
  EXPECT_EQ(*d.element_from_end(0), 3);
  EXPECT_EQ(*d.element_from_end(2), 1);
  EXPECT_EQ(d.element_pointer(1), d.data + 1);
  EXPECT_EQ(d.element_count(), 3u);
  EXPECT_FALSE(d.is_empty());
  DoubleArray other = make_array<double>({7});
  // Both sides trade their whole contents, counts included, so the single value is here and the
  // three are in the other array.
  d.swap(other);
  EXPECT_EQ(values_of(d), (std::vector<double>{7}));
  EXPECT_EQ(other.count, 3u);

  Int64Array idx;
  ASSERT_TRUE(idx.resize(4));
  // iota writes each element's own index into the elements already there, so the resize has to
  // come first.
  idx.iota();
  EXPECT_EQ(values_of(idx), (std::vector<int64_t>{0, 1, 2, 3}));
}

TEST(ArrayEditing, ByteCopiesAndFills) {
  ByteArray target = make_array<uint8_t>({1, 2});
  ASSERT_TRUE(target.copy_values(ByteArray()));
  EXPECT_FALSE(target.has_data());  // an empty source empties the target

  const ByteArray src = make_array<uint8_t>({4, 5, 6});
  ByteArray copy;
  ASSERT_TRUE(copy.copy_construct(src));
  EXPECT_EQ(values_of(copy), values_of(src));
  copy.fill(9);
  EXPECT_EQ(values_of(copy), (std::vector<uint8_t>{9, 9, 9}));
  ByteArray empty;
  // Filling an array without elements must neither write nor allocate.
  empty.fill(1);
  EXPECT_FALSE(empty.has_data());
}

TEST(GrowBuffer, ToArrayHoldsExactlyThePushedValues) {
  GrowBuffer<double> b;
  EXPECT_TRUE(b.is_empty());
  EXPECT_FALSE(b.to_array().has_data());
  for (double v : {1.0, 2.0, 3.0}) ASSERT_TRUE(b.push_double(v));
  EXPECT_FALSE(b.is_empty());
  // Three values fit into the first block, so the capacity has not grown. The array made from the
  // buffer is still cut to the three pushed values, not to the capacity.
  EXPECT_EQ(b.capacity(), GrowBuffer<double>::kFirstCapacity);
  EXPECT_EQ(values_of(b.to_array()), (std::vector<double>{1, 2, 3}));
  // reset gives the block back as well as the values, hence the capacity of 0.
  b.reset();
  EXPECT_TRUE(b.is_empty());
  EXPECT_EQ(b.capacity(), 0u);
}

}  // namespace

}  // namespace array_editing_test
