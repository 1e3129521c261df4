#pragma once
// DynArray<T>: the growable array record {data, count} of every element kind.
//
// Ownership: the holder owns the storage and the destructor releases it (so
// does release() / destroy_array()). Copy construction and copy assignment are
// deleted: a copy is always a deep copy made by an operation (assign,
// copy_construct, slice, ...). Moves hand the storage over and leave the
// source empty, so records can be returned and stored.
//
// Empty: count 0 or data null. Operations that empty an array set count 0 and
// data null. Resizing discards the contents (same count keeps them) and sizes
// the block exactly; a resize that fails leaves the array empty and returns
// false. Appends and inserts first use the block's spare slots (capacity
// beyond count); when there are none they build a block half as large again
// (at least the new count), so element-by-element growth copies every element
// a bounded number of times. Appends, inserts and erases allocate before they
// change anything: on failure they return false and the array is unchanged.
// Producers return an empty array when an allocation fails.
// A parameter taken BY VALUE is CONSUMED: the caller passes std::move(x) or a
// temporary and must not use x afterwards (it is released on every path).
//
// Element kinds: ByteArray (masks, 1 = selected), ShortArray, DoubleArray,
// Int64Array (indices; ordered comparisons and sorts are UNSIGNED, -1 is the
// unset index), PointerArray, CharArray (narrow text, count includes the NUL).
// Arrays of records (WStringArray, MatrixArray, Int64ArrayArray) construct
// their elements empty when sized and release them one by one; the record
// element needs `bool assign(const T&)` (deep copy) and, for comparisons,
// `bool equals(const T&) const`.
//
// Mask, selection, sort and numeric operations are declared here and defined
// in array_masks.cpp, array_sort.cpp and array_numeric.cpp for the kinds they
// name. No operation throws; all storage comes from core/alloc.h.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "core/alloc.h"

template <class T>
struct DynArray;
struct WString;

using ByteArray = DynArray<uint8_t>;
using ShortArray = DynArray<uint16_t>;
using DoubleArray = DynArray<double>;
using Int64Array = DynArray<int64_t>;
using PointerArray = DynArray<void*>;
using CharArray = DynArray<char>;
using Int64ArrayArray = DynArray<Int64Array>;
// Groups of real columns (coordinate groups, column sets).
using ArrayOfArray64 = DynArray<DoubleArray>;
// Records copied as raw bytes, never constructed or destroyed one by one.
template <class T>
  requires std::is_trivially_copyable_v<T>
using PlainRecordArray = DynArray<T>;

template <class T>
concept DoubleKind = std::same_as<T, double>;
template <class T>
concept Int64Kind = std::same_as<T, int64_t>;
template <class T>
concept ByteKind = std::same_as<T, uint8_t>;
template <class T>
concept CharKind = std::same_as<T, char>;
template <class T>
concept WStringKind = std::same_as<T, WString>;
// The kinds the heap sort and the stable orderings handle.
template <class T>
concept SortableKind = DoubleKind<T> || Int64Kind<T> || ByteKind<T> || WStringKind<T>;
// The kinds whose elements are copied as raw 8-byte values.
template <class T>
concept Array64Kind = std::same_as<T, double> || std::same_as<T, int64_t> || std::same_as<T, void*>;

namespace dyn_detail {

template <class T>
inline constexpr bool kPlain = std::is_trivially_copyable_v<T>;

// A block for n elements: record elements are constructed empty, plain ones
// are left uninitialised because every caller fills them at once.
template <class T>
T* new_block(uint64_t n) noexcept {
  if constexpr (kPlain<T>) {
    return alloc_array_uninit<T>(n);
  } else {
    return alloc_array<T>(n);
  }
}

// Deep copy of one element; false when a record element could not be
// allocated (it is then left empty).
template <class T>
bool copy_element(T& dst, const T& src) noexcept {
  if constexpr (kPlain<T>) {
    dst = src;
    return true;
  } else {
    return dst.assign(src);
  }
}

template <class T>
bool copy_elements(T* dst, const T* src, uint64_t n) noexcept {
  if constexpr (kPlain<T>) {
    if (n != 0) std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(T));
    return true;
  } else {
    bool ok = true;
    for (uint64_t i = 0; i < n; ++i) ok = copy_element(dst[i], src[i]) && ok;
    return ok;
  }
}

