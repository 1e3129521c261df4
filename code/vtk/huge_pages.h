#pragma once
// Big blocks that are written whole right after they are allocated (model
// grids and their VTK arrays): asked for huge pages before the first write,
// they take one page fault per 2 MiB instead of one per 4 KiB, and those
// faults were most of the cost of filling them. Only a hint: where the
// kernel says no, nothing changes.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

inline void advise_huge_pages(void* block, size_t bytes) noexcept {
  constexpr uintptr_t kHugePage = uintptr_t{1} << 21;
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (start + bytes) & ~(kHugePage - 1);
  if (block != nullptr && end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
