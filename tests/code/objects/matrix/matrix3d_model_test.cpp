/*
 * Checks how a table of cell points and values becomes a 3D matrix model: the reordering of the
 * cells, the corners derived from the cell centres, the value range and the refusal of malformed
 * tables. The tests build synthetic tables, pass them to model_from_record and read the model back
 * through small index helpers. Corners are compared with a slow, direct reading of the corner
 * rule, within a tolerance on small models and byte for byte on a large one. The table runs z
 * fastest and the model x fastest, so an index formula for one must not be used on the other.
 */
#include "code/objects/matrix/matrix3d_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace matrix3d_model_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A point table (z fastest) whose cell (ix, iy, iz) holds the value
// 100 ix + 10 iy + iz and a sheared, unevenly spaced centre.
MatrixRecord3D sheared_record(uint64_t nx, uint64_t ny, uint64_t nz) {
  MatrixRecord3D record;
  record.cells_x = nx;
  record.cells_y = ny;
  record.cells_z = nz;
  record.point_table.resize(nx * ny * nz, 4);
  for (uint64_t ix = 0; ix < nx; ++ix) {
    for (uint64_t iy = 0; iy < ny; ++iy) {
      for (uint64_t iz = 0; iz < nz; ++iz) {
        const uint64_t row = (ix * ny + iy) * nz + iz;
        // The squared term makes the spacing uneven: for iy = 0 the centres lie at x = 0, 1.5 and
        // 4. The terms in the other indices shear the grid, so a corner computed from the wrong
        // neighbours gets different coordinates.
        const double x = ix * ix * 0.5 + ix + 0.3 * iy;
        const double y = 2.0 * iy + 0.1 * iz;
        const double z = -3.0 * iz - 0.2 * ix + 0.05 * iy * iy;
        record.point_table.at(row, 0) = x;
        record.point_table.at(row, 1) = y;
        record.point_table.at(row, 2) = z;
        record.point_table.at(row, 3) = 100.0 * ix + 10.0 * iy + iz;
      }
    }
  }
  return record;
}

const double* centre(const Matrix3DModel& m, uint64_t ix, uint64_t iy, uint64_t iz, double out[3]) {
  const uint64_t r = ix + m.cells_x * (iy + m.cells_y * iz);
  for (int c = 0; c < 3; ++c) out[c] = m.cell_centres.at(r, c);
  return out;
}

void corner(const Matrix3DModel& m, uint64_t jx, uint64_t jy, uint64_t jz, double out[3]) {
  // There is one more corner than cells along each axis, so the strides are cells_x + 1 and
  // cells_y + 1. In a 2 x 2 x 2 model corner (1, 1, 1) is row 1 + 3 * (1 + 3 * 1) = 13.
  const uint64_t r = jx + (m.cells_x + 1) * (jy + (m.cells_y + 1) * jz);
  for (int c = 0; c < 3; ++c) out[c] = m.cell_corners.at(r, c);
}

// The corner rule read literally, for counts of at least 2 along every
// axis: interior corners first, then the boundary corners (x fastest) as
// 2 m - q with q read from the corners already computed.
Matrix literal_corners(const Matrix3DModel& m) {
  const uint64_t nx = m.cells_x, ny = m.cells_y, nz = m.cells_z;
  Matrix out;
  out.resize((nx + 1) * (ny + 1) * (nz + 1), 3);
  auto row = [&](uint64_t jx, uint64_t jy, uint64_t jz) { return jx + (nx + 1) * (jy + (ny + 1) * jz); };
  // Averages the centres of the cells that meet at a corner. Cells j - 1 and j touch corner j, cut
  // off at the grid's ends, so an interior corner averages 8 cells, one on a face 4, on an edge 2
  // and at a grid corner 1. The sum runs z, y, x from the outside in and is divided once at the
  // end; the byte comparison below depends on that order of rounding.
  auto touching_mean = [&](uint64_t jx, uint64_t jy, uint64_t jz, double mean[3]) {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (uint64_t iz = jz == 0 ? 0 : jz - 1; iz <= (jz == nz ? nz - 1 : jz); ++iz)
      for (uint64_t iy = jy == 0 ? 0 : jy - 1; iy <= (jy == ny ? ny - 1 : jy); ++iy)
        for (uint64_t ix = jx == 0 ? 0 : jx - 1; ix <= (jx == nx ? nx - 1 : jx); ++ix) {
          double c[3];
          centre(m, ix, iy, iz, c);
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
          ++n;
        }
    for (int k = 0; k < 3; ++k) mean[k] = sum[k] / n;
  };
  // Interior corners must all be in place before the boundary pass, which reads them back as q.
  for (uint64_t jz = 1; jz < nz; ++jz)
    for (uint64_t jy = 1; jy < ny; ++jy)
      for (uint64_t jx = 1; jx < nx; ++jx) {
        double mean[3];
        touching_mean(jx, jy, jz, mean);
        for (int k = 0; k < 3; ++k) out.at(row(jx, jy, jz), k) = mean[k];
      }
  // Moves a boundary index one step into the grid and leaves the others alone. With n = 1 it would
  // swap 0 and 1 and never reach an interior corner, hence the need for at least 2 cells along
  // every axis.
  auto inward = [](uint64_t j, uint64_t n) { return j == 0 ? 1 : j == n ? n - 1 : j; };
  for (uint64_t jz = 0; jz <= nz; ++jz)
    for (uint64_t jy = 0; jy <= ny; ++jy)
      for (uint64_t jx = 0; jx <= nx; ++jx) {
        const bool interior = jx > 0 && jx < nx && jy > 0 && jy < ny && jz > 0 && jz < nz;
        if (interior) continue;
        double mean[3];
        touching_mean(jx, jy, jz, mean);
        const uint64_t q = row(inward(jx, nx), inward(jy, ny), inward(jz, nz));
        for (int k = 0; k < 3; ++k) out.at(row(jx, jy, jz), k) = 2 * mean[k] - out.at(q, k);
      }
  return out;
}

