// Row editing, masks, extremes and conversions of the column-major matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/alloc.h"
#include "core/matrix.h"
#include "tests/core/container_test_util.h"

namespace matrix_ops_test {

namespace {

// A rows x cols matrix holding 10 * r + c at (r, c).
Matrix numbered(uint64_t rows, uint64_t cols) {
  Matrix m;
  m.resize(rows, cols);
  for (uint64_t r = 0; r < rows; ++r) {
    for (uint64_t c = 0; c < cols; ++c) m.at(r, c) = static_cast<double>(10 * r + c);
  }
  return m;
}

std::vector<double> row_of(const Matrix& m, uint64_t r) { return values_of(m.get_row(r)); }

TEST(MatrixOps, InsertRowAtEveryPosition) {
  Matrix m = numbered(2, 3);
  // Inserting at index 2 of a two-row matrix is the upper end of the valid range.
  ASSERT_TRUE(m.insert_row(2, make_array<double>({7, 8, 9})));  // at the row count: appended
  EXPECT_EQ(m.row_count(), 3u);
  EXPECT_EQ(row_of(m, 2), (std::vector<double>{7, 8, 9}));
  // Inserting at the front moves the existing rows down by one, so the old row 0 is read at index
  // 1.
  ASSERT_TRUE(m.insert_row(0, make_array<double>({-1, -2, -3})));
  EXPECT_EQ(row_of(m, 0), (std::vector<double>{-1, -2, -3}));
  EXPECT_EQ(row_of(m, 1), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(row_of(m, 2), (std::vector<double>{10, 11, 12}));
  // The matrix has four rows by now, so 4 would still append and 5 is refused.
  EXPECT_FALSE(m.insert_row(5, make_array<double>({1, 2, 3})));
  EXPECT_EQ(m.row_count(), 4u);

  Matrix empty;
  // An empty matrix has no width to match and takes it from the row.
  ASSERT_TRUE(empty.insert_row(0, make_array<double>({4, 5})));
  EXPECT_EQ(empty.row_count(), 1u);
  EXPECT_EQ(empty.column_count(), 2u);
}

TEST(MatrixOps, RemoveRowAndListedRows) {
  Matrix one = numbered(1, 3);
  // Removing the last row also clears the column count, so the matrix is truly empty and not 0 x
  // 3.
  ASSERT_TRUE(one.remove_row(0));
  EXPECT_TRUE(one.is_empty());
  EXPECT_EQ(one.rows, 0u);
  EXPECT_EQ(one.cols, 0u);

  Matrix m = numbered(3, 2);
  EXPECT_FALSE(m.remove_row(3));
  ASSERT_TRUE(m.remove_row(1));
  EXPECT_EQ(row_of(m, 1), (std::vector<double>{20, 21}));

  Matrix l = numbered(3, 2);
  // A row listed twice is removed once, which leaves rows 0 and 2 of the three.
  ASSERT_TRUE(l.remove_listed_rows(make_array<int64_t>({1, 1})));
  EXPECT_EQ(l.rows, 2u);
  EXPECT_EQ(row_of(l, 0), (std::vector<double>{0, 1}));
  EXPECT_EQ(row_of(l, 1), (std::vector<double>{20, 21}));
  // One index out of range refuses the call and leaves the matrix as it was.
  EXPECT_FALSE(l.remove_listed_rows(make_array<int64_t>({5})));
  EXPECT_EQ(l.rows, 2u);
  ASSERT_TRUE(l.remove_listed_rows(make_array<int64_t>({0, 1})));
  EXPECT_TRUE(l.is_empty());
}

TEST(MatrixOps, FailedRowEditsLeaveTheMatrixUnchanged) {
  NoInjectedFailures guard;
  Matrix m = numbered(3, 2);
  alloc_fail_next(1);
  EXPECT_FALSE(m.remove_row(0));
  alloc_fail_next(1);
  EXPECT_FALSE(m.insert_row(1, make_array<double>({1, 2})));
  Int64Array list = make_array<int64_t>({0});
  alloc_fail_nth(2);  // the smaller block, after the mask of listed rows
  EXPECT_FALSE(m.remove_listed_rows(std::move(list)));
  alloc_fail_nth(0);
  // The edits must obtain their new block before touching the old one, or a failure would lose
  // rows.
  EXPECT_EQ(m.rows, 3u);
  EXPECT_EQ(row_of(m, 0), (std::vector<double>{0, 1}));
}

TEST(MatrixOps, MasksOfShapesAndValues) {
  const Int64Matrix a = [] {
    Int64Matrix m;
    m.resize(2, 2);
    m.fill(1);
    return m;
  }();
  Int64Matrix wide;
  wide.resize(2, 3);
  // Different shapes cannot be compared by element, so the answer is a 1 x 1 mask holding 1.
  const ByteMatrix shape = a.not_equal_mask64(wide);
  ASSERT_EQ(shape.rows, 1u);
  EXPECT_EQ(shape.data[0], 1);

  Matrix v = numbered(2, 2);
  v.at(0, 1) = -3;
  ByteMatrix mask;
  ASSERT_TRUE(v.non_positive_mask(mask));
  // The values are 0, -3 in row 0 and 10, 11 in row 1. Read column by column they are 0, 10, -3,
  // 11, and zero counts as non-positive.
  EXPECT_EQ(values_of(mask.to_array()), (std::vector<uint8_t>{1, 0, 1, 0}));
  ASSERT_TRUE(Matrix().non_positive_mask(mask));
  ASSERT_EQ(mask.rows * mask.cols, 1u);
  EXPECT_EQ(mask.data[0], 0);
}

TEST(MatrixOps, TransposeBlocksExtremesAndConversions) {
  Matrix m = numbered(2, 3);
  ASSERT_TRUE(m.transpose());
  EXPECT_EQ(m.rows, 3u);
  EXPECT_EQ(m.at(2, 1), 12);
  Matrix block;
  // The arguments are the last row and last column, both included: rows 0 to 1 of column 0.
  ASSERT_TRUE(m.top_left_block(block, 1, 0));
  EXPECT_EQ(values_of(block.to_array()), (std::vector<double>{0, 1}));
  EXPECT_EQ(*m.element_pointer(1, 1), 11);

  Matrix n = numbered(2, 2);
  n.at(0, 0) = 5;
  // NaN is passed over, so the extremes come from 5, 1 and 11.
  n.at(1, 0) = NAN;
  EXPECT_EQ(n.max_value(), 11);
  EXPECT_EQ(n.min_value(), 1);

  Matrix row, col;
  // The flag selects the shape: true makes one row, false one column.
  ASSERT_TRUE(Matrix::from_array(row, make_array<double>({1, 2, 3}), true));
  ASSERT_TRUE(Matrix::from_array(col, make_array<double>({1, 2, 3}), false));
  EXPECT_EQ(row.rows, 1u);
  EXPECT_EQ(row.cols, 3u);
  EXPECT_EQ(col.rows, 3u);
  EXPECT_EQ(col.cols, 1u);

  Int64Matrix ints;
  ints.resize(1, 2);
  ints.at(0, 0) = -1;
  ints.at(0, 1) = 7;
  Matrix reals;
  ASSERT_TRUE(Matrix::from_int64_matrix(reals, ints));
  // The elements are converted as unsigned: -1 becomes 2^64 - 1, which a double rounds to 2^64.
  EXPECT_EQ(reals.at(0, 0), 18446744073709551616.0);
  EXPECT_EQ(reals.at(0, 1), 7);
  EXPECT_EQ(reals.cols, 2u);
}

TEST(MatrixOps, MatrixArraysAndTextMatrices) {
  MatrixArray a;
  for (uint64_t k = 1; k <= 3; ++k) a.append(numbered(k, 1));
  EXPECT_EQ(a.last()->rows, 3u);
  // A slice whose first index lies after its last is empty.
  EXPECT_FALSE(a.slice(2, 1).has_data());
  const MatrixArray g = a.gather_by_index(make_array<int64_t>({2, 0}));
  ASSERT_EQ(g.count, 2u);
  EXPECT_EQ(g.data[0].rows, 3u);
  // Gathered matrices are deep copies, so destroying a leaves g intact.
  EXPECT_NE(g.data[0].data, a.data[2].data);
  a.destroy();
  EXPECT_EQ(a.count, 0u);

  WStringMatrix t;
  ASSERT_TRUE(t.resize(2, 2));
  t.at(1, 1) = wstring_from_narrow("x");
  *t.element_pointer(0, 1) = wstring_from_narrow("y");
  EXPECT_TRUE(t.at(0, 1).equals(wstring_from_narrow("y")));
  t.clear();
  EXPECT_EQ(t.rows, 0u);
  EXPECT_EQ(t.cols, 0u);
}

}  // namespace

}  // namespace matrix_ops_test
