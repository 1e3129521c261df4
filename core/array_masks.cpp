// Masks over arrays and the positions they select.
#include "core/dyn_array.h"

namespace {

// A mask with pred(i) at every position of an array of n elements; empty
// for n = 0 or when the mask cannot be allocated.
template <class Pred>
ByteArray mask_of(uint64_t n, Pred pred) noexcept {
  ByteArray mask;
  // A failed resize returns the same empty mask as an empty array, so callers that must tell the
  // two apart compare the mask's length with the array's.
  if (n == 0 || !mask.resize(n)) return mask;
  for (uint64_t i = 0; i < n; ++i) mask.data[i] = pred(i) ? 1 : 0;
  return mask;
}

}  // namespace

// Each int32 value has an exact double, so the comparison is exact. A NaN element matches nothing.
template <class T>
ByteArray DynArray<T>::equal_int_mask(int32_t v) const noexcept requires DoubleKind<T> {
  const double x = static_cast<double>(v);
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] == x; });
}

// Above 2^53 the conversion rounds: v = 9007199254740993 is compared as 9007199254740992.0. The
// largest uint64 becomes 2^64 and does not match an element of -1.0.
template <class T>
ByteArray DynArray<T>::equal_int_mask(uint64_t v) const noexcept requires DoubleKind<T> {
  const double x = static_cast<double>(v);
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] == x; });
}

// The marker for an unset value is exactly -1.0. A NaN differs from it and therefore counts as
// set.
template <class T>
ByteArray DynArray<T>::is_set_mask() const noexcept requires DoubleKind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] != -1.0; });
}

template <class T>
ByteArray DynArray<T>::positive_mask() const noexcept requires DoubleKind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] > 0.0; });
}

// Compares as signed numbers, unlike less_mask and its relatives with a uint64_t limit.
template <class T>
ByteArray DynArray<T>::not_equal_value_mask(int64_t v) const noexcept requires Int64Kind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] != v; });
}

template <class T>
ByteArray DynArray<T>::not_minus_one_mask() const noexcept requires Int64Kind<T> {
  return not_equal_value_mask(-1);
}

// Elements are read as unsigned, so the unset index -1 is the largest number and is below no
// limit: with v = 10 the elements 3, -1, 12 give 1, 0, 0.
template <class T>
ByteArray DynArray<T>::less_mask(uint64_t v) const noexcept requires Int64Kind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return static_cast<uint64_t>(data[i]) < v; });
}

// Compares the byte itself: b = 1 does not match an element 2, although any_set and and_mask take
// both as set.
template <class T>
ByteArray DynArray<T>::equal_mask(uint8_t b) const noexcept requires ByteKind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] == b; });
}

// Arrays of different length give an empty mask, not a mask of ones. Both any_set and all_set are
// false for it, so a caller has to compare the lengths itself.
template <class T>
ByteArray DynArray<T>::not_equal_mask(const DynArray& other) const noexcept requires(DoubleKind<T> || Int64Kind<T>) {
  const bool comparable = has_data() && other.has_data() && count == other.count;
  // != is true for a NaN on either side.
  return mask_of(comparable ? count : 0, [&](uint64_t i) { return data[i] != other.data[i]; });
}

template <class T>
bool DynArray<T>::any_set() const noexcept requires ByteKind<T> {
  for (uint64_t i = 0; has_data() && i < count; ++i) {
    if (data[i] != 0) return true;
  }
  return false;
}

// An empty array gives false, not the true that "no element is zero" would suggest. A mask that
// could not be allocated therefore never passes as all set.
template <class T>
bool DynArray<T>::all_set() const noexcept requires ByteKind<T> {
  if (!has_data()) return false;
  for (uint64_t i = 0; i < count; ++i) {
    if (data[i] == 0) return false;
  }
  return true;
}

// Lists the positions of the nonzero bytes in ascending order: 0, 1, 0, 1 gives 1, 3. The previous
// content of out is dropped first, so after a failed allocation out is empty and not stale.
template <class T>
Int64Array& DynArray<T>::true_indices_into(Int64Array& out) const noexcept requires ByteKind<T> {
  out.release();
  if (!has_data()) return out;
  // Sized for the worst case, every byte set, which saves a counting pass. The block is
  // uninitialised, and only its first k entries get written.
  int64_t* block = alloc_array_uninit<int64_t>(count);
  if (block == nullptr) return out;
  uint64_t k = 0;
  for (uint64_t i = 0; i < count; ++i) {
    if (data[i] != 0) block[k++] = static_cast<int64_t>(i);
  }
  // The block is handed over with its full allocated length and only then cut to the k entries
  // written; without the cut, uninitialised values would count as positions.
  out.adopt(block, count);
  out.keep_first(k);
  return out;
}

template <class T>
Int64Array DynArray<T>::true_indices() const noexcept requires ByteKind<T> {
  Int64Array out;
  true_indices_into(out);
  return out;
}

template <class T>
ByteArray DynArray<T>::equal_mask(double x) const noexcept requires DoubleKind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] == x; });
}

