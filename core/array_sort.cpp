// The one sort of the library: a heap sort whose placement of equal values
// is part of the results (permutations are compared across files and runs).
#include "core/dyn_array.h"

namespace {

template <class T>
bool sorts_before(const T& a, const T& b) noexcept {
  if constexpr (std::is_same_v<T, int64_t>) {
    return static_cast<uint64_t>(a) < static_cast<uint64_t>(b);
  } else {
    return a < b;
  }
}

// Heap sort over positions 1..n (a[p - 1]); perm, when given, moves with the
// values.
template <class T>
void heap_sort(T* a, int64_t* perm, uint64_t n) noexcept {
  if (n < 2) return;
  uint64_t l = n / 2 + 1;
  uint64_t r = n;
  for (;;) {
    T t;
    int64_t tp = 0;
    if (l > 1) {
      --l;
      t = a[l - 1];
      if (perm) tp = perm[l - 1];
    } else {
      t = a[r - 1];
      a[r - 1] = a[0];
      if (perm) {
        tp = perm[r - 1];
        perm[r - 1] = perm[0];
      }
      --r;
      if (r == 1) {
        a[0] = t;
        if (perm) perm[0] = tp;
        return;
      }
    }
    uint64_t i = l;
    uint64_t j = 2 * l;
    while (j <= r) {
      if (j < r && sorts_before(a[j - 1], a[j])) ++j;
      if (!sorts_before(t, a[j - 1])) break;
      a[i - 1] = a[j - 1];
      if (perm) perm[i - 1] = perm[j - 1];
      i = j;
      j = 2 * j;
    }
    a[i - 1] = t;
    if (perm) perm[i - 1] = tp;
  }
}

}  // namespace

template <class T>
void DynArray<T>::sort() noexcept requires(DoubleKind<T> || Int64Kind<T>) {
  if (has_data()) heap_sort(data, static_cast<int64_t*>(nullptr), count);
}

template <class T>
bool DynArray<T>::sort_permutation(Int64Array& permutation) noexcept requires(DoubleKind<T> || Int64Kind<T>) {
  const uint64_t n = has_data() ? count : 0;
  if (!permutation.resize(n)) return false;
  for (uint64_t i = 0; i < n; ++i) permutation.data[i] = static_cast<int64_t>(i);
  if (n != 0) heap_sort(data, permutation.data, n);
  return true;
}

template <class T>
DynArray<T> DynArray<T>::sorted_copy(DynArray values) noexcept requires(DoubleKind<T> || Int64Kind<T>) {
  values.sort();
  return values;
}

template <class T>
DynArray<T> DynArray<T>::sorted_copy(DynArray values, Int64Array& permutation) noexcept
    requires(DoubleKind<T> || Int64Kind<T>) {
  if (!values.sort_permutation(permutation)) return DynArray();
  return values;
}

template <class T>
DynArray<T> DynArray<T>::sorted_with_index(DynArray values, Int64Array& permutation) noexcept
    requires(DoubleKind<T> || Int64Kind<T>) {
  return sorted_copy(std::move(values), permutation);
}

template <class T>
double DynArray<T>::median(DynArray values) noexcept requires DoubleKind<T> {
  if (!values.has_data()) return 0.0;
  values.sort();
  return values.data[values.count / 2];
}

template void DoubleArray::sort() noexcept;
template void Int64Array::sort() noexcept;
template bool DoubleArray::sort_permutation(Int64Array&) noexcept;
template bool Int64Array::sort_permutation(Int64Array&) noexcept;
template DoubleArray DoubleArray::sorted_copy(DoubleArray) noexcept;
template Int64Array Int64Array::sorted_copy(Int64Array) noexcept;
template DoubleArray DoubleArray::sorted_copy(DoubleArray, Int64Array&) noexcept;
template Int64Array Int64Array::sorted_copy(Int64Array, Int64Array&) noexcept;
template DoubleArray DoubleArray::sorted_with_index(DoubleArray, Int64Array&) noexcept;
template Int64Array Int64Array::sorted_with_index(Int64Array, Int64Array&) noexcept;
template double DoubleArray::median(DoubleArray) noexcept;
