/*
 * Checks how a 2D matrix record becomes a grid model: cell centres, cell corners, value order and
 * value range. The helpers build a curved point table and work out the expected corners straight
 * from the table, independently of the model. The tests convert a record with
 * matrix2d_from_record, then read the model back through the centre and corner wrappers or its
 * fields. Records that must be refused are covered too, together with the state they leave in a
 * model that held something else before.
 */
#include "code/objects/matrix/matrix2d_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace matrix2d_model_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using Xyz = std::array<double, 3>;

Xyz centre(const Matrix2DModel& m, uint64_t r, uint64_t c) {
  Xyz p;
  matrix2d_centre(m, r, c, p.data());
  return p;
}

// Corner indices run one past the cell indices: jr goes from 0 to rows and jc from 0 to columns,
// so corner (jr, jc) is the one before cell (jr, jc) in both directions.
Xyz corner(const Matrix2DModel& m, uint64_t jr, uint64_t jc) {
  Xyz p;
  matrix2d_corner(m, jr, jc, p.data());
  return p;
}

// A point table of nr x nc cells on a bent, unevenly spaced surface; the
// value of cell (r, c) is 10 r + c.
MatrixRecord2D bent_table(uint64_t nr, uint64_t nc) {
  MatrixRecord2D record;
  record.has_coordinates = true;
  record.row_count = nr;
  record.column_count = nc;
  record.matrix.resize(nr * nc, 4);
  for (uint64_t r = 0; r < nr; ++r) {
    for (uint64_t c = 0; c < nc; ++c) {
      // The table runs column fastest, so in a 3 x 4 table cell (2, 3) is row 2 * 4 + 3 = 11. The
      // model's values run row fastest, the other way round.
      const uint64_t row = r * nc + c;
      // The squared term makes the steps along a row uneven (x = 0, 0.3, 1.2 for c = 0, 1, 2 in
      // row 0), and the r * c term in z twists the surface, so a corner rule that assumes even
      // spacing or a plane gives wrong numbers here.
      record.matrix.at(row, 0) = 2.0 * r + 0.3 * c * c;
      record.matrix.at(row, 1) = 1.5 * c + 0.2 * r;
      record.matrix.at(row, 2) = 0.1 * r * c - 0.4 * c;
      record.matrix.at(row, 3) = 10.0 * r + c;
    }
  }
  return record;
}

Xyz table_centre(const MatrixRecord2D& t, uint64_t r, uint64_t c) {
  const uint64_t row = r * t.column_count + c;
  return {t.matrix.at(row, 0), t.matrix.at(row, 1), t.matrix.at(row, 2)};
}

// Each point is divided by the count before it is added. An empty list gives the origin, as the
// loop never runs.
Xyz mean_of(const std::vector<Xyz>& points) {
  Xyz m{0, 0, 0};
  for (const Xyz& p : points)
    for (int k = 0; k < 3; ++k) m[k] += p[k] / static_cast<double>(points.size());
  return m;
}

// The corner rule read literally for tables of at least 2 x 2: interior
// corners as the mean of their 4 centres, then each boundary corner as
// 2 m - q with q the interior corner one step inwards.
std::vector<std::vector<Xyz>> literal_corners(const MatrixRecord2D& t) {
  // Interior corners have to be filled first, because the second pass reads them as q. A 3 x 4
  // table has 4 x 5 = 20 corners, 2 x 3 = 6 of them interior.
  const uint64_t nr = t.row_count, nc = t.column_count;
  std::vector<std::vector<Xyz>> out(nr + 1, std::vector<Xyz>(nc + 1));
  for (uint64_t jr = 1; jr < nr; ++jr)
    for (uint64_t jc = 1; jc < nc; ++jc)
      out[jr][jc] = mean_of({table_centre(t, jr - 1, jc - 1), table_centre(t, jr - 1, jc), table_centre(t, jr, jc - 1),
                             table_centre(t, jr, jc)});
  for (uint64_t jr = 0; jr <= nr; ++jr) {
    for (uint64_t jc = 0; jc <= nc; ++jc) {
      const bool br = jr == 0 || jr == nr, bc = jc == 0 || jc == nc;
      if (!br && !bc) continue;
      std::vector<Xyz> touching;
      // The ranges are cut off at the table's edge, which also keeps the unsigned jr - 1 from
      // wrapping at 0. With nr = 3, jr = 0 gives row 0, jr = 1 gives rows 0 and 1, and jr = 3
      // gives row 2. A boundary corner therefore touches two centres, or one at the table's four
      // outer corners.
      for (uint64_t r = jr == 0 ? 0 : jr - 1; r <= (jr == nr ? nr - 1 : jr); ++r)
        for (uint64_t c = jc == 0 ? 0 : jc - 1; c <= (jc == nc ? nc - 1 : jc); ++c) touching.push_back(table_centre(t, r, c));
      // Moves a boundary index one step inwards and leaves an interior one alone. With a single
      // row, index 1 would itself be a boundary, hence the 2 x 2 minimum.
      const uint64_t qr = jr == 0 ? 1 : jr == nr ? nr - 1 : jr;
      const uint64_t qc = jc == 0 ? 1 : jc == nc ? nc - 1 : jc;
      const Xyz m = mean_of(touching);
      for (int k = 0; k < 3; ++k) out[jr][jc][k] = 2 * m[k] - out[qr][qc][k];
    }
  }
  return out;
}