template <class T>
void move_elements(T* dst, T* src, uint64_t n) noexcept {
  if constexpr (kPlain<T>) {
    if (n != 0) std::memmove(dst, src, static_cast<size_t>(n) * sizeof(T));
  } else {
    for (uint64_t i = 0; i < n; ++i) dst[i] = std::move(src[i]);
  }
}

// Equality used by the unique-value filters and masks: IEEE for doubles (a
// NaN equals nothing), exact for the other plain kinds, equals() for records.
template <class T>
bool same_element(const T& a, const T& b) noexcept {
  if constexpr (kPlain<T>) {
    return a == b;
  } else {
    return a.equals(b);
  }
}

}  // namespace dyn_detail

template <class T>
struct DynArray {
  T* data = nullptr;
  uint64_t count = 0;
  // Elements the block holds (0 without a block); never below count while
  // data is set. Slots beyond count are spare: plain ones hold unspecified
  // values, record ones are empty or hold values no longer counted.
  uint64_t capacity = 0;

  DynArray() noexcept = default;
  DynArray(const DynArray&) = delete;
  DynArray& operator=(const DynArray&) = delete;
  DynArray(DynArray&& other) noexcept : data(other.data), count(other.count), capacity(other.capacity) {
    other.data = nullptr;
    other.count = 0;
    other.capacity = 0;
  }
  DynArray& operator=(DynArray&& other) noexcept {
    if (this != &other) {
      release();
      data = other.data;
      count = other.count;
      capacity = other.capacity;
      other.data = nullptr;
      other.count = 0;
      other.capacity = 0;
    }
    return *this;
  }
  ~DynArray() { release(); }

  // ---- release, sizing, tests ----

  // count 0, storage released (record elements first), data null.
  void release() noexcept {
    T* p = data;
    data = nullptr;
    count = 0;
    capacity = 0;
    free_array(p);
  }

  // Takes over a block of n elements from alloc_array (null or n = 0: empty).
  void adopt(T* block, uint64_t n) noexcept {
    release();
    if (block == nullptr || n == 0) {
      free_array(block);
      return;
    }
    data = block;
    count = n;
    capacity = n;
  }

  bool has_data() const noexcept { return count != 0 && data != nullptr; }

  // The same number of elements (none without storage), pairwise equal as
  // the unique-value filters compare them (a NaN equals nothing).
  bool equals(const DynArray& other) const noexcept {
    const uint64_t n = has_data() ? count : 0;
    if (n != (other.has_data() ? other.count : 0)) return false;
    for (uint64_t i = 0; i < n; ++i) {
      if (!dyn_detail::same_element(data[i], other.data[i])) return false;
    }
    return true;
  }

  // Keeps the first k elements (k <= count) in a block of exactly k; when
  // that block cannot be allocated the longer block stays in use.
  void keep_first(uint64_t k) noexcept {
    if (k >= count) return;
    if (k == 0) {
      release();
      return;
    }
    T* block = dyn_detail::new_block<T>(k);
    if (block == nullptr) {
      count = k;  // delete[] still releases the whole block
      return;
    }
    dyn_detail::move_elements(block, data, k);
    adopt(block, k);
  }

  // Storage for n elements (record elements empty, plain ones zero). Same
  // count keeps storage and contents; otherwise the contents are discarded.
  bool resize(uint64_t n) noexcept {
    if (n == count) return true;
    release();
    if (n == 0) return true;
    T* p = alloc_array<T>(n);
    if (p == nullptr) return false;
    data = p;
    count = n;
    capacity = n;
    return true;
  }

  // Room for k more elements without a further allocation; the count and
  // the contents stay. A new block is half as large again as the current
  // one, or the new count when that is more. false, with the array
  // unchanged, when it cannot be allocated.
  bool make_room(uint64_t k) noexcept {
    if (k == 0 || (data != nullptr && k <= capacity - count)) return true;
    return grow_capacity(k);
  }

  T& operator[](uint64_t i) noexcept { return data[i]; }
  const T& operator[](uint64_t i) const noexcept { return data[i]; }

  // ---- access helpers (indices are not checked) ----

