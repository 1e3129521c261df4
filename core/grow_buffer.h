#pragma once
// GrowBuffer<T>: an append buffer {storage, used} over a DynArray whose
// count is the capacity. Capacity grows 0 -> 256 -> 512 -> 1024 ... so that
// element-by-element appends do not reallocate each time. Slots beyond used
// hold unspecified values. The holder owns the storage (released by the
// destructor or release()); copying is deleted, moves leave the source empty.
// Kinds in use: double (push_double), int64_t (push_int64), WString
// (push_wstring, which consumes its argument) and char16_t (token buffer).
#include <cstdint>
#include <utility>

#include "core/dyn_array.h"
#include "core/wstring.h"

template <class T>
struct GrowBuffer {
  static constexpr uint64_t kFirstCapacity = 256;

  DynArray<T> storage;
  uint64_t used = 0;

  GrowBuffer() noexcept = default;
  GrowBuffer(GrowBuffer&& other) noexcept : storage(std::move(other.storage)), used(other.used) { other.used = 0; }
  GrowBuffer& operator=(GrowBuffer&& other) noexcept {
    if (this != &other) {
      storage = std::move(other.storage);
      used = other.used;
      other.used = 0;
    }
    return *this;
  }

  uint64_t capacity() const noexcept { return storage.count; }

  // Appends v (consumed for record kinds); false with the buffer unchanged
  // when growing fails. The new slots are filled with copies of v.
  bool push(T v) noexcept {
    if (used >= storage.count) {
      const uint64_t more = storage.count == 0 ? kFirstCapacity : storage.count;
      if (!storage.push_n(v, more)) return false;
    }
    storage.data[used++] = std::move(v);
    return true;
  }
  bool push_double(double x) noexcept requires DoubleKind<T> { return push(x); }
  bool push_int64(int64_t v) noexcept requires Int64Kind<T> { return push(v); }
  bool push_wstring(WString s) noexcept requires std::same_as<T, WString> { return push(std::move(s)); }

  // A new array of the used elements (copies); empty when nothing was pushed.
  DynArray<T> used_part() const noexcept {
    if (used == 0) return DynArray<T>();
    return storage.head_copy(used - 1);
  }
  DynArray<T> to_array() const noexcept { return used_part(); }

  void release() noexcept {
    storage.release();
    used = 0;
  }
  // Back to an empty buffer (the storage is released, not kept for reuse).
  GrowBuffer& reset() noexcept {
    release();
    return *this;
  }
  bool is_empty() const noexcept { return used == 0; }
};
