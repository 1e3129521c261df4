// Arrays whose elements are arrays or surfaces: appends build the whole new
// block before it replaces the old one, and every copy is deep.
#include <gtest/gtest.h>

#include <vector>

#include "core/alloc.h"
#include "core/dyn_array.h"
#include "core/surface.h"
#include "core/wstring.h"
#include "tests/core/container_test_util.h"

namespace array_of_arrays_test {

namespace {

// One triangle lying flat at height z, with row 0 naming its corners 0, 1 and 2. The height serves
// to tell surfaces apart.
Surface triangle(double z) {
  Surface s;
  s.x = make_array<double>({0, 1, 0});
  s.y = make_array<double>({0, 0, 1});
  s.z = make_array<double>({z, z, z});
  s.triangles.resize(1, 3);
  for (uint64_t c = 0; c < 3; ++c) s.triangles.at(0, c) = static_cast<int64_t>(c);
  return s;
}

TEST(ArrayOfArray64, AppendsInsertsAndCopies) {
  ArrayOfArray64 a;
  DoubleArray first = make_array<double>({1, 2});
  ASSERT_TRUE(a.append(std::move(first)));
  EXPECT_FALSE(first.has_data());
  ASSERT_EQ(a.count, 1u);
  EXPECT_EQ(values_of(a.data[0]), (std::vector<double>{1, 2}));

  ArrayOfArray64 other;
  other.append(make_array<double>({3}));
  other.append(make_array<double>({4}));
  ASSERT_TRUE(a.insert_array(a.count, other));  // at the count: appended
  // After the append the order is {1, 2}, {3}, {4}; inserting at the front gives {3}, {4}, {1, 2},
  // {3}, {4}. The source is only read, so it can be inserted twice.
  ASSERT_TRUE(a.insert_array(0, other));
  ASSERT_EQ(a.count, 5u);
  EXPECT_EQ(values_of(a.data[0]), (std::vector<double>{3}));
  EXPECT_EQ(values_of(a.data[2]), (std::vector<double>{1, 2}));
  EXPECT_EQ(values_of(a.data[4]), (std::vector<double>{4}));
  EXPECT_NE(a.data[0].data, other.data[0].data);

  DoubleArray e;
  ASSERT_TRUE(a.element_copy(e, 2));
  EXPECT_EQ(values_of(e), (std::vector<double>{1, 2}));

  ArrayOfArray64 b;
  ASSERT_TRUE(b.copy_construct(a));
  EXPECT_EQ(b.count, 5u);
  // Assigning an empty array is a success that leaves no data, not a refusal.
  ASSERT_TRUE(b.assign(ArrayOfArray64()));
  EXPECT_FALSE(b.has_data());
}

TEST(ArrayOfArray64, FailedAppendLeavesTheArraysAsTheyWere) {
  NoInjectedFailures guard;
  ArrayOfArray64 a;
  a.append(make_array<double>({1}));
  // Remembered to show that the failed append keeps the very same inner block, not merely equal
  // values.
  const double* inner = a.data[0].data;
  ArrayOfArray64 other;
  other.append(make_array<double>({2}));
  alloc_fail_nth(2);  // the copy of the other's inner array
  EXPECT_FALSE(a.append_array(other));
  ASSERT_EQ(a.count, 1u);
  EXPECT_EQ(a.data[0].data, inner);
}

TEST(SurfaceArray, ResizeToItsOwnCountKeepsEverySurface) {
  SurfaceArray a;
  ASSERT_TRUE(a.push_back_copy(triangle(1)));
  ASSERT_TRUE(a.push_back_copy(triangle(2)));
  ASSERT_TRUE(a.resize(2));
  EXPECT_EQ(a.element_pointer(1)->z.data[0], 2);
  EXPECT_EQ(a.data[0].triangles.rows, 1u);

  Surface copy;
  ASSERT_TRUE(copy.assign(a.data[1]));
  // Separate blocks, so changing or destroying one surface cannot reach the other.
  EXPECT_NE(copy.x.data, a.data[1].x.data);
  EXPECT_EQ(copy.triangles.at(0, 2), 2);
  a.destroy();
  EXPECT_FALSE(a.has_data());
}

TEST(WStringArrayArray, ReallocateDiscardsAndDestroyEmpties) {
  WStringArrayArray a;
  ASSERT_TRUE(a.reallocate(2));
  a.data[1].append(wstring_from_narrow("x"));
  // Asking for the count it already has keeps the elements, text included.
  ASSERT_TRUE(a.reallocate(2));
  EXPECT_EQ(a.data[1].count, 1u);
  // A different count starts over with empty elements. Even index 1, which exists before and
  // after, loses its text, so this cannot be used to grow an array whose contents matter.
  ASSERT_TRUE(a.reallocate(3));
  EXPECT_EQ(a.data[1].count, 0u);
  a.destroy();
  EXPECT_EQ(a.count, 0u);
}

}  // namespace

}  // namespace array_of_arrays_test
