#pragma once
// Small helpers for the container tests.
#include <string>
#include <vector>

#include "core/alloc.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

template <class T>
std::vector<T> values_of(const DynArray<T>& a) {
  return a.has_data() ? std::vector<T>(a.data, a.data + a.count) : std::vector<T>();
}

inline std::vector<std::u16string> texts_of(const WStringArray& a) {
  std::vector<std::u16string> out;
  for (uint64_t i = 0; i < a.count; ++i) out.emplace_back(a.data[i].view());
  return out;
}

// An array holding the values of v (for tables of cases).
template <class T>
DynArray<T> array_of(const std::vector<T>& v) {
  DynArray<T> a;
  for (const T& x : v) a.push_back(x);
  return a;
}
inline DoubleArray doubles(const std::vector<double>& v) { return array_of(v); }
inline Int64Array int64s(const std::vector<int64_t>& v) { return array_of(v); }

// Clears any injected allocation failure a test left armed.
struct NoInjectedFailures {
  ~NoInjectedFailures() {
    alloc_fail_next(0);
    alloc_fail_nth(0);
  }
};