template <class T>
ByteArray DynArray<T>::not_equal_value_mask(double x) const noexcept requires DoubleKind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] != x; });
}

// v is read as unsigned before it becomes a double: -1 turns into 2^64, so an element -1.0 is
// marked as different from it.
template <class T>
ByteArray DynArray<T>::not_equal_int_mask(int64_t v) const noexcept requires DoubleKind<T> {
  return not_equal_value_mask(static_cast<double>(static_cast<uint64_t>(v)));
}

// A NaN element gives 0 here and in less_equal_mask too, so neither mask is the complement of a
// strict comparison when NaN may occur.
template <class T>
ByteArray DynArray<T>::greater_equal_mask(double x) const noexcept requires DoubleKind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] >= x; });
}

template <class T>
ByteArray DynArray<T>::less_equal_mask(double x) const noexcept requires DoubleKind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] <= x; });
}

// Zero of either sign is not negative; non_positive_mask includes both zeros.
template <class T>
ByteArray DynArray<T>::negative_mask() const noexcept requires DoubleKind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] < 0.0; });
}

template <class T>
ByteArray DynArray<T>::non_positive_mask() const noexcept requires DoubleKind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return data[i] <= 0.0; });
}

// Unsigned as in less_mask: an element -1 is marked for every v.
template <class T>
ByteArray DynArray<T>::greater_equal_mask(uint64_t v) const noexcept requires Int64Kind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return static_cast<uint64_t>(data[i]) >= v; });
}

// Unsigned as well: an element -1 is left out unless v is the largest uint64.
template <class T>
ByteArray DynArray<T>::less_equal_mask(uint64_t v) const noexcept requires Int64Kind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return static_cast<uint64_t>(data[i]) <= v; });
}

// Here the elements keep their sign, so -1 is marked for x = 0, which less_equal_mask would not
// do. Elements beyond 2^53 are rounded by the conversion to double.
template <class T>
ByteArray DynArray<T>::at_most_mask(double x) const noexcept requires Int64Kind<T> {
  return mask_of(has_data() ? count : 0, [&](uint64_t i) { return static_cast<double>(data[i]) <= x; });
}

// The result has the length of this array. A longer other is accepted and its tail ignored; a
// shorter one gives an empty mask, because its missing entries could not be read.
template <class T>
ByteArray DynArray<T>::and_mask(const DynArray& other) const noexcept requires ByteKind<T> {
  const uint64_t n = has_data() ? count : 0;
  if ((other.has_data() ? other.count : 0) < n) return ByteArray();
  return mask_of(n, [&](uint64_t i) { return data[i] != 0 && other.data[i] != 0; });
}

// Compares raw bytes, so 1 and 2 differ although both count as set. Unequal lengths give an empty
// mask.
template <class T>
ByteArray DynArray<T>::differs_mask(const DynArray& other) const noexcept requires ByteKind<T> {
  const bool comparable = has_data() && other.has_data() && count == other.count;
  return mask_of(comparable ? count : 0, [&](uint64_t i) { return data[i] != other.data[i]; });
}

// The template bodies stand in this source file, so other sources can link only to the
// instantiations listed here. A new mask method needs its own line, for the element type its
// requires clause admits.
template ByteArray DoubleArray::equal_mask(double) const noexcept;
template ByteArray DoubleArray::not_equal_value_mask(double) const noexcept;
template ByteArray DoubleArray::not_equal_int_mask(int64_t) const noexcept;
template ByteArray DoubleArray::greater_equal_mask(double) const noexcept;
template ByteArray DoubleArray::less_equal_mask(double) const noexcept;
template ByteArray DoubleArray::negative_mask() const noexcept;
template ByteArray DoubleArray::non_positive_mask() const noexcept;
template ByteArray Int64Array::greater_equal_mask(uint64_t) const noexcept;
template ByteArray ByteArray::differs_mask(const ByteArray&) const noexcept;
template ByteArray Int64Array::less_equal_mask(uint64_t) const noexcept;
template ByteArray Int64Array::at_most_mask(double) const noexcept;
template ByteArray ByteArray::and_mask(const ByteArray&) const noexcept;
template ByteArray DoubleArray::equal_int_mask(int32_t) const noexcept;
template ByteArray DoubleArray::equal_int_mask(uint64_t) const noexcept;
template ByteArray DoubleArray::is_set_mask() const noexcept;
template ByteArray DoubleArray::positive_mask() const noexcept;
template ByteArray Int64Array::not_equal_value_mask(int64_t) const noexcept;
template ByteArray Int64Array::not_minus_one_mask() const noexcept;
template ByteArray Int64Array::less_mask(uint64_t) const noexcept;
template ByteArray ByteArray::equal_mask(uint8_t) const noexcept;
template ByteArray DoubleArray::not_equal_mask(const DoubleArray&) const noexcept;
template ByteArray Int64Array::not_equal_mask(const Int64Array&) const noexcept;
template bool ByteArray::any_set() const noexcept;
template bool ByteArray::all_set() const noexcept;
template Int64Array& ByteArray::true_indices_into(Int64Array&) const noexcept;
template Int64Array ByteArray::true_indices() const noexcept;
