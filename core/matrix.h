#pragma once
// BasicMatrix<T>: the matrix record {data, count, rows, cols}, column-major:
// element (r, c) is data[r + c * rows]; a column is a contiguous run of rows
// elements. The first two fields are the DynArray<T> that holds the block.
// Kinds: Matrix (double), Int64Matrix (64-bit integers), ByteMatrix (masks),
// WStringMatrix (text cells; elements constructed empty, copied deeply).
//
// Empty: rows or cols 0, or no data. A failed resize and every release leave
// rows, cols and count at 0. Ownership as for DynArray: the holder owns the
// block, the destructor releases it, copies are explicit (assign,
// copy_construct), moves leave the source empty, a parameter taken BY VALUE
// is CONSUMED. Appends build the new block first and leave the matrix
// unchanged when that fails. rows * cols is checked for overflow.
//
// MatrixArray is a DynArray<Matrix> (elements constructed empty, released
// one by one): resize, copy_construct, assign, slice, gather_by_index,
// push_front_copy(m), append(m) are the DynArray operations.
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/dyn_array.h"
#include "core/wstring.h"

template <class T>
struct BasicMatrix;

using Matrix = BasicMatrix<double>;
using Int64Matrix = BasicMatrix<int64_t>;
using ByteMatrix = BasicMatrix<uint8_t>;
using WStringMatrix = BasicMatrix<WString>;
using MatrixArray = DynArray<Matrix>;

template <class T>
struct BasicMatrix : DynArray<T> {
  using DynArray<T>::data;
  using DynArray<T>::count;
  uint64_t rows = 0;
  uint64_t cols = 0;

  BasicMatrix() noexcept = default;
  BasicMatrix(BasicMatrix&& other) noexcept : DynArray<T>(std::move(other)), rows(other.rows), cols(other.cols) {
    other.rows = 0;
    other.cols = 0;
  }
  BasicMatrix& operator=(BasicMatrix&& other) noexcept {
    if (this != &other) {
      DynArray<T>::operator=(std::move(other));
      rows = other.rows;
      cols = other.cols;
      other.rows = 0;
      other.cols = 0;
    }
    return *this;
  }

  // ---- sizing, release, tests ----

  // Block of rows * cols elements (contents discarded; the same count keeps
  // the block); false with the matrix empty when it cannot be allocated.
  bool resize(uint64_t new_rows, uint64_t new_cols) noexcept {
    uint64_t n = 0;
    if (!checked_element_count(new_rows, new_cols, n) || !DynArray<T>::resize(n)) {
      release();
      return false;
    }
    rows = new_rows;
    cols = new_cols;
    return true;
  }

  void release() noexcept {
    DynArray<T>::release();
    rows = 0;
    cols = 0;
  }

  bool is_empty() const noexcept { return rows == 0 || cols == 0 || data == nullptr; }
  bool has_data() const noexcept { return !is_empty(); }

  T& at(uint64_t r, uint64_t c) noexcept { return data[r + c * rows]; }
  const T& at(uint64_t r, uint64_t c) const noexcept { return data[r + c * rows]; }
  T* element_pointer(uint64_t r, uint64_t c) noexcept { return data + (r + c * rows); }
  uint64_t row_count() const noexcept { return rows; }
  uint64_t column_count() const noexcept { return cols; }

  // The DynArray forms would leave rows and cols behind.
  void clear() noexcept { release(); }
  void destroy() noexcept { release(); }
  BasicMatrix& swap(BasicMatrix& other) noexcept {
    DynArray<T>::swap(other);
    std::swap(rows, other.rows);
    std::swap(cols, other.cols);
    return *this;
  }

  // ---- copy and assignment (the source is never consumed) ----

  // Resize to the source's shape, then copy_values.
  bool assign(const BasicMatrix& source) noexcept {
    if (this == &source) return true;
    if (!resize(source.rows, source.cols)) return false;
    return copy_values(source);
  }