  uint64_t element_count() const noexcept { return count; }
  T* data_pointer() const noexcept { return data; }
  bool is_empty() const noexcept { return !has_data(); }
  T* element_pointer(uint64_t i) noexcept { return data + i; }
  const T* element_pointer(uint64_t i) const noexcept { return data + i; }
  // The element a places before the last one (a = 0: the last).
  T* element_from_end(uint64_t a) noexcept { return data + (count - 1 - a); }
  T* last() noexcept { return data + (count - 1); }
  // Exchanges storage and count with other.
  DynArray& swap(DynArray& other) noexcept {
    std::swap(data, other.data);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
    return *this;
  }
  // Same count keeps the block; another count discards the contents.
  bool reallocate(uint64_t n) noexcept { return resize(n); }
  void clear() noexcept { release(); }
  void destroy() noexcept { release(); }

  // ---- copy and assignment (the source is never consumed) ----

  // Resize to the source count and copy. false: the resize failed (the
  // target is empty) or a record element could not be copied (left empty).
  bool assign(const DynArray& source) noexcept {
    if (this == &source) return true;
    if (!source.has_data()) {
      release();
      return true;
    }
    if (!resize(source.count)) return false;
    return dyn_detail::copy_elements(data, source.data, count);
  }
  bool assign_values(const DynArray& source) noexcept { return assign(source); }

  // Copies this array's count elements from an array of the same count.
  bool copy_values(const DynArray& source) noexcept {
    if (this == &source) return true;
    if (!source.has_data()) {
      release();
      return true;
    }
    return dyn_detail::copy_elements(data, source.data, count);
  }

  // The target is emptied first, then becomes a copy of the source.
  bool copy_construct(const DynArray& source) noexcept {
    if (this == &source) return true;
    release();
    return assign(source);
  }

  // out becomes a copy of element i (record kinds).
  bool element_copy(T& out, uint64_t i) const noexcept { return dyn_detail::copy_element(out, data[i]); }

  // Narrow text from a NUL-terminated C text, NUL included; a null pointer
  // leaves the text as it was, a failed allocation leaves it empty.
  bool from_c_text(const char* text) noexcept requires CharKind<T> {
    if (text == nullptr) return true;
    const uint64_t n = std::strlen(text) + 1;
    if (!resize(n)) return false;
    std::memcpy(data, text, static_cast<size_t>(n));
    return true;
  }

  // ---- filling, slicing, reordering ----

  void fill(const T& v) noexcept {
    for (uint64_t i = 0; i < count; ++i) data[i] = v;
  }
  void fill_value(const T& v) noexcept { fill(v); }
  // Element i becomes i.
  void iota() noexcept requires Int64Kind<T> || DoubleKind<T> {
    for (uint64_t i = 0; i < count; ++i) data[i] = static_cast<T>(i);
  }
  void fill_indices() noexcept requires Int64Kind<T> { iota(); }

  // Copies of elements a..b inclusive; empty when b < a. 0 <= a <= b < count.
  DynArray slice(uint64_t a, uint64_t b) const noexcept {
    DynArray out;
    if (b < a || !has_data()) return out;
    const uint64_t n = b - a + 1;
    T* block = dyn_detail::new_block<T>(n);
    if (block == nullptr) return out;
    dyn_detail::copy_elements(block, data + a, n);
    out.adopt(block, n);
    return out;
  }
  // Elements 0..last inclusive.
  DynArray head_copy(uint64_t last) const noexcept { return slice(0, last); }
  // The first n + 1 elements.
  DynArray prefix(uint64_t n) const noexcept { return head_copy(n); }

  // Element i = copy of element index[i]; every index below count.
  DynArray gather_by_index(const Int64Array& index) const noexcept;

  void reverse() noexcept {
    if (!has_data()) return;
    for (uint64_t i = 0, j = count - 1; i < j; ++i, --j) std::swap(data[i], data[j]);
  }

  // ---- appending, inserting, erasing (false: unchanged) ----

  // Appends n copies of v.
  bool push_n(const T& v, uint64_t n) noexcept {
    if (n == 0) return true;
    if (!has_data()) {
      if (!resize(n)) return false;
      for (uint64_t i = 0; i < n; ++i) {
        if (!dyn_detail::copy_element(data[i], v)) {
          release();
          return false;
        }
      }
      return true;
    }
    return insert_copies(count, v, n);
  }
  bool push_back(const T& v) noexcept { return push_n(v, 1); }

  // Appends n copies of s; s is consumed on every path.
  bool append_copies(T s, uint64_t n) noexcept { return push_n(s, n); }

