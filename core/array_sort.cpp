// The sorts of the library: a heap sort whose placement of equal values is
// part of the results (permutations are compared across files and runs), and
// a stable merge ordering for the table windows' orderings by column.
#include <cmath>

#include "core/dyn_array.h"
#include "core/wstring.h"

namespace {

// Orders arrays in two ways. A heap sort rearranges the values in place and can carry a
// permutation along, while a bottom-up merge sort leaves the keys alone and returns an order of
// positions that the callers then gather through. Both rest on one comparison, to which the merge
// order adds a rule for NaN. Permutations are filled with 0..n-1 before sorting, so afterwards
// entry i names the row that value i came from.
template <class T>
bool sorts_before(const T& a, const T& b) noexcept {
  // The cast turns -1 into 18446744073709551615, so the unset index comes after every real index.
  if constexpr (std::is_same_v<T, int64_t>) {
    return static_cast<uint64_t>(a) < static_cast<uint64_t>(b);
  } else if constexpr (std::is_same_v<T, WString>) {
    // Code units as unsigned 16-bit values; a prefix comes first.
    return a.view() < b.view();
  } else {
    // For doubles, a NaN makes this false in both directions, so the heap sort treats it as equal
    // to whatever it meets.
    return a < b;
  }
}

// The order of the stable orderings: as sorts_before, with NaN after every
// number (NaNs are equal among themselves, so they keep their order).
template <class T>
bool orders_before(const T& a, const T& b) noexcept {
  if constexpr (std::is_same_v<T, double>) {
    // Testing a first settles the case of two NaNs as false, which makes them ties; the next line
    // then only sees a number against a NaN.
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
  }
  return sorts_before(a, b);
}

// Heap sort over positions 1..n (a[p - 1]); perm, when given, moves with the
// values.
template <class T>
void heap_sort_steps(T* a, int64_t* perm, uint64_t n) noexcept {
  // With n = 1 the loop would go straight to extraction and lower r to 0, stepping past its exit
  // at r == 1.
  if (n < 2) return;
  // Positions above n / 2 have no children and are heaps already. For n = 5, l starts at 3, and
  // positions 2 and 1 are sifted.
  uint64_t l = n / 2 + 1;
  uint64_t r = n;
  for (;;) {
    T t;
    int64_t tp = 0;
    if (l > 1) {
      --l;
      t = std::move(a[l - 1]);
      if (perm) tp = perm[l - 1];
    } else {
      // The heap is built: its largest value goes to position r, and the value displaced from
      // there is sifted down again from position 1.
      t = std::move(a[r - 1]);
      a[r - 1] = std::move(a[0]);
      if (perm) {
        tp = perm[r - 1];
        perm[r - 1] = perm[0];
      }
      --r;
      if (r == 1) {
        a[0] = std::move(t);
        if (perm) perm[0] = tp;
        return;
      }
    }
    uint64_t i = l;
    uint64_t j = 2 * l;
    while (j <= r) {
      // Takes the larger child, the left one on a tie. This and the strict test below fix where
      // equal values land: {7, 7} ends with the permutation {1, 0}. A non-strict comparison would
      // change the results.
      if (j < r && sorts_before(a[j - 1], a[j])) ++j;
      if (!sorts_before(t, a[j - 1])) break;
      a[i - 1] = std::move(a[j - 1]);
      if (perm) perm[i - 1] = perm[j - 1];
      i = j;
      j = 2 * j;
    }
    // Children moved up into the hole as the loop descended, so t is written once, where the hole
    // stopped.
    a[i - 1] = std::move(t);
    if (perm) perm[i - 1] = tp;
  }
}

// Positions 0..n-1 in the stable order of keys (a bottom-up merge sort);
// empty when memory runs out.
template <class T>
Int64Array stable_order(const T* keys, uint64_t n) noexcept {
  Int64Array order;
  if (n == 0 || !order.resize(n)) return order;
  order.iota();
  // Each pass merges from one buffer into the other, hence a second block of n positions.
  int64_t* spare = alloc_array_uninit<int64_t>(n);
  if (spare == nullptr) {
    order.release();
    return order;
  }
  int64_t* from = order.data;
  int64_t* to = spare;
  // Setting width to n once it exceeds n / 2 ends the loop without doubling past the range. For n
  // = 5 the widths are 1, 2 and 4.
  for (uint64_t width = 1; width < n; width = width > n / 2 ? n : 2 * width) {
    for (uint64_t lo = 0; lo < n; lo += 2 * width) {
      // Clamping to n handles a short tail: with n = 5, width = 1 and lo = 4, the right run is
      // empty and the last position is just copied.
      const uint64_t mid = lo + width < n ? lo + width : n;
      const uint64_t hi = mid + width < n ? mid + width : n;
      uint64_t a = lo, b = mid, k = lo;
      // Taking from the right only when strictly before keeps equal keys in order.
      while (a < mid && b < hi) to[k++] = orders_before(keys[from[b]], keys[from[a]]) ? from[b++] : from[a++];
      while (a < mid) to[k++] = from[a++];
      while (b < hi) to[k++] = from[b++];
    }
    std::swap(from, to);
  }
  // After an odd number of passes the result lies in the spare block; three passes for n = 5 are
  // such a case.
  if (from != order.data) std::memcpy(order.data, from, static_cast<size_t>(n) * sizeof(int64_t));
  free_array(spare);
  return order;
}

}  // namespace

template <class T>
void DynArray<T>::sort() noexcept requires(DoubleKind<T> || Int64Kind<T>) {
  if (has_data()) heap_sort_steps(data, static_cast<int64_t*>(nullptr), count);
}

