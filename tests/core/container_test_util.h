#pragma once
// Small helpers for the container tests.
#include <vector>

#include "core/alloc.h"
#include "core/dyn_array.h"

template <class T>
std::vector<T> values_of(const DynArray<T>& a) {
  return a.has_data() ? std::vector<T>(a.data, a.data + a.count) : std::vector<T>();
}

// Clears any injected allocation failure a test left armed.
struct NoInjectedFailures {
  ~NoInjectedFailures() {
    alloc_fail_next(0);
    alloc_fail_nth(0);
  }
};
