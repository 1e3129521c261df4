#pragma once
// Small record operations around the main tables: the solver's work record,
// the roughness trials per inversion iteration, masks and texts that the
// container library does not provide, a 2 x 2 grid of matrices, and the
// release of the run settings' lists.
//
// Equivalents the containers already give: a byte matrix's first column is
// ByteMatrix::first_column, a byte array's elements 0 .. last are
// ByteArray::head_copy(last), the top-left block of a matrix is
// Matrix::sub_matrix(0, last_row, 0, last_col), rows of an integer matrix
// are appended with Int64Matrix::append_matrix_rows, and a string is removed
// from a list with WStringArray::erase_at.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/matrix.h"
#include "core/wstring.h"
#include "ert/model/run_settings.h"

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

// One trial count per inversion iteration (n values): list[i] while i is
// within the list (the rough_trials_iter setting, consumed), its last
// element beyond. An empty list gives 4 for iteration 0 and then 1 for a
// simple inversion, 4 throughout otherwise; an unset simple_inversion counts
// as its default (not simple). Empty when memory runs out.
DoubleArray rough_trials_per_iteration(uint64_t n, Int64Array list, bool simple_value, bool simple_set) noexcept;

// Masks; 64-bit elements compare as unsigned where they are ordered. An
// empty array gives an empty mask, so does a failed allocation.
// 1 where the element, converted to a double, is <= x.
ByteArray at_most_mask(const Int64Array& a, double x) noexcept;
// 1 where the element is >= v.
ByteArray greater_equal_mask(const Int64Array& a, int64_t v) noexcept;
// 1 where the element is <= v.
ByteArray less_equal_mask(const Int64Array& a, int64_t v) noexcept;
// The length of a; 1 where both a and b are non-zero. Empty when b is shorter.
ByteArray and_mask(const ByteArray& a, const ByteArray& b) noexcept;
// 1 where a and b differ; empty when either is empty or the lengths differ.
ByteArray differs_mask(const ByteArray& a, const ByteArray& b) noexcept;

// A 2 x 2 grid of matrices.
struct MatrixGrid2x2 {
  MatrixArray matrices;
  uint64_t rows = 0;
  uint64_t cols = 0;

  // Four empty matrices, dimensions 2 x 2; false, grid emptied, when memory runs out.
  bool init() noexcept;
  // The matrices released, dimensions 0.
  void release() noexcept;
};

// true when a and b are equal after 'A'..'Z' became 'a'..'z' (nothing else
// is folded). Both are consumed.
bool equals_ignore_case(WString a, WString b) noexcept;
// text (consumed) with every blank, tab, CR and LF replaced by '_'.
WString underscore_blanks(WString text) noexcept;

// Releases the list and matrix values of the run settings at program exit.
void release_settings_lists(RunSettings& settings) noexcept;
