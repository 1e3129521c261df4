#pragma once
// Arrays of the project's kinds from the vectors that table cases hold.
#include <vector>

#include "core/dyn_array.h"

inline DoubleArray doubles(const std::vector<double>& v) {
  DoubleArray a;
  a.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) a.data[i] = v[i];
  return a;
}

inline Int64Array ints(const std::vector<int64_t>& v) {
  Int64Array a;
  a.resize(v.size());
  for (size_t i = 0; i < v.size(); ++i) a.data[i] = v[i];
  return a;
}

template <class T>
std::vector<T> vec(const DynArray<T>& a) {
  return std::vector<T>(a.data, a.data + a.count);
}
