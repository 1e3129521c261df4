/*
 * Tests the column-major Matrix, its text counterpart WStringMatrix and arrays of them. Small
 * matrices from numbered encode row and column in each element, so a misplaced value can be told
 * from its digits; to_array shows the storage order and get_row the logical one. Besides the
 * results, the tests fix which calls consume their argument, which results own their memory, and
 * what is left after an injected allocation failure.
 */
#include "core/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/alloc.h"
#include "tests/core/container_test_util.h"

namespace matrix_test {

namespace {

// rows x cols matrix whose element (r, c) is 10 * r + c.
Matrix numbered(uint64_t rows, uint64_t cols) {
  Matrix m;
  m.resize(rows, cols);
  for (uint64_t r = 0; r < rows; ++r)
    for (uint64_t c = 0; c < cols; ++c) m.at(r, c) = static_cast<double>(10 * r + c);
  return m;
}

TEST(Matrix, AppendedRowsAreStoredColumnMajor) {
  Matrix m;
  ASSERT_TRUE(m.append_row(make_array<double>({1, 2, 3})));
  ASSERT_TRUE(m.append_row(make_array<double>({4, 5, 6})));
  EXPECT_EQ(m.rows, 2u);
  EXPECT_EQ(m.cols, 3u);
  // Element (r, c) lies at r + c * rows, so appending a row shifts the columns already stored: 1,
  // 2, 3 and 4, 5, 6 end up as 1, 4, 2, 5, 3, 6.
  EXPECT_EQ(values_of(m.to_array()), (std::vector<double>{1, 4, 2, 5, 3, 6}));
  EXPECT_EQ(values_of(m.to_row_major_array()), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(values_of(m.get_row(1)), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(values_of(m.column_to_array(2)), (std::vector<double>{3, 6}));
  EXPECT_EQ(values_of(m.first_column()), (std::vector<double>{1, 4}));

  Matrix col;
  DoubleArray four = make_array<double>({1, 2, 3, 4});
  // The array is handed over with std::move and is left without data after the call.
  ASSERT_TRUE(col.append_column(std::move(four)));
  EXPECT_FALSE(four.has_data());
  EXPECT_EQ(col.rows, 4u);
  EXPECT_EQ(col.cols, 1u);
  ASSERT_TRUE(col.append_column(make_array<double>({5, 6, 7, 8})));
  EXPECT_EQ(col.at(3, 1), 8);
  EXPECT_EQ(col.at(3, 0), 4);
}

TEST(Matrix, FailedResizeEmptiesFailedAppendKeepsMatrix) {
  NoInjectedFailures guard;
  Matrix m = numbered(2, 2);
  const DoubleArray row = make_array<double>({7, 8});
  alloc_fail_next(1);
  EXPECT_FALSE(m.append_row(row));
  EXPECT_EQ(m.rows, 2u);
  EXPECT_EQ(m.at(1, 1), 11);
  // Built before the failure is armed, because numbered allocates as well.
  const Matrix more = numbered(1, 2);
  alloc_fail_next(1);
  EXPECT_FALSE(m.append_matrix_rows(more));
  EXPECT_EQ(m.rows, 2u);
  alloc_fail_next(1);
  // resize does not preserve the contents: when it fails the matrix is empty, unlike after the
  // failed appends above.
  EXPECT_FALSE(m.resize(3, 3));
  EXPECT_EQ(m.rows, 0u);
  EXPECT_EQ(m.cols, 0u);
  EXPECT_EQ(m.count, 0u);
  EXPECT_FALSE(m.resize(UINT64_MAX / 2, 4));  // rows * cols overflows
  EXPECT_TRUE(m.is_empty());
}

TEST(Matrix, SetRowAndColumnNeedMatchingLength) {
  Matrix m = numbered(3, 3);
  // Three columns need three values; a shorter row is refused before anything is written.
  EXPECT_FALSE(m.set_row(0, make_array<double>({1, 2})));
  EXPECT_EQ(values_of(m.get_row(0)), (std::vector<double>{0, 1, 2}));
  ASSERT_TRUE(m.set_row(2, make_array<double>({7, 8, 9})));
  EXPECT_EQ(m.at(2, 1), 8);
  ASSERT_TRUE(m.set_column(0, make_array<double>({-1, -2, -3})));
  EXPECT_EQ(m.at(1, 0), -2);
  EXPECT_FALSE(m.set_column(0, make_array<double>({1})));
}

TEST(Matrix, AppendMatrixRows) {
  Matrix m = numbered(4, 3);
  ASSERT_TRUE(m.append_matrix_rows(numbered(2, 3)));
  EXPECT_EQ(m.rows, 6u);
  EXPECT_EQ(m.cols, 3u);
  // Rows 3 to 5 lie on both sides of the seam, where a wrong offset within the longer columns
  // would show.
  EXPECT_EQ(values_of(m.get_row(3)), (std::vector<double>{30, 31, 32}));
  EXPECT_EQ(values_of(m.get_row(4)), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(values_of(m.get_row(5)), (std::vector<double>{10, 11, 12}));
  // Appending an empty matrix succeeds and changes nothing, although its width of 0 does not
  // match.
  ASSERT_TRUE(m.append_matrix_rows(Matrix()));
  EXPECT_EQ(m.rows, 6u);
  EXPECT_FALSE(m.append_matrix_rows(numbered(1, 2)));  // other width refused
  EXPECT_EQ(m.rows, 6u);

  Matrix empty;
  // An empty target takes the shape of the source, so the width check does not apply.
  ASSERT_TRUE(empty.append_matrix_rows(numbered(2, 3)));
  EXPECT_EQ(values_of(empty.to_array()), values_of(numbered(2, 3).to_array()));

  Matrix grown = Matrix::with_appended_rows(numbered(1, 2), numbered(1, 2));
  EXPECT_EQ(grown.rows, 2u);
}

TEST(Matrix, AppendMatrixColumnsAssignRowAndLog10) {
  Matrix m = numbered(2, 3);
  ASSERT_TRUE(m.append_matrix_columns(numbered(2, 2)));
  EXPECT_EQ(m.cols, 5u);
  // The appended columns follow the old ones, so row 1 reads 10, 11, 12 and then 10, 11 from the
  // second matrix.
  EXPECT_EQ(values_of(m.get_row(1)), (std::vector<double>{10, 11, 12, 10, 11}));
  ASSERT_TRUE(m.append_matrix_columns(Matrix()));
  EXPECT_EQ(m.cols, 5u);
  EXPECT_FALSE(m.append_matrix_columns(numbered(3, 1)));  // other height refused
  EXPECT_EQ(m.cols, 5u);
  Matrix empty;
  ASSERT_TRUE(empty.append_matrix_columns(numbered(2, 2)));
  EXPECT_EQ(values_of(empty.to_array()), values_of(numbered(2, 2).to_array()));

  // Unlike set_row, assign_row accepts a shorter array: it overwrites the first two of five
  // elements and keeps 2, 0, 1.
  m.assign_row(0, make_array<double>({100, 1000}));
  EXPECT_EQ(values_of(m.get_row(0)), (std::vector<double>{100, 1000, 2, 0, 1}));
  m.log10_in_place();
  // Powers of ten are used so that the logarithms can be compared exactly.
  EXPECT_EQ(m.at(0, 0), 2.0);
  EXPECT_EQ(m.at(0, 1), 3.0);

  DoubleArray steps;
  ASSERT_TRUE(steps.resize(3));
  steps.iota();
  EXPECT_EQ(values_of(steps), (std::vector<double>{0, 1, 2}));
}

TEST(Matrix, SubMatrixAndGatherRows) {
  const Matrix m = numbered(3, 3);
  // The arguments are first row, last row, first column and last column, with the last ones
  // included: rows 0 to 1 and columns 1 to 2.
  Matrix sub = m.sub_matrix(0, 1, 1, 2);
  EXPECT_EQ(sub.rows, 2u);
  EXPECT_EQ(sub.cols, 2u);
  EXPECT_EQ(values_of(sub.to_row_major_array()), (std::vector<double>{1, 2, 11, 12}));

  const Matrix five = numbered(5, 2);
  // Rows come in the order listed, and an index outside the matrix is skipped: 7 is beyond the
  // five rows, so rows 2 and 0 remain.
  Matrix g = five.gather_rows(make_array<int64_t>({2, 7, 0}));
  EXPECT_EQ(g.rows, 2u);
  EXPECT_EQ(values_of(g.to_row_major_array()), (std::vector<double>{20, 21, 0, 1}));
  // With no valid index left the result is an empty matrix.
  EXPECT_TRUE(five.gather_rows(make_array<int64_t>({-1, -1})).is_empty());
}

TEST(Matrix, NotEqualMask) {
  struct Case {
    const char* name;
    Matrix a, b;
    uint64_t rows, cols;
    std::vector<uint8_t> mask;
  };
  Matrix nan_a = numbered(1, 2), nan_b = numbered(1, 2);
  // NaN is unequal even to NaN, so the second element must be marked although both matrices hold
  // the same there.
  nan_a.at(0, 1) = std::nan("");
  nan_b.at(0, 1) = std::nan("");
  Matrix diff = numbered(2, 2);
  // Element (1, 0) is the second one in column-major order, hence the 1 at index 1 of the expected
  // mask.
  diff.at(1, 0) = -3;
  Matrix zero_a, zero_b;
  Case cases[] = {
      {"shapes differ", numbered(2, 3), numbered(3, 2), 1, 1, {1}},
      {"both empty", std::move(zero_a), std::move(zero_b), 1, 1, {0}},
      {"nan differs", std::move(nan_a), std::move(nan_b), 1, 2, {0, 1}},
      {"one element differs", numbered(2, 2), std::move(diff), 2, 2, {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Matrices of different shape, and two empty ones, give a 1 x 1 mask of 1 or 0, so a caller
    // can use any_set without looking at the shapes first.
    ByteMatrix mask = c.a.not_equal_mask(c.b);
    EXPECT_EQ(mask.rows, c.rows) << c.name;
    EXPECT_EQ(mask.cols, c.cols) << c.name;
    EXPECT_EQ(values_of(mask.to_array()), c.mask) << c.name;
  }
  EXPECT_FALSE(ByteMatrix().any_set());
  EXPECT_TRUE(numbered(2, 2).not_equal_mask(numbered(1, 1)).any_set());
  EXPECT_FALSE(numbered(2, 2).not_equal_mask(numbered(2, 2)).any_set());
}

TEST(Matrix, ScalarArithmeticConsumesItsArgument) {
  Matrix m = numbered(2, 3);
  // The matrix is moved in and left empty. Element (1, 2) goes from 12 to 11, and (0, 0) from 0 to
  // -1 and then to 1 once 2 is added.
  Matrix r = Matrix::minus_scalar(std::move(m), 1);
  EXPECT_TRUE(m.is_empty());
  EXPECT_EQ(r.rows, 2u);
  EXPECT_EQ(r.cols, 3u);
  EXPECT_EQ(r.at(1, 2), 11);
  Matrix p = Matrix::plus_scalar(std::move(r), 2);
  EXPECT_EQ(p.at(0, 0), 1);
  Matrix s = Matrix::single(4.5);
  EXPECT_EQ(s.rows * s.cols, 1u);
  EXPECT_EQ(s.data[0], 4.5);
}

TEST(Matrix, CopyConstructKeepsCountsOfAnEmptySource) {
  Matrix src = numbered(2, 3);
  Matrix copy;
  ASSERT_TRUE(copy.copy_construct(src));
  // Different blocks mean that either matrix can be changed or freed without the other.
  EXPECT_NE(copy.data, src.data);
  EXPECT_EQ(values_of(copy.to_array()), values_of(src.to_array()));
  Matrix no_rows;
  ASSERT_TRUE(no_rows.resize(0, 8));
  Matrix c2 = numbered(1, 1);
  // The target held one element before. It must lose that and still take over the column count 8,
  // though there is no data to copy.
  ASSERT_TRUE(c2.copy_construct(no_rows));
  EXPECT_EQ(c2.rows, 0u);
  EXPECT_EQ(c2.cols, 8u);
  EXPECT_FALSE(c2.has_data());
}

TEST(WStringMatrix, RowsAreDeepCopies) {
  WStringMatrix m;
  WStringArray ab;
  ab.append_copies(wstring_from_narrow("a"), 1);
  ab.append_copies(wstring_from_narrow("b"), 1);
  ASSERT_TRUE(m.append_row(ab));
  EXPECT_EQ(m.rows, 1u);
  EXPECT_EQ(m.cols, 2u);
  WStringArray cd;
  cd.append_copies(wstring_from_narrow("c"), 1);
  cd.append_copies(wstring_from_narrow("d"), 1);
  ASSERT_TRUE(m.append_row(cd));
  EXPECT_TRUE(m.at(1, 0).view() == u"c");
  EXPECT_TRUE(m.at(0, 1).view() == u"b");
  // The text in the matrix has its own block, so it does not depend on the array it came from.
  EXPECT_NE(m.at(1, 1).data, cd.data[1].data);
  WStringArray one = WStringArray::from_single(wstring_from_narrow("x"));
  // One text does not fill a row of two columns, so the row is refused and keeps its a.
  EXPECT_FALSE(m.set_row(0, one));
  EXPECT_TRUE(m.at(0, 0).view() == u"a");

  WStringMatrix twice;
  ASSERT_TRUE(twice.append_matrix_rows(m));
  ASSERT_TRUE(twice.append_matrix_rows(m));
  EXPECT_EQ(twice.rows, 4u);
  EXPECT_TRUE(twice.at(3, 1).view() == u"d");
  // Column 0 of the doubled matrix is a, c, a, c, so index 2 is the first text of the second copy.
  WStringArray col = twice.column_to_array(0);
  ASSERT_EQ(col.count, 4u);
  EXPECT_TRUE(col.data[2].view() == u"a");
}

TEST(MatrixArray, PushFrontAppendAndCopies) {
  MatrixArray a;
  ASSERT_TRUE(a.resize(2));
  a.data[0] = numbered(1, 1);
  a.data[1] = numbered(2, 2);
  Matrix first = numbered(3, 1);
  // Despite its name the call takes the matrix over and leaves first empty. The others move back
  // one place, giving row counts 3, 1 and 2.
  ASSERT_TRUE(a.push_front_copy(std::move(first)));
  EXPECT_TRUE(first.is_empty());
  ASSERT_EQ(a.count, 3u);
  EXPECT_EQ(a.data[0].rows, 3u);
  EXPECT_EQ(a.data[2].rows, 2u);
  ASSERT_TRUE(a.append(numbered(4, 4)));
  EXPECT_EQ(a.count, 4u);

  MatrixArray b;
  ASSERT_TRUE(b.copy_construct(a));
  EXPECT_NE(b.data[3].data, a.data[3].data);
  // The last element of the 4 x 4 matrix is 10 * 3 + 3.
  EXPECT_EQ(b.data[3].at(3, 3), 33);
  // Both bounds are included, so this takes the matrices at index 1 and 2.
  MatrixArray s = a.slice(1, 2);
  ASSERT_EQ(s.count, 2u);
  EXPECT_EQ(s.data[1].rows, 2u);
  // The same index may be listed twice and yields two entries.
  MatrixArray g = a.gather_by_index(make_array<int64_t>({3, 3}));
  EXPECT_EQ(g.data[1].cols, 4u);
  free_record_matrix(a);
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(a.data, nullptr);
}

TEST(MatrixArray, FailedAppendLeavesArrayUnchangedAndReleasesMatrix) {
  NoInjectedFailures guard;
  MatrixArray a;
  ASSERT_TRUE(a.append(numbered(1, 1)));
  Matrix m = numbered(2, 2);
  alloc_fail_next(1);
  EXPECT_FALSE(a.append(std::move(m)));
  // The argument is consumed even when the append fails, so a caller cannot retry with the same
  // matrix.
  EXPECT_TRUE(m.is_empty());
  EXPECT_EQ(a.count, 1u);
  EXPECT_EQ(a.data[0].rows, 1u);
}

TEST(ArraysOfArrays, AssignCopiesEveryElementAndEmptySourceReleases) {
  Int64ArrayArray src;
  ASSERT_TRUE(src.resize(3));
  src.data[0] = make_array<int64_t>({1, 2});
  src.data[2] = make_array<int64_t>({-1});
  Int64ArrayArray dst;
  ASSERT_TRUE(dst.resize(3));
  // The source has nothing at index 1, so assign must release these three values and not just skip
  // the empty element.
  dst.data[1] = make_array<int64_t>({9, 9, 9});
  ASSERT_TRUE(dst.assign(src));
  EXPECT_EQ(values_of(dst.data[0]), (std::vector<int64_t>{1, 2}));
  EXPECT_FALSE(dst.data[1].has_data());
  EXPECT_EQ(values_of(dst.data[2]), (std::vector<int64_t>{-1}));
  EXPECT_NE(dst.data[0].data, src.data[0].data);
  // An empty source also drops the element count, from 3 to 0.
  ASSERT_TRUE(dst.assign(Int64ArrayArray()));
  EXPECT_EQ(dst.count, 0u);

  MatrixArray ms;
  ASSERT_TRUE(ms.resize(2));
  ms.data[1] = numbered(2, 3);
  MatrixArray md;
  ASSERT_TRUE(md.resize(2));
  // The same case for matrices: the target's old element 0 has to go because the source's is
  // empty.
  md.data[0] = numbered(1, 1);
  ASSERT_TRUE(md.assign(ms));
  EXPECT_TRUE(md.data[0].is_empty());
  EXPECT_EQ(md.data[1].rows, 2u);
  EXPECT_EQ(md.data[1].at(1, 2), 12);
}

TEST(WStringMatrix, FailedAppendRowOnEmptyMatrixLeavesItEmpty) {
  NoInjectedFailures guard;
  WStringMatrix m;
  const WStringArray texts = WStringArray::from_single(wstring_from_narrow("a"));
  alloc_fail_next(1);
  EXPECT_FALSE(m.append_row(texts));
  EXPECT_TRUE(m.is_empty());
  // The retry succeeds, so the failed call left no half-set shape behind.
  ASSERT_TRUE(m.append_row(texts));
  // The second failure hits a matrix that already has a row, which must survive with its text.
  alloc_fail_next(1);
  EXPECT_FALSE(m.append_row(texts));
  EXPECT_EQ(m.rows, 1u);
  EXPECT_TRUE(m.at(0, 0).view() == u"a");
}

TEST(WStringMatrix, SubMatrixAndCopiesHoldTheirOwnTexts) {
  WStringMatrix m;
  ASSERT_TRUE(m.resize(2, 2));
  m.at(0, 0) = wstring_from_narrow("a");
  m.at(1, 1) = wstring_from_narrow("d");
  WStringMatrix sub = m.sub_matrix(1, 1, 0, 1);
  ASSERT_EQ(sub.rows, 1u);
  // This is element (1, 0) of m, which was never set and reads as empty text.
  EXPECT_TRUE(sub.at(0, 0).is_empty_text());
  EXPECT_TRUE(sub.at(0, 1).view() == u"d");
  EXPECT_NE(sub.at(0, 1).data, m.at(1, 1).data);
  WStringMatrix copy;
  ASSERT_TRUE(copy.copy_construct(m));
  EXPECT_TRUE(copy.at(0, 0).view() == u"a");
  EXPECT_NE(copy.at(0, 0).data, m.at(0, 0).data);
  // Column 1 holds an empty text and d, so listing index 1 twice gives d in both places.
  WStringArray gathered = m.column_to_array(1).gather_by_index(make_array<int64_t>({1, 1}));
  EXPECT_TRUE(gathered.data[1].view() == u"d");
}

}  // namespace

}  // namespace matrix_test
