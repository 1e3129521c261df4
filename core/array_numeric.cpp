// Element-wise arithmetic, conversions and small numeric helpers on arrays.
#include <algorithm>
#include <cmath>

#include "core/dyn_array.h"

namespace {

// Both limits are powers of two and exact as doubles. The largest uint64 is not: it would round up
// to 2^64, so the upper limit has to be tested with >=.
constexpr double kTwoPow63 = 9223372036854775808.0;
constexpr double kTwoPow64 = 18446744073709551616.0;

// Truncation toward zero into 64 bits without undefined conversions:
// negative values wrap as signed integers, NaN and out-of-range give -1.
int64_t truncate_to_uint64_bits(double v) noexcept {
  if (std::isnan(v) || v >= kTwoPow64 || v < -kTwoPow63) return -1;
  // Converting a double of -1 or less to an unsigned type is undefined, so negatives take the
  // signed route: -2.7 gives -2.
  if (v < 0.0) return static_cast<int64_t>(v);
  // From 2^63 upwards the result keeps the unsigned bits and looks negative as int64_t.
  return static_cast<int64_t>(static_cast<uint64_t>(v));
}

// A new array of f(element) for every element of a; empty when a is empty
// or the result cannot be allocated.
template <class Out, class In, class F>
DynArray<Out> map_array(const DynArray<In>& a, F f) noexcept {
  DynArray<Out> out;
  // A failed resize ends here, before anything is written to out.
  if (!a.has_data() || !out.resize(a.count)) return out;
  for (uint64_t i = 0; i < a.count; ++i) out.data[i] = f(a.data[i]);
  return out;
}

// f applied to every element of a consumed array, in place.
template <class F>
DoubleArray map_in_place(DoubleArray values, F f) noexcept {
  // The array comes in by value and its own block is reused, so nothing is allocated here; callers
  // pass it with std::move to avoid a copy.
  for (uint64_t i = 0; values.has_data() && i < values.count; ++i) values.data[i] = f(values.data[i]);
  return values;
}

}  // namespace

// Fills the array with n values from a to b, both included, each truncated to a whole number: a =
// 0, b = 10, n = 5 has step 2.5 and gives 0, 2, 5, 7, 10. A false return means the resize failed.
template <class T>
bool DynArray<T>::linspace(uint64_t a, uint64_t b, uint64_t n) noexcept requires Int64Kind<T> {
  if (!resize(n)) return false;
  if (n == 0) return true;
  // One value has no step (n - 1 would be a zero divisor), and equal ends need none; fill also
  // keeps a exact where a double could not.
  if (n == 1 || a == b) {
    fill(static_cast<int64_t>(a));
    return true;
  }
  // The difference is taken in double, so b may lie below a and the step is then negative; in
  // unsigned arithmetic it would wrap.
  const double start = static_cast<double>(a);
  const double step = (static_cast<double>(b) - start) / static_cast<double>(n - 1);
  for (uint64_t i = 0; i < n; ++i) data[i] = truncate_to_uint64_bits(static_cast<double>(i) * step + start);
  return true;
}

template <class T>
DynArray<T> DynArray<T>::plus_scalar_copy(double x) const noexcept requires DoubleKind<T> {
  return map_array<double>(*this, [x](double v) { return v + x; });
}

template <class T>
DynArray<T> DynArray<T>::minus_scalar_copy(double x) const noexcept requires DoubleKind<T> {
  return map_array<double>(*this, [x](double v) { return v - x; });
}

// Multiplies by the reciprocal, so the last bit can differ from a true division. For x = 0 the
// reciprocal is infinite, and an element 0 becomes NaN.
template <class T>
DynArray<T> DynArray<T>::divided_copy(double x) const noexcept requires DoubleKind<T> {
  const double reciprocal = 1.0 / x;
  return map_array<double>(*this, [reciprocal](double v) { return v * reciprocal; });
}

template <class T>
DynArray<T> DynArray<T>::plus_scalar(double x, DynArray values) noexcept requires DoubleKind<T> {
  return map_in_place(std::move(values), [x](double v) { return x + v; });
}

// The scalar stands on the left: x = 10 turns 3 into 7. Use minus_scalar_copy for element minus
// scalar.
template <class T>
DynArray<T> DynArray<T>::scalar_minus(double x, DynArray values) noexcept requires DoubleKind<T> {
  return map_in_place(std::move(values), [x](double v) { return x - v; });
}

// Again scalar over element; an element 0 gives an infinity, or NaN when x is 0 as well.
template <class T>
DynArray<T> DynArray<T>::divide_scalar(double x, DynArray values) noexcept requires DoubleKind<T> {
  return map_in_place(std::move(values), [x](double v) { return x / v; });
}

template <class T>
DynArray<T> DynArray<T>::abs_consuming(DynArray values) noexcept requires DoubleKind<T> {
  return map_in_place(std::move(values), [](double v) { return std::fabs(v); });
}

