#pragma once
// The numerical solver's work record for the whole run: its kinds, order
// and life cycle. What each member holds belongs to the solver.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"

// The nested block of the solver's work record.
struct SolverWorkArrays {
  uint64_t count = 0;
  DoubleArray arrays[8];

  // Count 0 and every array released.
  void clear() noexcept;
};

// The numerical solver's work record for the whole run; the meaning of the
// members belongs to the solver.
struct SolverWorkRecord {
  uint8_t first_flag = 0;
  Matrix first_matrix;
  Matrix second_matrix;
  uint8_t second_flag = 0;
  double point[3] = {0, 0, 0};
  uint64_t count = 0;
  DoubleArray arrays[15];
  SolverWorkArrays nested;
  Matrix last_matrix;

  SolverWorkRecord() noexcept = default;
  SolverWorkRecord(const SolverWorkRecord&) = delete;
  SolverWorkRecord& operator=(const SolverWorkRecord&) = delete;

  // Matrices and arrays released; flags, point and counts 0.
  void clear() noexcept;
  // Copies from shared (the program's record) both flags, the first two
  // matrices, the point, the count and the fifteen arrays; the nested block
  // and the last matrix are left as they are. false when a copy cannot be
  // allocated.
  bool copy_from_shared(const SolverWorkRecord& shared) noexcept;
};