TEST(Matrix3DModel, RecordIsReorderedFromZFastestToXFastest) {
  Matrix3DModel model;
  ASSERT_TRUE(model_from_record(sheared_record(2, 3, 4), model));
  ASSERT_EQ(model.model_values.count, 24u);
  EXPECT_EQ(model.cells_x, 2u);
  EXPECT_EQ(model.cells_y, 3u);
  EXPECT_EQ(model.cells_z, 4u);
  const MatrixRecord3D record = sheared_record(2, 3, 4);
  for (uint64_t iz = 0; iz < 4; ++iz)
    for (uint64_t iy = 0; iy < 3; ++iy)
      for (uint64_t ix = 0; ix < 2; ++ix) {
        // Cell (1, 0, 0) shows the difference between the two orders: it is row 1 of the model but
        // row (1 * 3 + 0) * 4 + 0 = 12 of the table.
        const uint64_t m = ix + 2 * (iy + 3 * iz);
        const uint64_t t = (ix * 3 + iy) * 4 + iz;
        EXPECT_EQ(model.model_values.data[m], 100.0 * ix + 10.0 * iy + iz);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(model.cell_centres.at(m, c), record.point_table.at(t, c));
      }
  EXPECT_EQ(model.value_min, 0.0);
  // The largest value belongs to the last cell (1, 2, 3): 100 + 20 + 3.
  EXPECT_EQ(model.value_max, 123.0);
  EXPECT_EQ(model.cell_corners.rows, 3u * 4u * 5u);
}

TEST(Matrix3DModel, CornersOfTwoByTwoByTwoMirrorTheCentreCorner) {
  Matrix3DModel model;
  ASSERT_TRUE(model_from_record(sheared_record(2, 2, 2), model));
  ASSERT_EQ(model.cell_corners.rows, 27u);
  // With two cells along each axis, (1, 1, 1) is the only interior corner and the mean of all
  // eight centres. Corner (0, 0, 0) touches one cell, so it is that cell's centre mirrored: 2 c000
  // - mid.
  double mid[3], sum[3] = {0, 0, 0};
  corner(model, 1, 1, 1, mid);
  for (uint64_t iz = 0; iz < 2; ++iz)
    for (uint64_t iy = 0; iy < 2; ++iy)
      for (uint64_t ix = 0; ix < 2; ++ix) {
        double c[3];
        centre(model, ix, iy, iz, c);
        for (int k = 0; k < 3; ++k) sum[k] += c[k] / 8;
      }
  double first[3], c000[3];
  corner(model, 0, 0, 0, first);
  centre(model, 0, 0, 0, c000);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(mid[k], sum[k], 1e-12);
    EXPECT_NEAR(first[k], 2 * c000[k] - mid[k], 1e-12);
  }
}