  // Copies every element (r, c) of an equally shaped source, reading the
  // source with its own row count; nothing when this matrix is empty.
  bool copy_values(const BasicMatrix& source) noexcept {
    if (is_empty() || this == &source) return true;
    bool ok = true;
    for (uint64_t c = 0; c < cols; ++c) {
      ok = dyn_detail::copy_elements(data + c * rows, source.data + c * source.rows, rows) && ok;
    }
    return ok;
  }

  // The target becomes a copy of all of the source's values with its row and
  // column counts. A source without elements gives a copy with the same
  // counts and no values; a failed allocation leaves the target empty.
  bool copy_construct(const BasicMatrix& source) noexcept {
    if (this == &source) return true;
    release();
    if (source.count == 0 || source.data == nullptr) {
      if (source.count == 0) {
        rows = source.rows;
        cols = source.cols;
      }
      return true;
    }
    T* block = dyn_detail::new_block<T>(source.count);
    if (block == nullptr) return false;
    const bool ok = dyn_detail::copy_elements(block, source.data, source.count);
    this->adopt(block, source.count);
    rows = source.rows;
    cols = source.cols;
    return ok;
  }

  void fill(const T& x) noexcept { DynArray<T>::fill(x); }

  // A new 1 x 1 matrix holding v.
  static BasicMatrix single(T v) noexcept {
    BasicMatrix out;
    if (out.resize(1, 1)) out.data[0] = std::move(v);
    return out;
  }

  // ---- rows and columns ----

  // Copies of (r, 0), (r, 1), ...
  DynArray<T> get_row(uint64_t r) const noexcept {
    DynArray<T> out;
    if (is_empty() || !out.resize(cols)) return out;
    for (uint64_t c = 0; c < cols; ++c) dyn_detail::copy_element(out.data[c], at(r, c));
    return out;
  }

  // Copies of (0, c), (1, c), ...
  DynArray<T> column_to_array(uint64_t c) const noexcept {
    if (is_empty()) return DynArray<T>();
    return DynArray<T>::slice(c * rows, c * rows + rows - 1);
  }
  DynArray<T> first_column() const noexcept { return column_to_array(0); }

  // Writes values into row r when it holds exactly cols elements; false
  // (matrix unchanged) otherwise.
  bool set_row(uint64_t r, const DynArray<T>& values) noexcept {
    if (values.count != cols || !values.has_data() || is_empty()) return false;
    for (uint64_t c = 0; c < cols; ++c) dyn_detail::copy_element(at(r, c), values.data[c]);
    return true;
  }

  // Writes values into row r from column 0 on; values longer than a row
  // write only the first cols.
  void assign_row(uint64_t r, const DynArray<T>& values) noexcept {
    for (uint64_t c = 0; c < values.count && c < cols; ++c) dyn_detail::copy_element(at(r, c), values.data[c]);
  }

  // Writes values into column c when it holds exactly rows elements.
  bool set_column(uint64_t c, const DynArray<T>& values) noexcept {
    if (values.count != rows || !values.has_data() || is_empty()) return false;
    dyn_detail::copy_elements(data + c * rows, values.data, rows);
    return true;
  }

  // ---- growing ----

  // One row at the bottom holding values (one per column; values is read).
  // An empty matrix becomes 1 x values.count. Fewer values than columns are
  // refused (false, unchanged).
  bool append_row(const DynArray<T>& values) noexcept {
    if (is_empty()) {
      if (!resize(1, values.count)) return false;
      dyn_detail::copy_elements(data, values.data, values.count);
      return true;
    }
    if (values.count < cols || values.data == nullptr) return false;
    BasicMatrix grown;
    if (!grown.resize(rows + 1, cols)) return false;
    for (uint64_t c = 0; c < cols; ++c) dyn_detail::copy_element(grown.at(rows, c), values.data[c]);
    move_columns_into(grown, 0);
    *this = std::move(grown);
    return true;
  }

  // One column at the right holding values (one per row); values is consumed.
  // An empty matrix becomes values.count x 1. Fewer values than rows are
  // refused (false, unchanged).
  bool append_column(DynArray<T> values) noexcept {
    if (is_empty()) {
      if (!resize(values.count, 1)) return false;
      dyn_detail::move_elements(data, values.data, values.count);
      return true;
    }
    if (values.count < rows || values.data == nullptr) return false;
    BasicMatrix grown;
    if (!grown.resize(rows, cols + 1)) return false;
    dyn_detail::move_elements(grown.data + cols * rows, values.data, rows);
    move_columns_into(grown, 0);
    *this = std::move(grown);
    return true;
  }

