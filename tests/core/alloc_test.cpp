#include "core/alloc.h"

#include <gtest/gtest.h>

namespace alloc_test {

TEST(Alloc, SizeOverflowIsRefused) {
  size_t bytes = 0;
  EXPECT_FALSE(checked_byte_size(UINT64_MAX / 2, 4, bytes));
  // In the 32-bit build 4 GiB no longer fits.
  EXPECT_EQ(checked_byte_size(uint64_t{1} << 32, 1, bytes), sizeof(size_t) == 8);
  EXPECT_TRUE(checked_byte_size(1000, 8, bytes));
  EXPECT_EQ(bytes, 8000u);
  EXPECT_EQ(alloc_array<double>(UINT64_MAX / 4), nullptr);
}

// A request that fits in size_t but no machine can grant (or, in the 32-bit
// build, one that does not fit) comes back as null instead of ending the program.
TEST(Alloc, RequestBeyondMemoryGivesNull) {
  // volatile: the compiler must not see the constant and refuse to build.
  volatile uint64_t requested = sizeof(size_t) == 8 ? uint64_t{1} << 50 : uint64_t{3} << 30;
  const uint64_t huge = requested;
  char* p = alloc_array_uninit<char>(huge);
  EXPECT_EQ(p, nullptr);
  free_array(p);
  double* q = alloc_array<double>(huge / 8);
  EXPECT_EQ(q, nullptr);
  free_array(q);
}

TEST(Alloc, InjectedFailuresHitTheNextAllocations) {
  alloc_fail_next(2);
  EXPECT_EQ(alloc_array<int>(4), nullptr);
  EXPECT_EQ(alloc_array<int>(4), nullptr);
  int* p = alloc_array<int>(4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[3], 0);
  free_array(p);
  EXPECT_EQ(p, nullptr);

  alloc_fail_nth(2);
  int* a = alloc_array<int>(1);
  int* b = alloc_array<int>(1);
  int* c = alloc_array<int>(1);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  free_array(a);
  free_array(c);
}

}  // namespace alloc_test
