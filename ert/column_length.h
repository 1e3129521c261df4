#pragma once
// Elements an array really holds: 0 for an array without storage.
#include <cstdint>

#include "core/dyn_array.h"

template <class T>
uint64_t length_of(const DynArray<T>& a) noexcept {
  return a.has_data() ? a.count : 0;
}