  // The rows of other below these rows; other is read. Nothing changes (true)
  // when other is empty; an empty target becomes a copy of other (false when
  // that resize fails). A column count different from this one is refused
  // (false, unchanged). Allocation failure: false, unchanged.
  bool append_matrix_rows(const BasicMatrix& other) noexcept {
    if (is_empty()) return assign(other);
    if (other.is_empty()) return true;
    if (other.cols != cols) return false;
    BasicMatrix grown;
    if (!grown.resize(rows + other.rows, cols)) return false;
    bool ok = true;
    for (uint64_t c = 0; c < cols; ++c) {
      ok = dyn_detail::copy_elements(grown.data + c * grown.rows + rows, other.data + c * other.rows, other.rows) && ok;
    }
    if (!ok) return false;
    move_columns_into(grown, 0);
    *this = std::move(grown);
    return true;
  }

  // The columns of other right of these columns; other is read. Nothing
  // changes (true) when other is empty; an empty target becomes a copy of
  // other. A row count different from this one is refused (false,
  // unchanged). Allocation failure: false, unchanged.
  bool append_matrix_columns(const BasicMatrix& other) noexcept {
    if (is_empty()) return assign(other);
    if (other.is_empty()) return true;
    if (other.rows != rows) return false;
    BasicMatrix grown;
    if (!grown.resize(rows, cols + other.cols)) return false;
    if (!dyn_detail::copy_elements(grown.data + cols * rows, other.data, other.rows * other.cols)) return false;
    move_columns_into(grown, 0);
    *this = std::move(grown);
    return true;
  }

  // Every element becomes its base-10 logarithm.
  void log10_in_place() noexcept requires DoubleKind<T> {
    for (uint64_t i = 0; i < count; ++i) data[i] = std::log10(data[i]);
  }

  // m with the rows of other added below; m is consumed. When the append
  // fails the result is m as it was.
  static BasicMatrix with_appended_rows(BasicMatrix m, const BasicMatrix& other) noexcept {
    m.append_matrix_rows(other);
    return m;
  }

  // ---- extracting and flattening ----

  // Rows r0..r1 and columns c0..c1 inclusive as a new matrix.
  BasicMatrix sub_matrix(uint64_t r0, uint64_t r1, uint64_t c0, uint64_t c1) const noexcept {
    BasicMatrix out;
    if (is_empty() || r1 < r0 || c1 < c0) return out;
    if (!out.resize(r1 - r0 + 1, c1 - c0 + 1)) return out;
    for (uint64_t c = 0; c < out.cols; ++c) {
      dyn_detail::copy_elements(out.data + c * out.rows, data + (c0 + c) * rows + r0, out.rows);
    }
    return out;
  }

  // The rows named by index, in its order; indices not below rows (unsigned,
  // so -1 never qualifies) are skipped; index is consumed. No valid index
  // gives an empty matrix.
  BasicMatrix gather_rows(Int64Array index) const noexcept {
    BasicMatrix out;
    if (is_empty() || !index.has_data()) return out;
    const ByteArray valid = index.less_mask(rows);
    uint64_t k = 0;
    for (uint64_t i = 0; i < valid.count; ++i) k += valid.data[i];
    if (k == 0 || !out.resize(k, cols)) return out;
    uint64_t next = 0;
    for (uint64_t i = 0; i < index.count; ++i) {
      if (!valid.data[i]) continue;
      const uint64_t r = static_cast<uint64_t>(index.data[i]);
      for (uint64_t c = 0; c < cols; ++c) dyn_detail::copy_element(out.at(next, c), at(r, c));
      ++next;
    }
    return out;
  }

  // out becomes rows 0..r and columns 0..c (r < rows, c < cols).
  bool top_left_block(BasicMatrix& out, uint64_t r, uint64_t c) const noexcept {
    out = sub_matrix(0, r, 0, c);
    return !out.is_empty();
  }