  // Inserts x before element pos (pos <= count).
  bool insert_value(uint64_t pos, const T& x) noexcept { return insert_copies(pos, x, 1); }

  // Inserts copies of all elements of other before element pos (pos <= count).
  bool insert_array_at(uint64_t pos, const DynArray& other) noexcept {
    if (!other.has_data()) return true;
    if (&other == this) return insert_own_copy(pos);
    const uint64_t k = other.count;
    if (!make_room(k)) return false;
    if constexpr (dyn_detail::kPlain<T>) {
      open_gap(pos, k);
      dyn_detail::copy_elements(data + pos, other.data, k);
    } else {
      for (uint64_t i = 0; i < k; ++i) {
        if (!dyn_detail::copy_element(data[count + i], other.data[i])) return drop_spare(i + 1);
      }
      move_into_place(pos, k);
    }
    count += k;
    return true;
  }

  // Copies of all elements of other after the last element.
  bool append_array(const DynArray& other) noexcept { return insert_array_at(count, other); }
  bool insert_array(uint64_t pos, const DynArray& other) noexcept { return insert_array_at(pos, other); }
  // n copies of v after the last element (an empty array is sized to n).
  bool append_repeated(const T& v, uint64_t n) noexcept { return push_n(v, n); }
  bool insert_at(uint64_t index, const T& v) noexcept { return insert_value(index, v); }

  // Removes the elements whose positions are listed (list is consumed); a
  // position may be listed twice, positions not below count (-1 among them)
  // name nothing. The kept elements keep their order; none kept: empty.
  // false on allocation failure, the array unchanged.
  bool remove_listed(Int64Array list) noexcept;

  // Removes element index (index < count); a one-element array becomes empty.
  bool erase_at(uint64_t index) noexcept {
    if (!has_data()) return true;
    if (count == 1) {
      release();
      return true;
    }
    T* block = dyn_detail::new_block<T>(count - 1);
    if (block == nullptr) return false;
    dyn_detail::move_elements(block, data, index);
    dyn_detail::move_elements(block + index, data + index + 1, count - index - 1);
    const uint64_t n = count - 1;
    adopt(block, n);
    return true;
  }

  // Record arrays: element 0 becomes m (consumed), the old elements follow.
  bool push_front_copy(T m) noexcept { return insert_moved(0, std::move(m)); }
  // Record arrays: m (consumed) is added at the end.
  bool append(T m) noexcept { return insert_moved(count, std::move(m)); }
  bool push_back_copy(T m) noexcept { return append(std::move(m)); }

  // A one-element array holding s (consumed); empty when allocation fails.
  static DynArray from_single(T s) noexcept {
    DynArray out;
    out.insert_moved(0, std::move(s));
    return out;
  }
  static DynArray single(T s) noexcept { return from_single(std::move(s)); }

  // ---- comparisons and distinct values ----

  // 1 where the element equals v (raw values for the plain kinds, exact texts
  // for strings); v is consumed when it is a record. Empty array: empty mask.
  ByteArray equal_to_mask(T v) const noexcept;

  // The first occurrence of every value in order of appearance; values is
  // consumed. Doubles compare by IEEE equality (every NaN stays), the other
  // plain kinds by identical values, records by equals().
  static DynArray unique_values(DynArray values) noexcept {
    DynArray out;
    if (!values.has_data()) return out;
    T* block = dyn_detail::new_block<T>(values.count);
    if (block == nullptr) return out;
    uint64_t kept = 0;
    for (uint64_t i = 0; i < values.count; ++i) {
      bool seen = false;
      for (uint64_t j = 0; j < kept && !seen; ++j) seen = dyn_detail::same_element(block[j], values.data[i]);
      if (!seen) block[kept++] = std::move(values.data[i]);
    }
    out.adopt(block, values.count);
    out.keep_first(kept);
    return out;
  }