TEST(Matrix3DModel, CornersMatchTheRuleReadLiterally) {
  struct Case {
    uint64_t nx, ny, nz;
  };
  // The unequal counts make a mix-up of axes visible, which the cube alone could hide. They have
  // 1, 6 and 8 interior corners.
  for (const Case& c : {Case{2, 2, 2}, Case{3, 4, 2}, Case{5, 2, 3}}) {
    Matrix3DModel model;
    ASSERT_TRUE(model_from_record(sheared_record(c.nx, c.ny, c.nz), model));
    const Matrix expected = literal_corners(model);
    ASSERT_EQ(model.cell_corners.rows, expected.rows);
    for (uint64_t r = 0; r < expected.rows; ++r)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(model.cell_corners.at(r, k), expected.at(r, k), 1e-9) << r;
  }
}

// A model big enough to be shared out to several worker threads comes out
// bit for bit as the rule computed in one pass: values and centres moved,
// corners summed in the same order.
TEST(Matrix3DModel, ModelSharedOutToWorkersMatchesTheSerialRuleExactly) {
  const uint64_t nx = 80, ny = 50, nz = 40;
  const MatrixRecord3D record = sheared_record(nx, ny, nz);
  Matrix3DModel model;
  ASSERT_TRUE(model_from_record(record, model));
  // Differences are counted and checked once at the end, since the 160,000 cells give 640,000
  // comparisons and a wrong order would otherwise report a failure for nearly every one.
  uint64_t mismatches = 0;
  for (uint64_t iz = 0; iz < nz; ++iz)
    for (uint64_t iy = 0; iy < ny; ++iy)
      for (uint64_t ix = 0; ix < nx; ++ix) {
        const uint64_t m = ix + nx * (iy + ny * iz);
        const uint64_t t = (ix * ny + iy) * nz + iz;
        mismatches += model.model_values.data[m] != record.point_table.at(t, 3);
        for (int c = 0; c < 3; ++c) mismatches += model.cell_centres.at(m, c) != record.point_table.at(t, c);
      }
  EXPECT_EQ(mismatches, 0u);
  const Matrix expected = literal_corners(model);
  ASSERT_EQ(model.cell_corners.rows, expected.rows);
  ASSERT_EQ(model.cell_corners.cols, 3u);
  // Compares the bytes, which is stricter than ==: even 0.0 and -0.0 would differ. A change in the
  // order of summation can alter the last bits and fail here while the tolerance test above still
  // passes.
  EXPECT_EQ(std::memcmp(model.cell_corners.data, expected.data, expected.rows * 3 * sizeof(double)), 0);
  EXPECT_EQ(model.value_min, 0.0);
  EXPECT_EQ(model.value_max, 100.0 * (nx - 1) + 10.0 * (ny - 1) + (nz - 1));
}

TEST(Matrix3DModel, SingleCellAxisPutsItsCornerLayersHalfAUnitAroundTheCentre) {
  // One cell along x: the layers jx = 0 and 1 lie at x - 0.5 and x + 0.5;
  // y and z follow the rule of the other two axes.
  Matrix3DModel model;
  ASSERT_TRUE(model_from_record(sheared_record(1, 2, 3), model));
  ASSERT_EQ(model.cell_corners.rows, 2u * 3u * 4u);
  for (uint64_t jz = 0; jz <= 3; ++jz)
    for (uint64_t jy = 0; jy <= 2; ++jy) {
      double lo[3], hi[3];
      corner(model, 0, jy, jz, lo);
      corner(model, 1, jy, jz, hi);
      EXPECT_NEAR(hi[0] - lo[0], 1.0, 1e-12);
      EXPECT_EQ(lo[1], hi[1]);
      EXPECT_EQ(lo[2], hi[2]);
    }
  // The centres of the single x layer lie at x = 0.3 iy: the corner inside
  // the y-z grid takes the mean of its four cells, 0.15, less the half unit.
  double inner[3];
  corner(model, 0, 1, 1, inner);
  EXPECT_NEAR(inner[0], 0.15 - 0.5, 1e-12);

  Matrix3DModel one;
  MatrixRecord3D record = sheared_record(1, 1, 1);
  record.point_table.at(0, 0) = 7;
  record.point_table.at(0, 1) = -2;
  record.point_table.at(0, 2) = 4;
  ASSERT_TRUE(model_from_record(record, one));
  ASSERT_EQ(one.cell_corners.rows, 8u);
  double first[3], last[3];
  corner(one, 0, 0, 0, first);
  corner(one, 1, 1, 1, last);
  // Every axis has a single cell here, so the corners lie half a unit either side of (7, -2, 4).
  // These halves are exact in binary, which allows equality without a tolerance.
  EXPECT_EQ(first[0], 6.5);
  EXPECT_EQ(first[1], -2.5);
  EXPECT_EQ(first[2], 3.5);
  EXPECT_EQ(last[0], 7.5);
  EXPECT_EQ(last[1], -1.5);
  EXPECT_EQ(last[2], 4.5);
}