template <class T>
void DynArray<T>::add_in_place(const DynArray& other) noexcept requires DoubleKind<T> {
  // The shorter length of the two, or 0 when other is empty; elements past it stay as they are.
  const uint64_t n = other.has_data() && count > other.count ? other.count : (other.has_data() ? count : 0);
  for (uint64_t i = 0; i < n; ++i) data[i] += other.data[i];
}

// The result holds unsigned values in int64_t elements: 3.9 gives 3, while -1.0 and NaN both give
// -1, the unset index.
template <class T>
Int64Array DynArray<T>::to_uint64() const noexcept requires DoubleKind<T> {
  return map_array<int64_t>(*this, truncate_to_uint64_bits);
}

// Reads the elements as unsigned, so -1 becomes 2^64 and not -1.0. to_uint64 turns that value back
// into -1.
template <class T>
DoubleArray DynArray<T>::to_double_array() const noexcept requires Int64Kind<T> {
  return map_array<double>(*this, [](int64_t v) { return static_cast<double>(static_cast<uint64_t>(v)); });
}

template <class T>
DynArray<T> DynArray<T>::to_zero_based() const noexcept requires Int64Kind<T> {
  // Unsigned arithmetic: 0 wraps to the unset index -1.
  return map_array<int64_t>(*this, [](int64_t v) { return static_cast<int64_t>(static_cast<uint64_t>(v) - 1); });
}

// The reverse of to_zero_based: the unset index -1 wraps back to 0.
template <class T>
DynArray<T> DynArray<T>::to_one_based() const noexcept requires Int64Kind<T> {
  return map_array<int64_t>(*this, [](int64_t v) { return static_cast<int64_t>(static_cast<uint64_t>(v) + 1); });
}

template <class T>
bool DynArray<T>::has_data_values() const noexcept requires DoubleKind<T> {
  // An array of zeros only, or of -1 only, counts as holding no values; a mixture of the two does
  // count.
  if (equal_int_mask(0).all_set()) return false;
  if (equal_int_mask(-1).all_set()) return false;
  return true;
}

template <class T>
DynArray<T> DynArray<T>::unique_with_tolerance(const DynArray& values, double tolerance) noexcept
    requires DoubleKind<T> {
  DynArray out;
  if (!values.has_data()) return out;
  double* kept = alloc_array_uninit<double>(values.count);
  if (kept == nullptr) return out;
  uint64_t k = 0;
  for (uint64_t i = 0; i < values.count; ++i) {
    const double v = values.data[i];
    bool near = false;
    for (uint64_t j = 0; j < k && !near; ++j) near = std::fabs(v - kept[j]) <= tolerance;
    if (!near) kept[k++] = v;
  }
  out.adopt(kept, values.count);
  out.keep_first(k);
  return out;
}

template bool Int64Array::linspace(uint64_t, uint64_t, uint64_t) noexcept;
template DoubleArray DoubleArray::plus_scalar_copy(double) const noexcept;
template DoubleArray DoubleArray::minus_scalar_copy(double) const noexcept;
template DoubleArray DoubleArray::divided_copy(double) const noexcept;
template DoubleArray DoubleArray::plus_scalar(double, DoubleArray) noexcept;
template DoubleArray DoubleArray::scalar_minus(double, DoubleArray) noexcept;
template DoubleArray DoubleArray::divide_scalar(double, DoubleArray) noexcept;
template DoubleArray DoubleArray::abs_consuming(DoubleArray) noexcept;
template void DoubleArray::add_in_place(const DoubleArray&) noexcept;
template Int64Array DoubleArray::to_uint64() const noexcept;
template DoubleArray Int64Array::to_double_array() const noexcept;
template Int64Array Int64Array::to_zero_based() const noexcept;
template Int64Array Int64Array::to_one_based() const noexcept;
template bool DoubleArray::has_data_values() const noexcept;
template DoubleArray DoubleArray::unique_with_tolerance(const DoubleArray&, double) noexcept;