  // ---- masks (array_masks.cpp) ----
  ByteArray equal_int_mask(int32_t v) const noexcept requires DoubleKind<T>;
  ByteArray equal_int_mask(uint64_t v) const noexcept requires DoubleKind<T>;
  // 1 where the element is not -1.0 (a NaN gives 1).
  ByteArray is_set_mask() const noexcept requires DoubleKind<T>;
  ByteArray not_equal_value_mask(int64_t v) const noexcept requires Int64Kind<T>;
  ByteArray not_minus_one_mask() const noexcept requires Int64Kind<T>;
  // 1 where the element is below v, both taken as unsigned (-1 never is).
  ByteArray less_mask(uint64_t v) const noexcept requires Int64Kind<T>;
  ByteArray equal_mask(uint8_t b) const noexcept requires ByteKind<T>;
  // Element-wise difference; empty when either is empty or counts differ.
  ByteArray not_equal_mask(const DynArray& other) const noexcept requires(DoubleKind<T> || Int64Kind<T>);
  bool any_set() const noexcept requires ByteKind<T>;
  bool all_set() const noexcept requires ByteKind<T>;
  // Positions of the non-zero bytes, increasing.
  Int64Array true_indices() const noexcept requires ByteKind<T>;
  Int64Array& true_indices_into(Int64Array& out) const noexcept requires ByteKind<T>;
  // 1 where the element is greater than 0 (a NaN gives 0).
  ByteArray positive_mask() const noexcept requires DoubleKind<T>;

  // ---- sorting (array_sort.cpp) ----
  // Ascending heap sort; integers compare as UNSIGNED (so -1 sorts last),
  // bytes as unsigned, texts by code unit (a prefix first, no case folding),
  // doubles with < (a NaN stays where the steps leave it). The placement of
  // equal values is fixed by the heap sort.
  void sort() noexcept requires(DoubleKind<T> || Int64Kind<T>);
  DynArray& heap_sort() noexcept requires(DoubleKind<T> || Int64Kind<T>) {
    sort();
    return *this;
  }
  // Sorts and sets permutation[i] = the position before sorting of the value
  // now at i (resized to the count when needed). When the permutation cannot
  // be sized the result is false and the array is left unsorted.
  bool sort_permutation(Int64Array& permutation) noexcept requires SortableKind<T>;
  bool sort_with_index(Int64Array& permutation) noexcept requires SortableKind<T> {
    return sort_permutation(permutation);
  }
  // values (consumed) sorted; with a permutation as sort_permutation.
  static DynArray sorted_copy(DynArray values) noexcept requires(DoubleKind<T> || Int64Kind<T>);
  static DynArray sorted_copy(DynArray values, Int64Array& permutation) noexcept requires SortableKind<T>;
  static DynArray sorted_with_index(DynArray values, Int64Array& permutation) noexcept
      requires(DoubleKind<T> || Int64Kind<T>);
  static DynArray sorted_copy_with_index(DynArray values, Int64Array& permutation) noexcept
      requires SortableKind<T> {
    return sorted_copy(std::move(values), permutation);
  }
  // Stable ascending sort with the permutation: equal values keep their
  // input order; NaN values go last, in input order. false, with values and
  // permutation unchanged, when memory runs out.
  bool selection_sort_with_index(Int64Array& permutation) noexcept requires SortableKind<T>;
  // The element at n / 2 after sorting (the upper middle for even n); 0 for
  // an empty array. values is consumed.
  static double median(DynArray values) noexcept requires DoubleKind<T>;

  // ---- element-wise arithmetic and reductions (array_statistics.cpp) ----
  // The loops run over this array's count; a second array must be at least
  // as long. Sums are accumulated in index order.

  // other (consumed) receives this[i] - other[i] (this[i] + other[i]); out
  // becomes a copy of it. false when the copy cannot be allocated.
  bool subtract(DynArray& out, DynArray other) const noexcept requires DoubleKind<T>;
  bool add_into(DynArray& out, DynArray other) const noexcept requires DoubleKind<T>;
  void add_scalar(double x) noexcept requires DoubleKind<T>;
  void subtract_scalar(double x) noexcept requires DoubleKind<T>;
  // out becomes a copy with x added (subtracted); false when it cannot be
  // allocated.
  bool add_scalar_copy(DynArray& out, double x) const noexcept requires DoubleKind<T>;
  bool subtract_scalar_copy(DynArray& out, double x) const noexcept requires DoubleKind<T>;
  void scale_in_place(double x) noexcept requires DoubleKind<T>;
  // Sign bit cleared: -0 becomes +0, a NaN stays a NaN.
  void abs_in_place() noexcept requires DoubleKind<T>;
  // Nearest integer, halves away from zero.
  void round_values() noexcept requires DoubleKind<T>;
  // 0 for an empty array.
  double sum() const noexcept requires DoubleKind<T>;
  // NaN for an empty array.
  double mean() const noexcept requires DoubleKind<T>;
  // Sample standard deviation (divided by count - 1): NaN for fewer than two.
  double std_deviation() const noexcept requires DoubleKind<T>;
  // From the first element on, an element wins only when strictly greater
  // (smaller): later NaNs never win, a NaN first element stays. Integers
  // compare as UNSIGNED. An empty array gives 0.
  T max_value() const noexcept requires(DoubleKind<T> || Int64Kind<T>);
  T min_value() const noexcept requires(DoubleKind<T> || Int64Kind<T>);

