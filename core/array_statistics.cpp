// Element-wise arithmetic and reductions over real and integer columns.
#include <cmath>

#include "core/dyn_array.h"

namespace {

// Elements a loop over `a` may visit.
template <class T>
uint64_t visited(const DynArray<T>& a) noexcept {
  // A count without storage gives 0, which keeps the loops off a null pointer.
  return a.has_data() ? a.count : 0;
}

template <class F>
void apply_in_place(DoubleArray& a, F f) noexcept {
  for (uint64_t i = 0; i < visited(a); ++i) a.data[i] = f(a.data[i]);
}

// other[i] = f(this[i], other[i]) over this array's count, then out = other.
template <class F>
bool combine_into(const DoubleArray& self, DoubleArray& out, DoubleArray other, F f) noexcept {
  // Elements of other beyond the shorter length pass through unchanged: {5} minus {1, 2} gives {4,
  // 2}.
  const uint64_t n = visited(self) < visited(other) ? visited(self) : visited(other);
  for (uint64_t i = 0; i < n; ++i) other.data[i] = f(self.data[i], other.data[i]);
  // out is written only after the loop has read self, so it may be the very array the method was
  // called on. If it cannot be resized, it ends empty.
  return out.assign(other);
}

template <class T>
bool greater(T a, T b) noexcept {
  if constexpr (std::is_same_v<T, int64_t>) {
    // Matches the order of the sorts, so the maximum of {-1, 3} is -1.
    return static_cast<uint64_t>(a) > static_cast<uint64_t>(b);
  } else {
    return a > b;
  }
}

// The first element, replaced only by one for which wins(element, best).
template <class T, class Wins>
T extreme(const DynArray<T>& a, Wins wins) noexcept {
  if (!a.has_data()) return T{};
  T best = a.data[0];
  for (uint64_t i = 1; i < a.count; ++i) {
    // wins is strict in both callers, so on a tie the earlier element stays.
    if (wins(a.data[i], best)) best = a.data[i];
  }
  return best;
}

}  // namespace

template <class T>
bool DynArray<T>::subtract(DynArray& out, DynArray other) const noexcept requires DoubleKind<T> {
  // The left operand is this array: {5, 7} with other {2, 3} gives {3, 4}.
  return combine_into(*this, out, std::move(other), [](double a, double b) { return a - b; });
}

template <class T>
bool DynArray<T>::add_into(DynArray& out, DynArray other) const noexcept requires DoubleKind<T> {
  return combine_into(*this, out, std::move(other), [](double a, double b) { return a + b; });
}

template <class T>
void DynArray<T>::add_scalar(double x) noexcept requires DoubleKind<T> {
  apply_in_place(*this, [x](double v) { return v + x; });
}

template <class T>
void DynArray<T>::subtract_scalar(double x) noexcept requires DoubleKind<T> {
  apply_in_place(*this, [x](double v) { return v - x; });
}

template <class T>
bool DynArray<T>::add_scalar_copy(DynArray& out, double x) const noexcept requires DoubleKind<T> {
  out = plus_scalar_copy(x);
  // An empty source rightly gives an empty copy, so emptiness alone is no failure; only a source
  // with data and a copy without it is.
  return out.has_data() == has_data();
}

template <class T>
bool DynArray<T>::subtract_scalar_copy(DynArray& out, double x) const noexcept requires DoubleKind<T> {
  out = minus_scalar_copy(x);
  // The same test as in add_scalar_copy: an empty source counts as success.
  return out.has_data() == has_data();
}

template <class T>
void DynArray<T>::scale_in_place(double x) noexcept requires DoubleKind<T> {
  apply_in_place(*this, [x](double v) { return v * x; });
}

template <class T>
void DynArray<T>::abs_in_place() noexcept requires DoubleKind<T> {
  apply_in_place(*this, [](double v) { return std::fabs(v); });
}

template <class T>
void DynArray<T>::round_values() noexcept requires DoubleKind<T> {
  // Halves do not go to the even neighbour: 2.5 becomes 3 and -2.5 becomes -3.
  apply_in_place(*this, [](double v) { return std::round(v); });
}

template <class T>
double DynArray<T>::sum() const noexcept requires DoubleKind<T> {
  double s = 0.0;
  // Floating-point addition depends on its order, so summing in another sequence could change the
  // last digits of the result, and of the mean built on it.
  for (uint64_t i = 0; i < visited(*this); ++i) s += data[i];
  return s;
}

template <class T>
double DynArray<T>::mean() const noexcept requires DoubleKind<T> {
  // Without this test, a count with null data would give 0 divided by the count, a plain 0 that
  // looks like a real mean.
  if (!has_data()) return NAN;
  return sum() / static_cast<double>(count);
}

template <class T>
double DynArray<T>::std_deviation() const noexcept requires DoubleKind<T> {
  // Also keeps count - 1 below from wrapping around at a count of 0.
  if (!has_data()) return NAN;
  // Needs a full pass of its own before the deviations are summed. For {1, 2, 3, 4} the mean is
  // 2.5, the squares add up to 5, and the root of 5 / 3 is about 1.291.
  const double m = mean();
  double s = 0.0;
  for (uint64_t i = 0; i < count; ++i) s += (data[i] - m) * (data[i] - m);
  // One element: 0 / 0, a NaN.
  return std::sqrt(s / static_cast<double>(count - 1));
}

template <class T>
T DynArray<T>::max_value() const noexcept requires(DoubleKind<T> || Int64Kind<T>) {
  return extreme(*this, [](T a, T best) { return greater(a, best); });
}

template <class T>
T DynArray<T>::min_value() const noexcept requires(DoubleKind<T> || Int64Kind<T>) {
  // Swapping the arguments turns greater into a strict less-than, unsigned for integers: the
  // minimum of {-1, 3} is 3.
  return extreme(*this, [](T a, T best) { return greater(best, a); });
}

// The definitions above are visible only in this source file, so other files link to these
// instantiations. Only the two extremes exist for integers as well.
template bool DoubleArray::subtract(DoubleArray&, DoubleArray) const noexcept;
template bool DoubleArray::add_into(DoubleArray&, DoubleArray) const noexcept;
template void DoubleArray::add_scalar(double) noexcept;
template void DoubleArray::subtract_scalar(double) noexcept;
template bool DoubleArray::add_scalar_copy(DoubleArray&, double) const noexcept;
template bool DoubleArray::subtract_scalar_copy(DoubleArray&, double) const noexcept;
template void DoubleArray::scale_in_place(double) noexcept;
template void DoubleArray::abs_in_place() noexcept;
template void DoubleArray::round_values() noexcept;
template double DoubleArray::sum() const noexcept;
template double DoubleArray::mean() const noexcept;
template double DoubleArray::std_deviation() const noexcept;
template double DoubleArray::max_value() const noexcept;
template double DoubleArray::min_value() const noexcept;
template int64_t Int64Array::max_value() const noexcept;
template int64_t Int64Array::min_value() const noexcept;