// The strict comparison lets the first of equally near values win. The result is also 0 for an
// empty array or when no distance is finite, so callers check for emptiness before using it as an
// index.
uint64_t nearest_value_index(const DoubleArray& values, double x) noexcept {
  uint64_t best = 0;
  double best_distance = INFINITY;
  for (uint64_t i = 0; values.has_data() && i < values.count; ++i) {
    const double d = std::fabs(values.data[i] - x);
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

DoubleArray scale_array(const DoubleArray& values, double x) noexcept {
  return map_array<double>(values, [x](double v) { return v * x; });
}

// Least-squares line through the points: x = 1, 2, 3 and y = 3, 5, 7 have means 2 and 5, sxy = 4
// and sxx = 2, hence slope 2 and intercept 1. On failure both outputs are 0.
bool linear_regression(const DoubleArray& x, const DoubleArray& y, double& slope, double& intercept) noexcept {
  slope = 0.0;
  intercept = 0.0;
  if (x.count != y.count) return false;
  const uint64_t n = x.has_data() && y.has_data() ? x.count : 0;
  if (n == 0) return false;
  double sum_x = 0.0, sum_y = 0.0;
  for (uint64_t i = 0; i < n; ++i) {
    sum_x += x.data[i];
    sum_y += y.data[i];
  }
  const double mx = sum_x / static_cast<double>(n);
  const double my = sum_y / static_cast<double>(n);
  // The sums are taken about the means in a second pass, which loses fewer digits than raw sums
  // when the values are large and close together.
  double sxy = 0.0, sxx = 0.0;
  for (uint64_t i = 0; i < n; ++i) {
    sxy += (x.data[i] - mx) * (y.data[i] - my);
    sxx += (x.data[i] - mx) * (x.data[i] - mx);
  }
  // All x are equal, as with a single point: the line would be vertical and the division by zero.
  if (sxx == 0.0) return false;
  slope = sxy / sxx;
  intercept = my - slope * mx;
  return true;
}

namespace {

// Sorts the points by x (y follows) and keeps the first of every run of
// equal x values; false when an allocation fails.
bool sorted_distinct_points(DoubleArray& x, DoubleArray& y) noexcept {
  Int64Array order;
  x = DoubleArray::sorted_copy(std::move(x), order);
  if (!x.has_data()) return false;
  // order holds the sorting permutation of x; applying it to y keeps each pair together.
  y = y.gather_by_index(order);
  if (!y.has_data()) return false;
  // d is the number of points kept and never exceeds i, so the compaction in place overwrites no
  // point still to be read.
  uint64_t d = 1;
  for (uint64_t i = 1; i < x.count; ++i) {
    if (x.data[i] == x.data[i - 1]) continue;
    x.data[d] = x.data[i];
    y.data[d] = y.data[i];
    ++d;
  }
  x.keep_first(d);
  y.keep_first(d);
  return true;
}

}  // namespace

// The arrays come in by value because x and y are sorted and shortened here. The result is empty
// when there is nothing to interpolate, the lengths differ, fewer than two distinct x remain or
// memory is short.
DoubleArray interpolate_linear(DoubleArray queries, DoubleArray x, DoubleArray y) noexcept {
  DoubleArray out;
  if (!queries.has_data() || !x.has_data() || x.count != y.count) return out;
  if (!sorted_distinct_points(x, y) || x.count < 2 || !out.resize(queries.count)) return out;
  const uint64_t d = x.count;
  // The segment of a query is the first whose end is at or past it (the
  // last for a query past them all or not a number). With no NaN among the
  // knots they ascend and bisection finds it: a GPS track of many missing
  // fixes asked the walk once per fix.
  bool ascending = true;
  // Bisection needs ordered knots, and a NaN among them breaks the order; the linear walk below
  // then takes over.
  for (uint64_t k = 0; k < d && ascending; ++k) ascending = !std::isnan(x.data[k]);
  for (uint64_t q = 0; q < queries.count; ++q) {
    const double v = queries.data[q];
    uint64_t g = 0;
    if (!ascending) {
      while (g < d - 2 && !(x.data[g + 1] >= v)) ++g;
    } else if (std::isnan(v)) {
      // Picks the last segment, as the walk would; lower_bound would stop at the first. The result
      // is NaN in either case.
      g = d - 2;
    } else {
      // The search starts at knot 1, so end is at least 1 and end - 1 cannot wrap. With knots 0,
      // 10, 20 a query 10 gives end 1 and segment 0; a query 25 gives end 3, which the limit d - 2
      // turns into segment 1.
      const uint64_t end = static_cast<uint64_t>(std::lower_bound(x.data + 1, x.data + d, v) - x.data);
      g = std::min(end - 1, d - 2);
    }
    // Queries outside the knots are extrapolated along the first or last segment: the points (0,
    // 0) and (10, 100) give 120 at 12. Distinct ascending knots keep the divisor from being zero.
    out.data[q] = y.data[g] + (y.data[g + 1] - y.data[g]) / (x.data[g + 1] - x.data[g]) * (v - x.data[g]);
  }
  return out;
}

// An empty array counts as finite.
bool all_finite(const DoubleArray& values) noexcept {
  for (uint64_t i = 0; i < values.count; ++i)
    if (!std::isfinite(values.data[i])) return false;
  return true;
}

// Halves go towards plus infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
double round_half_up(double x) noexcept {
  const double f = std::floor(x);
  return x - f < 0.5 ? f : f + 1.0;
}

double round_to_significant_digits(double x, int n) noexcept {
  // Zero has no leading digit, and its logarithm would be minus infinity.
  if (x == 0.0) return x;
  const double b = std::fabs(x);
  // d is the decimal place of the last digit kept: 1234 with n = 2 gives d = 2 and e = 100, so
  // 12.34 is rounded to 12 and the result is 1200.
  const double d = std::floor(std::log10(b) - (n - 1));
  const double e = std::pow(10.0, d);
  const double r = round_half_up(b / e) * e;
  // The rounding was done on the magnitude, so both signs behave alike: with n = 2, 1250 gives
  // 1300 and -1250 gives -1300.
  return x < 0.0 ? -r : r;
}