  // ---- comparison masks (array_masks.cpp) ----
  ByteArray equal_mask(double x) const noexcept requires DoubleKind<T>;
  // 1 where the element differs from x, a NaN on either side included.
  ByteArray not_equal_value_mask(double x) const noexcept requires DoubleKind<T>;
  // As not_equal_value_mask with v read as UNSIGNED (-1 is 2^64 as a real).
  ByteArray not_equal_int_mask(int64_t v) const noexcept requires DoubleKind<T>;
  ByteArray greater_equal_mask(double x) const noexcept requires DoubleKind<T>;
  ByteArray less_equal_mask(double x) const noexcept requires DoubleKind<T>;
  ByteArray negative_mask() const noexcept requires DoubleKind<T>;
  ByteArray non_positive_mask() const noexcept requires DoubleKind<T>;
  // Unsigned comparison.
  ByteArray greater_equal_mask(uint64_t v) const noexcept requires Int64Kind<T>;
  // Unsigned comparison.
  ByteArray less_equal_mask(uint64_t v) const noexcept requires Int64Kind<T>;
  // 1 where the element, converted to a double (signed), is <= x.
  ByteArray at_most_mask(double x) const noexcept requires Int64Kind<T>;
  // The length of this array; 1 where both bytes are non-zero. Empty when
  // other is shorter.
  ByteArray and_mask(const DynArray& other) const noexcept requires ByteKind<T>;
  // 1 where the bytes differ; empty when either is empty or counts differ.
  ByteArray differs_mask(const DynArray& other) const noexcept requires ByteKind<T>;

  // ---- numerics (array_numeric.cpp) ----
  // n integers evenly spaced from a to b (unsigned), each truncated toward
  // zero; false when the array cannot be sized.
  bool linspace(uint64_t a, uint64_t b, uint64_t n) noexcept requires Int64Kind<T>;
  // Copies with x added / subtracted / the reciprocal 1/x multiplied in.
  DynArray plus_scalar_copy(double x) const noexcept requires DoubleKind<T>;
  DynArray minus_scalar_copy(double x) const noexcept requires DoubleKind<T>;
  DynArray divided_copy(double x) const noexcept requires DoubleKind<T>;
  // values (consumed) with x added; x minus every element; x / every element
  // (IEEE: x / 0 is infinite); absolute values (sign bit cleared).
  static DynArray plus_scalar(double x, DynArray values) noexcept requires DoubleKind<T>;
  static DynArray scalar_minus(double x, DynArray values) noexcept requires DoubleKind<T>;
  static DynArray divide_scalar(double x, DynArray values) noexcept requires DoubleKind<T>;
  static DynArray abs_consuming(DynArray values) noexcept requires DoubleKind<T>;
  // Adds other[i] to element i (over the shorter of the two arrays).
  void add_in_place(const DynArray& other) noexcept requires DoubleKind<T>;
  // Every element truncated toward zero to an unsigned 64-bit integer.
  // Negative values wrap as signed integers (-1.0 gives the unset index -1);
  // NaN and values beyond the 64-bit range give -1.
  Int64Array to_uint64() const noexcept requires DoubleKind<T>;
  // Every element as a double, read as an UNSIGNED 64-bit integer
  // (-1 becomes 1.8446744073709552e19).
  DoubleArray to_double_array() const noexcept requires Int64Kind<T>;
  // Copies with 1 subtracted (0 becomes the unset index -1) / added.
  DynArray to_zero_based() const noexcept requires Int64Kind<T>;
  DynArray to_one_based() const noexcept requires Int64Kind<T>;
  // false when every element is 0 or every element is -1 (the unset
  // markers); true otherwise and for an empty array.
  bool has_data_values() const noexcept requires DoubleKind<T>;
  // The values that are not within tolerance (|v - k| <= tolerance) of a
  // value kept before them, in order of first appearance; a NaN is always
  // kept. values is read.
  static DynArray unique_with_tolerance(const DynArray& values, double tolerance) noexcept
      requires DoubleKind<T>;