template <class T>
bool DynArray<T>::sort_permutation(Int64Array& permutation) noexcept requires SortableKind<T> {
  const uint64_t n = has_data() ? count : 0;
  // Sized before any value moves, so a failure leaves the values in their old order.
  if (!permutation.resize(n)) return false;
  permutation.iota();
  if (n != 0) heap_sort_steps(data, permutation.data, n);
  return true;
}

template <class T>
DynArray<T> DynArray<T>::sorted_copy(DynArray values) noexcept requires(DoubleKind<T> || Int64Kind<T>) {
  values.sort();
  return values;
}

template <class T>
DynArray<T> DynArray<T>::sorted_copy(DynArray values, Int64Array& permutation) noexcept requires SortableKind<T> {
  if (!values.sort_permutation(permutation)) return DynArray();
  return values;
}

template <class T>
DynArray<T> DynArray<T>::sorted_with_index(DynArray values, Int64Array& permutation) noexcept
    requires(DoubleKind<T> || Int64Kind<T>) {
  return sorted_copy(std::move(values), permutation);
}

template <class T>
bool DynArray<T>::selection_sort_with_index(Int64Array& permutation) noexcept requires SortableKind<T> {
  const uint64_t n = has_data() ? count : 0;
  // An empty order from stable_order means failure below, so the empty array has to be answered
  // here.
  if (n < 2) {
    if (!permutation.resize(n)) return false;
    permutation.iota();
    return true;
  }
  Int64Array order = stable_order(data, n);
  if (!order.has_data()) return false;
  // The order and the sorted block both exist before either target is replaced, so a failure here
  // leaves both as they were.
  DynArray sorted = gather_by_index(order);
  if (!sorted.has_data()) return false;
  *this = std::move(sorted);
  permutation = std::move(order);
  return true;
}

template <class T>
double DynArray<T>::median(DynArray values) noexcept requires DoubleKind<T> {
  if (!values.has_data()) return 0.0;
  values.sort();
  // For {4, 1, 3, 2} this is index 2 of {1, 2, 3, 4}, which gives 3; the middle pair is not
  // averaged.
  return values.data[values.count / 2];
}

template <class T>
bool order_by_key(DynArray<T>& out, DynArray<T> values, Int64Array order, Int64Array& perm) noexcept
    requires SortableKind<T> {
  // values and order are already separate objects, so a caller may move the arrays behind out and
  // perm into them.
  out.release();
  perm.release();
  const uint64_t n = values.has_data() ? values.count : 0;
  if (n == 0) return true;
  Int64Array base;
  // The comparison is unsigned, so an entry of -1 disqualifies the order just as one beyond the
  // last row does.
  if (order.count == n && order.less_mask(n).all_set()) {
    values = values.gather_by_index(order);
    base = std::move(order);
  } else if (base.resize(n)) {
    base.iota();
  }
  if (!values.has_data() || !base.has_data()) return false;
  Int64Array sorted = stable_order(values.data, n);
  if (!sorted.has_data()) return false;
  out = values.gather_by_index(sorted);
  // sorted counts in pre-ordered positions, and base turns those into original rows. Values {20,
  // 10, 10} with order {2, 1, 0} give perm {2, 1, 0}; without the order they give {1, 2, 0}.
  perm = base.gather_by_index(sorted);
  if (!out.has_data() || !perm.has_data()) {
    out.release();
    perm.release();
    return false;
  }
  return true;
}

// The templates are defined in this source file, so other files can link only to the kinds
// instantiated here; a new kind needs its own line.
template void DoubleArray::sort() noexcept;
template void Int64Array::sort() noexcept;
template bool DoubleArray::sort_permutation(Int64Array&) noexcept;
template bool Int64Array::sort_permutation(Int64Array&) noexcept;
template bool ByteArray::sort_permutation(Int64Array&) noexcept;
template bool WStringArray::sort_permutation(Int64Array&) noexcept;
template DoubleArray DoubleArray::sorted_copy(DoubleArray) noexcept;
template Int64Array Int64Array::sorted_copy(Int64Array) noexcept;
template DoubleArray DoubleArray::sorted_copy(DoubleArray, Int64Array&) noexcept;
template Int64Array Int64Array::sorted_copy(Int64Array, Int64Array&) noexcept;
template ByteArray ByteArray::sorted_copy(ByteArray, Int64Array&) noexcept;
template WStringArray WStringArray::sorted_copy(WStringArray, Int64Array&) noexcept;
template DoubleArray DoubleArray::sorted_with_index(DoubleArray, Int64Array&) noexcept;
template Int64Array Int64Array::sorted_with_index(Int64Array, Int64Array&) noexcept;
template bool DoubleArray::selection_sort_with_index(Int64Array&) noexcept;
template bool Int64Array::selection_sort_with_index(Int64Array&) noexcept;
template bool ByteArray::selection_sort_with_index(Int64Array&) noexcept;
template bool WStringArray::selection_sort_with_index(Int64Array&) noexcept;
template double DoubleArray::median(DoubleArray) noexcept;
template bool order_by_key(DoubleArray&, DoubleArray, Int64Array, Int64Array&) noexcept;
template bool order_by_key(Int64Array&, Int64Array, Int64Array, Int64Array&) noexcept;
template bool order_by_key(ByteArray&, ByteArray, Int64Array, Int64Array&) noexcept;
template bool order_by_key(WStringArray&, WStringArray, Int64Array, Int64Array&) noexcept;