  // A 1 x n (as_row) or n x 1 matrix of the values; empty when there are
  // none or memory runs out.
  static bool from_array(BasicMatrix& out, const DynArray<T>& values, bool as_row) noexcept {
    out.release();
    if (!values.has_data() || !out.resize(as_row ? 1 : values.count, as_row ? values.count : 1)) return false;
    return dyn_detail::copy_elements(out.data, values.data, values.count);
  }

  // The matrix with row (consumed, one value per column) inserted as row
  // index (index <= rows); an empty matrix becomes 1 x the row's length.
  // false, unchanged, when index > rows or memory runs out.
  bool insert_row(uint64_t index, DynArray<T> row) noexcept {
    if (index > rows) return false;
    if (rows == 0 || is_empty()) return append_row(row);
    if (row.count < cols || row.data == nullptr) return false;
    BasicMatrix grown;
    if (!grown.resize(rows + 1, cols)) return false;
    for (uint64_t c = 0; c < cols; ++c) {
      T* to = grown.data + c * grown.rows;
      T* from = data + c * rows;
      dyn_detail::move_elements(to, from, index);
      to[index] = std::move(row.data[c]);
      dyn_detail::move_elements(to + index + 1, from + index, rows - index);
    }
    *this = std::move(grown);
    return true;
  }

  // Removes row index; the last row empties the matrix. false, unchanged,
  // when index >= rows or memory runs out.
  bool remove_row(uint64_t index) noexcept {
    if (index >= rows) return false;
    if (rows == 1) {
      release();
      return true;
    }
    return keep_rows_where([index](uint64_t r) { return r != index; });
  }

  // Removes every listed row (list consumed; a row may be listed twice).
  // false, unchanged, when a listed row is not below rows or memory runs out.
  bool remove_listed_rows(Int64Array list) noexcept {
    ByteArray listed;
    if (!listed.resize(rows)) return false;
    listed.fill(0);
    for (uint64_t i = 0; list.has_data() && i < list.count; ++i) {
      const uint64_t r = static_cast<uint64_t>(list.data[i]);
      if (r >= rows) return false;
      listed.data[r] = 1;
    }
    return keep_rows_where([&listed](uint64_t r) { return listed.data[r] == 0; });
  }

  // In place: a cols x rows block with (c, r) = the old (r, c).
  bool transpose() noexcept {
    if (is_empty()) return true;
    BasicMatrix t;
    if (!t.resize(cols, rows)) return false;
    for (uint64_t c = 0; c < cols; ++c) {
      for (uint64_t r = 0; r < rows; ++r) t.at(c, r) = std::move(at(r, c));
    }
    *this = std::move(t);
    return true;
  }

  // All elements in storage order, column after column.
  DynArray<T> to_array() const noexcept {
    if (is_empty()) return DynArray<T>();
    return DynArray<T>::slice(0, rows * cols - 1);
  }

  // All elements row after row.
  DynArray<T> to_row_major_array() const noexcept {
    DynArray<T> out;
    if (is_empty() || !out.resize(rows * cols)) return out;
    for (uint64_t r = 0; r < rows; ++r) {
      for (uint64_t c = 0; c < cols; ++c) dyn_detail::copy_element(out.data[r * cols + c], at(r, c));
    }
    return out;
  }

  // ---- arithmetic and masks ----

  void subtract_scalar(T x) noexcept {
    for (uint64_t i = 0; i < count; ++i) data[i] -= x;
  }
  // m with x subtracted from (added to) every element; m is consumed.
  static BasicMatrix minus_scalar(BasicMatrix m, T x) noexcept {
    m.subtract_scalar(x);
    return m;
  }
  static BasicMatrix plus_scalar(BasicMatrix m, T x) noexcept {
    for (uint64_t i = 0; i < m.count; ++i) m.data[i] += x;
    return m;
  }

  // Extremes over all elements with the rule of DynArray::max_value (a
  // later NaN never wins); 0 for an empty matrix.
  T max_value() const noexcept requires DoubleKind<T> {
    return is_empty() ? T{} : DynArray<T>::max_value();
  }
  T min_value() const noexcept requires DoubleKind<T> {
    return is_empty() ? T{} : DynArray<T>::min_value();
  }

