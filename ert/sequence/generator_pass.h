#pragma once
// What the sequence generators share: position arithmetic that cannot
// overflow unnoticed, and the rows of one generator pass, collected one by
// one and handed to a table in one piece through add_generator_quadrupoles.
#include <cstdint>
#include <span>

#include "core/grow_buffer.h"
#include "ert/model/electrode_table.h"
#include "ert/model/quadrupole_table.h"

// A signed number of positions; far once a step overflowed, and then
// beyond any grid or cable.
struct Steps {
  int64_t v = 0;
  bool far = false;
};

inline Steps steps(int64_t v) { return {v, false}; }

inline Steps operator+(Steps x, int64_t c) {
  Steps r{0, x.far};
  if (!r.far) r.far = __builtin_add_overflow(x.v, c, &r.v);
  return r;
}

inline Steps operator+(Steps x, Steps y) {
  Steps r{0, x.far || y.far};
  if (!r.far) r.far = __builtin_add_overflow(x.v, y.v, &r.v);
  return r;
}

inline Steps operator-(Steps x, int64_t c) {
  Steps r{0, x.far};
  if (!r.far) r.far = __builtin_sub_overflow(x.v, c, &r.v);
  return r;
}

inline Steps operator*(Steps x, uint64_t a) {
  Steps r{0, x.far || a > static_cast<uint64_t>(INT64_MAX)};
  if (!r.far) r.far = __builtin_mul_overflow(x.v, static_cast<int64_t>(a), &r.v);
  return r;
}

// The next start position after h stepping by s, or end when that would
// reach or pass end (without overflowing).
inline uint64_t next_start(uint64_t h, uint64_t s, uint64_t end) { return s > end - h ? end : h + s; }

// The elements of a parameter list (none for an empty list).
template <class T>
std::span<const T> list_view(const DynArray<T>& a) {
  return a.has_data() ? std::span<const T>(a.data, static_cast<size_t>(a.count)) : std::span<const T>();
}

// The rows of one pass: ids unnumbered, skip 0, every value 0, K from the
// electrode positions.
class GeneratorPass {
 public:
  explicit GeneratorPass(ElectrodeTable& electrodes) noexcept : electrodes_(electrodes) {}

  // One row; -1 is the electrode at infinity of that role.
  void add(int64_t a, int64_t b, int64_t m, int64_t n) noexcept;

  // Appends the rows to out (none: out unchanged). false with "Error:
  // Memory" reported when a row could not be kept or the rows cannot be
  // appended; out is then unchanged.
  bool hand_over(QuadrupoleTable& out) noexcept;

 private:
  ElectrodeTable& electrodes_;
  GrowBuffer<int64_t> a_, b_, m_, n_;
  GrowBuffer<double> k_;
  bool failed_ = false;
};
