/*
 * Exercises the owning arrays and the growing buffer through their whole life: sizing, appending,
 * inserting, copying, moving and comparing. Many tests compare block pointers or allocation counts
 * as well as values, since reuse of a block and deep copies cannot be seen from the values alone.
 * Failure tests arm the allocator's fault injection just before the call under test and then check
 * what is left. The guard object declared first in those tests disarms it on every way out, so a
 * failed assertion does not spill into the next test.
 */
#include "core/dyn_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/alloc.h"
#include "tests/core/container_test_util.h"
#include "core/grow_buffer.h"
#include "core/wstring.h"

namespace dyn_array_test {

namespace {

TEST(DynArray, ResizeToSameCountKeepsContentsOtherCountDiscardsThem) {
  DoubleArray a = make_array<double>({1, 2, 3});
  // The old address is kept to show that a resize to the same count does not even replace the
  // block.
  const double* block = a.data;
  ASSERT_TRUE(a.resize(3));
  EXPECT_EQ(a.data, block);
  EXPECT_EQ(values_of(a), (std::vector<double>{1, 2, 3}));
  ASSERT_TRUE(a.resize(0));
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.count, 0u);
}

TEST(DynArray, FailedResizeLeavesArrayEmpty) {
  NoInjectedFailures guard;
  Int64Array a = make_array<int64_t>({5, 6});
  alloc_fail_next(1);
  // A failed resize loses the old contents 5 and 6, in contrast to a failed append, insert or
  // erase, which keeps them. A caller that needs the old values must copy them first.
  EXPECT_FALSE(a.resize(10));
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(a.data, nullptr);
  // A byte size beyond size_t is an allocation failure, also in 32 bits.
  EXPECT_FALSE(a.resize(UINT64_MAX / 4));
  EXPECT_FALSE(a.has_data());
}

TEST(DynArray, AppendInsertEraseKeepOrder) {
  struct Case {
    const char* name;
    std::vector<int64_t> start;
    // A plain function pointer is enough because the lambdas capture nothing; each gets its array
    // as the argument.
    void (*op)(Int64Array&);
    std::vector<int64_t> expected;
  };
  // The row that inserts an array into itself is the delicate one: moving the tail of {1, 2} must
  // not overwrite source elements before they are copied, or the result would differ from {1, 1,
  // 2, 2}. Erasing the only element must leave the array empty.
  const Case cases[] = {
      {"push onto empty", {}, [](Int64Array& a) { push_int64(a, 7, 3); }, {7, 7, 7}},
      {"push zero copies", {1}, [](Int64Array& a) { push_int64(a, 7, 0); }, {1}},
      {"push", {1, 2}, [](Int64Array& a) { push_int64(a, -1, 2); }, {1, 2, -1, -1}},
      {"insert array in middle", {1, 4},
       [](Int64Array& a) { a.insert_array_at(1, make_array<int64_t>({2, 3})); }, {1, 2, 3, 4}},
      {"insert array at end", {1}, [](Int64Array& a) { a.insert_array_at(1, make_array<int64_t>({2})); }, {1, 2}},
      {"insert into itself", {1, 2}, [](Int64Array& a) { a.insert_array_at(1, a); }, {1, 1, 2, 2}},
      {"erase first", {1, 2, 3}, [](Int64Array& a) { a.erase_at(0); }, {2, 3}},
      {"erase last", {1, 2, 3}, [](Int64Array& a) { a.erase_at(2); }, {1, 2}},
      {"erase only", {9}, [](Int64Array& a) { a.erase_at(0); }, {}},
      {"reverse", {1, 2, 3, 4}, [](Int64Array& a) { a.reverse(); }, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    Int64Array a;
    for (int64_t v : c.start) push_int64(a, v, 1);
    c.op(a);
    EXPECT_EQ(values_of(a), c.expected) << c.name;
  }
  DoubleArray d = make_array<double>({1, 3});
  // Inserting at an index equal to the count appends: after the first insert the count is 3, so
  // index 3 is the end.
  ASSERT_TRUE(d.insert_value(1, 2));
  ASSERT_TRUE(d.insert_value(3, 4));
  EXPECT_EQ(values_of(d), (std::vector<double>{1, 2, 3, 4}));
}

TEST(DynArray, FailedAppendOrInsertLeavesArrayUnchanged) {
  NoInjectedFailures guard;
  Int64Array a = make_array<int64_t>({1, 2, 3});
  const Int64Array other = make_array<int64_t>({8, 9});
  // Four failures are armed for the four calls below, one allocation each. Erasing is among them:
  // it needs memory too and can fail, so its result matters as much as that of an insert.
  alloc_fail_next(4);
  EXPECT_FALSE(push_int64(a, 4, 2));
  EXPECT_FALSE(a.insert_array_at(1, other));
  EXPECT_FALSE(a.insert_value(0, 5));
  EXPECT_FALSE(a.erase_at(1));
  EXPECT_EQ(values_of(a), (std::vector<int64_t>{1, 2, 3}));
  PointerArray p;
  // The earlier failures are used up by now, so the push gets a new one. A first push that fails
  // must leave no block behind.
  alloc_fail_next(1);
  EXPECT_FALSE(p.push_back(&a));
  EXPECT_FALSE(p.has_data());
}

// Appending one element at a time must not build a new block each time:
// the blocks grow by half, so 20 000 appends take a few dozen allocations.
TEST(DynArray, AppendsOneAtATimeAllocateOnlyWhenTheBlockIsFull) {
  NoInjectedFailures guard;
  constexpr uint64_t kAppends = 20000;
  constexpr uint64_t kMostBlocks = 32;  // 1.5^24 > 20 000, with room to spare
  struct Case {
    const char* name;
    // Each function appends kAppends elements and reports them as the integers 0, 1, 2 and so on,
    // so that one expected list fits every element type.
    bool (*append_all)(std::vector<int64_t>& out);
  };
  const Case cases[] = {
      {"push_back of integers",
       [](std::vector<int64_t>& out) {
         Int64Array a;
         for (uint64_t i = 0; i < kAppends; ++i) {
           if (!a.push_back(static_cast<int64_t>(i))) return false;
         }
         out = values_of(a);
         return true;
       }},
      {"insert_value at the end of doubles",
       [](std::vector<int64_t>& out) {
         DoubleArray a;
         for (uint64_t i = 0; i < kAppends; ++i) {
           if (!a.insert_value(a.count, static_cast<double>(i))) return false;
         }
         // Doubles hold integers of this size exactly, so the cast back loses nothing.
         for (uint64_t i = 0; i < a.count; ++i) out.push_back(static_cast<int64_t>(a.data[i]));
         return true;
       }},
      {"append_array of one byte",
       [](std::vector<int64_t>& out) {
         // The bytes wrap after 255, so they cannot be reported directly. An element that equals i
         // % 256 is reported as i and any other as -1, which then shows as a mismatch in the
         // expected list.
         ByteArray a;
         for (uint64_t i = 0; i < kAppends; ++i) {
           if (!a.append_array(make_array<uint8_t>({static_cast<uint8_t>(i % 256)}))) return false;
         }
         // make_array allocates once per element; those blocks are not the array's.
         for (uint64_t i = 0; i < a.count; ++i) out.push_back(a.data[i] == i % 256 ? static_cast<int64_t>(i) : -1);
         return true;
       }},
      {"append of strings",
       [](std::vector<int64_t>& out) {
         // Empty strings own no storage, so the allocations counted here are for the array's
         // blocks and not for its elements.
         WStringArray a;
         for (uint64_t i = 0; i < kAppends; ++i) {
           if (!a.append(WString())) return false;
         }
         for (uint64_t i = 0; i < a.count; ++i) out.push_back(a.data[i].has_data() ? -1 : static_cast<int64_t>(i));
         return true;
       }},
  };
  std::vector<int64_t> expected(kAppends);
  for (uint64_t i = 0; i < kAppends; ++i) expected[i] = static_cast<int64_t>(i);
  for (const Case& c : cases) {
    std::vector<int64_t> values;
    values.reserve(kAppends);
    // The counter runs on across tests, so only the difference over the appends is used.
    const uint64_t before = alloc_count();
    ASSERT_TRUE(c.append_all(values)) << c.name;
    uint64_t blocks = alloc_count() - before;
    // This correction goes by the text "one byte" in the case name. If the case is renamed without
    // changing this line, its 20 000 temporary arrays count as blocks and the limit is exceeded.
    if (std::string(c.name).find("one byte") != std::string::npos) blocks -= kAppends;
    EXPECT_LE(blocks, kMostBlocks) << c.name;
    EXPECT_EQ(values, expected) << c.name;
  }
}

// Inserts in the middle use the spare slots too; record elements keep their
// texts and a failed copy of one leaves the array as it was.
TEST(DynArray, InsertsIntoSpareSlotsKeepOrderAndFailCleanly) {
  NoInjectedFailures guard;
  WStringArray a;
  for (const char* t : {"a", "d"}) ASSERT_TRUE(a.append(wstring_from_narrow(t)));
  ASSERT_TRUE(a.make_room(8));
  // The address is taken after make_room, which may itself replace the block. The five elements
  // reached below fit in the reserved room, so it must stay the same from here on.
  const WString* block = a.data;
  WStringArray middle;
  for (const char* t : {"b", "c"}) ASSERT_TRUE(middle.append(wstring_from_narrow(t)));
  ASSERT_TRUE(a.insert_array_at(1, middle));
  ASSERT_TRUE(a.insert_value(0, wstring_from_narrow("_")));
  EXPECT_EQ(a.data, block);
  EXPECT_EQ(texts_of(a), (std::vector<std::u16string>{u"_", u"a", u"b", u"c", u"d"}));

  // The second copy fails: nothing is inserted and no block is changed.
  alloc_fail_nth(2);
  // There is still room for two more elements, so the only allocations are the copies of "b" and
  // "c". The second one fails after the first has succeeded, and that first copy must not be left
  // in the array.
  EXPECT_FALSE(a.insert_array_at(2, middle));
  // Zero disarms the injection, so the calls after it allocate normally.
  alloc_fail_nth(0);
  EXPECT_EQ(texts_of(a), (std::vector<std::u16string>{u"_", u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(a.data, block);

  Int64Array b = make_array<int64_t>({1, 4});
  ASSERT_TRUE(b.make_room(4));
  ASSERT_TRUE(b.insert_array_at(1, make_array<int64_t>({2, 3})));
  // At index 0 every source element is also one that has to shift. The result must still be two
  // whole runs of 1 to 4, not a run read back after it was overwritten.
  ASSERT_TRUE(b.insert_array_at(0, b));
  EXPECT_EQ(values_of(b), (std::vector<int64_t>{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST(DynArray, CopiesAreDeepAndIndependent) {
  const DoubleArray src = make_array<double>({1, 2, 3});
  DoubleArray a;
  ASSERT_TRUE(a.assign(src));
  // Writing through the copy must not reach the source, which a shared block would allow.
  a.data[0] = 9;
  EXPECT_EQ(src.data[0], 1);
  DoubleArray c = make_array<double>({5});
  // The target already holds a 5, which must be gone afterwards and not stay in front of the
  // copied values.
  ASSERT_TRUE(c.copy_construct(src));
  EXPECT_EQ(values_of(c), values_of(src));
  DoubleArray empty;
  ASSERT_TRUE(c.assign(empty));
  EXPECT_FALSE(c.has_data());
  // copy_values is used on a target that already has the source's count; the array is sized
  // beforehand and the call only fills it.
  DoubleArray same = make_array<double>({0, 0, 0});
  same.copy_values(src);
  EXPECT_EQ(values_of(same), values_of(src));
}

TEST(DynArray, SlicesAndGathersCopyTheNamedElements) {
  const Int64Array a = make_array<int64_t>({10, 11, 12, 13});
  // Both bounds are inclusive indices, so slice(1, 2) has two elements. A start beyond the end
  // gives an empty array instead of an error.
  EXPECT_EQ(values_of(a.slice(1, 2)), (std::vector<int64_t>{11, 12}));
  EXPECT_FALSE(a.slice(2, 1).has_data());
  // The argument is the last index to copy and not a count: 0 gives one element, and prefix(1)
  // below gives two.
  EXPECT_EQ(values_of(a.head_copy(0)), (std::vector<int64_t>{10}));
  // Indices may repeat and come in any order; the result has one element per index.
  EXPECT_EQ(values_of(a.gather_by_index(make_array<int64_t>({3, 0, 3}))), (std::vector<int64_t>{13, 10, 13}));
  EXPECT_FALSE(a.gather_by_index(Int64Array()).has_data());
  const ShortArray s = make_array<uint16_t>({1, 2, 3});
  EXPECT_EQ(values_of(s.prefix(1)), (std::vector<uint16_t>{1, 2}));
}

TEST(DynArray, MovesHandOverStorageAndEmptyTheSource) {
  DoubleArray a = make_array<double>({1, 2});
  double* block = a.data;
  DoubleArray b = std::move(a);
  // The same address shows that the move hands over the block instead of copying it.
  EXPECT_EQ(b.data, block);
  EXPECT_FALSE(a.has_data());
  // The array emptied by the first move can be assigned to again and gets the very same block
  // back.
  a = std::move(b);
  EXPECT_EQ(a.data, block);
  EXPECT_EQ(b.count, 0u);
}

TEST(WStringArray, CopiesEveryStringAndReleasesConsumedArguments) {
  WStringArray a;
  ASSERT_TRUE(a.append_copies(wstring_from_narrow("ab"), 2));
  ASSERT_EQ(a.count, 2u);
  // Two copies of one string must not share storage, or both elements would refer to the same text
  // block.
  EXPECT_NE(a.data[0].data, a.data[1].data);
  WString s = wstring_from_narrow("zz");
  // Even with zero copies to make, the moved-in string is consumed, so the caller must not count
  // on it after the call.
  ASSERT_TRUE(a.append_copies(std::move(s), 0));
  EXPECT_FALSE(s.has_data());
  EXPECT_EQ(a.count, 2u);

  WStringArray b;
  ASSERT_TRUE(b.assign_values(a));
  // Equal texts at different addresses: the strings are copied with the array and not just their
  // pointers.
  EXPECT_NE(b.data[0].data, a.data[0].data);
  EXPECT_TRUE(b.data[0].equals(a.data[0]));

  WStringArray ins = WStringArray::from_single(wstring_from_narrow("x"));
  // The two strings of a go in front, so the "x" that was at index 0 moves to index 2.
  ASSERT_TRUE(ins.insert_array_at(0, a));
  ASSERT_EQ(ins.count, 3u);
  EXPECT_TRUE(ins.data[2].view() == u"x");
  EXPECT_TRUE(ins.data[0].view() == u"ab");
}

TEST(WStringArray, FailedStringCopyLeavesArrayUnchanged) {
  NoInjectedFailures guard;
  WStringArray a = WStringArray::from_single(wstring_from_narrow("keep"));
  const WStringArray other = WStringArray::from_single(wstring_from_narrow("new"));
  // The block succeeds, the copy of the string fails.
  alloc_fail_nth(2);
  EXPECT_FALSE(a.insert_array_at(0, other));
  ASSERT_EQ(a.count, 1u);
  EXPECT_TRUE(a.data[0].view() == u"keep");
  // The failure is armed before the argument is built, so the allocation for "n" is counted as
  // well.
  alloc_fail_nth(2);
  EXPECT_FALSE(a.append_copies(wstring_from_narrow("n"), 1));
  EXPECT_EQ(a.count, 1u);
}

TEST(WStringArray, MasksAndDistinctValuesCompareExactly) {
  WStringArray a;
  for (const char* t : {"a", "B", "a", "b", ""}) a.append_copies(wstring_from_narrow(t), 1);
  EXPECT_EQ(values_of(a.equal_to_mask(wstring_from_narrow("a"))), (std::vector<uint8_t>{1, 0, 1, 0, 0}));
  // A lone NUL and count 0 are the same empty text.
  EXPECT_EQ(values_of(a.equal_to_mask(WString())), (std::vector<uint8_t>{0, 0, 0, 0, 1}));
  // Case matters: of "a", "B", "a", "b" and "" only the second "a" is dropped, so four remain in
  // order of first occurrence. The source array is consumed.
  WStringArray u = WStringArray::unique_values(std::move(a));
  EXPECT_FALSE(a.has_data());
  ASSERT_EQ(u.count, 4u);
  EXPECT_TRUE(u.data[1].view() == u"B");
  EXPECT_TRUE(u.data[2].view() == u"b");
  EXPECT_FALSE(WStringArray().equal_to_mask(WString()).has_data());
}

TEST(GrowBuffer, CapacityDoublesFrom256AndUsedPartCopiesOnlyPushedValues) {
  GrowBuffer<double> b;
  EXPECT_FALSE(b.used_part().has_data());
  ASSERT_TRUE(b.push_double(1));
  EXPECT_EQ(b.capacity(), 256u);
  // These 255 pushes and the one above fill the 256 slots exactly without growing; the next push
  // is the one that doubles the capacity.
  for (int i = 1; i < 256; ++i) ASSERT_TRUE(b.push_double(i));
  EXPECT_EQ(b.capacity(), 256u);
  ASSERT_TRUE(b.push_double(-5));
  EXPECT_EQ(b.capacity(), 512u);
  // The array gets the 257 pushed values and none of the 255 unused slots.
  DoubleArray used = b.to_array();
  ASSERT_EQ(used.count, 257u);
  EXPECT_EQ(used.data[256], -5);

  GrowBuffer<int64_t> three;
  for (int64_t v : {4, 5, 6}) three.push_int64(v);
  EXPECT_EQ(values_of(three.to_array()), (std::vector<int64_t>{4, 5, 6}));
}

TEST(GrowBuffer, FailedGrowthLeavesBufferUnchangedAndReleasesString) {
  NoInjectedFailures guard;
  GrowBuffer<WString> b;
  ASSERT_TRUE(b.push_wstring(wstring_from_narrow("first")));
  // Setting the count by hand saves 255 pushes before the buffer is full.
  b.used = b.capacity();  // full: the next push must grow
  const uint64_t cap = b.capacity();
  WString s = wstring_from_narrow("x");
  alloc_fail_next(1);
  EXPECT_FALSE(b.push_wstring(std::move(s)));
  // The string is consumed even though the push failed, so a caller cannot try again with the same
  // object. The capacity and the first element must be as before.
  EXPECT_FALSE(s.has_data());
  EXPECT_EQ(b.capacity(), cap);
  EXPECT_TRUE(b.storage.data[0].view() == u"first");
}

}  // namespace

// Elements compare with ==, so an array holding NaN does not equal one with the same contents.
// Each pair is checked both ways round, because a comparison that looked only at the shorter
// length could pass in one direction.
TEST(DynArray, EqualsComparesLengthAndElements) {
  struct Case {
    std::vector<double> a, b;
    bool equal;
  };
  const double nan = std::nan("");
  const Case cases[] = {{{}, {}, true},          {{1, 2}, {1, 2}, true}, {{1, 2}, {1}, false},
                        {{1, 2}, {2, 1}, false}, {{nan}, {nan}, false},  {{}, {0}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(doubles(c.a).equals(doubles(c.b)), c.equal);
    EXPECT_EQ(doubles(c.b).equals(doubles(c.a)), c.equal);
  }
}

}  // namespace dyn_array_test
