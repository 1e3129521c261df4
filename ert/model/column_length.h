#pragma once
// Elements an array really holds: 0 for an array without storage.
#include <cstdint>

#include "core/dyn_array.h"

template <class T>
uint64_t length_of(const DynArray<T>& a) noexcept {
  return a.has_data() ? a.count : 0;
}

// Element i of a value column; a row past its end has no value (0).
inline double value_or_unset(const DoubleArray& column, uint64_t i) noexcept {
  return i < length_of(column) ? column.data[i] : 0.0;
}