void expect_near(const Xyz& got, const Xyz& want, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << what << " coordinate " << k;
}

TEST(Matrix2DModel, PlainMatrixLiesOnTheUnitGridRowsFastest) {
  MatrixRecord2D record;
  record.matrix.resize(2, 3);
  for (uint64_t r = 0; r < 2; ++r)
    for (uint64_t c = 0; c < 3; ++c) record.matrix.at(r, c) = 10.0 * r + c;
  Matrix2DModel m;
  ASSERT_TRUE(matrix2d_from_record(record, m));
  EXPECT_EQ(m.rows(), 2u);
  EXPECT_EQ(m.columns(), 3u);
  EXPECT_FALSE(m.has_coordinates());
  // Grid point r + rows * c holds value (r, c).
  const double in_grid_order[6] = {0, 10, 1, 11, 2, 12};
  // Index 3, for example, is 1 + 2 * 1, so it is cell (1, 1) with value 11.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.values.data[i], in_grid_order[i]) << i;
  EXPECT_EQ(m.value_min, 0.0);
  EXPECT_EQ(m.value_max, 12.0);
  struct Case {
    bool is_corner;
    uint64_t r, c;
    Xyz want;
  };
  // Without coordinates a centre lies at (r, c, 0) and a corner half a cell before it: corner (2,
  // 3) is at (1.5, 2.5, 0).
  const Case cases[] = {{false, 0, 0, {0, 0, 0}},     {false, 1, 0, {1, 0, 0}},      {false, 1, 2, {1, 2, 0}},
                        {true, 0, 0, {-0.5, -0.5, 0}}, {true, 2, 3, {1.5, 2.5, 0}}, {true, 1, 2, {0.5, 1.5, 0}}};
  for (const Case& c : cases) {
    expect_near(c.is_corner ? corner(m, c.r, c.c) : centre(m, c.r, c.c), c.want, c.is_corner ? "corner" : "centre");
  }
  EXPECT_EQ(m.row_edges.count, 3u);
  EXPECT_EQ(m.column_edges.count, 4u);
}

TEST(Matrix2DModel, PointTableCornersFollowTheCornerRule) {
  const MatrixRecord2D record = bent_table(3, 4);
  Matrix2DModel m;
  ASSERT_TRUE(matrix2d_from_record(record, m));
  ASSERT_TRUE(m.has_coordinates());
  EXPECT_EQ(m.cell_corners.rows, 20u);
  EXPECT_EQ(m.values.at(2, 3), 23.0);
  // The same cell addressed by hand: 3 rows per column, so (2, 3) is index 2 + 3 * 3 = 11.
  EXPECT_EQ(m.values.data[2 + 3 * 3], 23.0);
  EXPECT_EQ(m.value_max, 23.0);
  for (uint64_t r = 0; r < 3; ++r)
    for (uint64_t c = 0; c < 4; ++c) expect_near(centre(m, r, c), table_centre(record, r, c), "centre");
  const auto want = literal_corners(record);
  for (uint64_t jr = 0; jr <= 3; ++jr)
    for (uint64_t jc = 0; jc <= 4; ++jc) expect_near(corner(m, jr, jc), want[jr][jc], "corner");
}