TEST(Matrix3DModel, MalformedTablesGiveTheEmptyModel) {
  struct Case {
    const char* what;
    uint64_t nx, ny, nz;
    uint64_t rows, cols;
  };
  // In the zero count case the product of the counts, 0, equals the number of rows and must still
  // be refused. In the last case the first count is 2^62 + 2; times 4 that is 2^64 + 8, which
  // wraps to 8 and matches the 8 rows, so comparing the plain product with the row count would not
  // be enough.
  const Case cases[] = {
      {"no rows", 2, 2, 2, 0, 0},
      {"too few rows", 2, 2, 2, 7, 4},
      {"too many rows", 2, 2, 2, 9, 4},
      {"three columns", 2, 2, 2, 8, 3},
      {"five columns", 2, 2, 2, 8, 5},
      {"zero count", 0, 2, 2, 0, 4},
      {"counts overflow", UINT64_MAX, 2, 1, 2, 4},
      {"product wraps to the rows", (UINT64_MAX / 4) + 3, 4, 1, 8, 4},
  };
  for (const Case& c : cases) {
    MatrixRecord3D record;
    record.cells_x = c.nx;
    record.cells_y = c.ny;
    record.cells_z = c.nz;
    if (c.rows > 0) {
      record.point_table.resize(c.rows, c.cols);
      record.point_table.fill(1.0);
    }
    Matrix3DModel model;
    // The model is filled from a good table first, so the checks below show that a refused table
    // also clears what was there before.
    ASSERT_TRUE(model_from_record(sheared_record(2, 2, 2), model));
    EXPECT_FALSE(model_from_record(record, model)) << c.what;
    EXPECT_EQ(model.cells_x + model.cells_y + model.cells_z, 0u) << c.what;
    EXPECT_FALSE(model.model_values.has_data()) << c.what;
    EXPECT_FALSE(model.cell_centres.has_data()) << c.what;
    EXPECT_FALSE(model.cell_corners.has_data()) << c.what;
    EXPECT_EQ(model.value_min, 0.0) << c.what;
    EXPECT_EQ(model.value_max, 1.0) << c.what;
  }
}

TEST(Matrix3DModel, ValueRangeLeavesOutValuesThatAreNotFinite) {
  struct Case {
    const char* what;
    std::initializer_list<double> values;
    double low, high;
  };
  const Case cases[] = {
      {"plain", {3, -1, 2}, -1, 3},
      {"NaN first", {kNaN, 5, 4}, 4, 5},
      {"NaN and infinities", {2, kInf, kNaN, -kInf, 1}, 1, 2},
      {"nothing finite", {kNaN, kInf}, 0, 1},
      {"empty", {}, 0, 1},
      {"one value", {-7}, -7, -7},
  };
  for (const Case& c : cases) {
    DoubleArray values = make_array<double>(c.values);
    // Starting at 99, a value no case expects, shows that both limits are written even when there
    // is nothing finite to measure; they then become 0 and 1.
    double low = 99, high = 99;
    finite_value_range(values, low, high);
    EXPECT_EQ(low, c.low) << c.what;
    EXPECT_EQ(high, c.high) << c.what;
  }
  MatrixRecord3D record = sheared_record(2, 1, 1);
  // The two cells hold 0 and 100. With the second made NaN, only 0 counts, and the range collapses
  // to 0..0.
  record.point_table.at(1, 3) = kNaN;
  Matrix3DModel model;
  ASSERT_TRUE(model_from_record(record, model));
  EXPECT_EQ(model.value_min, 0.0);
  EXPECT_EQ(model.value_max, 0.0);
}

TEST(Matrix3DModel, ClipAppliesOnlyWhenEnabledAndWithALoopOfThreePoints) {
  struct Case {
    bool enabled, by_loop;
    uint64_t points;
    bool applies;
  };
  // The number of points matters only in loop mode: the box clips with 0 points, while a loop
  // needs 3. Nothing clips while the first flag is off, even with 5 points.
  const Case cases[] = {
      {false, false, 0, false}, {false, true, 5, false}, {true, false, 0, true},
      {true, true, 2, false},   {true, true, 3, true},   {true, true, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(model_clip_applies(c.enabled, c.by_loop, c.points), c.applies)
        << c.enabled << " " << c.by_loop << " " << c.points;
  }
}

}  // namespace

}  // namespace matrix3d_model_test