  // A real matrix of the source's shape, each integer read as UNSIGNED (-1
  // becomes 2^64 as a real); empty when memory runs out.
  static bool from_int64_matrix(BasicMatrix& out, const BasicMatrix<int64_t>& source) noexcept
      requires DoubleKind<T> {
    out.release();
    if (source.is_empty()) return true;
    DoubleArray values = source.to_double_array();
    if (!values.has_data()) return false;
    static_cast<DynArray<T>&>(out).swap(values);
    out.rows = source.rows;
    out.cols = source.cols;
    return true;
  }

  // 1 where the element is <= 0; an empty matrix gives 1 x 1 holding 0.
  bool non_positive_mask(ByteMatrix& out) const noexcept requires DoubleKind<T>;

  // Shapes differ: 1 x 1 holding 1. Same shape but empty: 1 x 1 holding 0.
  // Otherwise 1 where the elements differ (a NaN always differs).
  ByteMatrix not_equal_mask(const BasicMatrix& other) const noexcept;
  ByteMatrix not_equal_mask64(const BasicMatrix& other) const noexcept { return not_equal_mask(other); }

  // true when any element is non-zero; false for an empty matrix.
  bool any_set() const noexcept {
    if (is_empty()) return false;
    for (uint64_t i = 0; i < count; ++i) {
      if (data[i] != 0) return true;
    }
    return false;
  }

 private:
  // Keeps the rows for which keep(r) holds, in order; none kept empties the
  // matrix. false, unchanged, when memory runs out.
  template <class Keep>
  bool keep_rows_where(Keep keep) noexcept {
    uint64_t kept = 0;
    for (uint64_t r = 0; r < rows; ++r) kept += keep(r) ? 1 : 0;
    if (kept == rows) return true;
    if (kept == 0) {
      release();
      return true;
    }
    BasicMatrix smaller;
    if (!smaller.resize(kept, cols)) return false;
    for (uint64_t c = 0; c < cols; ++c) {
      uint64_t next = 0;
      for (uint64_t r = 0; r < rows; ++r) {
        if (keep(r)) smaller.at(next++, c) = std::move(at(r, c));
      }
    }
    *this = std::move(smaller);
    return true;
  }

  // The old columns (moved, not copied) into rows first_row.. of grown.
  void move_columns_into(BasicMatrix& grown, uint64_t first_row) noexcept {
    for (uint64_t c = 0; c < cols; ++c) {
      dyn_detail::move_elements(grown.data + c * grown.rows + first_row, data + c * rows, rows);
    }
  }
};

template <class T>
ByteMatrix BasicMatrix<T>::not_equal_mask(const BasicMatrix& other) const noexcept {
  ByteMatrix mask;
  if (rows != other.rows || cols != other.cols) {
    if (mask.resize(1, 1)) mask.data[0] = 1;
    return mask;
  }
  if (is_empty() || other.is_empty()) {
    if (mask.resize(1, 1)) mask.data[0] = 0;
    return mask;
  }
  if (!mask.resize(rows, cols)) return mask;
  for (uint64_t i = 0; i < count; ++i) mask.data[i] = data[i] != other.data[i] ? 1 : 0;
  return mask;
}

template <class T>
bool BasicMatrix<T>::non_positive_mask(ByteMatrix& out) const noexcept requires DoubleKind<T> {
  out.release();
  if (is_empty()) {
    if (!out.resize(1, 1)) return false;
    out.data[0] = 0;
    return true;
  }
  if (!out.resize(rows, cols)) return false;
  for (uint64_t i = 0; i < count; ++i) out.data[i] = data[i] <= 0.0 ? 1 : 0;
  return true;
}

inline void destroy_matrix(Matrix& m) noexcept { m.release(); }
inline void destroy_wstring_matrix(WStringMatrix& m) noexcept { m.release(); }
// Releases every matrix of the array, then its storage.
inline void free_record_matrix(MatrixArray& a) noexcept { a.release(); }