 private:
  // Out of line: the one place that moves the elements to a larger block.
  // Keeping it out of the callers also keeps the compiler's size tracking of
  // the copies within one function.
  [[gnu::noinline]] bool grow_capacity(uint64_t k) noexcept {
    if (k > UINT64_MAX - count) return false;
    const uint64_t needed = count + k;
    const uint64_t grown = capacity > UINT64_MAX / 3 ? needed : capacity + capacity / 2;
    const uint64_t n = grown > needed ? grown : needed;
    T* block = dyn_detail::new_block<T>(n);
    if (block == nullptr) return false;
    const uint64_t kept = count;
    dyn_detail::move_elements(block, data, kept);
    adopt(block, n);
    count = kept;
    return true;
  }
  // Growing would move the block the copies are read from, so they are
  // read from a copy.
  [[gnu::noinline]] bool insert_own_copy(uint64_t pos) noexcept {
    const DynArray copy = slice(0, count - 1);
    return copy.has_data() && insert_array_at(pos, copy);
  }
  // Plain kinds: elements pos.. move up by k inside the block (room made).
  void open_gap(uint64_t pos, uint64_t k) noexcept {
    if (pos < count) {
      std::memmove(static_cast<void*>(data + pos + k), data + pos, static_cast<size_t>(count - pos) * sizeof(T));
    }
  }
  // Record kinds: the k new elements wait in the spare slots after count;
  // rotating puts them before element pos.
  void move_into_place(uint64_t pos, uint64_t k) noexcept {
    if (pos < count) std::rotate(data + pos, data + count, data + count + k);
  }
  // Record kinds: empties the first n spare slots after a copy failed there.
  bool drop_spare(uint64_t n) noexcept {
    for (uint64_t i = 0; i < n; ++i) data[count + i] = T();
    return false;
  }
  bool insert_copies(uint64_t pos, const T& v, uint64_t n) noexcept {
    if (!make_room(n)) return false;
    if constexpr (dyn_detail::kPlain<T>) {
      open_gap(pos, n);
      for (uint64_t i = 0; i < n; ++i) data[pos + i] = v;
    } else {
      for (uint64_t i = 0; i < n; ++i) {
        if (!dyn_detail::copy_element(data[count + i], v)) return drop_spare(i + 1);
      }
      move_into_place(pos, n);
    }
    count += n;
    return true;
  }
  bool insert_moved(uint64_t pos, T&& v) noexcept {
    if (!make_room(1)) return false;
    if constexpr (dyn_detail::kPlain<T>) {
      open_gap(pos, 1);
      data[pos] = std::move(v);
    } else {
      data[count] = std::move(v);
      move_into_place(pos, 1);
    }
    ++count;
    return true;
  }
};

template <class T>
DynArray<T> DynArray<T>::gather_by_index(const Int64Array& index) const noexcept {
  DynArray out;
  if (!index.has_data()) return out;
  T* block = dyn_detail::new_block<T>(index.count);
  if (block == nullptr) return out;
  for (uint64_t i = 0; i < index.count; ++i) {
    dyn_detail::copy_element(block[i], data[static_cast<uint64_t>(index.data[i])]);
  }
  out.adopt(block, index.count);
  return out;
}

template <class T>
ByteArray DynArray<T>::equal_to_mask(T v) const noexcept {
  ByteArray mask;
  if (!has_data() || !mask.resize(count)) return mask;
  for (uint64_t i = 0; i < count; ++i) {
    if constexpr (std::is_floating_point_v<T>) {
      // Raw 8-byte comparison, as for the integer kinds.
      mask.data[i] = std::memcmp(&data[i], &v, sizeof(T)) == 0 ? 1 : 0;
    } else {
      mask.data[i] = dyn_detail::same_element(data[i], v) ? 1 : 0;
    }
  }
  return mask;
}