TEST(Matrix2DModel, SingleRowOrColumnHasCornersHalfACellAside) {
  // Along a single row the corners lie at the centre x -0.5 and +0.5, along
  // a single column at the centre y -0.5 and +0.5; the other direction keeps
  // the rule (an end corner mirrors the inner one through its centre).
  struct Case {
    uint64_t nr, nc;
  };
  for (const Case& k : {Case{1, 4}, Case{4, 1}, Case{1, 1}}) {
    const MatrixRecord2D record = bent_table(k.nr, k.nc);
    Matrix2DModel m;
    ASSERT_TRUE(matrix2d_from_record(record, m));
    for (uint64_t jr = 0; jr <= k.nr; ++jr) {
      for (uint64_t jc = 0; jc <= k.nc; ++jc) {
        // The rule along the longer direction, on a line of centres.
        auto along = [&](uint64_t j, uint64_t n, auto at) {
          // A lone centre has no neighbour to average or mirror with, so it is taken as it is and
          // the half-cell shift below does the rest.
          if (n == 1) return at(0);
          if (j > 0 && j < n) return mean_of({at(j - 1), at(j)});
          const uint64_t end = j == 0 ? 0 : n - 1;
          const Xyz inner = j == 0 ? mean_of({at(0), at(1)}) : mean_of({at(n - 2), at(n - 1)});
          const Xyz p = at(end);
          return Xyz{2 * p[0] - inner[0], 2 * p[1] - inner[1], 2 * p[2] - inner[2]};
        };
        Xyz want = k.nr == 1 ? along(jc, k.nc, [&](uint64_t c) { return table_centre(record, 0, c); })
                             : along(jr, k.nr, [&](uint64_t r) { return table_centre(record, r, 0); });
        // For the 1 x 1 table both shifts apply, which puts the four corners around the centre at
        // x and y -0.5 or +0.5.
        if (k.nr == 1) want[0] += jr == 0 ? -0.5 : 0.5;
        if (k.nc == 1) want[1] += jc == 0 ? -0.5 : 0.5;
        expect_near(corner(m, jr, jc), want, "corner");
      }
    }
  }
}

TEST(Matrix2DModel, MalformedOrEmptyRecordsGiveTheEmptyMatrix) {
  struct Case {
    const char* what;
    MatrixRecord2D record;
  };
  std::vector<Case> cases;
  cases.push_back({"rows short of the counts", bent_table(3, 4)});
  // The counts now ask for 4 * 4 = 16 table rows while the table has 12.
  cases.back().record.row_count = 4;
  cases.push_back({"three columns", bent_table(2, 2)});
  cases.back().record.matrix.resize(4, 3);
  cases.push_back({"zero columns counted", bent_table(2, 2)});
  cases.back().record.column_count = 0;
  cases.push_back({"counts whose product overflows", bent_table(2, 2)});
  // 2^33 * 2^33 is 2^66, which wraps to 0 in 64 bits, so the product alone does not show how large
  // the counts are.
  cases.back().record.row_count = cases.back().record.column_count = uint64_t{1} << 33;
  cases.push_back({"empty plain matrix", MatrixRecord2D{}});
  for (const Case& c : cases) {
    Matrix2DModel m;
    // A leftover value, so the check for 0 below shows that a refused record resets the range.
    m.value_min = 5;
    EXPECT_FALSE(matrix2d_from_record(c.record, m)) << c.what;
    EXPECT_EQ(m.rows(), 0u) << c.what;
    EXPECT_FALSE(m.cell_corners.has_data()) << c.what;
    EXPECT_EQ(m.value_min, 0.0) << c.what;
    EXPECT_EQ(m.value_max, 1.0) << c.what;
  }
}

TEST(Matrix2DModel, RangeCoversTheFiniteValuesOnly) {
  struct Case {
    std::vector<double> values;  // one row
    double low, high;
  };
  // Infinity is skipped like NaN. A row without a finite value still converts, and its range falls
  // back to 0 .. 1.
  const Case cases[] = {{{3, kNaN, -2, 7}, -2, 7},
                        {{kNaN, std::numeric_limits<double>::infinity(), 4}, 4, 4},
                        {{kNaN, kNaN}, 0, 1}};
  for (const Case& c : cases) {
    MatrixRecord2D record;
    record.matrix.resize(1, c.values.size());
    for (uint64_t i = 0; i < c.values.size(); ++i) record.matrix.at(0, i) = c.values[i];
    Matrix2DModel m;
    ASSERT_TRUE(matrix2d_from_record(record, m));
    EXPECT_EQ(m.value_min, c.low);
    EXPECT_EQ(m.value_max, c.high);
  }
}

}  // namespace

}  // namespace matrix2d_model_test
