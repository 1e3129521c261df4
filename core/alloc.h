#pragma once
// The one allocation helper of the shared library. Every container goes
// through it so that sizes are checked for overflow (also when size_t is
// 32 bits) and so that tests can make allocations fail on purpose.
#include <cstddef>
#include <cstdint>
#include <new>

namespace alloc_detail {
bool take_injected_failure() noexcept;
}

// count * elem_size in bytes, false when it does not fit in size_t.
inline bool checked_byte_size(uint64_t count, uint64_t elem_size, size_t& bytes) noexcept {
  if (elem_size != 0 && count > static_cast<uint64_t>(SIZE_MAX) / elem_size) return false;
  const uint64_t total = count * elem_size;
  if (total > static_cast<uint64_t>(SIZE_MAX)) return false;
  bytes = static_cast<size_t>(total);
  return true;
}

// rows * cols as an element count, false on overflow of 64 bits or of size_t.
inline bool checked_element_count(uint64_t rows, uint64_t cols, uint64_t& count) noexcept {
  if (cols != 0 && rows > UINT64_MAX / cols) return false;
  count = rows * cols;
  return count <= static_cast<uint64_t>(SIZE_MAX);
}

// A value-initialised array of count elements, or nullptr when the size
// overflows, memory is short or a test asked for a failure. count 0 gives nullptr.
template <class T>
T* alloc_array(uint64_t count) noexcept {
  size_t bytes = 0;
  if (count == 0 || !checked_byte_size(count, sizeof(T), bytes)) return nullptr;
  if (alloc_detail::take_injected_failure()) return nullptr;
  // The nothrow form: a refused request gives null also where the runtime
  // (a sanitizer with allocator_may_return_null) would end the program
  // instead of throwing.
  try {
    return new (std::nothrow) T[static_cast<size_t>(count)]();
  } catch (...) {
    return nullptr;
  }
}

// The same without value-initialisation, for buffers that are filled at once.
template <class T>
T* alloc_array_uninit(uint64_t count) noexcept {
  size_t bytes = 0;
  if (count == 0 || !checked_byte_size(count, sizeof(T), bytes)) return nullptr;
  if (alloc_detail::take_injected_failure()) return nullptr;
  try {
    return new (std::nothrow) T[static_cast<size_t>(count)];
  } catch (...) {
    return nullptr;
  }
}

template <class T>
void free_array(T*& p) noexcept {
  delete[] p;
  p = nullptr;
}

// Test hook: the next n allocations through this helper fail; 0 turns it off.
// Not for use outside tests.
void alloc_fail_next(int n) noexcept;
// Test hook: allocation number k (1-based) from now fails, the others succeed.
void alloc_fail_nth(int k) noexcept;
// How many allocations went through the helper since start (for tests that
// look for the right failure point).
uint64_t alloc_count() noexcept;