template <class T>
bool DynArray<T>::remove_listed(Int64Array list) noexcept {
  if (!has_data()) return true;
  ByteArray keep;
  if (!keep.resize(count)) return false;
  keep.fill(1);
  for (uint64_t i = 0; list.has_data() && i < list.count; ++i) {
    const uint64_t p = static_cast<uint64_t>(list.data[i]);
    if (p < count) keep.data[p] = 0;
  }
  uint64_t kept = 0;
  for (uint64_t i = 0; i < count; ++i) kept += keep.data[i];
  if (kept == count) return true;
  if (kept == 0) {
    release();
    return true;
  }
  T* block = dyn_detail::new_block<T>(kept);
  if (block == nullptr) return false;
  uint64_t next = 0;
  for (uint64_t i = 0; i < count; ++i) {
    if (keep.data[i]) block[next++] = std::move(data[i]);
  }
  adopt(block, kept);
  return true;
}

// ---- free functions ----

// count 0, storage released, data null; harmless on an empty array.
template <class T>
void destroy_array(DynArray<T>& a) noexcept {
  a.release();
}

// An array holding the listed values (empty when allocation fails).
template <class T>
DynArray<T> make_array(std::initializer_list<T> values) noexcept {
  DynArray<T> out;
  if (values.size() == 0 || !out.resize(values.size())) return out;
  uint64_t i = 0;
  for (const T& v : values) out.data[i++] = v;
  return out;
}

// ---- selection and numerics on doubles (array_numeric.cpp) ----

// Position of the value nearest to x (the first on ties; NaN values are
// never nearest); 0 for an empty array.
uint64_t nearest_value_index(const DoubleArray& values, double x) noexcept;
// A copy with every element multiplied by x.
DoubleArray scale_array(const DoubleArray& values, double x) noexcept;
// Least-squares line y = slope * x + intercept. false, with slope and
// intercept 0, when the counts differ or x is constant (or empty).
bool linear_regression(const DoubleArray& x, const DoubleArray& y, double& slope, double& intercept) noexcept;
// y over x interpolated (and extrapolated along the end segments) at every
// query; of equal x values only the first in sorted order counts. All three
// are consumed; empty when fewer than 2 distinct x remain or no query.
DoubleArray interpolate_linear(DoubleArray queries, DoubleArray x, DoubleArray y) noexcept;
// floor(x) when x - floor(x) < 0.5, else floor(x) + 1.
double round_half_up(double x) noexcept;
// x rounded to n >= 1 significant decimal digits (0 stays 0).
double round_to_significant_digits(double x, int n) noexcept;
// Neither 0 nor -1, the two unset markers (a NaN counts as set).
inline bool is_set_value(double x) noexcept { return x != 0.0 && x != -1.0; }
// No element is infinite or NaN (true for an empty array).
bool all_finite(const DoubleArray& values) noexcept;

inline bool push_double(DoubleArray& a, double x, uint64_t n) noexcept { return a.push_n(x, n); }
inline bool push_int64(Int64Array& a, int64_t v, uint64_t n) noexcept { return a.push_n(v, n); }
inline bool push_byte(ByteArray& a, uint8_t b, uint64_t n) noexcept { return a.push_n(b, n); }

// Stable ordering of a key column: out receives the keys ascending (texts by
// code unit, integers unsigned, NaN keys last in their order) and perm[i] the
// row of out[i]. When order holds one entry per key it is a pre-order: the
// keys are first read through it and equal keys keep its order; otherwise it
// is ignored (so is an order naming a row beyond the keys). values and
// order are consumed; perm is sized to the key count.
// false when memory runs out (out and perm then empty).
template <class T>
bool order_by_key(DynArray<T>& out, DynArray<T> values, Int64Array order, Int64Array& perm) noexcept
    requires SortableKind<T>;
inline bool order_by_real_key(DoubleArray& out, DoubleArray values, Int64Array order, Int64Array& perm) noexcept {
  return order_by_key(out, std::move(values), std::move(order), perm);
}
inline bool order_by_uint64_key(Int64Array& out, Int64Array values, Int64Array order, Int64Array& perm) noexcept {
  return order_by_key(out, std::move(values), std::move(order), perm);
}
inline bool order_by_byte_key(ByteArray& out, ByteArray values, Int64Array order, Int64Array& perm) noexcept {
  return order_by_key(out, std::move(values), std::move(order), perm);
}
